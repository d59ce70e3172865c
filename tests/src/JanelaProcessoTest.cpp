// The process window driven by a scripted process: its texts, the refresh at each new whole
// percent and at the end, the buttons pressed by real clicks, the owner's deferred report, the
// close box in both modes, and a picture of both panels.
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"

#include "ApoioProcesso.h"
#include "JanelaProcesso.h"
#include "Processo.h"
#include "kelctrl.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A process whose progress and state the test sets, notifying its observers as a step does; it
// counts the user's ends it was asked for.
class ProcessoRoteiro : public Processo {
public:
  double progresso = 0.0;
  int cancelamentos = 0;
  double getProgresso() override { return progresso; }
  void cancela() override
  {
    ++cancelamentos;
    Processo::cancela();
  }
  void avanca(double p)
  {
    progresso = p;
    notificaObservadores(nullptr);
  }
  void poe(int estado, double p)
  {
    setEstado(estado);
    avanca(p);
  }
};

// An owner that notes every report and may act on it.
class Dona : public Janela {
public:
  std::vector<int> estados;
  std::function<void(JanelaProcesso*)> aoRelato;
  void notifica(Janela* janela) override
  {
    JanelaProcesso* j = static_cast<JanelaProcesso*>(janela);
    estados.push_back(j->getEstado());
    if (aoRelato)
      aoRelato(j);
  }
};

class JanelaObservada : public JanelaProcesso {
public:
  JanelaObservada(Processo* p, bool* destruida) : JanelaProcesso(p), destruida(destruida) {}
  ~JanelaObservada() override { *destruida = true; }
  bool* destruida;
};

class JanelaProcessoTest : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelControlsOpen();
  }
  void TearDown() override
  {
    KelControlsClose();
    KelGuiFixture::TearDown();
  }

  // The elements of the newest window, found through its panels' handle names.
  static KelElement* painel() { return KelGetHandle("hbox"); }
  static KelElement* dialogo() { return KelGetDialog(painel()); }
  static KelElement* filho(KelElement* pai, int n)
  {
    KelElement* c = KelGetNextChild(pai, nullptr);
    while (n-- > 0)
      c = KelGetNextChild(pai, c);
    return c;
  }
  static KelElement* pausa() { return filho(painel(), 1); }
  static KelElement* continua() { return filho(painel(), 2); }
  static KelElement* cancela() { return filho(painel(), 3); }
  static std::string nome() { return str(KelGetAttribute(keltest::findOfClass(dialogo(), KEL_CLASS_LABEL, 0), "TITLE")); }
  static std::string estado()
  {
    return str(KelGetAttribute(keltest::findOfClass(dialogo(), KEL_CLASS_LABEL, 1), "TITLE"));
  }
  static std::string medidor() { return str(KelGetAttribute(keltest::findOfClass(dialogo(), KEL_CLASS_CANVAS), "VALUE")); }
  // Runs the loop until the owner has heard n reports (at most 30 s), then a little more,
  // so that a report too many would arrive too.
  static void esperaRelatos(const Dona& dona, size_t n)
  {
    const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (dona.estados.size() < n && g_get_monotonic_time() < limite) {
      g_usleep(1000);
      drain();
    }
    for (int i = 0; i < 10; ++i) {
      g_usleep(1000);
      drain();
    }
  }
  static void clica(KelElement* botao)
  {
    keltest::click(kelgtkWidget(botao), 4, 4);
    drain();
  }
};

TEST_F(JanelaProcessoTest, TextosDoProcessoEmExecucao)
{
  ProcessoRoteiro p;
  p.setNome("Atributo Envelope");
  JanelaProcesso j(&p);
  EXPECT_STREQ(j.getNome(), "Processo");
  EXPECT_EQ(j.getProcesso(), &p);
  EXPECT_EQ(nome(), "Nome:");
  EXPECT_EQ(estado(), "Estado:");
  EXPECT_EQ(medidor(), "0");
  EXPECT_EQ(str(KelGetAttribute(dialogo(), "TITLE")), "Processo");
  EXPECT_EQ(str(KelGetAttribute(KelGetParent(painel()), "VALUE")), "hbox");
  EXPECT_EQ(str(KelGetAttribute(continua(), "ACTIVE")), "NO");

  p.poe(Processo::EXECUTANDO, 0.456);
  EXPECT_EQ(j.getEstado(), Processo::EXECUTANDO);
  EXPECT_EQ(nome(), "Nome: Atributo Envelope");
  EXPECT_EQ(estado(), "Estado: EXECUTANDO");
  EXPECT_EQ(medidor(), "0.46");
  p.poe(Processo::ENCERRADO, 1.0);
  EXPECT_EQ(estado(), "Estado: ENCERRADO");
  EXPECT_EQ(medidor(), "1");

  // A window without a process shows the bare lines.
  JanelaProcesso vazia;
  EXPECT_EQ(vazia.getProcesso(), nullptr);
  EXPECT_EQ(nome(), "Nome:");
}

TEST_F(JanelaProcessoTest, UmaAtualizacaoPorPercentualEUmaNoFim)
{
  ProcessoRoteiro p;
  Dona dona;
  JanelaProcesso j(&p, &dona);
  struct Passo {
    int estado;     // -1: "Continua" pressed instead
    double progresso;
    bool atualiza;  // the texts refreshed (so the owner hears once)
    const char* medidor;
  };
  const Passo passos[] = {
      {Processo::EXECUTANDO, 0.120, true, "0.12"},
      {Processo::EXECUTANDO, 0.125, false, "0.12"},
      {Processo::EXECUTANDO, 0.1299, false, "0.12"},
      {Processo::EXECUTANDO, 0.130, true, "0.13"},
      {Processo::SUSPENSO, 0.200, false, "0.13"},
      {Processo::PRONTO, 0.300, false, "0.13"},
      {Processo::EXECUTANDO, 0.131, false, "0.13"},
      {-1, 0.131, true, "0.13"},
      {Processo::EXECUTANDO, 0.132, true, "0.13"},
      {Processo::EXECUTANDO, 0.139, false, "0.13"},
      {Processo::ENCERRADO, 0.139, true, "0.14"},
      {Processo::ENCERRADO, 0.139, true, "0.14"},
  };
  size_t relatos = 0;
  for (const Passo& s : passos) {
    if (s.estado < 0)
      j.continua();
    else
      p.poe(s.estado, s.progresso);
    EXPECT_EQ(dona.estados.size(), relatos) << "the owner hears nothing during the notification";
    relatos += s.atualiza ? 1 : 0;
    esperaRelatos(dona, relatos);
    ASSERT_EQ(dona.estados.size(), relatos) << s.estado << " " << s.progresso;
    EXPECT_EQ(medidor(), s.medidor) << s.progresso;
    if (s.estado >= 0) {
      EXPECT_EQ(j.getEstado(), s.estado);
    }
  }
  EXPECT_EQ(dona.estados.back(), Processo::ENCERRADO);
}

TEST_F(JanelaProcessoTest, PausaContinuaECancelaPorCliques)
{
  ProcessoRoteiro p;
  p.setNome("Laplaciano");
  ASSERT_TRUE(p.inicia());
  JanelaProcesso j(&p);
  j.mostra();
  showAndWait(dialogo());
  p.avanca(0.456);

  clica(pausa());
  EXPECT_EQ(p.getEstado(), Processo::SUSPENSO);
  EXPECT_EQ(j.getEstado(), Processo::SUSPENSO);
  EXPECT_EQ(estado(), "Estado: SUSPENSO");
  EXPECT_EQ(str(KelGetAttribute(pausa(), "ACTIVE")), "NO");
  EXPECT_EQ(str(KelGetAttribute(continua(), "ACTIVE")), "YES");
  clica(pausa());
  EXPECT_EQ(p.getEstado(), Processo::SUSPENSO) << "an inactive button does nothing";

  clica(continua());
  EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);
  EXPECT_EQ(estado(), "Estado: EXECUTANDO");
  EXPECT_EQ(str(KelGetAttribute(pausa(), "ACTIVE")), "YES");
  EXPECT_EQ(str(KelGetAttribute(continua(), "ACTIVE")), "NO");

  p.avanca(0.5);
  clica(cancela());
  // The process's own end: one whose end waits for the disk makes it off the loop.
  EXPECT_EQ(p.cancelamentos, 1);
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(j.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(estado(), "Estado: ENCERRADO");
  EXPECT_EQ(medidor(), "0.5");
  EXPECT_TRUE(gtk_widget_get_visible(kelgtkWidget(dialogo()))) << "the window stays open";
}

TEST_F(JanelaProcessoTest, DonoPodeApagarJanelaEProcessoNoRelato)
{
  ProcessoRoteiro* p = new ProcessoRoteiro;
  Dona dona;
  JanelaProcesso* j = new JanelaProcesso(p, &dona);
  dona.aoRelato = [&](JanelaProcesso* janela) {
    if (janela->getEstado() != Processo::ENCERRADO)
      return;
    Processo* processo = janela->getProcesso();
    delete janela;
    delete processo;
    j = nullptr;
  };
  p->poe(Processo::EXECUTANDO, 0.5);
  esperaRelatos(dona, 1);
  EXPECT_EQ(dona.estados, (std::vector<int>{Processo::EXECUTANDO}));
  p->termina();
  EXPECT_NE(j, nullptr) << "nothing is deleted during the notification";
  esperaRelatos(dona, 2);
  EXPECT_EQ(j, nullptr);
  EXPECT_EQ(dona.estados, (std::vector<int>{Processo::EXECUTANDO, Processo::ENCERRADO}));

  // A window deleted before its report cancels it.
  ProcessoRoteiro q;
  JanelaProcesso* k = new JanelaProcesso(&q, &dona);
  q.poe(Processo::EXECUTANDO, 0.25);
  delete k;
  esperaRelatos(dona, 2);
  EXPECT_EQ(dona.estados.size(), 2u);
  q.avanca(0.75); // no longer observed
}

TEST_F(JanelaProcessoTest, CaixaDeFecharNosDoisModos)
{
  // Watching only: the window goes, the process runs on unobserved.
  ProcessoRoteiro p;
  bool destruida = false;
  JanelaObservada* j = new JanelaObservada(&p, &destruida);
  j->mostra();
  showAndWait(dialogo());
  p.poe(Processo::EXECUTANDO, 0.3);
  keltest::closeBox(kelgtkWidget(dialogo()));
  drain();
  EXPECT_TRUE(destruida);
  p.avanca(0.4);
  EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);

  // With only "Cancela": the close box cancels, and the window waits for its caller.
  ProcessoRoteiro q;
  ASSERT_TRUE(q.inicia());
  bool destruida2 = false;
  JanelaObservada* k = new JanelaObservada(&q, &destruida2);
  k->mostraSoCancela();
  EXPECT_EQ(str(KelGetAttribute(KelGetParent(painel()), "VALUE")), "hbox2");
  k->mostra();
  showAndWait(dialogo());
  keltest::closeBox(kelgtkWidget(dialogo()));
  drain();
  EXPECT_FALSE(destruida2);
  EXPECT_EQ(q.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(k->getEstado(), Processo::ENCERRADO);
  delete k;
  EXPECT_TRUE(destruida2);
}

// A window with an owner (a run of the project window) refuses its close box until its process
// has ended, and says why: nothing else would show it again, and its buttons are the only way to
// pause or cancel the run. Once the process has ended the close box hides it, without a word;
// the owner deletes it.
TEST_F(JanelaProcessoTest, CaixaDeFecharComDonoSoEscondeAoFim)
{
  struct Caso {
    int estado;
    bool fica;
  };
  const Caso casos[] = {{Processo::EXECUTANDO, true}, {Processo::SUSPENSO, true}, {Processo::ENCERRADO, false}};
  for (const Caso& c : casos) {
    ProcessoRoteiro p;
    Dona dona;
    JanelaProcesso j(&p, &dona);
    j.mostra();
    showAndWait(dialogo());
    p.poe(c.estado, 0.5);
    GravadorMensagens mensagens;
    keltest::closeBox(kelgtkWidget(dialogo()));
    drain();
    EXPECT_EQ(gtk_widget_get_visible(kelgtkWidget(dialogo())) != FALSE, c.fica) << c.estado;
    ASSERT_EQ(GravadorMensagens::lista().size(), c.fica ? 1u : 0u) << c.estado;
    if (c.fica) {
      EXPECT_EQ(GravadorMensagens::lista()[0].first, "Processo");
      const std::string& porque = GravadorMensagens::lista()[0].second;
      EXPECT_NE(porque.find("em andamento"), std::string::npos) << porque;
      EXPECT_NE(porque.find("Cancela"), std::string::npos) << porque;
      EXPECT_NE(porque.find("Pausa"), std::string::npos) << porque;
    }
    EXPECT_EQ(p.getEstado(), c.estado) << "the close box touched the process";
    if (c.fica) {
      clica(pausa());
      EXPECT_EQ(str(KelGetAttribute(continua(), "ACTIVE")), "YES") << c.estado;
    }
  }
}

TEST_F(JanelaProcessoTest, NomeLongoCortadoNumCaracterInteiro)
{
  ProcessoRoteiro p;
  struct Caso {
    std::string nome, linha;
  };
  // The line holds 255 bytes: "Nome: " and 249 of the name.
  const Caso casos[] = {
      {std::string(249, 'a'), "Nome: " + std::string(249, 'a')},
      {std::string(300, 'b'), "Nome: " + std::string(249, 'b')},
      {std::string(248, 'c') + "\xc3\xa7" + "d", "Nome: " + std::string(248, 'c')},
      {std::string(247, 'e') + "\xc3\xa7", "Nome: " + std::string(247, 'e') + "\xc3\xa7"},
  };
  JanelaProcesso j(&p);
  for (const Caso& c : casos) {
    p.setNome(c.nome.c_str());
    p.poe(Processo::ENCERRADO, 0.0);
    EXPECT_EQ(nome(), c.linha) << c.nome.size();
  }
}

// The picture of each panel shows the gauge filled to the process's fraction (its widest row
// of bar colour) and only that panel's buttons.
TEST_F(JanelaProcessoTest, RetratoDosDoisPaineis)
{
  struct Caso {
    const char* nome;
    bool soCancela;
    double progresso;
    const char* arquivo;
  };
  const Caso casos[] = {{"Atributo Fase Instantanea", false, 0.46, "janela_processo.png"},
                        {"Leitura da geometria SEGY", true, 0.8, "janela_processo_so_cancela.png"}};
  for (const Caso& c : casos) {
    ProcessoRoteiro p;
    p.setNome(c.nome);
    JanelaProcesso j(&p);
    if (c.soCancela)
      j.mostraSoCancela();
    p.poe(Processo::EXECUTANDO, c.progresso);
    j.mostra();
    showAndWait(dialogo());
    GdkPixbuf* foto = grab(dialogo());
    savePicture(foto, c.arquivo);

    GtkWidget* gauge = kelgtkWidget(keltest::findOfClass(dialogo(), KEL_CLASS_CANVAS));
    int gx = 0, gy = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(gauge, kelgtkWidget(dialogo()), 0, 0, &gx, &gy));
    const int largura = gtk_widget_get_allocated_width(gauge), altura = gtk_widget_get_allocated_height(gauge);
    ASSERT_GT(largura, 40);
    int barra = 0; // the bar's colour, 64 96 192
    for (int y = gy; y < gy + altura; ++y) {
      int n = 0;
      for (int x = gx; x < gx + largura; ++x)
        n += pixel(foto, x, y) == 0xC06040u;
      barra = std::max(barra, n);
    }
    EXPECT_NEAR(barra, c.progresso * largura, 0.03 * largura + 6) << c.nome << ": gauge " << largura << " wide";
    g_object_unref(foto);

    // Pausa, Continua and Cancela in one panel; the other's lone Cancela.
    for (int b = 1; b <= 3; ++b)
      EXPECT_EQ(gtk_widget_get_mapped(kelgtkWidget(filho(painel(), b))), !c.soCancela) << c.nome << " " << b;
    EXPECT_EQ(gtk_widget_get_mapped(kelgtkWidget(filho(KelGetHandle("hbox2"), 1))), c.soCancela) << c.nome;
    EXPECT_EQ(nome(), std::string("Nome: ") + c.nome);
  }
}

} // namespace
