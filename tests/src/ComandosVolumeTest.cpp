// The volume commands' steps that need no dialog: a polygonal slice pointed at a volume that
// does or does not contain it (and back again), the ".dvp" rule of the save, the combination's
// missing volume and its form text.
#include "ApoioProcesso.h"
#include "CmdCombLinearVolume.h"
#include "CmdSalvarVolume.h"
#include "CmdVolumeObj.h"
#include "GridVolumetrico.h"
#include "Observador.h"
#include "Poligonal.h"
#include "Projeto.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<VolumeUChar> volume(const char* nome, const GridVolumetrico& g)
{
  std::unique_ptr<VolumeUChar> v(new VolumeUChar(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines()));
  v->setGrid(g);
  v->setNome(nome);
  return v;
}

struct Conta : Observador {
  int avisos = 0;
  void atualiza(Observavel*, Aviso* aviso) override
  {
    EXPECT_EQ(aviso, nullptr);
    ++avisos;
  }
};

TEST(ComandosVolume, APolygonalSliceTakesOnlyAVolumeThatContainsItAndGoesBack)
{
  GravadorMensagens mensagens;
  auto a = volume("a", GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  auto grande = volume("grande", GridVolumetrico(90, 120, 2, 1, 8, 1, 0.0f, 0.4f, 0.004f));
  auto pequeno = volume("pequeno", GridVolumetrico(100, 104, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  Poligonal p(a.get(), nullptr);
  p.setNome("linha");
  Conta conta;
  p.adicionaObservador(&conta);

  CmdVolumeObj fora(&p, pequeno.get());
  fora.executa();
  EXPECT_EQ(p.getVolume(), a.get());
  EXPECT_EQ(conta.avisos, 0);
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Poligonal");
  EXPECT_EQ(GravadorMensagens::lista()[0].second, "O volume pequeno não contem a poligonal linha");

  CmdVolumeObj dentro(&p, grande.get());
  dentro.executa();
  EXPECT_EQ(p.getVolume(), grande.get());
  EXPECT_EQ(conta.avisos, 1);
  dentro.desfaz();
  EXPECT_EQ(p.getVolume(), a.get());
  EXPECT_EQ(conta.avisos, 2);
  EXPECT_EQ(GravadorMensagens::lista().size(), 1u);
  p.removeObservador(&conta);
}

TEST(ComandosVolume, SavedPathsEndInDvp)
{
  const struct {
    const char* digitado;
    const char* salvo;
  } casos[] = {{"x", "x.dvp"},          {"/tmp/vol", "/tmp/vol.dvp"}, {"/tmp/vol.dvp", "/tmp/vol.dvp"},
               {"V.DVP", "V.DVP"},      {"v.Dvp", "v.Dvp.dvp"},       {"dvp", "dvp.dvp"},
               {".dvp", ".dvp"},        {"a.dat", "a.dat.dvp"},       {"", ".dvp"}};
  for (const auto& c : casos)
    EXPECT_EQ(CmdSalvarVolume::comExtensaoDvp(c.digitado), c.salvo) << c.digitado;
}

TEST(ComandosVolume, CombiningWithAMissingVolumeSaysSoAndTheFormKeepsPercentSigns)
{
  GravadorMensagens mensagens;
  Projeto projeto("campo", TARN_TEST_OUTPUT, "Tempo", GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  auto a = volume("a", GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  CmdCombLinearVolume semB(&projeto, a.get(), nullptr);
  semB.executa();
  CmdCombLinearVolume semA(&projeto, nullptr, a.get());
  semA.executa();
  ASSERT_EQ(GravadorMensagens::lista().size(), 2u);
  for (const auto& m : GravadorMensagens::lista()) {
    EXPECT_EQ(m.first, "Erro");
    EXPECT_EQ(m.second, "Volume não encontrado.");
  }
  EXPECT_EQ(semB.getResultado(), nullptr);
  EXPECT_EQ(CmdCombLinearVolume::formulario("a", "b"),
            "Combinação Linear\nCoeficiente de a %128.30%f\nCoeficiente de b %128.30%f\n"
            "Nome do Volume Resultante %128.30%s\n");
  EXPECT_EQ(CmdCombLinearVolume::formulario("100%", "b"),
            "Combinação Linear\nCoeficiente de 100%% %128.30%f\nCoeficiente de b %128.30%f\n"
            "Nome do Volume Resultante %128.30%s\n");
}

} // namespace
