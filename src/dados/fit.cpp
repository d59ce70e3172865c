#include "fit.h"

#include <cmath>

// The sums run in double: in float, a sum of more than 2^24 samples stops growing (adding 1 to
// 16,777,216 gives 16,777,216), and the volumes fitted hold tens of millions of pairs.
void fit(const float x[], const float y[], int n, float* a, float* b, float* siga, float* sigb, float* chi2, float* q)
{
  *a = *b = *siga = *sigb = *chi2 = 0.0f;
  *q = 1.0f;
  if (n <= 0)
    return;
  double sx = 0.0, sy = 0.0;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
  }
  const double ss = static_cast<double>(n);
  const double media = sx / ss;
  // Centring x first keeps the slope's sums well conditioned.
  double st2 = 0.0, sty = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = x[i] - media;
    st2 += t * t;
    sty += t * y[i];
  }
  const bool semInclinacao = st2 == 0.0;
  const double bd = semInclinacao ? 0.0 : sty / st2;
  const double ad = (sy - sx * bd) / ss;
  double soma = 0.0;
  for (int i = 0; i < n; ++i) {
    const double r = y[i] - ad - bd * x[i];
    soma += r * r;
  }
  *a = static_cast<float>(ad);
  *b = static_cast<float>(bd);
  *chi2 = static_cast<float>(soma);
  if (semInclinacao || n < 3)
    return;
  const double sigdat = std::sqrt(soma / static_cast<double>(n - 2));
  *siga = static_cast<float>(std::sqrt((1.0 + sx * sx / (ss * st2)) / ss) * sigdat);
  *sigb = static_cast<float>(std::sqrt(1.0 / st2) * sigdat);
}
