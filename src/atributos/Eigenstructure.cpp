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
  std::vector<float>().swap(valores);
  std::vector<float>().swap(janela);
  std::vector<std::vector<float>>().swap(tracos);
}

bool Eigenstructure::inicia()
{
  inlinesFeitas = 0;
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
    // Starting at 0, an early end scales only the ratios that were computed.
    valores.assign(static_cast<size_t>(nTempos) * nCrosslines * nInlines, 0.0f);
    janela.assign(static_cast<size_t>(janelaTempo) * janelaCrossline * janelaInline, 0.0f);
    if (largura > 1)
      tracos.assign(static_cast<size_t>(numThreads), std::vector<float>(static_cast<size_t>(passoTraco) * 9, 0.0f));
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

void Eigenstructure::calculaAmostraPorAmostra()
{
  const int i = inlinesFeitas;
  const int meioTempo = janelaTempo / 2;
  for (int j = 0; j < nCrosslines; ++j) {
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
      float maior = diagonal[1];
      float soma = diagonal[1];
      for (int k = 2; k <= 9; ++k) {
        soma += diagonal[k];
        if (diagonal[k] > maior)
          maior = diagonal[k];
      }
      valores[t + (j + static_cast<size_t>(i) * nCrosslines) * nTempos] = maior / soma;
    }
  }
}

void Eigenstructure::calculaEmFaixas(int thread, std::atomic<int>* proxima)
{
  const int i = inlinesFeitas;
  float* base = tracos[static_cast<size_t>(thread)].data();
  const float* colunas[9];
  for (int q = 0; q < 9; ++q)
    colunas[q] = base + static_cast<size_t>(q) * passoTraco;
  for (int j = (*proxima)++; j < nCrosslines; j = (*proxima)++) {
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
    razoesEigenstructure(largura, colunas, nTempos, valores.data() + (j + static_cast<size_t>(i) * nCrosslines) * nTempos);
  }
}

void Eigenstructure::executaPasso()
{
  if (inlinesFeitas >= nInlines || valores.empty()) {
    concluidoFlag = true;
    termina();
    return;
  }
  if (largura == 1) {
    calculaAmostraPorAmostra();
  } else {
    // Every thread, this one included, takes the next crossline not yet taken, so a thread
    // slowed by other work on the machine holds the step back by one crossline at most. A
    // thread the system will not start leaves its share to the others.
    std::atomic<int> proxima(0);
    std::vector<std::thread> outras;
    outras.reserve(static_cast<size_t>(numThreads));
    for (int k = 1; k < numThreads; ++k) {
      try {
        outras.emplace_back(&Eigenstructure::calculaEmFaixas, this, k, &proxima);
      } catch (const std::system_error&) {
        break;
      }
    }
    calculaEmFaixas(0, &proxima);
    for (std::thread& t : outras)
      t.join();
  }
  ++inlinesFeitas;
  notificaObservadores(nullptr);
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
  if (!valores.empty() && dadosSaida != nullptr) {
    float maior = 0.0f;
    for (float v : valores)
      if (v > maior)
        maior = v;
    for (size_t k = 0; k < valores.size(); ++k)
      dadosSaida[k] = escala(valores[k], maior);
  }
  liberaBuffers();
  Processo::termina();
}

void Eigenstructure::configura(VolumeUChar* volume) { preparaResultado(volume, "Eigenstr_"); }

FiltroVolumetrico* Eigenstructure::novaInstancia() { return new Eigenstructure(); }
