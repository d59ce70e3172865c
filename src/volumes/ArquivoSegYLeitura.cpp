// ArquivoSegY: the reading in order, one trace of the reading grid after the other in the file's
// order, dummies standing in for the nodes the file lacks (the class comment tells how a file
// is walked and when it is read by arithmetic).
#include "ArquivoSegY.h"

#include "CamposSegY.h"
#include "ExcecaoArquivoSegY.h"
#include "ExcecaoBase.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "SegY.h"
#include "arquivo64.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include <sys/stat.h>

namespace {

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

int ArquivoSegY::lento(int il, int xl) const { return _ordem == 0 ? il : xl; }
int ArquivoSegY::rapido(int il, int xl) const { return _ordem == 0 ? xl : il; }

int64_t ArquivoSegY::indiceNo(int il, int xl) const
{
  const int64_t r = _yIncArq != 0 ? (static_cast<int64_t>(rapido(il, xl)) - _yInicialArq) / _yIncArq : 0;
  const int64_t l = _zIncArq != 0 ? (static_cast<int64_t>(lento(il, xl)) - _zInicialArq) / _zIncArq : 0;
  // Kept below SEM_TRACO, which stands for "no trace".
  return std::max(-SEM_TRACO + 1, std::min(SEM_TRACO - 1, CamposSegY::somaSat(r, CamposSegY::produtoSat(l, _nyArq))));
}

int64_t ArquivoSegY::deslocamentoRegular(int il, int xl) const
{
  // For nodes of a regular file this is the spacing of the two nodes in file order times the
  // trace size, reckoned from the current trace (so that a missing trace before it does not
  // shift the jump); a node at or before the current trace gives the current trace.
  const int64_t d = CamposSegY::somaSat(indiceNo(il, xl), -indiceNo(inlineCorrente, crosslineCorrente));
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
  const int f = static_cast<int>(std::max(1L, CamposSegY::arredonda(std::trunc(razao + 0.5))));
  // The samples a reading takes from each trace of the file; a SEG-Y trace holds at most 65535.
  const int64_t tempos = CamposSegY::produtoSat(static_cast<int64_t>(temposPorTracoLeitura) - 1, f);
  const int64_t n = CamposSegY::produtoSat(CamposSegY::somaSat(tempos, 1), std::max(1, atributos_por_amostra));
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
  return CamposSegY::alem(v, zFinal, zInc);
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
  if (yInc == 0 || CamposSegY::alem(r, yFinal, yInc)) {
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
  grava16(h + CamposSegY::TR_ATRASO, CamposSegY::limita16(CamposSegY::arredonda(g.getTempoInicial())));
  grava16(h + CamposSegY::TR_AMOSTRAS, CamposSegY::limitaU16(amostrasPorTracoLeitura));
  grava16(h + CamposSegY::TR_INTERVALO, CamposSegY::limitaU16(CamposSegY::arredonda(g.getTempoIncremento() * 1000.0)));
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
  grava16(h + CamposSegY::TR_IDENTIFICACAO, CamposSegY::TRACO_FICTICIO);
  preencheHeader(h, gridLeitura);
}

long ArquivoSegY::primeiraAmostra(const unsigned char* header) const
{
  const float dtArq = grid.getTempoIncremento();
  const double atraso = le16(header + CamposSegY::TR_ATRASO);
  if (dtArq == 0.0f)
    return 0;
  return CamposSegY::arredonda((gridLeitura.getTempoInicial() - atraso) / dtArq) * std::max(1, atributos_por_amostra);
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
