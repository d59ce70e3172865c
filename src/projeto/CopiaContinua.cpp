#include "CopiaContinua.h"

#include "Descritor.h"
#include "ExcecaoBase.h"
#include "GravacaoArquivo.h"
#include "GravacaoPasta.h"
#include "PastaPresa.h"
#include "Processo.h"
#include "Relogio.h"
#include "Selo.h"
#include "leArquivoSalvo.h"
#include "processos.h"
#include "mensagem.h"
#include "textoDono.h"
#include "textoFormatado.h"
#include "threadDeFundo.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The state folder made, each missing level the user's own only (0700); false when it is not a
// folder of the user's.
bool criaPastaDeEstado(const std::string& caminhoCopia)
{
  const std::string pasta = GravacaoArquivo::pastaDe(caminhoCopia);
  for (size_t p = pasta.find('/', 1);; p = pasta.find('/', p + 1)) {
    const std::string parte = pasta.substr(0, p);
    if (::mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (p == std::string::npos)
      break;
  }
  struct stat st;
  return ::lstat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The folder held, or the one at the path opened now (one walk, PastaPresa::abre) into *propria.
int pastaDoProjeto(const std::string& pasta, int pastaPresa, Descritor* propria)
{
  if (pastaPresa >= 0)
    return pastaPresa;
  propria->troca(PastaPresa::abre(pasta));
  return propria->fd;
}

// Removes the copy an earlier version kept in the state folder under the folder's name, only
// when it records the held folder itself as the one it was taken from: a copy of a folder once
// at this name, or that does not say, is not this project's to remove.
void removeCopiaPeloNome(const std::string& pasta, const std::string& nome, int pastaPresa)
{
  struct stat st;
  const std::string c = CopiaDeRecuperacao::caminhoNoEstadoPeloNome(pasta, nome, pastaPresa);
  if (c.empty() || ::fstat(pastaPresa, &st) != 0)
    return;
  CopiaDeRecuperacao copia;
  CopiaDeRecuperacao::Base desta;
  desta.conhecida = true;
  desta.dispositivo = st.st_dev;
  desta.inode = st.st_ino;
  if (copia.leEm(c, nome) == CopiaDeRecuperacao::VALIDA && copia.getBase().mesmaPasta(desta) && copia.descarta())
    Selo::sincronizaPasta(GravacaoArquivo::pastaDe(c));
}

} // namespace

uint64_t CopiaContinua::somaDoTexto(const Arquivos& arquivos)
{
  uint64_t h = Selo::BASE;
  for (const CopiaDeRecuperacao::Pedaco& a : arquivos) {
    h = Selo::soma(a.nome + " " + std::to_string(a.conteudo().size()) + "\n", h);
    h = Selo::soma(a.conteudo(), h);
  }
  return h == 0 ? 1 : h;
}

CopiaContinua::CopiaContinua(const std::string& pasta, const std::string& nome,
                             std::function<Instantaneo()> instantaneo, int presa)
    : pasta(pasta), nome(nome), instantaneo(std::move(instantaneo)), prazo(Processo::SEM_PRAZO)
{
  pastaPresa = presa >= 0 ? ::fcntl(presa, F_DUPFD_CLOEXEC, 0) : PastaPresa::abre(pasta);
}

CopiaContinua::~CopiaContinua()
{
  para();
  if (registrada)
    processos_remove_tarefa(tarefa, this);
  if (pastaPresa >= 0)
    ::close(pastaPresa);
}

void CopiaContinua::inicia()
{
  if (!registrada && !parada)
    registrada = processos_adiciona_tarefa("copia de recuperacao", tarefa, this);
}

int64_t CopiaContinua::tarefa(void* dados)
{
  return static_cast<CopiaContinua*>(dados)->passo();
}

int64_t CopiaContinua::passo()
{
  if (parada)
    return Processo::SEM_PRAZO;
  avisaSemLugar();
  const int64_t agora = Relogio::agoraMs();
  // The loop moved: whatever it did is in the snapshot taken when the date comes.
  if (prazo == Processo::SEM_PRAZO)
    prazo = agora + PRAZO_MS;
  if (agora < prazo)
    return prazo;
  prazo = Processo::SEM_PRAZO;
  processos_nota_etapa("instantaneo do projeto");
  tira();
  return Processo::SEM_PRAZO;
}

void CopiaContinua::tira()
{
  if (parada)
    return;
  Instantaneo arquivos;
  try {
    arquivos = instantaneo();
  } catch (const ExcecaoBase& e) {
    std::lock_guard<std::mutex> l(trava);
    estado.erro = e.getMensagem();
    return;
  } catch (const std::bad_alloc&) {
    std::lock_guard<std::mutex> l(trava);
    estado.erro = "Nao conseguiu alocar memoria para a copia de recuperacao.";
    return;
  }
  std::lock_guard<std::mutex> l(trava);
  // A waiting snapshot that the writer has not taken yet is replaced (and freed on its thread).
  std::swap(pendente, arquivos);
  ++geracao;
  if (!iniciaEscritor()) {
    pendente.reset();
    return;
  }
  sinal.notify_one();
}

bool CopiaContinua::iniciaEscritor()
{
  if (escritor.joinable())
    return true;
  try {
    escritor = std::thread(&CopiaContinua::trabalha, this);
  } catch (const std::system_error& e) {
    estado.erro = std::string("A copia de recuperacao nao pode ser gravada: ") + e.what();
    return false;
  }
  return true;
}

void CopiaContinua::trabalha()
{
  threadDeFundo();
  // Named, so that the system's tools tell it apart.
  pthread_setname_np(pthread_self(), "tarn-copia");
  std::unique_lock<std::mutex> l(trava);
  for (;;) {
    sinal.wait(l, [this] { return fim || pendente != nullptr || removePendente; });
    if (fim) {
      terminou = true;
      terminado.notify_all();
      return;
    }
    if (removePendente) {
      // A save's: before any snapshot handed over after it is written.
      removePendente = false;
      l.unlock();
      {
        std::lock_guard<std::mutex> n(travaNome);
        // An end meanwhile writes its own copy under this lock: nothing of it is removed.
        if (!fim && pastaPresa >= 0)
          removeCopias(pasta, nome, pastaPresa);
      }
      l.lock();
      continue;
    }
    Instantaneo arquivos = std::move(pendente);
    const Referencia r = referencia;
    const uint64_t g = geracao;
    const uint64_t somaAnterior = somaEscrita;
    const bool mesmoInstantaneo = arquivos == escrito;
    l.unlock();
    // The checksum outside the lock: the loop's next hand-over never waits for it. A save meanwhile
    // (descarta) cuts this generation off, so a comparison with the checksum it cleared is never used.
    const uint64_t soma = mesmoInstantaneo ? somaAnterior : somaDoTexto(*arquivos);
    const bool mesma = soma == somaAnterior;
    std::string onde, erro;
    bool feita = mesma;
    if (!mesma) {
      CopiaDeRecuperacao::Vigia vigia;
      vigia.vale = [this, g] { return !fim && g > corte; };
      vigia.trava = &travaNome;
      vigia.observador = observador;
      feita = guarda(pasta, nome, *arquivos, &onde, &erro, r, &vigia, pastaPresa);
    }
    Instantaneo feito = feita ? std::move(arquivos) : nullptr;
    arquivos.reset();
    l.lock();
    if (mesma || g <= corte)
      continue;
    if (feita) {
      somaEscrita = soma;
      escrito = std::move(feito);
      if (!onde.empty()) {
        ++estado.escritas;
        estado.onde = onde;
      }
      estado.erro.clear();
      // Kept again: a later loss of both places is told again.
      semLugar.clear();
      avisada = false;
    } else if (!erro.empty()) {
      estado.erro = erro;
      // Neither place took it: the loop's next pass tells the user (once).
      semLugar = erro;
      ++estado.semLugar;
      if (!avisada)
        processos_desperta();
    }
  }
}

void CopiaContinua::avisaSemLugar()
{
  std::string motivo;
  {
    std::lock_guard<std::mutex> l(trava);
    if (semLugar.empty() || avisada)
      return;
    avisada = true;
    motivo = semLugar;
  }
  const std::string texto = textoFormatado(
      "As alterações não salvas do projeto %s não podem ser guardadas em nenhum lugar: nem ao lado do projeto, nem "
      "na pasta de estado deste usuário.\n\n%s\n\nSe o programa terminar sem que o projeto seja salvo, essas "
      "alterações se perdem. Salve o projeto, ou peça ao dono desses arquivos que os retire (ou libere a pasta): a "
      "cópia volta a ser guardada assim que um dos lugares estiver livre.",
      GravacaoPasta::junta(pasta, nome + ".pcq").c_str(), motivo.c_str());
  mostraMensagem("Cópia de recuperação", texto.c_str());
}

void CopiaContinua::removeCopias(const std::string& pasta, const std::string& nome, int pastaPresa)
{
  Descritor propria;
  const int fd = pastaDoProjeto(pasta, pastaPresa, &propria);
  // A folder that cannot be opened holds no copy of ours to remove.
  if (fd < 0)
    return;
  CopiaDeRecuperacao::removeSeFor(CopiaDeRecuperacao::caminho(pasta, nome), nome, fd);
  const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, nome, fd);
  if (!noEstado.empty())
    CopiaDeRecuperacao::removeSeFor(noEstado, nome);
  removeCopiaPeloNome(pasta, nome, fd);
}

void CopiaContinua::setReferencia(const Referencia& r)
{
  std::lock_guard<std::mutex> l(trava);
  referencia = r;
}

CopiaContinua::Referencia CopiaContinua::getReferencia() const
{
  std::lock_guard<std::mutex> l(trava);
  return referencia;
}

void CopiaContinua::descarta(const CopiaDeRecuperacao::Base& base, bool aoFundo)
{
  {
    std::lock_guard<std::mutex> l(trava);
    referencia.base = base;
    // Saved: the files now hold the project's own text.
    referencia.somaAberta = 0;
    corte = geracao;
    pendente.reset();
    somaEscrita = 0;
    escrito.reset();
    estado.onde.clear();
    semLugar.clear();
    avisada = false;
    if (aoFundo && !parada && iniciaEscritor()) {
      removePendente = true;
      sinal.notify_one();
      return;
    }
    removePendente = false;
  }
  std::lock_guard<std::mutex> n(travaNome);
  if (pastaPresa >= 0)
    removeCopias(pasta, nome, pastaPresa);
}

void CopiaContinua::desiste()
{
  para();
  std::lock_guard<std::mutex> n(travaNome);
  if (pastaPresa >= 0)
    removeCopias(pasta, nome, pastaPresa);
}

void CopiaContinua::interrompe()
{
  parada = true;
  prazo = Processo::SEM_PRAZO;
  {
    std::lock_guard<std::mutex> l(trava);
    fim = true;
    corte = geracao;
    pendente.reset();
    removePendente = false;
  }
  sinal.notify_all();
}

void CopiaContinua::para()
{
  bool remove;
  {
    std::lock_guard<std::mutex> l(trava);
    // Not after an end's interrompe: the end's copy may be there by now.
    remove = removePendente && !parada;
  }
  interrompe();
  if (escritor.joinable())
    escritor.join();
  if (remove) {
    std::lock_guard<std::mutex> n(travaNome);
    if (pastaPresa >= 0)
      removeCopias(pasta, nome, pastaPresa);
  }
}

bool CopiaContinua::guardaUltima(const Arquivos& arquivos, std::string* onde, std::string* erro)
{
  CopiaDeRecuperacao::Vigia vigia;
  vigia.trava = &travaNome;
  vigia.observador = observador;
  return guarda(pasta, nome, arquivos, onde, erro, getReferencia(), &vigia, pastaPresa);
}

bool CopiaContinua::para(int64_t prazoMs)
{
  interrompe();
  if (!escritor.joinable())
    return true;
  {
    std::unique_lock<std::mutex> l(trava);
    if (!terminado.wait_for(l, std::chrono::milliseconds(prazoMs), [this] { return terminou; }))
      return false;
  }
  escritor.join();
  return true;
}

CopiaContinua::Estado CopiaContinua::getEstado() const
{
  std::lock_guard<std::mutex> l(trava);
  return estado;
}

bool CopiaContinua::igualAoSalvo(const std::string& pasta, const Arquivos& arquivos, int pastaPresa)
{
  Descritor propria;
  const int fd = pastaDoProjeto(pasta, pastaPresa, &propria);
  if (fd < 0)
    return false;
  std::string salvo;
  for (const CopiaDeRecuperacao::Pedaco& a : arquivos)
    if (!leArquivoSalvo(fd, a.nome, &salvo) || salvo != a.conteudo())
      return false;
  return true;
}

bool CopiaContinua::guarda(const std::string& pasta, const std::string& nome, const Arquivos& arquivos,
                           std::string* onde, std::string* erro, const Referencia& referencia,
                           const CopiaDeRecuperacao::Vigia* vigia, int pastaPresa)
{
  onde->clear();
  erro->clear();
  Descritor propria;
  const int fd = pastaDoProjeto(pasta, pastaPresa, &propria);
  const int erroPasta = errno;
  const std::string aoLado = CopiaDeRecuperacao::caminho(pasta, nome);
  const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, nome, fd);
  auto quer = [vigia] { return vigia == nullptr || !vigia->vale || vigia->vale(); };
  if ((referencia.somaAberta != 0 && somaDoTexto(arquivos) == referencia.somaAberta) ||
      igualAoSalvo(pasta, arquivos, fd)) {
    // Nothing unsaved: no copy is kept.
    std::unique_lock<std::mutex> l;
    if (vigia != nullptr && vigia->trava != nullptr)
      l = std::unique_lock<std::mutex>(*vigia->trava);
    if (!quer())
      return false;
    removeCopias(pasta, nome, fd);
    return true;
  }
  // One list of the entries (their bytes shared) on the writer's side: the bytes made next hold
  // every file's text anyway.
  const std::string bytes = CopiaDeRecuperacao::codifica(nome, arquivos.vetor(), referencia.base);
  std::string recusa;
  if (fd < 0)
    recusa = textoFormatado("A pasta do projeto %s não pôde ser aberta: %s.", pasta.c_str(), std::strerror(erroPasta));
  else if (CopiaDeRecuperacao::gravaEm(aoLado, bytes, &recusa, vigia, fd)) {
    *onde = aoLado;
    // A copy of an earlier time in the state folder would only be weighed against it.
    if (!noEstado.empty())
      CopiaDeRecuperacao::removeSeFor(noEstado, nome);
    return true;
  }
  if (recusa.empty())
    return false; // no longer wanted
  if (noEstado.empty()) {
    *erro = recusa + "\nO usuário não tem pasta de estado (XDG_STATE_HOME, HOME) para guardá-la.";
    return false;
  }
  std::string falha;
  if (!criaPastaDeEstado(noEstado)) {
    const std::string pastaDeEstado = GravacaoArquivo::pastaDe(noEstado);
    struct stat st;
    if (::lstat(pastaDeEstado.c_str(), &st) == 0)
      falha = textoFormatado("A pasta de estado %s não é uma pasta deste usuário (é %s do %s).", pastaDeEstado.c_str(),
                             S_ISDIR(st.st_mode) ? "uma pasta" : S_ISLNK(st.st_mode) ? "um link" : "um arquivo",
                             textoDono(st.st_uid).c_str());
    else
      falha = textoFormatado("A pasta de estado %s não pôde ser criada: %s.", pastaDeEstado.c_str(),
                             std::strerror(errno));
  }
  else if (CopiaDeRecuperacao::gravaEm(noEstado, bytes, &falha, vigia)) {
    *onde = noEstado;
    return true;
  }
  if (falha.empty() && !quer())
    return false;
  *erro = recusa + "\n" + falha;
  return false;
}

bool CopiaContinua::guarda(const std::string& pasta, const std::string& nome, const Arquivos& arquivos,
                           std::string* onde, std::string* erro)
{
  return guarda(pasta, nome, arquivos, onde, erro, Referencia());
}
