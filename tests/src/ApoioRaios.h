// Ray fields written for the tests: the ".raio" header and its big-endian binary file of lines x
// rays x samples, and a small regular mesh of rays going down one cell a sample.
#ifndef APOIO_RAIOS_H
#define APOIO_RAIOS_H

#include "ApoioArquivos.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

struct Modelo {
  float posX = 0, posY = 0;
  int n1 = 50, n2 = 40, n3 = 30;
  float d1 = 4, d2 = 2, d3 = 10;
};

void escreveCabecalho(const std::string& caminho, const std::string& binario, int raiosPorLinha, int amostras,
                      const Modelo& m)
{
  std::ofstream f(caminho);
  f << "arq_raios = " << binario << "\n"
    << "n_raios_por_linha = " << raiosPorLinha << "\n"
    << "n_amostras_por_raio = " << amostras << "\n"
    << "posicao_inicialX = " << m.posX << "\n"
    << "posicao_inicialY = " << m.posY << "\n"
    << "n1 = " << m.n1 << "\nd1 = " << m.d1 << "\nn2 = " << m.n2 << "\nd2 = " << m.d2 << "\nn3 = " << m.n3
    << "\nd3 = " << m.d3 << "\n";
}

void palavraBigEndian(std::string* s, float v)
{
  uint32_t w;
  std::memcpy(&w, &v, 4);
  for (int k = 3; k >= 0; --k)
    s->push_back(static_cast<char>((w >> (8 * k)) & 0xff));
}

// Lines x rays x samples, x, y and z of each sample given in survey units.
std::string binario(int linhas, int raios, int amostras,
                    const std::function<std::array<float, 3>(int l, int r, int s)>& ponto)
{
  std::string b;
  for (int l = 0; l < linhas; ++l)
    for (int r = 0; r < raios; ++r)
      for (int eixo = 0; eixo < 3; ++eixo)
        for (int s = 0; s < amostras; ++s)
          palavraBigEndian(&b, ponto(l, r, s)[eixo]);
  return b;
}

// A mesh of 8-sample rays going down one cell a sample, inside the model: with the origin at 0
// and cells d3 = 10, d2 = 2, x' = 1 + line + 0.05 s, y' = 1 + ray + 0.05 s, z' = s + 0.5 +
// desvio(l, r, s). A 3 x 3 mesh has the grid inline 1..4, crossline 1..4, and 3 / 4 lines or
// rays a cell is exact in binary.
std::string malha(int linhas, int raios, const std::function<float(int, int, int)>& desvio)
{
  return binario(linhas, raios, 8, [&](int l, int r, int s) {
    return std::array<float, 3>{10.0f * (1 + l + 0.05f * s), 2.0f * (1 + r + 0.05f * s),
                                4.0f * (s + 0.5f + desvio(l, r, s))};
  });
}

// The header and binary file of a case in the folder, under its own names.
std::string preparaRaios(const std::string& pasta, const std::string& nome, const std::string& bytes,
                         int raiosPorLinha, int amostras, const Modelo& m = Modelo())
{
  const std::string bin = pasta + "/" + nome + ".bin";
  escreveArquivo(bin, bytes);
  const std::string cab = pasta + "/" + nome + ".raio";
  escreveCabecalho(cab, bin, raiosPorLinha, amostras, m);
  return cab;
}

} // namespace

#endif
