// ArquivoDVP: construction, the type of the samples, the project text, the queries and the
// writing of a pair (description and samples, put in place together). The description's text is
// in ArquivoDVPDescricao.cpp, the reading in ArquivoDVPLeitura.cpp.
#include "ArquivoDVP.h"

#include "MarcaDoTexto.h"
#include "VarreduraValores.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "FaixaValores.h"
#include "GravacaoArquivo.h"
#include "LeituraConjunto.h"
#include "PalavrasDVP.h"
#include "Quantizador.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"
#include "abreParaLeitura.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace {

const char* const CLASSE_DVP = "ArquivoDVP";

} // namespace

const char* const ArquivoDVP::SEM_TIPO = "indefinido";

ArquivoDVP::ArquivoDVP() = default;

ArquivoDVP::ArquivoDVP(const char* caminho)
{
  nome_arquivo = caminho != nullptr ? caminho : "";
  // A writer of the pair may commit between the check and the readings, and put one file in
  // place and not the other (dying between its two renames): once the description is read and
  // the samples known, the pair is looked at again, and read again when it was being replaced
  // or the description is no longer the one read.
  const std::string alvo = GravacaoArquivo::destino(nome_arquivo);
  for (int tentativa = 0;; ++tentativa) {
    verificaPar(nome_arquivo);
    leDescricao();
    // The samples file the description was read beside is the one every reading reads.
    struct stat st;
    identidadeDados = ::stat(dados.c_str(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
    struct stat descricao;
    const bool mesmaDescricao = ::stat(nome_arquivo.c_str(), &descricao) == 0 && identidadeArquivo.confere(descricao);
    if (!LeituraConjunto::emSubstituicao(GravacaoArquivo::pastaDe(alvo), GravacaoArquivo::nomeDe(alvo)) &&
        mesmaDescricao)
      break;
    if (tentativa == 2)
      throw ExcecaoLerArquivo((nome_arquivo + "\n\nO par de arquivos foi substituido varias vezes durante a leitura: "
                                              "tente de novo quando a gravacao terminar.")
                                  .c_str());
  }
}

ArquivoDVP::ArquivoDVP(FILE* f) : ArquivoVolumetrico(f)
{
  if (!PalavrasDVP::le(f, versao, sizeof versao))
    throw ExcecaoCargaObjetoPersistente(CLASSE_DVP, "versao");
  header = TextoPersistente::leInteiro(f, CLASSE_DVP, "header");
  atributos_por_amostra = TextoPersistente::leInteiro(f, CLASSE_DVP, "atributos_por_amostra");
  char palavra[TextoPersistente::TAMANHO_PALAVRA];
  TextoPersistente::lePalavra(f, palavra, CLASSE_DVP, "tipo_atributo");
  PalavrasDVP::copia(tipo_atributo, sizeof tipo_atributo, palavra, false);
  bytes_por_atributo = TextoPersistente::leInteiro(f, CLASSE_DVP, "bytes_por_atributo");
  maior_menor_encontrados = TextoPersistente::leInteiro(f, CLASSE_DVP, "maior_menor_encontrados");
  TextoPersistente::leCaminho(f, &dados, CLASSE_DVP, "dados");
  // The bytes and the byte order follow the type name; the code stays the one read above.
  int codigo = codigo_do_tipo_do_atributo;
  setTipoAtributo(tipo_atributo);
  codigo_do_tipo_do_atributo = codigo;
  recalculaTraco();
}

// A file of the same description over the same samples file, nothing open, values unknown. It
// keeps the samples file's leading bytes, so that a copy made to read (the attributes' and the
// quantisation's input) reads the samples where they are; a copy that is written starts a new
// samples file without them (iniciaEscrita).
ArquivoDVP::ArquivoDVP(const ArquivoDVP& o)
    : ArquivoVolumetrico(o), header(o.header), dados(o.dados), amostrasTracoArquivo(o.amostrasTracoArquivo),
      bytesTracoArquivo(o.bytesTracoArquivo), swap(o.swap), identidadeDados(o.identidadeDados)
{
  std::memcpy(versao, o.versao, sizeof versao);
  std::memcpy(tipo_atributo, o.tipo_atributo, sizeof tipo_atributo);
  recalculaTraco();
}

ArquivoDVP::ArquivoDVP(VolumeUChar* volume) : ArquivoDVP()
{
  setGrid(*volume->getGrid());
  atributos_por_amostra = 1;
  setTipoAtributo("char");
  // Shared, not copied: the file goes on using the volume's quantiser.
  compartilhaQuantizador(volume->getQuantizadorCompartilhado());
}

ArquivoDVP::~ArquivoDVP()
{
  fechaStream();
  if (pastaSaida >= 0)
    ::close(pastaSaida);
}

void ArquivoDVP::usaPastaSaida(int descritor)
{
  if (pastaSaida >= 0)
    ::close(pastaSaida);
  pastaSaida = descritor >= 0 ? ::fcntl(descritor, F_DUPFD_CLOEXEC, 0) : -1;
}

void ArquivoDVP::fechaStream()
{
  // Bytes gathered for a direct write and not yet written go with a writing given up.
  direta.reset();
  emOrdem = false;
  ritmo->encerra();
  escrevendo = false;
  if (stream != nullptr) {
    std::fclose(stream);
    stream = nullptr;
  }
  std::vector<unsigned char>().swap(buffer);
}

void ArquivoDVP::recalculaTraco()
{
  recalculaBytesPorAmostra();
  amostrasTracoArquivo = grid.getNumTempos();
  valoresTracoArquivo = static_cast<int>(
      std::min<int64_t>(INT_MAX, static_cast<int64_t>(amostrasTracoArquivo) * atributos_por_amostra));
  bytesTracoArquivo = static_cast<int64_t>(amostrasTracoArquivo) * bytesPorAmostra;
}

void ArquivoDVP::setTipoAtributo(const char* tipo)
{
  struct Tipo {
    const char* nome;
    int bytes;
    int codigo; // 0: the code stays
  };
  static const Tipo tipos[] = {{"char", 1, 6},  {"short", 2, 7},    {"int", 4, 2},
                               {"float", 4, 8}, {"float_be", 4, 5}, {"double", 8, 0}};
  swap = false;
  if (tipo != tipo_atributo)
    PalavrasDVP::copia(tipo_atributo, sizeof tipo_atributo, tipo != nullptr ? tipo : "", false);
  for (const Tipo& t : tipos)
    if (std::strcmp(tipo_atributo, t.nome) == 0) {
      bytes_por_atributo = t.bytes;
      if (t.codigo != 0)
        codigo_do_tipo_do_atributo = t.codigo;
      swap = std::strcmp(t.nome, "float_be") == 0;
    }
  recalculaTraco();
}

int64_t ArquivoDVP::trocaBytes(void* palavras, int64_t n)
{
  unsigned char* p = static_cast<unsigned char*>(palavras);
  for (int64_t i = 0; i < n; ++i, p += 4) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
  }
  return n;
}

const char* ArquivoDVP::getTipoAtributo() const { return tipo_atributo; }
const char* ArquivoDVP::getVersao() const { return versao; }
int ArquivoDVP::getHeader() const { return header; }
const char* ArquivoDVP::getCaminhoDados() const { return dados.c_str(); }

void ArquivoDVP::setCaminhoDados(const char* caminho)
{
  dados = caminho != nullptr ? caminho : "";
  identidadeDados = IdentidadeArquivo();
}

bool ArquivoDVP::tipoReal() const
{
  return std::strcmp(tipo_atributo, "float") == 0 || std::strcmp(tipo_atributo, "float_be") == 0;
}

bool ArquivoDVP::tracosLadoALado(size_t passo) const
{
  return tipoReal() && passoTempo == 1 && saltoTraco == 0 && static_cast<int64_t>(passo * sizeof(float)) == tempoSpan;
}

int64_t ArquivoDVP::tracosSeguidos() const
{
  return saltoInline == 0
             ? static_cast<int64_t>(numInlinesLeitura - inlineLido) * numCrosslinesLeitura - crosslineLido
             : numCrosslinesLeitura - crosslineLido;
}

void ArquivoDVP::setCodigoTipoAtributo(int codigo)
{
  static const char* const nomes[] = {nullptr, "float_be", "int", "short_be", "intg", "float_be", "char", "short", "float"};
  if (codigo >= 1 && codigo <= 8)
    setTipoAtributo(nomes[codigo]);
}

void ArquivoDVP::setNomeArquivo(const char* nome)
{
  ArquivoVolumetrico::setNomeArquivo(nome);
  dados = caminhoDadosDe(nome_arquivo);
  identidadeDados = IdentidadeArquivo();
}

std::string ArquivoDVP::caminhoDadosDe(const std::string& descricao)
{
  std::string base;
  separaCaminho(descricao, nullptr, &base, nullptr);
  return PalavrasDVP::pastaComSeparador(descricao) + base + ".dat";
}

std::vector<std::string> ArquivoDVP::getArquivosLidos() const
{
  std::vector<std::string> lidos = ArquivoVolumetrico::getArquivosLidos();
  if (!dados.empty())
    lidos.push_back(dados);
  return lidos;
}

// ---- Project text ----

bool ArquivoDVP::marcaDoTexto(MarcaDoTexto& m)
{
  marcaArquivo(m);
  m.texto(versao);
  m.valor(header);
  m.texto(tipo_atributo);
  m.valor(maior_menor_encontrados);
  m.texto(dados.c_str());
  return typeid(*this) == typeid(ArquivoDVP);
}

void ArquivoDVP::imprime(FILE* f)
{
  ArquivoVolumetrico::imprime(f);
  std::fprintf(f, "%s\n", versao);
  std::fprintf(f, "header = %d\n", header);
  std::fprintf(f, "atributos_por_amostra = %d\n", atributos_por_amostra);
  std::fprintf(f, "tipo_atributo = %s\n", tipo_atributo[0] != '\0' ? tipo_atributo : SEM_TIPO);
  std::fprintf(f, "bytes_por_atributo = %d\n", bytes_por_atributo);
  std::fprintf(f, "maior_menor_encontrados = %d\n", maior_menor_encontrados);
  std::fprintf(f, "dados = \"%s\"\n", dados.c_str());
}

// ---- Queries ----

float ArquivoDVP::getMenorValor()
{
  if (maior_menor_encontrados == 0)
    varreValores();
  return menor_valor;
}

float ArquivoDVP::getMaiorValor()
{
  if (maior_menor_encontrados == 0)
    varreValores();
  return maior_valor;
}

void ArquivoDVP::varreValores()
{
  // Only reals can be scanned; other types keep the values they have.
  VarreduraValores varredura(this);
  varredura.executaTudo();
}

VarreduraValores* ArquivoDVP::criaVarreduraValores()
{
  if (maior_menor_encontrados != 0 || !tipoReal())
    return nullptr;
  return new VarreduraValores(this);
}

ArquivoVolumetrico* ArquivoDVP::abreLeituraDaVarredura(int* valoresPorTraco, long long* tracos)
{
  if (!tipoReal())
    return nullptr;
  std::unique_ptr<ArquivoVolumetrico> feita(criaCopia());
  std::unique_ptr<ArquivoDVP> copia(dynamic_cast<ArquivoDVP*>(feita.get()));
  if (!copia)
    return nullptr;
  feita.release();
  copia->header = header;
  if (!copia->iniciaLeitura())
    return nullptr;
  *valoresPorTraco = copia->valoresTracoLeitura;
  *tracos = static_cast<long long>(copia->numInlinesLeitura) * copia->numCrosslinesLeitura;
  return copia.release();
}

void ArquivoDVP::recebeValoresDaVarredura(const FaixaValores& faixa)
{
  // Only finite values make the range; with none, it is 0 to 0.
  menor_valor = faixa.temFinitos() ? faixa.getMenor() : 0.0f;
  maior_valor = faixa.temFinitos() ? faixa.getMaior() : 0.0f;
  setNaoFinitos(faixa.getNaN(), faixa.getMaisInfinito(), faixa.getMenosInfinito());
  maior_menor_encontrados = 1;
}

int ArquivoDVP::getTamanhoHeaderTraco() const { return 0; }

ArquivoVolumetrico* ArquivoDVP::criaCopia()
{
  try {
    return new ArquivoDVP(*this);
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente();
  }
}

bool ArquivoDVP::ehRemoto() const { return false; }

int64_t ArquivoDVP::getTamanhoArquivo()
{
  return tamanhoDoArquivo(dados.c_str());
}

bool ArquivoDVP::arquivoRegular(FILE* f)
{
  struct stat st;
  return f != nullptr && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- Writing ----

bool ArquivoDVP::iniciaEscrita()
{
  fechaStream();
  abandonaEscrita();
  // A new samples file has no leading bytes.
  header = 0;
  // Both files are written beside the old ones and take their places as one only once the whole
  // volume is written (terminaEscrita): a run that fails or is given up leaves the old files as
  // they were. The description names the samples file by its own name, not its temporary's.
  // One writer of the pair at a time: a second is refused here, before any work.
  const std::string alvo = GravacaoArquivo::destino(nome_arquivo);
  const std::string nome = GravacaoArquivo::nomeDe(alvo);
  const std::string nomeDados = GravacaoArquivo::nomeDe(GravacaoArquivo::destino(dados));
  std::string base;
  separaCaminho(nome, nullptr, &base, nullptr);
  const std::string amostrasLidas = base + ".dat";
  std::unique_ptr<GravacaoConjunto> par(
      new GravacaoConjunto(GravacaoArquivo::pastaDe(alvo), nome, [=](const std::string& n) {
        return n == nome || n == nomeDados || n == amostrasLidas;
      }, observadorGravacao));
  // The folder checked when the output was chosen, when it is held: the pair goes there.
  par->usaPasta(pastaSaida);
  par->inicia();
  std::unique_ptr<GravacaoArquivo> descricao(new GravacaoArquivo(nome_arquivo, par.get()));
  escreveDescricao(descricao.get());
  std::unique_ptr<GravacaoArquivo> amostras(new GravacaoArquivo(dados, par.get()));
  stream = amostras->abre();
  escrevendo = true;
  if (arquivoRegular(stream))
    ritmo->inicia(fileno(stream));
  conjunto = std::move(par);
  gravacaoDescricao = std::move(descricao);
  gravacaoDados = std::move(amostras);
  recalculaTraco();
  if (swap) {
    try {
      buffer.resize(static_cast<size_t>(bytesTracoArquivo));
    } catch (const std::bad_alloc&) {
      abandonaEscrita();
      throw ExcecaoMemoriaInsuficiente();
    }
  }
  return true;
}

bool ArquivoDVP::terminaEscrita()
{
  if (stream == nullptr)
    return true;
  ritmo->encerra();
  // The last bytes of a direct writing (gathered, not yet a whole piece) first.
  const int erroDireta = direta ? direta->termina() : 0;
  direta.reset();
  emOrdem = false;
  // The samples are flushed and closed, not synced: the loop would wait for the whole file to
  // reach the disk. A full local disk fails the writes themselves; a network disk the close.
  const int erroFecha = GravacaoArquivo::fecha(stream, false);
  const int erro = erroDireta != 0 ? erroDireta : erroFecha;
  stream = nullptr;
  escrevendo = false;
  std::vector<unsigned char>().swap(buffer);
  // Kept until the pair is in place: each holds the folder written into.
  const std::unique_ptr<GravacaoArquivo> dadosEscritos = std::move(gravacaoDados);
  const std::unique_ptr<GravacaoArquivo> descricaoEscrita = std::move(gravacaoDescricao);
  std::unique_ptr<GravacaoConjunto> par = std::move(conjunto);
  // Data still buffered may fail to reach the disk only now; the temporaries then go.
  if (erro != 0)
    throw ExcecaoGravarArquivo(dados.c_str(), erro);
  // Both in place as one: a crash or a power cut leaves the old pair or the new one, never one
  // of each; where old files are replaced, the new ones are on the disk once this returns.
  par->confirma();
  // The pair as it is now at its names, looked at in the folder written into (not by a path
  // that may lead elsewhere since), becomes the pair checked at every reading.
  struct stat st;
  identidadeArquivo =
      descricaoEscrita && descricaoEscrita->estadoNoLugar(&st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  identidadeDados = dadosEscritos && dadosEscritos->estadoNoLugar(&st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  return true;
}

void ArquivoDVP::abandonaEscrita()
{
  if (escrevendo)
    fechaStream();
  gravacaoDados.reset();
  gravacaoDescricao.reset();
  conjunto.reset();
}

bool ArquivoDVP::gravaTracosBrutos(const void* dados_, int64_t tracos, bool reais)
{
  if (stream == nullptr)
    return false;
  const unsigned char* p = static_cast<const unsigned char*>(dados_);
  if (reais && swap) {
    for (int64_t t = 0; t < tracos; ++t) {
      std::memcpy(buffer.data(), p + t * bytesTracoArquivo, static_cast<size_t>(bytesTracoArquivo));
      trocaBytes(buffer.data(), bytesTracoArquivo / 4);
      if (std::fwrite(buffer.data(), 1, static_cast<size_t>(bytesTracoArquivo), stream) !=
          static_cast<size_t>(bytesTracoArquivo))
        throw ExcecaoGravarArquivo(dados.c_str(), errno);
    }
    return true;
  }
  size_t n = static_cast<size_t>(tracos * bytesTracoArquivo);
  if (std::fwrite(p, 1, n, stream) != n)
    throw ExcecaoGravarArquivo(dados.c_str(), errno);
  return true;
}

bool ArquivoDVP::gravaTraco(unsigned char*, unsigned char* traco) { return gravaTraco(traco); }
bool ArquivoDVP::gravaTraco(unsigned char*, float* traco) { return gravaTraco(traco); }
bool ArquivoDVP::gravaTraco(unsigned char* traco) { return gravaTracosBrutos(traco, 1, false); }
bool ArquivoDVP::gravaTraco(float* traco) { return gravaTracosBrutos(traco, 1, true); }
bool ArquivoDVP::gravaInline(unsigned char*, unsigned char* linha) { return gravaInline(linha); }
bool ArquivoDVP::gravaInline(unsigned char*, float* linha) { return gravaInline(linha); }
bool ArquivoDVP::gravaInline(unsigned char* linha) { return gravaTracosBrutos(linha, grid.getNumCrosslines(), false); }
bool ArquivoDVP::gravaInline(float* linha) { return gravaTracosBrutos(linha, grid.getNumCrosslines(), true); }
bool ArquivoDVP::gravaBloco(unsigned char*, unsigned char* bloco) { return gravaBloco(bloco); }
bool ArquivoDVP::gravaBloco(unsigned char*, float* bloco) { return gravaBloco(bloco); }
bool ArquivoDVP::gravaBloco(unsigned char* bloco) { return gravaTracosBrutos(bloco, grid.getNumTracos(), false); }
bool ArquivoDVP::gravaBloco(float* bloco) { return gravaTracosBrutos(bloco, grid.getNumTracos(), true); }

unsigned char* ArquivoDVP::alocaHeader() { return nullptr; }
unsigned char* ArquivoDVP::alocaVetorHeader(int) { return nullptr; }
