// ArquivoDVP: the reading, planned as runs of the samples file for the reading grid, in order
// and at the traces' places, and the writing at the traces' places of a pair being written.
#include "ArquivoDVP.h"

#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Quantizador.h"
#include "abreParaLeitura.h"
#include "arquivo64.h"

#include <algorithm>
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

} // namespace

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

bool ArquivoDVP::leituraPosicional() const
{
  return stream != nullptr && !escrevendo && !ehRemoto() && tipoReal() && passoTempo == 1 && arquivoRegular(stream);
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
  return stream != nullptr && escrevendo && !ehRemoto() && !swap && arquivoRegular(stream);
}

int ArquivoDVP::gravaEm(int64_t primeiro, int n, const void* tracos, size_t bytesPorTraco, std::exception_ptr* falha)
{
  if (!escritaPosicional() || static_cast<int64_t>(bytesPorTraco) != bytesTracoArquivo || primeiro < 0 || n < 1)
    return 0;
  const int64_t bytes = static_cast<int64_t>(n) * bytesTracoArquivo;
  const int64_t deslocamento = header + primeiro * bytesTracoArquivo;
  const unsigned char* origem = static_cast<const unsigned char*>(tracos);
  int erro = 0;
  // The traces of a writer in order, from the first, of a volume of at least a piece: past the
  // page cache.
  if (emOrdem && !direta && primeiro == 0 &&
      int64_t{grid.getNumTracos()} * bytesTracoArquivo >= GravacaoDireta::PECA) {
    direta.reset(new (std::nothrow) GravacaoDireta());
    if (direta && !direta->inicia(fileno(stream), deslocamento))
      direta.reset();
  }
  if (direta && direta->ativa() && deslocamento == direta->getFim()) {
    erro = direta->grava(origem, bytes);
    if (erro != 0)
      *falha = std::make_exception_ptr(ExcecaoGravarArquivo(dados.c_str(), erro));
    return erro == 0 ? n : 0;
  }
  if (direta) {
    // Refused, or a trace out of order: what was gathered first, then as usual.
    erro = direta->termina();
    direta.reset();
    if (erro != 0) {
      *falha = std::make_exception_ptr(ExcecaoGravarArquivo(dados.c_str(), erro));
      return 0;
    }
  }
  const int64_t gravados = gravaEm64(fileno(stream), origem, bytes, deslocamento, &erro);
  // What was written is paced; a stretch written earlier that the disk failed to store fails
  // this write.
  if (erro == 0)
    erro = ritmo->gravados(deslocamento, deslocamento + gravados);
  if (erro != 0)
    *falha = std::make_exception_ptr(ExcecaoGravarArquivo(dados.c_str(), erro));
  return static_cast<int>(gravados / bytesTracoArquivo);
}

void ArquivoDVP::gravaEmOrdem()
{
  emOrdem = escritaPosicional();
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
