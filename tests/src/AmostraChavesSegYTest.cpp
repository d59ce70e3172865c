// The judgement of key positions on a sample of trace headers: files written in code with keys
// in every shape a grid, a line or no grid takes (both byte orders, keys below and above byte
// 181), the threshold of nodes per trace at its edge, which traces the sample takes, the parts
// of a survey sampled together, and the positions proposed; the sampled keys of a file segyio
// wrote against segyio's own reading of them.
#include "ApoioPreviaSegY.h"
#include "ApoioSegY.h"

#include "AmostraChavesSegY.h"
#include "SegY.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef AmostraChavesSegY A;
typedef std::vector<std::pair<int, int>> Nos;

Nos grade(int il0, int il1, int xl0, int xl1, int ordem = 0)
{
  apoio_segy::Cubo c;
  c.grade(il0, il1, 1, xl0, xl1, 1, ordem);
  return c.nos;
}

std::string pasta()
{
  static const std::string p = pastaDeTeste("amostra_chaves_segy");
  return p;
}

// The file of the nodes with the keys at the bytes, written by the program's own writer.
std::string grava(const std::string& nome, const Nos& nos, int byteLine, int byteCrossline, bool bigEndian = true)
{
  apoio_segy::Cubo c;
  c.nos = nos;
  c.byteLine = byteLine;
  c.byteCrossline = byteCrossline;
  c.bigEndian = bigEndian;
  const std::string caminho = pasta() + "/" + nome + ".sgy";
  c.grava(caminho);
  return caminho;
}

struct Caso {
  const char* nome;
  Nos nos;
  int byteLine, byteCrossline;
  bool bigEndian;
  A::Juizo juizo;
  A::Motivo motivo;
  int valorConstante; // LINHA_UNICA and the equal keys
};

TEST(AmostraChavesSegYTest, JulgaAsChavesDeCadaForma)
{
  Nos repetido = grade(1, 3, 1, 10);
  repetido.push_back({3, 10});
  // Every crossline 0 and the inlines the crosslines of a grid (a file with its crosslines
  // where the inlines are looked for and nothing where the crosslines are).
  const Nos crescente = grade(10, 14, 100, 159);
  const Nos decrescente(crescente.rbegin(), crescente.rend());
  Nos crosslinesIguais, inlinesIguais, semOrdem, nosDemais;
  for (const auto& n : grade(1, 5, 100, 159)) {
    crosslinesIguais.push_back({n.second, 0});
    inlinesIguais.push_back({-3, n.second});
  }
  Nos linhaSemOrdem;
  for (int xl = 1; xl <= 40; ++xl)
    linhaSemOrdem.push_back({50, xl % 2 ? xl : -xl});
  for (int il : {12, 10, 11})
    for (int xl = 1; xl <= 10; ++xl)
      semOrdem.push_back({il, xl % 2 ? xl : -xl});
  // Coordinates taken for keys: both grow, no two traces alike, but the grid they span is huge.
  for (int i = 0; i < 300; ++i)
    nosDemais.push_back({600000 + 25 * i + i % 7, 7000000 + 12 * i});
  const Caso casos[] = {
      {"grid por inline", grade(10, 14, 100, 159), 189, 193, true, A::GRID, A::NENHUM, 0},
      {"grid por crossline little-endian", grade(10, 14, 100, 159, 1), 189, 193, false, A::GRID, A::NENHUM, 0},
      {"grid decrescente", decrescente, 189, 193, true, A::GRID, A::NENHUM, 0},
      {"grid nos bytes 9 e 21", grade(1001, 1006, 2001, 2050), 9, 21, true, A::GRID, A::NENHUM, 0},
      {"grid nos bytes 5 e 21 little-endian", grade(1, 8, 1, 40), 5, 21, false, A::GRID, A::NENHUM, 0},
      {"uma inline", grade(50, 50, 1, 225), 189, 193, true, A::LINHA_UNICA, A::NENHUM, 50},
      {"uma crossline", grade(1, 225, 77, 77), 189, 193, true, A::LINHA_UNICA, A::NENHUM, 77},
      {"crosslines iguais", crosslinesIguais, 193, 197, true, A::IMPLAUSIVEL, A::CROSSLINES_IGUAIS, 0},
      {"inlines iguais", inlinesIguais, 193, 197, true, A::IMPLAUSIVEL, A::INLINES_IGUAIS, -3},
      {"par repetido", repetido, 189, 193, true, A::IMPLAUSIVEL, A::PARES_REPETIDOS, 0},
      {"sem ordem", semOrdem, 189, 193, true, A::IMPLAUSIVEL, A::SEM_ORDEM, 0},
      {"linha sem ordem", linhaSemOrdem, 189, 193, true, A::IMPLAUSIVEL, A::SEM_ORDEM, 0},
      {"nos demais", nosDemais, 9, 13, true, A::IMPLAUSIVEL, A::NOS_DEMAIS, 0},
      // The edge: 3 traces, 2 inlines by 5 crosslines (10 nodes) is a grid with holes; by 6
      // crosslines (12 nodes, four per trace) it is none.
      {"10 nos para 3 tracos", {{1, 1}, {1, 2}, {2, 5}}, 189, 193, true, A::GRID, A::NENHUM, 0},
      {"12 nos para 3 tracos", {{1, 1}, {1, 2}, {2, 6}}, 189, 193, true, A::IMPLAUSIVEL, A::NOS_DEMAIS, 0},
      {"um traco", {{1, 1}}, 189, 193, true, A::INDEFINIDO, A::NENHUM, 0},
  };
  for (const Caso& c : casos) {
    const std::string caminho = grava(c.nome, c.nos, c.byteLine, c.byteCrossline, c.bigEndian);
    // Nothing at the positions looked at: every key 0, named as every crossline equal.
    if (c.juizo == A::GRID) {
      SegY leitor(caminho.c_str());
      if (!c.bigEndian)
        leitor.setSwap(false);
      const A::Avaliacao vazias = A(leitor).avalia(229, 233);
      EXPECT_EQ(vazias.motivo, A::CROSSLINES_IGUAIS) << c.nome;
      EXPECT_EQ(vazias.valorConstante, 0) << c.nome;
    }
    SegY leitor(caminho.c_str());
    if (!c.bigEndian)
      leitor.setSwap(false);
    const A amostra(leitor);
    const A::Avaliacao a = amostra.avalia(c.byteLine, c.byteCrossline);
    EXPECT_EQ(a.juizo, c.juizo) << c.nome;
    EXPECT_EQ(a.motivo, c.motivo) << c.nome;
    EXPECT_EQ(a.tracos, static_cast<int64_t>(c.nos.size())) << c.nome;
    if (c.juizo == A::LINHA_UNICA || c.motivo == A::CROSSLINES_IGUAIS || c.motivo == A::INLINES_IGUAIS) {
      EXPECT_EQ(a.valorConstante, c.valorConstante) << c.nome;
      const int constante = c.juizo == A::LINHA_UNICA ? (c.nos[0].first == c.nos[1].first ? 0 : 1)
                                                      : (c.motivo == A::CROSSLINES_IGUAIS ? 1 : 0);
      EXPECT_EQ(a.chaveConstante, constante) << c.nome;
    }
  }
}

// The positions proposed are the first usual ones other than the user's that make a grid; a
// single line, and a file whose keys are nowhere usual, get none.
TEST(AmostraChavesSegYTest, PropoeAsPrimeirasPosicoesUsuaisQueFazemUmGrid)
{
  struct Proposta {
    const char* nome;
    Nos nos;
    int byteLine, byteCrossline; // where the file keeps its keys
    int usuarioLine, usuarioCrossline;
    bool propoe;
    A::Posicoes esperada;
  };
  const Proposta casos[] = {
      {"rev 1 com os padroes", grade(10, 14, 100, 159), 189, 193, 193, 197, true, {189, 193}},
      {"rev 1 com 9 e 13", grade(10, 14, 100, 159), 189, 193, 9, 13, true, {189, 193}},
      {"padroes com 189 e 193", grade(10, 14, 100, 159), 193, 197, 189, 193, true, {193, 197}},
      {"9 e 21", grade(1001, 1006, 2001, 2050), 9, 21, 193, 197, true, {9, 21}},
      {"5 e 21", grade(1, 8, 1, 40), 5, 21, 193, 197, true, {5, 21}},
      {"9 e 13", grade(1, 8, 1, 40), 9, 13, 193, 197, true, {9, 13}},
      {"o proprio usuario", grade(10, 14, 100, 159), 189, 193, 189, 193, false, {0, 0}},
      {"linha unica", grade(50, 50, 1, 225), 189, 193, 193, 197, false, {0, 0}},
      {"chaves em 221 e 225", grade(1, 8, 1, 40), 221, 225, 193, 197, false, {0, 0}},
  };
  for (const Proposta& c : casos) {
    const std::string caminho = grava(std::string("proposta ") + c.nome, c.nos, c.byteLine, c.byteCrossline);
    SegY leitor(caminho.c_str());
    const A amostra(leitor);
    A::Posicoes p{0, 0};
    ASSERT_EQ(amostra.propoe(c.usuarioLine, c.usuarioCrossline, &p), c.propoe) << c.nome;
    if (c.propoe) {
      EXPECT_EQ(p.inlineByte, c.esperada.inlineByte) << c.nome;
      EXPECT_EQ(p.crosslineByte, c.esperada.crosslineByte) << c.nome;
      EXPECT_EQ(amostra.avalia(p.inlineByte, p.crosslineByte).juizo, A::GRID) << c.nome;
    }
  }
}

// The sample: the first traces one after another, then traces spread to the last one; only the
// first ones when the traces differ in length; a trace the file cuts short is not taken.
TEST(AmostraChavesSegYTest, AmostraOsPrimeirosTracosEOsEspalhadosAteOUltimo)
{
  const Nos nos = grade(1, 20, 1, 50);
  {
    const std::string caminho = grava("mil tracos", nos, 189, 193);
    SegY leitor(caminho.c_str());
    const A amostra(leitor);
    ASSERT_EQ(amostra.getAmostrados(), A::CONSECUTIVOS + A::ESPALHADOS);
    EXPECT_EQ(amostra.getTracos(), 1000);
    for (int k = 0; k < A::CONSECUTIVOS; ++k)
      ASSERT_EQ(amostra.chave(k, 193), nos[static_cast<size_t>(k)].second) << k;
    const int ultimo = A::CONSECUTIVOS + A::ESPALHADOS - 1;
    EXPECT_EQ(amostra.chave(ultimo, 189), 20);
    EXPECT_EQ(amostra.chave(ultimo, 193), 50);
    EXPECT_EQ(amostra.chave(A::CONSECUTIVOS, 189), nos[A::CONSECUTIVOS].first);
    EXPECT_EQ(amostra.chave(A::CONSECUTIVOS, 193), nos[A::CONSECUTIVOS].second);
    EXPECT_EQ(amostra.avalia(189, 193).juizo, A::GRID);

    // Cut inside its last trace: that trace is none.
    const std::string cortado = pasta() + "/cortado.sgy";
    std::filesystem::copy_file(caminho, cortado, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cortado, std::filesystem::file_size(caminho) - 8);
    SegY leitorCortado(cortado.c_str());
    const A amostraCortada(leitorCortado);
    EXPECT_EQ(amostraCortada.getTracos(), 999);
    EXPECT_EQ(amostraCortada.chave(amostraCortada.getAmostrados() - 1, 193), 49);
  }
  {
    // A short file cut inside its last trace: read one after another, that trace is none.
    const std::string caminho = grava("curto", grade(1, 3, 1, 10), 189, 193);
    std::filesystem::resize_file(caminho, std::filesystem::file_size(caminho) - 8);
    SegY leitor(caminho.c_str());
    const A amostra(leitor);
    EXPECT_EQ(amostra.getAmostrados(), 29);
  }
  {
    apoio_segy::Cubo c;
    c.nos = nos;
    c.amostrasDe = [](int il, int) { return il == 1 ? 12 : 14; };
    const std::string caminho = pasta() + "/comprimentos.sgy";
    c.grava(caminho);
    SegY leitor(caminho.c_str());
    const A amostra(leitor);
    EXPECT_EQ(amostra.getAmostrados(), A::CONSECUTIVOS);
  }
}

// A survey in parts of one inline each: each part alone is a single line, the parts together a
// grid; every part's traces count.
TEST(AmostraChavesSegYTest, PartesDeUmLevantamentoSaoAmostradasJuntas)
{
  std::vector<std::string> partes;
  for (int il = 1; il <= 3; ++il)
    partes.push_back(grava("parte" + std::to_string(il), grade(il, il, 1, 30), 189, 193));
  SegY modelo(partes[0].c_str());
  const A uma(modelo);
  EXPECT_EQ(uma.avalia(189, 193).juizo, A::LINHA_UNICA);
  const A todas(modelo, partes);
  EXPECT_EQ(todas.getTracos(), 90);
  EXPECT_EQ(todas.getAmostrados(), 90);
  EXPECT_EQ(todas.avalia(189, 193).juizo, A::GRID);
  EXPECT_EQ(todas.chave(89, 189), 3);
}

// The keys sampled from a file segyio wrote, at the bytes it wrote them, are those segyio reads.
TEST(AmostraChavesSegYTest, ChavesAmostradasSaoAsQueOSegyioLe)
{
  if (apoio_previa::arquivos().empty())
    FALTA_REQUISITO("python3-segyio");
  const apoio_previa::Arquivo& a = apoio_previa::arquivos().at("chaves_9_21");
  ASSERT_EQ(a.tracos(), 300);
  SegY leitor(a.caminho.c_str());
  const A amostra(leitor);
  ASSERT_EQ(amostra.getAmostrados(), A::CONSECUTIVOS + 44);
  for (int k = 0; k < amostra.getAmostrados(); ++k)
    for (int byte : {5, 9, 21, 189, 193, 197})
      ASSERT_EQ(amostra.chave(k, byte), a.valor(k, byte)) << "trace " << k << ", byte " << byte;
}

} // namespace
