// ArquivoSegY: construction (from a reader, from a scan, from the project text, as a copy), the
// private block's delegates, the project text, the parameters and layouts, the check of the
// description a project kept against the file, and the histograms of a reading. The reading in
// order is in ArquivoSegYLeitura.cpp, the writing in ArquivoSegYEscrita.cpp, the reading at the
// traces' places in ArquivoSegYPosicional.cpp.
#include "ArquivoSegY.h"

#include "BlocoPrivadoSegY.h"
#include "CamposSegY.h"
#include "ExcecaoArquivoSegY.h"
#include "ExcecaoBase.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "GeometriaRegularSegY.h"
#include "Item.h"
#include "LocalidadeC.h"
#include "MarcaDoTexto.h"
#include "Quantizador.h"
#include "SegY.h"
#include "SegY3D.h"
#include "TextoPersistente.h"
#include "limitaInt.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

namespace {

const char* const CLASSE_SEGY = "ArquivoSegY";

// A grid's runs in file order (order 0: one run per inline): the first, last and step of the
// slow key (one value per run) and of the fast key (along a run), the traces per run and the
// runs.
void corridas(const GridVolumetrico& g, int ordem, int& lentoInicial, int& lentoFinal, int& lentoInc,
              int& rapidoInicial, int& rapidoFinal, int& rapidoInc, int& tracosPorCorrida, int& numCorridas)
{
  // Example: inlines 100 to 110 step 2 and crosslines 1 to 50 step 1 give, in order 0, 6 runs of
  // 50 traces with the inline as the slow key; in order 1 the same grid gives 50 runs of 6 traces
  // with the crossline as the slow key. Both layouts, the file's and the reading's, are built from
  // here, so the two agree on which key is slow.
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
  // A step that is already negative is left as it is, so a key is not turned twice. Example: with
  // sentido -1, 100 to 110 step 2 becomes 110 to 100 step -2.
  if (sentido >= 0 || inc < 0)
    return;
  std::swap(inicial, final);
  inc = -inc;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction.

ArquivoSegY::ArquivoSegY() : ArquivoVolumetrico()
{
  atributos_por_amostra = 1;
  setCodigoTipoAtributo(1);
}

// The base constructor takes its own keys first; then the keys are read here in the order in which
// imprime writes them. A key added to one must be added at the same place in the other.
ArquivoSegY::ArquivoSegY(FILE* f) : ArquivoVolumetrico(f)
{
  LocalidadeC c;
  auto le = [&](const char* chave) { return TextoPersistente::leInteiro(f, CLASSE_SEGY, chave); };
  _flagSwapBytes = le("_flagSwapBytes") == 1;
  _byteLineNumber = le("_byteLineNumber");
  _byteCDPNumber = le("_byteCDPNumber");
  _byteXCoord = le("_byteXCoord");
  _byteYCoord = le("_byteYCoord");
  _trataFatorCoord = le("_trataFatorCoord") == 1;
  _ordem = le("_ordem") != 0 ? 1 : 0;
  int tipo = le("_tipo");
  // 1 is what a copy gets and 2 what a file described from a reader gets; a stored value other
  // than 0 or 1 is taken as 2.
  _tipo = tipo == 0 || tipo == 1 ? tipo : 2;
  // Projects below version 5 hold extra keys in between the current ones, so each group has to be
  // read at its own place and not gathered in one block.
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
  // Of these layout values only the signs of the two steps have a lasting effect:
  // calculaLayoutArquivo, at the end, writes all of them again from the grid.
  _zInicialArq = le("_zInicialArq");
  _zFinalArq = le("_zFinalArq");
  _zIncArq = le("_zIncArq");
  _yInicialArq = le("_yInicialArq");
  _yFinalArq = le("_yFinalArq");
  _yIncArq = le("_yIncArq");
  if (antigo) {
    // Read only to get past the key; the value is dropped.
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
    // This must come before calculaLayoutArquivo, which overwrites the stored steps. Example: a
    // stored _zIncArq of -2 over inlines 100 to 110 step 2 gives sentidoLento -1, and the layout
    // then comes out again as 110, 100, -2. With a grid step of zero or less the directions keep
    // their initial values.
    sentidoLento = _zIncArq < 0 ? -1 : 1;
    sentidoRapido = _yIncArq < 0 ? -1 : 1;
  }
  // The layout is derived from the grid, which is what the file holds: a stored layout that
  // disagrees with it (a sub-grid copy saved by an older version kept its source's) would send
  // the reading to the wrong traces.
  calculaLayoutArquivo();
}

// The cast picks the overload: a bare nullptr would fit the SegY3D pointer just as well and the
// call would be ambiguous.
ArquivoSegY::ArquivoSegY(SegY* leitor) : ArquivoSegY(leitor, static_cast<const GridVolumetrico*>(nullptr)) {}

// Takes over the reader only on success: the delete is the last statement, so when anything before
// it throws the reader still belongs to the caller. confereDescricaoGuardada relies on this.
ArquivoSegY::ArquivoSegY(SegY* leitor, const GridVolumetrico* subGrid) : ArquivoSegY()
{
  if (leitor == nullptr)
    throw ExcecaoArquivoSegY("Leitor SegY inexistente.");
  // With a signature of 1 the block's parameters are put in the reader first, because
  // iniciaDoLeitor copies them from there, and the geometry comes without a SegY3D scan. Any other
  // answer goes through the format check and the scan, and subGrid takes part only there.
  if (verificaAssinatura(leitor->getCabecalhoBinario()) == 1) {
    aplicaBlocoPrivado(leitor);
    iniciaDoLeitor(leitor);
    geometriaRegular(leitor);
  } else {
    verificaLeitor(leitor);
    iniciaDoLeitor(leitor);
    geometriaDaVarredura(leitor, subGrid);
  }
  // Needs the grid, _ordem and both directions, so it follows the geometry in either branch.
  calculaLayoutArquivo();
  // The identity is taken from the reader's open descriptor, so this has to be done before the
  // reader is deleted.
  registraLeitor(leitor);
  delete leitor;
}

// For a caller that has already made the scan. On success the reader is deleted here; the scan is
// only read and stays with the caller.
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
  // Set after setCodigoTipoAtributo, which puts its own width of 1 or 4 in this field. The other
  // way round, a caller's width of 2 for code 3 would be replaced by 4.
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

// Makes the description of a file to be written: it has the source's parameters, grid order,
// directions and both layouts, but starts with an empty amplitude range and remembers the source's
// path and byte order as its model. The body takes neither segy nor pastaSaida from the source,
// since the destructor releases both and sharing them would release them twice.
ArquivoSegY::ArquivoSegY(const ArquivoSegY& o) : ArquivoVolumetrico(o)
{
  _tipo = 1;
  // An inverted range: the first finite value compared with it becomes both the smallest and the
  // largest.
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
  // A negative value means that no folder descriptor is open; 0 is a valid descriptor and is
  // closed too.
  if (pastaSaida >= 0)
    ::close(pastaSaida);
}

ArquivoSegY* ArquivoSegY::criaCopia()
{
  // Gives null when there is no memory for the object itself, so callers must test the result.
  // Exceptions thrown inside the copy constructor, such as by its string copies, still come out.
  return new (std::nothrow) ArquivoSegY(*this);
}

// Expects a reader whose parameters are already settled: a private block has to be applied to it
// before this call. The geometry, the amplitude range and the layout are left for the caller to
// fill in afterwards.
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
  // The reader's width has the last word, so it comes after setCodigoTipoAtributo, which would
  // otherwise leave 1 or 4 here.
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
  // In order 0 a run goes along the crosslines, so the inline is the slow key; in order 1 the two
  // change places. The directions must be set before cantosDasCorridas, which uses them to sort
  // the corners.
  sentidoLento = _ordem == 0 ? sentidoLinha : sentidoCdp;
  sentidoRapido = _ordem == 0 ? sentidoCdp : sentidoLinha;
  const int il0 = v->getLinhaInicial(), il1 = v->getLinhaFinal();
  const int xl0 = v->getCdpInicial(), xl1 = v->getCdpFinal();
  // The absolute value is taken in 64 bits because that of the smallest int does not fit an int:
  // -2147483648 becomes 2147483648 here and is then held at 2147483647 when given to the grid.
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
    // With both keys decreasing, the corners 1, 2, 3, 4 become 3, 4, 1, 2 here and 4, 3, 2, 1
    // after the second exchange: the file's last trace is then the grid's first corner, at the
    // smallest inline and crossline.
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
  const GeometriaRegularSegY g(leitor, atributos_por_amostra);
  menor_valor = g.getMenor();
  maior_valor = g.getMaior();
  // The order and the directions have to be in place before cantosDasCorridas is called below,
  // since it arranges the corners by them.
  _ordem = g.getOrdem();
  sentidoLento = g.getSentidoLento();
  sentidoRapido = g.getSentidoRapido();
  g.aplicaLimites(grid);
  cantosDasCorridas(g.x1, g.y1, g.x2, g.y2, g.x3, g.y3, g.x4, g.y4);
}

// Refuses a file before the scan spends time on it. Its failures reach the caller as
// ExcecaoArquivoSegY, and a null reader passes without a check.
void ArquivoSegY::verificaLeitor(SegY* leitor)
{
  if (leitor == nullptr)
    return;
  const int codigo = leitor->getCodigoFormato();
  // Any signature answer but -1 counts here, while the constructor wants exactly 1 to rely on the
  // block. A file with some other answer therefore gets this far and may still use code 6.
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
    // The first handler lets an ExcecaoArquivoSegY through untouched and has to stand before the
    // general one, which would rebuild it from its message alone.
    leitor->verificaAmostras();
  } catch (ExcecaoArquivoSegY&) {
    throw;
  } catch (ExcecaoBase& e) {
    throw ExcecaoArquivoSegY(e.getMensagem());
  }
}

// ---------------------------------------------------------------------------------------------
// The private block.

int ArquivoSegY::verificaAssinatura(const char* h) { return BlocoPrivadoSegY::verificaAssinatura(h); }
bool ArquivoSegY::temAssinatura(const char* h) { return verificaAssinatura(h) != -1; }
bool ArquivoSegY::aplicaBlocoPrivado(SegY* leitor) { return BlocoPrivadoSegY::aplica(leitor); }
int ArquivoSegY::getAtributosDoBloco(const char* h) { return BlocoPrivadoSegY::getAtributos(h); }
Quantizador* ArquivoSegY::criaQuantizadorDoBloco(const char* h) { return BlocoPrivadoSegY::criaQuantizador(h); }
bool ArquivoSegY::getMenorDoBloco(const char* h, float* menor) { return BlocoPrivadoSegY::getMenor(h, menor); }
bool ArquivoSegY::getMaiorDoBloco(const char* h, float* maior) { return BlocoPrivadoSegY::getMaior(h, maior); }

// Takes the fields as they stand at the call, the amplitude range included: in a fresh copy that
// is still FLT_MAX to -FLT_MAX.
void ArquivoSegY::gravaBlocoPrivado(char* h) const
{
  BlocoPrivadoSegY::Conteudo c;
  c.atributosPorAmostra = atributos_por_amostra;
  c.swap = _flagSwapBytes;
  c.trataFatorCoord = _trataFatorCoord;
  c.byteLine = _byteLineNumber;
  c.byteCDP = _byteCDPNumber;
  c.byteX = _byteXCoord;
  c.byteY = _byteYCoord;
  c.quantizador = getQuantizador();
  c.menor = menor_valor;
  c.maior = maior_valor;
  BlocoPrivadoSegY::grava(c, h);
}

// ---------------------------------------------------------------------------------------------
// Project text, parameters and layouts.

bool ArquivoSegY::marcaDoTexto(MarcaDoTexto& m)
{
  // Marks the same values that imprime writes after the base part, so that a change in the text
  // also changes the mark. A field added to imprime has to be added here.
  marcaArquivo(m);
  for (bool b : {_flagSwapBytes, _trataFatorCoord, _flagArquivoRegular})
    m.valor(b);
  for (int v : {_byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord, _ordem, _tipo, _zInicialArq, _zFinalArq,
                _zIncArq, _yInicialArq, _yFinalArq, _yIncArq, _nxArq, _nyArq, _nzArq})
    m.valor(v);
  // True only for an object of exactly this class: a derived one may print more than is marked
  // here, and must override this method to answer for its own text.
  return typeid(*this) == typeid(ArquivoSegY);
}

// The directions have no keys of their own: they travel as the signs of _zIncArq and _yIncArq,
// from which the project constructor takes them back.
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
  // The old count is read before the base call replaces it, and held at 1 or more so that the
  // division below is valid.
  const int b = std::max(1, atributos_por_amostra);
  // Dividing by the old count gives the times per trace, which the new count then multiplies.
  // Example: 1000 samples with 2 attributes are 500 times, and with 3 attributes become 1500
  // samples. The product saturates and is then limited to an int.
  auto escala = [&](int v) { return limitaInt(CamposSegY::produtoSat(n, v / b)); };
  amostrasPorTracoLeitura = escala(amostrasPorTracoLeitura);
  _nxArq = escala(_nxArq);
  ArquivoVolumetrico::setAtributosPorAmostra(n);
}

void ArquivoSegY::setCodigoTipoAtributo(int codigo)
{
  ArquivoVolumetrico::setCodigoTipoAtributo(codigo);
  // Code 6 gives one byte and the other codes of the range four. A code outside 1 to 8 leaves the
  // width as it was.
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

// Call it after any change to the grid, _ordem, the directions or the attributes per sample, since
// every file layout field is derived from them. The product is made in 64 bits and then limited,
// so a long trace with many attributes does not overflow.
void ArquivoSegY::calculaLayoutArquivo()
{
  const int64_t nx = static_cast<int64_t>(grid.getNumTempos()) * atributos_por_amostra;
  _nxArq = limitaInt(nx);
  corridas(grid, _ordem, _zInicialArq, _zFinalArq, _zIncArq, _yInicialArq, _yFinalArq, _yIncArq, _nyArq, _nzArq);
  emSentido(sentidoLento, _zInicialArq, _zFinalArq, _zIncArq);
  emSentido(sentidoRapido, _yInicialArq, _yFinalArq, _yIncArq);
}

// The same derivation for the grid asked of a reading, which may be only a piece of the file's. It
// uses the file's order and directions, so the requested traces are walked the way the file stores
// them.
void ArquivoSegY::calculaLayoutLeitura(const GridVolumetrico& g)
{
  temposPorTracoLeitura = g.getNumTempos();
  const int64_t n = static_cast<int64_t>(temposPorTracoLeitura) * std::max(1, atributos_por_amostra);
  amostrasPorTracoLeitura = static_cast<int>(std::min<int64_t>(INT32_MAX, n));
  corridas(g, _ordem, zInicial, zFinal, zInc, yInicial, yFinal, yInc, tracosPorPainel, numPaineis);
  emSentido(sentidoLento, zInicial, zFinal, zInc);
  emSentido(sentidoRapido, yInicial, yFinal, yInc);
}

// ---------------------------------------------------------------------------------------------
// The description a project kept, checked against the file.

std::string ArquivoSegY::confereDescricaoGuardada()
{
  // With no file name there is nothing to compare, and a part answers nothing for itself.
  if (nome_arquivo.empty() || ehParte)
    return std::string();
  std::unique_ptr<SegY> leitor;
  std::unique_ptr<ArquivoSegY> lido;
  try {
    leitor.reset(new SegY(nome_arquivo.c_str()));
    // Only a file whose block answers 1 can be described again without a scan. For the others just
    // the identity is renewed, and the project's description stands.
    if (verificaAssinatura(leitor->getCabecalhoBinario()) != 1) {
      registraLeitor(leitor.get());
      return std::string();
    }
    lido.reset(new ArquivoSegY(leitor.get()));
    // The constructor has already deleted the reader, so the pointer must let go of it or it would
    // be deleted twice. Had the constructor thrown, this line would be skipped and the pointer
    // would free the reader.
    leitor.release(); // the new file took it over
  } catch (const ExcecaoBase& e) {
    // When the file cannot be read again, the project's geometry and identity have not been
    // changed yet; only the text tells the user.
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
  // The file wins over the project: on any difference its whole geometry is adopted, not just the
  // item that differs. The texts above were made first because they quote the old values.
  if (!diferencas.empty())
    adotaGeometriaDe(*lido);
  // Renewed even when nothing differs, so that later checks compare with the file as it was just
  // read.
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
  // Last, because it derives the layout from the order and directions taken above. The layout of a
  // reading is not touched here.
  calculaLayoutArquivo();
}

void ArquivoSegY::registraLeitor(const SegY* leitor)
{
  struct stat st;
  // fstat asks about the file that is really open, so another file put under the same name
  // meanwhile cannot lend its identity. If the call fails, a default identity is stored.
  identidadeArquivo = ::fstat(leitor->getDescritor(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
}

void ArquivoSegY::confereAberto(int descritor, const std::string& nome, const IdentidadeArquivo& identidade) const
{
  struct stat st;
  // Throws only on a known identity that does not match: an unknown one, or a failing fstat, lets
  // the reading go on. The message names the description that was read, or the file itself when
  // there is none.
  if (identidade.isConhecida() && ::fstat(descritor, &st) == 0 && !identidade.confere(st))
    throw ExcecaoLerArquivo(identidade.textoMudanca(nome, descricaoLida.empty() ? nome : descricaoLida, st).c_str());
}

// ---------------------------------------------------------------------------------------------
// Histograms.

bool ArquivoSegY::getHistograma(int nTracos, Quantizador* q, int* classes, int nClasses)
{
  // Here classes is left untouched; past this point it is cleared, and counts may already be in it
  // if an exception comes out later.
  if (q == nullptr || classes == nullptr || nClasses <= 0)
    return false;
  std::fill_n(classes, nClasses, 0);
  const size_t n = static_cast<size_t>(std::max(0, amostrasPorTracoLeitura));
  std::vector<float> reais;
  std::vector<unsigned char> bytes, codigos;
  try {
    // At least one element, so that data() gives a usable address even for an empty trace.
    reais.resize(std::max<size_t>(n, 1));
    codigos.resize(std::max<size_t>(n, 1));
    if (bytes_por_atributo == 1)
      bytes.resize(std::max<size_t>(n, 1));
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente("ArquivoSegY::getHistograma");
  }
  const bool todos = nTracos < 0;
  // Takes the next traces of a reading already started, whose layout gives the total when all are
  // wanted. Example: 6 panels of 50 traces make 300 calls of carregaTraco.
  const int64_t total = todos ? static_cast<int64_t>(numPaineis) * tracosPorPainel : nTracos;
  unsigned char h[TAMANHO_HEADER];
  for (int64_t k = 0; k < total; ++k) {
    void* destino = bytes_por_atributo == 1 ? static_cast<void*>(bytes.data()) : static_cast<void*>(reais.data());
    // When every trace was asked for, a failure is an error; when a number was given, it only ends
    // the count early, and the result is still true with what was gathered.
    if (!carregaTraco(h, destino)) {
      if (todos)
        throw ExcecaoArquivoSegY(this, "Erro grave no Tarn: falha em carregaTraco chamado por getHistograma.");
      break;
    }
    // Dummy traces hold no data and would swell one class. They still use up a turn: with nTracos
    // 100 and 20 dummies, 80 traces are counted.
    if (le16(h + CamposSegY::TR_IDENTIFICACAO) == CamposSegY::TRACO_FICTICIO)
      continue;
    if (bytes_por_atributo == 1)
      for (size_t i = 0; i < n; ++i)
        reais[i] = bytes[i];
    // The quantiser takes reals, so one-byte samples were first widened with their values
    // unchanged.
    q->quantiza(reais.data(), codigos.data(), static_cast<int>(n));
    // Codes go from 0 to 255, and those beyond the caller's classes fall in the last one: with 64
    // classes, code 200 is counted in class 63 and nothing is written past the array.
    for (size_t i = 0; i < n; ++i)
      ++classes[std::min<int>(codigos[i], nClasses - 1)];
  }
  return true;
}

bool ArquivoSegY::getHistograma(Quantizador* q, int* classes, int nClasses)
{
  return getHistograma(-1, q, classes, nClasses);
}
