/*
 * Computes the direction of the amplitude gradient at each sample of a volume file: differences
 * along inline, crossline and time, divided by their joint length and written as three bytes. The
 * run goes one inline per step over a ring of slots holding the inline before, the current one and
 * the one after. After configura, inicia opens the files and fills the ring, each executaPasso
 * writes one inline and turns the ring, and termina keeps or abandons the output. The flags lendo
 * and escrevendo say which files are open, and every way out relies on them.
 */
#include "Gradiente.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

Gradiente::Gradiente() : Gradiente("Gradiente") {}

Gradiente::Gradiente(const char* nome)
{
  setNome(nome);
}

Gradiente::~Gradiente()
{
  // An output still open here is abandoned, not finished.
  encerraArquivos();
  liberaBuffers();
}

Atributo* Gradiente::novaInstancia()
{
  return new (std::nothrow) Gradiente();
}

ArquivoVolumetrico* Gradiente::calcula(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida)
{
  return calculaTudo(entrada, grid, caminhoSaida);
}

unsigned char Gradiente::codificaComponente(float g)
{
  // A component of -1 gives 0.5, cut to 0; 0 gives 128; 1 gives 255.5, held to 255 below.
  const float b = (g + 1.0f) * 127.5f + 0.5f;
  // The negated test also catches NaN, whose conversion to a byte would be undefined.
  if (!(b >= 0.0f))
    return 0;
  return static_cast<unsigned char>(std::min(b, 255.0f));
}

void Gradiente::configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida)
{
  liberaBuffers();
  if (entrada == nullptr || grid == nullptr) {
    configuraSaida(entrada, grid, caminhoSaida, nullptr, valoresPorAmostra(), 0);
    return;
  }
  dx = static_cast<float>(grid->getInlineIncremento());
  dy = static_cast<float>(grid->getCrosslineIncremento());
  dt = grid->getTempoIncremento();
  nt = grid->getNumTempos();
  nx = grid->getNumCrosslines();
  fatia = nt * nx;
  ni = grid->getNumInlines();
  tamanhoHeader = entrada->getTamanhoHeaderTraco();
  headersPorLinha = tamanhoHeader * nx;
  if (!alocaBuffers()) {
    liberaBuffers();
    configuraSaida(entrada, grid, caminhoSaida, nullptr, valoresPorAmostra(), codigoTipoSaida(entrada));
    return;
  }
  // A kind that only reads (a remote DVP) writes its output as a local file.
  ArquivoVolumetrico* saida = entrada->criaCopiaGravavel();
  if (saida == nullptr)
    liberaBuffers();
  configuraSaida(entrada, grid, caminhoSaida, saida, valoresPorAmostra(), codigoTipoSaida(entrada));
}

int Gradiente::valoresPorAmostra()
{
  return 3;
}

int Gradiente::codigoTipoSaida(ArquivoVolumetrico*)
{
  return 6;
}

bool Gradiente::alocaBuffers()
{
  try {
    // A negative size counts as 0: converted to size_t it would ask for a huge block.
    anel.assign(static_cast<size_t>(tamanhoAnel) * std::max(fatia, 0), 0.0f);
    tracoSaida.assign(static_cast<size_t>(3) * std::max(nt, 0), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void Gradiente::liberaBuffers()
{
  // Swapping with an empty vector gives the memory back, which clear need not do.
  std::vector<float>().swap(anel);
  std::vector<unsigned char>().swap(tracoSaida);
  delete[] headers;
  headers = nullptr;
}

void Gradiente::linhaLida(int) {}

void Gradiente::copiaSlot(int destino, int origem)
{
  std::copy(slot(origem), slot(origem) + fatia, slot(destino));
  if (headers != nullptr)
    std::memcpy(headers + static_cast<size_t>(destino) * headersPorLinha,
                headers + static_cast<size_t>(origem) * headersPorLinha, static_cast<size_t>(headersPorLinha));
}

bool Gradiente::inicia()
{
  if (!abreArquivos())
    return false;
  // Slot 1 takes the first inline and slot 2 the second. Slot 0 stands for the missing inline
  // before, so it repeats the first; with a single inline all three are equal and the inline
  // difference is 0.
  leLinha(1);
  if (ni > 1)
    leLinha(2);
  else
    copiaSlot(2, 1);
  copiaSlot(0, 1);
  atual = 1;
  linhasLidas = std::min(ni, 2);
  return true;
}

bool Gradiente::abreArquivos()
{
  erroInicio.clear();
  erroFim.clear();
  unidadesFeitas = 0;
  linhasLidas = 0;
  concluidoFlag = false;
  if (arquivoEntrada == nullptr || arquivoSaida == nullptr || lendo || escrevendo || ni < 1 || nt < 1 || nx < 1)
    return false;
  // termina frees the buffers, so a new run without another configura allocates them here.
  if (anel.empty() && !alocaBuffers()) {
    liberaBuffers();
    return false;
  }
  try {
    // If starting the output throws, lendo is already true and encerraArquivos below ends the
    // reading.
    lendo = arquivoEntrada->iniciaLeitura(gridLeitura);
    if (lendo)
      escrevendo = arquivoSaida->iniciaEscrita();
  } catch (const ExcecaoBase& e) {
    erroInicio = e.getMensagem();
  }
  bool ok = lendo && escrevendo;
  if (ok && tamanhoHeader > 0) {
    try {
      headers = arquivoEntrada->alocaVetorHeader(tamanhoAnel * nx);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    encerraArquivos();
    liberaBuffers();
    return false;
  }
  return true;
}

unsigned char* Gradiente::headerDoTraco(int s, int j)
{
  if (headers == nullptr)
    return nullptr;
  return headers + static_cast<size_t>(s) * headersPorLinha + static_cast<size_t>(j) * tamanhoHeader;
}

void Gradiente::vizinhos(int j, int t, int* tMenos, int* tMais, int* jMenos, int* jMais) const
{
  // Traces lie one after another in a slot, nt samples each. At an edge the sample stands in for
  // its missing neighbour, so the difference spans one interval while calculaGradiente still
  // divides by two.
  const int i = j * nt + t;
  *tMenos = t == 0 ? i : i - 1;
  *tMais = t == nt - 1 ? i : i + 1;
  *jMenos = j == 0 ? i : i - nt;
  *jMais = j == nx - 1 ? i : i + nt;
}

void Gradiente::leLinha(int s)
{
  float* dados = slot(s);
  for (int j = 0; j < nx; ++j) {
    // lancaFalha throws, so linhaLida is reached only with a whole inline in the slot.
    if (!arquivoEntrada->leTraco(headerDoTraco(s, j), dados + static_cast<size_t>(j) * nt))
      lancaFalha(true, j);
  }
  linhaLida(s);
}

bool Gradiente::executaPasso()
{
  if (!lendo || unidadesFeitas >= ni)
    return false;
  // From atual = 1, p is slot 0 (the inline before) and s is slot 2 (the one after); the next step
  // has atual = 2, p = 1 and s = 0.
  const int p = (atual + 2) % TAMANHO_ANEL;
  const int s = (atual + 1) % TAMANHO_ANEL;
  calculaFatia(atual, p, s);
  // The inline before is needed no more once the slice is written, so its slot takes the next one
  // read. After the last inline, s is repeated there, which makes the final difference one-sided.
  if (linhasLidas < ni)
    leLinha(p);
  else
    copiaSlot(p, s);
  atual = s;
  ++linhasLidas;
  ++unidadesFeitas;
  return true;
}

void Gradiente::calculaGradiente(int m, int p, int s, int i, int tMenos, int tMais, int jMenos, int jMais, float* gi,
                                 float* gx, float* gt)
{
  const float* M = slot(m);
  *gi = (slot(s)[i] - slot(p)[i]) / (2.0f * dx);
  *gx = (M[jMais] - M[jMenos]) / (2.0f * dy);
  *gt = (M[tMais] - M[tMenos]) / (2.0f * dt);
}

void Gradiente::calculaFatia(int m, int p, int s)
{
  for (int j = 0; j < nx; ++j) {
    for (int t = 0; t < nt; ++t) {
      const int i = j * nt + t;
      int tMenos, tMais, jMenos, jMais;
      vizinhos(j, t, &tMenos, &tMais, &jMenos, &jMais);
      float g[3];
      calculaGradiente(m, p, s, i, tMenos, tMais, jMenos, jMais, &g[0], &g[1], &g[2]);
      // Where all three differences are 0 the length is 0 and each quotient is NaN, coded as 0, 0,
      // 0. Elsewhere a zero component is coded 128.
      const float modulo = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
      for (int c = 0; c < 3; ++c)
        tracoSaida[static_cast<size_t>(3 * t + c)] = codificaComponente(g[c] / modulo);
    }
    gravaTraco(m, j, tracoSaida.data());
  }
}

bool Gradiente::termina()
{
  const bool aberto = lendo || escrevendo;
  bool ok = true;
  // Only a whole run keeps its output; one that stopped short leaves the old file as it was.
  if (escrevendo && unidadesFeitas == ni) {
    // Cleared before the call, so that encerraArquivos below does not abandon an output already
    // ended.
    escrevendo = false;
    try {
      ok = arquivoSaida->terminaEscrita();
    } catch (const ExcecaoBase& e) {
      erroFim = e.getMensagem();
      ok = false;
    }
  }
  encerraArquivos();
  liberaBuffers();
  // A call with no file open leaves the flag as the earlier one set it.
  if (aberto)
    concluidoFlag = unidadesFeitas == ni;
  return ok;
}

void Gradiente::encerraArquivos()
{
  // Each flag is cleared before its call, so a second pass does nothing. A failure to end the
  // reading is swallowed, and the output is still dealt with.
  if (lendo) {
    lendo = false;
    try {
      arquivoEntrada->terminaLeitura();
    } catch (const ExcecaoBase&) {
    }
  }
  if (escrevendo) {
    escrevendo = false;
    arquivoSaida->abandonaEscrita();
  }
}

bool Gradiente::concluido()
{
  return concluidoFlag;
}

float Gradiente::getProgresso()
{
  return ni > 0 ? static_cast<float>(unidadesFeitas) / static_cast<float>(ni) : 1.0f;
}

void Gradiente::lancaFalha(bool leitura, int traco)
{
  // traco counts from 0, the message from 1.
  const std::string texto = std::string(leitura ? "Não foi possível ler o traço " : "Não foi possível gravar o traço ") +
                            std::to_string(traco + 1) + " da inline " + std::to_string(leitura ? linhasLidas + 1 : unidadesFeitas + 1) +
                            (leitura ? " de " : " em ") + (leitura ? arquivoEntrada : arquivoSaida)->getNomeArquivo();
  if (leitura)
    throw ExcecaoLerArquivo(texto.c_str());
  throw ExcecaoGravarArquivo(texto.c_str());
}
