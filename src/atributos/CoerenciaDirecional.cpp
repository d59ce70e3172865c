/*
 * Measures how parallel the unit phase gradients are around each sample, through the eigenvalues
 * of their summed products. inicia reads up to four inlines and computes the gradients of the
 * first two; each executaPasso then writes the coherence of one inline, computes the gradients two
 * inlines ahead and reads one more inline. The data and gradient rings are reused in that rhythm,
 * so the steps must run in inline order.
 */
#include "CoerenciaDirecional.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <new>

namespace {
const double RAIZ3 = std::sqrt(3.0);
// Shared by all instances, so the message is printed once per program run, whichever thread gets
// there first.
std::atomic<bool> avisouDPositivo(false);
} // namespace

CoerenciaDirecional::CoerenciaDirecional()
{
  setNome("Coerência Direcional");
  // Step s still uses the slot of inline s, and the gradients of s + 2 need samples up to s + 3;
  // the read at the end of the step brings in s + 4, over inline s - 1.
  tamanhoAnel = 5;
}

Atributo* CoerenciaDirecional::novaInstancia()
{
  return new (std::nothrow) CoerenciaDirecional();
}

int CoerenciaDirecional::valoresPorAmostra()
{
  return 1;
}

int CoerenciaDirecional::codigoTipoSaida(ArquivoVolumetrico* entrada)
{
  return entrada == nullptr ? 0 : codigoTipoReais(entrada->getCodigoTipoAtributo());
}

bool CoerenciaDirecional::alocaBuffers()
{
  if (!CampoDeNormais::alocaBuffers())
    return false;
  try {
    const size_t n = static_cast<size_t>(3) * (fatia > 0 ? fatia : 0);
    gradInline.assign(n, 0.0f);
    gradCrossline.assign(n, 0.0f);
    gradTempo.assign(n, 0.0f);
    tracoCoerencia.assign(static_cast<size_t>(nt > 0 ? nt : 0), 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CoerenciaDirecional::liberaBuffers()
{
  CampoDeNormais::liberaBuffers();
  std::vector<float>().swap(gradInline);
  std::vector<float>().swap(gradCrossline);
  std::vector<float>().swap(gradTempo);
  std::vector<float>().swap(tracoCoerencia);
}

void CoerenciaDirecional::leProxima()
{
  if (linhasLidas >= ni)
    return;
  leLinha(slotDados(linhasLidas));
  ++linhasLidas;
}

bool CoerenciaDirecional::inicia()
{
  if (!abreArquivos())
    return false;
  leProxima();
  leProxima();
  copiaSlot(0, 1);
  for (int linha = 0; linha < 2 && linha < ni; ++linha) {
    calculaGradientes(linha);
    leProxima();
  }
  return true;
}

bool CoerenciaDirecional::executaPasso()
{
  const int s = unidadesFeitas;
  if (s >= ni || gradInline.empty())
    return false;
  // The coherence comes first because the gradients of s + 2 overwrite those of s - 1, which its
  // window uses. At s = 4 the window covers inlines 3, 4 and 5, and inline 6 then takes gradient
  // slot 0 from inline 3.
  calculaCoerencia(s);
  if (s + 2 < ni) {
    calculaGradientes(s + 2);
    leProxima();
  }
  ++unidadesFeitas;
  return true;
}

void CoerenciaDirecional::calculaGradientes(int linha)
{
  const int m = slotDados(linha);
  // At the first and last inlines the centre stands in for the missing neighbour.
  const int p = linha == 0 ? m : slotDados(linha - 1);
  const int s = linha == ni - 1 ? m : slotDados(linha + 1);
  const size_t base = static_cast<size_t>(linha % 3) * fatia;
  for (int j = 0; j < nx; ++j)
    for (int t = 0; t < nt; ++t) {
      const int i = j * nt + t;
      int tMenos, tMais, jMenos, jMais;
      vizinhos(j, t, &tMenos, &tMais, &jMenos, &jMais);
      float g[3];
      calculaGradiente(m, p, s, i, tMenos, tMais, jMenos, jMais, &g[0], &g[1], &g[2]);
      // A gradient of length zero gives 0 / 0 here, so it becomes not-a-number and is left out of
      // the windows like a sample without a phase.
      const float modulo = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
      gradInline[base + i] = g[0] / modulo;
      gradCrossline[base + i] = g[1] / modulo;
      gradTempo[base + i] = g[2] / modulo;
    }
}

void CoerenciaDirecional::calculaCoerencia(int linha)
{
  for (int j = 0; j < nx; ++j) {
    for (int t = 0; t < nt; ++t) {
      float Suu = 0, Svv = 0, Sww = 0, Suw = 0, Suv = 0, Svw = 0;
      bool algum = false;
      for (int dtau = -MEIA_JANELA; dtau <= MEIA_JANELA; ++dtau) {
        if (t + dtau < 0 || t + dtau >= nt)
          continue;
        for (int dj = -MEIA_JANELA; dj <= MEIA_JANELA; ++dj) {
          if (j + dj < 0 || j + dj >= nx)
            continue;
          for (int di = -MEIA_JANELA; di <= MEIA_JANELA; ++di) {
            if (linha + di < 0 || linha + di >= ni)
              continue;
            const size_t k = static_cast<size_t>((linha + di) % 3) * fatia + (j + dj) * nt + t + dtau;
            const float u = gradInline[k], v = gradCrossline[k], w = gradTempo[k];
            // A single not-a-number would spoil all six sums.
            if (std::isnan(u) || std::isnan(v) || std::isnan(w))
              continue;
            algum = true;
            Suu += u * u;
            Svv += v * v;
            Sww += w * w;
            Suw += u * w;
            Suv += u * v;
            Svw += v * w;
          }
        }
      }
      tracoCoerencia[t] = algum ? coerencia(Suu, Svv, Sww, Suw, Suv, Svw) : 0.0f;
    }
    gravaTraco(slotDados(linha), j, tracoCoerencia.data());
  }
}

float CoerenciaDirecional::coerencia(float Suu, float Svv, float Sww, float Suw, float Suv, float Svw)
{
  const double uu = Suu, vv = Svv, ww = Sww, uw = Suw, uv = Suv, vw = Svw;
  // Coefficients of the characteristic polynomial: minus the trace, the sum of the principal 2 x 2
  // minors, and minus the determinant.
  const double a2 = -(uu + vv + ww);
  const double a1 = uu * vv + vv * ww + ww * uu - (uw * uw + uv * uv + vw * vw);
  const double a0 = uw * uw * vv + vw * vw * uu + uv * uv * ww - uu * vv * ww - 2.0 * uw * uv * vw;
  double r1, r2, r3;
  resolveCubica(a2, a1, a0, &r1, &r2, &r3);
  double maior;
  if (r1 > r2)
    maior = r1 > r3 ? r1 : r3;
  else
    maior = r2 > r3 ? r2 : r3;
  return static_cast<float>(maior / ((r1 + r2) + r3));
}

void CoerenciaDirecional::resolveCubica(double a2, double a1, double a0, double* r1, double* r2, double* r3)
{
  *r1 = *r2 = *r3 = -a2 / 3.0;
  const double Q = (3.0 * a1 - a2 * a2) / 9.0;
  const double R = (9.0 * a2 * a1 - 27.0 * a0 - 2.0 * a2 * a2 * a2) / 54.0;
  const double D = Q * Q * Q + R * R;
  if (D < 0.0) {
    // D < 0 implies Q < 0, so both square roots are real. For eigenvalues 3, 2 and 1, Q = -1/3 and
    // R = 0, theta is 90 degrees, and the roots come out as 3, 1 and 2: they are not sorted, hence
    // the search for the largest in coerencia.
    const double theta = std::atan2(std::sqrt(-D), R);
    const double rho = std::sqrt(-Q);
    const double c = std::cos(theta / 3.0), s = std::sin(theta / 3.0);
    *r1 += 2.0 * rho * c;
    *r2 -= rho * (c + RAIZ3 * s);
    *r3 -= rho * (c - RAIZ3 * s);
    return;
  }
  // A symmetric matrix has real roots: a positive D only comes from rounding, and is taken for
  // the repeated roots it stands next to.
  if (D > 0.0 && !avisouDPositivo.exchange(true)) {
    std::fputs("(D > 0)\n", stdout);
    std::fflush(stdout);
  }
  // With D taken as 0 two roots coincide. For 27 parallel vectors along one axis, a2 = -27 and a1
  // = a0 = 0, so R = 729 and S = 9: the roots are 27, 0 and 0, and the coherence is 1.
  const double S = std::cbrt(R);
  *r1 += 2.0 * S;
  *r2 -= S;
  *r3 -= S;
}
