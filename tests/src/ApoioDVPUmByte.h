// A one-byte DVP file written for the tests: the codes 7 k of the samples in file order, a
// uniform quantiser from -10..10 with thresholds -2 and 2.
#ifndef APOIO_DVP_UM_BYTE_H
#define APOIO_DVP_UM_BYTE_H

#include "ArquivoDVP.h"
#include "GridVolumetrico.h"
#include "Quantizador.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <string>

// Writes the description at the path (the samples beside it); the path.
inline std::string escreveDVPUmByte(const std::string& caminho, const GridVolumetrico& g)
{
  VolumeUChar v(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
  v.setGrid(g);
  Quantizador q(-2.0f, 2.0f, -10.0f, 10.0f, false);
  v.setQuantizador(&q);
  for (int k = 0; k < v.getTamanho(); ++k)
    v.getAmostras()[k] = static_cast<unsigned char>(k * 7);
  ArquivoDVP a(&v);
  a.setNomeArquivo(caminho.c_str());
  EXPECT_TRUE(a.iniciaEscrita());
  EXPECT_TRUE(a.gravaBloco(v.getAmostras()));
  EXPECT_TRUE(a.terminaEscrita());
  return caminho;
}

#endif
