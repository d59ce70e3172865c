#include "CopiaDeRecuperacao.h"

#include "Descritor.h"
#include "ExcecaoGravarArquivo.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "GravacaoPasta.h"
#include "PastaPresa.h"
#include "Selo.h"
#include "cabeNaMemoria.h"
#include "leArquivoSalvo.h"
#include "textoDono.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory_resource>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

const char* const CopiaDeRecuperacao::SUFIXO = ".pcq.recuperacao";

std::shared_ptr<const std::string> CopiaDeRecuperacao::novoTexto(std::string conteudo)
{
  // The texts are let go on the copy's writer as well, and may outlive any project: the pool is
  // one for the program, synchronised, never destroyed.
  static std::pmr::synchronized_pool_resource* const reserva = new std::pmr::synchronized_pool_resource();
  return std::allocate_shared<std::string>(std::pmr::polymorphic_allocator<std::string>(reserva),
                                           std::move(conteudo));
}

namespace {

// The mark of a copy that records its base; the first one's copies (no base) are still read.
const char MARCA[] = "TARN-RECUPERACAO 2\n";
const char MARCA_SEM_BASE[] = "TARN-RECUPERACAO 1\n";
const char BASE_DESCONHECIDA[] = "base desconhecida\n";
// More files than any project holds, and a name longer than a folder can: a block that claims
// them is not ours.
const size_t MAXIMO_ARQUIVOS = 1000000;
const size_t MAXIMO_NOME = 4096;

// Reads the bytes over the text at *p: a run of decimal digits (at most 19, no sign), then the
// character fim. False when they are not there.
bool leNumero(const std::string& b, size_t* p, char fim, unsigned long long* valor)
{
  size_t i = *p;
  unsigned long long v = 0;
  int digitos = 0;
  while (i < b.size() && b[i] >= '0' && b[i] <= '9' && digitos < 19) {
    v = v * 10 + static_cast<unsigned>(b[i] - '0');
    ++i;
    ++digitos;
  }
  if (digitos == 0 || i >= b.size() || b[i] != fim)
    return false;
  *valor = v;
  *p = i + 1;
  return true;
}

// n bytes at *p followed by a line end.
bool leBytes(const std::string& b, size_t* p, unsigned long long n, std::string* texto)
{
  if (n > b.size() - *p || b.size() - *p - n < 1 || b[*p + n] != '\n')
    return false;
  texto->assign(b, *p, n);
  *p += n + 1;
  return true;
}

bool lePrefixo(const std::string& b, size_t* p, const char* prefixo)
{
  const size_t n = std::strlen(prefixo);
  if (b.compare(*p, n, prefixo) != 0)
    return false;
  *p += n;
  return true;
}

// 16 lowercase hexadecimal digits at *p, then the character fim.
bool leHexa(const std::string& b, size_t* p, char fim, unsigned long long* valor)
{
  if (b.size() - *p < 17 || b[*p + 16] != fim)
    return false;
  unsigned long long v = 0;
  for (size_t i = 0; i < 16; ++i) {
    const char c = b[*p + i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0)
      return false;
    v = v << 4 | static_cast<unsigned>(d);
  }
  *valor = v;
  *p += 17;
  return true;
}

// Where a file of the copy is acted on: its last name in the folder held (pasta >= 0), or the
// path itself.
struct Lugar {
  int base;
  std::string nome;
  Lugar(const std::string& caminho, int pasta)
      : base(pasta >= 0 ? pasta : AT_FDCWD), nome(pasta >= 0 ? GravacaoArquivo::nomeDe(caminho) : caminho)
  {
  }
};

// The folder held, or the one at the path opened now (one walk, PastaPresa::abre) into *propria.
int pastaAberta(const std::string& pasta, int pastaPresa, Descritor* propria)
{
  if (pastaPresa >= 0)
    return pastaPresa;
  propria->troca(PastaPresa::abre(pasta));
  return propria->fd;
}

} // namespace

CopiaDeRecuperacao::Base CopiaDeRecuperacao::baseDoSalvo(const std::string& pasta, const std::string& nome,
                                                        int pastaPresa)
{
  Base base;
  Descritor propria;
  const int fd = pastaAberta(pasta, pastaPresa, &propria);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))
    return base;
  std::string pcq, texto;
  int64_t data = 0, dataArquivo = 0;
  if (!leArquivoSalvo(fd, nome + ".pcq", &pcq, &data))
    return base;
  uint64_t soma = Selo::BASE;
  auto soma1 = [&soma](const std::string& nomeArquivo, const std::string* conteudo) {
    const std::string cabeca = nomeArquivo + (conteudo ? " " + std::to_string(conteudo->size()) : " -") + "\n";
    soma = Selo::soma(cabeca, soma);
    if (conteudo)
      soma = Selo::soma(*conteudo, soma);
  };
  soma1(nome + ".pcq", &pcq);
  if (!leArquivoSalvo(fd, nome + ".grid", &texto, &dataArquivo))
    return base;
  soma1(nome + ".grid", &texto);
  data = std::max(data, dataArquivo);
  // The objects' files the project file lists, each once, in its order, then the seeds' file,
  // which it does not list; one missing is part of the state as it is.
  std::set<std::string> vistos;
  pcq += "\nsementes.ocq\n";
  for (size_t inicio = 0; inicio < pcq.size();) {
    size_t fim = pcq.find('\n', inicio);
    if (fim == std::string::npos)
      fim = pcq.size();
    std::string linha = pcq.substr(inicio, fim - inicio);
    inicio = fim + 1;
    while (!linha.empty() && (linha.back() == '\r' || linha.back() == ' '))
      linha.pop_back();
    const size_t barra = linha.find_last_of("/\\ =");
    const std::string arquivo = barra == std::string::npos ? linha : linha.substr(barra + 1);
    if (arquivo.size() < 5 || arquivo.compare(arquivo.size() - 4, 4, ".ocq") != 0 || !Selo::nomeSimples(arquivo) ||
        !vistos.insert(arquivo).second)
      continue;
    if (leArquivoSalvo(fd, arquivo, &texto, &dataArquivo)) {
      soma1(arquivo, &texto);
      data = std::max(data, dataArquivo);
    } else {
      soma1(arquivo, nullptr);
    }
  }
  base.conhecida = true;
  base.soma = soma;
  base.dispositivo = st.st_dev;
  base.inode = st.st_ino;
  base.data = data;
  return base;
}

std::string CopiaDeRecuperacao::caminho(const std::string& pasta, const std::string& nome)
{
  return GravacaoPasta::junta(pasta, nome + SUFIXO);
}

namespace {

// The file's bytes from each file's name and bytes, as conteudo gives them.
template <class A, class C>
std::string codificaCom(const std::string& nome, const std::vector<A>& arquivos, const CopiaDeRecuperacao::Base& base,
                        C conteudo)
{
  std::string corpo = "projeto " + std::to_string(nome.size()) + "\n" + nome + "\n";
  if (base.conhecida)
    corpo += "base " + Selo::hexa(base.soma) + " " + std::to_string(base.dispositivo) + " " +
             std::to_string(base.inode) + " " + std::to_string(base.data > 0 ? base.data : 0) + "\n";
  else
    corpo += BASE_DESCONHECIDA;
  size_t tamanho = corpo.size();
  for (const A& a : arquivos)
    tamanho += a.nome.size() + conteudo(a).size() + 64;
  corpo.reserve(tamanho);
  for (const A& a : arquivos) {
    const std::string& bytes = conteudo(a);
    corpo += "arquivo " + std::to_string(a.nome.size()) + " " + std::to_string(bytes.size()) + "\n";
    corpo += a.nome;
    corpo += '\n';
    corpo += bytes;
    corpo += '\n';
  }
  return std::string(MARCA) + "soma = " + Selo::hexa(Selo::soma(corpo)) + "\n" + "tamanho " +
         std::to_string(corpo.size()) + "\n" + corpo;
}

} // namespace

std::string CopiaDeRecuperacao::codifica(const std::string& nome, const std::vector<Arquivo>& arquivos,
                                         const Base& base)
{
  return codificaCom(nome, arquivos, base, [](const Arquivo& a) -> const std::string& { return a.conteudo; });
}

std::string CopiaDeRecuperacao::codifica(const std::string& nome, const std::vector<Pedaco>& pedacos, const Base& base)
{
  return codificaCom(nome, pedacos, base, [](const Pedaco& p) -> const std::string& { return p.conteudo(); });
}

bool CopiaDeRecuperacao::interpreta(const std::string& b, const std::string& nome, std::vector<Arquivo>* arquivos,
                                    std::string* motivo, Base* lida)
{
  arquivos->clear();
  Base base;
  if (lida)
    *lida = base;
  auto recusa = [&](const char* porque) {
    arquivos->clear();
    *motivo = porque;
    return false;
  };
  size_t p = 0;
  const bool comBase = lePrefixo(b, &p, MARCA);
  if (!comBase && !lePrefixo(b, &p, MARCA_SEM_BASE))
    return recusa("não tem a marca de uma cópia de recuperação deste programa");
  unsigned long long esperada = 0;
  if (!lePrefixo(b, &p, "soma = ") || !leHexa(b, &p, '\n', &esperada))
    return recusa("não tem a soma de verificação");
  unsigned long long tamanho = 0;
  if (!lePrefixo(b, &p, "tamanho ") || !leNumero(b, &p, '\n', &tamanho) || tamanho != b.size() - p)
    return recusa("está incompleta ou tem bytes a mais");
  // FNV-1a, 64 bits: enough to tell a copy cut short or damaged from a whole one.
  if (Selo::soma(b.data() + p, b.size() - p) != esperada)
    return recusa("está danificada: a soma de verificação não confere");
  unsigned long long n = 0;
  std::string lido;
  if (!lePrefixo(b, &p, "projeto ") || !leNumero(b, &p, '\n', &n) || n > MAXIMO_NOME || !leBytes(b, &p, n, &lido))
    return recusa("não nomeia o projeto");
  if (lido != nome)
    return recusa("é de outro projeto");
  if (comBase && !lePrefixo(b, &p, BASE_DESCONHECIDA)) {
    unsigned long long soma = 0, dispositivo = 0, inode = 0, data = 0;
    if (!lePrefixo(b, &p, "base ") || !leHexa(b, &p, ' ', &soma) || !leNumero(b, &p, ' ', &dispositivo) ||
        !leNumero(b, &p, ' ', &inode) || !leNumero(b, &p, '\n', &data) || data > static_cast<unsigned long long>(INT64_MAX))
      return recusa("não diz de que projeto salvo foi tirada");
    base.conhecida = true;
    base.soma = soma;
    base.dispositivo = dispositivo;
    base.inode = inode;
    base.data = static_cast<int64_t>(data);
  }
  std::set<std::string> nomes;
  while (p < b.size()) {
    unsigned long long tamanhoNome = 0, tamanhoConteudo = 0;
    Arquivo a;
    if (nomes.size() >= MAXIMO_ARQUIVOS || !lePrefixo(b, &p, "arquivo ") || !leNumero(b, &p, ' ', &tamanhoNome) ||
        !leNumero(b, &p, '\n', &tamanhoConteudo) || tamanhoNome > NAME_MAX || !leBytes(b, &p, tamanhoNome, &a.nome) ||
        !leBytes(b, &p, tamanhoConteudo, &a.conteudo))
      return recusa("tem uma entrada danificada");
    // Nothing hidden either: a copy restores only the files a save of the project shows.
    if (!Selo::nomeSimples(a.nome) || a.nome[0] == '.' || !Selo::ehArquivoDoProjeto(a.nome) ||
        !nomes.insert(a.nome).second)
      return recusa("nomeia um arquivo que não é do projeto");
    arquivos->push_back(std::move(a));
  }
  if (nomes.count(nome + ".pcq") == 0 || nomes.count(nome + ".grid") == 0)
    return recusa("não tem os arquivos do projeto e do grid");
  if (lida)
    *lida = base;
  return true;
}

namespace {

// What a writing may replace at the copy's name: a regular file of the user's, of one name.
bool substituivel(const struct stat& st)
{
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Whether the file at the copy's name (lstat: what is there, one of the user's that a writing may
// replace) begins as this program's copies begin: the mark, the checksum line and the size line.
// An older copy is replaced, even a damaged one; any other file the user keeps under that name
// (notes, a copy of something else, an empty file) is not this program's to overwrite.
bool comecaComoCopia(const Lugar& c, const struct stat& st)
{
  const int fd = ::openat(c.base, c.nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat aberto;
  char cabeca[96];
  ssize_t n = -1;
  if (::fstat(fd, &aberto) == 0 && aberto.st_dev == st.st_dev && aberto.st_ino == st.st_ino)
    do
      n = ::pread(fd, cabeca, sizeof cabeca, 0);
    while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0)
    return false;
  const std::string b(cabeca, static_cast<size_t>(n));
  size_t p = 0;
  unsigned long long valor = 0;
  return (lePrefixo(b, &p, MARCA) || lePrefixo(b, &p, MARCA_SEM_BASE)) && lePrefixo(b, &p, "soma = ") &&
         leHexa(b, &p, '\n', &valor) && lePrefixo(b, &p, "tamanho ") && leNumero(b, &p, '\n', &valor);
}

} // namespace

bool CopiaDeRecuperacao::grava(const std::string& pasta, const std::string& nome, const std::vector<Arquivo>& arquivos,
                               std::string* erro, const Base& base)
{
  return gravaEm(caminho(pasta, nome), codifica(nome, arquivos, base), erro);
}

bool CopiaDeRecuperacao::gravaEm(const std::string& c, const std::string& bytes, std::string* erro,
                                 const Vigia* vigia, int pasta)
{
  // The write replaces what the name leads to: only an older copy of ours may be there.
  const Lugar lugar(c, pasta);
  struct stat st;
  if (::fstatat(lugar.base, lugar.nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      (!substituivel(st) || !comecaComoCopia(lugar, st))) {
    if (erro)
      *erro = textoFormatado("O nome %s é de outro arquivo (%s do %s), que não é uma cópia de recuperação deste "
                             "programa; ele não foi tocado.",
                             c.c_str(), S_ISDIR(st.st_mode) ? "uma pasta" : S_ISLNK(st.st_mode) ? "um link" : "um arquivo",
                             textoDono(st.st_uid).c_str());
    return false;
  }
  auto quer = [&] { return vigia == nullptr || !vigia->vale || vigia->vale(); };
  // Into the folder held, by the copy's name there: whatever the path leads to now is not looked
  // at. Without one, the path's file (a link followed as a writing of the file follows it).
  std::unique_ptr<GravacaoConjunto> naPasta;
  std::unique_ptr<GravacaoArquivo> peloCaminho;
  if (pasta >= 0) {
    naPasta.reset(new GravacaoConjunto(GravacaoArquivo::pastaDe(c), lugar.nome, nullptr, nullptr));
    naPasta->usaPasta(pasta);
  } else {
    peloCaminho.reset(new GravacaoArquivo(c));
  }
  auto abandona = [&] {
    if (naPasta)
      naPasta->abandona();
    else
      peloCaminho->abandona();
  };
  FILE* f = nullptr;
  try {
    f = naPasta ? naPasta->abre(lugar.nome) : peloCaminho->abre();
  } catch (const ExcecaoBase& e) {
    if (erro)
      *erro = e.getMensagem();
    return false;
  }
  // In blocks, so that a writing no longer wanted stops soon.
  const size_t BLOCO = size_t{1} << 20;
  bool escrito = true;
  for (size_t feito = 0; escrito && feito < bytes.size(); feito += BLOCO) {
    const size_t n = std::min(BLOCO, bytes.size() - feito);
    escrito = quer() && std::fwrite(bytes.data() + feito, 1, n, f) == n;
  }
  const int e = GravacaoArquivo::fecha(f, true);
  if (vigia != nullptr && vigia->observador != nullptr)
    vigia->observador->aposPasso(1);
  if (!escrito || e != 0) {
    abandona();
    if (erro != nullptr)
      *erro = quer() ? ExcecaoGravarArquivo(c.c_str(), e != 0 ? e : EIO).getMensagem() : std::string();
    return false;
  }
  std::unique_lock<std::mutex> trava;
  if (vigia != nullptr && vigia->trava != nullptr)
    trava = std::unique_lock<std::mutex>(*vigia->trava);
  if (!quer()) {
    abandona();
    if (erro)
      erro->clear();
    return false;
  }
  try {
    if (naPasta)
      naPasta->confirma();
    else
      peloCaminho->substitui();
  } catch (const ExcecaoBase& ex) {
    if (erro)
      *erro = ex.getMensagem();
    return false;
  }
  // A new copy's name on the disk too (a replacement's is there already).
  const int e2 = pasta >= 0 ? Selo::sincronizaPasta(pasta) : Selo::sincronizaPasta(GravacaoArquivo::pastaDe(c));
  if (e2 != 0 && erro != nullptr)
    *erro = ExcecaoGravarArquivo(GravacaoArquivo::pastaDe(c).c_str(), e2).getMensagem();
  return e2 == 0;
}

bool CopiaDeRecuperacao::removeSeFor(const std::string& c, const std::string& nome, int pasta)
{
  CopiaDeRecuperacao copia;
  const Estado e = copia.leEm(c, nome, pasta);
  if (e != VALIDA)
    return e == AUSENTE;
  if (!copia.descarta())
    return false;
  // Gone for good: a power cut does not bring back a copy of work saved since.
  return (pasta >= 0 ? Selo::sincronizaPasta(pasta) : Selo::sincronizaPasta(GravacaoArquivo::pastaDe(c))) == 0;
}

std::string CopiaDeRecuperacao::pastaDeEstado()
{
  const char* estado = std::getenv("XDG_STATE_HOME");
  if (estado != nullptr && estado[0] == '/')
    return GravacaoPasta::junta(estado, "tarn");
  const char* casa = std::getenv("HOME");
  if (casa == nullptr || casa[0] != '/') {
    const struct passwd* usuario = ::getpwuid(::geteuid());
    casa = usuario != nullptr ? usuario->pw_dir : nullptr;
  }
  if (casa == nullptr || casa[0] != '/')
    return std::string();
  return GravacaoPasta::junta(casa, ".local/state/tarn");
}

namespace {

// The copy's path in the state folder estado for the project nome, under the mark of its folder.
std::string noEstado(const std::string& estado, const std::string& nome, const std::string& chave)
{
  const std::string marca = "-" + Selo::hexa(Selo::soma(chave));
  // Room for the writer's temporaries and lock beside the name.
  const size_t cabe = NAME_MAX - marca.size() - std::strlen(CopiaDeRecuperacao::SUFIXO) -
                      GravacaoConjunto::tamanhoMaximoSufixo() - 8;
  return GravacaoPasta::junta(estado, nome.substr(0, cabe) + marca + CopiaDeRecuperacao::SUFIXO);
}

} // namespace

std::string CopiaDeRecuperacao::caminhoNoEstado(const std::string& pasta, const std::string& nome, int pastaPresa)
{
  const std::string estado = pastaDeEstado();
  if (estado.empty())
    return estado;
  // The folder itself, not a name of it: every way of spelling it, and any name it takes while
  // the project is open, lead to one copy.
  Descritor propria;
  const int fd = pastaAberta(pasta, pastaPresa, &propria);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0)
    // No folder to tell: a copy kept meanwhile is kept under its name.
    return caminhoNoEstadoPeloNome(pasta, nome);
  return noEstado(estado, nome,
                  "pasta " + std::to_string(st.st_dev) + " " + std::to_string(static_cast<unsigned long long>(st.st_ino)));
}

std::string CopiaDeRecuperacao::caminhoNoEstadoPeloNome(const std::string& pasta, const std::string& nome,
                                                       int pastaPresa)
{
  const std::string estado = pastaDeEstado();
  if (estado.empty())
    return estado;
  // The held folder's full name as the system knows it now; without one held, the path's.
  std::string completa;
  if (pastaPresa >= 0) {
    char nomeDaPasta[PATH_MAX + 1];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(pastaPresa)).c_str(), nomeDaPasta, PATH_MAX);
    if (n <= 0 || nomeDaPasta[0] != '/')
      return std::string();
    completa.assign(nomeDaPasta, static_cast<size_t>(n));
  } else {
    char* real = ::realpath(pasta.empty() ? "." : pasta.c_str(), nullptr);
    completa = real != nullptr ? real : pasta;
    std::free(real);
  }
  return noEstado(estado, nome, completa);
}

CopiaDeRecuperacao::Estado CopiaDeRecuperacao::le(const std::string& pasta, const std::string& nome)
{
  return leEm(caminho(pasta, nome), nome);
}

CopiaDeRecuperacao::Estado CopiaDeRecuperacao::leEm(const std::string& c, const std::string& nome, int pasta)
{
  arquivos.clear();
  base = Base();
  motivo.clear();
  inode = 0;
  caminhoLido = c;
  pastaLida.reset();
  if (pasta >= 0) {
    const int propria = ::fcntl(pasta, F_DUPFD_CLOEXEC, 0);
    if (propria < 0) {
      motivo = textoFormatado("não pôde ser aberto: %s", std::strerror(errno));
      return RECUSADA;
    }
    pastaLida = std::shared_ptr<const int>(new int(propria), [](const int* p) {
      ::close(*p);
      delete p;
    });
  }
  const Lugar lugar(c, pasta);
  const int fd = ::openat(lugar.base, lugar.nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return AUSENTE;
    motivo = errno == ELOOP ? "é um link simbólico" : textoFormatado("não pôde ser aberto: %s", std::strerror(errno));
    return RECUSADA;
  }
  struct Fecha {
    int fd;
    ~Fecha() { ::close(fd); }
  } fecha{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    motivo = std::strerror(errno);
    return RECUSADA;
  }
  if (!S_ISREG(st.st_mode))
    motivo = "não é um arquivo comum";
  else if (st.st_uid != ::geteuid())
    motivo = "é de outro usuário";
  else if (st.st_nlink != 1)
    motivo = "tem outros nomes";
  else if (!cabeNaMemoria(static_cast<uint64_t>(st.st_size), 1))
    motivo = "é maior que a memória";
  if (!motivo.empty())
    return RECUSADA;
  std::string bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t lidos = 0;
  while (lidos < bytes.size()) {
    const ssize_t n = ::pread(fd, &bytes[lidos], bytes.size() - lidos, static_cast<off_t>(lidos));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      motivo = n < 0 ? std::string("não pôde ser lido: ") + std::strerror(errno) : "mudou durante a leitura";
      return RECUSADA;
    }
    lidos += static_cast<size_t>(n);
  }
  if (!interpreta(bytes, nome, &arquivos, &motivo, &base))
    return RECUSADA;
  data = st.st_mtim.tv_sec;
  dataNs = st.st_mtim.tv_nsec;
  dispositivo = st.st_dev;
  inode = st.st_ino;
  return VALIDA;
}

bool CopiaDeRecuperacao::maisNovaQue(const CopiaDeRecuperacao& outra) const
{
  return data != outra.data ? data > outra.data : dataNs > outra.dataNs;
}

bool CopiaDeRecuperacao::descarta()
{
  if (caminhoLido.empty() || inode == 0)
    return false;
  const Lugar lugar(caminhoLido, pastaLida ? *pastaLida : -1);
  struct stat st;
  if (::fstatat(lugar.base, lugar.nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != dispositivo ||
      st.st_ino != inode)
    return false;
  const bool removida = ::unlinkat(lugar.base, lugar.nome.c_str(), 0) == 0;
  inode = 0;
  return removida;
}

bool CopiaDeRecuperacao::poeAParte(std::string* destino, std::string* erro)
{
  destino->clear();
  erro->clear();
  const int pasta = pastaLida ? *pastaLida : -1;
  const Lugar lido(caminhoLido, pasta);
  struct stat st;
  if (caminhoLido.empty() || inode == 0 || ::fstatat(lido.base, lido.nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      st.st_dev != dispositivo || st.st_ino != inode) {
    *erro = "a cópia mudou desde que foi lida";
    return false;
  }
  for (int n = 1; n < 1000; ++n) {
    const std::string nome = caminhoLido + ".anterior" + (n > 1 ? "-" + std::to_string(n) : std::string());
    const Lugar novo(nome, pasta);
    // Never over another file: a name taken is passed by.
    int r = ::renameat2(lido.base, lido.nome.c_str(), novo.base, novo.nome.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system that cannot rename without replacing: a second name, then the first let go.
      r = ::linkat(lido.base, lido.nome.c_str(), novo.base, novo.nome.c_str(), 0);
      if (r == 0 && ::unlinkat(lido.base, lido.nome.c_str(), 0) != 0) {
        const int e = errno;
        ::unlinkat(novo.base, novo.nome.c_str(), 0);
        errno = e;
        r = -1;
      }
    }
    if (r == 0) {
      caminhoLido = nome;
      *destino = nome;
      if (pasta >= 0)
        Selo::sincronizaPasta(pasta);
      else
        Selo::sincronizaPasta(GravacaoArquivo::pastaDe(nome));
      return true;
    }
    if (errno != EEXIST) {
      *erro = std::strerror(errno);
      return false;
    }
  }
  *erro = "não há nome livre ao lado dela";
  return false;
}

FILE* CopiaDeRecuperacao::abre(const std::string& nome) const
{
  for (const Arquivo& a : arquivos) {
    if (a.nome != nome)
      continue;
    if (a.conteudo.empty())
      return std::tmpfile();
    return fmemopen(const_cast<char*>(a.conteudo.data()), a.conteudo.size(), "r");
  }
  errno = ENOENT;
  return nullptr;
}
