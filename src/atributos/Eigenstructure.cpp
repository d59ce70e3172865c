#include "Eigenstructure.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "VolumeUChar.h"
#include "autovalores.h"
#include "razoesEigenstructure.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

Eigenstructure::Eigenstructure()
{
  nomeia("Eigenstructure");
}

Eigenstructure::~Eigenstructure()
{
  liberaBuffers();
}

void Eigenstructure::setLargura(int l) { larguraPedida = l; }

void Eigenstructure::setThreads(int t) { threadsPedidas = t; }

void Eigenstructure::setDuracaoPasso(int ms) { duracaoPasso = ms; }

double Eigenstructure::getProgresso()
{
  if (nInlines <= 0 || nCrosslines <= 0)
    return 1.0;
  if (inlinesFeitas >= nInlines)
    return 1.0;
  return (inlinesFeitas + static_cast<double>(crosslinesFeitas) / nCrosslines) / nInlines;
}

void Eigenstructure::liberaBuffers()
{
  if (covariancia != nullptr)
    free_matrix(covariancia, 1, 9, 1, 9);
  covariancia = nullptr;
  if (diagonal != nullptr)
    free_vector(diagonal, 1, 9);
  diagonal = nullptr;
  if (subdiagonal != nullptr)
    free_vector(subdiagonal, 1, 9);
  subdiagonal = nullptr;
  valores.reset();
  numValores = 0;
  std::vector<float>().swap(janela);
  std::vector<std::vector<float>>().swap(tracos);
}

bool Eigenstructure::inicia()
{
  inlinesFeitas = 0;
  crosslinesFeitas = 0;
  inlinesEscaladas = 0;
  maior = 0.0f;
  concluidoFlag = false;
  if (volumeEntrada == nullptr)
    return false;
  liberaBuffers();
  dadosEntrada = volumeEntrada->getAmostras();
  dadosSaida = static_cast<VolumeUChar*>(resultados[0])->getAmostras();

  largura = larguraPedida;
  if (largura != 1 && !razoesEigenstructureDisponivel(largura))
    largura = razoesEigenstructureLarguraMaxima();
  if (largura < 1)
    largura = 1;
  numThreads = threadsPedidas > 0 ? threadsPedidas : static_cast<int>(std::thread::hardware_concurrency());
  numThreads = std::max(1, std::min(numThreads, nCrosslines));
  if (largura == 1)
    numThreads = 1;
  passoTraco = largura == 1 ? 0 : 4 + nTempos + razoesEigenstructureFolga(largura);
  try {
    // Not filled: a ratio is written before it is read, and an early end scales only those.
    numValores = static_cast<size_t>(nTempos) * nCrosslines * nInlines;
    valores.reset(new float[std::max<size_t>(1, numValores)]);
    janela.assign(static_cast<size_t>(janelaTempo) * janelaCrossline * janelaInline, 0.0f);
    if (largura > 1)
      tracos.assign(static_cast<size_t>(numThreads), std::vector<float>(static_cast<size_t>(passoTraco) * 9, 0.0f));
    maiorPorThread.assign(static_cast<size_t>(numThreads), 0.0f);
  } catch (const std::bad_alloc&) {
    liberaBuffers();
    throw ExcecaoMemoriaInsuficiente();
  }
  try {
    covariancia = matrix(1, 9, 1, 9);
    diagonal = vector(1, 9);
    subdiagonal = vector(1, 9);
  } catch (...) {
    liberaBuffers();
    throw;
  }
  return Processo::inicia();
}

void Eigenstructure::calculaAmostraPorAmostra(int j)
{
  const int i = inlinesFeitas;
  const int meioTempo = janelaTempo / 2;
  for (int t = 0; t < nTempos; ++t) {
    for (int di = -1; di <= 1; ++di)
      for (int dj = -1; dj <= 1; ++dj)
        for (int dt = -meioTempo; dt <= meioTempo; ++dt) {
          const int ti = t + dt, ji = j + dj, ii = i + di;
          float x = 0.0f;
          if (ti >= 0 && ti < nTempos && ji >= 0 && ji < nCrosslines && ii >= 0 && ii < nInlines)
            x = static_cast<float>(dadosEntrada[ti + (ji + static_cast<long>(ii) * nCrosslines) * nTempos]) - 127.0f;
          janela[static_cast<size_t>((dt + meioTempo) + ((dj + 1) + (di + 1) * 3) * janelaTempo)] = x;
        }
    for (int a = 1; a <= 9; ++a)
      for (int b = 1; b <= 9; ++b) {
        float soma = 0.0f;
        for (int s = 0; s < janelaTempo; ++s)
          soma += janela[static_cast<size_t>(s + (b - 1) * janelaTempo)] *
                  janela[static_cast<size_t>(s + (a - 1) * janelaTempo)];
        covariancia[b][a] = soma;
      }
    tred2(covariancia, 9, diagonal, subdiagonal);
    tqli(diagonal, subdiagonal, 9, covariancia);
    float maiorAutovalor = diagonal[1];
    float soma = diagonal[1];
    for (int k = 2; k <= 9; ++k) {
      soma += diagonal[k];
      if (diagonal[k] > maiorAutovalor)
        maiorAutovalor = diagonal[k];
    }
    valores[t + (j + static_cast<size_t>(i) * nCrosslines) * nTempos] = maiorAutovalor / soma;
  }
}

void Eigenstructure::calculaEmFaixas(int thread, int j)
{
  const int i = inlinesFeitas;
  float* base = tracos[static_cast<size_t>(thread)].data();
  const float* colunas[9];
  for (int q = 0; q < 9; ++q)
    colunas[q] = base + static_cast<size_t>(q) * passoTraco;
  // The nine traces of the window column, sample t at position t + 4; the padding stays 0.
  for (int di = -1; di <= 1; ++di)
    for (int dj = -1; dj <= 1; ++dj) {
      float* destino = base + static_cast<size_t>((dj + 1) + (di + 1) * 3) * passoTraco + 4;
      const int ji = j + dj, ii = i + di;
      if (ji < 0 || ji >= nCrosslines || ii < 0 || ii >= nInlines) {
        std::fill(destino, destino + nTempos, 0.0f);
        continue;
      }
      const unsigned char* origem = dadosEntrada + (ji + static_cast<size_t>(ii) * nCrosslines) * nTempos;
      for (int t = 0; t < nTempos; ++t)
        destino[t] = static_cast<float>(origem[t]) - 127.0f;
    }
  razoesEigenstructure(largura, colunas, nTempos, valores.get() + (j + static_cast<size_t>(i) * nCrosslines) * nTempos);
}

bool Eigenstructure::passoEsgotado(std::chrono::steady_clock::time_point inicio) const
{
  if (duracaoPasso < 0)
    return false;
  return duracaoPasso == 0 || std::chrono::steady_clock::now() - inicio >= std::chrono::milliseconds(duracaoPasso);
}

void Eigenstructure::calculaCrosslines()
{
  const auto inicio = std::chrono::steady_clock::now();
  // Every thread, this one included, takes the next crossline not yet taken while the step has
  // time left, and finishes the one it took; so the crosslines done are those before the count
  // at the end, and a thread slowed by other work on the machine holds the step back by one
  // crossline at most. A thread the system will not start leaves its share to the others.
  std::atomic<int> proxima(crosslinesFeitas);
  const size_t inicioInline = static_cast<size_t>(inlinesFeitas) * nCrosslines * nTempos;
  auto trabalho = [&](int thread, bool primeira) {
    float m = maiorPorThread[static_cast<size_t>(thread)];
    for (;;) {
      if (!primeira && passoEsgotado(inicio))
        break;
      primeira = false;
      const int j = proxima++;
      if (j >= nCrosslines)
        break;
      if (largura == 1)
        calculaAmostraPorAmostra(j);
      else
        calculaEmFaixas(thread, j);
      // A ratio that is not a number fails the comparison and counts for nothing.
      const float* r = valores.get() + inicioInline + static_cast<size_t>(j) * nTempos;
      for (int t = 0; t < nTempos; ++t)
        if (r[t] > m)
          m = r[t];
    }
    maiorPorThread[static_cast<size_t>(thread)] = m;
  };
  std::vector<std::thread> outras;
  outras.reserve(static_cast<size_t>(numThreads));
  for (int k = 1; k < numThreads; ++k) {
    try {
      outras.emplace_back(trabalho, k, false);
    } catch (const std::system_error&) {
      break;
    }
  }
  trabalho(0, true);
  for (std::thread& t : outras)
    t.join();
  crosslinesFeitas = std::min(nCrosslines, proxima.load());
  for (float m : maiorPorThread)
    maior = std::max(maior, m);
}

void Eigenstructure::escalaInlines(int de, int ate)
{
  const size_t porInline = static_cast<size_t>(nTempos) * nCrosslines;
  const size_t inicio = static_cast<size_t>(de) * porInline, fim = static_cast<size_t>(ate) * porInline;
  if (fim <= inicio || dadosSaida == nullptr)
    return;
  // Pieces of about a megabyte over the threads of the steps.
  const size_t pedaco = size_t{1} << 18;
  const size_t pedacos = (fim - inicio + pedaco - 1) / pedaco;
  std::atomic<size_t> proximo(0);
  const float m = maior;
  auto trabalho = [&]() {
    for (size_t p = proximo++; p < pedacos; p = proximo++) {
      const size_t a = inicio + p * pedaco, b = std::min(fim, a + pedaco);
      for (size_t k = a; k < b; ++k)
        dadosSaida[k] = escala(valores[k], m);
    }
  };
  std::vector<std::thread> outras;
  const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(numThreads), pedacos));
  for (int k = 1; k < n; ++k) {
    try {
      outras.emplace_back(trabalho);
    } catch (const std::system_error&) {
      break;
    }
  }
  trabalho();
  for (std::thread& t : outras)
    t.join();
}

void Eigenstructure::executaPasso()
{
  if (!valores) {
    concluidoFlag = true;
    termina();
    return;
  }
  if (inlinesFeitas < nInlines) {
    calculaCrosslines();
    if (crosslinesFeitas >= nCrosslines) {
      ++inlinesFeitas;
      crosslinesFeitas = 0;
    }
    notificaObservadores(nullptr);
    return;
  }
  // Every ratio is known, and with it the largest: the bytes, inline after inline, while the
  // step has time left.
  const auto inicio = std::chrono::steady_clock::now();
  while (inlinesEscaladas < nInlines) {
    const int ate = duracaoPasso < 0 ? nInlines : inlinesEscaladas + 1;
    escalaInlines(inlinesEscaladas, ate);
    inlinesEscaladas = ate;
    if (passoEsgotado(inicio))
      break;
  }
  if (inlinesEscaladas < nInlines) {
    notificaObservadores(nullptr);
    return;
  }
  concluidoFlag = true;
  termina();
}

unsigned char Eigenstructure::escala(float v, float maior)
{
  // A ratio that is not a number fails every comparison: it gives 0.
  if (!(v >= 0.5f))
    return 0;
  if (v > maior)
    return 255;
  if (!(maior > 0.5f))
    return 0;
  return static_cast<unsigned char>((v - 0.5f) / (maior - 0.5f) * 255.0f);
}

void Eigenstructure::termina()
{
  // An early end: the ratios computed so far become bytes, the others 0.
  if (valores && dadosSaida != nullptr && inlinesEscaladas < nInlines) {
    const size_t porInline = static_cast<size_t>(nTempos) * nCrosslines;
    const int completas = std::min(inlinesFeitas, nInlines);
    escalaInlines(inlinesEscaladas, completas);
    size_t feitos = static_cast<size_t>(completas) * porInline;
    if (completas < nInlines) {
      const size_t parcial = static_cast<size_t>(crosslinesFeitas) * nTempos;
      for (size_t k = feitos; k < feitos + parcial; ++k)
        dadosSaida[k] = escala(valores[k], maior);
      feitos += parcial;
    }
    std::fill(dadosSaida + feitos, dadosSaida + numValores, static_cast<unsigned char>(0));
    inlinesEscaladas = nInlines;
  }
  liberaBuffers();
  Processo::termina();
}

void Eigenstructure::configura(VolumeUChar* volume) { preparaResultado(volume, "Eigenstr_"); }

FiltroVolumetrico* Eigenstructure::novaInstancia() { return new Eigenstructure(); }
