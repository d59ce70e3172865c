/*
 * Finds the eigenvalues and eigenvectors of a real symmetric matrix in single precision. tred2
 * reduces the matrix to tridiagonal form, leaving the diagonal in d, the sub-diagonal in e and the
 * transformation in a; tqli takes these three and turns d into the eigenvalues and the columns of
 * z into the eigenvectors. Both count indices from 1, which vector and matrix serve with shifted
 * pointers, so their memory must go back through free_vector and free_matrix with the same lower
 * bounds.
 */
#include "autovalores.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "cabeNaMemoria.h"

#include <cmath>
#include <cstdint>
#include <new>

float* vector(long nl, long nh)
{
  // One element more than the range, so that index nl falls on element 1: vector(1, 3) allocates 4
  // and returns the block's own start, with element 0 unused.
  const uint64_t n = static_cast<uint64_t>(nh - nl + 2);
  float* v = cabeNaMemoria(n, sizeof(float)) ? new (std::nothrow) float[n] : nullptr;
  if (v == nullptr)
    throw ExcecaoMemoriaInsuficiente("allocation failure in vector()");
  return v - nl + 1;
}

float** matrix(long nrl, long nrh, long ncl, long nch)
{
  const long linhas = nrh - nrl + 1, colunas = nch - ncl + 1;
  float** m = new (std::nothrow) float*[static_cast<size_t>(linhas + 1)];
  if (m == nullptr)
    throw ExcecaoMemoriaInsuficiente("allocation failure 1 in matrix()");
  m = m + 1 - nrl;
  float* bloco = new (std::nothrow) float[static_cast<size_t>(linhas * colunas + 1)];
  if (bloco == nullptr) {
    delete[] (m + nrl - 1);
    throw ExcecaoMemoriaInsuficiente("allocation failure 2 in matrix()");
  }
  // The rows share one block, each starting colunas after the one before, so free_matrix finds the
  // block through the pointer of row nrl.
  m[nrl] = bloco + 1 - ncl;
  for (long i = nrl + 1; i <= nrh; ++i)
    m[i] = m[i - 1] + colunas;
  return m;
}

void free_vector(float* v, long nl, long)
{
  delete[] (v + nl - 1);
}

void free_matrix(float** m, long nrl, long, long ncl, long)
{
  delete[] (m[nrl] + ncl - 1);
  delete[] (m + nrl - 1);
}

float pythag(float a, float b)
{
  float absa = std::fabs(a), absb = std::fabs(b);
  // Dividing by the larger size keeps the squares in range: 3e30 and 4e30 give q = 0.75 and the
  // answer 5e30, though 9e60 does not fit a float.
  if (absa > absb) {
    float q = absb / absa;
    return absa * std::sqrt(1.0f + (q == 0.0f ? 0.0f : q * q));
  }
  if (absb == 0.0f)
    return 0.0f;
  float q = absa / absb;
  return absb * std::sqrt(1.0f + (q == 0.0f ? 0.0f : q * q));
}

void tred2(float** a, int n, float d[], float e[])
{
  // Householder: for each row i from the last up, a reflection that zeroes a[i][1..i-2],
  // accumulated into a at the end.
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    float h = 0.0f;
    if (l > 1) {
      float escala = 0.0f;
      for (int k = 1; k <= l; ++k)
        escala += std::fabs(a[i][k]);
      if (escala == 0.0f) {
        e[i] = a[i][l];
      } else {
        for (int k = 1; k <= l; ++k) {
          a[i][k] /= escala;
          h += a[i][k] * a[i][k];
        }
        float f = a[i][l];
        // g takes the sign opposite to f, so f - g below adds sizes and loses no digits to
        // cancellation.
        float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
        e[i] = escala * g;
        h -= f * g;
        a[i][l] = f - g;
        f = 0.0f;
        for (int j = 1; j <= l; ++j) {
          a[j][i] = a[i][j] / h;
          g = 0.0f;
          for (int k = 1; k <= j; ++k)
            g += a[j][k] * a[i][k];
          for (int k = j + 1; k <= l; ++k)
            g += a[k][j] * a[i][k];
          e[j] = g / h;
          f += e[j] * a[i][j];
        }
        const float hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a[i][j];
          e[j] = g = e[j] - hh * f;
          for (int k = 1; k <= j; ++k)
            a[j][k] -= f * e[k] + g * a[i][k];
        }
      }
    } else {
      e[i] = a[i][l];
    }
    // d[i] holds h for now: a zero tells the accumulation below that row i had no reflection.
    d[i] = h;
  }
  d[1] = 0.0f;
  e[1] = 0.0f;
  // Accumulate the transformations.
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    if (d[i] != 0.0f) {
      for (int j = 1; j <= l; ++j) {
        float g = 0.0f;
        for (int k = 1; k <= l; ++k)
          g += a[i][k] * a[k][j];
        for (int k = 1; k <= l; ++k)
          a[k][j] -= g * a[k][i];
      }
    }
    d[i] = a[i][i];
    a[i][i] = 1.0f;
    for (int j = 1; j <= l; ++j)
      a[j][i] = a[i][j] = 0.0f;
  }
}

bool tqli(float d[], float e[], int n, float** z)
{
  // tred2 leaves the sub-diagonal in e[2..n]; moved down, e[i] links d[i] and d[i + 1].
  for (int i = 2; i <= n; ++i)
    e[i - 1] = e[i];
  e[n] = 0.0f;
  for (int l = 1; l <= n; ++l) {
    int iteracoes = 0;
    int m;
    do {
      // A negligible sub-diagonal element splits the matrix.
      for (m = l; m <= n - 1; ++m) {
        const float dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (static_cast<float>(std::fabs(e[m]) + dd) == dd)
          break;
      }
      if (m != l) {
        // Each l gets 30 QL passes. When they do not suffice, d is filled with 1 and z stays
        // partly rotated, so the caller must check the answer before using either.
        if (iteracoes++ == 30) {
          for (int k = 1; k <= n; ++k)
            d[k] = 1.0f;
          return false;
        }
        float g = (d[l + 1] - d[l]) / (2.0f * e[l]);
        float r = pythag(g, 1.0f);
        g = d[m] - d[l] + e[l] / (g + (g >= 0.0f ? std::fabs(r) : -std::fabs(r)));
        float s = 1.0f, c = 1.0f, p = 0.0f;
        int i;
        for (i = m - 1; i >= l; --i) {
          float f = s * e[i];
          const float b = c * e[i];
          e[i + 1] = (r = pythag(f, g));
          if (r == 0.0f) {
            d[i + 1] -= p;
            e[m] = 0.0f;
            break;
          }
          s = f / r;
          c = g / r;
          g = d[i + 1] - p;
          r = (d[i] - g) * s + 2.0f * c * b;
          d[i + 1] = g + (p = s * r);
          g = c * r - b;
          for (int k = 1; k <= n; ++k) {
            f = z[k][i + 1];
            z[k][i + 1] = s * z[k][i] + c * f;
            z[k][i] = c * z[k][i] - s * f;
          }
        }
        // A zero r before the sweep reached l has split the block early; continue goes to the
        // loop's test, where m != l holds, and a new m is sought.
        if (r == 0.0f && i >= l)
          continue;
        d[l] -= p;
        e[l] = g;
        e[m] = 0.0f;
      }
    } while (m != l);
  }
  return true;
}
