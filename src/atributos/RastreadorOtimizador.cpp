/*
 * Grows a horizon from seeds over the grid, best match first. inicia clears the horizon, turns the
 * seeds into cells and hands them to semeia, which stores each seed's window of samples and
 * accepts it. aceita writes a cell into the horizon and has avaliaVizinho score the four cells
 * around it into the heap. Each executaPasso then takes the highest correlation from the heap and
 * passes it to aceita, until the heap is empty and finaliza rebuilds the horizon's products. The
 * pass number, a seed's index plus 1, travels with each candidate and selects the window it is
 * compared with.
 */
#include "RastreadorOtimizador.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "HeapRastreador.h"
#include "Horizonte.h"
#include "Lista.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "textoFormatado.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

// Shared by all instances, so the steps of trackers running together add up in one count.
int RastreadorOtimizador::contadorPassos = 0;

RastreadorOtimizador::RastreadorOtimizador()
{
  setNome("RastreadorOtimizador");
}

RastreadorOtimizador::~RastreadorOtimizador() = default;

void RastreadorOtimizador::setParametros(int w, int s, int menor, int maior)
{
  meiaJanelaTraco = w > 0 ? w : 0;
  meiaJanelaBusca = s > 0 ? s : 0;
  menorValor = menor;
  maiorValor = maior;
}

void RastreadorOtimizador::getParametros(int* w, int* s, int* menor, int* maior) const
{
  *w = meiaJanelaTraco;
  *s = meiaJanelaBusca;
  *menor = menorValor;
  *maior = maiorValor;
}

void RastreadorOtimizador::getNome(char* nome) const
{
  char proprio[TAMANHO_NOME];
  Processo::getNome(proprio);
  std::string texto = std::string(proprio) + " - " + (horizonte == nullptr ? "" : horizonte->getNome());
  // Cut to leave room for the terminator; the caller's buffer must hold TAMANHO_NOME bytes.
  texto.resize(std::min(texto.size(), static_cast<size_t>(TAMANHO_NOME - 1)));
  std::memcpy(nome, texto.c_str(), texto.size() + 1);
}

double RastreadorOtimizador::getProgresso()
{
  const double celulas = static_cast<double>(nColunas) * nLinhas;
  if (celulas <= 0)
    return 0.0;
  const float p = static_cast<float>(aceitos / celulas);
  // A cell accepted again with a better key is counted again, so the quotient can pass 1: 120
  // acceptances on 100 cells give 1.2.
  return p > 1.0f ? 1.0f : p;
}

void RastreadorOtimizador::inicia(Horizonte* h, VolumeUChar* volume, Lista* sementes)
{
  // A window of 2W + 1 values must be countable in an int (and could never be held anyway).
  if (meiaJanelaTraco > (std::numeric_limits<int>::max() - 1) / 2)
    throw ExcecaoMemoriaInsuficiente();
  grid.copia(*volume->getGrid());
  volume->getDimensoes(&nTempos, &nCrosslines, &nInlines);
  dados = volume->getAmostras();
  nColunas = nCrosslines;
  nLinhas = nInlines;
  const size_t celulas = static_cast<size_t>(nColunas) * nLinhas;
  try {
    mapaCorrelacao.assign(celulas, 0.0f);
    mapaPasso.assign(celulas, 0);
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente();
  }
  horizonte = h;
  this->volume = volume;
  horizonte->setGrid(grid);
  horizonte->setVolume(volume);
  for (int v = 0; v < nLinhas; ++v)
    for (int u = 0; u < nColunas; ++u) {
      horizonte->setAtributo(v, u, -1);
      horizonte->setAltura(v, u, -1.0f);
    }
  int inl0, inl1, dinl, xl0, xl1, dxl;
  float t0, t1, dt;
  grid.getLimites(&inl0, &inl1, &dinl, &xl0, &xl1, &dxl, &t0, &t1, &dt);
  std::vector<CandidatoRastreamento> indices;
  const int n = sementes == nullptr ? 0 : sementes->getNumero();
  for (int k = 0; k < n; ++k) {
    Semente* s = dynamic_cast<Semente*>(sementes->get(k));
    if (s == nullptr)
      continue;
    int inl, xl;
    float t;
    s->getPosicao(&inl, &xl, &t);
    CandidatoRastreamento c;
    // Integer division drops the fraction towards zero: with inl0 100 and dinl 2, inline 99 gives
    // -1 / 2 = 0, a valid row. The test below therefore also looks at the sign of the difference
    // itself.
    c.linha = dinl != 0 ? (inl - inl0) / dinl : 0;
    c.coluna = dxl != 0 ? (xl - xl0) / dxl : 0;
    // A seed typed on a sample (0.020 on a 0.004 step) starts there, as slices and probes do.
    c.amostra = indiceTruncado(t, t0, dt);
    // A seed outside the volume has no trace to start from.
    if (c.linha < 0 || c.linha >= nLinhas || c.coluna < 0 || c.coluna >= nColunas || c.amostra < 0 ||
        c.amostra >= nTempos || (inl - inl0) < 0 || (xl - xl0) < 0 || t < t0)
      continue;
    // Counted from 1 over the seeds kept, because 0 in mapaPasso and in the heap's records means
    // no candidate yet.
    c.passo = static_cast<int>(indices.size()) + 1;
    indices.push_back(c);
  }
  // The heap has to exist before semeia, whose calls to aceita already insert neighbours into it.
  heap.reset();
  try {
    heap.reset(new HeapRastreador(nColunas, nLinhas));
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar HeapRastreador.");
  }
  aceitos = 0;
  aceitosDesdeMalha.clear();
  alturasSubstituidas.clear();
  // The whole horizon was just reset, so the first refresh cannot work from a list of changed
  // cells.
  malhaInteira = true;
  segundosMalha = 0;
  semeia(indices);
}

void RastreadorOtimizador::janela(int t, int u, int v, double* destino) const
{
  const int w = meiaJanelaTraco;
  // Values are taken relative to 127, and places beyond either end of the trace count as 0, the
  // same as a sample of 127.
  for (int j = -w; j <= w; ++j)
    destino[w + j] = (t + j >= 0 && t + j < nTempos) ? byte(t + j, u, v) - 127.0 : 0.0;
}

void RastreadorOtimizador::semeia(const std::vector<CandidatoRastreamento>& sementes)
{
  numSementes = static_cast<int>(sementes.size());
  const int largura = 2 * meiaJanelaTraco + 1;
  std::fill(mapaPasso.begin(), mapaPasso.end(), 0);
  for (int v = 0; v < nLinhas; ++v)
    for (int u = 0; u < nColunas; ++u)
      horizonte->setAtributo(v, u, -1);
  try {
    referencias.assign(static_cast<size_t>(numSementes) * largura, 0.0);
    janelaCandidato.assign(static_cast<size_t>(largura), 0.0);
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente();
  }
  for (int k = 0; k < numSementes; ++k)
    janela(sementes[k].amostra, sementes[k].coluna, sementes[k].linha, &referencias[static_cast<size_t>(k) * largura]);
  for (int k = 0; k < numSementes; ++k) {
    aceita(sementes[k]);
    // While the mark is negative, avaliaVizinho passes over the seed's cell.
    mapaPasso[static_cast<size_t>(sementes[k].coluna + sementes[k].linha * nColunas)] = -(k + 1);
  }
  Processo::inicia();
}

void RastreadorOtimizador::aceita(const CandidatoRastreamento& c)
{
  atual = c;
  const size_t celula = static_cast<size_t>(c.coluna + c.linha * nColunas);
  // A cell already taken with a strictly higher key keeps its sample, and its neighbours are not
  // scored again.
  if (mapaPasso[celula] > 0 && mapaCorrelacao[celula] > c.chave)
    return;
  mapaPasso[celula] = c.passo;
  aceitosDesdeMalha.emplace_back(c.linha, c.coluna);
  // The attribute is -1 until a cell is first accepted, so only a real earlier height is recorded
  // as replaced.
  if (horizonte->getAtributo(c.linha, c.coluna) >= 0)
    alturasSubstituidas.push_back(horizonte->getAltura(c.linha, c.coluna));
  horizonte->setAtributo(c.linha, c.coluna, byte(c.amostra, c.coluna, c.linha));
  horizonte->setAltura(c.linha, c.coluna, static_cast<float>(c.amostra * grid.getTempoIncremento() + grid.getTempoInicial()));
  mapaCorrelacao[celula] = c.chave;
  ++aceitos;
  // The window is the seed's own, not that of the cell before, so the comparison does not drift as
  // the region grows. With a half-window of 2, pass 3 starts at 2 * 5 = 10.
  const double* referencia = &referencias[static_cast<size_t>(c.passo - 1) * (2 * meiaJanelaTraco + 1)];
  avaliaVizinho(c.coluna + 1, c.linha, referencia);
  avaliaVizinho(c.coluna, c.linha + 1, referencia);
  avaliaVizinho(c.coluna - 1, c.linha, referencia);
  avaliaVizinho(c.coluna, c.linha - 1, referencia);
}

void RastreadorOtimizador::avaliaVizinho(int u, int v, const double* referencia)
{
  if (u < 0 || u >= nColunas || v < 0 || v >= nLinhas)
    return;
  const size_t celula = static_cast<size_t>(u + v * nColunas);
  const int passoCelula = mapaPasso[celula];
  // Negative is a seed; the same pass means this seed's region already holds the cell, so growth
  // does not turn back on itself.
  if (passoCelula < 0 || passoCelula == atual.passo)
    return;
  const int largura = 2 * meiaJanelaTraco + 1;
  bool achou = false;
  int melhorDesvio = 0;
  double melhor = 0.0;
  // Only the shifts that stay inside the trace, so a search window of any size is safe.
  const int primeiro = -static_cast<int>(std::min<long>(meiaJanelaBusca, atual.amostra));
  // With 8 samples, the current cell at sample 3 and a half-window of 5, the shifts run from -3 to
  // 4.
  const int ultimo = static_cast<int>(std::min<long>(meiaJanelaBusca, static_cast<long>(nTempos) - 1 - atual.amostra));
  for (int s = primeiro; s <= ultimo; ++s) {
    const int t = atual.amostra + s;
    const float b = static_cast<float>(byte(t, u, v));
    if (b < static_cast<float>(menorValor) || b > static_cast<float>(maiorValor))
      continue;
    janela(t, u, v, janelaCandidato.data());
    const double r = correlacao(referencia, janelaCandidato.data(), largura);
    // The flag tells an undefined correlation from a true 0, and has to be cleared here before the
    // next shift is tried.
    if (correlacaoInvalida) {
      correlacaoInvalida = false;
      continue;
    }
    // achou, not a starting value of melhor, admits the first shift, so a negative correlation can
    // win. On a tie the earliest sample stays.
    if (!achou || r > melhor) {
      achou = true;
      melhor = r;
      melhorDesvio = s;
    }
  }
  if (!achou)
    return;
  // A cell held by another seed's pass is contested only by a key at least as high; insere then
  // applies its own stricter test.
  if (passoCelula > 0 && mapaCorrelacao[celula] > static_cast<float>(melhor))
    return;
  heap->insere(u, v, atual.amostra + melhorDesvio, static_cast<float>(melhor), atual.passo);
}

double RastreadorOtimizador::correlacao(const double* a, const double* b, int n)
{
  double sab = 0, sbb = 0, saa = 0, sb = 0, sa = 0;
  for (int i = 0; i < n; ++i) {
    sab += a[i] * b[i];
    sbb += b[i] * b[i];
    saa += a[i] * a[i];
    sb += b[i];
    sa += a[i];
  }
  const double ma = sa / n;
  const double va = saa / n - ma * ma;
  // A constant window has no variance to divide by. A window of one value is always constant, so
  // with a half-window of 0 nothing grows beyond the seeds.
  if (va < 1e-36) {
    correlacaoInvalida = true;
    return 0.0;
  }
  const double mb = sb / n;
  const double vb = sbb / n - mb * mb;
  if (vb < 1e-36) {
    correlacaoInvalida = true;
    return 0.0;
  }
  // Covariance over the product of the deviations: for 1, 2, 3 against 2, 4, 6 it is (28/3 - 8) /
  // (4/3) = 1.
  return (sab / n - ma * mb) / (std::sqrt(vb) * std::sqrt(va));
}

void RastreadorOtimizador::executaPasso()
{
  CandidatoRastreamento c;
  if (heap && heap->retiraMelhor(&c.coluna, &c.linha, &c.amostra, &c.chave, &c.passo)) {
    aceita(c);
    // Tested before the increment, so a lone tracker first refreshes the mesh on its 101st step,
    // then every 100 steps.
    if (contadorPassos == 100) {
      contadorPassos = 0;
      atualizaMalha();
      horizonte->notificaObservadores(nullptr);
    }
    ++contadorPassos;
    notificaObservadores(nullptr);
    return;
  }
  finaliza();
}

void RastreadorOtimizador::atualizaMalha()
{
  const auto inicio = std::chrono::steady_clock::now();
  if (malhaInteira) {
    horizonte->atualizaFaixaTempo();
    horizonte->atualizaMalha();
    malhaInteira = false;
  } else {
    // Takes just the cells accepted since the last refresh and the heights they replaced; both
    // lists are emptied afterwards so that the next refresh starts afresh.
    horizonte->atualizaFaixaTempo(aceitosDesdeMalha, alturasSubstituidas);
    horizonte->atualizaMalha(aceitosDesdeMalha);
  }
  aceitosDesdeMalha.clear();
  alturasSubstituidas.clear();
  segundosMalha += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

double RastreadorOtimizador::getSegundosMalha() const
{
  return segundosMalha;
}

void RastreadorOtimizador::finaliza()
{
  contadorPassos = 0;
  // Swapping with an empty vector gives the memory back, which clear would not do.
  std::vector<double>().swap(referencias);
  heap.reset();
  const auto inicio = std::chrono::steady_clock::now();
  // The full rebuild below covers every cell, so the pending lists are dropped. The normals are
  // computed only here, not in the periodic refreshes.
  aceitosDesdeMalha.clear();
  alturasSubstituidas.clear();
  horizonte->atualizaFaixaTempo();
  horizonte->atualizaMalha();
  horizonte->atualizaNormais();
  segundosMalha += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  horizonte->notificaObservadores(nullptr);
  Processo::termina();
}
