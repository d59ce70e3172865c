// A volume file kept in memory for the tests of the volume-file base and of the volumes: its
// samples are reals (type code 5) or bytes (type code 6), one value per sample, with an 8-byte
// trace header holding the trace's number. It reads any sub-grid of its file grid (time
// decimation included), writes the whole grid and can be told to fail at a given trace.
#ifndef ARQUIVOMEMORIA_H
#define ARQUIVOMEMORIA_H

#include "ArquivoVolumetrico.h"
#include "ExcecaoLerArquivo.h"
#include "GridVolumetrico.h"
#include "Quantizador.h"

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

// Holds the reading of one trace until opened: a test stops a run's threads at a known trace,
// whatever thread reads it.
class PortaoLeitura {
public:
  explicit PortaoLeitura(int traco) : traco(traco) {}
  // Before trace t is read (ArquivoMemoria::antesDeLer).
  void antesDe(int t)
  {
    if (t != traco)
      return;
    std::unique_lock<std::mutex> l(trava);
    chegou = true;
    muda.notify_all();
    muda.wait(l, [this] { return aberto; });
  }
  // Until the reading of the trace is held here.
  void esperaChegada()
  {
    std::unique_lock<std::mutex> l(trava);
    muda.wait(l, [this] { return chegou; });
  }
  void abre()
  {
    std::lock_guard<std::mutex> l(trava);
    aberto = true;
    muda.notify_all();
  }

private:
  const int traco;
  std::mutex trava;
  std::condition_variable muda;
  bool chegou = false;
  bool aberto = false;
};

class ArquivoMemoria : public ArquivoVolumetrico {
public:
  static const int TAMANHO_HEADER = 8;

  ArquivoMemoria(const GridVolumetrico& g, int codigo) : ArquivoVolumetrico("memoria.vol")
  {
    setGrid(g);
    setCodigoTipoAtributo(codigo);
    valores.assign(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos(), 0.0f);
  }
  ArquivoMemoria(const ArquivoMemoria& o) : ArquivoVolumetrico(o), comHeader(o.comHeader) {}

  // Sample (time index i, crossline index j, inline index k) of the file grid.
  float& valor(int i, int j, int k)
  {
    return valores[static_cast<size_t>(i) + grid.getNumTempos() * (j + static_cast<size_t>(grid.getNumCrosslines()) * k)];
  }

  // Every sample of the file grid set to valor(i, j, k).
  template <class F>
  void preenche(F valor)
  {
    for (int k = 0; k < grid.getNumInlines(); ++k)
      for (int j = 0; j < grid.getNumCrosslines(); ++j)
        for (int i = 0; i < grid.getNumTempos(); ++i)
          this->valor(i, j, k) = valor(i, j, k);
  }

  int getTamanhoHeaderTraco() const override { return comHeader ? TAMANHO_HEADER : 0; }
  ArquivoVolumetrico* criaCopia() override { return copiasFalham ? nullptr : new ArquivoMemoria(*this); }

  bool iniciaLeitura(const GridVolumetrico& g) override
  {
    if (!grid.contemSubGrid(g))
      return false;
    gridLeitura.copia(g);
    proximo = 0;
    ++leiturasIniciadas;
    return true;
  }
  bool iniciaLeitura() override { return iniciaLeitura(grid); }
  bool terminaLeitura() override
  {
    ++leiturasTerminadas;
    return true;
  }
  bool iniciaEscrita() override
  {
    if (escritaFalha)
      return false;
    valores.clear();
    escrevendo = true;
    return true;
  }
  bool terminaEscrita() override
  {
    escrevendo = false;
    ++escritasTerminadas;
    return true;
  }
  unsigned char* alocaHeader() override { return comHeader ? new unsigned char[TAMANHO_HEADER]() : nullptr; }
  unsigned char* alocaVetorHeader(int n) override
  {
    return comHeader ? new unsigned char[static_cast<size_t>(n) * TAMANHO_HEADER]() : nullptr;
  }

  bool leTraco(unsigned char* h, unsigned char* t) override { return le(h, t, nullptr); }
  bool leTraco(unsigned char* h, float* t) override { return le(h, nullptr, t); }
  bool leTraco(unsigned char* t) override { return le(nullptr, t, nullptr); }
  bool leTraco(float* t) override { return le(nullptr, nullptr, t); }
  bool leInline(unsigned char*, unsigned char* l) override { return leInline(l); }
  bool leInline(unsigned char*, float* l) override { return leInline(l); }
  bool leInline(unsigned char* l) override { return leVarios(gridLeitura.getNumCrosslines(), l, nullptr); }
  bool leInline(float* l) override { return leVarios(gridLeitura.getNumCrosslines(), nullptr, l); }
  bool leBloco(unsigned char* b) override { return leVarios(gridLeitura.getNumTracos(), b, nullptr); }
  bool leBloco(float* b) override { return leVarios(gridLeitura.getNumTracos(), nullptr, b); }

  bool gravaTraco(unsigned char* h, unsigned char* t) override
  {
    if (h != nullptr)
      headersGravados.push_back(h[0]);
    return gravaTraco(t);
  }
  bool gravaTraco(unsigned char* h, float* t) override
  {
    if (h != nullptr)
      headersGravados.push_back(h[0]);
    return gravaTraco(t);
  }
  bool gravaTraco(unsigned char* t) override
  {
    if (!escrevendo)
      return false;
    for (int i = 0; i < grid.getNumTempos(); ++i)
      valores.push_back(t[i]);
    return true;
  }
  bool gravaTraco(float* t) override
  {
    if (!escrevendo)
      return false;
    valores.insert(valores.end(), t, t + grid.getNumTempos());
    return true;
  }
  bool gravaInline(unsigned char*, unsigned char*) override { return false; }
  bool gravaInline(unsigned char*, float*) override { return false; }
  bool gravaInline(unsigned char*) override { return false; }
  bool gravaInline(float*) override { return false; }
  bool gravaBloco(unsigned char*, unsigned char*) override { return false; }
  bool gravaBloco(unsigned char*, float*) override { return false; }
  bool gravaBloco(unsigned char*) override { return false; }
  bool gravaBloco(float*) override { return false; }
  bool getHistograma(int, Quantizador*, int*, int) override { return false; }
  bool getHistograma(Quantizador*, int*, int) override { return false; }

  std::vector<float> valores;
  std::vector<unsigned char> headersGravados;
  bool comHeader = true;
  bool copiasFalham = false;
  bool escritaFalha = false;
  bool escrevendo = false;
  int falhaNoTraco = -1;
  // Called before each trace is read, with its number in the reading (from 0).
  std::function<void(int)> antesDeLer;
  int leiturasIniciadas = 0, leiturasTerminadas = 0, escritasTerminadas = 0;

private:
  bool le(unsigned char* h, unsigned char* bytes, float* reais)
  {
    if (proximo >= gridLeitura.getNumTracos())
      return false;
    if (antesDeLer)
      antesDeLer(proximo);
    if (proximo == falhaNoTraco)
      throw ExcecaoLerArquivo("memoria.vol", 5);
    // Real forms need reals, byte forms bytes, as the file kinds of the program do.
    if ((reais != nullptr) != (bytes_por_atributo == 4))
      return false;
    int nxl = gridLeitura.getNumCrosslines();
    int il = gridLeitura.getInlineInicial() + (proximo / nxl) * gridLeitura.getInlineIncremento();
    int xl = gridLeitura.getCrosslineInicial() + (proximo % nxl) * gridLeitura.getCrosslineIncremento();
    int k = grid.getInlineIncremento() ? (il - grid.getInlineInicial()) / grid.getInlineIncremento() : 0;
    int j = grid.getCrosslineIncremento() ? (xl - grid.getCrosslineInicial()) / grid.getCrosslineIncremento() : 0;
    for (int n = 0; n < gridLeitura.getNumTempos(); ++n) {
      float t = gridLeitura.getTempoInicial() + n * gridLeitura.getTempoIncremento();
      int i = static_cast<int>(std::lround((t - grid.getTempoInicial()) / grid.getTempoIncremento()));
      float v = valor(i, j, k);
      if (reais != nullptr)
        reais[n] = v;
      else
        bytes[n] = static_cast<unsigned char>(v);
    }
    if (h != nullptr)
      h[0] = static_cast<unsigned char>(proximo);
    ++proximo;
    return true;
  }
  bool leVarios(int n, unsigned char* bytes, float* reais)
  {
    int nt = gridLeitura.getNumTempos();
    for (int t = 0; t < n; ++t)
      if (!le(nullptr, bytes ? bytes + static_cast<size_t>(t) * nt : nullptr,
              reais ? reais + static_cast<size_t>(t) * nt : nullptr))
        return false;
    return true;
  }

  int proximo = 0;
};

#endif
