#include "ArquivoDVP.h"

#include "VarreduraValores.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "GravacaoArquivo.h"
#include "LocalidadeC.h"
#include "Quantizador.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"
#include "abreParaLeitura.h"
#include "arquivo64.h"
#include "textoFormatado.h"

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
#include <unistd.h>

namespace {

const char* const CLASSE = "ArquivoDVP";
const char* const SEM_TIPO = "indefinido";

// Copies a word into a fixed field, cut to fit, in lower or upper case.
void copiaPalavra(char* destino, size_t tamanho, const char* origem, bool maiusculas)
{
  size_t i = 0;
  for (; origem[i] != '\0' && i + 1 < tamanho; ++i) {
    unsigned char c = static_cast<unsigned char>(origem[i]);
    destino[i] = static_cast<char>(maiusculas ? std::toupper(c) : std::tolower(c));
  }
  destino[i] = '\0';
}

// The path up to and including its last '/' or '\' ("" without one).
std::string pastaComSeparador(const std::string& caminho)
{
  size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1);
}

// Truncation toward zero that tolerates the rounding of single-precision times: a quotient a
// thousandth below a whole number is that number. Negative and non-finite quotients give -1.
int64_t truncaTolerante(double q)
{
  if (!(q >= 0.0) || q > static_cast<double>(INT_MAX))
    return -1;
  return static_cast<int64_t>(std::floor(q + 1e-3));
}

// a * b in 64 bits; false when it overflows or an operand is negative.
bool multiplica(int64_t a, int64_t b, int64_t* r)
{
  if (a < 0 || b < 0)
    return false;
  return !__builtin_mul_overflow(a, b, r);
}

// Index of a sub-grid axis in the file grid's axis: first index, step and count, all in file
// lines. False when the sub-grid's lines are not lines of the file.
bool eixo(int64_t fInicial, int64_t fIncremento, int64_t fNumero, int64_t gInicial, int64_t gIncremento,
          int64_t gNumero, int64_t* inicio, int64_t* passo)
{
  if (fNumero < 1 || gNumero < 1)
    return false;
  int64_t desvio = gInicial - fInicial;
  if (fNumero == 1 || fIncremento == 0) {
    *inicio = 0;
    if (desvio != 0)
      return false;
  } else {
    if (fIncremento < 0 || desvio % fIncremento != 0)
      return false;
    *inicio = desvio / fIncremento;
  }
  *passo = 1;
  if (gNumero > 1) {
    if (fIncremento <= 0 || gIncremento <= 0 || gIncremento % fIncremento != 0)
      return false;
    *passo = gIncremento / fIncremento;
  }
  return *inicio >= 0 && *inicio + (gNumero - 1) * *passo < fNumero;
}

// One word (up to white space) into a buffer of `tamanho` bytes; the rest of a longer word is
// passed over, so that the next read starts at the next word. False at the end of input.
bool lePalavraLimitada(FILE* f, char* destino, size_t tamanho)
{
  int c;
  do {
    c = std::fgetc(f);
  } while (c != EOF && std::isspace(c));
  if (c == EOF)
    return false;
  size_t n = 0;
  for (; c != EOF && !std::isspace(c); c = std::fgetc(f))
    if (n + 1 < tamanho)
      destino[n++] = static_cast<char>(c);
  destino[n] = '\0';
  if (c != EOF)
    std::ungetc(c, f);
  return true;
}

// A "key = value" line of a description, each word cut to its buffer.
bool leChaveValorLimitada(FILE* f, char* chave, size_t tamanhoChave, char* valor, size_t tamanhoValor)
{
  if (!lePalavraLimitada(f, chave, tamanhoChave))
    return false;
  int c;
  do {
    c = std::fgetc(f);
  } while (c != EOF && std::isspace(c));
  if (c != '=')
    return false;
  return lePalavraLimitada(f, valor, tamanhoValor);
}

ExcecaoLerArquivo descricaoInvalida(const std::string& caminho, const char* chave)
{
  std::string texto = caminho + "\n\nDescricao de volume DVP incompleta ou invalida na linha \"" + chave + "\".";
  return ExcecaoLerArquivo(texto.c_str());
}

} // namespace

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
    if (!GravacaoConjunto::emSubstituicao(GravacaoArquivo::pastaDe(alvo), GravacaoArquivo::nomeDe(alvo)) &&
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
  if (!lePalavraLimitada(f, versao, sizeof versao))
    throw ExcecaoCargaObjetoPersistente(CLASSE, "versao");
  header = TextoPersistente::leInteiro(f, CLASSE, "header");
  atributos_por_amostra = TextoPersistente::leInteiro(f, CLASSE, "atributos_por_amostra");
  char palavra[TextoPersistente::TAMANHO_PALAVRA];
  TextoPersistente::lePalavra(f, palavra, CLASSE, "tipo_atributo");
  copiaPalavra(tipo_atributo, sizeof tipo_atributo, palavra, false);
  bytes_por_atributo = TextoPersistente::leInteiro(f, CLASSE, "bytes_por_atributo");
  maior_menor_encontrados = TextoPersistente::leInteiro(f, CLASSE, "maior_menor_encontrados");
  TextoPersistente::leCaminho(f, &dados, CLASSE, "dados");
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
}

void ArquivoDVP::fechaStream()
{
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
    copiaPalavra(tipo_atributo, sizeof tipo_atributo, tipo != nullptr ? tipo : "", false);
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
  return pastaComSeparador(descricao) + base + ".dat";
}

std::vector<std::string> ArquivoDVP::getArquivosLidos() const
{
  std::vector<std::string> lidos = ArquivoVolumetrico::getArquivosLidos();
  if (!dados.empty())
    lidos.push_back(dados);
  return lidos;
}

// ---- Description ----

void ArquivoDVP::leDescricao()
{
  LocalidadeC c;
  struct stat st;
  FILE* f = abreStreamParaLeituraOuFalha(nome_arquivo, &st);
  std::unique_ptr<FILE, int (*)(FILE*)> fecha(f, std::fclose);
  interpretaDescricao(f, pastaComSeparador(nome_arquivo));
  identidadeArquivo = IdentidadeArquivo(st);
}

void ArquivoDVP::interpretaDescricao(FILE* f, const std::string& pastaDados)
{
  LocalidadeC c;
  // Every word is cut to its buffer; the keys are not compared.
  char chave[TextoPersistente::TAMANHO_PALAVRA], valor[TextoPersistente::TAMANHO_PALAVRA];
  auto le = [&]() { return leChaveValorLimitada(f, chave, sizeof chave, valor, sizeof valor); };
  auto linha = [&](const char* nome) {
    if (!le())
      throw descricaoInvalida(nome_arquivo, nome);
  };
  auto inteiro = [&](const char* nome) {
    linha(nome);
    char* fim = nullptr;
    long v = std::strtol(valor, &fim, 10);
    if (fim == valor || v < 0 || v > INT_MAX)
      throw descricaoInvalida(nome_arquivo, nome);
    return static_cast<int>(v);
  };

  if (!lePalavraLimitada(f, versao, sizeof versao))
    throw descricaoInvalida(nome_arquivo, "versao");
  if (!grid.carrega(f))
    throw descricaoInvalida(nome_arquivo, "grid");
  header = inteiro("header");
  atributos_por_amostra = inteiro("atributos_por_amostra");
  if (atributos_por_amostra < 1)
    throw descricaoInvalida(nome_arquivo, "atributos_por_amostra");
  linha("tipo_do_atributo");
  char tipo[TAMANHO_TIPO];
  copiaPalavra(tipo, sizeof tipo, valor, false);
  setTipoAtributo(tipo);
  linha("dados");
  dados = pastaDados + valor;

  adotaQuantizador(nullptr);
  if (std::strcmp(versao, "DVP1.0") != 0 && le()) {
    char tipoQuantizacao[TextoPersistente::TAMANHO_PALAVRA];
    copiaPalavra(tipoQuantizacao, sizeof tipoQuantizacao, valor, true);
    if (std::strcmp(tipoQuantizacao, "NULO") != 0) {
      float v[4];
      bool completo = true;
      for (float& x : v) {
        if (!le()) {
          completo = false;
          break;
        }
        x = TextoPersistente::realDoTexto(valor);
      }
      // A quantiser whose values are missing is no quantiser.
      if (completo)
        adotaQuantizador(
            new Quantizador(v[2], v[3], v[0], v[1], std::strcmp(tipoQuantizacao, "UNIFORME_SIMETRICO") == 0));
    }
  }
  recalculaTraco();
}

bool ArquivoDVP::gravaDescricao()
{
  GravacaoArquivo gravacao(nome_arquivo);
  escreveDescricao(&gravacao);
  gravacao.substitui();
  // The description now at the name is this file's own.
  struct stat st;
  identidadeArquivo = ::stat(nome_arquivo.c_str(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  return true;
}

void ArquivoDVP::registraArquivos()
{
  struct stat st;
  identidadeArquivo = ::stat(nome_arquivo.c_str(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  identidadeDados = ::stat(dados.c_str(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
}

void ArquivoDVP::confereArquivos(const struct stat& st) const
{
  if (!identidadeDados.confere(st))
    throw ExcecaoLerArquivo(identidadeDados.textoMudanca(dados, nome_arquivo, st).c_str());
  // A description gone from its name leaves the samples checked; another one there is a new pair.
  struct stat descricao;
  if (identidadeArquivo.isConhecida() && ::stat(nome_arquivo.c_str(), &descricao) == 0 &&
      !identidadeArquivo.confere(descricao))
    throw ExcecaoLerArquivo(identidadeArquivo.textoMudanca(nome_arquivo, nome_arquivo, descricao).c_str());
}

void ArquivoDVP::verificaPar(const std::string& descricao)
{
  const std::string alvo = GravacaoArquivo::destino(descricao);
  const std::string nome = GravacaoArquivo::nomeDe(alvo);
  std::string base;
  separaCaminho(nome, nullptr, &base, nullptr);
  const std::string amostras = base + ".dat";
  GravacaoConjunto::verificaLeitura(GravacaoArquivo::pastaDe(alvo), nome,
                                    [nome, amostras](const std::string& n) { return n == nome || n == amostras; });
}

namespace {

// Two paths of one file (its identity when both exist, else the spelling).
bool mesmoArquivo(const std::string& a, const std::string& b)
{
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

} // namespace

std::string ArquivoDVP::confereDescricaoGuardada()
{
  // A remote file's description is the repository's, read at its reading.
  if (nome_arquivo.empty() || ehRemoto())
    return std::string();
  std::unique_ptr<ArquivoDVP> lido;
  try {
    lido.reset(new ArquivoDVP(nome_arquivo.c_str()));
  } catch (const ExcecaoBase& e) {
    return textoNaoRelido(e);
  }
  std::vector<std::string> diferencas = diferencasDe(*lido);
  if (header != lido->header)
    diferencas.push_back(textoFormatado("os bytes antes das amostras (%d, antes %d)", lido->header, header));
  if (std::strcmp(tipo_atributo, lido->tipo_atributo) != 0)
    diferencas.push_back(textoFormatado("o tipo das amostras (%s, antes %s)", lido->tipo_atributo, tipo_atributo));
  if (!mesmoArquivo(dados, lido->dados))
    diferencas.push_back(textoFormatado("o arquivo de amostras (%s, antes %s)", lido->dados.c_str(), dados.c_str()));
  if (!diferencas.empty()) {
    // The samples on the disk are the ones the file's own description tells how to read.
    adotaDescricaoDe(*lido);
    std::memcpy(versao, lido->versao, sizeof versao);
    header = lido->header;
    setTipoAtributo(lido->tipo_atributo);
    dados = lido->dados;
    maior_menor_encontrados = 0;
    recalculaTraco();
  }
  identidadeArquivo = lido->identidadeArquivo;
  identidadeDados = lido->identidadeDados;
  return textoMudouDesdeOProjeto(diferencas);
}

void ArquivoDVP::escreveDescricao(GravacaoArquivo* gravacao)
{
  std::string base, extensao;
  separaCaminho(dados, nullptr, &base, &extensao);
  std::string arquivoDados = extensao.empty() ? base : base + "." + extensao;
  // The description's words end at white space: such a name could not be read back.
  if (arquivoDados.empty() || arquivoDados.find_first_of(" \t\r\n") != std::string::npos) {
    std::string texto = dados + "\n\nNome de arquivo de amostras invalido para a descricao DVP.";
    throw ExcecaoGravarArquivo(texto.c_str());
  }
  FILE* f = gravacao->abre();
  LocalidadeC c;
  std::fprintf(f, "DVP2.0\n");
  grid.imprime(f);
  std::fprintf(f, "header = %d\n", header);
  std::fprintf(f, "atributos_por_amostra = %d\n", atributos_por_amostra);
  std::fprintf(f, "tipo_do_atributo = %s\n", tipo_atributo[0] != '\0' ? tipo_atributo : SEM_TIPO);
  std::fprintf(f, "dados = %s\n", arquivoDados.c_str());
  Quantizador* q = getQuantizador();
  if (q == nullptr) {
    std::fprintf(f, "tipo_de_quantizacao = NULO\n");
  } else {
    std::fprintf(f, "tipo_de_quantizacao = %s\n", q->isSimetrico() ? "UNIFORME_SIMETRICO" : "UNIFORME");
    std::fprintf(f, "menor_valor_original = %f\n", q->getMenorValorOriginal());
    std::fprintf(f, "maior_valor_original = %f\n", q->getMaiorValorOriginal());
    std::fprintf(f, "limiar_inferior = %f\n", q->getLimiarInferior());
    std::fprintf(f, "limiar_superior = %f\n", q->getLimiarSuperior());
  }
  const int erro = GravacaoArquivo::fecha(f, false);
  if (erro != 0) {
    gravacao->abandona();
    throw ExcecaoGravarArquivo(nome_arquivo.c_str(), erro);
  }
}

// ---- Project text ----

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

// ---- Reading ----

bool ArquivoDVP::planeja(const GridVolumetrico& g)
{
  const int64_t b = bytesPorAmostra;
  if (b <= 0 || atributos_por_amostra <= 0)
    return false;
  const int64_t nt = grid.getNumTempos(), nxl = grid.getNumCrosslines(), nil = grid.getNumInlines();
  // The whole file's extent must be representable before any part of it is computed.
  int64_t T, L, total;
  if (!multiplica(nt, b, &T) || !multiplica(T, nxl, &L) || !multiplica(L, nil, &total) ||
      __builtin_add_overflow(total, static_cast<int64_t>(header), &total))
    return false;
  fimArquivo = total;

  int64_t i0, si, j0, sj;
  if (!eixo(grid.getInlineInicial(), grid.getInlineIncremento(), nil, g.getInlineInicial(), g.getInlineIncremento(),
            g.getNumInlines(), &i0, &si))
    return false;
  if (!eixo(grid.getCrosslineInicial(), grid.getCrosslineIncremento(), nxl, g.getCrosslineInicial(),
            g.getCrosslineIncremento(), g.getNumCrosslines(), &j0, &sj))
    return false;

  // Time: the first sample by truncation, the step as the truncated ratio of the increments.
  const int64_t nRead = g.getNumTempos();
  if (nRead < 1)
    return false;
  const double fdt = grid.getTempoIncremento();
  int64_t t0 = 0, st = 1;
  if (nt > 1 && fdt > 0.0) {
    t0 = truncaTolerante((static_cast<double>(g.getTempoInicial()) - grid.getTempoInicial()) / fdt);
    if (nRead > 1)
      st = std::max<int64_t>(1, truncaTolerante(static_cast<double>(g.getTempoIncremento()) / fdt));
  } else if (nRead > 1 || g.getTempoInicial() != grid.getTempoInicial()) {
    return false;
  }
  if (t0 < 0 || st < 1 || t0 + (nRead - 1) * st >= nt)
    return false;

  amostrasTracoLeitura = static_cast<int>(nRead);
  valoresTracoLeitura = static_cast<int>(std::min<int64_t>(INT_MAX, nRead * atributos_por_amostra));
  passoTempo = static_cast<int>(st);
  passoCrossline = static_cast<int>(sj);
  passoInline = static_cast<int>(si);
  numInlinesLeitura = g.getNumInlines();
  numCrosslinesLeitura = g.getNumCrosslines();

  tempoAntes = b * t0;
  tempoSpan = b * ((nRead - 1) * st + 1);
  tempoDepois = T - tempoAntes - tempoSpan;
  crosslinesAntes = T * j0;
  int64_t crosslineSpan = T * ((numCrosslinesLeitura - 1) * sj + 1);
  crosslinesDepois = L - crosslinesAntes - crosslineSpan;
  saltoTraco = (sj - 1) * T + tempoDepois + tempoAntes;
  saltoInline = tempoDepois + crosslinesDepois + (si - 1) * L + crosslinesAntes + tempoAntes;
  inicioLeitura = header + L * i0 + crosslinesAntes + tempoAntes;
  // The last byte the reading takes: the end of the time span of its last trace.
  fimLeitura = header + L * (i0 + (numInlinesLeitura - 1) * si) + T * (j0 + (numCrosslinesLeitura - 1) * sj) +
               tempoAntes + tempoSpan;
  inlineLido = 0;
  crosslineLido = 0;
  return true;
}

bool ArquivoDVP::iniciaLeitura(const GridVolumetrico& g)
{
  fechaStream();
  if (!grid.contemSubGrid(g) || !planeja(g))
    return false;
  struct stat st;
  std::string motivo;
  FILE* f = abreStreamParaLeitura(dados, &motivo, &st);
  if (f == nullptr)
    throw ExcecaoAbrirArquivoLeitura(textoRecusaLeitura(dados, motivo).c_str());
  stream = f;
  try {
    confereArquivos(st);
  } catch (...) {
    fechaStream();
    throw;
  }
  gridLeitura.copia(g);
  recalculaTraco();

  // The start of the first trace is a 64-bit offset from the start of the file.
  const int64_t inicio = inicioLeitura;
  int erro = 0;
  int64_t tamanho = 0;
  if (tamanho64(stream, &tamanho, &erro) != 0) {
    fechaStream();
    throw ExcecaoLerArquivo(dados.c_str(), erro);
  }
  // A samples file that ends before the last trace of the reading is refused before anything
  // is allocated for it (here or by the caller, who sizes a volume by the grid): a description
  // of a huge grid beside a small file costs nothing. This also bounds the work buffer by the
  // file's real size. Nor is a samples file read whose size is any other than the description
  // gives: it was not written with that description (a pair left by two writings).
  if (fimLeitura > tamanho || tamanho != fimArquivo) {
    fechaStream();
    char tamanhos[160];
    if (fimLeitura > tamanho)
      std::snprintf(tamanhos, sizeof tamanhos,
                    ": o arquivo tem %" PRId64 " bytes e a leitura do grid precisa de %" PRId64 " bytes.", tamanho,
                    fimLeitura);
    else
      std::snprintf(tamanhos, sizeof tamanhos, ": o arquivo tem %" PRId64 " bytes e a descricao indica %" PRId64 " bytes.",
                    tamanho, fimArquivo);
    std::string texto = dados + "\n\n" +
                        (fimLeitura > tamanho ? "Arquivo de amostras menor que o grid descrito em "
                                              : "Arquivo de amostras de tamanho diferente do descrito em ") +
                        nome_arquivo + tamanhos;
    throw ExcecaoLerArquivo(texto.c_str());
  }
  try {
    buffer.resize(static_cast<size_t>(tempoSpan));
  } catch (const std::bad_alloc&) {
    fechaStream();
    throw ExcecaoMemoriaInsuficiente();
  }
  if (posiciona64(stream, inicio, 0, &erro) != 0) {
    fechaStream();
    throw ExcecaoLerArquivo(dados.c_str(), erro);
  }
  return true;
}

bool ArquivoDVP::iniciaLeitura()
{
  return iniciaLeitura(grid);
}

bool ArquivoDVP::lendo() const
{
  return stream != nullptr;
}

bool ArquivoDVP::terminaLeitura()
{
  fechaStream();
  return true;
}

bool ArquivoDVP::leTracoBruto(unsigned char* traco)
{
  if (stream == nullptr || inlineLido >= numInlinesLeitura)
    return false;
  const int64_t b = bytesPorAmostra;
  // With every sample of the span wanted it goes straight into the caller's buffer.
  unsigned char* destino = passoTempo == 1 ? traco : buffer.data();
  if (std::fread(destino, 1, static_cast<size_t>(tempoSpan), stream) != static_cast<size_t>(tempoSpan)) {
    if (std::ferror(stream))
      throw ExcecaoLerArquivo(dados.c_str(), errno);
    std::string texto = dados + "\n\nFim do arquivo de amostras antes do fim do grid.";
    throw ExcecaoLerArquivo(texto.c_str());
  }
  if (passoTempo != 1) {
    const int64_t salto = b * passoTempo;
    for (int i = 0; i < amostrasTracoLeitura; ++i)
      std::memcpy(traco + i * b, buffer.data() + i * salto, static_cast<size_t>(b));
  }
  if (swap)
    trocaBytes(traco, static_cast<int64_t>(amostrasTracoLeitura) * b / 4);

  int64_t salto;
  if (++crosslineLido == numCrosslinesLeitura) {
    crosslineLido = 0;
    ++inlineLido;
    salto = saltoInline;
  } else {
    salto = saltoTraco;
  }
  int erro = 0;
  if (salto != 0 && posiciona64(stream, salto, 1, &erro) != 0)
    throw ExcecaoLerArquivo(dados.c_str(), erro);
  return true;
}

bool ArquivoDVP::leInlineBruta(unsigned char* linha)
{
  const int64_t passo = static_cast<int64_t>(amostrasTracoLeitura) * bytesPorAmostra;
  for (int j = 0; j < numCrosslinesLeitura; ++j)
    if (!leTracoBruto(linha + j * passo))
      return false;
  return true;
}

bool ArquivoDVP::leBlocoBruto(unsigned char* bloco)
{
  const int64_t passo = static_cast<int64_t>(amostrasTracoLeitura) * bytesPorAmostra * numCrosslinesLeitura;
  for (int k = 0; k < numInlinesLeitura; ++k)
    if (!leInlineBruta(bloco + k * passo))
      return false;
  return true;
}

bool ArquivoDVP::leTraco(unsigned char*, unsigned char* traco) { return leTraco(traco); }
bool ArquivoDVP::leTraco(unsigned char*, float* traco) { return leTraco(traco); }
bool ArquivoDVP::leInline(unsigned char*, unsigned char* linha) { return leInline(linha); }
bool ArquivoDVP::leInline(unsigned char*, float* linha) { return leInline(linha); }

bool ArquivoDVP::leTraco(unsigned char* traco)
{
  return std::strcmp(tipo_atributo, "char") == 0 && leTracoBruto(traco);
}

bool ArquivoDVP::leTraco(float* traco)
{
  return tipoReal() && leTracoBruto(reinterpret_cast<unsigned char*>(traco));
}

bool ArquivoDVP::leInline(unsigned char* linha)
{
  return std::strcmp(tipo_atributo, "char") == 0 && leInlineBruta(linha);
}

bool ArquivoDVP::leInline(float* linha)
{
  return tipoReal() && leInlineBruta(reinterpret_cast<unsigned char*>(linha));
}

bool ArquivoDVP::leBloco(unsigned char* bloco)
{
  return std::strcmp(tipo_atributo, "char") == 0 && leBlocoBruto(bloco);
}

bool ArquivoDVP::leBloco(float* bloco)
{
  return tipoReal() && leBlocoBruto(reinterpret_cast<unsigned char*>(bloco));
}

int ArquivoDVP::leTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                         std::exception_ptr* falha)
{
  if (stream == nullptr || !tracosLadoALado(passo))
    return ArquivoVolumetrico::leTracos(n, headers, passoHeader, tracos, passo, falha);
  int i = 0;
  try {
    while (i < n && inlineLido < numInlinesLeitura) {
      const int seguidos = static_cast<int>(std::min<int64_t>(n - i, tracosSeguidos()));
      unsigned char* destino = reinterpret_cast<unsigned char*>(tracos + static_cast<size_t>(i) * passo);
      const size_t lidos = std::fread(destino, 1, static_cast<size_t>(seguidos * tempoSpan), stream);
      const int completos = static_cast<int>(static_cast<int64_t>(lidos) / tempoSpan);
      if (swap)
        trocaBytes(destino, completos * tempoSpan / 4);
      i += completos;
      crosslineLido += completos;
      while (crosslineLido >= numCrosslinesLeitura) {
        crosslineLido -= numCrosslinesLeitura;
        ++inlineLido;
        int erro = 0;
        if (saltoInline != 0 && posiciona64(stream, saltoInline, 1, &erro) != 0)
          throw ExcecaoLerArquivo(dados.c_str(), erro);
      }
      if (completos < seguidos) {
        if (std::ferror(stream))
          throw ExcecaoLerArquivo(dados.c_str(), errno);
        std::string texto = dados + "\n\nFim do arquivo de amostras antes do fim do grid.";
        throw ExcecaoLerArquivo(texto.c_str());
      }
    }
  } catch (...) {
    *falha = std::current_exception();
  }
  return i;
}

namespace {
// Only a regular file is read and written at places (a device or a pipe is not).
bool regular(FILE* f)
{
  struct stat st;
  return f != nullptr && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

bool ArquivoDVP::leituraPosicional() const
{
  return stream != nullptr && !escrevendo && !ehRemoto() && tipoReal() && passoTempo == 1 && regular(stream);
}

int ArquivoDVP::leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha)
{
  if (!leituraPosicional() || static_cast<int64_t>(passo * sizeof(float)) != tempoSpan || primeiro < 0)
    return 0;
  const int descritor = fileno(stream);
  const int64_t porInline = numCrosslinesLeitura;
  // From one trace of the reading to the next, and from one inline to the next.
  const int64_t passoTraco = tempoSpan + saltoTraco;
  const int64_t passoLinha = (porInline - 1) * passoTraco + tempoSpan + saltoInline;
  int i = 0;
  try {
    while (i < n) {
      const int64_t t = primeiro + i;
      const int64_t linha = t / porInline, coluna = t % porInline;
      if (linha >= numInlinesLeitura)
        break;
      // Traces that follow each other in the file are read in one call.
      int64_t seguidos = 1;
      if (saltoTraco == 0)
        seguidos = saltoInline == 0 ? (numInlinesLeitura - linha) * porInline - coluna : porInline - coluna;
      seguidos = std::min<int64_t>(seguidos, n - i);
      const int64_t deslocamento = inicioLeitura + linha * passoLinha + coluna * passoTraco;
      unsigned char* destino = reinterpret_cast<unsigned char*>(tracos + static_cast<size_t>(i) * passo);
      const int64_t bytes = seguidos * tempoSpan;
      int erro = 0;
      const int64_t lidos = leEm64(descritor, destino, bytes, deslocamento, &erro);
      if (erro != 0)
        throw ExcecaoLerArquivo(dados.c_str(), erro);
      const int completos = static_cast<int>(lidos / tempoSpan);
      if (swap)
        trocaBytes(destino, completos * tempoSpan / 4);
      i += completos;
      if (completos < seguidos) {
        std::string texto = dados + "\n\nFim do arquivo de amostras antes do fim do grid.";
        throw ExcecaoLerArquivo(texto.c_str());
      }
    }
  } catch (...) {
    *falha = std::current_exception();
  }
  return i;
}

bool ArquivoDVP::escritaPosicional() const
{
  return stream != nullptr && escrevendo && !ehRemoto() && !swap && regular(stream);
}

int ArquivoDVP::gravaEm(int64_t primeiro, int n, const void* tracos, size_t bytesPorTraco, std::exception_ptr* falha)
{
  if (!escritaPosicional() || static_cast<int64_t>(bytesPorTraco) != bytesTracoArquivo || primeiro < 0 || n < 1)
    return 0;
  const int64_t bytes = static_cast<int64_t>(n) * bytesTracoArquivo;
  const int64_t deslocamento = header + primeiro * bytesTracoArquivo;
  const unsigned char* origem = static_cast<const unsigned char*>(tracos);
  int erro = 0;
  const int64_t gravados = gravaEm64(fileno(stream), origem, bytes, deslocamento, &erro);
  // What was written is paced; a stretch written earlier that the disk failed to store fails
  // this write.
  if (erro == 0)
    erro = ritmo->gravados(deslocamento, deslocamento + gravados);
  if (erro != 0)
    *falha = std::make_exception_ptr(ExcecaoGravarArquivo(dados.c_str(), erro));
  return static_cast<int>(gravados / bytesTracoArquivo);
}

int ArquivoDVP::gravaTracosEm(int64_t primeiro, int n, const float* tracos, size_t passo, std::exception_ptr* falha)
{
  return gravaEm(primeiro, n, tracos, passo * sizeof(float), falha);
}

int ArquivoDVP::gravaTracosEm(int64_t primeiro, int n, const unsigned char* tracos, size_t passo,
                              std::exception_ptr* falha)
{
  return gravaEm(primeiro, n, tracos, passo, falha);
}

int ArquivoDVP::gravaSeguidos(int n, const void* tracos, size_t passo, size_t tamanho, std::exception_ptr* falha)
{
  if (stream == nullptr)
    return 0;
  try {
    const size_t gravados = std::fwrite(tracos, 1, static_cast<size_t>(n) * passo * tamanho, stream);
    const int completos = static_cast<int>(static_cast<int64_t>(gravados) / bytesTracoArquivo);
    if (completos < n)
      throw ExcecaoGravarArquivo(dados.c_str(), errno);
    return completos;
  } catch (...) {
    *falha = std::current_exception();
  }
  return 0;
}

int ArquivoDVP::gravaTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                            std::exception_ptr* falha)
{
  if (swap || n < 1 || static_cast<int64_t>(passo * sizeof(float)) != bytesTracoArquivo)
    return ArquivoVolumetrico::gravaTracos(n, headers, passoHeader, tracos, passo, falha);
  return gravaSeguidos(n, tracos, passo, sizeof(float), falha);
}

int ArquivoDVP::gravaTracos(int n, unsigned char* headers, size_t passoHeader, unsigned char* tracos, size_t passo,
                            std::exception_ptr* falha)
{
  if (n < 1 || static_cast<int64_t>(passo) != bytesTracoArquivo)
    return ArquivoVolumetrico::gravaTracos(n, headers, passoHeader, tracos, passo, falha);
  return gravaSeguidos(n, tracos, passo, 1, falha);
}

bool ArquivoDVP::getHistograma(int nTracos, Quantizador* q, int* classes, int nClasses)
{
  if (!lendo() || !tipoReal() || q == nullptr || classes == nullptr || nClasses < 1)
    return false;
  int restantes = numInlinesLeitura * numCrosslinesLeitura - (inlineLido * numCrosslinesLeitura + crosslineLido);
  if (nTracos > restantes)
    nTracos = restantes;
  std::fill(classes, classes + nClasses, 0);
  std::vector<float> valores(static_cast<size_t>(std::max(1, valoresTracoLeitura)));
  std::vector<unsigned char> codigos(valores.size());
  for (int t = 0; t < nTracos; ++t) {
    if (!leTraco(valores.data()))
      break;
    q->quantiza(valores.data(), codigos.data(), valoresTracoLeitura);
    for (int i = 0; i < valoresTracoLeitura; ++i)
      ++classes[std::min<int>(codigos[i], nClasses - 1)];
  }
  return true;
}

bool ArquivoDVP::getHistograma(Quantizador* q, int* classes, int nClasses)
{
  return getHistograma(gridLeitura.getNumTracos(), q, classes, nClasses);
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
  par->inicia();
  std::unique_ptr<GravacaoArquivo> descricao(new GravacaoArquivo(nome_arquivo, par.get()));
  escreveDescricao(descricao.get());
  std::unique_ptr<GravacaoArquivo> amostras(new GravacaoArquivo(dados, par.get()));
  stream = amostras->abre();
  escrevendo = true;
  if (regular(stream))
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
  // The samples are flushed and closed, not synced: the loop would wait for the whole file to
  // reach the disk. A full local disk fails the writes themselves; a network disk the close.
  const int erro = GravacaoArquivo::fecha(stream, false);
  stream = nullptr;
  escrevendo = false;
  std::vector<unsigned char>().swap(buffer);
  gravacaoDados.reset();
  gravacaoDescricao.reset();
  std::unique_ptr<GravacaoConjunto> par = std::move(conjunto);
  // Data still buffered may fail to reach the disk only now; the temporaries then go.
  if (erro != 0)
    throw ExcecaoGravarArquivo(dados.c_str(), erro);
  // Both in place as one: a crash or a power cut leaves the old pair or the new one, never one
  // of each; where old files are replaced, the new ones are on the disk once this returns.
  par->confirma();
  registraArquivos();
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
