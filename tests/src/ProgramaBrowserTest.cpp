// The real program driven from outside with xdotool on this test's X server: a project created
// from a one-byte DVP file generated here, then "Volumes" > "Carregar" in the object browser: the
// file chosen, half the inlines taken in the sub-grid dialog, the volume named: its leaf appears
// under "Volumes" and, once its popup's "Visível" shows the volume (loaded volumes start hidden),
// its red outline and name in the 3D view (pixels of the window); its "Remover" takes both away. Where to click is measured on the same windows built here.
#include "ApoioDialogos.h"
#include "ApoioPrograma.h"

#include "ApoioDVPUmByte.h"
#include "GridVolumetrico.h"
#include "JanelaNovoProjeto.h"
#include "JanelaProjeto.h"
#include "JanelaSubGrid.h"
#include "Quantizador.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "keltabs.h"
#include "objbrowser.h"
#include "processos.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// The window (first visible one) of the exact title, or "".
std::string janela(const std::string& titulo, int segundos = 30)
{
  return janelaDeTitulo(titulo, segundos);
}

struct Geometria {
  int x = 0, y = 0, largura = 0, altura = 0;
};

Geometria geometria(const std::string& id)
{
  std::map<std::string, int> g = geometriaDaJanela(id);
  return {g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]};
}

// Whether the window of the title is still on the screen.
bool aberta(const std::string& titulo, const std::string& id)
{
  return janelaVisivel(titulo, id);
}

// The window of the title given the keyboard, then the keys, until the window has gone: on a
// loaded X server a key can reach a dialog before it takes keys, so they are pressed again.
// Each try is whole (select-all before typing), so a repeat does no harm. False when the window
// never came or never went.
bool respondeEFecha(const std::string& titulo, const std::vector<std::string>& comandos)
{
  const std::string id = janela(titulo, 30);
  if (id.empty())
    return false;
  for (int tentativa = 0; tentativa < 5; ++tentativa) {
    xdo("windowfocus --sync " + id);
    for (const std::string& c : comandos)
      xdo(c);
    if (esperaAte([&] { return !aberta(titulo, id); }, 5 + 5 * tentativa))
      return true;
  }
  return false;
}

bool respondeEFecha(const std::string& titulo, const std::string& teclas)
{
  return respondeEFecha(titulo, std::vector<std::string>{"key " + teclas});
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
  // The folder goes when the test ends, after the program (ended below) is gone.
  struct Apaga {
    std::string pasta;
    ~Apaga()
    {
      std::error_code erro;
      std::filesystem::remove_all(pasta, erro);
    }
  } apaga{pasta};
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
  auto foto = [&](const char* nome) { return fotoDaJanela(idVista, nome); };
  ASSERT_TRUE(esperaAte([&] {
    GdkPixbuf* p = foto("programa_browser_inicio.png");
    const bool d = desenhada(p);
    if (p)
      g_object_unref(p);
    return d;
  })) << "the view was never drawn";

  // "Projeto" > "Criar de arquivo": the file, then the new project's name and folder.
  const Geometria gp = geometria(idProjeto);
  std::string idArquivo;
  for (int tentativa = 0; tentativa < 4 && idArquivo.empty(); ++tentativa) {
    xdo("key Escape");
    clica(gp, 20, 10);
    if (!esperaAte(menuAberto, 10))
      continue;
    xdo("key Down Down Return");
    idArquivo = janela("Criar projeto a partir de arquivo", 15);
  }
  ASSERT_FALSE(idArquivo.empty()) << "the file chooser never came";
  // The name in the chooser's location field, typed again while the chooser stays.
  std::string idNovo;
  for (int tentativa = 0; tentativa < 5 && idNovo.empty(); ++tentativa) {
    if (aberta("Criar projeto a partir de arquivo", idArquivo)) {
      xdo("windowfocus --sync " + idArquivo);
      xdo("key --window " + idArquivo + " ctrl+l");
      xdo("key ctrl+a");
      xdo("type --delay 25 bytes.dvp");
      xdo("key Return");
    }
    idNovo = janela("Novo Projeto", 10);
  }
  if (idNovo.empty())
    std::system("import -window root " TARN_TEST_OUTPUT "/programa_browser_falha.png");
  ASSERT_FALSE(idNovo.empty()) << "the new-project dialog never came";
  const Geometria gn = geometria(idNovo);
  ASSERT_TRUE(respondeEFecha("Novo Projeto",
                             {"mousemove --sync " + std::to_string(gn.x + m.nomeX) + " " + std::to_string(gn.y + m.nomeY) +
                                  " click 1",
                              "key ctrl+a", "type --delay 25 projeto",
                              "mousemove --sync " + std::to_string(gn.x + m.caminhoX) + " " +
                                  std::to_string(gn.y + m.caminhoY) + " click 1",
                              "key ctrl+a", "type --delay 25 '" + pasta + "'",
                              "mousemove --sync " + std::to_string(gn.x + m.okX) + " " + std::to_string(gn.y + m.okY) +
                                  " click 1"}))
      << "the new-project dialog stayed";
  // The grid and corner forms, as the file gives them.
  ASSERT_TRUE(respondeEFecha("Grid do projeto", "Return"));
  ASSERT_TRUE(respondeEFecha("Posicionamento do Grid", "Return"));

  const Geometria gv = geometria(idVista);
  const int linhaVolumes = m.arvoreY + 9 + 18, linhaFolha = m.arvoreY + 9 + 36;
  // The tree's texts: a leaf more is a row more of them.
  auto folhas = [&](GdkPixbuf* p) { return conta(p, m.arvoreX, m.arvoreY, m.arvoreX + 190, m.arvoreY + 18 * 16, escuro); };
  auto contorno = [&](GdkPixbuf* p) {
    return conta(p, m.canvasX, m.canvasY, m.canvasX + m.canvasL, m.canvasY + m.canvasA, vermelho);
  };
  // The view as it stands once two pictures in a row agree.
  struct Leitura {
    int folhas = -1, contorno = -1;
    bool operator==(const Leitura& o) const { return folhas == o.folhas && contorno == o.contorno; }
  };
  auto le = [&](const char* nome) {
    Leitura l;
    GdkPixbuf* p = foto(nome);
    if (p) {
      l.folhas = folhas(p);
      l.contorno = contorno(p);
      g_object_unref(p);
    }
    return l;
  };
  Leitura antes, anterior;
  ASSERT_TRUE(esperaAte([&] {
    anterior = antes;
    antes = le("programa_browser_projeto.png");
    return antes.folhas > 0 && antes == anterior;
  }));

  // "Volumes" > "Carregar": the file, half the inlines, the name.
  auto menuDe = [&](int x, int y, const std::string& teclas) {
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      xdo("key Escape");
      clica(gv, x, y, 3);
      if (esperaAte(menuAberto, 10)) {
        xdo("key " + teclas);
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(menuDe(m.arvoreX + 45, linhaVolumes, "Down Return")) << "the Volumes menu never came";
  ASSERT_TRUE(respondeEFecha("Arquivo", "Return")) << "the file list never came or stayed"; // the only one-byte file
  const std::string idSub = janela("Definicao do Grid do Volume", 30);
  if (idSub.empty())
    std::system("import -window root " TARN_TEST_OUTPUT "/programa_browser_falha.png");
  ASSERT_FALSE(idSub.empty()) << "the sub-grid dialog never came";
  const Geometria gs = geometria(idSub);
  std::string idEdita;
  for (int tentativa = 0; tentativa < 5 && idEdita.empty(); ++tentativa) {
    clica(gs, m.abaAreaX, m.abaAreaY);
    clica(gs, m.editarX, m.editarY);
    idEdita = janela("Editar Inline e Xline", 5 + 5 * tentativa);
  }
  ASSERT_FALSE(idEdita.empty()) << "the edit dialog never came";
  const Geometria ge = geometria(idEdita);
  ASSERT_TRUE(respondeEFecha("Editar Inline e Xline",
                             {"mousemove --sync " + std::to_string(ge.x + m.ateX) + " " + std::to_string(ge.y + m.ateY) +
                                  " click 1",
                              "key ctrl+a", "type 120",
                              "mousemove --sync " + std::to_string(ge.x + m.fecharX) + " " +
                                  std::to_string(ge.y + m.fecharY) + " click 1"}));
  ASSERT_TRUE(respondeEFecha("Definicao do Grid do Volume",
                             {"mousemove --sync " + std::to_string(gs.x + m.confirmaX) + " " +
                              std::to_string(gs.y + m.confirmaY) + " click 1"}));
  ASSERT_TRUE(respondeEFecha("Volume", {"key ctrl+a", "type --delay 25 carregado", "key Return"}))
      << "the name form never came or stayed";

  // The leaf under Volumes comes; a volume is loaded hidden: its popup's "Visível" (the last
  // entry but one) shows it.
  Leitura carregado;
  EXPECT_TRUE(esperaAte([&] { return (carregado = le("programa_browser_folha.png")).folhas > antes.folhas + 60; }))
      << "the leaf under Volumes";
  // The menu's window goes before its entry acts, and the tree it covered is drawn again only
  // when the program gets to it: until then the screen keeps the menu's last pixels there, so a
  // picture that already shows the outline may show a tree half hidden. The view is read until
  // it shows both.
  ASSERT_TRUE(menuDe(m.arvoreX + 80, linhaFolha, "Up Up Return"));
  EXPECT_TRUE(esperaAte([&] {
    carregado = le("programa_browser_carregado.png");
    return carregado.contorno > antes.contorno + 100 && carregado.folhas > antes.folhas + 60;
  })) << "outline " << carregado.contorno << " against " << antes.contorno << ", tree " << carregado.folhas
      << " against " << antes.folhas;
  EXPECT_GT(carregado.contorno, antes.contorno + 100) << "the red outline and name";
  EXPECT_GT(carregado.folhas, antes.folhas + 60) << "the leaf under Volumes";

  // The volume's "Remover".
  ASSERT_TRUE(menuDe(m.arvoreX + 80, linhaFolha, "Down Return"));
  Leitura removido;
  EXPECT_TRUE(esperaAte([&] {
    removido = le("programa_browser_removido.png");
    return removido.contorno < antes.contorno + 20 && std::abs(removido.folhas - antes.folhas) < 20;
  })) << "outline " << removido.contorno << " against " << antes.contorno << ", tree " << removido.folhas
      << " against " << antes.folhas;
}
