/*
 * Fits the line y = a + b x by least squares with equal weights, and takes the errors of a and b
 * from the scatter of the residuals. For (0, 1), (1, 3), (2, 5) it gives a = 1, b = 2.
 */
#include "fit.h"

#include <cmath>

void fit(const float x[], const float y[], int n, float* a, float* b, float* siga, float* sigb, float* chi2, float* q)
{
  *a = *b = *siga = *sigb = *chi2 = 0.0f;
  *q = 1.0f;
  if (n <= 0)
    return;
  float sx = 0.0f, sy = 0.0f;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
  }
  const float ss = static_cast<float>(n);
  const float media = sx / ss;
  // Centring x first keeps the slope's sums well conditioned.
  float st2 = 0.0f, sty = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = x[i] - media;
    st2 += t * t;
    sty += t * y[i];
  }
  // With all x equal the line is flat at the mean of y.
  const bool semInclinacao = st2 == 0.0f;
  *b = semInclinacao ? 0.0f : sty / st2;
  *a = (sy - sx * *b) / ss;
  for (int i = 0; i < n; ++i) {
    const float r = y[i] - *a - *b * x[i];
    *chi2 += r * r;
  }
  // The scatter divides by n - 2, so two points leave the errors at 0.
  if (semInclinacao || n < 3)
    return;
  const float sigdat = std::sqrt(*chi2 / static_cast<float>(n - 2));
  *siga = std::sqrt((1.0f + sx * sx / (ss * st2)) / ss) * sigdat;
  *sigb = std::sqrt(1.0f / st2) * sigdat;
}
