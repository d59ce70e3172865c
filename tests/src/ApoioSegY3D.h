// Small SEG-Y files made in code for the geometry-scan tests: each trace is given by its keys,
// coordinates, delay and sample count, and the samples are made from the trace's number.
#ifndef APOIOSEGY3D_H
#define APOIOSEGY3D_H

#include "SegY.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct TracoTeste {
  int il;
  int xl;
  double x = 0.0;
  double y = 0.0;
  int atraso = 0;
  int amostras = -1;  // the header's sample count; -1: the file's
  int intervalo = -1; // the header's interval in microseconds; -1: the file's
};

struct ArquivoTeste {
  std::vector<TracoTeste> tracos;
  int amostras = 20;     // binary-header samples per trace
  int intervalo = 4000;  // binary-header interval, microseconds
  int codigo = 5;
  bool bigEndian = true;
  int byteLine = 193;
  int byteCrossline = 197;
  int escalar = -100;    // coordinate scalar of every trace
  // Samples given other values than valor's: trace, sample, value.
  struct Especial {
    size_t traco;
    int amostra;
    float valor;
  };
  std::vector<Especial> especiais;

  // The value of sample i of trace t.
  static float valor(size_t t, int i) { return static_cast<float>(t) * 0.5f - static_cast<float>(i) + 3.0f; }

  void grava(const std::string& nome) const
  {
    char bin[SegY::TAMANHO_CABECALHO_BINARIO] = {};
    grava16(bin + 16, intervalo);
    grava16(bin + 20, amostras);
    grava16(bin + 24, codigo);
    SegY s(nome.c_str(), "C 1 arquivo de teste", bin);
    if (!bigEndian)
      s.setSwap(false);
    s.setByteLine(byteLine);
    s.setByteCrossline(byteCrossline);
    for (size_t t = 0; t < tracos.size(); ++t) {
      const TracoTeste& tr = tracos[t];
      char h[SegY::TAMANHO_HEADER_TRACO] = {};
      grava16(h + 70, escalar);
      grava16(h + 108, tr.atraso);
      grava16(h + 114, tr.amostras < 0 ? amostras : tr.amostras);
      grava16(h + 116, tr.intervalo < 0 ? intervalo : tr.intervalo);
      s.setLine(h, tr.il);
      s.setCrossline(h, tr.xl);
      s.setCoordX(h, tr.x);
      s.setCoordY(h, tr.y);
      const int q = s.getNumAmostrasTraco(h);
      std::vector<float> reais(static_cast<size_t>(q) + 1);
      std::vector<unsigned char> bytes(static_cast<size_t>(q) + 1);
      for (int i = 0; i < q; ++i) {
        reais[static_cast<size_t>(i)] = valor(t, i);
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>((t * 7 + static_cast<size_t>(i)) % 200 + 20);
      }
      for (const Especial& e : especiais)
        if (e.traco == t && e.amostra >= 0 && e.amostra < q)
          reais[static_cast<size_t>(e.amostra)] = e.valor;
      if (codigo == 6)
        s.gravaTraco(h, bytes.data());
      else
        s.gravaTraco(h, reais.data());
    }
  }
};

// A regular grid: inlines il0, il0 + dil ... (nil of them), crosslines likewise, sorted by
// inline (order 0) or by crossline (order 1); the map coordinates of node (il, xl) come from
// an origin and two steps per unit of key, so a rotated grid is two rotated steps.
inline std::vector<TracoTeste> grade(int il0, int dil, int nil, int xl0, int dxl, int nxl, int ordem, double ox = 1000.0,
                                     double oy = 2000.0, double xPorXl = 12.5, double yPorXl = 0.0,
                                     double xPorIl = 0.0, double yPorIl = 25.0)
{
  std::vector<TracoTeste> v;
  const int externo = ordem == 0 ? nil : nxl;
  const int interno = ordem == 0 ? nxl : nil;
  for (int a = 0; a < externo; ++a)
    for (int b = 0; b < interno; ++b) {
      const int i = ordem == 0 ? a : b;
      const int j = ordem == 0 ? b : a;
      TracoTeste t;
      t.il = il0 + i * dil;
      t.xl = xl0 + j * dxl;
      const double ki = t.il - il0, kj = t.xl - xl0;
      t.x = ox + kj * xPorXl + ki * xPorIl;
      t.y = oy + kj * yPorXl + ki * yPorIl;
      t.atraso = 100;
      v.push_back(t);
    }
  return v;
}

#endif
