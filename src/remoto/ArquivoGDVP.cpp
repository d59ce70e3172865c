#include "ArquivoGDVP.h"

#include "AcaoZep.h"
#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "TextoPersistente.h"
#include "textoFalhaServidor.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

const char* const CLASSE = "ArquivoGDVP";
// A description is a few hundred bytes; anything beyond this is not one.
const int MAIOR_DESCRICAO = 1 << 20;
// The largest piece one request asks for: an inline of any volume the service can address is read
// in pieces of this size, each far below the broker's 512 MiB message limit and quick to answer.
const int PEDACO_LEITURA = 8 << 20;
// The window's size: one request.
const int64_t JANELA_MAXIMA = PEDACO_LEITURA;
// A gap between traces read through rather than skipped by a new request: about the bytes the
// service sends in the time a request's round trip takes on a local network.
const int64_t SALTO_LIDO = 64 << 10;
// A reading whose windows hold more bytes than one window is read ahead, on so many
// threads, in windows of at most JANELA_ANTECIPADA bytes, so many windows ahead: twice as many
// as threads, so that the threads never wait for the caller to move on while it waits for them.
const int64_t BYTES_SEM_ANTECIPACAO = JANELA_MAXIMA;
const int THREADS_ANTECIPACAO = 4;
const size_t MAIS_JANELAS_ANTECIPADAS = 1 << 16;
const int64_t JANELA_ANTECIPADA = 4 << 20;
const int JANELAS_ADIANTE = 2 * THREADS_ANTECIPACAO;
// The first window of a reading read ahead: the caller starts on it while the next ones, each
// twice as long up to JANELA_ANTECIPADA, come in (a whole window first would keep it waiting
// for the time a full window takes).
const int64_t PRIMEIRA_JANELA = 256 << 10;

// The server message of a client exception, which is deleted.
std::string mensagemDe(zepapi::Exception* e)
{
  std::string m = e->getServerMessage();
  delete e;
  return m;
}

bool tipoConhecido(const char* tipo)
{
  for (const char* t : {"char", "short", "int", "float", "float_be", "double"})
    if (std::strcmp(tipo, t) == 0)
      return true;
  return false;
}

} // namespace

ArquivoGDVP::ArquivoGDVP(zepapi::ZEPProject* projeto_, zepapi::ZEPFile* descricao_, const char* servidor_,
                         const char* porta_)
    : projeto(projeto_), descricao(descricao_), servidor(servidor_ != nullptr ? servidor_ : ""),
      porta(porta_ != nullptr ? porta_ : "")
{
  AcaoZep::Vigente acao;
  try {
    inicializa();
  } catch (...) {
    // Ended on the service within the opening's action: a silent server is not asked again.
    descricao.reset();
    projeto.reset();
    throw;
  }
}

ArquivoGDVP::ArquivoGDVP(FILE* f, zepapi::ZEPFileSystem* sistema, const char* usuario, const char* senha,
                         const char* servidor_, const char* porta_)
    : ArquivoDVP(f), servidor(servidor_ != nullptr ? servidor_ : ""), porta(porta_ != nullptr ? porta_ : "")
{
  AcaoZep::Vigente acao;
  try {
    abreProjeto(f, sistema, usuario, senha);
  } catch (...) {
    // Ended on the service within the opening's action: a silent server is not asked again.
    descricao.reset();
    projeto.reset();
    throw;
  }
}

void ArquivoGDVP::abreProjeto(FILE* f, zepapi::ZEPFileSystem* sistema, const char* usuario, const char* senha)
{
  char nomeProjeto[1024], caminho[1024];
  if (TextoPersistente::leLinha(f, nomeProjeto, sizeof nomeProjeto) == nullptr)
    throw ExcecaoCargaObjetoPersistente(CLASSE, "projeto");
  if (TextoPersistente::leLinha(f, caminho, sizeof caminho) == nullptr)
    throw ExcecaoCargaObjetoPersistente(CLASSE, "descricao");
  if (sistema == nullptr) {
    std::string t = std::string("Falha na abertura do projeto do Galmora.\nProjeto: ") + nomeProjeto +
                    "\nGalmora: \"\"\nVerifique sua senha e a existência do projeto no Galmora.";
    throw ExcecaoBase(t.c_str());
  }
  try {
    projeto.reset(sistema->openProject(usuario != nullptr ? usuario : "", senha != nullptr ? senha : "", nomeProjeto));
  } catch (zepapi::Exception* e) {
    std::string t = std::string("Falha na abertura do projeto do Galmora.\nProjeto: ") + nomeProjeto + "\n" +
                    textoFalhaServidor(mensagemDe(e), servidor, porta) +
                    "\nVerifique sua senha e a existência do projeto no Galmora.";
    throw ExcecaoBase(t.c_str());
  }
  try {
    descricao.reset(projeto->getFile(caminho));
  } catch (zepapi::Exception* e) {
    std::string t = std::string("Falha na abertura do arquivo do Galmora.\nProjeto: ") + nomeProjeto +
                    "\nArquivo: " + caminho + "\n" + textoFalhaServidor(mensagemDe(e), servidor, porta) +
                    "\nVerifique a existência do arquivo no projeto do Galmora.";
    throw ExcecaoBase(t.c_str());
  }
  inicializa();
}

ArquivoGDVP::ArquivoGDVP(const ArquivoGDVP& o)
    : ArquivoDVP(o), projeto(o.projeto), descricao(o.descricao), idProjeto(o.idProjeto),
      caminhoDescricao(o.caminhoDescricao), servidor(o.servidor), porta(o.porta)
{
  // The copy reads the same samples file, from the same offset, with the same quantiser.
  header = o.header;
  maior_menor_encontrados = o.maior_menor_encontrados;
  setQuantizador(o.getQuantizador());
}

ArquivoGDVP::~ArquivoGDVP()
{
  // The reading's end and the files' end on the service, as one action.
  AcaoZep::Vigente acao(acaoLeitura);
  liberaLeitura();
  descricao.reset();
  projeto.reset();
}

void ArquivoGDVP::inicializa()
{
  try {
    char* id = projeto->getId();
    idProjeto = id;
    delete[] id;
    char* caminho = descricao->getPath();
    caminhoDescricao = caminho;
    delete[] caminho;
  } catch (zepapi::Exception* e) {
    std::string t =
        "Falha na consulta ao projeto do Galmora.\n" + textoFalhaServidor(mensagemDe(e), servidor, porta) + "\n";
    throw ExcecaoBase(t.c_str());
  }
  nome_arquivo = "[GM][" + idProjeto + "]" + caminhoDescricao;
  maior_menor_encontrados = 0;
  leDescricao();
  maior_menor_encontrados = 0;
}

const char* ArquivoGDVP::getIdProjeto() const { return idProjeto.c_str(); }
const char* ArquivoGDVP::getCaminhoDescricao() const { return caminhoDescricao.c_str(); }

void ArquivoGDVP::imprime(FILE* f)
{
  ArquivoDVP::imprime(f);
  std::fprintf(f, "%s\n", idProjeto.c_str());
  std::fprintf(f, "%s\n", caminhoDescricao.c_str());
}

bool ArquivoGDVP::ehRemoto() const { return true; }

std::vector<std::string> ArquivoGDVP::getArquivosLidos() const { return {}; }

ArquivoVolumetrico* ArquivoGDVP::criaCopia()
{
  try {
    return new ArquivoGDVP(*this);
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente();
  }
}

ArquivoVolumetrico* ArquivoGDVP::criaCopiaGravavel()
{
  try {
    return new ArquivoDVP(static_cast<const ArquivoDVP&>(*this));
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente();
  }
}

int64_t ArquivoGDVP::getTamanhoArquivo()
{
  // The samples file is a path of the remote project, not of the local disk.
  AcaoZep::Vigente acao;
  try {
    std::unique_ptr<zepapi::ZEPFile> f(projeto->getFile(dados.c_str()));
    return std::max(0, f->size());
  } catch (zepapi::Exception* e) {
    delete e;
  }
  return 0;
}

// ---- Description ----

FILE* ArquivoGDVP::copiaDescricao()
{
  try {
    descricao->open(zepapi::MODE_READ);
  } catch (zepapi::Exception* e) {
    throw falhaServidor("Falha na abertura do arquivo de descrição DVP Galmora.\n", nome_arquivo, mensagemDe(e));
  }
  const char* FALHA_LEITURA = "Falha na leitura do arquivo de descrição DVP Galmora.\n";
  std::vector<char> bytes;
  int lidos = 0;
  try {
    int tamanho = descricao->size();
    if (tamanho < 0 || tamanho > MAIOR_DESCRICAO) {
      try {
        descricao->close();
      } catch (zepapi::Exception* e) {
        delete e;
      }
      throw falhaServidor(FALHA_LEITURA, nome_arquivo, "Tamanho invalido: " + std::to_string(tamanho));
    }
    bytes.resize(static_cast<size_t>(tamanho) + 1);
    lidos = descricao->read(tamanho, bytes.data(), -1);
    descricao->close();
  } catch (zepapi::Exception* e) {
    throw falhaServidor(FALHA_LEITURA, nome_arquivo, mensagemDe(e));
  }
  FILE* t = std::tmpfile();
  if (t == nullptr)
    throw ExcecaoBase("Nao conseguiu criar arquivo temporario.");
  // Only the bytes the service returned.
  if (lidos > 0 && std::fwrite(bytes.data(), 1, static_cast<size_t>(lidos), t) != static_cast<size_t>(lidos)) {
    std::fclose(t);
    throw ExcecaoBase("Nao conseguiu criar arquivo temporario.");
  }
  std::fflush(t);
  std::rewind(t);
  return t;
}

void ArquivoGDVP::leDescricao()
{
  FILE* t = copiaDescricao();
  std::unique_ptr<FILE, int (*)(FILE*)> fecha(t, std::fclose);
  // The samples file is a path in the same remote project, taken as written.
  interpretaDescricao(t, std::string());
}

bool ArquivoGDVP::gravaDescricao()
{
  throw ExcecaoFuncionalidadeNaoImplementada();
}

// ---- Reading ----

bool ArquivoGDVP::lendo() const
{
  return dadosRemotos != nullptr;
}

std::string ArquivoGDVP::liberaLeitura()
{
  AcaoZep::Vigente acao(acaoLeitura);
  std::string falha;
  if (dadosRemotos != nullptr) {
    try {
      if (dadosRemotos->getMode() != 0)
        dadosRemotos->close();
    } catch (zepapi::Exception* e) {
      falha = mensagemDe(e);
    }
    // Deleting ends the file on the service; it throws nothing.
    delete dadosRemotos;
    dadosRemotos = nullptr;
  }
  antecipada.reset();
  std::vector<unsigned char>().swap(janela);
  dadosJanela = nullptr;
  janelaInicio = janelaFim = 0;
  return falha;
}

bool ArquivoGDVP::iniciaLeitura(const GridVolumetrico& g)
{
  liberaLeitura();
  if (!tipoConhecido(tipo_atributo) || !grid.contemSubGrid(g) || !planeja(g))
    return false;
  acaoLeitura = std::make_shared<AcaoZep>();
  AcaoZep::Vigente acao(acaoLeitura);
  // The service addresses the samples file with 32-bit offsets.
  const int64_t extensao = header + bytesTracoArquivo * grid.getNumCrosslines() * grid.getNumInlines();
  if (extensao > INT_MAX) {
    std::string t = dados + "\n\nVolume DVP remoto de " + std::to_string(extensao) +
                    " bytes: o Galmora so le arquivos de ate 2147483647 bytes.";
    throw ExcecaoLerArquivo(t.c_str());
  }
  gridLeitura.copia(g);
  recalculaTraco();
  abreDados();
  // A long reading: its windows, read ahead (unless they are too many to list: traces so far
  // apart that each is a request of its own).
  std::vector<LeituraAntecipada::Janela> janelas;
  int64_t bytes = 0, maximo = PRIMEIRA_JANELA;
  for (int i = 0, j = 0; i < numInlinesLeitura && janelas.size() <= MAIS_JANELAS_ANTECIPADAS;) {
    janelas.push_back(janelaDesde(&i, &j, maximo));
    bytes += janelas.back().fim - janelas.back().inicio;
    maximo = std::min(2 * maximo, JANELA_ANTECIPADA);
  }
  if (bytes > BYTES_SEM_ANTECIPACAO && janelas.size() <= MAIS_JANELAS_ANTECIPADAS) {
    try {
      antecipada.reset(new LeituraAntecipada(projeto.get(), dados, std::move(janelas), THREADS_ANTECIPACAO,
                                             JANELAS_ADIANTE, acaoLeitura));
    } catch (const ExcecaoMemoriaInsuficiente&) {
      liberaLeitura();
      throw;
    } catch (const ExcecaoBase& e) {
      const std::string m = e.getMensagem();
      liberaLeitura();
      throw falhaServidor("Falha na abertura do arquivo de dados Galmora.\n", dados, m);
    } catch (...) {
      liberaLeitura();
      throw;
    }
  }
  return true;
}

bool ArquivoGDVP::iniciaLeitura()
{
  return iniciaLeitura(grid);
}

void ArquivoGDVP::abreDados()
{
  try {
    dadosRemotos = projeto->getFile(dados.c_str());
    dadosRemotos->open(zepapi::MODE_READ);
    if (inicioLeitura != 0)
      dadosRemotos->seek(static_cast<int>(inicioLeitura), zepapi::FROM_START);
    posicaoDados = inicioLeitura;
  } catch (zepapi::Exception* e) {
    std::string m = mensagemDe(e);
    liberaLeitura();
    throw falhaServidor("Falha na abertura do arquivo de dados Galmora.\n", dados, m);
  }
}

bool ArquivoGDVP::terminaLeitura()
{
  std::string falha = liberaLeitura();
  if (!falha.empty())
    throw falhaServidor("Falha no fechamento do arquivo de dados Galmora.\n", dados, falha);
  return true;
}

int ArquivoGDVP::leDados(unsigned char* destino, int n, int64_t posicao)
{
  try {
    // The gap since the last read, as one move from the current position.
    if (posicao != posicaoDados) {
      dadosRemotos->seek(static_cast<int>(posicao - posicaoDados), zepapi::FROM_CURRENT);
      posicaoDados = posicao;
    }
    // In pieces, each one request far below the broker's message limit and answered well
    // within the call timeout; a short or failed piece ends the read.
    int lidos = 0;
    while (lidos < n) {
      const int pedido = std::min(n - lidos, PEDACO_LEITURA);
      const int r = dadosRemotos->read(pedido, reinterpret_cast<char*>(destino + lidos), -1);
      if (r <= 0)
        return lidos > 0 ? lidos : r;
      lidos += r;
      posicaoDados += r;
      if (r < pedido)
        break;
    }
    return lidos;
  } catch (zepapi::Exception* e) {
    throw falhaLeituraInline(inlineLido, mensagemDe(e));
  }
}

ExcecaoBase ArquivoGDVP::falhaLeituraInline(int i, const std::string& mensagem) const
{
  const int linha = gridLeitura.getInlineInicial() + i * gridLeitura.getInlineIncremento();
  return falhaServidor("Falha na leitura do arquivo de dados Galmora.\n",
                       dados + " (volume " + nome_arquivo + ", inline " + std::to_string(linha) + ")", mensagem);
}

ExcecaoBase ArquivoGDVP::falhaServidor(const char* primeira, const std::string& lido, const std::string& mensagem) const
{
  const std::string t =
      std::string(primeira) + "Arquivo: " + lido + "\n" + textoFalhaServidor(mensagem, servidor, porta) + "\n";
  return ExcecaoBase(t.c_str());
}

void ArquivoGDVP::copiaTraco(const unsigned char* span, unsigned char* destino) const
{
  const int64_t b = bytesPorAmostra;
  if (span != destino) {
    if (passoTempo == 1) {
      std::memcpy(destino, span, static_cast<size_t>(amostrasTracoLeitura * b));
    } else {
      const int64_t salto = b * passoTempo;
      for (int i = 0; i < amostrasTracoLeitura; ++i)
        std::memcpy(destino + i * b, span + i * salto, static_cast<size_t>(b));
    }
  }
  if (swap)
    trocaBytes(destino, static_cast<int64_t>(amostrasTracoLeitura) * b / 4);
}

int64_t ArquivoGDVP::posicaoTraco(int i, int j) const
{
  const int64_t T = bytesTracoArquivo, L = T * grid.getNumCrosslines();
  return inicioLeitura + static_cast<int64_t>(i) * passoInline * L + static_cast<int64_t>(j) * passoCrossline * T;
}

LeituraAntecipada::Janela ArquivoGDVP::janelaDesde(int* i, int* j, int64_t maximo) const
{
  // Within an inline the traces lie stride bytes apart; the window takes as many as fit when
  // the gap between them is short, then the next inline's first trace when it follows closely,
  // and so on: a few steps per window, whatever the traces' size.
  const int64_t T = bytesTracoArquivo;
  const int64_t passo = static_cast<int64_t>(passoCrossline) * T;
  int li = *i, lj = *j;
  LeituraAntecipada::Janela w;
  w.inicio = posicaoTraco(li, lj);
  w.fim = w.inicio + tempoSpan;
  int64_t tracos = 1;
  for (;;) {
    const int resto = numCrosslinesLeitura - 1 - lj;
    if (resto > 0) {
      int64_t k = 0;
      if (passo - tempoSpan <= SALTO_LIDO)
        k = std::min<int64_t>(resto, std::max<int64_t>(0, (maximo - (w.fim - w.inicio)) / passo));
      lj += static_cast<int>(k);
      w.fim += k * passo;
      tracos += k;
      if (k < resto)
        break;
    }
    if (li + 1 >= numInlinesLeitura)
      break;
    const int64_t p = posicaoTraco(li + 1, 0);
    if (p - w.fim > SALTO_LIDO || p + tempoSpan - w.inicio > maximo)
      break;
    ++li;
    lj = 0;
    w.fim = p + tempoSpan;
    ++tracos;
  }
  w.util = tracos * tempoSpan;
  // The first trace after the window.
  if (lj + 1 < numCrosslinesLeitura) {
    *i = li;
    *j = lj + 1;
  } else {
    *i = li + 1;
    *j = 0;
  }
  return w;
}

void ArquivoGDVP::encheJanela(int i, int j)
{
  const int64_t p = posicaoTraco(i, j);
  if (antecipada) {
    const int k = antecipada->procura(p, p + tempoSpan);
    if (k >= 0) {
      LeituraAntecipada::Bytes lida;
      try {
        lida = antecipada->janela(k);
      } catch (const ExcecaoMemoriaInsuficiente&) {
        throw;
      } catch (const ExcecaoBase& e) {
        // A window read ahead failed on the service: named as a read of this inline would be.
        throw falhaLeituraInline(i, e.getMensagem());
      }
      janelaInicio = antecipada->getJanelas()[static_cast<size_t>(k)].inicio;
      janelaFim = janelaInicio + static_cast<int64_t>(lida.tamanho);
      dadosJanela = lida.dados;
      return;
    }
  }
  const LeituraAntecipada::Janela w = janelaDesde(&i, &j, JANELA_MAXIMA);
  janelaInicio = janelaFim = w.inicio;
  try {
    janela.resize(static_cast<size_t>(w.fim - w.inicio));
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente();
  }
  dadosJanela = janela.data();
  const int lidos = leDados(janela.data(), static_cast<int>(w.fim - w.inicio), w.inicio);
  janelaFim = w.inicio + std::max(0, lidos);
}

const unsigned char* ArquivoGDVP::spanProximoTraco()
{
  const int64_t p = posicaoTraco(inlineLido, crosslineLido);
  if (p < janelaInicio || p + tempoSpan > janelaFim)
    encheJanela(inlineLido, crosslineLido);
  if (p < janelaInicio || p + tempoSpan > janelaFim)
    throw ExcecaoLerArquivo("Nao conseguiu ler amostras do traco.");
  return dadosJanela + (p - janelaInicio);
}

void ArquivoGDVP::avanca(int n)
{
  crosslineLido += n;
  while (crosslineLido >= numCrosslinesLeitura && inlineLido < numInlinesLeitura) {
    crosslineLido -= numCrosslinesLeitura;
    ++inlineLido;
  }
}

bool ArquivoGDVP::leTracoBruto(unsigned char* traco)
{
  if (dadosRemotos == nullptr || inlineLido >= numInlinesLeitura)
    return false;
  AcaoZep::Vigente acao(acaoLeitura);
  copiaTraco(spanProximoTraco(), traco);
  avanca(1);
  return true;
}

int ArquivoGDVP::leTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                          std::exception_ptr* falha)
{
  // Traces that do not lie side by side come one at a time, out of the window.
  if (dadosRemotos == nullptr || !tracosLadoALado(passo))
    return ArquivoVolumetrico::leTracos(n, headers, passoHeader, tracos, passo, falha);
  AcaoZep::Vigente acao(acaoLeitura);
  int i = 0;
  try {
    while (i < n && inlineLido < numInlinesLeitura) {
      const int seguidos = static_cast<int>(std::min<int64_t>(n - i, tracosSeguidos()));
      unsigned char* destino = reinterpret_cast<unsigned char*>(tracos + static_cast<size_t>(i) * passo);
      const int64_t p = posicaoTraco(inlineLido, crosslineLido);
      int completos;
      if (!antecipada && seguidos * tempoSpan >= JANELA_MAXIMA) {
        // A long run goes straight into the caller's buffer.
        const int lidos = leDados(destino, static_cast<int>(seguidos * tempoSpan), p);
        completos = static_cast<int>(std::max(0, lidos) / tempoSpan);
      } else {
        const unsigned char* span = spanProximoTraco();
        completos = static_cast<int>(std::min<int64_t>(seguidos, (janelaFim - p) / tempoSpan));
        std::memcpy(destino, span, static_cast<size_t>(completos * tempoSpan));
      }
      if (swap)
        trocaBytes(destino, completos * tempoSpan / 4);
      i += completos;
      avanca(completos);
      if (completos == 0)
        throw ExcecaoLerArquivo("Nao conseguiu ler amostras do traco.");
    }
  } catch (...) {
    *falha = std::current_exception();
  }
  return i;
}

bool ArquivoGDVP::leituraPosicional() const
{
  // Any trace of a reading read ahead is at hand from any thread, out of its window.
  return antecipada != nullptr && tipoReal() && passoTempo == 1;
}

int ArquivoGDVP::leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha)
{
  if (!leituraPosicional() || static_cast<int64_t>(passo * sizeof(float)) != tempoSpan || primeiro < 0)
    return 0;
  const int64_t porInline = numCrosslinesLeitura;
  int i = 0;
  int linha = 0;
  try {
    while (i < n) {
      const int64_t t = primeiro + i;
      linha = static_cast<int>(t / porInline);
      const int coluna = static_cast<int>(t % porInline);
      if (linha >= numInlinesLeitura)
        break;
      const int64_t p = posicaoTraco(linha, coluna);
      const int k = antecipada->indice(p, p + tempoSpan);
      if (k < 0)
        throw ExcecaoLerArquivo("Nao conseguiu ler amostras do traco.");
      // The traces after it that lie side by side in the same window come in the same copy.
      const int64_t lado = saltoTraco != 0 ? 1
                           : saltoInline == 0 ? (numInlinesLeitura - linha) * porInline - coluna
                                              : porInline - coluna;
      const int64_t naJanela = (antecipada->getJanelas()[static_cast<size_t>(k)].fim - p) / tempoSpan;
      const int64_t seguidos = std::max<int64_t>(1, std::min<int64_t>({lado, naJanela, static_cast<int64_t>(n - i)}));
      unsigned char* destino = reinterpret_cast<unsigned char*>(tracos + static_cast<size_t>(i) * passo);
      int64_t copiados = 0;
      try {
        copiados = antecipada->copia(k, p, seguidos * tempoSpan, destino);
      } catch (const ExcecaoMemoriaInsuficiente&) {
        throw;
      } catch (const ExcecaoBase& e) {
        // A window read ahead failed on the service: named as a read of this inline would be.
        throw falhaLeituraInline(linha, e.getMensagem());
      }
      const int completos = static_cast<int>(copiados / tempoSpan);
      if (swap)
        trocaBytes(destino, static_cast<int64_t>(completos) * tempoSpan / 4);
      i += completos;
      if (completos < seguidos)
        throw ExcecaoLerArquivo("Nao conseguiu ler amostras do traco.");
    }
  } catch (...) {
    *falha = std::current_exception();
  }
  return i;
}

// ---- Writing: a remote DVP is read-only ----

bool ArquivoGDVP::iniciaEscrita() { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::terminaEscrita() { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaTraco(unsigned char*, unsigned char*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaTraco(unsigned char*, float*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaTraco(unsigned char*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaTraco(float*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaInline(unsigned char*, unsigned char*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaInline(unsigned char*, float*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaInline(unsigned char*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaInline(float*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaBloco(unsigned char*, unsigned char*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaBloco(unsigned char*, float*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaBloco(unsigned char*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
bool ArquivoGDVP::gravaBloco(float*) { throw ExcecaoFuncionalidadeNaoImplementada(); }
