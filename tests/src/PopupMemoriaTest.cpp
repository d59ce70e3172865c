// The browser and the popups over a project's life, in sanitizer builds: a volume loaded through
// the volumes' list popup, its popup opened, the volume removed with what was built on it, the
// scene refreshed twice, the popups opened again and the window closed; the leak check then finds
// nothing of the program's own (GTK's, Mesa's and their libraries' blocks left aside; the named
// images go with the toolkit's close), and the address checks nothing used after it was
// deleted.
#define CENA_VERIFICA_VAZAMENTOS
#include "SupressoesMesa.h"
#define KEL_SUPRESSOES_EXTRAS \
  KEL_SUPRESSOES_MESA \
  "leak:libglut\n"
#include "KelCtlLeakSuppressions.h"

#include "ApoioCena.h"

#include "ApoioDVPUmByte.h"
#include "ArquivoDVP.h"
#include "Fatia.h"
#include "PopupSemente.h"
#include "PopupVolume.h"
#include "Semente.h"
#include "despachaPopup.h"
#include "processos.h"
#include "objbrowser.h"

namespace {

class PopupMemoria : public CenaFixture {
protected:
  // A one-byte DVP file over the project's grid, reopened for the project.
  ArquivoVolumetrico* arquivoUmByte()
  {
    auto* lido = new ArquivoDVP(
        escreveDVPUmByte(diretorio + "/bytes.dvp", GridVolumetrico(100, 140, 2, 10, 20, 1, 0.0f, 40.0f, 4.0f)).c_str());
    lido->setNome("bytes");
    return lido;
  }

  void fecha(Popup* (*instancia)(), const std::function<void()>& abre)
  {
    bool mostrado = false;
    fechaMenu(instancia, &mostrado);
    abre();
    EXPECT_TRUE(mostrado);
  }
};

Popup* volumes()
{
  return PopupVolume::instancia();
}
Popup* sementes()
{
  return PopupSemente::instancia();
}

} // namespace

TEST_F(PopupMemoria, CarregaRemoveAtualizaEFecha)
{
  abreProjeto(GridVolumetrico(100, 140, 2, 10, 20, 1, 0.0f, 40.0f, 4.0f));
  projeto->adicionaArquivo(arquivoUmByte());
  vista->atualizaDados();
  vista->mostra();
  defineContextoPopup(vista);

  fecha(volumes, [] { PopupVolume::instancia()->mostraPopupLista(); });
  std::string titulo;
  std::vector<std::string> visto;
  encadeia({lista(&titulo, true, nullptr), subGrid(true, nullptr), formulario({"carregado"}, &visto, nullptr)});
  aciona(entrada(PopupVolume::instancia()->getMenu(), "Carregar"));
  // The volume is read by a process of its own and joins the project when that has ended.
  ASSERT_TRUE(stepUntil([&] { return projeto->getVolumes()->getNumero() == 1 && processos_numero() == 0; }, 60));
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
  VolumeUChar* v = static_cast<VolumeUChar*>(projeto->getVolumes()->get(0));
  EXPECT_STREQ(v->getNome(), "carregado");
  EXPECT_NE(vista->getBrowser()->ramoDoObjeto(v)->findLeaf(v, false), nullptr);

  Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, 2);
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  Semente* s = new Semente(110, 12, 8.0f);
  projeto->adicionaSemente(s);
  anuncia(s);

  for (int vez = 0; vez < 2; ++vez) {
    fecha(volumes, [&] { PopupVolume::instancia()->mostraPopupObjeto(v); });
    fecha(sementes, [&] { PopupSemente::instancia()->mostraPopupObjeto(s); });
  }
  aciona(entrada(PopupVolume::instancia()->getMenu(), "Remover"));
  EXPECT_EQ(projeto->getVolumes()->getNumero(), 0);
  EXPECT_EQ(projeto->getFatias()->getNumero(), 0);
  janela->atualizaAbaProjeto();
  janela->atualizaAbaProjeto();
  EXPECT_EQ(vista->getBrowser()->getRaizObjetos()->findLeaf(s, true) != nullptr, true);
  fecha(volumes, [] { PopupVolume::instancia()->mostraPopupLista(); });
  fecha(sementes, [&] { PopupSemente::instancia()->mostraPopupObjeto(s); });
  vista->redesenha();
  drain();
  janela.reset();
}
