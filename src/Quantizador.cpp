/*
 * Maps real samples to byte codes between two thresholds and back, in a uniform mode (codes 0 to
 * 255) or a symmetric one (0 to 254, with 127 for zero). quantiza and desquantiza work straight
 * from the thresholds and the mode, while tabela caches the 256 decoded values on first use.
 * Whatever changes a threshold or the mode must drop that cache, which belongs to one object and
 * is not copied. combina derives the quantiser for a weighted sum of two coded volumes.
 */
#include "Quantizador.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "LocalidadeC.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {

// The truncated code, kept inside [0, maximo]; a NaN product gives 0.
unsigned char codigoTruncado(double c, int base, int maximo)
{
  // The fraction is cut toward zero before the base is added, so codes lie evenly about 127: with
  // base 127, 63.5 gives 190 and -63.5 gives 64.
  double v = base + std::trunc(c);
  // Written as a negation because comparisons with NaN are false; NaN must not reach the cast.
  if (!(v >= 0))
    return 0;
  if (v > maximo)
    return static_cast<unsigned char>(maximo);
  return static_cast<unsigned char>(v);
}

// Smallest and largest of w x y for y in [menor, maior], each product rounded to float.
void produtoIntervalo(float w, float menor, float maior, float* minimo, float* maximo)
{
  // A negative weight swaps the ends: w = -2 over [1, 3] gives products -2 and -6, so the minimum
  // is -6 and the maximum -2.
  float p1 = w * menor, p2 = w * maior;
  if (w >= 0) {
    *minimo = p1;
    *maximo = p2;
  } else {
    *minimo = p2;
    *maximo = p1;
  }
}

} // namespace

Quantizador::Quantizador() : Quantizador(0.0f, 255.0f, 0.0f, 255.0f, 0) {}

Quantizador::Quantizador(float li, float ls, float menor, float maior, int sim)
    : limiarInferior(li), limiarSuperior(ls), menorValorOriginal(menor), maiorValorOriginal(maior),
      simetrico(sim), tabelaValores(nullptr)
{
}

// The table is left null in the copy, which builds its own when first asked; sharing the pointer
// would free it twice.
Quantizador::Quantizador(const Quantizador& o)
    : Quantizador(o.limiarInferior, o.limiarSuperior, o.menorValorOriginal, o.maiorValorOriginal, o.simetrico)
{
}

Quantizador& Quantizador::operator=(const Quantizador& o)
{
  if (this != &o) {
    limiarInferior = o.limiarInferior;
    limiarSuperior = o.limiarSuperior;
    menorValorOriginal = o.menorValorOriginal;
    maiorValorOriginal = o.maiorValorOriginal;
    simetrico = o.simetrico;
    // The old table was decoded with the previous thresholds.
    descartaTabela();
  }
  return *this;
}

// Delegating first makes the table pointer null and gives each field a value before the reads,
// which stop with an exception at the first line that does not match.
Quantizador::Quantizador(FILE* f) : Quantizador()
{
  LocalidadeC c;
  // Each line is matched with its whole text; the trailing blank also takes a "\r\n" line end.
  if (std::fscanf(f, " Limiar Inferior: %f ", &limiarInferior) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Limiar Inferior");
  if (std::fscanf(f, "Limiar Superior: %f ", &limiarSuperior) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Limiar Superior");
  if (std::fscanf(f, "Menor Valor Original: %f ", &menorValorOriginal) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Menor Valor Original");
  if (std::fscanf(f, "Maior Valor Original: %f ", &maiorValorOriginal) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Maior Valor Original");
  // No trailing blank in this format: it would swallow blank lines and indentation belonging to
  // whatever follows. Only one line end is taken below, and any other character is pushed back.
  if (std::fscanf(f, "Simetrico: %d", &simetrico) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Simetrico");
  // The line end of the last line.
  int ch = std::fgetc(f);
  if (ch == '\r')
    ch = std::fgetc(f);
  if (ch != '\n' && ch != EOF)
    std::ungetc(ch, f);
}

Quantizador::~Quantizador()
{
  descartaTabela();
}

void Quantizador::descartaTabela()
{
  delete[] tabelaValores;
  // Null marks the table as not built, so tabela makes it again and a second call here frees
  // nothing.
  tabelaValores = nullptr;
}

void Quantizador::imprime(FILE* f) const
{
  LocalidadeC c;
  std::fprintf(f, "Limiar Inferior: %f\n", limiarInferior);
  std::fprintf(f, "Limiar Superior: %f\n", limiarSuperior);
  std::fprintf(f, "Menor Valor Original: %f\n", menorValorOriginal);
  std::fprintf(f, "Maior Valor Original: %f\n", maiorValorOriginal);
  std::fprintf(f, "Simetrico: %d\n", simetrico != 0 ? 1 : 0);
}

float Quantizador::getLimiarInferior() const { return limiarInferior; }
float Quantizador::getLimiarSuperior() const { return limiarSuperior; }
float Quantizador::getMenorValorOriginal() const { return menorValorOriginal; }
float Quantizador::getMaiorValorOriginal() const { return maiorValorOriginal; }
bool Quantizador::isSimetrico() const { return simetrico != 0; }

void Quantizador::setLimiarInferior(float valor)
{
  limiarInferior = valor;
  descartaTabela();
}

void Quantizador::setLimiarSuperior(float valor)
{
  limiarSuperior = valor;
  descartaTabela();
}

void Quantizador::setMenorValorOriginal(float valor)
{
  // The table stays: desquantiza does not read the original extremes.
  menorValorOriginal = valor;
}

void Quantizador::setMaiorValorOriginal(float valor)
{
  maiorValorOriginal = valor;
}

void Quantizador::setSimetrico(int valor)
{
  simetrico = valor;
  descartaTabela();
}

void Quantizador::quantiza(const float* valores, unsigned char* codigos, int n) const
{
  const double l = limiarInferior, u = limiarSuperior;
  const bool degenerado = !(u != l); // equal thresholds (a constant volume): no scale factor
  if (simetrico == 0) {
    // The scale takes l to 0 and u to 255. With l = 0 and u = 510 it is 0.5, so 101 gives 50.5 and
    // code 50, while 510 and above give 255.
    const double g = degenerado ? 0.0 : 255.0 / (u - l);
    for (int i = 0; i < n; ++i) {
      double v = valores[i];
      if (std::isnan(v) || v < l) {
        codigos[i] = 0;
      } else if (degenerado) {
        codigos[i] = 255;
      } else {
        if (v > u)
          v = u;
        codigos[i] = codigoTruncado((v - l) * g, 0, 255);
      }
    }
  } else {
    // Each sign has 127 steps beyond the centre. With l = 0 and u = 1000, 500 gives 127 + 63 = 190
    // and -500 gives 127 - 63 = 64. Code 255 is not produced in this mode.
    const double g = degenerado ? 0.0 : 127.0 / (u - l);
    for (int i = 0; i < n; ++i) {
      double v = valores[i];
      // Magnitudes below the lower threshold form a dead zone that shares the centre code with
      // NaN.
      if (std::isnan(v) || std::fabs(v) < l) {
        codigos[i] = 127;
      } else if (degenerado) {
        codigos[i] = v > 0 ? 254 : (v < 0 ? 0 : 127);
      } else if (v > 0) {
        if (v > u)
          v = u;
        codigos[i] = codigoTruncado((v - l) * g, 127, 254);
      } else {
        // An exact 0 also comes here when l is 0, and gets code 127.
        if (v < -u)
          v = -u;
        codigos[i] = codigoTruncado((v + l) * g, 127, 254);
      }
    }
  }
}

float Quantizador::desquantiza(int k) const
{
  const double l = limiarInferior, u = limiarSuperior;
  if (simetrico == 0) {
    // Each code stands for the middle of one of 256 equal bins: with l = 0 and u = 512, d is 2 and
    // code 10 gives 20 + 1 = 21.
    double d = (u - l) / 256.0;
    return static_cast<float>(l + k * d + d / 2.0);
  }
  // h is half a bin. With l = 1 and u = 255 it is 1, so codes 0, 126, 128 and 254 give -254, -2, 2
  // and 254.
  double h = (l == 0.0) ? u / 255.0 : (u - l) / 254.0;
  double d = 2.0 * h;
  if (k == 127)
    return 0.0f;
  // Tested before the general upper branch, so that this code answers the upper threshold itself
  // instead of a bin middle.
  if (k == 255)
    return static_cast<float>(u);
  if (k >= 128)
    return static_cast<float>(l + (k - 128) * d + h);
  return static_cast<float>(-u + k * d + h);
}

float Quantizador::tabela(int k)
{
  if (tabelaValores == nullptr) {
    float* nova = new (std::nothrow) float[256];
    if (nova == nullptr)
      throw ExcecaoMemoriaInsuficiente("Quantizador::tabela");
    // Filled before it is stored in the field, so a non-null pointer means a complete table.
    for (int i = 0; i < 256; ++i)
      nova[i] = desquantiza(i);
    tabelaValores = nova;
  }
  // Codes outside the byte range read the nearest end: -5 reads entry 0 and 300 reads entry 255.
  if (k < 0)
    k = 0;
  if (k > 255)
    k = 255;
  return tabelaValores[k];
}

void Quantizador::combina(const Quantizador* q2, float a, float b, Quantizador* r) const
{
  // Source range of a y1 + b y2.
  float min1, max1, min2, max2;
  produtoIntervalo(a, menorValorOriginal, maiorValorOriginal, &min1, &max1);
  produtoIntervalo(b, q2->menorValorOriginal, q2->maiorValorOriginal, &min2, &max2);
  float menor = min1 + min2;
  float maior = max1 + max2;

  float inferior, superior;
  int sim;
  // Two symmetric quantisers give a symmetric one, whose thresholds add up by weight magnitude.
  // With a = 2, b = -1 and thresholds 10, 100 and 5, 50, the result is 25 and 250.
  if (simetrico != 0 && q2->simetrico != 0) {
    sim = 1;
    inferior = std::fabs(a) * limiarInferior + std::fabs(b) * q2->limiarInferior;
    superior = std::fabs(a) * limiarSuperior + std::fabs(b) * q2->limiarSuperior;
  } else {
    // The coded ranges: [L, U] for a uniform quantiser, [-U, U] for a symmetric one.
    sim = 0;
    // A symmetric source with U = 100 counts as [-100, 100]. Adding a uniform [0, 50] with weight
    // -1, which spans [-50, 0], gives [-150, 100] for weight 1 on the first.
    float c1min = simetrico != 0 ? -limiarSuperior : limiarInferior;
    float c2min = q2->simetrico != 0 ? -q2->limiarSuperior : q2->limiarInferior;
    produtoIntervalo(a, c1min, limiarSuperior, &min1, &max1);
    produtoIntervalo(b, c2min, q2->limiarSuperior, &min2, &max2);
    inferior = min1 + min2;
    superior = max1 + max2;
  }
  // Everything is computed before the first write, so r may be this object or q2. The setters also
  // drop r's stale table.
  r->setMenorValorOriginal(menor);
  r->setMaiorValorOriginal(maior);
  r->setLimiarInferior(inferior);
  r->setLimiarSuperior(superior);
  r->setSimetrico(sim);
}

void Quantizador::getDescricao(char* descricao) const
{
  LocalidadeC c;
  // The caller's buffer must hold 1024 bytes.
  std::snprintf(descricao, 1024,
                "limiar_inferior      = %f\nlimiar_superior      = %f\nmenor_valor_original = %f\n"
                "maior_valor_original = %f\nsimetrico            = %s",
                limiarInferior, limiarSuperior, menorValorOriginal, maiorValorOriginal, simetrico ? "sim" : "nao");
}
