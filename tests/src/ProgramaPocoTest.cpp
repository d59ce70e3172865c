// A well as a user meets it in the real program, on an X server of the test's own with openbox:
// a saved project opened ("Projeto" > "Abrir"), a trajectory file loaded through the object
// browser ("Poços" > "Trajetória"), "Salvar", the trajectory file deleted, "Fechar", "Abrir"
// again: the well's leaf is back under "Poços", read from the project alone; saved once more on
// the way out, the well's file holds the same points. Where to click is measured on the same
// windows built here.
#include "ApoioRequisitos.h"
#include "ApoioSessaoPrograma.h"

#include "GridVolumetrico.h"
#include "Projeto.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "objbrowser.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <functional>
#include <string>

// Mesa's driver keeps a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kVista[] = "Janela de Visualizacao";

// 21 inlines x 11 crosslines x 51 times over a square of map coordinates.
GridVolumetrico grade()
{
  GridVolumetrico g(100, 140, 2, 10, 20, 1, 0.0f, 200.0f, 4.0f);
  g.setCantos(5000.0, 7000.0, 5200.0, 7000.0, 5200.0, 7100.0, 5000.0, 7100.0);
  return g;
}

// A deviated well inside the survey: depth, inclination, time (negative, taken as its absolute
// value), x, y, and the two columns that are read and dropped.
const char kTrajetoria[] = "# POCO-7 teste\n"
                           "MD INC Z X Y DX DY\n"
                           "* 0 0 -10 5050.5 7020.25 0 0\n"
                           "* 100 15.5 -90.125 5100.75 7050.5 0 0\n"
                           "* 200 30 -180.0625 5150.0 7080.0 0 0\n";

struct Posicao {
  int x = 0, y = 0;
};

// Pixels of a colour in a rectangle of the picture.
int conta(GdkPixbuf* p, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& cor)
{
  int n = 0;
  if (!p)
    return -1;
  const int canais = gdk_pixbuf_get_n_channels(p), passo = gdk_pixbuf_get_rowstride(p);
  x1 = std::min(x1, gdk_pixbuf_get_width(p));
  y1 = std::min(y1, gdk_pixbuf_get_height(p));
  for (int y = std::max(y0, 0); y < y1; ++y)
    for (int x = std::max(x0, 0); x < x1; ++x) {
      const guchar* c = gdk_pixbuf_get_pixels(p) + y * passo + x * canais;
      n += cor(c[0], c[1], c[2]);
    }
  return n;
}

bool escuro(int r, int g, int b)
{
  return r + g + b < 200;
}

class PocoNoPrograma : public SessaoDoPrograma {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    // The view's window as the program builds it: its OpenGL canvas and its images.
    KelGLCanvasOpen();
    criaImagens();
    REQUER(preparaSessao() && medeVista(), "Xvfb, openbox e xdotool");
    pasta = pastaDeProjetoLimpa("poco_no_programa");
    Projeto p("campo", pasta.c_str(), "Tempo", grade());
    p.salva();
  }

  // The objects tree in the view's window.
  bool medeVista()
  {
    JanelaProjeto projeto;
    JanelaVisualizacao* v = projeto.getJanelaVisualizacao();
    if (!v)
      return false;
    v->mostra();
    showAndWait(v->getDialogo());
    GtkWidget* w = kelgtkWidget(v->getBrowser()->getArvoreObjetos());
    return gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, &arvore.x, &arvore.y) &&
           gtk_widget_get_allocated_width(w) > 0;
  }

  // The view as it stands: dark pixels of the tree's texts (a leaf more is a row more of them).
  struct Leitura {
    int folhas = -1;
    bool operator==(const Leitura& o) const { return folhas == o.folhas; }
  };
  Leitura le(const std::string& nome)
  {
    Leitura l;
    // The picture is the screen's: the view is brought over the project window first.
    acima(idVista);
    GdkPixbuf* p = fotoDaJanela(idVista, nome.c_str());
    if (p) {
      l.folhas = conta(p, arvore.x, arvore.y, arvore.x + 190, arvore.y + 18 * 16, escuro);
      g_object_unref(p);
    }
    return l;
  }
  // Once two pictures in a row agree and the condition holds.
  bool leAte(const std::string& nome, Leitura* l, const std::function<bool(const Leitura&)>& condicao, int segundos = 60)
  {
    Leitura anterior;
    const bool lida = esperaAte([&] {
      anterior = *l;
      *l = le(nome);
      return *l == anterior && condicao(*l);
    }, segundos);
    if (!lida)
      std::printf("%s: tree %d then %d\n", nome.c_str(), anterior.folhas, l->folhas);
    return lida;
  }

  // The window over the others (the two main windows overlap on the screen).
  static void acima(const std::string& id) { xdo("windowactivate --sync " + id); }

  // A popup of the objects tree at the row (0: "Objetos"), then the keys.
  bool menuDaArvore(int linha, const std::string& teclas)
  {
    // The client area as the X server places it (xdotool's geometry counts openbox's frame in).
    Display* d = XOpenDisplay(nullptr);
    if (!d)
      return false;
    Retangulo g;
    {
      ServidorX x(d);
      g = x.cliente(std::stoul(idVista));
    }
    XCloseDisplay(d);
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      xdo("key Escape");
      acima(idVista);
      xdo("mousemove --sync " + std::to_string(g.x + arvore.x + 45) + " " + std::to_string(g.y + arvore.y + 9 + 18 * linha) +
          " click 3");
      if (esperaAte(menuAberto, 10)) {
        xdo("key " + teclas);
        return true;
      }
    }
    return false;
  }

  // An entry of the "Projeto" menu that opens no window of its own, by its place from the top;
  // tried again until what it does is seen.
  bool menuProjetoAte(int entrada, const std::function<bool()>& feito)
  {
    const int menu = geo["HEIGHT"] - m.abas;
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      xdo("key Escape");
      acima(idProjeto);
      clica(20, menu / 2);
      if (!esperaAte(menuAberto, 20))
        continue;
      std::string teclas;
      for (int i = 0; i < entrada; ++i)
        teclas += " Down";
      xdo("key" + teclas + " Return");
      if (esperaAte(feito, 30))
        return true;
    }
    return false;
  }

  // The trajectory file through the chooser that "Trajetória" opens.
  void escolheTrajetoria(const std::string& arquivo)
  {
    const std::string id = janela("Carregar trajetoria", 30);
    ASSERT_FALSE(id.empty()) << "the trajectory's chooser never came; on the screen:\n" << janelasNaTela();
    for (int tentativa = 0; tentativa < 5 && aberta("Carregar trajetoria", id); ++tentativa) {
      xdo("windowfocus --sync " + id);
      xdo("key --window " + id + " ctrl+l");
      xdo("key ctrl+a");
      xdo("type --delay 10 '" + arquivo + "'");
      xdo("key Return");
      esperaAte([&] { return !aberta("Carregar trajetoria", id); }, 10);
    }
    ASSERT_FALSE(aberta("Carregar trajetoria", id)) << "the chooser stayed";
  }

  std::string pasta, idVista;
  Posicao arvore;
};

} // namespace

TEST_F(PocoNoPrograma, UmPocoCarregadoVoltaDepoisDeSalvarFecharEAbrir)
{
  const std::string trajetoria = pastaDeProjetoLimpa("poco_no_programa_entrada") + "/poco.txt";
  escreveArquivo(trajetoria, kTrajetoria);
  iniciaTela();
  iniciaPrograma();
  idVista = janela(kVista, 30);
  ASSERT_FALSE(idVista.empty());
  acima(idProjeto);
  abreProjeto(pasta + "/campo.pcq");
  ASSERT_TRUE(projetoAberto(pasta));
  Leitura sem;
  ASSERT_TRUE(leAte("programa_poco_sem.png", &sem, [](const Leitura& l) { return l.folhas > 0; }));

  // "Poços" (the fourth row: "Objetos", "Volumes", "Horizontes", "Poços") > "Trajetória".
  ASSERT_TRUE(menuDaArvore(3, "Down Return")) << "the wells' menu never came";
  escolheTrajetoria(trajetoria);
  Leitura com;
  EXPECT_TRUE(leAte("programa_poco_carregado.png", &com,
                    [&](const Leitura& l) { return l.folhas > sem.folhas + 30; }))
      << "the leaf under Poços: tree " << com.folhas << " against " << sem.folhas;

  // "Salvar" (the fifth entry): the well's file, with the trajectory's points.
  const std::string arquivoPoco = pasta + "/poco_001.ocq";
  ASSERT_TRUE(menuProjetoAte(5, [&] { return leArquivo(arquivoPoco).find("numero_de_las = 0") != std::string::npos; }))
      << "Salvar wrote no well";
  const std::string salvo = leArquivo(arquivoPoco);
  EXPECT_NE(salvo.find("nome = \"POCO-7\"\n"), std::string::npos) << salvo;
  EXPECT_NE(salvo.find("ponto = 100 15.5 90.125 5100.75 7050.5\n"), std::string::npos) << salvo;
  EXPECT_NE(leArquivo(pasta + "/campo.pcq").find("\nNumero_de_pocos = 1\npoco_001.ocq\n"), std::string::npos);
  // From here on the well can only come from the project.
  ASSERT_EQ(std::remove(trajetoria.c_str()), 0);

  // "Fechar" (the sixth entry), its question answered "Ok": the well goes with the project.
  ASSERT_TRUE(menuProjetoAte(6, [&] { return !janela("Projeto", 1).empty(); })) << "no closing question";
  ASSERT_TRUE(respondeEFecha("Projeto", "Return"));
  Leitura fechado;
  EXPECT_TRUE(leAte("programa_poco_fechado.png", &fechado,
                    [&](const Leitura& l) { return l.folhas < com.folhas - 30; }))
      << "tree " << fechado.folhas << " against " << com.folhas;

  // "Abrir" again: the leaf and the path are back.
  acima(idProjeto);
  abreProjeto(pasta + "/campo.pcq");
  Leitura aberto;
  EXPECT_TRUE(leAte("programa_poco_reaberto.png", &aberto,
                    [&](const Leitura& l) { return l.folhas > sem.folhas + 30; }))
      << "the leaf under Poços: tree " << aberto.folhas << " against " << com.folhas;
  EXPECT_EQ(aberto.folhas, com.folhas) << "the same leaf";

  // Saved on the way out: the well the program read back is the well it had.
  acima(idProjeto);
  salvaESai("reaberto");
  EXPECT_EQ(leArquivo(arquivoPoco), salvo);
}
