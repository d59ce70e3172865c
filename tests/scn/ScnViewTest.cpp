// The event view: the order in which handlers and the owner's callbacks hear events, the input
// state, idle tasks and the idle function, and lists changed while they are walked. Then the
// toolkit binding with real GDK events on a canvas on screen.
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "ScnRegistro.h"

#include "ScnKelView.h"
#include "ScnView.h"
#include "kel.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

using namespace scnteste;

namespace {

// A view of the tests' own that counts its idle requests.
class Vista : public ScnView {
public:
  Vista() : ScnView(nullptr) {}
  ~Vista() override { deleteAllTasks(); }
  void requestIdle() override { ++pedidos; }
  void releaseIdle() override { --pedidos; }
  int pedidos = 0;
};

int aoTeclado(int k, int p, float x, float y, void*)
{
  registro().push_back(fmt("owner key %d %d %.2f %.2f", k, p, x, y));
  return 0;
}
int aoBotao(int b, int p, float x, float y, void*)
{
  registro().push_back(fmt("owner button %d %d %.2f %.2f", b, p, x, y));
  return 0;
}
int aoMovimento(int b, float x, float y, void*)
{
  registro().push_back(fmt("owner motion %d %.2f %.2f", b, x, y));
  return 0;
}
int aoEntrar(int e, void*)
{
  registro().push_back(fmt("owner enter %d", e));
  return 0;
}

class ScnViewTest : public ::testing::Test {
protected:
  void SetUp() override { registro().clear(); }
};

TEST_F(ScnViewTest, ManipuladoresDoMaisNovoAoMaisAntigoParandoEmZero)
{
  Vista v;
  Gravador a("a"), b("b", 0), c("c"), d("d");
  v.setButtonCallback(aoBotao, nullptr);
  v.setKeyboardCallback(aoTeclado, nullptr);
  v.setMotionCallback(aoMovimento, nullptr);
  v.setEnterLeaveCallback(aoEntrar, nullptr);
  EXPECT_TRUE(v.addHandler(&a));
  EXPECT_TRUE(v.addHandler(&b));
  EXPECT_TRUE(v.addHandler(&c));
  EXPECT_TRUE(v.addHandler(&d));
  EXPECT_FALSE(v.addHandler(&a)); // already in a view
  d.disable();
  EXPECT_EQ(v.getFirstHandler()->value, &d);
  registro().clear();

  v.dispatchButton(1, 1, 0.25f, 0.75f, false, false);
  v.dispatchMotion(0.5f, 0.5f);
  v.dispatchMotion(0.5f, 0.5f); // the last position again: nothing
  v.dispatchButton(1, 0, 0.5f, 0.5f, false, false);
  v.dispatchKey(65, 1, 0.5f, 0.5f, false, false);
  v.dispatchFocus(0);
  v.drawHandlersBefore();
  v.drawHandlersAfter();
  // c (newest enabled) then b, which consumes: a never hears; the owner always does.
  EXPECT_EQ(registro(), (std::vector<std::string>{
                          "c button 1 1 0.25 0.75", "b button 1 1 0.25 0.75", "owner button 1 1 0.25 0.75",
                          "c motion 1 0.50 0.50", "b motion 1 0.50 0.50", "owner motion 1 0.50 0.50",
                          "c button 1 0 0.50 0.50", "b button 1 0 0.50 0.50", "owner button 1 0 0.50 0.50",
                          "c key 65 1 0.50 0.50", "b key 65 1 0.50 0.50", "owner key 65 1 0.50 0.50",
                          "c enter 0", "b enter 0", "owner enter 0", "c before", "b before", "c after", "b after"}));

  registro().clear();
  d.enable(); // attach is called again even when enabled
  d.enable();
  EXPECT_EQ(registro(), (std::vector<std::string>{"d attach", "d attach"}));
  EXPECT_TRUE(v.removeHandler(&b));
  EXPECT_FALSE(v.removeHandler(&b));
  EXPECT_EQ(b.getView(), nullptr);
  registro().clear();
  v.dispatchFocus(1);
  EXPECT_EQ(registro(), (std::vector<std::string>{"d enter 1", "c enter 1", "a enter 1", "owner enter 1"}));
  registro().clear();
  v.removeAllHandlers();
  EXPECT_EQ(registro(), (std::vector<std::string>{"d detach", "c detach", "a detach"}));
  EXPECT_EQ(v.getFirstHandler(), nullptr);
  EXPECT_EQ(a.getView(), nullptr);
}

TEST_F(ScnViewTest, BotoesTeclasEPosicoes)
{
  Vista v;
  Gravador g("g");
  v.addHandler(&g);
  v.setButtonCallback(aoBotao, nullptr);
  registro().clear();
  // Left pressed while right is held acts as the middle button, on press and release.
  v.dispatchButton(3, 1, 0.1f, 0.1f, false, true);
  v.dispatchButton(1, 1, 0.2f, 0.2f, true, false);
  EXPECT_EQ(v.getButton(), 2);
  EXPECT_TRUE(v.isControlDown());
  EXPECT_FALSE(v.isShiftDown());
  v.dispatchButton(1, 0, 0.3f, 0.3f, false, false);
  EXPECT_EQ(v.getButton(), 0);
  v.dispatchButton(3, 0, 0.3f, 0.3f, false, false); // nothing held: nobody hears
  EXPECT_EQ(registro(), (std::vector<std::string>{"g button 3 1 0.10 0.10", "owner button 3 1 0.10 0.10",
                                                  "g button 2 1 0.20 0.20", "owner button 2 1 0.20 0.20",
                                                  "g button 2 0 0.30 0.30", "owner button 2 0 0.30 0.30"}));
  float x, y;
  v.getPressPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 0.2f);
  EXPECT_TRUE(g.getPressPosition(&x, &y));

  // Keys: a press sets the entry and the flags, a release clears the entry only.
  v.dispatchKey(258, 1, 0.5f, 0.5f, false, true);
  EXPECT_TRUE(v.isKeyDown(258));
  EXPECT_TRUE(g.isKeyDown(258));
  EXPECT_TRUE(v.isShiftDown());
  v.dispatchKey(258, 0, 0.5f, 0.5f, false, false);
  EXPECT_FALSE(v.isKeyDown(258));
  EXPECT_TRUE(v.isShiftDown());
  v.dispatchKey(97, 1, 0.5f, 0.5f, false, false);
  EXPECT_FALSE(v.isShiftDown());
  // Codes outside the table reach the handlers without touching it.
  registro().clear();
  for (int k : {-1, 512, 100000}) {
    v.dispatchKey(k, 1, 0.5f, 0.5f, false, false);
    EXPECT_FALSE(v.isKeyDown(k));
  }
  EXPECT_EQ(registro().size(), 3u);
  // Entering or leaving clears every key before the handlers hear it.
  g.aoReceber = [&] { registro().push_back(v.isKeyDown(97) ? "97 down" : "97 up"); };
  registro().clear();
  v.dispatchFocus(1);
  EXPECT_EQ(registro(), (std::vector<std::string>{"g enter 1", "97 up"}));
}

TEST_F(ScnViewTest, MapaDeTeclas)
{
  struct Caso {
    int kel, vista;
    bool ctrl, shift;
  };
  const Caso casos[] = {{27, 27, false, false},   {328, 256, false, false}, {336, 257, false, false},
                        {331, 258, false, false}, {333, 259, false, false}, {315, 261, false, false},
                        {324, 270, false, false}, {389, 271, false, false}, {390, 272, false, false},
                        {397, 256, true, false},  {401, 257, true, false},  {371, 258, true, false},
                        {372, 259, true, false},  {457, 256, false, true},  {462, 257, false, true},
                        {459, 258, false, true},  {460, 259, false, true},  {97, 97, false, false},
                        {270, 270, false, false}, {271, 271, false, false}, {260, 260, false, false}};
  for (const Caso& c : casos) {
    bool ctrl = true, shift = true;
    EXPECT_EQ(ScnKelView::mapKey(c.kel, &ctrl, &shift), c.vista) << c.kel;
    EXPECT_EQ(ctrl, c.ctrl) << c.kel;
    EXPECT_EQ(shift, c.shift) << c.kel;
  }
}

std::map<std::string, int> execucoes;

int tarefa(void* data)
{
  ++execucoes[static_cast<const char*>(data)];
  return KEL_RESULT_DEFAULT;
}

int ociosa(void*)
{
  return KEL_RESULT_WAIT;
}

TEST_F(ScnViewTest, TarefasOciosas)
{
  execucoes.clear();
  Vista v;
  char um[] = "um", sempre[] = "sempre", ate[] = "ate";
  EXPECT_TRUE(v.addIdleTask(tarefa, um, 1));
  EXPECT_FALSE(v.addIdleTask(tarefa, um, 3)); // raised
  EXPECT_EQ(v.findIdleTask(tarefa, um)->mode, 3);
  EXPECT_FALSE(v.addIdleTask(tarefa, um, 1)); // never lowered
  EXPECT_EQ(v.findIdleTask(tarefa, um)->mode, 3);
  EXPECT_EQ(v.pedidos, 1);
  EXPECT_TRUE(v.removeIdleTask(tarefa, um));
  EXPECT_FALSE(v.removeIdleTask(tarefa, sempre));
  EXPECT_TRUE(v.runIdleTasks() == false); // the removed task does not run; nothing else
  EXPECT_EQ(v.pedidos, 0);
  EXPECT_EQ(v.findIdleTask(tarefa, um), nullptr);

  v.addIdleTask(tarefa, um, 1);
  v.addIdleTask(tarefa, sempre, 3);
  v.addIdleTask(tarefa, ate, 2);
  EXPECT_EQ(v.pedidos, 3);
  EXPECT_TRUE(v.runIdleTasks());
  EXPECT_TRUE(v.runIdleTasks());
  EXPECT_EQ(execucoes["um"], 1);
  EXPECT_EQ(execucoes["sempre"], 2);
  EXPECT_EQ(execucoes["ate"], 2);
  EXPECT_EQ(v.pedidos, 2);
  v.dispatchButton(1, 0, 0, 0, false, false); // a release keeps the mode-2 task
  v.dropRepeatingTasks();                     // what a press does first
  EXPECT_EQ(v.pedidos, 1);
  EXPECT_EQ(v.findIdleTask(tarefa, ate), nullptr);
  v.runIdleTasks();
  EXPECT_EQ(execucoes["ate"], 2);
  EXPECT_EQ(execucoes["sempre"], 3);

  // A task that has nothing to do: the pass reports no work once it has run.
  v.removeIdleTask(tarefa, sempre);
  v.addIdleTask(ociosa, nullptr, 3);
  EXPECT_FALSE(v.runIdleTasks());
  EXPECT_FALSE(v.runIdleTasks());
}

// Lists changed during a walk: nothing freed is touched, removed handlers hear no more of the
// event, added ones wait for the next.
TEST_F(ScnViewTest, ListasMudadasDuranteAVolta)
{
  Vista v;
  Gravador* velho = new Gravador("velho");
  Gravador meio("meio");
  Gravador novo("novo");
  Gravador tardio("tardio");
  v.addHandler(velho);
  v.addHandler(&meio);
  v.addHandler(&novo);
  // The newest removes and deletes the oldest (a mode switch) and adds another.
  novo.aoReceber = [&] {
    if (velho) {
      v.removeHandler(velho);
      delete velho;
      velho = nullptr;
      v.addHandler(&tardio);
    }
  };
  registro().clear();
  v.dispatchFocus(1);
  EXPECT_EQ(registro(), (std::vector<std::string>{"novo enter 1", "velho detach", "tardio attach", "meio enter 1"}));
  registro().clear();
  v.dispatchFocus(0);
  EXPECT_EQ(registro(), (std::vector<std::string>{"tardio enter 0", "novo enter 0", "meio enter 0"}));

  // A handler deleted while attached leaves its view.
  {
    Gravador breve("breve");
    v.addHandler(&breve);
  }
  registro().clear();
  v.dispatchFocus(1);
  EXPECT_EQ(registro().front(), "tardio enter 1");

  // Tasks that remove, drop and add tasks while the tasks run.
  execucoes.clear();
  static Vista* vista;
  vista = &v;
  static char a[] = "a", b[] = "b", c[] = "c", d[] = "d";
  auto mexe = [](void*) -> int {
    ++execucoes["mexe"];
    vista->removeIdleTask(tarefa, b);
    vista->dropRepeatingTasks();
    vista->addIdleTask(tarefa, d, 1);
    return KEL_RESULT_DEFAULT;
  };
  v.addIdleTask(tarefa, a, 2);
  v.addIdleTask(tarefa, b, 3);
  v.addIdleTask(tarefa, c, 3);
  v.addIdleTask(mexe, nullptr, 1); // head: runs first
  v.runIdleTasks();
  EXPECT_EQ(execucoes["mexe"], 1);
  EXPECT_EQ(execucoes["a"], 0);
  EXPECT_EQ(execucoes["b"], 0);
  EXPECT_EQ(execucoes["c"], 1);
  EXPECT_EQ(execucoes["d"], 0); // added behind the walk
  EXPECT_EQ(v.pedidos, 2);      // c and d
  v.runIdleTasks();
  EXPECT_EQ(execucoes["d"], 1);
  EXPECT_EQ(v.pedidos, 1);
}

TEST_F(ScnViewTest, VistaDestruidaPorUmManipulador)
{
  Vista* v = new Vista;
  Gravador antigo("antigo"), fecha("fecha");
  v->addHandler(&antigo);
  v->addHandler(&fecha);
  v->setEnterLeaveCallback(aoEntrar, nullptr);
  fecha.aoReceber = [&] {
    delete v;
    v = nullptr;
  };
  registro().clear();
  Vista* alvo = v;
  alvo->dispatchFocus(1);
  EXPECT_EQ(registro(), (std::vector<std::string>{"fecha enter 1"}));
  EXPECT_EQ(fecha.getView(), nullptr);
  EXPECT_EQ(antigo.getView(), nullptr);
}

// The toolkit binding, with real events on a canvas on screen.
class ScnKelViewTest : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    registro().clear();
  }

  KelElement* canvasEmDialogo(int w, int h)
  {
    KelElement* c = KelCanvas(nullptr);
    KelSetAttributeFormatted(c, "RASTERSIZE", "%dx%d", w, h);
    KelSetAttribute(c, "BORDER", "NO");
    dialogo = keep(KelDialog(c));
    return c;
  }

  KelElement* dialogo = nullptr;
};

TEST_F(ScnKelViewTest, EventosReaisChegamNormalizados)
{
  KelElement* c = canvasEmDialogo(100, 50);
  ScnKelView v(c);
  EXPECT_EQ(str(KelGetAttribute(c, "BUTTON_CB")), "scn_button");
  EXPECT_EQ(str(KelGetAttribute(c, "MOTION_CB")), "scn_motion");
  EXPECT_EQ(str(KelGetAttribute(c, "KEYPRESS_CB")), "scn_keyboard");
  EXPECT_EQ(str(KelGetAttribute(c, "ENTERWINDOW_CB")), "scn_enter");
  EXPECT_EQ(str(KelGetAttribute(c, "LEAVEWINDOW_CB")), "scn_leave");
  Gravador g("g");
  v.addHandler(&g);
  showAndWait(dialogo);
  ASSERT_EQ(str(KelGetAttribute(c, "RASTERSIZE")), "100x50");
  GtkWidget* area = kelgtkWidget(c);
  registro().clear();
  keltest::crossing(area, true);
  keltest::button(area, GDK_BUTTON_PRESS, 3, 0, 0, GDK_SHIFT_MASK | GDK_CONTROL_MASK);
  keltest::button(area, GDK_BUTTON_PRESS, 1, 99, 49, GDK_BUTTON3_MASK);
  keltest::motion(area, 50, 20, GDK_BUTTON1_MASK | GDK_BUTTON3_MASK);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, 99, 49, GDK_BUTTON1_MASK | GDK_BUTTON3_MASK);
  EXPECT_EQ(registro(), (std::vector<std::string>{"g enter 1", "g button 3 1 0.00 1.00", "g button 2 1 1.00 0.00",
                                                  "g motion 2 0.51 0.59", "g button 2 0 1.00 0.00"}));
  EXPECT_TRUE(v.isControlDown() == false); // the second press had no control
  EXPECT_EQ(v.getButton(), 0);

  // Keys through the focused canvas: a letter unchanged, F2 and F12, shifted Left (the
  // dialog keeps a press of F1 for its help).
  keltest::focusWindow(kelgtkWidget(dialogo));
  gtk_widget_grab_focus(area);
  registro().clear();
  GtkWidget* janela = kelgtkWidget(dialogo);
  keltest::keyEvent(janela, GDK_KEY_PRESS, GDK_KEY_Left, GDK_SHIFT_MASK);
  EXPECT_TRUE(v.isShiftDown());
  EXPECT_TRUE(v.isKeyDown(258));
  keltest::keyEvent(janela, GDK_KEY_RELEASE, GDK_KEY_Left, GDK_SHIFT_MASK);
  keltest::key(janela, GDK_KEY_a);
  EXPECT_FALSE(v.isShiftDown());
  keltest::key(janela, GDK_KEY_F2);
  keltest::key(janela, GDK_KEY_F12);
  EXPECT_EQ(registro(), (std::vector<std::string>{"g key 258 1 0.50 0.50", "g key 258 0 0.50 0.50",
                                                  "g key 97 1 0.50 0.50", "g key 97 0 0.50 0.50",
                                                  "g key 262 1 0.50 0.50", "g key 262 0 0.50 0.50",
                                                  "g key 272 1 0.50 0.50", "g key 272 0 0.50 0.50"}));
  // Leaving clears the keys held.
  keltest::keyEvent(janela, GDK_KEY_PRESS, GDK_KEY_b, 0);
  EXPECT_TRUE(v.isKeyDown(98));
  keltest::crossing(area, false);
  EXPECT_FALSE(v.isKeyDown(98));

  // Several handlers hear a real press newest first; a disabled one is skipped, the walk stops
  // at the one that consumes it, and the owner hears it anyway.
  Gravador antigo("antigo"), consome("consome", 0), desligado("desligado");
  v.addHandler(&antigo);
  v.addHandler(&consome);
  v.addHandler(&desligado);
  desligado.disable();
  v.setButtonCallback(aoBotao, nullptr);
  registro().clear();
  keltest::button(area, GDK_BUTTON_PRESS, 2, 49, 0);
  keltest::button(area, GDK_BUTTON_RELEASE, 2, 49, 0, GDK_BUTTON2_MASK);
  EXPECT_EQ(registro(), (std::vector<std::string>{"consome button 2 1 0.49 1.00", "owner button 2 1 0.49 1.00",
                                                  "consome button 2 0 0.49 1.00", "owner button 2 0 0.49 1.00"}));
  v.removeHandler(&antigo);
  v.removeHandler(&consome);
  v.removeHandler(&desligado);
  v.setButtonCallback(nullptr, nullptr);

  // Two views of one element both hear its events; a view of another element does not.
  ScnKelView outra(c);
  KelElement* solto = keep(KelCanvas(nullptr));
  ScnKelView alheia(solto);
  Gravador h("h"), k("k");
  outra.addHandler(&h);
  alheia.addHandler(&k);
  registro().clear();
  keltest::crossing(area, true);
  EXPECT_EQ(registro(), (std::vector<std::string>{"h enter 1", "g enter 1"}));
  outra.removeHandler(&h);
}

TEST_F(ScnKelViewTest, TamanhoIlegivelOuDeUmPixel)
{
  typedef int (*Botao)(KelElement*, int, int, int, int, char*);
  typedef int (*Movimento)(KelElement*, int, int);
  KelElement* c = keep(KelCanvas(nullptr));
  ScnKelView v(c);
  Gravador g("g");
  v.addHandler(&g);
  Botao botao = KelCallbackAs<Botao>(KelGetFunction("scn_button"));
  Movimento movimento = KelCallbackAs<Movimento>(KelGetFunction("scn_motion"));
  ASSERT_NE(botao, nullptr);
  char status[] = "SC1  ";
  registro().clear();
  struct Caso {
    const char* tamanho;
    const char* esperado; // null: nothing dispatched
  };
  const Caso casos[] = {
    {nullptr, nullptr},
    {"abc", nullptr},
    {"1x1", "g button 1 1 0.00 0.00"},
    {"1x40", "g button 1 1 0.00 0.82"},
  };
  for (const Caso& k : casos) {
    KelSetAttribute(c, "RASTERSIZE", k.tamanho);
    registro().clear();
    EXPECT_EQ(botao(c, '1', 1, 0, 7, status), KEL_RESULT_DEFAULT);
    botao(c, '1', 0, 0, 7, status);
    movimento(c, 0, 3);
    if (!k.esperado)
      EXPECT_TRUE(registro().empty()) << str(k.tamanho);
    else
      EXPECT_EQ(registro().front(), k.esperado) << k.tamanho;
  }
  EXPECT_TRUE(v.isShiftDown());
  EXPECT_TRUE(v.isControlDown());
}

int tarefaDeUmaVez(void* data)
{
  ++*static_cast<int*>(data);
  return KEL_RESULT_DEFAULT;
}

TEST_F(ScnKelViewTest, FuncaoOciosaEnquantoHaTarefas)
{
  KelElement* c = canvasEmDialogo(60, 40);
  KelSetFunction("kel-idle", nullptr);
  int vezes = 0;
  {
    ScnKelView v(c);
    EXPECT_EQ(KelGetFunction("kel-idle"), nullptr);
    v.addIdleTask(tarefaDeUmaVez, &vezes, 1);
    EXPECT_EQ(KelGetFunction("kel-idle"), KelToCallback(scnIdleRedraw));
    EXPECT_EQ(ScnKelView::getIdleRequests(), 1);
    showAndWait(dialogo);
    EXPECT_TRUE(stepUntil([] { return KelGetFunction("kel-idle") == nullptr; }));
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(KelGetFunction("kel-idle"), nullptr) << "after the last task";
    EXPECT_EQ(ScnKelView::getIdleRequests(), 0);

    // A mode-2 task is dropped at the next press on the element, not at a release.
    v.addIdleTask(tarefaDeUmaVez, &vezes, 2);
    GtkWidget* area = kelgtkWidget(c);
    keltest::button(area, GDK_BUTTON_RELEASE, 1, 5, 5, GDK_BUTTON1_MASK);
    EXPECT_NE(v.findIdleTask(tarefaDeUmaVez, &vezes), nullptr);
    keltest::button(area, GDK_BUTTON_PRESS, 1, 5, 5);
    EXPECT_EQ(v.findIdleTask(tarefaDeUmaVez, &vezes), nullptr);
    EXPECT_EQ(KelGetFunction("kel-idle"), nullptr);

    // Tasks still held when the view goes give their requests back.
    v.addIdleTask(tarefaDeUmaVez, &vezes, 3);
    v.addIdleTask(tarefaDeUmaVez, nullptr, 3);
    EXPECT_EQ(ScnKelView::getIdleRequests(), 2);
  }
  EXPECT_EQ(ScnKelView::getIdleRequests(), 0);
  EXPECT_EQ(KelGetFunction("kel-idle"), nullptr);
}

int chamadasSemTrabalho = 0;
int tarefaSemTrabalho(void*)
{
  ++chamadasSemTrabalho;
  return KEL_RESULT_WAIT;
}

int fechaLoop(KelElement*)
{
  return KEL_RESULT_CLOSE;
}

// An open view whose permanent task has nothing to do lets the loop sleep: the task is asked
// once, then again only for the few events that arrive, and a step that must not wait finds
// nothing to do. A loop that polled would ask it hundreds of thousands of times.
TEST_F(ScnKelViewTest, VistaParadaNaoGastaProcessador)
{
  KelElement* c = canvasEmDialogo(60, 40);
  ScnKelView v(c);
  v.addIdleTask(tarefaSemTrabalho, nullptr, 3);
  showAndWait(dialogo);
  KelElement* timer = keep(KelTimer());
  KelSetFunction("fecha_loop", fechaLoop);
  KelSetAttributes(timer, "TIME=500, ACTION_CB=fecha_loop, RUN=YES");
  chamadasSemTrabalho = 0;
  KelMainLoop();
  KelSetAttribute(timer, "RUN", "NO");
  std::printf("tarefa ociosa chamada %d vezes\n", chamadasSemTrabalho);
  EXPECT_GE(chamadasSemTrabalho, 1);
  EXPECT_LT(chamadasSemTrabalho, 100);
  KelFlush(); // what is pending, and the task once more if the last event woke it
  const int antes = chamadasSemTrabalho;
  EXPECT_EQ(KelFlush(), 0) << "nothing left to do";
  EXPECT_EQ(chamadasSemTrabalho, antes) << "asleep: the task is not asked again without an event";
  EXPECT_EQ(KelGetFunction("kel-idle"), KelToCallback(scnIdleRedraw));
}

} // namespace
