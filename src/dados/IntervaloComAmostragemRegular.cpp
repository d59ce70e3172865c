/*
 * Keeps an interval as three ints under one power of ten and finds the common samples of two
 * intervals by integer arithmetic. The constructor from reals chooses the number of decimals, and
 * intersecao then calls igualaEscala, which returns both intervals to their own scales and raises
 * the coarser one. That changes the stored values of either operand, the argument included, and
 * they stay raised until restauraEscala runs. Intermediate products are held in 64 bits and come
 * back to int at the end, by a range check or by limiting.
 */
#include "IntervaloComAmostragemRegular.h"

#include "limitaInt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

int64_t potencia10(int n)
{
  // Scales run from 0 to 9, far below the 10^18 that still fits 64 bits; n <= 0 gives 1.
  int64_t p = 1;
  for (int i = 0; i < n; ++i)
    p *= 10;
  return p;
}

bool cabeEmInt(int64_t v)
{
  return v >= INT_MIN && v <= INT_MAX;
}

// Nearest whole value of a scaled real, limited to the int range.
int arredondaInt(double v)
{
  // Halves go upward: 2.5 gives 3 and -2.5 gives -2. The limits are tested before the cast because
  // casting a double outside the int range is undefined.
  double r = std::floor(v + 0.5);
  if (r >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (r <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(r);
}

// A scaled first or last value is whole (to the precision of a float).
bool inteiroExato(double w)
{
  // The tolerance is 1e-6 up to magnitude 1 and grows with the value beyond it: 2500.001 is off by
  // 0.001, within 0.0025, and counts as whole.
  return std::fabs(w - std::floor(w + 0.5)) <= 1e-6 * std::max(1.0, std::fabs(w));
}

int64_t mdc64(int64_t a, int64_t b)
{
  // Signs are dropped first, so the result is never negative, and it is 0 only when both arguments
  // are 0.
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  if (a < b)
    std::swap(a, b);
  while (b != 0) {
    int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// Floor division for a positive divisor.
int64_t divBaixo(int64_t a, int64_t b)
{
  // C++ division truncates toward zero: -7 / 3 gives -2 with a remainder, so one is taken off to
  // reach the floor, -3.
  int64_t q = a / b;
  if ((a % b != 0) && (a < 0))
    --q;
  return q;
}

// Inverse of a modulo m (a and m coprime, m >= 1).
int64_t inversoModular(int64_t a, int64_t m)
{
  // Extended Euclid: at each turn r1 = t1 * a (mod m), so when the remainder reaches 0, t0 is the
  // inverse, possibly negative. For a = 3, m = 7, t0 ends at -2 and the last line makes it 5 (3 *
  // 5 = 15 = 1 mod 7).
  int64_t r0 = m, r1 = ((a % m) + m) % m;
  int64_t t0 = 0, t1 = 1;
  while (r1 != 0) {
    int64_t q = r0 / r1;
    int64_t r2 = r0 - q * r1;
    r0 = r1;
    r1 = r2;
    int64_t t2 = t0 - q * t1;
    t0 = t1;
    t1 = t2;
  }
  return ((t0 % m) + m) % m;
}

// The common samples of two ascending intervals (steps > 0), in exact integer arithmetic:
// the smallest s >= max(fa, fb) with s = fa (mod a) and s = fb (mod b), then every lcm(a, b)
// up to the end reached first.
bool intersecaoCrescente(int64_t fa, int64_t la, int64_t a, int64_t fb, int64_t lb, int64_t b, int64_t* ri,
                         int64_t* rf, int64_t* rp)
{
  // Traced with 0 to 20 by 4 and 2 to 20 by 6: g = 2, m = 3, t = 2, step 12, x0 = 8, which gives
  // the samples 8 and 20.
  int64_t limite = std::min(la, lb);
  int64_t inicio = std::max(fa, fb);
  if (inicio > limite)
    return false;
  int64_t g = mdc64(a, b);
  int64_t diferenca = fb - fa;
  // Samples of the two intervals can only differ by multiples of g from this difference: steps 4
  // and 6 starting at 0 and 1 never meet.
  if (diferenca % g != 0)
    return false;
  int64_t m = b / g;
  int64_t t = 0;
  if (m > 1) {
    // Solves a * t = diferenca (mod b) after dividing by g. Reducing d to 0..m-1 keeps the product
    // with the inverse within 64 bits.
    int64_t d = ((diferenca / g) % m + m) % m;
    t = (d * inversoModular((a / g) % m, m)) % m;
  }
  int64_t passo = (a / g) * b;
  int64_t x0 = fa + a * t;
  // The -1 and +1 turn the floor into a ceiling, so an x0 already equal to inicio is kept and not
  // moved one step on.
  int64_t s = x0 + (divBaixo(inicio - x0 - 1, passo) + 1) * passo;
  if (s > limite)
    return false;
  *ri = s;
  *rf = s + ((limite - s) / passo) * passo;
  *rp = passo;
  return true;
}

} // namespace

IntervaloComAmostragemRegular::IntervaloComAmostragemRegular()
    : inicio(0), fim(0), passo(0), escalaPropria(0), escalaCorrente(0)
{
}

IntervaloComAmostragemRegular::IntervaloComAmostragemRegular(int inicio_, int fim_, int passo_)
    : inicio(inicio_), fim(fim_), passo(passo_), escalaPropria(0), escalaCorrente(0)
{
}

IntervaloComAmostragemRegular::IntervaloComAmostragemRegular(float f, float l, float p)
    : IntervaloComAmostragemRegular()
{
  // The delegated constructor has already zeroed the fields, so returning here leaves the empty
  // interval.
  if (!std::isfinite(f) || !std::isfinite(l) || !std::isfinite(p))
    return;
  double maior = std::max(std::fabs(static_cast<double>(f)),
                          std::max(std::fabs(static_cast<double>(l)), std::fabs(static_cast<double>(p))));
  int k = 0;
  for (int n = 0; n <= 9; ++n) {
    if (maior * static_cast<double>(potencia10(n)) >= static_cast<double>(INT_MAX))
      break; // this scale no longer fits: keep the previous one
    k = n;
    // The step decides the scale; the first and last values must be whole at it too, or an
    // interval starting between whole values would be moved onto them.
    double e = static_cast<double>(potencia10(n));
    // For 0.5 to 2.5 by 1 the step is whole at n = 0 but the ends are not, so n = 1 is taken and
    // 5, 25, 10 are stored. If no n passes, the last one that fits stays and the values are
    // rounded to it.
    if (isInteiro(static_cast<float>(potencia(10, n)) * p) && inteiroExato(e * f) && inteiroExato(e * l))
      break;
  }
  double escala = static_cast<double>(potencia10(k));
  inicio = arredondaInt(escala * f);
  fim = arredondaInt(escala * l);
  passo = arredondaInt(escala * p);
  escalaPropria = k;
  escalaCorrente = k;
}

IntervaloComAmostragemRegular::~IntervaloComAmostragemRegular() = default;

double IntervaloComAmostragemRegular::getInicio() const
{
  return inicio / static_cast<double>(potencia10(escalaCorrente));
}

double IntervaloComAmostragemRegular::getFim() const
{
  return fim / static_cast<double>(potencia10(escalaCorrente));
}

double IntervaloComAmostragemRegular::getPasso() const
{
  return passo / static_cast<double>(potencia10(escalaCorrente));
}

int IntervaloComAmostragemRegular::getInicioInteiro() const
{
  return arredondaInt(getInicio());
}

int IntervaloComAmostragemRegular::getFimInteiro() const
{
  return arredondaInt(getFim());
}

int IntervaloComAmostragemRegular::getPassoInteiro() const
{
  return arredondaInt(getPasso());
}

int IntervaloComAmostragemRegular::getEscala() const
{
  return escalaCorrente;
}

void IntervaloComAmostragemRegular::restauraEscala()
{
  // The current scale is never below the own one, and igualaEscala multiplied by this same power,
  // so the division is exact.
  if (escalaCorrente != escalaPropria) {
    int64_t d = potencia10(escalaCorrente - escalaPropria);
    inicio = static_cast<int>(inicio / d);
    fim = static_cast<int>(fim / d);
    passo = static_cast<int>(passo / d);
    escalaCorrente = escalaPropria;
  }
}

bool IntervaloComAmostragemRegular::igualaEscala(IntervaloComAmostragemRegular& outro)
{
  restauraEscala();
  outro.restauraEscala();
  // With equal scales this picks outro, whose scale is already the target, and nothing is
  // multiplied.
  IntervaloComAmostragemRegular* menor = escalaPropria < outro.escalaPropria ? this : &outro;
  int alvo = std::max(escalaPropria, outro.escalaPropria);
  if (menor->escalaCorrente == alvo)
    return true;
  int64_t fator = potencia10(alvo - menor->escalaCorrente);
  int64_t i = menor->inicio * fator, f = menor->fim * fator, p = menor->passo * fator;
  // The three products are checked before any is stored, so a failure leaves no interval half
  // scaled. A step of 1 matched to scale 2 becomes 100.
  if (!cabeEmInt(i) || !cabeEmInt(f) || !cabeEmInt(p))
    return false;
  menor->inicio = static_cast<int>(i);
  menor->fim = static_cast<int>(f);
  menor->passo = static_cast<int>(p);
  menor->escalaCorrente = alvo;
  return true;
}

bool IntervaloComAmostragemRegular::intersecao(IntervaloComAmostragemRegular& outro,
                                               IntervaloComAmostragemRegular* resultado)
{
  if (!igualaEscala(outro))
    return false;
  if ((passo > 0 && outro.passo < 0) || (passo < 0 && outro.passo > 0))
    return false;

  int64_t ri, rf, rp;
  if (passo == 0 || outro.passo == 0) {
    // A single sample meets the other interval when it lies on one of its samples.
    const IntervaloComAmostragemRegular& unico = passo == 0 ? *this : outro;
    // When both steps are 0, this interval is the single sample and outro the other one; only
    // their first values are compared.
    const IntervaloComAmostragemRegular& demais = passo == 0 ? outro : *this;
    int64_t s = unico.inicio;
    if (demais.passo == 0) {
      if (s != demais.inicio)
        return false;
    } else {
      // Only a zero remainder matters, so the sign of the step does not: 6 lies on 10 to 0 by -2,
      // since -4 % -2 is 0.
      int64_t desde = static_cast<int64_t>(s) - demais.inicio;
      int64_t baixo = std::min(demais.inicio, demais.fim), alto = std::max(demais.inicio, demais.fim);
      if (s < baixo || s > alto || desde % demais.passo != 0)
        return false;
    }
    ri = rf = s;
    rp = demais.passo;
  } else if (passo > 0) {
    if (!intersecaoCrescente(inicio, fim, passo, outro.inicio, outro.fim, outro.passo, &ri, &rf, &rp))
      return false;
  } else {
    // Descending: the same on the negated values.
    if (!intersecaoCrescente(-static_cast<int64_t>(inicio), -static_cast<int64_t>(fim),
                             -static_cast<int64_t>(passo), -static_cast<int64_t>(outro.inicio),
                             -static_cast<int64_t>(outro.fim), -static_cast<int64_t>(outro.passo), &ri, &rf, &rp))
      return false;
    // Undoes the negation: 20 to 0 by -4 and 18 to 0 by -6 yield -12, 0, 12 above, and so 12 to 0
    // by -12.
    ri = -ri;
    rf = -rf;
    rp = -rp;
  }
  // The first and last samples lie inside both intervals; the step, a least common multiple, is
  // what can exceed an int.
  resultado->inicio = limitaInt(ri);
  resultado->fim = limitaInt(rf);
  resultado->passo = limitaInt(rp);
  // The matched scale becomes the result's own, so restauraEscala on it changes nothing.
  resultado->escalaPropria = escalaCorrente;
  resultado->escalaCorrente = escalaCorrente;
  return true;
}

int IntervaloComAmostragemRegular::potencia(int a, int n)
{
  int64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r *= a;
    // Stopping at the first value outside the int range keeps the next product from overflowing 64
    // bits.
    if (!cabeEmInt(r))
      return limitaInt(r);
  }
  return static_cast<int>(r);
}

int IntervaloComAmostragemRegular::mdc(int a, int b)
{
  // The limit matters for mdc(INT_MIN, 0), whose 2^31 does not fit an int.
  return limitaInt(mdc64(a, b));
}

int IntervaloComAmostragemRegular::mmc(int a, int b)
{
  int64_t g = mdc64(a, b);
  if (g == 0)
    return 0;
  // Dividing first keeps the product small. The sign of the arguments stays: mmc(-4, 6) is -12.
  return limitaInt(static_cast<int64_t>(a) / g * b);
}

bool IntervaloComAmostragemRegular::isInteiro(float v)
{
  float w = std::fabs(v);
  // Values this close to zero are accepted here, which also keeps the division below from having a
  // zero divisor.
  if (w < 0.00001f)
    return true;
  float maisProximo = std::trunc(w + 0.5f);
  return std::fabs(maisProximo / w - 1.0f) <= 0.00001f;
}
