// The real program driven from outside with xdotool on this test's X server: a project created
// from a one-byte DVP file generated here, then "Volumes" > "Carregar" in the object browser: the
// file chosen, half the inlines taken in the sub-grid dialog, the volume named: its leaf appears
// under "Volumes" and, once its popup's "Visível" shows the volume (loaded volumes start hidden),
// its red outline and name in the 3D view (pixels of the window); its "Remover" takes both away. Where to click is measured on the same windows built here.
#include "ApoioDialogos.h"
#include "ApoioPrograma.h"

#include "ApoioDVPUmByte.h"
#include "GridVolumetrico.h"
#include "Quantizador.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "interface/JanelaNovoProjeto.h"
#include "interface/JanelaProjeto.h"
#include "interface/JanelaSubGrid.h"
#include "interface/janela_visualizacao.h"
#include "interface/objbrowser.h"
#include "kelgl.h"
#include "keltabs.h"
#include "processos.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// Mesa's driver keeps a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kProjeto[] = "Tarn - Visualizacao para Controle de Qualidade";
const char kVista[] = "Janela de Visualizacao";
// The grid of the file: 21 inlines, 11 crosslines, 51 times.
const GridVolumetrico kGrid(100, 140, 2, 10, 20, 1, 0.0f, 200.0f, 4.0f);

void xdo(const std::string& args)
{
  std::system(("xdotool " + args).c_str());
}

void espera(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The window (first visible one) of the exact title, or "".
std::string janela(const std::string& titulo, int segundos = 20)
{
  return saidaDe("timeout " + std::to_string(segundos) + " xdotool search --sync --onlyvisible --name '^" + titulo +
                 "$' | head -1");
}

struct Geometria {
  int x = 0, y = 0, largura = 0, altura = 0;
};

Geometria geometria(const std::string& id)
{
  std::map<std::string, int> g = geometriaDaJanela(id);
  return {g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]};
}

// The window of the title given the keyboard, then the keys; false when it never came.
bool responde(const std::string& titulo, const std::string& teclas)
{
  const std::string id = janela(titulo, 10);
  if (id.empty())
    return false;
  espera(300);
  xdo("windowfocus --sync " + id);
  espera(100);
  xdo("key " + teclas);
  return true;
}

// As responde, for keys that close the window: on a loaded X server a key can reach a dialog
// before it takes keys, so they are pressed again until the window has gone. False when it
// never came or never went.
bool respondeEFecha(const std::string& titulo, const std::string& teclas)
{
  const std::string id = janela(titulo, 10);
  if (id.empty())
    return false;
  for (int tentativa = 0; tentativa < 5; ++tentativa) {
    espera(300 + 200 * tentativa);
    xdo("windowfocus --sync " + id);
    espera(100);
    xdo("key " + teclas);
    for (int k = 0; k < 20; ++k) {
      espera(100);
      if (saidaDe("xdotool search --onlyvisible --name '^" + titulo + "$'").find(id) == std::string::npos)
        return true;
    }
  }
  return false;
}

void clica(const Geometria& g, int x, int y, int botao = 1)
{
  xdo("mousemove --sync " + std::to_string(g.x + x) + " " + std::to_string(g.y + y) + " click " +
      std::to_string(botao));
}

// Pixels of a colour (within 8 per channel) in a rectangle of the picture.
int conta(GdkPixbuf* p, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& cor)
{
  int n = 0;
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

// Where things are, measured on the same windows built in this process.
struct Medidas {
  int arvoreX = 0, arvoreY = 0;     // the objects tree in the 3D view's window
  int canvasX = 0, canvasY = 0, canvasL = 0, canvasA = 0;
  int nomeX = 0, nomeY = 0, caminhoX = 0, caminhoY = 0, okX = 0, okY = 0; // new-project dialog
  int abaAreaX = 0, abaAreaY = 0, editarX = 0, editarY = 0, confirmaX = 0, confirmaY = 0; // sub-grid
  int ateX = 0, ateY = 0, fecharX = 0, fecharY = 0; // the inline/crossline edit dialog
};

void posicao(KelElement* e, int* x, int* y, bool centro = true)
{
  GtkWidget* w = kelgtkWidget(e);
  gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, x, y);
  if (centro) {
    *x += gtk_widget_get_allocated_width(w) / 2;
    *y += gtk_widget_get_allocated_height(w) / 2;
  }
}

class NovoProjetoMedido : public JanelaNovoProjeto {
public:
  KelElement* dialogo() const { return Janela::dialogo; }
};

class ProgramaBrowserTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    KelGLCanvasOpen();
    criaImagens();
    processos_inicia();
  }

  static KelElement* botao(KelElement* d, const std::string& titulo)
  {
    for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
      if (str(KelGetAttribute(b, "TITLE")) == titulo)
        return b;
    return nullptr;
  }

  Medidas mede()
  {
    Medidas m;
    {
      JanelaProjeto projeto;
      JanelaVisualizacao* v = projeto.getJanelaVisualizacao();
      v->mostra();
      showAndWait(v->getDialogo());
      posicao(v->getBrowser()->getArvoreObjetos(), &m.arvoreX, &m.arvoreY, false);
      posicao(v->getCanvas(), &m.canvasX, &m.canvasY, false);
      m.canvasL = gtk_widget_get_allocated_width(kelgtkWidget(v->getCanvas()));
      m.canvasA = gtk_widget_get_allocated_height(kelgtkWidget(v->getCanvas()));
    }
    {
      NovoProjetoMedido novo;
      KelShowAt(novo.dialogo(), KEL_POS_CENTER, KEL_POS_CENTER);
      showAndWait(novo.dialogo());
      posicao(keltest::findOfClass(novo.dialogo(), KEL_CLASS_TEXT, 0), &m.nomeX, &m.nomeY);
      posicao(keltest::findOfClass(novo.dialogo(), KEL_CLASS_TEXT, 1), &m.caminhoX, &m.caminhoY);
      posicao(botao(novo.dialogo(), "Ok"), &m.okX, &m.okY);
      KelHide(novo.dialogo());
    }
    {
      JanelaSubGrid sub(kGrid, "bytes.dvp", JanelaSubGrid::VOLUME);
      KelElement* d = sub.getDialogo();
      KelShowAt(d, KEL_POS_CENTER, KEL_POS_CENTER);
      showAndWait(d);
      posicao(botao(d, "Confirma"), &m.confirmaX, &m.confirmaY);
      KelElement* abas = nullptr;
      std::function<void(KelElement*)> procura = [&](KelElement* e) {
        for (KelElement* k = e->firstChild; k && !abas; k = k->nextSibling) {
          if (kelTabsData(k))
            abas = k;
          else
            procura(k);
        }
      };
      procura(d);
      if (!abas)
        return m;
      KelTabsData* t = kelTabsData(abas);
      int ax, ay;
      posicao(abas, &ax, &ay, false);
      m.abaAreaX = ax + t->tabs[0].length + t->tabs[1].length / 2;
      m.abaAreaY = ay + t->thickness / 2;
      kelTabsChange(t, 1);
      drain();
      posicao(botao(d, "Editar..."), &m.editarX, &m.editarY);
      KelHide(d);
      KelElement* ix = sub.getDialogoIX();
      KelShowAt(ix, KEL_POS_CENTER, KEL_POS_CENTER);
      showAndWait(ix);
      posicao(keltest::findOfClass(ix, KEL_CLASS_TEXT, 1), &m.ateX, &m.ateY);
      posicao(botao(ix, "Fechar"), &m.fecharX, &m.fecharY);
      KelHide(ix);
    }
    return m;
  }

};

// The volume's outline colours: the red tones of colour scheme 2.
bool vermelho(int r, int g, int b)
{
  return r > 200 && g > 60 && g < 150 && b > 60 && b < 150;
}

bool escuro(int r, int g, int b)
{
  return r + g + b < 200;
}

} // namespace

TEST_F(ProgramaBrowserTest, CarregaVolumePeloBrowserERemove)
{
  const Medidas m = mede();
  char modelo[] = "/tmp/tpb_XXXXXX";
  const std::string pasta = mkdtemp(modelo);
  escreveDVPUmByte(pasta + "/bytes.dvp", kGrid);

  char programa[] = TARN_EXECUTAVEL;
  char* argv[] = {programa, nullptr};
  pid_t pid = 0;
  // Started in the file's folder, where the file choosers open.
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addchdir_np(&acoes, pasta.c_str());
  ASSERT_EQ(posix_spawn(&pid, programa, &acoes, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&acoes);
  struct Encerra {
    pid_t pid;
    ~Encerra()
    {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } encerra{pid};

  const std::string idProjeto = janela(kProjeto);
  const std::string idVista = janela(kVista);
  ASSERT_FALSE(idProjeto.empty());
  ASSERT_FALSE(idVista.empty());
  espera(300);

  // "Projeto" > "Criar de arquivo": the file, then the new project's name and folder.
  const Geometria gp = geometria(idProjeto);
  std::string idArquivo;
  for (int tentativa = 0; tentativa < 4 && idArquivo.empty(); ++tentativa) {
    xdo("key Escape");
    clica(gp, 20, 10);
    espera(400 + 300 * tentativa);
    xdo("key Down Down Return");
    idArquivo = janela("Criar projeto a partir de arquivo", 5);
  }
  ASSERT_FALSE(idArquivo.empty()) << "the file chooser never came";
  espera(500);
  xdo("key --window " + idArquivo + " ctrl+l");
  espera(200);
  xdo("type --delay 25 bytes.dvp");
  espera(300);
  std::string idNovo;
  for (int tentativa = 0; tentativa < 10 && idNovo.empty(); ++tentativa) {
    xdo("key Return");
    idNovo = janela("Novo Projeto", 2);
  }
  if (idNovo.empty())
    std::system("import -window root " TARN_TEST_OUTPUT "/programa_browser_falha.png");
  ASSERT_FALSE(idNovo.empty()) << "the new-project dialog never came";
  espera(300);
  const Geometria gn = geometria(idNovo);
  clica(gn, m.nomeX, m.nomeY);
  xdo("type --delay 25 projeto");
  clica(gn, m.caminhoX, m.caminhoY);
  xdo("key ctrl+a");
  xdo("type --delay 25 '" + pasta + "'");
  clica(gn, m.okX, m.okY);
  // The grid and corner forms, as the file gives them.
  ASSERT_TRUE(respondeEFecha("Grid do projeto", "Return"));
  ASSERT_TRUE(respondeEFecha("Posicionamento do Grid", "Return"));
  espera(1500);

  const Geometria gv = geometria(idVista);
  GdkPixbuf* antes = fotoDaJanela(idVista, "programa_browser_projeto.png");
  ASSERT_NE(antes, nullptr);
  const int linhaVolumes = m.arvoreY + 9 + 18, linhaFolha = m.arvoreY + 9 + 36;
  // The tree's texts: a leaf more is a row more of them.
  auto folhas = [&](GdkPixbuf* p) { return conta(p, m.arvoreX, m.arvoreY, m.arvoreX + 190, m.arvoreY + 18 * 16, escuro); };
  auto contorno = [&](GdkPixbuf* p) {
    return conta(p, m.canvasX, m.canvasY, m.canvasX + m.canvasL, m.canvasY + m.canvasA, vermelho);
  };
  const int folhasAntes = folhas(antes), contornoAntes = contorno(antes);
  g_object_unref(antes);

  // "Volumes" > "Carregar": the file, half the inlines, the name.
  clica(gv, m.arvoreX + 45, linhaVolumes, 3);
  espera(500);
  xdo("key Down Return");
  ASSERT_TRUE(respondeEFecha("Arquivo", "Return")) << "the file list never came or stayed"; // the only one-byte file
  const std::string idSub = janela("Definicao do Grid do Volume");
  if (idSub.empty())
    std::system("import -window root " TARN_TEST_OUTPUT "/programa_browser_falha.png");
  ASSERT_FALSE(idSub.empty()) << "the sub-grid dialog never came";
  espera(300);
  const Geometria gs = geometria(idSub);
  clica(gs, m.abaAreaX, m.abaAreaY);
  espera(300);
  clica(gs, m.editarX, m.editarY);
  const std::string idEdita = janela("Editar Inline e Xline");
  ASSERT_FALSE(idEdita.empty()) << "the edit dialog never came";
  espera(300);
  const Geometria ge = geometria(idEdita);
  clica(ge, m.ateX, m.ateY);
  xdo("key ctrl+a");
  xdo("type 120");
  clica(ge, m.fecharX, m.fecharY);
  espera(300);
  clica(gs, m.confirmaX, m.confirmaY);
  ASSERT_TRUE(responde("Volume", "ctrl+a")) << "the name form never came";
  xdo("type --delay 25 carregado");
  xdo("key Return");
  espera(1500);

  // A volume is loaded hidden: its popup's "Visível" (the last entry but one) shows it.
  clica(gv, m.arvoreX + 80, linhaFolha, 3);
  espera(500);
  xdo("key Up Up Return");
  espera(1500);
  GdkPixbuf* carregado = fotoDaJanela(idVista, "programa_browser_carregado.png");
  ASSERT_NE(carregado, nullptr);
  const int folhasCarregado = folhas(carregado), contornoCarregado = contorno(carregado);
  g_object_unref(carregado);
  EXPECT_GT(contornoCarregado, contornoAntes + 100) << "the red outline and name";
  EXPECT_GT(folhasCarregado, folhasAntes + 60) << "the leaf under Volumes";

  // The volume's "Remover".
  clica(gv, m.arvoreX + 80, linhaFolha, 3);
  espera(500);
  xdo("key Down Return");
  espera(1500);
  GdkPixbuf* removido = fotoDaJanela(idVista, "programa_browser_removido.png");
  ASSERT_NE(removido, nullptr);
  EXPECT_LT(contorno(removido), contornoAntes + 20);
  EXPECT_LT(std::abs(folhas(removido) - folhasAntes), 20);
  g_object_unref(removido);
}
