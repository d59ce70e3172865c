#include "ArquivoSegY.h"

#include "ExcecaoArquivoSegY.h"
#include "ExcecaoBase.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Item.h"
#include "LocalidadeC.h"
#include "Quantizador.h"
#include "SegY.h"
#include "SegY3D.h"
#include "TextoPersistente.h"
#include "arquivo64.h"
#include "limitaInt.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const char* const CLASSE = "ArquivoSegY";

// Binary-header fields (offsets in the 400-byte header, machine order).
const int BIN_INTERVALO = 16;
const int BIN_AMOSTRAS = 20;
const int BIN_FORMATO = 24;
const int BIN_ESTENDIDOS = 304;
// Trace-header fields.
const int TR_IDENTIFICACAO = 28;
const int TR_ATRASO = 108;
const int TR_AMOSTRAS = 114;
const int TR_INTERVALO = 116;
// The trace identification code of a dummy trace.
const int TRACO_FICTICIO = 3;

// The private block, by binary-header offset.
const int BLOCO_LIMIAR_SUPERIOR = 356;
const int BLOCO_LIMIAR_INFERIOR = 360;
const int BLOCO_MAIOR = 364;
const int BLOCO_MENOR = 368;
const int BLOCO_QUANTIZACAO = 372;
const int BLOCO_SWAP = 373;
const int BLOCO_FATOR_COORD = 374;
const int BLOCO_BYTE_LINE = 375;
const int BLOCO_BYTE_CDP = 378;
const int BLOCO_BYTE_X = 381;
const int BLOCO_BYTE_Y = 384;
const int BLOCO_ATRIBUTOS = 387;
const int BLOCO_ASSINATURA = 391;
const char ASSINATURA[] = "Tarn_1";
// The older signature was the text "Gerado pelo Tarn.", of which only the first nine characters
// fit before the end of the binary header.
const char ASSINATURA_ANTIGA[] = "Gerado pelo Tarn.";
const int TAMANHO_ASSINATURA_ANTIGA = SegY::TAMANHO_CABECALHO_BINARIO - BLOCO_ASSINATURA;

// Values for 16-bit header fields, kept inside their range.
int limita16(long v)
{
  return static_cast<int>(std::max(-32768L, std::min(32767L, v)));
}

int limitaU16(long v)
{
  return static_cast<int>(std::max(0L, std::min(65535L, v)));
}

// Rounded to the nearest whole number: times and intervals given as reals (2.0 ms, 0.3 ms) must
// not lose a unit to the real's representation.
long arredonda(double v)
{
  if (!(v == v))
    return 0;
  v = std::max(-2147483648.0, std::min(2147483647.0, v));
  return std::lround(v);
}

// The block's reals are little-endian IEEE single precision whatever the machine.
float leRealBloco(const char* h, int deslocamento)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(h) + deslocamento;
  uint32_t w = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

void gravaRealBloco(char* h, int deslocamento, float v)
{
  uint32_t w;
  std::memcpy(&w, &v, 4);
  unsigned char* p = reinterpret_cast<unsigned char*>(h) + deslocamento;
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>(w >> (8 * i));
}

// A number of a fixed-width field without terminator ("%3d", "%4d").
bool leCampoInteiro(const char* h, int deslocamento, int largura, int* valor)
{
  char texto[8] = {};
  std::memcpy(texto, h + deslocamento, static_cast<size_t>(largura));
  const char* formato = largura == 3 ? "%3d" : "%4d";
  return std::sscanf(texto, formato, valor) == 1;
}

// The formatted number cut to the field's width, without terminator.
void gravaCampoInteiro(char* h, int deslocamento, int largura, int valor)
{
  char texto[32];
  std::snprintf(texto, sizeof texto, largura == 3 ? "%03d" : "%04d", valor);
  std::memcpy(h + deslocamento, texto, static_cast<size_t>(largura));
}

// Sums and products that stay at the end of the 64-bit range instead of wrapping: keys and grids
// read from files may be anything.
int64_t somaSat(int64_t a, int64_t b)
{
  int64_t r;
  return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
}

int64_t produtoSat(int64_t a, int64_t b)
{
  int64_t r;
  return __builtin_mul_overflow(a, b, &r) ? ((a > 0) == (b > 0) ? INT64_MAX : INT64_MIN) : r;
}

// v is beyond fim for a walk from the first value by inc (any sign).
bool alem(int64_t v, int64_t fim, int64_t inc)
{
  return inc >= 0 ? v > fim : v < fim;
}

// The first node of a sub-grid lies on nodes of the grid (contemSubGrid compares ranges and
// increments only): a reading that starts between two samples or lines would deliver samples of
// other times or nothing but dummies.
bool sobreNos(const GridVolumetrico& a, const GridVolumetrico& b)
{
  auto eixo = [](int64_t inicio, int64_t inc, int64_t sub) { return inc == 0 ? sub == inicio : (sub - inicio) % inc == 0; };
  if (!eixo(a.getInlineInicial(), a.getInlineIncremento(), b.getInlineInicial()) ||
      !eixo(a.getCrosslineInicial(), a.getCrosslineIncremento(), b.getCrosslineInicial()))
    return false;
  const double dt = a.getTempoIncremento();
  if (dt == 0.0)
    return b.getTempoInicial() == a.getTempoInicial();
  const double k = (static_cast<double>(b.getTempoInicial()) - a.getTempoInicial()) / dt;
  return std::fabs(k - std::floor(k + 0.5)) < 0.001;
}

// A grid's runs in file order (order 0: one run per inline): the first, last and step of the
// slow key (one value per run) and of the fast key (along a run), the traces per run and the
// runs.
void corridas(const GridVolumetrico& g, int ordem, int& lentoInicial, int& lentoFinal, int& lentoInc,
              int& rapidoInicial, int& rapidoFinal, int& rapidoInc, int& tracosPorCorrida, int& numCorridas)
{
  if (ordem == 0) {
    lentoInicial = g.getInlineInicial();
    lentoFinal = g.getInlineFinal();
    lentoInc = g.getInlineIncremento();
    rapidoInicial = g.getCrosslineInicial();
    rapidoFinal = g.getCrosslineFinal();
    rapidoInc = g.getCrosslineIncremento();
    tracosPorCorrida = g.getNumCrosslines();
    numCorridas = g.getNumInlines();
  } else {
    lentoInicial = g.getCrosslineInicial();
    lentoFinal = g.getCrosslineFinal();
    lentoInc = g.getCrosslineIncremento();
    rapidoInicial = g.getInlineInicial();
    rapidoFinal = g.getInlineFinal();
    rapidoInc = g.getInlineIncremento();
    tracosPorCorrida = g.getNumInlines();
    numCorridas = g.getNumCrosslines();
  }
}

// A key's first, last and step turned to the file's direction (-1: from the largest down).
void emSentido(int sentido, int& inicial, int& final, int& inc)
{
  if (sentido >= 0 || inc < 0)
    return;
  std::swap(inicial, final);
  inc = -inc;
}

// The ExcecaoBase of a step that does not name the file becomes the file's own message.
template <class F>
void comMensagem(const ArquivoVolumetrico* a, const char* texto, F f)
{
  try {
    f();
  } catch (ExcecaoBase&) {
    throw ExcecaoArquivoSegY(a, texto);
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction.

ArquivoSegY::ArquivoSegY() : ArquivoVolumetrico()
{
  atributos_por_amostra = 1;
  setCodigoTipoAtributo(1);
}

ArquivoSegY::ArquivoSegY(FILE* f) : ArquivoVolumetrico(f)
{
  LocalidadeC c;
  auto le = [&](const char* chave) { return TextoPersistente::leInteiro(f, CLASSE, chave); };
  _flagSwapBytes = le("_flagSwapBytes") == 1;
  _byteLineNumber = le("_byteLineNumber");
  _byteCDPNumber = le("_byteCDPNumber");
  _byteXCoord = le("_byteXCoord");
  _byteYCoord = le("_byteYCoord");
  _trataFatorCoord = le("_trataFatorCoord") == 1;
  _ordem = le("_ordem") != 0 ? 1 : 0;
  int tipo = le("_tipo");
  _tipo = tipo == 0 || tipo == 1 ? tipo : 2;
  const bool antigo = Item::getVersaoCarga() < 5;
  if (antigo) {
    // Older projects kept the layout of the last reading.
    zInicial = le("_zInicial");
    zFinal = le("_zFinal");
    zInc = le("_zInc");
    yInicial = le("_yInicial");
    yFinal = le("_yFinal");
    yInc = le("_yInc");
  }
  _zInicialArq = le("_zInicialArq");
  _zFinalArq = le("_zFinalArq");
  _zIncArq = le("_zIncArq");
  _yInicialArq = le("_yInicialArq");
  _yFinalArq = le("_yFinalArq");
  _yIncArq = le("_yIncArq");
  if (antigo) {
    le("_nxArqAntigo");
    amostrasPorTracoLeitura = le("_nx");
    tracosPorPainel = le("_ny");
    numPaineis = le("_nz");
  }
  _nxArq = le("_nxArq");
  _nyArq = le("_nyArq");
  _nzArq = le("_nzArq");
  if (antigo)
    fatorSubamostragem = le("_subamostragemTempo");
  _flagArquivoRegular = le("_flagArquivoRegular") == 1;
  // Keys that decrease along the file are kept as the signs of the stored steps; the grid runs
  // upwards.
  if (grid.getInlineIncremento() > 0 && grid.getCrosslineIncremento() > 0) {
    sentidoLento = _zIncArq < 0 ? -1 : 1;
    sentidoRapido = _yIncArq < 0 ? -1 : 1;
  }
  // The layout is derived from the grid, which is what the file holds: a stored layout that
  // disagrees with it (a sub-grid copy saved by an older version kept its source's) would send
  // the reading to the wrong traces.
  calculaLayoutArquivo();
}

ArquivoSegY::ArquivoSegY(SegY* leitor) : ArquivoSegY(leitor, static_cast<const GridVolumetrico*>(nullptr)) {}

ArquivoSegY::ArquivoSegY(SegY* leitor, const GridVolumetrico* subGrid) : ArquivoSegY()
{
  if (leitor == nullptr)
    throw ExcecaoArquivoSegY("Leitor SegY inexistente.");
  if (verificaAssinatura(leitor->getCabecalhoBinario()) == 1) {
    aplicaBlocoPrivado(leitor);
    iniciaDoLeitor(leitor);
    geometriaRegular(leitor);
  } else {
    verificaLeitor(leitor);
    iniciaDoLeitor(leitor);
    geometriaDaVarredura(leitor, subGrid);
  }
  calculaLayoutArquivo();
  registraLeitor(leitor);
  delete leitor;
}

ArquivoSegY::ArquivoSegY(SegY* leitor, SegY3D* varredura) : ArquivoSegY()
{
  if (leitor == nullptr || varredura == nullptr)
    throw ExcecaoArquivoSegY("Leitor SegY inexistente.");
  iniciaDoLeitor(leitor);
  geometriaDe(varredura);
  calculaLayoutArquivo();
  registraLeitor(leitor);
  delete leitor;
}

ArquivoSegY::ArquivoSegY(const char* nome, const GridVolumetrico& g, int codigoTipo, int bytesPorAtributo,
                         int atributos, int byteLine, int byteCDP, int byteX, int byteY, bool trataFatorCoord,
                         int ordem, float menor, float maior, bool swap)
    : ArquivoSegY()
{
  _flagSwapBytes = swap;
  setNomeArquivo(nome);
  setGrid(g);
  setCodigoTipoAtributo(codigoTipo);
  bytes_por_atributo = bytesPorAtributo;
  atributos_por_amostra = atributos;
  recalculaBytesPorAmostra();
  _byteLineNumber = byteLine;
  _byteCDPNumber = byteCDP;
  _byteXCoord = byteX;
  _byteYCoord = byteY;
  _trataFatorCoord = trataFatorCoord;
  _ordem = ordem != 0 ? 1 : 0;
  menor_valor = menor;
  maior_valor = maior;
  calculaLayoutArquivo();
}

ArquivoSegY::ArquivoSegY(const ArquivoSegY& o) : ArquivoVolumetrico(o)
{
  _tipo = 1;
  menor_valor = FLT_MAX;
  maior_valor = -FLT_MAX;
  _flagArquivoRegular = true;
  arquivoModelo = o.nome_arquivo;
  swapModelo = o._flagSwapBytes;
  _flagSwapBytes = o._flagSwapBytes;
  setCodigoTipoAtributo(o.codigo_do_tipo_do_atributo);
  bytes_por_atributo = o.bytes_por_atributo;
  recalculaBytesPorAmostra();
  _byteLineNumber = o._byteLineNumber;
  _byteCDPNumber = o._byteCDPNumber;
  _byteXCoord = o._byteXCoord;
  _byteYCoord = o._byteYCoord;
  _trataFatorCoord = o._trataFatorCoord;
  amostrasPorTracoLeitura = o.amostrasPorTracoLeitura;
  temposPorTracoLeitura = o.temposPorTracoLeitura;
  tracosPorPainel = o.tracosPorPainel;
  numPaineis = o.numPaineis;
  fatorSubamostragem = o.fatorSubamostragem;
  zInicial = o.zInicial;
  zFinal = o.zFinal;
  zInc = o.zInc;
  yInicial = o.yInicial;
  yFinal = o.yFinal;
  yInc = o.yInc;
  _zInicialArq = o._zInicialArq;
  _zFinalArq = o._zFinalArq;
  _zIncArq = o._zIncArq;
  _yInicialArq = o._yInicialArq;
  _yFinalArq = o._yFinalArq;
  _yIncArq = o._yIncArq;
  _nxArq = o._nxArq;
  _nyArq = o._nyArq;
  _nzArq = o._nzArq;
  _ordem = o._ordem;
  sentidoLento = o.sentidoLento;
  sentidoRapido = o.sentidoRapido;
}

ArquivoSegY::~ArquivoSegY()
{
  delete segy;
}

ArquivoSegY* ArquivoSegY::criaCopia()
{
  return new (std::nothrow) ArquivoSegY(*this);
}

void ArquivoSegY::iniciaDoLeitor(SegY* leitor)
{
  _tipo = 2;
  parametrosDoLeitor(leitor);
  adotaQuantizador(criaQuantizadorDoBloco(leitor->getCabecalhoBinario()));
  _flagArquivoRegular = false;
  amostrasGravadas = 0;
  somaQuadrados = 0.0;
  nome_arquivo = leitor->getNomeArquivo();
}

void ArquivoSegY::parametrosDoLeitor(SegY* leitor)
{
  setCodigoTipoAtributo(leitor->getCodigoFormato());
  atributos_por_amostra = getAtributosDoBloco(leitor->getCabecalhoBinario());
  bytes_por_atributo = leitor->getBytesPorAmostraLida();
  recalculaBytesPorAmostra();
  _flagSwapBytes = leitor->getSwap();
  _byteLineNumber = leitor->getByteLine();
  _byteCDPNumber = leitor->getByteCrossline();
  _byteXCoord = leitor->getByteCoordX();
  _byteYCoord = leitor->getByteCoordY();
  _trataFatorCoord = leitor->getTrataFatorCoord();
}

void ArquivoSegY::geometriaDaVarredura(SegY* leitor, const GridVolumetrico* subGrid)
{
  SegY3D varredura(leitor, subGrid);
  geometriaDe(&varredura);
}

void ArquivoSegY::geometriaDe(SegY3D* v)
{
  _ordem = v->getOrdem() != 0 ? 1 : 0;
  menor_valor = v->getMenorValor();
  maior_valor = v->getMaiorValor();
  const FaixaValores& f = v->getFaixaValores();
  setNaoFinitos(f.getNaN(), f.getMaisInfinito(), f.getMenosInfinito());
  // Keys that decrease along the file (a negative step) give the same grid as increasing ones;
  // the file's direction is kept apart and the reading walks the file in it.
  const int sentidoLinha = v->getIncrementoLinha() < 0 ? -1 : 1;
  const int sentidoCdp = v->getIncrementoCdp() < 0 ? -1 : 1;
  sentidoLento = _ordem == 0 ? sentidoLinha : sentidoCdp;
  sentidoRapido = _ordem == 0 ? sentidoCdp : sentidoLinha;
  const int il0 = v->getLinhaInicial(), il1 = v->getLinhaFinal();
  const int xl0 = v->getCdpInicial(), xl1 = v->getCdpFinal();
  const int64_t ilInc = std::abs(static_cast<int64_t>(v->getIncrementoLinha()));
  const int64_t xlInc = std::abs(static_cast<int64_t>(v->getIncrementoCdp()));
  grid.setLimites(std::min(il0, il1), std::max(il0, il1), static_cast<int>(std::min<int64_t>(INT32_MAX, ilInc)),
                  std::min(xl0, xl1), std::max(xl0, xl1), static_cast<int>(std::min<int64_t>(INT32_MAX, xlInc)),
                  static_cast<float>(v->getTempoInicial()), static_cast<float>(v->getTempoFinal()),
                  static_cast<float>(v->getAmostragem()));
  cantosDasCorridas(v->getX1(), v->getY1(), v->getX2(), v->getY2(), v->getX3(), v->getY3(), v->getX4(), v->getY4());
}

void ArquivoSegY::cantosDasCorridas(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                    double y4)
{
  // Corners 1 and 2 end the first run, 3 and 4 the last one, in the file's order: with keys
  // that decrease, the first run (or the start of each run) holds the largest key.
  if (sentidoLento < 0) {
    std::swap(x1, x3);
    std::swap(y1, y3);
    std::swap(x2, x4);
    std::swap(y2, y4);
  }
  if (sentidoRapido < 0) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(x3, x4);
    std::swap(y3, y4);
  }
  // The grid's P2 lies at the first inline and last crossline: the end of the first run in
  // order 0, the start of the last run in order 1, where runs go along the inline.
  if (_ordem == 0)
    grid.setCantos(x1, y1, x2, y2, x3, y3, x4, y4);
  else
    grid.setCantos(x1, y1, x3, y3, x2, y2, x4, y4);
}

void ArquivoSegY::geometriaRegular(SegY* leitor)
{
  const char* bin = leitor->getCabecalhoBinario();
  float menor = 0.0f, maior = 0.0f;
  getMenorDoBloco(bin, &menor);
  getMaiorDoBloco(bin, &maior);
  menor_valor = menor;
  maior_valor = maior;

  const int atributos = std::max(1, atributos_por_amostra);
  char h[TAMANHO_HEADER];
  auto leHeader = [&](int64_t deslocamento, const char* erro) {
    try {
      leitor->posiciona(deslocamento);
      if (leitor->pulaTraco(h) != 0)
        throw ExcecaoArquivoSegY(erro);
    } catch (ExcecaoArquivoSegY&) {
      throw;
    } catch (ExcecaoBase&) {
      throw ExcecaoArquivoSegY(erro);
    }
  };

  const int64_t inicio = leitor->getInicioTracos();
  leHeader(inicio, "Nao conseguiu ler o primeiro traco.");
  int intervaloUs = leU16(bin + BIN_INTERVALO);
  if (intervaloUs == 0) // a file that keeps its interval only in its trace headers
    intervaloUs = leU16(h + TR_INTERVALO);
  const float dt = static_cast<float>(intervaloUs) / 1000.0f;
  const int il0 = leitor->getLine(h);
  const int xl0 = leitor->getCrossline(h);
  const double x1 = leitor->getCoordX(h), y1 = leitor->getCoordY(h);
  const float t0 = static_cast<float>(le16(h + TR_ATRASO));
  const float t1 = static_cast<float>(leitor->getNumAmostrasTraco(h) / atributos - 1) * dt + t0;

  // The second trace gives the order and the fast key's step, whose sign is its direction along
  // the file.
  leHeader(inicio + TAMANHO_HEADER + leitor->getBytesTraco(h), "Nao conseguiu ler o segundo traco.");
  _ordem = leitor->getLine(h) == il0 ? 0 : 1;
  const int64_t rapido0 = _ordem == 0 ? xl0 : il0;
  int64_t passoRapido = (_ordem == 0 ? static_cast<int64_t>(leitor->getCrossline(h)) : leitor->getLine(h)) - rapido0;
  if (passoRapido == 0)
    passoRapido = 1;
  passoRapido = std::max<int64_t>(-INT32_MAX, std::min<int64_t>(INT32_MAX, passoRapido));

  // Every trace is taken to be as long as the second one.
  const int64_t T = static_cast<int64_t>(leitor->getBytesTraco(h)) + TAMANHO_HEADER;
  const int64_t tamanho = leitor->getBytesArquivo();
  if (tamanho - T < inicio)
    throw ExcecaoArquivoSegY("Nao conseguiu ler o ultimo traco.");
  leHeader(tamanho - T, "Nao conseguiu ler o ultimo traco.");
  const int ilN = leitor->getLine(h);
  const int xlN = leitor->getCrossline(h);
  const double x4 = leitor->getCoordX(h), y4 = leitor->getCoordY(h);

  const int64_t tracos = (tamanho - inicio) / T;
  const int64_t porPainel = ((_ordem == 0 ? xlN : ilN) - rapido0) / passoRapido + 1;
  if (porPainel < 1 || porPainel > tracos)
    throw ExcecaoArquivoSegY("Chaves do arquivo regular nao seguem do primeiro ao ultimo traco.");
  const int64_t paineis = tracos / porPainel;
  // A single run has no slow increment to measure; 1 stands in, as for the clamps.
  const int64_t lentoInicial = _ordem == 0 ? il0 : xl0;
  const int64_t lentoFinal = _ordem == 0 ? ilN : xlN;
  int64_t passoLento = paineis > 1 ? (lentoFinal - lentoInicial) / (paineis - 1) : 1;
  if (passoLento == 0)
    passoLento = 1;
  passoLento = std::max<int64_t>(-INT32_MAX, std::min<int64_t>(INT32_MAX, passoLento));
  sentidoLento = passoLento < 0 ? -1 : 1;
  sentidoRapido = passoRapido < 0 ? -1 : 1;
  const int incLento = static_cast<int>(std::abs(passoLento));
  const int incRapido = static_cast<int>(std::abs(passoRapido));

  leHeader(tamanho - porPainel * T, "Nao conseguiu ler o primeiro traco do ultimo painel.");
  const double x3 = leitor->getCoordX(h), y3 = leitor->getCoordY(h);
  leHeader((porPainel - 1) * T + inicio, "Nao conseguiu ler o ultimo traco do primeiro painel.");
  const double x2 = leitor->getCoordX(h), y2 = leitor->getCoordY(h);

  grid.setLimites(std::min(il0, ilN), std::max(il0, ilN), _ordem == 0 ? incLento : incRapido, std::min(xl0, xlN),
                  std::max(xl0, xlN), _ordem == 0 ? incRapido : incLento, t0, t1, dt);
  cantosDasCorridas(x1, y1, x2, y2, x3, y3, x4, y4);
  leitor->posicionaPrimeiroTraco();
}

void ArquivoSegY::verificaLeitor(SegY* leitor)
{
  if (leitor == nullptr)
    return;
  const int codigo = leitor->getCodigoFormato();
  const bool doPrograma = temAssinatura(leitor->getCabecalhoBinario());
  // Code 6 is the program's one-byte format in files it wrote; elsewhere (SEG-Y revision 2) it
  // is an 8-byte real, and 7 a 3-byte integer: neither is read as some other width.
  if ((codigo == 6 && !doPrograma) || codigo == 7 || codigo == 4 || !SegY::formatoPlausivel(codigo) ||
      codigo > 8) {
    char texto[240];
    std::snprintf(texto, sizeof texto,
                  "Formato de amostra %d (%s) nao suportado.\nFormatos lidos: 1 (IBM), 2 e 3 (inteiros de 4 e 2 "
                  "bytes), 5 (IEEE) e 8 (inteiro de 1 byte).",
                  codigo, SegY::nomeFormato(codigo));
    throw ExcecaoArquivoSegY(texto);
  }
  try {
    leitor->verificaAmostras();
  } catch (ExcecaoArquivoSegY&) {
    throw;
  } catch (ExcecaoBase& e) {
    throw ExcecaoArquivoSegY(e.getMensagem());
  }
}

// ---------------------------------------------------------------------------------------------
// The private block.

int ArquivoSegY::verificaAssinatura(const char* h)
{
  if (h == nullptr)
    return -1;
  if (std::memcmp(h + BLOCO_ASSINATURA, ASSINATURA, sizeof ASSINATURA - 1) == 0)
    return 1;
  if (std::memcmp(h + BLOCO_ASSINATURA, ASSINATURA_ANTIGA, TAMANHO_ASSINATURA_ANTIGA) == 0)
    return 0;
  return -1;
}

bool ArquivoSegY::temAssinatura(const char* h)
{
  return verificaAssinatura(h) != -1;
}

bool ArquivoSegY::aplicaBlocoPrivado(SegY* leitor)
{
  if (leitor == nullptr || verificaAssinatura(leitor->getCabecalhoBinario()) != 1)
    return false;
  char bloco[SegY::TAMANHO_CABECALHO_BINARIO];
  std::memcpy(bloco, leitor->getCabecalhoBinario(), sizeof bloco);
  const bool swap = bloco[BLOCO_SWAP] == '1';
  if (leitor->getSwap() != swap)
    leitor->setSwap(swap);
  leitor->setTrataFatorCoord(bloco[BLOCO_FATOR_COORD] == '1');
  int p;
  if (leCampoInteiro(bloco, BLOCO_BYTE_LINE, 3, &p))
    leitor->setByteLine(p);
  if (leCampoInteiro(bloco, BLOCO_BYTE_CDP, 3, &p))
    leitor->setByteCrossline(p);
  if (leCampoInteiro(bloco, BLOCO_BYTE_X, 3, &p))
    leitor->setByteCoordX(p);
  if (leCampoInteiro(bloco, BLOCO_BYTE_Y, 3, &p))
    leitor->setByteCoordY(p);
  return true;
}

int ArquivoSegY::getAtributosDoBloco(const char* h)
{
  int n = 0;
  if (verificaAssinatura(h) == -1 || !leCampoInteiro(h, BLOCO_ATRIBUTOS, 4, &n) || n <= 0)
    return 1;
  return n;
}

Quantizador* ArquivoSegY::criaQuantizadorDoBloco(const char* h)
{
  if (verificaAssinatura(h) != 1 || h[BLOCO_QUANTIZACAO] == '0')
    return nullptr;
  return new Quantizador(leRealBloco(h, BLOCO_LIMIAR_INFERIOR), leRealBloco(h, BLOCO_LIMIAR_SUPERIOR),
                         leRealBloco(h, BLOCO_MENOR), leRealBloco(h, BLOCO_MAIOR), h[BLOCO_QUANTIZACAO] == 'S');
}

bool ArquivoSegY::getMenorDoBloco(const char* h, float* menor)
{
  if (verificaAssinatura(h) != 1)
    return false;
  *menor = h[BLOCO_QUANTIZACAO] == '0' ? leRealBloco(h, BLOCO_MENOR) : 0.0f;
  return true;
}

bool ArquivoSegY::getMaiorDoBloco(const char* h, float* maior)
{
  if (verificaAssinatura(h) != 1)
    return false;
  *maior = h[BLOCO_QUANTIZACAO] == '0' ? leRealBloco(h, BLOCO_MAIOR) : 255.0f;
  return true;
}

void ArquivoSegY::gravaBlocoPrivado(char* h) const
{
  std::memcpy(h + BLOCO_ASSINATURA, ASSINATURA, sizeof ASSINATURA - 1);
  gravaCampoInteiro(h, BLOCO_ATRIBUTOS, 4, atributos_por_amostra);
  h[BLOCO_SWAP] = _flagSwapBytes ? '1' : '0';
  h[BLOCO_FATOR_COORD] = _trataFatorCoord ? '1' : '0';
  gravaCampoInteiro(h, BLOCO_BYTE_LINE, 3, _byteLineNumber);
  gravaCampoInteiro(h, BLOCO_BYTE_CDP, 3, _byteCDPNumber);
  gravaCampoInteiro(h, BLOCO_BYTE_X, 3, _byteXCoord);
  gravaCampoInteiro(h, BLOCO_BYTE_Y, 3, _byteYCoord);
  const Quantizador* q = getQuantizador();
  if (q != nullptr) {
    h[BLOCO_QUANTIZACAO] = q->isSimetrico() ? 'S' : 'N';
    gravaRealBloco(h, BLOCO_MENOR, q->getMenorValorOriginal());
    gravaRealBloco(h, BLOCO_MAIOR, q->getMaiorValorOriginal());
    gravaRealBloco(h, BLOCO_LIMIAR_INFERIOR, q->getLimiarInferior());
    gravaRealBloco(h, BLOCO_LIMIAR_SUPERIOR, q->getLimiarSuperior());
  } else {
    h[BLOCO_QUANTIZACAO] = '0';
    gravaRealBloco(h, BLOCO_MENOR, menor_valor);
    gravaRealBloco(h, BLOCO_MAIOR, maior_valor);
  }
}

// ---------------------------------------------------------------------------------------------
// Project text, parameters and layouts.

void ArquivoSegY::imprime(FILE* f)
{
  LocalidadeC c;
  ArquivoVolumetrico::imprime(f);
  std::fprintf(f, "_flagSwapBytes = %d\n", _flagSwapBytes ? 1 : 0);
  std::fprintf(f, "_byteLineNumber = %d\n", _byteLineNumber);
  std::fprintf(f, "_byteCDPNumber = %d\n", _byteCDPNumber);
  std::fprintf(f, "_byteXCoord = %d\n", _byteXCoord);
  std::fprintf(f, "_byteYCoord = %d\n", _byteYCoord);
  std::fprintf(f, "_trataFatorCoord = %d\n", _trataFatorCoord ? 1 : 0);
  std::fprintf(f, "_ordem = %d\n", _ordem);
  std::fprintf(f, "_tipo = %d\n", _tipo);
  std::fprintf(f, "_zInicialArq = %d\n", _zInicialArq);
  std::fprintf(f, "_zFinalArq = %d\n", _zFinalArq);
  std::fprintf(f, "_zIncArq = %d\n", _zIncArq);
  std::fprintf(f, "_yInicialArq = %d\n", _yInicialArq);
  std::fprintf(f, "_yFinalArq = %d\n", _yFinalArq);
  std::fprintf(f, "_yIncArq = %d\n", _yIncArq);
  std::fprintf(f, "_nxArq = %d\n", _nxArq);
  std::fprintf(f, "_nyArq = %d\n", _nyArq);
  std::fprintf(f, "_nzArq = %d\n", _nzArq);
  std::fprintf(f, "_flagArquivoRegular = %d\n", _flagArquivoRegular ? 1 : 0);
}

int ArquivoSegY::getTamanhoHeaderTraco() const { return TAMANHO_HEADER; }

void ArquivoSegY::setAtributosPorAmostra(int n)
{
  const int b = std::max(1, atributos_por_amostra);
  auto escala = [&](int v) { return limitaInt(produtoSat(n, v / b)); };
  amostrasPorTracoLeitura = escala(amostrasPorTracoLeitura);
  _nxArq = escala(_nxArq);
  ArquivoVolumetrico::setAtributosPorAmostra(n);
}

void ArquivoSegY::setCodigoTipoAtributo(int codigo)
{
  ArquivoVolumetrico::setCodigoTipoAtributo(codigo);
  if (codigo >= 1 && codigo <= 8) {
    bytes_por_atributo = codigo == 6 ? 1 : 4;
    recalculaBytesPorAmostra();
  }
}

int ArquivoSegY::getOrdem() const { return _ordem; }
int ArquivoSegY::getSentidoLento() const { return sentidoLento; }
int ArquivoSegY::getSentidoRapido() const { return sentidoRapido; }
int ArquivoSegY::getTipo() const { return _tipo; }
bool ArquivoSegY::getSwap() const { return _flagSwapBytes; }
int ArquivoSegY::getByteLine() const { return _byteLineNumber; }
int ArquivoSegY::getByteCDP() const { return _byteCDPNumber; }
int ArquivoSegY::getByteX() const { return _byteXCoord; }
int ArquivoSegY::getByteY() const { return _byteYCoord; }
bool ArquivoSegY::getTrataFatorCoord() const { return _trataFatorCoord; }
bool ArquivoSegY::isRegular() const { return _flagArquivoRegular; }
const char* ArquivoSegY::getArquivoModelo() const { return arquivoModelo.c_str(); }
int ArquivoSegY::getNxArq() const { return _nxArq; }
int ArquivoSegY::getNyArq() const { return _nyArq; }
int ArquivoSegY::getNzArq() const { return _nzArq; }

void ArquivoSegY::calculaLayoutArquivo()
{
  const int64_t nx = static_cast<int64_t>(grid.getNumTempos()) * atributos_por_amostra;
  _nxArq = limitaInt(nx);
  corridas(grid, _ordem, _zInicialArq, _zFinalArq, _zIncArq, _yInicialArq, _yFinalArq, _yIncArq, _nyArq, _nzArq);
  emSentido(sentidoLento, _zInicialArq, _zFinalArq, _zIncArq);
  emSentido(sentidoRapido, _yInicialArq, _yFinalArq, _yIncArq);
}

void ArquivoSegY::calculaLayoutLeitura(const GridVolumetrico& g)
{
  temposPorTracoLeitura = g.getNumTempos();
  const int64_t n = static_cast<int64_t>(temposPorTracoLeitura) * std::max(1, atributos_por_amostra);
  amostrasPorTracoLeitura = static_cast<int>(std::min<int64_t>(INT32_MAX, n));
  corridas(g, _ordem, zInicial, zFinal, zInc, yInicial, yFinal, yInc, tracosPorPainel, numPaineis);
  emSentido(sentidoLento, zInicial, zFinal, zInc);
  emSentido(sentidoRapido, yInicial, yFinal, yInc);
}

int ArquivoSegY::lento(int il, int xl) const { return _ordem == 0 ? il : xl; }
int ArquivoSegY::rapido(int il, int xl) const { return _ordem == 0 ? xl : il; }

int64_t ArquivoSegY::indiceNo(int il, int xl) const
{
  const int64_t r = _yIncArq != 0 ? (static_cast<int64_t>(rapido(il, xl)) - _yInicialArq) / _yIncArq : 0;
  const int64_t l = _zIncArq != 0 ? (static_cast<int64_t>(lento(il, xl)) - _zInicialArq) / _zIncArq : 0;
  // Kept below SEM_TRACO, which stands for "no trace".
  return std::max(-SEM_TRACO + 1, std::min(SEM_TRACO - 1, somaSat(r, produtoSat(l, _nyArq))));
}

int64_t ArquivoSegY::deslocamentoRegular(int il, int xl) const
{
  // For nodes of a regular file this is the spacing of the two nodes in file order times the
  // trace size, reckoned from the current trace (so that a missing trace before it does not
  // shift the jump); a node at or before the current trace gives the current trace.
  const int64_t d = somaSat(indiceNo(il, xl), -indiceNo(inlineCorrente, crosslineCorrente));
  if (d <= 0 || bytesTracoRegular <= 0)
    return posicaoCorrente;
  if (d > (INT64_MAX - posicaoCorrente) / bytesTracoRegular)
    return INT64_MAX;
  return posicaoCorrente + d * bytesTracoRegular;
}

// ---------------------------------------------------------------------------------------------
// Reading.

SegY* ArquivoSegY::abreLeitor() const
{
  return abreLeitor(nome_arquivo);
}

SegY* ArquivoSegY::abreLeitor(const std::string& nome) const
{
  std::unique_ptr<SegY> s(new SegY(nome.c_str()));
  aplicaParametros(s.get());
  return s.release();
}

std::string ArquivoSegY::confereDescricaoGuardada()
{
  if (nome_arquivo.empty() || ehParte)
    return std::string();
  std::unique_ptr<SegY> leitor;
  std::unique_ptr<ArquivoSegY> lido;
  try {
    leitor.reset(new SegY(nome_arquivo.c_str()));
    if (verificaAssinatura(leitor->getCabecalhoBinario()) != 1) {
      registraLeitor(leitor.get());
      return std::string();
    }
    lido.reset(new ArquivoSegY(leitor.get()));
    leitor.release(); // the new file took it over
  } catch (const ExcecaoBase& e) {
    return textoNaoRelido(e);
  }
  std::vector<std::string> diferencas = diferencasDe(*lido);
  if (codigo_do_tipo_do_atributo != lido->codigo_do_tipo_do_atributo)
    diferencas.push_back(textoFormatado("o formato das amostras (%d, antes %d)", lido->codigo_do_tipo_do_atributo,
                                        codigo_do_tipo_do_atributo));
  if (_ordem != lido->_ordem || sentidoLento != lido->sentidoLento || sentidoRapido != lido->sentidoRapido)
    diferencas.push_back("a ordem dos traços");
  if (_flagSwapBytes != lido->_flagSwapBytes || _byteLineNumber != lido->_byteLineNumber ||
      _byteCDPNumber != lido->_byteCDPNumber || _byteXCoord != lido->_byteXCoord || _byteYCoord != lido->_byteYCoord ||
      _trataFatorCoord != lido->_trataFatorCoord)
    diferencas.push_back("os parâmetros de leitura dos cabeçalhos");
  if (!diferencas.empty())
    adotaGeometriaDe(*lido);
  identidadeArquivo = lido->identidadeArquivo;
  return textoMudouDesdeOProjeto(diferencas);
}

void ArquivoSegY::adotaGeometriaDe(const ArquivoSegY& o)
{
  adotaDescricaoDe(o);
  _ordem = o._ordem;
  sentidoLento = o.sentidoLento;
  sentidoRapido = o.sentidoRapido;
  _tipo = o._tipo;
  _flagSwapBytes = o._flagSwapBytes;
  _byteLineNumber = o._byteLineNumber;
  _byteCDPNumber = o._byteCDPNumber;
  _byteXCoord = o._byteXCoord;
  _byteYCoord = o._byteYCoord;
  _trataFatorCoord = o._trataFatorCoord;
  _flagArquivoRegular = o._flagArquivoRegular;
  calculaLayoutArquivo();
}

void ArquivoSegY::registraLeitor(const SegY* leitor)
{
  struct stat st;
  identidadeArquivo = ::fstat(leitor->getDescritor(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
}

void ArquivoSegY::confereAberto(int descritor, const std::string& nome, const IdentidadeArquivo& identidade) const
{
  struct stat st;
  if (identidade.isConhecida() && ::fstat(descritor, &st) == 0 && !identidade.confere(st))
    throw ExcecaoLerArquivo(identidade.textoMudanca(nome, descricaoLida.empty() ? nome : descricaoLida, st).c_str());
}

void ArquivoSegY::aplicaParametros(SegY* s) const
{
  if (s->getSwap() != _flagSwapBytes)
    s->setSwap(_flagSwapBytes);
  s->setCodigoFormato(codigo_do_tipo_do_atributo);
  s->setParametrosLeitura(_byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord, _trataFatorCoord);
}

void ArquivoSegY::liberaLeitor()
{
  ritmoEscrita->encerra();
  // The threads' reads end before the reader goes.
  encerraLeituraPosicional();
  delete segy;
  segy = nullptr;
  bufferSubamostragem.clear();
  bufferSubamostragem.shrink_to_fit();
  lendo = false;
  gravando = false;
}

bool ArquivoSegY::iniciaLeitura(const GridVolumetrico& g)
{
  gridLeitura.copia(g);
  if (!grid.intercepta(gridLeitura) || !grid.contemSubGrid(gridLeitura) || !sobreNos(grid, gridLeitura))
    return false;
  liberaLeitor();
  segy = abreLeitor();
  // The file read must be the one whose geometry this file holds.
  try {
    confereAberto(segy->getDescritor(), nome_arquivo, identidadeArquivo);
  } catch (...) {
    liberaLeitor();
    throw;
  }
  _flagArquivoRegular = temAssinatura(segy->getCabecalhoBinario());
  // The caller's buffers hold bytes_por_atributo bytes per value; the reader writes its own width.
  if (bytes_por_atributo != segy->getBytesPorAmostraLida()) {
    liberaLeitor();
    throw ExcecaoArquivoSegY(this, "Tamanho de atributo incompativel com o codigo de tipo de atributo.");
  }

  calculaLayoutLeitura(gridLeitura);
  if (!janelaDeLeitura(&fatorSubamostragem, &amostrasLidasPorTraco)) {
    liberaLeitor();
    throw ExcecaoArquivoSegY(this, "Grid de leitura com mais amostras por traco do que cabem em um traco SegY.");
  }
  if (fatorSubamostragem >= 2) {
    const int64_t n = static_cast<int64_t>(amostrasLidasPorTraco) * bytes_por_atributo;
    try {
      bufferSubamostragem.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
      liberaLeitor();
      throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar memoria em iniciaLeitura.");
    }
  }

  lendo = true;
  // The reading's first node in the file's order.
  inlineEsperada = _ordem == 0 ? zInicial : yInicial;
  crosslineEsperada = _ordem == 0 ? yInicial : zInicial;
  esperadoAlemDoFim = false;
  calculaIndiceEsperado();
  inlineEntregue = inlineEsperada;
  crosslineEntregue = crosslineEsperada;
  lidoEmOrdem = false;
  // A file whose traces all lie at their places (one of the first trace's length per node, as
  // the size says) is read by arithmetic, in order and at the traces' places alike, each trace
  // checked against its node where it is read.
  densa = !ehParte && tracosNosLugares();
  porAritmetica = densa;
  reset();
  if (!ehParte)
    preparaLeituraPosicional(true);
  return true;
}

bool ArquivoSegY::tracosNosLugares()
{
  bytesTracoDenso = 0;
  amostrasTracoDenso = 0;
  const int descritor = segy->getDescritor();
  struct stat st;
  if (descritor < 0 || ::fstat(descritor, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  const int64_t inicio = segy->getInicioTracos();
  const int64_t nos = static_cast<int64_t>(_nyArq) * _nzArq;
  char h[TAMANHO_HEADER];
  auto le = [&](int64_t deslocamento) {
    int erro = 0;
    if (leEm64(descritor, h, TAMANHO_HEADER, deslocamento, &erro) != TAMANHO_HEADER)
      return false;
    if (_flagSwapBytes)
      SegY::trocaHeader(h, _byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord);
    return true;
  };
  auto eh = [&](int lentoNo, int rapidoNo) {
    return segy->getLine(h) == (_ordem == 0 ? lentoNo : rapidoNo) &&
           segy->getCrossline(h) == (_ordem == 0 ? rapidoNo : lentoNo);
  };
  if (nos <= 0 || !le(inicio))
    return false;
  const int amostras = segy->getNumAmostrasTraco(h);
  const int64_t bytesTraco = TAMANHO_HEADER + static_cast<int64_t>(amostras) * segy->getBytesPorAmostra();
  const int64_t bytes = segy->getBytesArquivo() - inicio;
  if (amostras <= 0 || !eh(_zInicialArq, _yInicialArq) || bytes % bytesTraco != 0 || bytes / bytesTraco != nos ||
      !le(inicio + (nos - 1) * bytesTraco) || !eh(_zFinalArq, _yFinalArq))
    return false;
  bytesTracoDenso = bytesTraco;
  amostrasTracoDenso = amostras;
  return true;
}

std::string ArquivoSegY::textoCabecalhoDanificado(int64_t deslocamento, int il, int xl, int amostras, int ilNo,
                                                  int xlNo, int amostrasNo) const
{
  return textoFormatado("Cabeçalho de traço danificado no byte %lld: inline %d, crossline %d, %d amostras, onde deve "
                        "estar o traço da inline %d, crossline %d, de %d amostras.",
                        static_cast<long long>(deslocamento), il, xl, amostras, ilNo, xlNo, amostrasNo);
}

void ArquivoSegY::confereNoDoArquivo()
{
  // Every trace of a file lies on a node of its grid, each after the one before it in the
  // file's order (the scan found the grid from them and refuses any other file): a header that
  // names another key, or a node already passed, is damaged (or the file was written again), and
  // the nodes around it cannot be told apart from absent ones.
  if (!grid.contemTraco(inlineCorrente, crosslineCorrente))
    throw ExcecaoArquivoSegY(this, textoFormatado("Cabeçalho de traço danificado no byte %lld: inline %d, crossline "
                                                  "%d, fora do grid do arquivo.",
                                                  static_cast<long long>(posicaoCorrente), inlineCorrente,
                                                  crosslineCorrente)
                                       .c_str());
  const int64_t indice = indiceNo(inlineCorrente, crosslineCorrente);
  if (caminhadoAntes.header >= 0 && indice <= indiceNo(caminhadoAntes.inlineNo, caminhadoAntes.crosslineNo))
    throw ExcecaoArquivoSegY(this, textoFormatado("Cabeçalho de traço danificado: a inline %d, crossline %d no byte "
                                                  "%lld vem depois da inline %d, crossline %d no byte %lld, fora da "
                                                  "ordem do arquivo.",
                                                  inlineCorrente, crosslineCorrente,
                                                  static_cast<long long>(posicaoCorrente), caminhadoAntes.inlineNo,
                                                  caminhadoAntes.crosslineNo,
                                                  static_cast<long long>(caminhadoAntes.header))
                                       .c_str());
  caminhadoAntes.header = posicaoCorrente;
  caminhadoAntes.inlineNo = inlineCorrente;
  caminhadoAntes.crosslineNo = crosslineCorrente;
}

void ArquivoSegY::confereDepoisDoFim(const char* erro)
{
  // The walk stops at the first trace past the reading's last line; in a file in order the
  // trace after it comes later still. One that comes before shows that header to be damaged
  // (a key far beyond, say), and the traces after it not absent.
  if (leProximoHeader(erro))
    confereNoDoArquivo();
}

bool ArquivoSegY::janelaDeLeitura(int* fator, int* lidas) const
{
  const float dtArq = grid.getTempoIncremento();
  const double razao = dtArq != 0.0f ? static_cast<double>(gridLeitura.getTempoIncremento()) / dtArq : 1.0;
  const int f = static_cast<int>(std::max(1L, arredonda(std::trunc(razao + 0.5))));
  // The samples a reading takes from each trace of the file; a SEG-Y trace holds at most 65535.
  const int64_t n = produtoSat(somaSat(produtoSat(static_cast<int64_t>(temposPorTracoLeitura) - 1, f), 1),
                               std::max(1, atributos_por_amostra));
  if (temposPorTracoLeitura < 1 || n > 65535)
    return false;
  *fator = f;
  *lidas = static_cast<int>(n);
  return true;
}

bool ArquivoSegY::iniciaLeitura()
{
  return iniciaLeitura(grid);
}

bool ArquivoSegY::terminaLeitura()
{
  liberaLeitor();
  return true;
}

bool ArquivoSegY::alemDoFimLento(int v) const
{
  return alem(v, zFinal, zInc);
}

void ArquivoSegY::calculaIndiceEsperado()
{
  if (esperadoAlemDoFim || alemDoFimLento(lento(inlineEsperada, crosslineEsperada)))
    indiceEsperado = -1;
  else
    indiceEsperado = indiceNo(inlineEsperada, crosslineEsperada);
}

void ArquivoSegY::avancaEsperado()
{
  int64_t l = lento(inlineEsperada, crosslineEsperada);
  int64_t r = static_cast<int64_t>(rapido(inlineEsperada, crosslineEsperada)) + yInc;
  if (yInc == 0 || alem(r, yFinal, yInc)) {
    r = yInicial;
    l += zInc;
    // A single run (or a slow key that cannot move) ends here.
    if (zInc == 0 || l > INT32_MAX || l < INT32_MIN)
      esperadoAlemDoFim = true;
  }
  if (!esperadoAlemDoFim) {
    inlineEsperada = static_cast<int>(_ordem == 0 ? l : r);
    crosslineEsperada = static_cast<int>(_ordem == 0 ? r : l);
  }
  calculaIndiceEsperado();
}

void ArquivoSegY::anotaCorrente()
{
  const char* h = reinterpret_cast<const char*>(headerCorrente);
  inlineCorrente = segy->getLine(h);
  crosslineCorrente = segy->getCrossline(h);
  xCorrente = segy->getCoordX(h);
  yCorrente = segy->getCoordY(h);
}

bool ArquivoSegY::leHeaderCorrente()
{
  posicaoCorrente = segy->posicao();
  if (segy->leHeaderTraco(reinterpret_cast<char*>(headerCorrente)) != 0)
    return false;
  anotaCorrente();
  return true;
}

bool ArquivoSegY::leProximoHeader(const char* erro)
{
  comMensagem(this, erro, [&] { segy->pulaAmostras(reinterpret_cast<char*>(headerCorrente)); });
  return leHeaderCorrente();
}

void ArquivoSegY::saltaParaHeader(int64_t deslocamento, const char* erro)
{
  comMensagem(this, erro, [&] {
    segy->posiciona(deslocamento);
    if (segy->leHeaderTraco(reinterpret_cast<char*>(headerCorrente)) != 0)
      throw ExcecaoBase();
  });
  posicaoCorrente = deslocamento;
  anotaCorrente();
}

bool ArquivoSegY::correnteNaLeitura()
{
  if (!gridLeitura.contemTraco(inlineCorrente, crosslineCorrente))
    return false;
  indiceCorrente = indiceNo(inlineCorrente, crosslineCorrente);
  return true;
}

bool ArquivoSegY::reset()
{
  segy->posicionaPrimeiroTraco();
  caminhadoAntes = Localizacao();
  if (!leHeaderCorrente()) {
    indiceCorrente = SEM_TRACO;
    return false;
  }
  const int64_t tamanho = segy->getBytesArquivo();
  const char* const erro = "Erro grave: nao conseguiu ler amostras em reset.";
  if (porAritmetica || _flagArquivoRegular) {
    const char* h = reinterpret_cast<const char*>(headerCorrente);
    bytesTracoRegular = static_cast<int64_t>(segy->getBytesTraco(h)) + TAMANHO_HEADER;
    if (!porAritmetica)
      confereNoDoArquivo();
    const int64_t d = deslocamentoRegular(_ordem == 0 ? zInicial : yInicial, _ordem == 0 ? yInicial : zInicial);
    if (d >= tamanho) {
      indiceCorrente = SEM_TRACO;
      return false;
    }
    if (d > posicaoCorrente) {
      saltaParaHeader(d, "Erro grave: EOF antes de encontrar primeiro traco do grid de leitura em arquivo regular "
                         "(metodo reset).");
      if (!porAritmetica)
        confereNoDoArquivo();
    }
    if (porAritmetica) {
      // Every node has its trace at its place (the first one is the file's first node): the trace
      // found there is checked against its node when it is delivered.
      indiceCorrente = indiceEsperado;
      return true;
    }
  } else {
    confereNoDoArquivo();
  }
  for (;;) {
    if (correnteNaLeitura())
      return true;
    if (alemDoFimLento(lento(inlineCorrente, crosslineCorrente))) {
      confereDepoisDoFim(erro);
      break;
    }
    if (!leProximoHeader(erro))
      break;
    confereNoDoArquivo();
  }
  indiceCorrente = SEM_TRACO;
  return false;
}

bool ArquivoSegY::posicionaProxTracoArq()
{
  if (porAritmetica) {
    // Straight to the expected node's place (where the stream already is when it is the next
    // trace of the file); the trace there is checked against the node when it is delivered, so
    // that a damaged one fails its own delivery, in order as at the traces' places.
    const int64_t d = deslocamentoRegular(inlineEsperada, crosslineEsperada);
    if (d >= segy->getBytesArquivo()) {
      indiceCorrente = SEM_TRACO;
      return false;
    }
    if (d == segy->posicao()) {
      if (!leHeaderCorrente())
        throw ExcecaoArquivoSegY(this, "Erro grave: EOF durante leitura de cabecalho (metodo posicionaProxTracoArq).");
    } else {
      saltaParaHeader(d, "Erro grave: EOF durante leitura de cabecalho (metodo posicionaProxTracoArq).");
    }
    indiceCorrente = indiceEsperado;
    return true;
  }
  if (!leHeaderCorrente()) {
    indiceCorrente = SEM_TRACO;
    return false;
  }
  confereNoDoArquivo();
  if (correnteNaLeitura())
    return true;
  if (_flagArquivoRegular) {
    // A regular file jumps straight to the expected node (a node it lacks gives the next trace).
    const int64_t d = deslocamentoRegular(inlineEsperada, crosslineEsperada);
    if (d >= segy->getBytesArquivo()) {
      indiceCorrente = SEM_TRACO;
      return false;
    }
    if (d != posicaoCorrente) {
      saltaParaHeader(d, "Erro grave: EOF durante leitura de cabecalho (metodo posicionaProxTracoArq).");
      confereNoDoArquivo();
    }
    indiceCorrente = indiceNo(inlineCorrente, crosslineCorrente);
    return true;
  }
  const char* const erro = "Erro grave: nao conseguiu ler amostras em posicionaProxTracoArq.";
  for (;;) {
    if (alemDoFimLento(lento(inlineCorrente, crosslineCorrente))) {
      confereDepoisDoFim(erro);
      break;
    }
    if (!leProximoHeader(erro))
      break;
    confereNoDoArquivo();
    if (correnteNaLeitura())
      return true;
  }
  indiceCorrente = SEM_TRACO;
  return false;
}

void ArquivoSegY::preencheHeader(unsigned char* h, const GridVolumetrico& g) const
{
  grava16(h + TR_ATRASO, limita16(arredonda(g.getTempoInicial())));
  grava16(h + TR_AMOSTRAS, limitaU16(amostrasPorTracoLeitura));
  grava16(h + TR_INTERVALO, limitaU16(arredonda(g.getTempoIncremento() * 1000.0)));
}

void ArquivoSegY::nomeiaNo(const SegY& s, unsigned char* h, int il, int xl) const
{
  char* c = reinterpret_cast<char*>(h);
  s.setLine(c, il);
  s.setCrossline(c, xl);
  double x = 0.0, y = 0.0;
  grid.getXY(il, xl, &x, &y);
  s.setCoordX(c, x);
  s.setCoordY(c, y);
}

void ArquivoSegY::headerFicticio(const SegY& s, unsigned char* h, int il, int xl) const
{
  std::memset(h, 0, TAMANHO_HEADER);
  nomeiaNo(s, h, il, xl);
  grava16(h + TR_IDENTIFICACAO, TRACO_FICTICIO);
  preencheHeader(h, gridLeitura);
}

long ArquivoSegY::primeiraAmostra(const unsigned char* header) const
{
  const float dtArq = grid.getTempoIncremento();
  const double atraso = le16(header + TR_ATRASO);
  if (dtArq == 0.0f)
    return 0;
  return arredonda((gridLeitura.getTempoInicial() - atraso) / dtArq) * std::max(1, atributos_por_amostra);
}

void ArquivoSegY::noDaLeitura(int64_t k, int* il, int* xl) const
{
  const int64_t corrida = tracosPorPainel > 0 ? k / tracosPorPainel : 0;
  const int64_t lugar = tracosPorPainel > 0 ? k % tracosPorPainel : 0;
  const int64_t l = zInicial + corrida * zInc;
  const int64_t r = yInicial + lugar * yInc;
  *il = static_cast<int>(_ordem == 0 ? l : r);
  *xl = static_cast<int>(_ordem == 0 ? r : l);
}

bool ArquivoSegY::carregaTraco(unsigned char* header, void* traco)
{
  if (!lendo || segy == nullptr || indiceEsperado < 0 || (traco == nullptr && localizando == nullptr))
    return false;
  if (localizando == nullptr)
    lidoEmOrdem = true;
  const int atributos = std::max(1, atributos_por_amostra);
  const int n = amostrasLidasPorTraco;

  // A trace behind the expected node (one a regular file's jump landed on, outside the reading
  // grid) cannot be delivered: pass over it. (Traces out of the file's order are refused where
  // they are read.)
  while (indiceCorrente < indiceEsperado) {
    comMensagem(this, "Erro grave: nao conseguiu ler amostras em carregaTraco.",
                [&] { segy->pulaAmostras(reinterpret_cast<char*>(headerCorrente)); });
    posicionaProxTracoArq();
  }

  if (indiceEsperado == indiceCorrente) {
    char* h = reinterpret_cast<char*>(headerCorrente);
    if (porAritmetica) {
      // The trace at the node's place must be that node's, of the file's length.
      const int amostras = segy->getNumAmostrasTraco(h);
      const int amostrasNo = static_cast<int>((bytesTracoRegular - TAMANHO_HEADER) / std::max(1, segy->getBytesPorAmostra()));
      if (inlineCorrente != inlineEsperada || crosslineCorrente != crosslineEsperada || amostras != amostrasNo)
        throw ExcecaoArquivoSegY(this, textoCabecalhoDanificado(posicaoCorrente, inlineCorrente, crosslineCorrente,
                                                                amostras, inlineEsperada, crosslineEsperada, amostrasNo)
                                           .c_str());
    } else if (inlineCorrente != inlineEsperada || crosslineCorrente != crosslineEsperada) {
      throw ExcecaoArquivoSegY(this, "Erro grave: leitura desalinhada");
    }
    if (header != nullptr) {
      std::memcpy(header, headerCorrente, TAMANHO_HEADER);
      preencheHeader(header, gridLeitura);
    }
    const int primeira = static_cast<int>(std::max(-1L, std::min<long>(INT32_MAX, primeiraAmostra(headerCorrente))));
    if (localizando != nullptr) {
      // The walk of a reading at the traces' places: the samples are read there.
      localizando->parte = parteLeitura;
      localizando->header = posicaoCorrente;
      localizando->amostras = segy->localizaAmostras(h, primeira, n);
    } else {
      void* destino = fatorSubamostragem >= 2 ? static_cast<void*>(bufferSubamostragem.data()) : traco;
      segy->leAmostras(h, static_cast<float*>(destino), primeira, n);
    }
    inlineEntregue = inlineCorrente;
    crosslineEntregue = crosslineCorrente;
    if (fatorSubamostragem >= 2 && localizando == nullptr) {
      const size_t grupo = static_cast<size_t>(atributos) * bytes_por_atributo;
      const unsigned char* o = bufferSubamostragem.data();
      unsigned char* d = static_cast<unsigned char*>(traco);
      for (int t = 0; t < temposPorTracoLeitura; ++t)
        std::memcpy(d + t * grupo, o + static_cast<size_t>(t) * fatorSubamostragem * grupo, grupo);
    }
    avancaEsperado();
    if (indiceEsperado >= 0)
      posicionaProxTracoArq();
    return true;
  }

  // The file lacks the expected node.
  inlineEntregue = inlineEsperada;
  crosslineEntregue = crosslineEsperada;
  if (localizando != nullptr) {
    localizando->parte = parteLeitura;
    localizando->header = -1;
    localizando->amostras = -1;
    localizando->inlineNo = inlineEsperada;
    localizando->crosslineNo = crosslineEsperada;
    avancaEsperado();
    return true;
  }
  if (header != nullptr)
    headerFicticio(*segy, header, inlineEsperada, crosslineEsperada);
  if (bytes_por_atributo == 1)
    std::memset(traco, 127, static_cast<size_t>(amostrasPorTracoLeitura));
  else
    std::fill_n(static_cast<float*>(traco), amostrasPorTracoLeitura, 0.0f);
  avancaEsperado();
  return true;
}

int ArquivoSegY::getInlineEsperada() const { return inlineEsperada; }
int ArquivoSegY::getCrosslineEsperada() const { return crosslineEsperada; }
bool ArquivoSegY::isLeituraEncerrada() const { return !lendo || indiceEsperado < 0; }
int ArquivoSegY::getInlineEntregue() const { return inlineEntregue; }
int ArquivoSegY::getCrosslineEntregue() const { return crosslineEntregue; }

void ArquivoSegY::sincronizaEsperado()
{
  if (!lendo)
    return;
  if (indiceCorrente == SEM_TRACO) {
    esperadoAlemDoFim = true;
    indiceEsperado = -1;
    return;
  }
  inlineEsperada = inlineCorrente;
  crosslineEsperada = crosslineCorrente;
  calculaIndiceEsperado();
}

template <class T>
void ArquivoSegY::exigeTipo() const
{
  const bool real = std::is_same<T, float>::value;
  if (bytes_por_atributo == (real ? 4 : 1))
    return;
  char texto[160];
  std::snprintf(texto, sizeof texto,
                real ? "Tentativa de ler amostras como ponto flutuante\nde arquivo com codigo de tipo de atributo = %d"
                     : "Tentativa de ler amostras como unsigned char\nde arquivo com codigo de tipo de atributo = %d",
                codigo_do_tipo_do_atributo);
  throw ExcecaoArquivoSegY(this, texto);
}

int64_t ArquivoSegY::lugarNoBloco(int64_t k) const
{
  // The block is inline-major and its keys increase: trace k of the reading is node (run
  // k / traces per run, k % traces per run) in the file's order, counted back from the end of a
  // key that decreases along the file; in order 1 a run is a crossline.
  int64_t s = k / tracosPorPainel;
  int64_t f = k % tracosPorPainel;
  if (zInc < 0)
    s = numPaineis - 1 - s;
  if (yInc < 0)
    f = tracosPorPainel - 1 - f;
  return _ordem == 0 ? s * tracosPorPainel + f : f * numPaineis + s;
}

template <class T>
bool ArquivoSegY::leTracoDe(unsigned char* header, T* traco)
{
  exigeTipo<T>();
  return carregaTraco(header, traco);
}

template <class T>
bool ArquivoSegY::leInlineDe(unsigned char* headers, T* linha)
{
  exigeTipo<T>();
  for (int i = 0; i < tracosPorPainel; ++i) {
    unsigned char* h = headers != nullptr ? headers + static_cast<size_t>(i) * TAMANHO_HEADER : nullptr;
    if (!carregaTraco(h, linha + static_cast<size_t>(i) * amostrasPorTracoLeitura))
      return false;
  }
  return true;
}

template <class T>
bool ArquivoSegY::leBlocoDe(unsigned char* headers, T* bloco)
{
  exigeTipo<T>();
  const int64_t total = static_cast<int64_t>(numPaineis) * tracosPorPainel;
  for (int64_t k = 0; k < total; ++k) {
    const int64_t lugar = lugarNoBloco(k);
    unsigned char* h = headers != nullptr ? headers + lugar * TAMANHO_HEADER : nullptr;
    if (!carregaTraco(h, bloco + lugar * amostrasPorTracoLeitura))
      return false;
  }
  return true;
}

bool ArquivoSegY::leTraco(unsigned char* header, unsigned char* traco) { return leTracoDe(header, traco); }
bool ArquivoSegY::leTraco(unsigned char* header, float* traco) { return leTracoDe(header, traco); }
bool ArquivoSegY::leTraco(unsigned char* traco) { return leTracoDe<unsigned char>(nullptr, traco); }
bool ArquivoSegY::leTraco(float* traco) { return leTracoDe<float>(nullptr, traco); }
bool ArquivoSegY::leInline(unsigned char* headers, unsigned char* linha) { return leInlineDe(headers, linha); }
bool ArquivoSegY::leInline(unsigned char* headers, float* linha) { return leInlineDe(headers, linha); }
bool ArquivoSegY::leInline(unsigned char* linha) { return leInlineDe<unsigned char>(nullptr, linha); }
bool ArquivoSegY::leInline(float* linha) { return leInlineDe<float>(nullptr, linha); }
bool ArquivoSegY::leBloco(unsigned char* bloco) { return leBlocoDe<unsigned char>(nullptr, bloco); }
bool ArquivoSegY::leBloco(float* bloco) { return leBlocoDe<float>(nullptr, bloco); }
bool ArquivoSegY::leBloco(unsigned char* headers, unsigned char* bloco) { return leBlocoDe(headers, bloco); }
bool ArquivoSegY::leBloco(unsigned char* headers, float* bloco) { return leBlocoDe(headers, bloco); }

bool ArquivoSegY::leTraco(int, float*)
{
  throw ExcecaoFuncionalidadeNaoImplementada("ArquivoSegY::leTraco(int i, float*)");
}

bool ArquivoSegY::leTraco(int, int, float*)
{
  throw ExcecaoFuncionalidadeNaoImplementada("ArquivoSegY::leTraco(int i, int j, float*)");
}

unsigned char* ArquivoSegY::alocaHeader()
{
  unsigned char* h = new (std::nothrow) unsigned char[TAMANHO_HEADER]();
  if (h == nullptr)
    throw ExcecaoMemoriaInsuficiente("ArquivoSegY::alocaHeader");
  return h;
}

unsigned char* ArquivoSegY::alocaVetorHeader(int n)
{
  unsigned char* h = n >= 0 ? new (std::nothrow) unsigned char[static_cast<size_t>(n) * TAMANHO_HEADER]() : nullptr;
  if (h == nullptr)
    throw ExcecaoMemoriaInsuficiente("ArquivoSegY::alocaVetorHeader");
  return h;
}

// ---------------------------------------------------------------------------------------------
// Histograms.

bool ArquivoSegY::getHistograma(int nTracos, Quantizador* q, int* classes, int nClasses)
{
  if (q == nullptr || classes == nullptr || nClasses <= 0)
    return false;
  std::fill_n(classes, nClasses, 0);
  const size_t n = static_cast<size_t>(std::max(0, amostrasPorTracoLeitura));
  std::vector<float> reais;
  std::vector<unsigned char> bytes, codigos;
  try {
    reais.resize(std::max<size_t>(n, 1));
    codigos.resize(std::max<size_t>(n, 1));
    if (bytes_por_atributo == 1)
      bytes.resize(std::max<size_t>(n, 1));
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente("ArquivoSegY::getHistograma");
  }
  const bool todos = nTracos < 0;
  const int64_t total = todos ? static_cast<int64_t>(numPaineis) * tracosPorPainel : nTracos;
  unsigned char h[TAMANHO_HEADER];
  for (int64_t k = 0; k < total; ++k) {
    void* destino = bytes_por_atributo == 1 ? static_cast<void*>(bytes.data()) : static_cast<void*>(reais.data());
    if (!carregaTraco(h, destino)) {
      if (todos)
        throw ExcecaoArquivoSegY(this, "Erro grave no Tarn: falha em carregaTraco chamado por getHistograma.");
      break;
    }
    if (le16(h + TR_IDENTIFICACAO) == TRACO_FICTICIO)
      continue;
    if (bytes_por_atributo == 1)
      for (size_t i = 0; i < n; ++i)
        reais[i] = bytes[i];
    q->quantiza(reais.data(), codigos.data(), static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      ++classes[std::min<int>(codigos[i], nClasses - 1)];
  }
  return true;
}

bool ArquivoSegY::getHistograma(Quantizador* q, int* classes, int nClasses)
{
  return getHistograma(-1, q, classes, nClasses);
}

// ---------------------------------------------------------------------------------------------
// Writing.

bool ArquivoSegY::iniciaEscrita()
{
  liberaLeitor();
  amostrasGravadas = 0;
  somaQuadrados = 0.0;
  ultimoGravado = -1;
  menor_valor = FLT_MAX;
  maior_valor = -FLT_MAX;

  // The text and binary headers of the model, read in its own byte order.
  char bin[SegY::TAMANHO_CABECALHO_BINARIO];
  std::string texto;
  {
    std::unique_ptr<SegY> modelo(new SegY(arquivoModelo.c_str()));
    if (!aplicaBlocoPrivado(modelo.get()) && modelo->getSwap() != swapModelo)
      modelo->setSwap(swapModelo);
    std::memcpy(bin, modelo->getCabecalhoBinario(), sizeof bin);
    texto = modelo->getCabecalhoTexto();
  }

  calculaLayoutArquivo();
  calculaLayoutLeitura(grid);
  if (amostrasPorTracoLeitura < 1 || amostrasPorTracoLeitura > 65535)
    throw ExcecaoArquivoSegY(this, "Numero de amostras por traco fora do intervalo de 1 a 65535 de arquivos SegY.");
  grava16(bin + BIN_FORMATO, codigo_do_tipo_do_atributo);
  grava16(bin + BIN_AMOSTRAS, amostrasPorTracoLeitura);
  grava16(bin + BIN_INTERVALO, limitaU16(arredonda(grid.getTempoIncremento() * 1000.0)));
  // No extended text header is written after the model's binary header.
  grava16(bin + BIN_ESTENDIDOS, 0);
  // The writer writes big-endian, and the block says so.
  _flagSwapBytes = true;
  _flagArquivoRegular = true;
  gravaBlocoPrivado(bin);

  // Written beside the old file, which keeps its bytes until the new one is whole.
  std::unique_ptr<GravacaoArquivo> novo(conjuntoEscrita != nullptr ? new GravacaoArquivo(nome_arquivo, conjuntoEscrita)
                                                                    : new GravacaoArquivo(nome_arquivo));
  std::unique_ptr<SegY> s(new SegY(novo->abre(), nome_arquivo.c_str(), texto.c_str(), bin));
  s->setCodigoFormato(codigo_do_tipo_do_atributo);
  s->setParametrosLeitura(_byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord, _trataFatorCoord);
  segy = s.release();
  gravacao = std::move(novo);
  fatorSubamostragem = 1;
  inlineNoEscrita = _ordem == 0 ? _zInicialArq : _yInicialArq;
  crosslineNoEscrita = _ordem == 0 ? _yInicialArq : _zInicialArq;
  gravando = true;
  // The traces written at their places are paced; the headers before them count as written.
  if (escritaPosicional()) {
    ritmoEscrita->inicia(segy->getDescritor());
    ritmoEscrita->gravados(0, segy->getInicioTracos());
  }
  return true;
}

bool ArquivoSegY::terminaEscrita()
{
  std::unique_ptr<GravacaoArquivo> fechado = fechaEscrita();
  if (!fechado)
    return false;
  fechado->substitui();
  // The file now at the name is the one this file describes.
  struct stat st;
  identidadeArquivo = ::stat(nome_arquivo.c_str(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  return true;
}

void ArquivoSegY::setConjuntoEscrita(GravacaoConjunto* conjunto) { conjuntoEscrita = conjunto; }

std::unique_ptr<GravacaoArquivo> ArquivoSegY::fechaEscrita()
{
  if (!gravando || segy == nullptr)
    return nullptr;
  std::unique_ptr<GravacaoArquivo> fechado = std::move(gravacao);
  int erro = 0;
  try {
    if (getQuantizador() == nullptr) {
      char bin[SegY::TAMANHO_CABECALHO_BINARIO];
      std::memcpy(bin, segy->getCabecalhoBinario(), sizeof bin);
      gravaBlocoPrivado(bin);
      segy->setCabecalhoBinario(bin);
      segy->gravaCabecalhoBinario();
    }
    // Flushed and closed, not synced: the loop would wait for the whole file to reach the disk.
    erro = segy->fecha();
  } catch (...) {
    liberaLeitor();
    throw;
  }
  liberaLeitor();
  if (erro != 0)
    throw ExcecaoGravarArquivo(nome_arquivo.c_str(), erro);
  return fechado;
}

void ArquivoSegY::abandonaEscrita()
{
  if (gravando)
    liberaLeitor();
  gravacao.reset();
}

void ArquivoSegY::avancaNoEscrita()
{
  int64_t l = lento(inlineNoEscrita, crosslineNoEscrita);
  int64_t r = static_cast<int64_t>(rapido(inlineNoEscrita, crosslineNoEscrita)) + _yIncArq;
  if (_yIncArq == 0 || alem(r, _yFinalArq, _yIncArq)) {
    r = _yInicialArq;
    l += _zIncArq;
  }
  l = limitaInt(l);
  inlineNoEscrita = static_cast<int>(_ordem == 0 ? l : r);
  crosslineNoEscrita = static_cast<int>(_ordem == 0 ? r : l);
}

void ArquivoSegY::contaAmostras(const float* v, int n)
{
  for (int i = 0; i < n; ++i) {
    somaQuadrados += static_cast<double>(v[i]) * v[i];
    // The range written is that of the finite samples.
    if (std::isfinite(v[i])) {
      menor_valor = std::min(menor_valor, v[i]);
      maior_valor = std::max(maior_valor, v[i]);
    }
  }
  amostrasGravadas += n;
}

void ArquivoSegY::contaCodigos(const unsigned char* v, int n, int64_t* soma, unsigned char* menor, unsigned char* maior)
{
  // The squares are whole numbers: summed as integers and then added to the file's sum, they
  // give the sum one code at a time gives (exact either way, in any order), without a chain of
  // real additions that would hold back the writing of a whole run.
  int64_t s = 0;
  unsigned char mi = 255, ma = 0;
  int i = 0;
#ifdef __SSE2__
  // Sixteen codes at a time; a trace of at most 65535 codes keeps each 32-bit lane below 2^31.
  if (n <= 65535 && n >= 16) {
    __m128i somas = _mm_setzero_si128();
    __m128i menores = _mm_set1_epi8(static_cast<char>(0xFF)), maiores = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128(), centro = _mm_set1_epi16(127);
    for (; i + 16 <= n; i += 16) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
      menores = _mm_min_epu8(menores, c);
      maiores = _mm_max_epu8(maiores, c);
      const __m128i baixo = _mm_sub_epi16(_mm_unpacklo_epi8(c, zero), centro);
      const __m128i alto = _mm_sub_epi16(_mm_unpackhi_epi8(c, zero), centro);
      somas = _mm_add_epi32(somas, _mm_add_epi32(_mm_madd_epi16(baixo, baixo), _mm_madd_epi16(alto, alto)));
    }
    alignas(16) int32_t lanes[4];
    alignas(16) unsigned char mins[16], maxs[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), somas);
    _mm_store_si128(reinterpret_cast<__m128i*>(mins), menores);
    _mm_store_si128(reinterpret_cast<__m128i*>(maxs), maiores);
    for (int k = 0; k < 4; ++k)
      s += lanes[k];
    for (int k = 0; k < 16; ++k) {
      mi = std::min(mi, mins[k]);
      ma = std::max(ma, maxs[k]);
    }
  }
#endif
  for (; i < n; ++i) {
    const int d = static_cast<int>(v[i]) - 127;
    s += d * d;
    mi = std::min(mi, v[i]);
    ma = std::max(ma, v[i]);
  }
  *soma += s;
  *menor = std::min(*menor, mi);
  *maior = std::max(*maior, ma);
}

void ArquivoSegY::somaCodigos(int64_t n, int64_t soma, unsigned char menor, unsigned char maior)
{
  if (n <= 0)
    return;
  somaQuadrados += static_cast<double>(soma);
  menor_valor = std::min(menor_valor, static_cast<float>(menor));
  maior_valor = std::max(maior_valor, static_cast<float>(maior));
  amostrasGravadas += n;
}

void ArquivoSegY::contaAmostras(const unsigned char* v, int n)
{
  int64_t soma = 0;
  unsigned char menor = 255, maior = 0;
  contaCodigos(v, n, &soma, &menor, &maior);
  somaCodigos(n, soma, menor, maior);
}

template <class T>
bool ArquivoSegY::gravaTracoDe(unsigned char* header, T* traco)
{
  if (!gravando || segy == nullptr || header == nullptr || traco == nullptr ||
      bytes_por_atributo != (std::is_same<T, float>::value ? 4 : 1))
    return false;
  preencheHeader(header, grid);
  contaAmostras(traco, amostrasPorTracoLeitura);
  segy->gravaTraco(reinterpret_cast<char*>(header), traco);
  inlineGravada = segy->getLine(reinterpret_cast<const char*>(header));
  crosslineGravada = segy->getCrossline(reinterpret_cast<const char*>(header));
  avancaNoEscrita();
  return true;
}

template <class T>
bool ArquivoSegY::gravaTracoSemHeader(T* traco)
{
  // A file written without headers still names its nodes, so that it reopens on its grid.
  unsigned char h[TAMANHO_HEADER] = {};
  if (segy != nullptr)
    nomeiaNo(*segy, h, inlineNoEscrita, crosslineNoEscrita);
  return gravaTracoDe(h, traco);
}

template <class T>
bool ArquivoSegY::gravaInlineDe(unsigned char* headers, T* linha)
{
  for (int i = 0; i < tracosPorPainel; ++i) {
    T* t = linha + static_cast<size_t>(i) * amostrasPorTracoLeitura;
    const bool ok =
        headers != nullptr ? gravaTraco(headers + static_cast<size_t>(i) * TAMANHO_HEADER, t) : gravaTraco(t);
    if (!ok)
      return false;
  }
  return true;
}

template <class T>
bool ArquivoSegY::gravaBlocoDe(unsigned char* headers, T* bloco)
{
  // The file takes its traces in file order.
  const int64_t total = static_cast<int64_t>(numPaineis) * tracosPorPainel;
  for (int64_t k = 0; k < total; ++k) {
    const int64_t lugar = lugarNoBloco(k);
    T* t = bloco + lugar * amostrasPorTracoLeitura;
    const bool ok = headers != nullptr ? gravaTraco(headers + lugar * TAMANHO_HEADER, t) : gravaTraco(t);
    if (!ok)
      return false;
  }
  return true;
}

bool ArquivoSegY::gravaTraco(unsigned char* header, unsigned char* traco) { return gravaTracoDe(header, traco); }
bool ArquivoSegY::gravaTraco(unsigned char* header, float* traco) { return gravaTracoDe(header, traco); }

bool ArquivoSegY::gravaTraco(unsigned char* traco) { return gravaTracoSemHeader(traco); }
bool ArquivoSegY::gravaTraco(float* traco) { return gravaTracoSemHeader(traco); }

bool ArquivoSegY::gravaInline(unsigned char* headers, unsigned char* linha) { return gravaInlineDe(headers, linha); }
bool ArquivoSegY::gravaInline(unsigned char* headers, float* linha) { return gravaInlineDe(headers, linha); }
bool ArquivoSegY::gravaInline(unsigned char* linha) { return gravaInlineDe<unsigned char>(nullptr, linha); }
bool ArquivoSegY::gravaInline(float* linha) { return gravaInlineDe<float>(nullptr, linha); }
bool ArquivoSegY::gravaBloco(unsigned char* headers, unsigned char* bloco) { return gravaBlocoDe(headers, bloco); }
bool ArquivoSegY::gravaBloco(unsigned char* headers, float* bloco) { return gravaBlocoDe(headers, bloco); }
bool ArquivoSegY::gravaBloco(unsigned char* bloco) { return gravaBlocoDe<unsigned char>(nullptr, bloco); }
bool ArquivoSegY::gravaBloco(float* bloco) { return gravaBlocoDe<float>(nullptr, bloco); }

int64_t ArquivoSegY::getBytesGravados() const { return gravando && segy != nullptr ? segy->getBytesArquivo() : 0; }
int64_t ArquivoSegY::getAmostrasGravadas() const { return amostrasGravadas; }
double ArquivoSegY::getSomaQuadrados() const { return somaQuadrados; }
int ArquivoSegY::getInlineGravada() const { return inlineGravada; }
int ArquivoSegY::getCrosslineGravada() const { return crosslineGravada; }

int64_t ArquivoSegY::getBytesTracoGravado() const
{
  const int largura = segy != nullptr ? segy->getBytesPorAmostra() : bytes_por_atributo;
  return TAMANHO_HEADER + static_cast<int64_t>(amostrasPorTracoLeitura) * largura;
}
