/*
 * Shows a list of scene objects on an OpenGL canvas beside a column of controls. Toolkit callbacks
 * are registered by name and lead to member functions, which change the camera, the scale factors,
 * the background or the objects' flags and then redraw through desenha. Drawing and picking share
 * aplicaVista, so a click is resolved against the same transform that put the scene on the screen.
 * The canvas's context has to be current before any GL call, which is why the canvas handlers
 * begin with tornaCorrenteGL. Selection works by position: item i of the list control stands for
 * object i of the object list.
 */
#include "JanelaSuperficie.h"

#include "CameraAuxiliar.h"
#include "EsferaVirtual.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "Objeto.h"
#include "Semente.h"
#include "chamadasJanela.h"
#include "luzDoOlho.h"
#include "tornaCorrenteGL.h"

#include "kel.h"
#include "kelgl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads a steady clock, which a change of the system time does not move; the value has meaning
// just as a difference between two readings.
double agoraMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A grid increment as a divisor of the draw scale: an empty grid has increments of 0, which
// count as 1.
double divisor(double incremento)
{
  return incremento != 0.0 ? incremento : 1.0;
}

// Without a title the TITLE attribute is not set at all.
KelElement* moldura(KelElement* conteudo, const char* titulo = nullptr)
{
  KelElement* m = KelFrame(conteudo);
  if (titulo)
    KelSetAttribute(m, "TITLE", titulo);
  return m;
}

} // namespace

// The project window may be null; rotuloEixo and botao test for it. criaDialogo runs in the body
// because it already uses the trackball made in the initialiser list.
JanelaSuperficie::JanelaSuperficie(JanelaProjeto* jp)
    : Janela(jp), janelaProjeto(jp), dialogoSuperficie(nullptr), canvas(nullptr), radioFundo(nullptr),
      toggleVisivel(nullptr), toggleComGrade(nullptr), molduraComGrade(nullptr), listaObjetos(nullptr),
      rotuloFPS(nullptr), textoFPS{}, largura(512), altura(512), fundoBranco(0), gridProjetoVisivel(1),
      arrastando(0), ultimoX(0), ultimoY(0), pontoProximo{}, pontoDistante{}, gridRenderizavel(new GridRenderizavel()),
      camera(new CameraAuxiliar()), centro{0.0, 0.0, 0.0}, escalas{1.0, 1.0, 1.0},
      trackball(new EsferaVirtual(256, 256, 128)), luz(this), modo(ZOOM)
{
  criaDialogo();
}

// With no project window, a click in seed mode creates nothing and the first axis is labelled
// "TEMPO".
JanelaSuperficie::JanelaSuperficie() : JanelaSuperficie(nullptr) {}

JanelaSuperficie::~JanelaSuperficie()
{
  // The dialog goes first, while the camera, trackball and grid its callbacks use still exist.
  KelDestroy(dialogoSuperficie);
  // The label belongs to no box: it goes on its own.
  KelDestroy(rotuloFPS);
  delete trackball;
  delete camera;
  delete gridRenderizavel;
}

void JanelaSuperficie::criaDialogo()
{
  using J = JanelaSuperficie;
  // Each name registered here is the one a control below cites as its action or callback; the two
  // spellings have to agree, and the compiler cannot check them.
  KelSetFunction("JanelaSuperficie_repaint_act", KelToCallback(chamadaDesenho<J, &J::desenha>));
  KelSetFunction("JanelaSuperficie_resize_act", KelToCallback(chamadaTamanho<J, &J::redimensiona>));
  KelSetFunction("JanelaSuperficie_button_act", KelToCallback(chamadaBotao<J, &J::botao>));
  KelSetFunction("JanelaSuperficie_motion_act", KelToCallback(chamadaMovimento<J, &J::movimento>));
  KelSetFunction("JanelaSuperficie_toggle_act", KelToCallback(chamadaLigado<J, &J::modoDoToggle>));
  KelSetFunction("JanelaSuperficie_seleciona_objetos_act", KelToCallback(chamadaLista<J, &J::selecionaObjetos>));
  KelSetFunction("JanelaSuperficie_escala_act", KelToCallback(chamada<J, &J::fatoresDeEscala>));
  KelSetFunction("JanelaSuperficie_dir_luz_act", KelToCallback(chamada<J, &J::mostraDirecaoLuz>));
  KelSetFunction("JanelaSuperficie_enquadra_projeto_act", KelToCallback(chamada<J, &J::enquadraProjeto>));
  KelSetFunction("JanelaSuperficie_enquadra_objetos_act", KelToCallback(chamada<J, &J::enquadraObjetos>));
  KelSetFunction("JanelaSuperficie_fundo_act", KelToCallback(chamadaLigado<J, &J::fundoDoToggle>));
  KelSetFunction("JanelaSuperficie_visibilidade_objeto_act", KelToCallback(chamadaEstado<J, &J::setVisibilidade>));
  KelSetFunction("JanelaSuperficie_visibilidade_grid_act", KelToCallback(chamadaEstado<J, &J::setGridVisivel>));
  KelSetFunction("JanelaSuperficie_visibilidade_grid_projeto_act",
                 KelToCallback(chamadaEstado<J, &J::setGridProjetoVisivel>));
  KelGLCanvasOpen();

  arrastando = 0;
  largura = altura = 512;
  escalas[0] = escalas[1] = escalas[2] = 1.0;
  fundoBranco = 0;
  gridProjetoVisivel = 1;

  // The attribute's value is the object's own address, not a text: the cast merely fits it to the
  // parameter type. It is set on the canvas and on the dialog.
  const char* este = reinterpret_cast<const char*>(this);
  canvas = KelGLCanvas("JanelaSuperficie_repaint_act");
  KelSetAttribute(canvas, "THIS", este);
  KelSetAttribute(canvas, "DEPTH_SIZE", "16");
  KelSetAttribute(canvas, "BUFFER", "DOUBLE");
  KelSetAttribute(canvas, "COLOR", "RGBA");
  KelSetAttributeFormatted(canvas, "RASTERSIZE", "%dx%d", largura, altura);
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaSuperficie_resize_act");
  KelSetAttribute(canvas, "BUTTON_CB", "JanelaSuperficie_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "JanelaSuperficie_motion_act");
  modo = ZOOM;

  // Mode.
  KelElement* modos[3];
  // The titles follow the order of the mode enum, because the index is stored as MODE and
  // modoDoToggle later passes it to setModo: toggle 1, "ROTAÇÃO", gives ROTACAO.
  const char* titulosModo[3] = {"ZOOM", "ROTAÇÃO", "SEMENTE"};
  for (int i = 0; i < 3; ++i) {
    modos[i] = KelToggle(titulosModo[i], "JanelaSuperficie_toggle_act");
    KelSetAttributeFormatted(modos[i], "MODE", "%d", i);
  }
  KelElement* radioModo = KelRadio(KelVbox(modos[0], modos[1], modos[2], KelFill(), nullptr));
  KelElement* quadroModo = moldura(KelVbox(radioModo, KelFill(), nullptr), "Modo");

  // Camera and light.
  KelElement* botoes[4] = {KelButton("Fatores de Escala", "JanelaSuperficie_escala_act"),
                           KelButton("Direção da Luz", "JanelaSuperficie_dir_luz_act"),
                           KelButton("Enquadra Objetos", "JanelaSuperficie_enquadra_objetos_act"),
                           KelButton("Enquadra Projeto", "JanelaSuperficie_enquadra_projeto_act")};
  for (KelElement* b : botoes)
    KelSetAttribute(b, "EXPAND", "HORIZONTAL");
  KelElement* quadroBotoes = moldura(KelVbox(botoes[0], botoes[1], botoes[2], botoes[3], nullptr));

  KelElement* gridProjeto = KelToggle("Projeto Com Grade", "JanelaSuperficie_visibilidade_grid_projeto_act");
  // Starts switched on to agree with gridProjetoVisivel, set to 1 above.
  KelSetAttribute(gridProjeto, "VALUE", "ON");
  KelElement* quadroGridProjeto = moldura(gridProjeto);

  // Background.
  KelElement* preto = KelToggle("Preto", "JanelaSuperficie_fundo_act");
  KelElement* branco = KelToggle("Branco", "JanelaSuperficie_fundo_act");
  // The radio reports its chosen toggle by handle name, and setFundo compares that name with
  // "brancoSup"; renaming a handle means changing both places.
  KelSetHandleName("pretoSup", preto);
  KelSetHandleName("brancoSup", branco);
  radioFundo = KelRadio(KelVbox(preto, branco, nullptr));
  KelElement* quadroFundo = moldura(KelVbox(radioFundo, KelFill(), nullptr), "Cor de Fundo");

  // Objects.
  toggleVisivel = KelToggle("Visivel", "JanelaSuperficie_visibilidade_objeto_act");
  toggleComGrade = KelToggle("Com Grade", "JanelaSuperficie_visibilidade_grid_act");
  molduraComGrade = moldura(toggleComGrade);
  listaObjetos = KelList("JanelaSuperficie_seleciona_objetos_act");
  KelSetAttribute(listaObjetos, "DROPDOWN", "NO");
  // Multiple selection makes the list's VALUE a string with one mark per item, the form
  // selecionados reads.
  KelSetAttribute(listaObjetos, "MULTIPLE", "YES");
  KelSetAttribute(listaObjetos, "EXPAND", "YES");
  KelSetAttribute(listaObjetos, "SIZE", "128x128");
  KelElement* caixaObjetos = KelVbox(moldura(toggleVisivel), molduraComGrade, listaObjetos, nullptr);
  KelSetAttribute(caixaObjetos, "EXPAND", "VERTICAL");
  KelElement* quadroObjetos = moldura(caixaObjetos, "Objetos");

  // The frame rate is measured on every draw; its label is on no box.
  rotuloFPS = KelLabel("");
  KelSetAttribute(rotuloFPS, "EXPAND", "HORIZONTAL");

  KelElement* lado = KelVbox(quadroModo, quadroBotoes, quadroGridProjeto, KelFill(), quadroFundo, quadroObjetos,
                             KelFill(), nullptr);
  KelSetAttribute(lado, "EXPAND", "VERTICAL");
  KelElement* caixa = KelHbox(canvas, lado, nullptr);
  KelSetAttribute(caixa, "GAP", "2");

  dialogoSuperficie = KelDialog(caixa);
  KelSetAttribute(dialogoSuperficie, "TITLE", "Visualização de Superfície");
  KelSetAttribute(dialogoSuperficie, "THIS", este);
  KelMap(dialogoSuperficie);
  KelSetAttribute(dialogoSuperficie, "SIZE", nullptr);

  trackball->setCentro(256, 256);
  trackball->setRaio(128);
}

int JanelaSuperficie::mostra()
{
  KelShow(dialogoSuperficie);
  return KEL_RESULT_DEFAULT;
}

// The result is never null, so callers can walk it or print it without a test.
const char* JanelaSuperficie::rotuloEixo() const
{
  const char* eixo = janelaProjeto ? janelaProjeto->getEixo() : nullptr;
  return eixo ? eixo : "TEMPO";
}

void JanelaSuperficie::redimensiona(int l, int a)
{
  // The viewport belongs to the context, so if that cannot be made current the stored size stays
  // as it was too.
  if (!tornaCorrenteGL(canvas))
    return;
  largura = l;
  altura = a;
  glViewport(0, 0, l, a);
  // A height of 0 would divide by zero and counts as aspect 1. For 800x600 the aspect is about
  // 1.33, the trackball's radius 300 and its centre (400, 300).
  camera->setAspecto(a != 0 ? static_cast<double>(l) / a : 1.0);
  trackball->setRaio(std::min(l, a) / 2);
  trackball->setCentro(l / 2, a / 2);
}

// GL applies these to a vertex in reverse order: it is moved so that centro is the origin, then
// scaled, then seen by the camera. The scene's x is time, y crossline and z inline. Dividing by
// the increment makes one grid step one unit: with an increment of 4 and a factor of 1, points 4
// apart end up 1 apart.
void JanelaSuperficie::aplicaVista()
{
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  camera->aplicaProjecao();
  glScaled(escalas[0] / divisor(gridRenderizavel->getTempoIncremento()),
           escalas[1] / divisor(gridRenderizavel->getCrosslineIncremento()),
           escalas[2] / divisor(gridRenderizavel->getInlineIncremento()));
  glTranslated(-centro[0], -centro[1], -centro[2]);
}

void JanelaSuperficie::desenha()
{
  const double inicio = agoraMs();
  if (!tornaCorrenteGL(canvas))
    return;
  // GL clamps the clear depth to the range 0 to 1, so a far plane at 1 or beyond clears to the
  // greatest depth.
  glClearDepth(camera->getPlanoDistante());
  const float fundo = fundoBranco == 1 ? 1.0f : 0.0f;
  glClearColor(fundo, fundo, fundo, 0.0f);
  gridRenderizavel->setCores(fundoBranco == 1 ? 1 : 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Light 1 is fixed to the eye.
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a light's position by the modelview in force when it is set. With the identity
  // here, before aplicaVista, the light does not turn with the scene.
  glLoadIdentity();
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  ligaLuzDoOlho(luz.getLuz());

  aplicaVista();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);

  if (gridProjetoVisivel) {
    gridRenderizavel->setOpcaoRotulos(true);
    gridRenderizavel->desenha();
  }
  const char* eixo = rotuloEixo();
  for (int i = 0; i < objetos.getNumero(); ++i) {
    Objeto* o = static_cast<Objeto*>(objetos.get(i));
    // Saves the GL state so that lighting, blending or colours set by one object do not reach the
    // next. The matrix stacks are not covered by this: an object that changes the modelview has to
    // restore it itself.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (o->isVisivel())
      o->desenha(nullptr);
    // Tested apart from isVisivel: a hidden object can still show its grid.
    if (o->isGridVisivel())
      o->desenhaGrid(fundoBranco, true, false, largura, altura, eixo);
    glPopAttrib();
  }
  if (gridProjetoVisivel)
    gridRenderizavel->desenhaRotulos(largura, altura, eixo);

  glFlush();
  KelGLSwapBuffers(canvas);
  // glFlush does not wait for rendering to end, so this is the time taken to issue and swap one
  // frame, not the interval between frames. 20 ms gives "FPS50.0"; at a microsecond or less the
  // label keeps its last text, which also avoids a division by zero.
  const double segundos = (agoraMs() - inicio) / 1000.0;
  if (segundos > 1e-6) {
    std::snprintf(textoFPS, sizeof textoFPS, "FPS%.1f", 1.0 / segundos);
    KelSetAttribute(rotuloFPS, "TITLE", textoFPS);
  }
}

// Turns the window point into a segment through the view volume, from depth 0 (near plane) to
// depth 1 (far plane), in scene coordinates, and tests it against each visible object. On false
// the three outputs are left unwritten. Needs the canvas's context current, as botao ensures.
bool JanelaSuperficie::pontoSob(int x, int y, double* px, double* py, double* pz)
{
  GLdouble modelview[16], projecao[16];
  GLint viewport[4];
  // Rebuilt here because the unprojection reads the matrices back from GL, whatever the last
  // drawing left in them.
  aplicaVista();
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projecao);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Window y grows downwards and GL's upwards: with a height of 512, y = 100 becomes 412.
  const double wy = altura - y;
  gluUnProject(x, wy, 0.0, modelview, projecao, viewport, &pontoProximo[0], &pontoProximo[1], &pontoProximo[2]);
  gluUnProject(x, wy, 1.0, modelview, projecao, viewport, &pontoDistante[0], &pontoDistante[1], &pontoDistante[2]);

  // The smallest t wins whatever the list order: hits at 0.7 and then 0.3 end with 0.3, and a tie
  // keeps the earlier object.
  double melhor = 2.0;
  bool achou = false;
  for (int i = 0; i < objetos.getNumero(); ++i) {
    Objeto* o = static_cast<Objeto*>(objetos.get(i));
    if (!o->isVisivel())
      continue;
    double hx, hy, hz, t;
    if (o->interceptaSegmento(pontoProximo[0], pontoProximo[1], pontoProximo[2], pontoDistante[0], pontoDistante[1],
                              pontoDistante[2], &hx, &hy, &hz, &t) &&
        t < melhor) {
      melhor = t;
      *px = hx;
      *py = hy;
      *pz = hz;
      achou = true;
    }
  }
  return achou;
}

void JanelaSuperficie::botao(int b, int pressionado, int x, int y)
{
  if (!tornaCorrenteGL(canvas))
    return;
  // Recorded on the press as well, so the first movement of a drag is measured from where it
  // began.
  ultimoX = x;
  ultimoY = y;
  // The button arrives as the character '1', not the number 1. A release, or another button, ends
  // the drag.
  if (b == '1' && pressionado) {
    arrastando = 1;
    double px, py, pz;
    // The hit goes over as z, y, x, that is inline, crossline, time. The first two lose their
    // fraction, 120.8 becoming 120, while time keeps it.
    if (modo == SEMENTE && janelaProjeto != nullptr && pontoSob(x, y, &px, &py, &pz))
      janelaProjeto->criaSemente(static_cast<int>(pz), static_cast<int>(py), static_cast<float>(px));
  } else {
    arrastando = 0;
  }
  desenha();
}

void JanelaSuperficie::movimento(int x, int y)
{
  if (!tornaCorrenteGL(canvas) || !arrastando)
    return;
  if (modo == ZOOM) {
    // 2% for each pixel since the last event: 10 pixels up enlarge by 1.2, 10 down reduce by 1.2.
    // A purely horizontal move gives 1.0 and changes nothing.
    const double fator = 1.0 + 0.02 * std::abs(ultimoY - y);
    if (y < ultimoY)
      camera->ampliaEscala(fator);
    else
      camera->reduzEscala(fator);
  } else if (modo == ROTACAO) {
    double ex, ey, ez, angulo;
    // Fills in the axis and the angle of the turn between the last point and this one. The points
    // are in canvas pixels, like the centre and radius that redimensiona keeps up to date.
    trackball->rotacao(ultimoX, ultimoY, x, y, ex, ey, ez, angulo);
    camera->rotaciona(angulo, ex, ey, ez);
  }
  ultimoX = x;
  ultimoY = y;
  desenha();
}

void JanelaSuperficie::atualizaLista()
{
  // Has to follow each change to objetos, or the marks in the control would be matched to the
  // wrong objects.
  JanelaProjeto::preencheLista(listaObjetos, &objetos);
}

void JanelaSuperficie::limpaLista()
{
  objetos.limpa();
  atualizaLista();
}

// Stores the pointer alone: the object has to be removed before it is destroyed, since desenha and
// pontoSob go through the list. The canvas is not redrawn here; the caller does that with desenha.
void JanelaSuperficie::adicionaObjeto(Objeto* objeto)
{
  objetos.adiciona(objeto);
  atualizaLista();
}

void JanelaSuperficie::removeObjeto(Objeto* objeto)
{
  objetos.remove(objeto);
  atualizaLista();
}

void JanelaSuperficie::setGrid(GridVolumetrico grid)
{
  gridRenderizavel->setGrid(grid);
  // This scale is static, shared by all seeds and not just those of this window.
  Semente::setEscala(grid.getTempoIncremento(), static_cast<float>(grid.getCrosslineIncremento()),
                     static_cast<float>(grid.getInlineIncremento()));
  enquadraProjeto();
}

std::vector<Objeto*> JanelaSuperficie::selecionados()
{
  std::vector<Objeto*> lista;
  const char* valor = KelGetAttribute(listaObjetos, "VALUE");
  if (valor == nullptr)
    return lista;
  const int n = objetos.getNumero();
  // Item i is selected when its mark is '+': "+-+" over three objects yields the first and the
  // third. The loop ends at the shorter of the two, so a string and a list of different lengths
  // cause no read past either.
  for (int i = 0; i < n && valor[i] != '\0'; ++i)
    if (valor[i] == '+')
      lista.push_back(static_cast<Objeto*>(objetos.get(i)));
  return lista;
}

// Makes the two toggles reflect the selection. The first object seen fixes the state to compare
// with, and later ones can reveal a mixture.
void JanelaSuperficie::selecionaObjetos()
{
  if (objetos.getNumero() == 0)
    return;
  enum { INDECISO, VISIVEL, OCULTO };
  enum { IGUAIS, SEM_GRID, MISTOS };
  int visibilidade = INDECISO, grade = INDECISO;
  bool visibilidadeMista = false;
  int estadoGrade = IGUAIS;
  for (Objeto* o : selecionados()) {
    const int v = o->isVisivel() ? VISIVEL : OCULTO;
    if (visibilidade == INDECISO)
      visibilidade = v;
    else if (visibilidade != v)
      visibilidadeMista = true;
    if (!o->temGrid()) {
      estadoGrade = SEM_GRID;
    } else {
      const int g = o->isGridVisivel() ? VISIVEL : OCULTO;
      if (grade == INDECISO)
        grade = g;
      else if (grade != g)
        estadoGrade = MISTOS;
    }
  }
  // With a visible and a hidden object selected, the toggle keeps the value it had. An empty
  // selection leaves INDECISO, which shows as ON.
  if (!visibilidadeMista)
    KelSetAttribute(toggleVisivel, "VALUE", visibilidade == OCULTO ? "OFF" : "ON");
  if (estadoGrade == SEM_GRID) {
    KelSetAttribute(toggleComGrade, "ACTIVE", "NO");
  } else {
    KelSetAttribute(toggleComGrade, "ACTIVE", "YES");
    // When the selected grids differ, the toggle stays usable but its value is left alone.
    if (estadoGrade == IGUAIS)
      KelSetAttribute(toggleComGrade, "VALUE", grade == OCULTO ? "OFF" : "ON");
  }
}

void JanelaSuperficie::setVisibilidade(int estado)
{
  if (objetos.getNumero() == 0)
    return;
  for (Objeto* o : selecionados()) {
    if (estado)
      o->mostra();
    else
      o->esconde();
  }
  desenha();
}

void JanelaSuperficie::setGridVisivel(int estado)
{
  for (Objeto* o : selecionados()) {
    if (estado)
      o->mostraGrid();
    else
      o->escondeGrid();
  }
  desenha();
}

void JanelaSuperficie::setGridProjetoVisivel(int estado)
{
  gridProjetoVisivel = estado;
  desenha();
}

void JanelaSuperficie::enquadraCaixa(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax)
{
  // The sum of the three sides stands for the size of the box: sides of 100, 200 and 100 give a
  // camera scale of 1/400. The isfinite test below also turns away NaN, which passes the
  // comparison with 0.
  const double extensao = (xmax - xmin) + (ymax - ymin) + (zmax - zmin);
  // A box of no extent (an empty grid) has no scale to fit.
  if (!(extensao != 0.0) || !std::isfinite(extensao))
    return;
  centro[0] = (xmin + xmax) / 2.0;
  centro[1] = (ymin + ymax) / 2.0;
  centro[2] = (zmin + zmax) / 2.0;
  // Comes before the scale and position, so that those set next are the ones that hold. The
  // factors in escalas are not touched: fitting keeps the user's per-axis scale.
  camera->inicializa();
  camera->setEscala(1.0 / extensao);
  camera->setPosicao(0.0, 0.0, 3.0);
  desenha();
}

void JanelaSuperficie::enquadraProjeto()
{
  const GridRenderizavel& g = *gridRenderizavel;
  enquadraCaixa(g.getTempoInicial(), g.getTempoFinal(), g.getCrosslineInicial(), g.getCrosslineFinal(),
                g.getInlineInicial(), g.getInlineFinal());
}

void JanelaSuperficie::enquadraObjetos()
{
  bool algum = false;
  double caixa[6] = {0, 0, 0, 0, 0, 0};
  for (Objeto* o : selecionados()) {
    if (!o->isVisivel())
      continue;
    double c[6];
    o->caixaEnvolvente(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
    for (int k = 0; k < 6; k += 2) {
      // The first visible box is copied, not merged with the initial zeros: a side from 100 to 200
      // would otherwise grow to run from 0 to 200. Even positions hold minima, odd ones maxima.
      caixa[k] = algum ? std::min(caixa[k], c[k]) : c[k];
      caixa[k + 1] = algum ? std::max(caixa[k + 1], c[k + 1]) : c[k + 1];
    }
    algum = true;
  }
  if (!algum)
    return;
  enquadraCaixa(caixa[0], caixa[1], caixa[2], caixa[3], caixa[4], caixa[5]);
  // Also reached when enquadraCaixa turned down a box of no extent and drew nothing.
  desenha();
}

void JanelaSuperficie::setModo(int m)
{
  modo = m;
}

void JanelaSuperficie::modoDoToggle(KelElement* toggle)
{
  setModo(KelGetInt(toggle, "MODE"));
}

void JanelaSuperficie::fundoDoToggle(KelElement*)
{
  setFundo();
}

void JanelaSuperficie::setFundo()
{
  const char* valor = KelGetAttribute(radioFundo, "VALUE");
  // A null value, or a name other than "brancoSup", gives black.
  fundoBranco = valor != nullptr && std::strcmp(valor, "brancoSup") == 0 ? 1 : 0;
  desenha();
}

void JanelaSuperficie::mostraDirecaoLuz()
{
  luz.mostra();
}

void JanelaSuperficie::notifica(Janela* origem)
{
  // A redraw is needed just when luz accepts the notice; desenha then reads the new direction
  // through getLuz.
  if (luz.recebe(origem))
    desenha();
}

void JanelaSuperficie::fatoresDeEscala()
{
  // The axis name goes into a format: a '%' in it stands for itself.
  std::string formato = "Escala da visualização\nInline = %20.10%g\nCrossline = %20.10%g\n";
  for (const char* c = rotuloEixo(); *c; ++c)
    formato += *c == '%' ? std::string("%%") : std::string(1, *c);
  formato += " = %20.10%g\n";
  // The form's lines run inline, crossline, fastest axis, so the variables go in as z, y, x. They
  // are floats, copied from the doubles, and the compiler does not check them against the format.
  float z = static_cast<float>(escalas[2]), y = static_cast<float>(escalas[1]), x = static_cast<float>(escalas[0]);
  // On -1 the function leaves before the assignments, so the old factors stay.
  if (KelFormattedInput(formato.c_str(), &z, &y, &x) == -1)
    return;
  escalas[0] = x;
  escalas[1] = y;
  escalas[2] = z;
  desenha();
}

void JanelaSuperficie::getEscalas(double* x, double* y, double* z) const
{
  *x = escalas[0];
  *y = escalas[1];
  *z = escalas[2];
}

void JanelaSuperficie::getCentro(double* x, double* y, double* z) const
{
  *x = centro[0];
  *y = centro[1];
  *z = centro[2];
}
