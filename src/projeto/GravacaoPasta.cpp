#include "GravacaoPasta.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "GravacaoArquivo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// The temporaries of older saves, and the start of every writer's own.
const char SUFIXO[] = ".novo";
// The most characters of a mark: a process id (at most 7 digits), "-" and 8 hexadecimal digits.
const size_t TAMANHO_MARCA = 16;

// A mark no other writer has: the process id and a random number.
std::string novaMarca()
{
  uint32_t aleatorio;
  try {
    std::random_device dispositivo;
    aleatorio = dispositivo();
  } catch (...) {
    aleatorio = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  char texto[32];
  std::snprintf(texto, sizeof texto, "%ld-%08x", static_cast<long>(getpid()) % 10000000L, aleatorio);
  return texto;
}

// The part of a temporary's name after ".novo": empty (an older save's) or "." and a mark of
// digits, letters and "-".
bool restoDeSufixo(const std::string& resto)
{
  if (resto.empty())
    return true;
  if (resto[0] != '.' || resto.size() < 2 || resto.size() > TAMANHO_MARCA + 1)
    return false;
  return std::all_of(resto.begin() + 1, resto.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-'; });
}

// The name a temporary stands for; empty when the name is no temporary.
std::string baseDoTemporario(const std::string& nome)
{
  for (size_t p = nome.rfind(SUFIXO); p != std::string::npos && p > 0; p = nome.rfind(SUFIXO, p - 1)) {
    if (restoDeSufixo(nome.substr(p + sizeof(SUFIXO) - 1)))
      return nome.substr(0, p);
  }
  return "";
}

// The lines of a small text file, without their line ends; empty when it does not open.
std::vector<std::string> leLinhas(const std::string& caminho, bool* abriu)
{
  std::vector<std::string> linhas;
  FILE* f = std::fopen(caminho.c_str(), "r");
  *abriu = f != nullptr;
  if (f == nullptr)
    return linhas;
  std::string linha;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      linhas.push_back(linha);
      linha.clear();
    } else if (c != '\r') {
      linha.push_back(static_cast<char>(c));
    }
  }
  if (!linha.empty())
    linhas.push_back(linha);
  std::fclose(f);
  return linhas;
}

// A name inside the folder: no separator, not the folder itself nor its parent.
bool nomeSimples(const std::string& nome)
{
  return !nome.empty() && nome != "." && nome != ".." && nome.find_first_of("/\\") == std::string::npos;
}

} // namespace

void (*GravacaoPasta::aposPasso)(int) = nullptr;
int GravacaoPasta::passos = 0;

void GravacaoPasta::setAposPasso(void (*funcao)(int passo))
{
  aposPasso = funcao;
  passos = 0;
}

void GravacaoPasta::passo()
{
  ++passos;
  if (aposPasso != nullptr)
    aposPasso(passos);
}

GravacaoPasta::GravacaoPasta(const std::string& pasta, const std::string& lista)
    : pasta(pasta), lista(lista), sufixo(std::string(SUFIXO) + "." + novaMarca())
{
}

GravacaoPasta::~GravacaoPasta()
{
  for (Aberto& a : abertos)
    std::fclose(a.arquivo);
  if (!confirmado)
    for (const std::string& nome : escritos)
      std::remove(junta(pasta, nome + sufixo).c_str());
}

size_t GravacaoPasta::tamanhoMaximoSufixo()
{
  return sizeof(SUFIXO) - 1 + 1 + TAMANHO_MARCA;
}

std::string GravacaoPasta::junta(const std::string& pasta, const std::string& nome)
{
  if (pasta.empty())
    return nome;
  char fim = pasta.back();
  if (fim == '/' || fim == '\\')
    return pasta + nome;
  return pasta + "/" + nome;
}

FILE* GravacaoPasta::abre(const std::string& nome)
{
  std::string caminho = junta(pasta, nome + sufixo);
  // Created, never opened over an existing file: a temporary is this writer's alone. A failure
  // names the file the user knows, not the temporary that stands for it.
  const int fd = open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    throw ExcecaoAbrirArquivoGravacao(junta(pasta, nome).c_str(), errno);
  escritos.push_back(nome);
  FILE* f = fdopen(fd, "w");
  if (f == nullptr) {
    const int erro = errno;
    close(fd);
    throw ExcecaoAbrirArquivoGravacao(junta(pasta, nome).c_str(), erro);
  }
  abertos.push_back({f, nome});
  passo();
  return f;
}

void GravacaoPasta::fecha(FILE* arquivo)
{
  auto it = std::find_if(abertos.begin(), abertos.end(), [&](const Aberto& a) { return a.arquivo == arquivo; });
  if (it == abertos.end())
    return;
  std::string caminho = junta(pasta, it->nome);
  abertos.erase(it);
  const int erro = GravacaoArquivo::fecha(arquivo);
  if (erro != 0)
    throw ExcecaoGravarArquivo(caminho.c_str(), erro);
  passo();
}

void GravacaoPasta::sincronizaPasta(const std::string& pasta)
{
  int fd = open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

void GravacaoPasta::confirma(const std::vector<std::string>& antigos)
{
  // The list names the files to move into place and, after a "-", the old ones to remove, so
  // that a reader can finish an interrupted commit.
  std::vector<std::string> obsoletos;
  for (const std::string& antigo : antigos)
    if (antigo != lista && std::find(escritos.begin(), escritos.end(), antigo) == escritos.end() &&
        std::find(obsoletos.begin(), obsoletos.end(), antigo) == obsoletos.end())
      obsoletos.push_back(antigo);
  FILE* f = abre(lista);
  // The first line tells a recovery which temporaries are this save's.
  std::fprintf(f, "%s\n", sufixo.c_str());
  for (const std::string& nome : escritos)
    if (nome != lista)
      std::fprintf(f, "%s\n", nome.c_str());
  for (const std::string& nome : obsoletos)
    std::fprintf(f, "-%s\n", nome.c_str());
  fecha(f);
  sincronizaPasta(pasta);
  std::string caminhoLista = junta(pasta, lista);
  if (std::rename(junta(pasta, lista + sufixo).c_str(), caminhoLista.c_str()) != 0)
    throw ExcecaoGravarArquivo(caminhoLista.c_str(), errno);
  confirmado = true;
  sincronizaPasta(pasta);
  passo();
  // Past the commit a failed rename keeps the list (and the temporaries) for the recovery of the
  // next open, and the caller hears of it.
  for (const std::string& nome : escritos)
    if (nome != lista) {
      const std::string destino = junta(pasta, nome);
      if (std::rename(junta(pasta, nome + sufixo).c_str(), destino.c_str()) != 0)
        throw ExcecaoGravarArquivo(destino.c_str(), errno);
      passo();
    }
  sincronizaPasta(pasta);
  for (const std::string& nome : obsoletos) {
    std::remove(junta(pasta, nome).c_str());
    passo();
  }
  std::remove(caminhoLista.c_str());
  sincronizaPasta(pasta);
  passo();
}

void GravacaoPasta::recupera(const std::string& pasta, const std::string& lista,
                             bool (*aceita)(const std::string& nome))
{
  std::string caminhoLista = junta(pasta, lista);
  bool abriu = false;
  std::vector<std::string> nomes = leLinhas(caminhoLista, &abriu);
  if (abriu) {
    // The temporaries' suffix heads the list; a list of an older save has none (".novo").
    std::string sufixoLista = SUFIXO;
    auto primeira = std::find_if(nomes.begin(), nomes.end(), [](const std::string& l) { return !l.empty(); });
    if (primeira != nomes.end() && primeira->compare(0, sizeof(SUFIXO) - 1, SUFIXO) == 0) {
      if (!restoDeSufixo(primeira->substr(sizeof(SUFIXO) - 1)))
        throw ExcecaoBase(("Lista de gravação do projeto inválida: " + caminhoLista + "\nA linha \"" + *primeira +
                           "\" não é um sufixo de arquivo temporário; nenhum arquivo foi alterado.")
                              .c_str());
      sufixoLista = *primeira;
      primeira->clear();
    }
    // A received or damaged folder must not reach anything else: every line has to be a plain
    // name of the kind the writer lists before anything is removed or renamed.
    for (const std::string& linha : nomes) {
      if (linha.empty())
        continue;
      const std::string nome = !linha.empty() && linha[0] == '-' ? linha.substr(1) : linha;
      if (!nomeSimples(nome) || !aceita(nome))
        throw ExcecaoBase(("Lista de gravação do projeto inválida: " + caminhoLista + "\nA linha \"" + linha +
                           "\" não nomeia um arquivo do projeto; nenhum arquivo foi alterado.")
                              .c_str());
    }
    for (const std::string& nome : nomes) {
      if (nome.empty())
        continue;
      if (nome[0] == '-') {
        std::remove(junta(pasta, nome.substr(1)).c_str());
        continue;
      }
      std::string novo = junta(pasta, nome + sufixoLista);
      if (access(novo.c_str(), F_OK) == 0 && std::rename(novo.c_str(), junta(pasta, nome).c_str()) != 0)
        throw ExcecaoGravarArquivo(junta(pasta, nome).c_str(), errno);
    }
    sincronizaPasta(pasta);
    std::remove(caminhoLista.c_str());
  }
  DIR* d = opendir(pasta.empty() ? "." : pasta.c_str());
  if (d == nullptr)
    return;
  std::vector<std::string> restos;
  while (dirent* e = readdir(d)) {
    std::string nome = e->d_name;
    std::string base = baseDoTemporario(nome);
    if (!base.empty() && (base == lista || aceita(base)))
      restos.push_back(nome);
  }
  closedir(d);
  for (const std::string& nome : restos)
    std::remove(junta(pasta, nome).c_str());
}
