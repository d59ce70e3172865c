/*
 * Computes a coherence ratio for each sample, one inline per step, and turns the ratios into bytes
 * at the end. configura must come first, as inicia takes the output samples from the result it
 * prepares. executaPasso fills valores; termina needs them all to find the largest ratio, scales
 * them into dadosSaida and frees the buffers. An empty valores therefore also means that there is
 * nothing left to compute or scale.
 */
#include "Eigenstructure.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "VolumeUChar.h"
#include "autovalores.h"

#include <new>

Eigenstructure::Eigenstructure()
{
  nomeia("Eigenstructure");
}

Eigenstructure::~Eigenstructure()
{
  liberaBuffers();
}

void Eigenstructure::liberaBuffers()
{
  // Freed with the same 1 to 9 ranges they were allocated with, since these routines shift the
  // pointers by the lower bound.
  if (covariancia != nullptr)
    free_matrix(covariancia, 1, 9, 1, 9);
  covariancia = nullptr;
  if (diagonal != nullptr)
    free_vector(diagonal, 1, 9);
  diagonal = nullptr;
  if (subdiagonal != nullptr)
    free_vector(subdiagonal, 1, 9);
  subdiagonal = nullptr;
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<float>().swap(valores);
  std::vector<float>().swap(janela);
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
  try {
    // Starting at 0, an early end scales only the ratios that were computed.
    valores.assign(static_cast<size_t>(nTempos) * nCrosslines * nInlines, 0.0f);
    janela.assign(static_cast<size_t>(janelaTempo) * janelaCrossline * janelaInline, 0.0f);
  } catch (const std::bad_alloc&) {
    liberaBuffers();
    throw ExcecaoMemoriaInsuficiente();
  }
  try {
    covariancia = matrix(1, 9, 1, 9);
    diagonal = vector(1, 9);
    subdiagonal = vector(1, 9);
  } catch (...) {
    // Frees whatever was allocated before the failure; the pointers not reached are still null.
    liberaBuffers();
    throw;
  }
  return Processo::inicia();
}

void Eigenstructure::executaPasso()
{
  if (inlinesFeitas >= nInlines || valores.empty()) {
    // Set only here, so a process ended early by termina does not answer that it was concluded.
    concluidoFlag = true;
    termina();
    return;
  }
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
            // Time runs fastest, then crossline, then inline, so each trace is 9 consecutive
            // values: the centre sample falls at (0 + 4) + (1 + 1 * 3) * 9 = 40 of 81.
            janela[static_cast<size_t>((dt + meioTempo) + ((dj + 1) + (di + 1) * 3) * janelaTempo)] = x;
          }
      for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b) {
          float soma = 0.0f;
          for (int s = 0; s < janelaTempo; ++s)
            soma += janela[static_cast<size_t>(s + (b - 1) * janelaTempo)] *
                    janela[static_cast<size_t>(s + (a - 1) * janelaTempo)];
          // The sum of products of traces a and b, without removing their means. It is filled
          // again for each sample because tred2 and tqli overwrite the matrix.
          covariancia[b][a] = soma;
        }
      tred2(covariancia, 9, diagonal, subdiagonal);
      tqli(diagonal, subdiagonal, 9, covariancia);
      // tqli leaves the eigenvalues in diagonal in no particular order, so the largest has to be
      // searched for.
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
  // With maior 0.9, a ratio of 0.7 gives 0.2 / 0.4 * 255 = 127.5, cut to 127.
  return static_cast<unsigned char>((v - 0.5f) / (maior - 0.5f) * 255.0f);
}

void Eigenstructure::termina()
{
  if (!valores.empty() && dadosSaida != nullptr) {
    float maior = 0.0f;
    // A NaN fails this comparison and so cannot become the largest.
    for (float v : valores)
      if (v > maior)
        maior = v;
    for (size_t k = 0; k < valores.size(); ++k)
      dadosSaida[k] = escala(valores[k], maior);
  }
  liberaBuffers();
  Processo::termina();
}

double Eigenstructure::getProgresso()
{
  if (nInlines <= 0)
    return 1.0;
  return static_cast<float>(inlinesFeitas) / static_cast<float>(nInlines);
}

void Eigenstructure::configura(VolumeUChar* volume)
{
  preparaResultado(volume, "Eigenstr_");
  concluidoFlag = false;
}

// The window is fixed at 9 samples by 3 x 3 traces, so both values are ignored.
void Eigenstructure::setParametros(int, int) {}

int Eigenstructure::getNumResultados() { return 1; }

void Eigenstructure::getResultados(Volume*** volumes) { *volumes = resultados.get(); }

bool Eigenstructure::concluido() { return concluidoFlag; }

FiltroVolumetrico* Eigenstructure::novaInstancia() { return new Eigenstructure(); }
