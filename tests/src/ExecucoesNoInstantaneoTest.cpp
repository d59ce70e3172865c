// What the runs of the main view's popups hand over reaches the recovery copy: after every filter
// the volume's "Filtrar" offers (from the project window's own list of filter prototypes), after
// "Salvar" of a volume and after "Rastrear" of the horizons, each chosen from its popup in a
// project window on Xvfb and run to its end, the project's next snapshot is, file for file, what
// "Salvar" of the project writes then. A product put into the project without the project knowing
// would leave the snapshot with the lists it had before the run.
#include "ApoioArquivos.h"
#include "ApoioCena.h"
#include "ApoioCopiaESalvar.h"
#include "ApoioPassos.h"
#include "ApoioProcesso.h"

#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "Lista.h"
#include "PopupHorizonte.h"
#include "PopupVolume.h"
#include "Semente.h"
#include "despachaPopup.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class ExecucoesNoInstantaneoTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    abreProjeto(gridProjeto());
    vista->mostra();
    showAndWait(vista->getDialogo());
    pasta = pastaDeTeste("execucoes_no_instantaneo");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    // A small volume over part of the survey: every filter ends in a moment.
    GridVolumetrico g(100, 116, 2, 10, 18, 1, 0.0f, 60.0f, 4.0f);
    g.setCantos(1000, 2000, 1400, 2000, 1400, 2200, 1000, 2200);
    volume = criaVolume("amplitude", g);
    // The snapshot the next ones continue: only what told of a change since is written again.
    projeto->instantaneo();
  }

  void TearDown() override
  {
    CenaFixture::TearDown();
    esvaziaProcessos();
  }

  // The entry of the title in the popup the call opens (its submenus opened); the steps answer
  // the dialogs that follow. Returns once the entry's action has returned.
  void escolhe(Popup* (*popup)(), const std::function<void()>& abre, const std::string& titulo,
               std::vector<PassoDeComando> passos)
  {
    bool mostrado = false;
    fechaMenu(popup, &mostrado);
    abre();
    keltest::endPendingSteps();
    ASSERT_TRUE(mostrado);
    KelElement* item = entrada(popup()->getMenu(), titulo);
    ASSERT_NE(item, nullptr) << titulo;
    encadeia(std::move(passos));
    aciona(item);
    keltest::endPendingSteps();
  }

  // The loop turned until every run has ended and its window gone.
  static void esperaFim()
  {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  }

  // Whether some file of the next snapshot names the text.
  bool copiaCita(const std::string& texto)
  {
    for (const CopiaDeRecuperacao::Pedaco& p : projeto->instantaneo())
      if (p.conteudo().find(texto) != std::string::npos)
        return true;
    return false;
  }

  std::string pasta;
  VolumeUChar* volume = nullptr;
};

Popup* popupVolume()
{
  return PopupVolume::instancia();
}

Popup* popupHorizonte()
{
  return PopupHorizonte::instancia();
}

// Every filter the volume's popup offers, from the window's own list: one it comes to offer is a
// row here.
TEST_F(ExecucoesNoInstantaneoTest, CadaFiltroChegaAoInstantaneo)
{
  const Lista* filtros = janela->getPrototiposFiltro();
  ASSERT_GT(filtros->getNumero(), 0);
  for (int i = 0; i < filtros->getNumero(); ++i) {
    const std::string nome = filtros->get(i)->getNome();
    SCOPED_TRACE(nome);
    const int antes = projeto->getVolumes()->getNumero();
    escolhe(popupVolume, [this] { abrePopupObjeto(vista, volume, Item::VOLUME); }, nome, {});
    esperaFim();
    // (A volume with no file of its own is not written: the save and the copy leave it alike.)
    ASSERT_EQ(projeto->getVolumes()->getNumero(), antes + 1) << "the filter's volume was not handed over";
    EXPECT_EQ(diferencasDaCopia(*projeto), "");
  }
}

// "Salvar" of a volume: the file written joins the project.
TEST_F(ExecucoesNoInstantaneoTest, VolumeSalvoChegaAoInstantaneo)
{
  escolhe(popupVolume, [this] { abrePopupObjeto(vista, volume, Item::VOLUME); }, "Salvar",
          {salvarComo(pasta + "/salvo", nullptr)});
  esperaFim();
  ASSERT_EQ(projeto->getArquivos()->getNumero(), 1) << "the saved file was not handed over";
  EXPECT_EQ(diferencasDaCopia(*projeto), "");
  EXPECT_TRUE(copiaCita(pasta + "/salvo.dvp")) << "the saved file is not in the copy";
}

// "Rastrear" of the horizons' popup, from a seed on the volume: the horizon tracked, with its
// nodes, is the one the save writes.
TEST_F(ExecucoesNoInstantaneoTest, HorizonteRastreadoChegaAoInstantaneo)
{
  projeto->adicionaSemente(new Semente(104, 12, 20.0f));
  projeto->instantaneo();
  std::string lista;
  std::vector<std::string> rotulos;
  escolhe(popupHorizonte, [this] { abrePopupLista(vista, Item::HORIZONTE); }, "Rastrear",
          {ComandoFixture::lista(&lista, true, nullptr), ComandoFixture::lista(&lista, true, nullptr),
           ComandoFixture::formulario({"2", "2", "0", "255"}, &rotulos, nullptr)});
  ASSERT_EQ(projeto->getHorizontes()->getNumero(), 1) << "no tracking started";
  esperaFim();
  EXPECT_EQ(diferencasDaCopia(*projeto), "");
  EXPECT_TRUE(copiaCita(projeto->getHorizontes()->get(0)->getNome())) << "the horizon is not in the copy";
}

} // namespace
