// The well-data update window on Xvfb over a well update process stepped on a clock driven by
// hand: the settings shown at the start, the times written at each notification ("never"
// left empty or "NAO OCORREU MODIFICACAO"), the owner told only of new data, the interval
// field's refusals, "  Aplica  ", "  Consulta  ", "Cancela" and the close box. A picture is
// saved.
#include "ApoioDialogos.h"
#include "ApoioProcesso.h"
#include "DonoDeTeste.h"

#include "AtualizacaoPoco.h"
#include "JanelaAtualizacaoPoco.h"
#include "Poco.h"
#include "Relogio.h"
#include "processos.h"

#include <ctime>
#include <memory>
#include <string>

namespace {

int64_t segundos = 0;
int64_t agoraSegundos()
{
  return segundos;
}

class PocoFalso : public Poco {
public:
  bool novosDados = false;
  bool atualizaDados() override { return novosDados; }
};

std::string data(int64_t s)
{
  const std::time_t t = static_cast<std::time_t>(s);
  char texto[64];
  return ctime_r(&t, texto);
}

class JanelaAtualizacaoPocoTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    segundos = 1765000000;
    Relogio::defineFonteSegundos(agoraSegundos);
    poco.setNome("Poco 7");
  }
  void TearDown() override
  {
    janela.reset();
    esvaziaProcessos();
    Relogio::defineFonteSegundos(nullptr);
    DialogoFixture::TearDown();
  }
  void abre(AtualizacaoPoco* p)
  {
    janela.reset(new JanelaAtualizacaoPoco(&dono, p));
    showAndWait(janela->getDialogo());
    keltest::focusWindow(kelgtkWidget(janela->getDialogo()));
    drain();
  }
  std::string titulo(KelElement* e) { return str(KelGetAttribute(e, "TITLE")); }
  void digita(const char* texto)
  {
    gtk_widget_grab_focus(kelgtkWidget(janela->getCampo()));
    drain();
    keltest::type(kelgtkWidget(janela->getDialogo()), texto);
    drain();
  }
  void clica(KelElement* b)
  {
    clicaBotao(b);
    drain();
  }

  PocoFalso poco;
  DonoDeTeste dono;
  std::unique_ptr<JanelaAtualizacaoPoco> janela;
};

} // namespace

TEST_F(JanelaAtualizacaoPocoTest, AbreComOsAjustesDoProcesso)
{
  AtualizacaoPoco processo(&poco);
  abre(&processo);
  EXPECT_EQ(titulo(janela->getDialogo()), "Atualizacao de dados de Poco");
  EXPECT_STREQ(janela->getNome(), "Atualizacao de dados de Poco");
  EXPECT_EQ(titulo(janela->getRotuloPoco()), "Poco: Poco 7");
  EXPECT_STREQ(KelGetAttribute(janela->getToggle(), "VALUE"), "ON");
  EXPECT_STREQ(KelGetAttribute(janela->getCampo(), "VALUE"), "60");

  // Automatic off: the toggle off, the field left empty.
  AtualizacaoPoco manual(&poco);
  manual.configura(false, 30);
  JanelaAtualizacaoPoco outra(nullptr, &manual);
  EXPECT_STREQ(KelGetAttribute(outra.getToggle(), "VALUE"), "OFF");
  const char* campo = KelGetAttribute(outra.getCampo(), "VALUE");
  EXPECT_TRUE(campo == nullptr || *campo == '\0') << campo;
  // Without a process: the dialog alone.
  JanelaAtualizacaoPoco vazia;
  EXPECT_EQ(vazia.getEstadoProcesso(), -1);
  EXPECT_EQ(titulo(vazia.getRotuloPoco()), "Poco: ");
}

TEST_F(JanelaAtualizacaoPocoTest, HorariosEAvisosAoDono)
{
  AtualizacaoPoco processo(&poco);
  abre(&processo);
  // The start notifies with both times at 0: nothing claimed.
  processo.inicia();
  EXPECT_EQ(titulo(janela->getRotuloConsulta()), "");
  EXPECT_EQ(titulo(janela->getRotuloModificacao()), "NAO OCORREU MODIFICACAO");
  EXPECT_EQ(dono.avisos, 0);
  EXPECT_EQ(janela->getEstadoProcesso(), 1);
  // A check without new data.
  processo.executaPasso();
  EXPECT_EQ(titulo(janela->getRotuloConsulta()), data(segundos));
  EXPECT_EQ(titulo(janela->getRotuloConsulta()).size(), 25u);
  EXPECT_EQ(titulo(janela->getRotuloModificacao()), "NAO OCORREU MODIFICACAO");
  EXPECT_EQ(dono.avisos, 0);
  // "  Consulta  " and a step that brings new data: both times equal, the owner told.
  segundos += 15;
  poco.novosDados = true;
  clica(janela->getBotao(1));
  processo.executaPasso();
  EXPECT_EQ(titulo(janela->getRotuloConsulta()), data(segundos));
  EXPECT_EQ(titulo(janela->getRotuloModificacao()), data(segundos));
  EXPECT_EQ(dono.avisos, 1);
  EXPECT_EQ(dono.origem, janela.get());
  fotografa(janela->getDialogo(), "atualizacao_poco.png");
  // A later check without news: the times differ, nothing told.
  segundos += 70;
  poco.novosDados = false;
  processo.executaPasso();
  EXPECT_EQ(titulo(janela->getRotuloModificacao()), data(segundos - 70));
  EXPECT_EQ(dono.avisos, 1);
}

TEST_F(JanelaAtualizacaoPocoTest, IntervaloEAplica)
{
  AtualizacaoPoco processo(&poco);
  processo.configura(false, 0);
  abre(&processo);
  // A lone minus reads as 0 and stays; a digit after it would make a negative number.
  digita("-");
  EXPECT_EQ(str(KelGetAttribute(janela->getCampo(), "VALUE")), "-");
  keltest::type(kelgtkWidget(janela->getDialogo()), "1");
  drain();
  EXPECT_EQ(str(KelGetAttribute(janela->getCampo(), "VALUE")), "-");
  keltest::retype(kelgtkWidget(janela->getDialogo()), "45");
  drain();
  EXPECT_EQ(str(KelGetAttribute(janela->getCampo(), "VALUE")), "45");
  for (const char* t : {"-", "-1", "0", "17", "-0"})
    EXPECT_EQ(JanelaAtualizacaoPoco::aceitaIntervalo(t), std::string(t) != "-1") << t;
  clica(janela->getToggle());
  clica(janela->getBotao(0));
  bool automatico = false;
  int intervalo = 0;
  processo.getConfiguracao(nullptr, &automatico, &intervalo);
  EXPECT_TRUE(automatico);
  EXPECT_EQ(intervalo, 45);
  clica(janela->getToggle());
  clica(janela->getBotao(0));
  processo.getConfiguracao(nullptr, &automatico, &intervalo);
  EXPECT_FALSE(automatico);
}

TEST_F(JanelaAtualizacaoPocoTest, CancelaEFecharEncerramOProcesso)
{
  AtualizacaoPoco processo(&poco);
  processo.inicia();
  abre(&processo);
  keltest::closeBox(kelgtkWidget(janela->getDialogo()));
  drain();
  EXPECT_EQ(processo.getEstado(), 3);
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(janela->getDialogo())));
  EXPECT_EQ(processos_numero(), 0);

  AtualizacaoPoco outro(&poco);
  outro.inicia();
  janela.reset(new JanelaAtualizacaoPoco(&dono, &outro));
  showAndWait(janela->getDialogo());
  clica(janela->getBotao(2));
  EXPECT_EQ(outro.getEstado(), 3);
  EXPECT_EQ(janela->getDialogo(), nullptr);
  // The window still observes the process quietly until it goes.
  outro.notificaObservadores(nullptr);
  janela.reset();
  outro.notificaObservadores(nullptr);
}

// The owner deletes the ended process before the window: the window lets it go, its buttons do
// nothing and its deletion touches nothing of the process.
TEST_F(JanelaAtualizacaoPocoTest, ProcessoApagadoAntesDaJanela)
{
  auto processo = std::make_unique<AtualizacaoPoco>(&poco);
  processo->inicia();
  abre(processo.get());
  EXPECT_EQ(janela->getEstadoProcesso(), 1);
  processo->termina();
  processo.reset();
  EXPECT_EQ(janela->getEstadoProcesso(), -1);
  clica(janela->getBotao(0));
  clica(janela->getBotao(1));
  keltest::closeBox(kelgtkWidget(janela->getDialogo()));
  drain();
  janela.reset();
}
