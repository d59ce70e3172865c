// SEG-Y files read at their traces' places, from several threads at once, as the whole runs read
// them: for files of IBM and IEEE reals in either byte order and either file order, complete,
// with nodes absent, with traces of other lengths, with keys that decrease, signed by the
// program, and cut inside a trace header, the traces and headers read at their places, in pieces
// taken by four threads in any order, are the bytes of a reading in order; "Quantizar" and an
// "Envelope" to a file over threads write the bytes of the same runs one trace at a time; a file
// cut inside the samples, and a trace header damaged in any way, fail at the same trace with the
// same message.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioLeituraPosicional.h"
#include "ApoioProcesso.h"
#include "ApoioSegY.h"
#include "ArquivoSegY.h"
#include "AtributoProcesso.h"
#include "Envelope.h"
#include "ExcecaoBase.h"
#include "Quantizador.h"
#include "SegY.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace apoio_segy;

namespace {

const int INLINES = 20, CROSSLINES = 30, AMOSTRAS = 1000;

enum Forma {
  COMPLETO,      // every node, in order
  AUSENTES,      // nodes absent here and there, the first and the last among them
  COMPRIMENTOS,  // some traces longer than the others
  DECRESCENTE,   // both keys decrease along the file (the grid found by the scan)
  ASSINADO,      // written with the program's private block (the regular geometry)
  CORTADO,       // cut inside a trace header: the nodes after it are absent
};

struct Caso {
  const char* nome;
  int formato;
  bool bigEndian;
  int ordem;
  Forma forma;
};

const Caso CASOS[] = {
    {"IEEE big-endian completo", 5, true, 0, COMPLETO},
    {"IEEE little-endian completo", 5, false, 0, COMPLETO},
    {"IBM big-endian completo", 1, true, 0, COMPLETO},
    {"IBM little-endian com nos ausentes", 1, false, 0, AUSENTES},
    {"IEEE ordem 1 com nos ausentes", 5, true, 1, AUSENTES},
    {"IBM ordem 1 completo", 1, true, 1, COMPLETO},
    {"tracos de outros comprimentos", 5, true, 0, COMPRIMENTOS},
    {"chaves decrescentes", 5, false, 0, DECRESCENTE},
    {"assinado pelo programa", 1, true, 0, ASSINADO},
    {"cortado num header", 5, true, 0, CORTADO},
};

GridVolumetrico gridCompleto(const Cubo& c)
{
  return c.grid(1, INLINES, 1, 1, CROSSLINES, 1);
}

// The case's file (unless it is written already: a volume checks the file it opened, and a file
// written again is not read through it) and its volume file.
std::unique_ptr<ArquivoSegY> preparaCaso(const Caso& k, const std::string& nome, bool grava = true)
{
  Cubo c;
  c.amostras = AMOSTRAS;
  c.formato = k.formato;
  c.bigEndian = k.bigEndian;
  if (k.forma == DECRESCENTE)
    c.grade(INLINES, 1, -1, CROSSLINES, 1, -1, k.ordem);
  else
    c.grade(1, INLINES, 1, 1, CROSSLINES, 1, k.ordem);
  const GridVolumetrico g = gridCompleto(c);
  switch (k.forma) {
  case AUSENTES:
    c.remove(1, 1);
    c.remove(7, 13);
    for (int xl = 5; xl <= 24; ++xl)
      c.remove(11, xl);
    c.remove(INLINES, CROSSLINES);
    break;
  case COMPRIMENTOS:
    c.amostrasDe = [](int il, int xl) { return (il * 7 + xl) % 5 == 0 ? AMOSTRAS + 37 : AMOSTRAS; };
    break;
  case ASSINADO: {
    std::unique_ptr<ArquivoSegY> modelo(c.arquivo(nome, g, k.ordem));
    c.cabecalhoComBloco.assign(400, 0);
    modelo->gravaBlocoPrivado(c.cabecalhoComBloco.data());
    break;
  }
  default:
    break;
  }
  if (grava)
    c.grava(nome);
  if (grava && k.forma == CORTADO) {
    const int64_t traco = 240 + 4 * AMOSTRAS;
    EXPECT_EQ(truncate(nome.c_str(), 3600 + 450 * traco + 100), 0);
  }
  if (k.forma == DECRESCENTE || k.forma == ASSINADO) {
    // Through the reader, as the program opens a file: the scan, or the private block.
    SegY* s = new SegY(nome.c_str());
    s->setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
    return std::make_unique<ArquivoSegY>(s);
  }
  return std::unique_ptr<ArquivoSegY>(c.arquivo(nome, g, k.ordem));
}

} // namespace

TEST(LeituraPosicionalSegY, ComoEmOrdemEmCadaFormaDeArquivo)
{
  const std::string p = pastaDeTeste("segy_posicional");
  for (const Caso& k : CASOS) {
    SCOPED_TRACE(k.nome);
    const std::string nome = p + "/entrada.sgy";
    std::unique_ptr<ArquivoSegY> a = preparaCaso(k, nome);
    std::unique_ptr<ArquivoSegY> b = preparaCaso(k, nome, false);
    ASSERT_TRUE(a && b);
    const GridVolumetrico inteiro = *a->getGrid();
    ASSERT_EQ(inteiro.getNumTracos(), INLINES * CROSSLINES);
    // A sub-grid of every other inline, every third crossline, a shorter time range and twice
    // the file's interval.
    const GridVolumetrico sub(3, 17, 2, 4, 28, 3, 120.0f, 1800.0f, 4.0f);
    for (const GridVolumetrico& g : {inteiro, sub}) {
      SCOPED_TRACE(g.getNumTracos());
      const Leitura emOrdem = leEmOrdem(*a, g);
      EXPECT_EQ(emOrdem.lidos, g.getNumTracos());
      comparaLeituras(emOrdem, leNosLugares(*b, g));

      // "Quantizar": one trace at a time, and in blocks over four threads.
      Quantizador q(0.0f, 30000.0f, -30000.0f, 30000.0f, 1);
      ASSERT_TRUE(a->iniciaLeitura(g));
      std::unique_ptr<ArquivoVolumetrico> umPorVez(a->quantizaTudo(&q, (p + "/q_um.sgy").c_str()));
      a->terminaLeitura();
      ASSERT_TRUE(umPorVez);
      ASSERT_TRUE(b->iniciaLeitura(g));
      b->setThreadsQuantizacao(4);
      ASSERT_TRUE(b->quantiza(&q, (p + "/q_blocos.sgy").c_str()));
      std::unique_ptr<ArquivoVolumetrico> blocos(b->getCopiaQuantizada());
      while (b->quantizaProximosTracos() > 0) {
      }
      EXPECT_FALSE(b->getErroQuantizacao());
      EXPECT_TRUE(b->terminaQuantizacao());
      b->terminaLeitura();
      EXPECT_TRUE(leArquivo(p + "/q_blocos.sgy") == leArquivo(p + "/q_um.sgy"));

      // An "Envelope" to a file, the same two ways.
      GridVolumetrico leitura(g);
      Envelope umTraco;
      std::unique_ptr<ArquivoVolumetrico> referencia(umTraco.calcula(a.get(), &leitura, (p + "/e_um.sgy").c_str()));
      ASSERT_TRUE(referencia);
      Envelope e;
      e.setThreads(4);
      AtributoProcesso processo(&e);
      std::unique_ptr<ArquivoVolumetrico> saida(processo.configura(b.get(), &leitura, (p + "/e_blocos.sgy").c_str()));
      ASSERT_TRUE(saida);
      rodaAteOFim(processo);
      EXPECT_TRUE(e.concluido());
      EXPECT_TRUE(leArquivo(p + "/e_blocos.sgy") == leArquivo(p + "/e_um.sgy"));
      esvaziaProcessos();
    }
    for (const char* f : {"/entrada.sgy", "/q_um.sgy", "/q_blocos.sgy", "/e_um.sgy", "/e_blocos.sgy"})
      std::remove((p + f).c_str());
  }
}

// A file cut inside the samples of a trace: the traces before it, then the reading's failure
// with its message, the same at the traces' places as in order.
TEST(LeituraPosicionalSegY, ArquivoCortadoNasAmostrasFalhaNoMesmoTraco)
{
  const std::string p = pastaDeTeste("segy_posicional_cortado");
  for (int formato : {1, 5}) {
    SCOPED_TRACE(formato);
    const std::string nome = p + "/cortado.sgy";
    const Caso k = {"completo", formato, true, 0, COMPLETO};
    std::unique_ptr<ArquivoSegY> a = preparaCaso(k, nome);
    std::unique_ptr<ArquivoSegY> b = preparaCaso(k, nome, false);
    ASSERT_EQ(truncate(nome.c_str(), 3600 + 450 * (240 + 4 * AMOSTRAS) + 240 + 1000), 0);
    const GridVolumetrico g = *a->getGrid();
    const Leitura emOrdem = leEmOrdem(*a, g);
    EXPECT_EQ(emOrdem.lidos, 450);
    EXPECT_NE(emOrdem.falha.find(nome), std::string::npos) << emOrdem.falha;
    comparaLeituras(emOrdem, leNosLugares(*b, g));
  }
}

// One trace header damaged (keys out of the grid in its inline, an inline far beyond the grid,
// the keys of another node, another sample count) in a file read by arithmetic (every node in
// place, or signed by the program) and in one walked (nodes absent): the reading in order refuses
// it by its byte instead of giving zeros for the traces around it, and the reading at the traces'
// places gives the same traces and the same failure, whatever order its pieces come in.
TEST(LeituraPosicionalSegY, CabecalhoDanificadoRecusadoDoMesmoJeito)
{
  const std::string p = pastaDeTeste("segy_posicional_danificado");
  struct Dano {
    const char* nome;
    std::pair<int, int> chaves; // (0, 0): the keys stay
    int amostras;               // 0: the count stays
  };
  const Dano danos[] = {{"crossline fora do grid", {5, 99}, 0},
                        {"inline muito alem do grid", {99999, 7}, 0},
                        {"chaves de outro no", {12, 3}, 0},
                        {"outra contagem de amostras", {0, 0}, AMOSTRAS + 37}};
  const Forma formas[] = {COMPLETO, ASSINADO, AUSENTES};
  const std::string nome = p + "/danificado.sgy";
  for (const Dano& d : danos)
    for (Forma forma : formas) {
      SCOPED_TRACE(std::string(d.nome) + " / forma " + std::to_string(forma));
      auto prepara = [&](bool grava) -> std::unique_ptr<ArquivoSegY> {
        Cubo c;
        c.amostras = AMOSTRAS;
        c.grade(1, INLINES, 1, 1, CROSSLINES, 1, 0);
        const GridVolumetrico g = gridCompleto(c);
        if (forma == AUSENTES) {
          c.remove(1, 1);
          c.remove(9, 13);
        }
        if (forma == ASSINADO) {
          std::unique_ptr<ArquivoSegY> modelo(c.arquivo(nome, g, 0));
          c.cabecalhoComBloco.assign(400, 0);
          modelo->gravaBlocoPrivado(c.cabecalhoComBloco.data());
        }
        size_t k = 0;
        while (c.nos[k] != std::make_pair(5, 7))
          ++k;
        if (d.chaves.first != 0)
          c.nos[k] = d.chaves;
        if (grava)
          c.grava(nome);
        if (grava && d.amostras != 0) {
          // The count field alone, big-endian, the trace as long as the others.
          const unsigned char campo[2] = {static_cast<unsigned char>(d.amostras >> 8),
                                          static_cast<unsigned char>(d.amostras & 0xFF)};
          FILE* f = std::fopen(nome.c_str(), "r+b");
          EXPECT_NE(f, nullptr);
          std::fseek(f, static_cast<long>(3600 + k * (240 + 4 * AMOSTRAS) + 114), SEEK_SET);
          std::fwrite(campo, 1, 2, f);
          std::fclose(f);
        }
        if (forma == ASSINADO) {
          SegY* s = new SegY(nome.c_str());
          s->setParametrosLeitura(c.byteLine, c.byteCrossline, c.byteX, c.byteY, true);
          return std::make_unique<ArquivoSegY>(s);
        }
        return std::unique_ptr<ArquivoSegY>(c.arquivo(nome, g, 0));
      };
      std::unique_ptr<ArquivoSegY> a = prepara(true);
      std::unique_ptr<ArquivoSegY> b = prepara(false);
      const GridVolumetrico inteiro = *a->getGrid();
      const GridVolumetrico sub(3, 17, 2, 4, 28, 3, 120.0f, 1800.0f, 4.0f);
      // A reading that ends before the keys the damaged header names: the walk stops there.
      const GridVolumetrico antes(3, 9, 2, 4, 28, 3, 120.0f, 1800.0f, 4.0f);
      for (const GridVolumetrico& g : {inteiro, sub, antes}) {
        SCOPED_TRACE(g.getNumTracos());
        const Leitura emOrdem = leEmOrdem(*a, g);
        EXPECT_LT(emOrdem.lidos, g.getNumTracos());
        EXPECT_NE(emOrdem.falha.find(nome), std::string::npos) << emOrdem.falha;
        EXPECT_NE(emOrdem.falha.find("Cabeçalho de traço danificado"), std::string::npos) << emOrdem.falha;
        comparaLeituras(emOrdem, leNosLugares(*b, g));
      }
    }
}
