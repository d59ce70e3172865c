// A project window with a small project shown in its main 3D view, for the tests of the object
// browser, the popups and the pick handlers: the survey grid inline 100..300 step 2, crossline
// 10..50 step 1, time 0..2000 step 4; volumes over sub-grids of it with byte codes i + j + k
// and a uniform quantiser over -1..1; and the means to read a popup menu once it is on screen.
#ifndef APOIO_CENA_H
#define APOIO_CENA_H

#include "AnunciaObjeto.h"
#include "ApoioComandos.h"

#include "AvisoObjeto.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "Popup.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "processos.h"

#include <GL/glut.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process; in sanitizer builds they would
// fail the program. A program that checks its leaks names what to leave aside instead.
#ifndef CENA_VERIFICA_VAZAMENTOS
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}
#endif

// The project window with the members the tests reach.
class JanelaProjetoDeCena : public JanelaProjeto {
public:
  using JanelaProjeto::atualizaAbaProjeto;
  using JanelaProjeto::editoresHorizonte;
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::janelaLut1D;
  using JanelaProjeto::janelaLut2D;
  using JanelaProjeto::janelaVV;
  using JanelaProjeto::menu;
  using JanelaProjeto::projeto;
};

class CenaFixture : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    KelGLCanvasOpen();
    criaImagens();
    processos_inicia();
    static bool glut = false;
    if (!glut) {
      int argc = 1;
      char nome[] = "tarn_teste";
      char* argv[] = {nome, nullptr};
      glutInit(&argc, argv);
      glut = true;
    }
    janela = std::make_unique<JanelaProjetoDeCena>();
    vista = janela->getJanelaVisualizacao();
  }

  void TearDown() override
  {
    janela.reset();
    // As at the program's end, the scheduler lets go of what is left, its wake-up timer with it
    // (armed while a run waited), before the toolkit closes.
    processos_finaliza();
    ComandoFixture::TearDown();
    // The project's folder goes with its window.
    // A test may open more than one project: every folder goes.
    for (const std::string& d : diretorios) {
      std::error_code erro;
      std::filesystem::remove_all(d, erro);
    }
  }

  static GridVolumetrico gridProjeto()
  {
    GridVolumetrico g(100, 300, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
    g.setCantos(1000, 2000, 1400, 2000, 1400, 2200, 1000, 2200);
    return g;
  }

  // The project, shown by the window (which owns it).
  Projeto* abreProjeto(const GridVolumetrico& grid = gridProjeto())
  {
    char pasta[] = "/tmp/tarn_cena_XXXXXX";
    diretorio = mkdtemp(pasta);
    diretorios.push_back(diretorio);
    projeto = new Projeto("cena", diretorio.c_str(), "Tempo", grid);
    janela->instalaProjeto(projeto);
    janela->atualizaAbaProjeto();
    return projeto;
  }

  // The project open and the main view on the screen.
  void abreProjetoComVista()
  {
    abreProjeto();
    vista->mostra();
    showAndWait(vista->getDialogo());
  }

  // A volume over the grid with byte codes (i + j + k) % 256, added to the project and announced
  // (code 1), as the load command does.
  VolumeUChar* criaVolume(const char* nome, const GridVolumetrico& g)
  {
    const int nx = g.getNumTempos(), ny = g.getNumCrosslines(), nz = g.getNumInlines();
    VolumeUChar* v = new VolumeUChar(nx, ny, nz);
    v->setGrid(g);
    std::vector<unsigned char> codigos(static_cast<size_t>(nx) * ny * nz);
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
          codigos[i + static_cast<size_t>(nx) * (j + static_cast<size_t>(ny) * k)] =
              static_cast<unsigned char>((i + j + k) % 256);
    v->setAmostras(codigos.data(), nx, ny, nz);
    Quantizador q(0.0f, 255.0f, -1.0f, 1.0f, 0);
    v->setQuantizador(&q);
    v->setNome(nome);
    anuncia(v);
    return v;
  }

  // An object of the project announced to its observers (code 1).
  void anuncia(Objeto* o) { anunciaObjeto(projeto, o); }

  // A submenu filled as it opens (the project's tables) opened as the toolkit opens it: its
  // "OPEN_CB" run on it, while it is empty (a filled one keeps the entries a test may hold).
  static void abreSubmenu(KelElement* submenu)
  {
    if (!submenu->firstChild || submenu->firstChild->firstChild)
      return;
    const char* acao = KelGetAttribute(submenu, "OPEN_CB");
    if (KelCallback f = acao ? KelGetFunction(acao) : nullptr)
      f(submenu);
  }

  // The titles of a menu's entries, each submenu opened: "-" a separator, "Title*" a checked
  // item, "Title{...}" a submenu with its entries.
  static std::string descreveMenu(KelElement* menu)
  {
    std::string d;
    for (KelElement* c = menu ? menu->firstChild : nullptr; c; c = c->nextSibling) {
      if (!d.empty())
        d += "|";
      if (c->className == KEL_CLASS_SEPARATOR) {
        d += "-";
      } else if (c->className == KEL_CLASS_SUBMENU) {
        abreSubmenu(c);
        d += str(KelGetAttribute(c, "TITLE")) + "{" + descreveMenu(c->firstChild) + "}";
      } else {
        d += str(KelGetAttribute(c, "TITLE"));
        const char* v = KelGetAttribute(c, "VALUE");
        if (v && std::string(v) == "ON")
          d += "*";
      }
    }
    return d;
  }

  // The entry of a menu (or of its submenus, opened) with the title, in tree order.
  static KelElement* entrada(KelElement* menu, const std::string& titulo)
  {
    for (KelElement* c = menu ? menu->firstChild : nullptr; c; c = c->nextSibling) {
      if (c->className == KEL_CLASS_SUBMENU) {
        abreSubmenu(c);
        if (KelElement* e = entrada(c->firstChild, titulo))
          return e;
      } else if (str(KelGetAttribute(c, "TITLE")) == titulo) {
        return c;
      }
    }
    return nullptr;
  }

  // The callback of an entry, as the toolkit would run it.
  static int aciona(KelElement* item)
  {
    const char* acao = KelGetAttribute(item, "ACTION");
    KelCallback f = acao ? KelGetFunction(acao) : nullptr;
    EXPECT_NE(f, nullptr) << (acao ? acao : "(no action)");
    return f ? f(item) : 0;
  }

  // Dismisses the next popup menu of the popup once it is on screen, noting that it was shown
  // and saving its picture when named.
  static void fechaMenu(Popup* (*popup)(), bool* mostrado, const char* foto = nullptr)
  {
    *mostrado = false;
    keltest::answerLater("popup menu", [=]() {
      Popup* p = popup();
      GtkWidget* w = p && p->getMenu() ? kelgtkWidget(p->getMenu()) : nullptr;
      if (!w || !gtk_widget_get_mapped(w))
        return false;
      if (foto) {
        GtkWidget* topo = gtk_widget_get_toplevel(w);
        GdkPixbuf* px = keltest::grabWidget(GTK_IS_WINDOW(topo) ? topo : w);
        keltest::savePng(px, foto);
        g_object_unref(px);
      }
      *mostrado = true;
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(w));
      return true;
    });
  }

  std::unique_ptr<JanelaProjetoDeCena> janela;
  JanelaVisualizacao* vista = nullptr;
  Projeto* projeto = nullptr;
  std::string diretorio;
  std::vector<std::string> diretorios;
};

#endif
