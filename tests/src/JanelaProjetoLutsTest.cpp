// The project window's Luts 1D and Luts 2D pages under Xvfb, driven by real clicks on their lists
// and buttons: a default table edited only through a named copy, default tables neither renamed
// nor removed, the editors and the volume-rendering window letting go of a removed table, the 2D
// table's creation, editing and removal. Pictures of the pages are saved.
#include "ApoioComandos.h"
#include "ApoioPassos.h"

#include "GridVolumetrico.h"
#include "JanelaLut1D.h"
#include "JanelaLut2D.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/AbaLuts2D.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "JanelaVV.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Projeto.h"
#include "kelgl.h"
#include "processos.h"

#include <memory>
#include <string>
#include <vector>

// The blocks GTK, Mesa and the libraries under them keep to the end of the process are left out
// of the leak check of sanitizer builds, and so are the other windows' (see SupressoesMesa.h);
// what these pages allocate is still watched.
#include "SupressoesMesa.h"
#define KEL_SUPRESSOES_EXTRAS KEL_SUPRESSOES_MESA
#include "KelCtlLeakSuppressions.h"

namespace {

class JanelaDeTeste : public JanelaProjeto {
public:
  using JanelaProjeto::abas;
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::janelaLut1D;
  using JanelaProjeto::janelaLut2D;
  using JanelaProjeto::janelaVV;
  using JanelaProjeto::menu;
  using JanelaProjeto::projeto;
  KelElement* getDialogo() const { return dialogo; }
};

class JanelaProjetoLutsTest : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    KelGLCanvasOpen();
    processos_inicia();
    janela = std::make_unique<JanelaDeTeste>();
    janela->instalaProjeto(new Projeto("tabelas", TARN_TEST_OUTPUT, "Tempo", GridVolumetrico(1, 4, 1, 1, 4, 1, 0.0f, 12.0f, 4.0f)));
    janela->atualizaAbaProjeto();
    janela->mostra();
    showAndWait(janela->getDialogo());
  }
  void TearDown() override
  {
    janela.reset();
    ComandoFixture::TearDown();
  }

  void pagina(KelElement* aba)
  {
    KelSetAttribute(janela->abas, "VALUE", KelGetName(aba));
    janela->mudouAba(aba);
    settle();
  }
  // The page's button of that title, clicked.
  void clica(KelElement* aba, const char* titulo)
  {
    for (KelElement* b : todos(aba, KEL_CLASS_BUTTON))
      if (str(KelGetAttribute(b, "TITLE")) == titulo) {
        clicaBotao(b);
        drain();
        return;
      }
    ADD_FAILURE() << "no button " << titulo;
  }
  // The list's row clicked once the list is laid out.
  void seleciona(KelElement* lista, int linha)
  {
    bool clicou = false;
    for (int i = 0; i < 100 && !(clicou = clicaLinha(lista, linha)); ++i)
      settle();
    ASSERT_TRUE(clicou);
    drain();
  }

  // The entry of the window's menu (or of its submenus) with the title.
  static KelElement* itemDeMenu(KelElement* menu, const std::string& titulo)
  {
    for (KelElement* c = menu ? menu->firstChild : nullptr; c; c = c->nextSibling) {
      if (str(KelGetAttribute(c, "TITLE")) == titulo && c->className != KEL_CLASS_SUBMENU)
        return c;
      if (KelElement* e = itemDeMenu(c, titulo))
        return e;
    }
    return nullptr;
  }

  const Lista* luts1D() const { return janela->projeto->getLuts1D(); }
  const Lista* luts2D() const { return janela->projeto->getLuts2D(); }
  Lut1D* lut1D(int i) const { return static_cast<Lut1D*>(luts1D()->get(i)); }
  JanelaLut1D* editor1D() const { return static_cast<JanelaLut1D*>(janela->janelaLut1D); }
  JanelaLut2D* editor2D() const { return static_cast<JanelaLut2D*>(janela->janelaLut2D); }
  JanelaVV* vv() const { return static_cast<JanelaVV*>(janela->janelaVV); }

  std::unique_ptr<JanelaDeTeste> janela;
};

} // namespace

TEST_F(JanelaProjetoLutsTest, TabelaPadraoEditadaPorCopiaNuncaRenomeadaOuRemovida)
{
  pagina(janela->aba<AbaLuts1D>()->getPagina());
  ASSERT_EQ(luts1D()->getNumero(), 10);
  const std::string nome = lut1D(0)->getNome();

  // "Editar" on the first table: the copy question, " Sim ", the proposed name kept.
  seleciona(janela->aba<AbaLuts1D>()->getLista(), 0);
  std::vector<std::string> aviso, form;
  encadeia({alarme(1, &aviso, "janela_projeto_lut_padrao.png"), formulario({}, &form, nullptr)});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Editar");
  ASSERT_EQ(luts1D()->getNumero(), 11);
  EXPECT_EQ(std::string(lut1D(10)->getNome()), "Cópia de " + nome);
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaLuts1D>()->getLista(), "11")), "Cópia de " + nome);
  EXPECT_EQ(editor1D()->getLut1D(), lut1D(10)) << "the editor opens on the copy";
  fotografaTela(janela->getDialogo(), "janela_projeto_luts1d.png");
  editor1D()->esconde();

  // "Renomear" and "Remover" on a default table: no dialog, nothing changes.
  seleciona(janela->aba<AbaLuts1D>()->getLista(), 3);
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Renomear");
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Remover");
  EXPECT_EQ(luts1D()->getNumero(), 11);
  EXPECT_EQ(keltest::shownPopup(), nullptr);

  // The copy is renamed; the editor showing it keeps it.
  editor1D()->setLut1D(lut1D(10));
  seleciona(janela->aba<AbaLuts1D>()->getLista(), 10);
  encadeia({formulario({"azul"}, &form, nullptr)});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Renomear");
  EXPECT_STREQ(lut1D(10)->getNome(), "azul");
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaLuts1D>()->getLista(), "11")), "azul");
  EXPECT_EQ(editor1D()->getLut1D(), lut1D(10));

  // Removed while the editor and the volume-rendering window use it: "Cancelar" keeps it; "Ok"
  // leaves the editor without a table and the window on the project's default table.
  Lut1D* azul = lut1D(10);
  vv()->setLut1D(azul);
  seleciona(janela->aba<AbaLuts1D>()->getLista(), 10);
  encadeia({alarme(2, &aviso, nullptr)});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Remover");
  EXPECT_EQ(aviso[0], "Lut1D");
  EXPECT_EQ(aviso[1], "Remover azul do projeto?");
  EXPECT_EQ(luts1D()->getNumero(), 11);
  encadeia({alarme(1, &aviso, nullptr)});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Remover");
  EXPECT_EQ(luts1D()->getNumero(), 10);
  EXPECT_EQ(luts1D()->indiceDe(azul), -1);
  EXPECT_EQ(editor1D()->getLut1D(), nullptr);
  EXPECT_EQ(vv()->getLut1D(), janela->projeto->getLut1DPadrao());
  EXPECT_EQ(KelGetAttribute(janela->aba<AbaLuts1D>()->getLista(), "11"), nullptr);
}

TEST_F(JanelaProjetoLutsTest, TabelasNovasCarregadasESalvasPelaPagina)
{
  pagina(janela->aba<AbaLuts1D>()->getPagina());
  std::vector<std::string> form;
  encadeia({formulario({"nova"}, &form, nullptr)});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Nova");
  ASSERT_EQ(luts1D()->getNumero(), 11);
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaLuts1D>()->getLista(), "11")), "nova");

  // "Salvar" proposes the name with ".lut"; the page loads it back under its full path.
  const std::string caminho = std::string(TARN_TEST_OUTPUT) + "/pagina_nova.lut";
  std::remove(caminho.c_str());
  seleciona(janela->aba<AbaLuts1D>()->getLista(), 10);
  std::string proposto;
  encadeia({{"proposta", [&]() {
               GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
               if (!d)
                 return false;
               gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(d));
               proposto = n ? n : "";
               g_free(n);
               return true;
             }},
            salvarComo(caminho, nullptr)});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Salvar");
  EXPECT_EQ(proposto, "nova.lut");
  encadeia({{"abre", passos::arquivo(caminho)}});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Carregar");
  ASSERT_EQ(luts1D()->getNumero(), 12);
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaLuts1D>()->getLista(), "12")), caminho);
}

TEST_F(JanelaProjetoLutsTest, Tabela2DEditadaERemovidaDaVisualizacaoVolumetrica)
{
  pagina(janela->aba<AbaLuts2D>()->getPagina());
  std::vector<std::string> form, aviso;
  encadeia({formulario({"plano"}, &form, nullptr)});
  clica(janela->aba<AbaLuts2D>()->getPagina(), "Nova");
  ASSERT_EQ(luts2D()->getNumero(), 1);
  auto* plano = dynamic_cast<Lut2DComEstatistica*>(luts2D()->get(0));
  ASSERT_NE(plano, nullptr);
  EXPECT_EQ(str(KelGetAttribute(janela->aba<AbaLuts2D>()->getLista(), "1")), "plano");

  seleciona(janela->aba<AbaLuts2D>()->getLista(), 0);
  clica(janela->aba<AbaLuts2D>()->getPagina(), "Editar");
  EXPECT_EQ(editor2D()->getLut2D(), plano);
  editor2D()->esconde();
  editor2D()->setLut2D(plano);
  fotografaTela(janela->getDialogo(), "janela_projeto_luts2d.png");

  // The volume-rendering window renders with the table through its own chooser.
  RespostaDeLista r;
  respondeLista(&r, 0, "ok");
  vv()->escolheLut2D();
  drain();
  ASSERT_EQ(vv()->getModoTF(), 1);
  ASSERT_EQ(vv()->getLut2D(), plano);

  encadeia({alarme(1, &aviso, nullptr)});
  clica(janela->aba<AbaLuts2D>()->getPagina(), "Remover");
  EXPECT_EQ(aviso[0], "Lut2D");
  EXPECT_EQ(aviso[1], "Remover plano do projeto?");
  EXPECT_EQ(luts2D()->getNumero(), 0);
  EXPECT_EQ(editor2D()->getLut2D(), nullptr);
  EXPECT_EQ(vv()->getLut2D(), nullptr) << "the window never keeps a deleted table";
  EXPECT_EQ(vv()->getModoTF(), 0);
  EXPECT_EQ(KelGetAttribute(janela->aba<AbaLuts2D>()->getLista(), "1"), nullptr);
}

// Both table editors open on tables of the project, then "Projeto" > "Fechar" answered "Ok": the
// editors hide without their tables, and a redraw asked of them afterwards reads nothing of the
// closed project.
TEST_F(JanelaProjetoLutsTest, FecharComOsEditoresAbertos)
{
  pagina(janela->aba<AbaLuts1D>()->getPagina());
  seleciona(janela->aba<AbaLuts1D>()->getLista(), 0);
  std::vector<std::string> aviso, form;
  encadeia({alarme(1, &aviso, nullptr), formulario({}, &form, nullptr)});
  clica(janela->aba<AbaLuts1D>()->getPagina(), "Editar");
  ASSERT_EQ(editor1D()->getLut1D(), lut1D(10));
  pagina(janela->aba<AbaLuts2D>()->getPagina());
  encadeia({formulario({"plano"}, &form, nullptr)});
  clica(janela->aba<AbaLuts2D>()->getPagina(), "Nova");
  seleciona(janela->aba<AbaLuts2D>()->getLista(), 0);
  clica(janela->aba<AbaLuts2D>()->getPagina(), "Editar");
  ASSERT_NE(editor2D()->getLut2D(), nullptr);
  for (KelElement* d : {editor1D()->getDialogo(), editor2D()->getDialogo()}) {
    for (int i = 0; i < 1000 && !gtk_widget_get_mapped(kelgtkWidget(d)); ++i)
      settle();
    ASSERT_TRUE(gtk_widget_get_mapped(kelgtkWidget(d))) << "the editor is on the screen";
  }

  KelElement* fechar = itemDeMenu(janela->menu, "Fechar");
  ASSERT_NE(fechar, nullptr);
  encadeia({alarme(1, &aviso, nullptr)});
  gtk_menu_item_activate(GTK_MENU_ITEM(kelgtkWidget(fechar)));
  keltest::endPendingSteps();
  EXPECT_EQ(aviso[1], "Fechar o projeto corrente (sem salvar) ?");
  ASSERT_EQ(janela->projeto, nullptr);
  for (KelElement* d : {editor1D()->getDialogo(), editor2D()->getDialogo()}) {
    gtk_widget_queue_draw(kelgtkWidget(d));
    EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(d))) << "the editor is hidden";
  }
  settle();
  EXPECT_EQ(editor1D()->getLut1D(), nullptr);
  EXPECT_EQ(editor2D()->getLut2D(), nullptr);
}
