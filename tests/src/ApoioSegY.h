// Small SEG-Y files for the tests of the SEG-Y volume files, written through the SEG-Y writer:
// any list of (inline, crossline) nodes in any order, formats 1, 5, 6 and 8, either byte order,
// keys at chosen positions, and optionally the program's private block in the binary header.
#ifndef APOIOSEGY_H
#define APOIOSEGY_H

#include "ArquivoSegY.h"
#include "SegY.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace apoio_segy {

// The sample value of a node and time index: distinct everywhere, exact in IBM and in IEEE.
inline float valor(int il, int xl, int t)
{
  return static_cast<float>(il * 1000 + xl * 10 + t % 10) * ((t % 2) != 0 ? -1.0f : 1.0f) + 0.5f * (t % 3);
}

// The byte value of a node and time index.
inline unsigned char byteDe(int il, int xl, int t)
{
  return static_cast<unsigned char>((il * 31 + xl * 7 + t * 3) % 256);
}

// Map coordinates of a node on a rotated survey.
inline double coordX(int il, int xl) { return 500000.0 + 25.0 * xl + 6.0 * il; }
inline double coordY(int il, int xl) { return 7000000.0 - 4.0 * xl + 25.0 * il; }

struct Cubo {
  std::vector<std::pair<int, int>> nos; // (inline, crossline) in file order
  int amostras = 12;
  int intervaloUs = 2000;
  int atraso = 100; // ms
  int formato = 5;
  bool bigEndian = true;
  int byteLine = 189;
  int byteCrossline = 193;
  int byteX = 181;
  int byteY = 185;
  int escalar = -100; // coordinates in hundredths
  float soma = 0.0f;  // added to every real sample (to tell two files apart)
  // Samples of some nodes may be given another count (traces of other lengths).
  std::function<int(int il, int xl)> amostrasDe;
  // A private block for the binary header (written when not empty), 400 bytes.
  std::vector<char> cabecalhoComBloco;

  // Nodes of a grid in file order: runs of constant inline (ordem 0) or crossline (ordem 1).
  void grade(int il0, int il1, int ilInc, int xl0, int xl1, int xlInc, int ordem)
  {
    nos.clear();
    // A zero increment stands for a single line.
    if (ilInc == 0) {
      il1 = il0;
      ilInc = 1;
    }
    if (xlInc == 0) {
      xl1 = xl0;
      xlInc = 1;
    }
    if (ordem == 0) {
      for (int il = il0; ilInc > 0 ? il <= il1 : il >= il1; il += ilInc)
        for (int xl = xl0; xlInc > 0 ? xl <= xl1 : xl >= xl1; xl += xlInc)
          nos.emplace_back(il, xl);
    } else {
      for (int xl = xl0; xlInc > 0 ? xl <= xl1 : xl >= xl1; xl += xlInc)
        for (int il = il0; ilInc > 0 ? il <= il1 : il >= il1; il += ilInc)
          nos.emplace_back(il, xl);
    }
  }

  void remove(int il, int xl)
  {
    for (size_t i = 0; i < nos.size(); ++i)
      if (nos[i] == std::make_pair(il, xl)) {
        nos.erase(nos.begin() + static_cast<long>(i));
        return;
      }
  }

  void grava(const std::string& caminho) const
  {
    char bin[SegY::TAMANHO_CABECALHO_BINARIO] = {};
    if (!cabecalhoComBloco.empty())
      std::memcpy(bin, cabecalhoComBloco.data(), sizeof bin);
    grava16(bin + 16, intervaloUs);
    grava16(bin + 20, amostras);
    grava16(bin + 24, formato);
    std::string texto(3200, ' ');
    texto.replace(0, 22, "C 1 CUBO DE TESTE TARN");
    SegY s(caminho.c_str(), texto.c_str(), bin);
    if (!bigEndian)
      s.setSwap(false);
    s.setCodigoFormato(formato);
    s.setParametrosLeitura(byteLine, byteCrossline, byteX, byteY, true);
    for (const auto& no : nos) {
      const int il = no.first, xl = no.second;
      const int n = amostrasDe ? amostrasDe(il, xl) : amostras;
      char h[SegY::TAMANHO_HEADER_TRACO] = {};
      grava16(h + 70, escalar);
      grava16(h + 108, atraso);
      grava16(h + 114, n);
      grava16(h + 116, intervaloUs);
      s.setLine(h, il);
      s.setCrossline(h, xl);
      s.setCoordX(h, coordX(il, xl));
      s.setCoordY(h, coordY(il, xl));
      if (formato == 6) {
        std::vector<unsigned char> b(static_cast<size_t>(n));
        for (int t = 0; t < n; ++t)
          b[static_cast<size_t>(t)] = byteDe(il, xl, t);
        s.gravaTraco(h, b.data());
      } else {
        std::vector<float> f(static_cast<size_t>(n));
        for (int t = 0; t < n; ++t)
          f[static_cast<size_t>(t)] = formato == 8 ? static_cast<float>((il + xl + t) % 100 - 50) : valor(il, xl, t) + soma;
        s.gravaTraco(h, f.data());
      }
    }
  }

  // A volume file over the given grid without reading the file (the form the parts of a
  // multi-part file use).
  ArquivoSegY* arquivo(const std::string& caminho, const GridVolumetrico& g, int ordem) const
  {
    const int bytes = formato == 6 ? 1 : 4;
    return new ArquivoSegY(caminho.c_str(), g, formato, bytes, 1, byteLine, byteCrossline, byteX, byteY, true, ordem,
                           -1.0f, 1.0f, bigEndian);
  }

  // The grid these nodes fill (with corners of the survey).
  GridVolumetrico grid(int il0, int il1, int ilInc, int xl0, int xl1, int xlInc) const
  {
    const float dt = static_cast<float>(intervaloUs) / 1000.0f;
    return GridVolumetrico(il0, il1, ilInc, xl0, xl1, xlInc, static_cast<float>(atraso),
                           static_cast<float>(atraso) + dt * static_cast<float>(amostras - 1), dt, coordX(il0, xl0),
                           coordY(il0, xl0), coordX(il0, xl1), coordY(il0, xl1), coordX(il1, xl0), coordY(il1, xl0),
                           coordX(il1, xl1), coordY(il1, xl1));
  }
};

// The time index in the file of a time of the reading.
inline int indiceTempo(const Cubo& c, float tempo)
{
  return static_cast<int>(std::lround((tempo - static_cast<float>(c.atraso)) * 1000.0f / static_cast<float>(c.intervaloUs)));
}

} // namespace apoio_segy

#endif
