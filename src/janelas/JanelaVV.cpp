/*
 * Builds a window that draws a byte volume through OpenGL, together with the project grid, axis
 * labels and axis slices, and turns its controls' events into changes of camera, tables, volume
 * and lighting. The handlers change shared state such as modoTF, the tables, the slices and the
 * camera, then usually end in desenha, which rebuilds the whole picture from that state. Volume
 * and tables belong to others, so the main entry points call esqueceRemovidos before using them.
 * GL work needs the canvas's context current, hence the repeated tornaCorrente calls. Renderer use
 * is guarded because visualizador may be null. The GLEW header stays first because it refuses to
 * come after the system's GL header.
 */
#include <GL/glew.h>

#include "JanelaVV.h"

#include "janelavv/AcoesJanelaVV.h"
#include "ArquivoVolumetrico.h"
#include "CameraAuxiliar.h"
#include "EsferaVirtual.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "GridRenderizavel.h"
#include "JanelaLuz.h"
#include "JanelaProjeto.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "PicLegacy.h"
#include "VVNVidia.h"
#include "VolumeUChar.h"
#include "kel.h"
#include "kelgl.h"
#include "tornaCorrenteGL.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace {

const char* const TITULO = "Visualização Volumétrica";

// The attribute carries the pointer itself, not text, so whatever reads THIS has to cast it back
// to JanelaVV.
void poeJanela(KelElement* e, JanelaVV* j)
{
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(j));
}

// Compares first, last and step on the three axes by exact equality, so equal sizes are not
// enough: inlines 100 to 200 and 101 to 201, both with step 1, have the same count but do not
// match.
bool mesmoGrid(const GridVolumetrico& a, const GridVolumetrico& b)
{
  return a.getCrosslineInicial() == b.getCrosslineInicial() && a.getCrosslineFinal() == b.getCrosslineFinal() &&
         a.getCrosslineIncremento() == b.getCrosslineIncremento() && a.getInlineInicial() == b.getInlineInicial() &&
         a.getInlineFinal() == b.getInlineFinal() && a.getInlineIncremento() == b.getInlineIncremento() &&
         a.getTempoInicial() == b.getTempoInicial() && a.getTempoFinal() == b.getTempoFinal() &&
         a.getTempoIncremento() == b.getTempoIncremento();
}

} // namespace

JanelaVV::JanelaVV() : JanelaVV(nullptr) {}

// The grid and the trackball are created in the initializer list because criaDialogo already uses
// the trackball; the dialog, the camera and the renderer come from criaDialogo.
JanelaVV::JanelaVV(Janela* d)
    : Janela(d), canvas(nullptr), largura(512), altura(512), botaoVolumePrimario(nullptr),
      botaoVolumeSecundario(nullptr), botaoLut1D(nullptr), botaoLut2D(nullptr), botaoNormais(nullptr),
      botaoEscala(nullptr), toggleIluminado(nullptr), toggleFatias{}, botoesFatias{}, textoIncremento(nullptr),
      radioFundo(nullptr), radioModo(nullptr), toggleGrade(nullptr), fundoBranco(0), gridProjetoVisivel(1),
      arrastando(0), ultimoX(0), ultimoY(0), modo(ZOOM), grid(new GridRenderizavel()), escala{1, 1, 1},
      volume(nullptr), camera(nullptr), lut1D(nullptr), lut2D(nullptr), modoTF(0), visualizador(nullptr),
      fatias{nullptr, nullptr, nullptr}, fatiaVisivel{0, 0, 0}, esfera(new EsferaVirtual(256, 256, 256)),
      luz{0, 0, -1}
{
  setNome(TITULO);
  criaDialogo();
}

JanelaVV::~JanelaVV()
{
  KelSetAttribute(toggleIluminado, "ACTIVE", "NO");
  KelSetAttribute(toggleIluminado, "VALUE", "OFF");
  // May redraw, and desenha reads the camera, so this has to run before the camera is deleted.
  setIluminacao(0);
  delete camera;
  // Textures die with the context that made them: the renderer and the slices go while it is
  // current and before the canvas.
  tornaCorrente();
  delete visualizador;
  // Also writes to the slice toggles, which belong to the dialog, so it cannot move below the
  // destruction of the dialog.
  apagaFatias();
  // The scale-factor button lives outside the dialog's boxes.
  KelDestroy(botaoEscala);
  KelDestroy(dialogo);
  delete esfera;
  delete grid;
}

void JanelaVV::criaDialogo()
{
  // The controls below refer to their callbacks by name, and this call registers those names.
  AcoesJanelaVV::registra();
  KelGLCanvasOpen();

  lut1D = nullptr;
  modoTF = 0;
  fundoBranco = 0;
  gridProjetoVisivel = 1;
  arrastando = 0;
  largura = altura = 512;
  escala[0] = escala[1] = escala[2] = 1.0;
  volume = nullptr;
  camera = new CameraAuxiliar();
  // The trackball is the largest circle that fits the canvas: for 512 by 512, centre (256, 256)
  // and radius 256. redimensiona repeats this for each new size.
  esfera->setCentro(largura / 2, altura / 2);
  esfera->setRaio(std::min(largura, altura) / 2);

  canvas = KelGLCanvas("JanelaVV_repaint_act");
  poeJanela(canvas, this);
  KelSetAttribute(canvas, "DEPTH_SIZE", "16");
  KelSetAttribute(canvas, "BUFFER", "DOUBLE");
  KelSetAttribute(canvas, "COLOR", "RGBA");
  KelSetAttributeFormatted(canvas, "RASTERSIZE", "%dx%d", largura, altura);
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaVV_resize_act");
  KelSetAttribute(canvas, "BUTTON_CB", "JanelaVV_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "JanelaVV_motion_act");
  KelSetAttribute(canvas, "K_ANY", "JanelaVV_teclado_act");
  modo = ZOOM;

  // Buttons created inactive wait for their data: the secondary volume and the normals for a
  // primary volume, the 2D table for an accepted secondary volume. setVolume switches them on and
  // off.
  auto botao = [this](const char* titulo, const char* acao, bool ativo) {
    KelElement* b = KelButton(titulo, acao);
    poeJanela(b, this);
    KelSetAttribute(b, "EXPAND", "HORIZONTAL");
    if (!ativo)
      KelSetAttribute(b, "ACTIVE", "NO");
    return b;
  };
  auto toggle = [this](const char* titulo, const char* acao) {
    KelElement* t = KelToggle(titulo, acao);
    poeJanela(t, this);
    return t;
  };
  auto moldura = [](const char* titulo, KelElement* conteudo) {
    KelElement* f = KelFrame(conteudo);
    if (titulo)
      KelSetAttribute(f, "TITLE", titulo);
    return f;
  };

  // Camera.
  KelElement* zoom = toggle("ZOOM", "JanelaVV_toggle_act");
  // The MODE values match the enum: 0 is ZOOM and 1 is ROTACAO. Changing one side means changing
  // the other.
  KelSetAttribute(zoom, "MODE", "0");
  KelElement* rotacao = toggle("ROTAÇÃO", "JanelaVV_toggle_act");
  KelSetAttribute(rotacao, "MODE", "1");
  radioModo = KelRadio(KelVbox(zoom, rotacao, nullptr));
  poeJanela(radioModo, this);
  KelElement* quadroCamera = moldura("Câmera", KelVbox(radioModo, KelFill(), nullptr));

  // Volumes and tables.
  botaoVolumePrimario = botao("Volume Primário", "JanelaVV_volume1_act", true);
  botaoVolumeSecundario = botao("Volume Secundário", "JanelaVV_volume2_act", false);
  botaoLut1D = botao("Lut 1D", "JanelaVV_lut1d_act", true);
  botaoLut2D = botao("Lut 2D", "JanelaVV_lut2d_act", false);
  KelElement* caixaDados =
      KelVbox(botaoVolumePrimario, botaoVolumeSecundario, botaoLut1D, botaoLut2D, KelFill(), nullptr);

  // Lighting.
  botaoNormais = botao("Normais", "JanelaVV_normais_act", false);
  toggleIluminado = toggle("Iluminado", "JanelaVV_iluminacao_toggle_act");
  KelSetAttribute(toggleIluminado, "ACTIVE", "NO");
  KelElement* quadroLuz = moldura("Iluminação", KelVbox(botaoNormais, toggleIluminado, nullptr));

  // Slices: each toggle above its " + " and " - ".
  const char* nomesFatias[3] = {"Inline", "Crossline", "Tempo"};
  // Three pairs of toggle and button row, plus the null that ends the array for KelVboxFromArray.
  KelElement* linhasFatias[7];
  for (int i = 0; i < 3; ++i) {
    toggleFatias[i] = toggle(nomesFatias[i], "JanelaVV_fatias_toggle_act");
    for (int k = 0; k < 2; ++k) {
      // Even indices hold " + " and odd ones " - ", so button n steps slice n / 2. passoFatia and
      // getElemento depend on this layout.
      botoesFatias[2 * i + k] = KelButton(k == 0 ? " + " : " - ", "JanelaVV_fatias_button_act");
      poeJanela(botoesFatias[2 * i + k], this);
      KelSetAttribute(botoesFatias[2 * i + k], "EXPAND", "NO");
    }
    linhasFatias[2 * i] = toggleFatias[i];
    linhasFatias[2 * i + 1] = KelHbox(KelFill(), botoesFatias[2 * i], botoesFatias[2 * i + 1], nullptr);
  }
  linhasFatias[6] = nullptr;
  textoIncremento = KelText("JanelaVV_incremento_txt_act");
  KelSetAttribute(textoIncremento, "EXPAND", "HORIZONTAL");
  KelSetAttribute(textoIncremento, "VALUE", "1");
  KelElement* caixaFatias = KelVboxFromArray(linhasFatias);
  KelAppend(caixaFatias, KelLabel("Incremento"));
  KelAppend(caixaFatias, textoIncremento);
  KelAppend(caixaFatias, KelFill());
  KelElement* quadroFatias = moldura("Fatias", caixaFatias);

  // Background.
  KelElement* preto = toggle("Preto", "JanelaVV_fundo_act");
  KelElement* branco = toggle("Branco", "JanelaVV_fundo_act");
  // The radio gives its choice by these names: setFundo compares its VALUE with "brancoVV", and
  // reiniciaEstado selects "pretoVV".
  KelSetHandleName("pretoVV", preto);
  KelSetHandleName("brancoVV", branco);
  radioFundo = KelRadio(KelVbox(preto, branco, nullptr));
  poeJanela(radioFundo, this);
  KelElement* quadroFundo = moldura("Cor de Fundo", KelVbox(radioFundo, KelFill(), nullptr));

  toggleGrade = toggle("Projeto Com Grade", "JanelaVV_visibilidade_grid_projeto_act");
  KelSetAttribute(toggleGrade, "VALUE", "ON");
  KelElement* quadroGrade = moldura(nullptr, KelVbox(toggleGrade, KelFill(), nullptr));

  // Created and reachable by its callback, but placed in no box.
  botaoEscala = botao("Fatores de escala", "JanelaVV_escala_act", true);

  KelElement* lado = KelVbox(quadroCamera, caixaDados, quadroLuz, quadroFatias, quadroFundo, quadroGrade, KelFill(),
                             nullptr);
  KelSetAttribute(lado, "EXPAND", "VERTICAL");
  dialogo = KelDialog(KelHbox(canvas, lado, nullptr));
  poeJanela(dialogo, this);
  KelSetAttribute(dialogo, "TITLE", TITULO);
  KelSetAttribute(dialogo, "SIZE", nullptr);
  // The dialog is mapped but not shown, so the GL setup below can run on its canvas; mostra shows
  // it later.
  KelMap(dialogo);

  const bool corrente = tornaCorrente();
  if (corrente) {
    // GLEW loads its entry points through the current context, so this comes after tornaCorrente
    // and before the renderer is built. A failure is only printed; the renderer is still tried,
    // and an ExcecaoBase from its constructor leaves the window without one.
    const GLenum erro = glewInit();
    if (erro != GLEW_OK)
      std::printf("Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(erro)));
  }
  try {
    // A context that is missing, or lacks GLSL, 3D textures or multitexture, leaves the window
    // without a renderer; it then says so when asked to show itself.
    if (!corrente)
      throw ExcecaoBase("<<VVNVidia>> Extensoes nao disponiveis.");
    visualizador = new VVNVidia();
  } catch (ExcecaoBase&) {
    visualizador = nullptr;
  }
}

bool JanelaVV::tornaCorrente()
{
  return tornaCorrenteGL(canvas);
}

// Null when the owner is not a project window. The choosers then do nothing, no default 1D table
// is available, and the time axis is called "TEMPO".
JanelaProjeto* JanelaVV::janelaProjeto() const
{
  return dynamic_cast<JanelaProjeto*>(dono);
}

const char* JanelaVV::nomeEixo() const
{
  JanelaProjeto* p = janelaProjeto();
  const char* eixo = p ? p->getEixo() : nullptr;
  return eixo ? eixo : "TEMPO";
}

KelElement* JanelaVV::getElemento(const char* titulo) const
{
  // Answered first, so this title gives the text field and not the label that reads the same.
  if (std::strcmp(titulo, "Incremento") == 0)
    return textoIncremento;
  // The step buttons share their titles: " + 0" is the inline " + ", " - 2" the time " - ".
  for (int i = 0; i < 6; ++i)
    if (std::strcmp(titulo, (std::string(i % 2 ? " - " : " + ") + std::to_string(i / 2)).c_str()) == 0)
      return botoesFatias[i];
  // Any other element by its title, anywhere in the dialog; the unplaced button too.
  if (std::strcmp(titulo, "Fatores de escala") == 0)
    return botaoEscala;
  // Depth first: a child is compared before its own descendants, and the first match wins when
  // titles repeat.
  std::function<KelElement*(KelElement*)> procura = [&](KelElement* e) -> KelElement* {
    for (KelElement* f = KelGetNextChild(e, nullptr); f; f = KelGetNextChild(e, f)) {
      const char* t = KelGetAttribute(f, "TITLE");
      if (t && std::strcmp(t, titulo) == 0)
        return f;
      if (KelElement* r = procura(f))
        return r;
    }
    return nullptr;
  };
  return procura(dialogo);
}

void JanelaVV::getEscala(double* x, double* y, double* z) const
{
  *x = escala[0];
  *y = escala[1];
  *z = escala[2];
}

void JanelaVV::getLuz(double* x, double* y, double* z) const
{
  *x = luz[0];
  *y = luz[1];
  *z = luz[2];
}

int JanelaVV::mostra()
{
  if (visualizador)
    KelShow(dialogo);
  else
    KelMessage("Visualização Volumétrica não disponível",
               "Verifique se a Placa de Vídeo é compatível\n e se os drivers estão instalados corretamente.");
  return KEL_RESULT_DEFAULT;
}

// Gives the table already held to the slices and, in 1D mode, to the renderer once more. Nothing
// happens while there is no table, since setLut1D ignores null.
void JanelaVV::notifica(Janela*)
{
  setLut1D(lut1D);
}

void JanelaVV::qualidade(bool alta)
{
  if (!visualizador)
    return;
  if (alta)
    visualizador->modoQualidade();
  else
    visualizador->modoInterativo();
}

void JanelaVV::redimensiona(int w, int h)
{
  if (!tornaCorrente())
    return;
  // The drawing area without the canvas's border, as the toolkit reports it.
  if (w > 0 && h > 0) {
    // Taken only when both are positive, so the division for the aspect below never has a zero
    // height; otherwise the previous size stays.
    largura = w;
    altura = h;
  }
  glViewport(0, 0, largura, altura);
  camera->setAspecto(static_cast<double>(largura) / altura);
  // For 800 by 600 the centre is (400, 300) and the radius 300, half the shorter side.
  esfera->setCentro(largura / 2, altura / 2);
  esfera->setRaio(std::min(largura, altura) / 2);
}

int JanelaVV::desenha()
{
  // Has to precede every use of the volume. If the volume is gone, this clears the window through
  // setVolume, which calls desenha again; that inner call finds a null volume and stops at the
  // empty background.
  esqueceRemovidos();
  if (!tornaCorrente())
    return KEL_RESULT_DEFAULT;
  // glClearDepth clamps its argument to the range 0 to 1, so a far plane of 1 or more clears to
  // the greatest depth.
  glClearDepth(camera->getPlanoDistante());
  if (fundoBranco == 1)
    glClearColor(1, 1, 1, 0);
  else
    glClearColor(0, 0, 0, 0);
  grid->setCores(fundoBranco);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!volume) {
    glFlush();
    KelGLSwapBuffers(canvas);
    return KEL_RESULT_DEFAULT;
  }
  const GridVolumetrico* g = volume->getGrid();
  const double dt = g->getTempoIncremento(), dc = g->getCrosslineIncremento(), di = g->getInlineIncremento();
  // Brings the centre of the grid to the origin, with time on x, crosslines on y and inlines on z.
  // GL applies it before the scale by 1 / step, so one sample becomes one unit: for times 0 to
  // 1000 with step 4, time 1000 lands at (1000 - 500) / 4 = 125.
  auto translacao = [&]() {
    glTranslated(-(g->getTempoInicial() + g->getTempoFinal()) / 2,
                 -static_cast<double>((g->getCrosslineInicial() + g->getCrosslineFinal()) / 2),
                 -static_cast<double>((g->getInlineInicial() + g->getInlineFinal()) / 2));
  };
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  camera->aplicaProjecao();
  glScaled(escala[0], escala[1], escala[2]);

  // The grid and the slices are drawn in project coordinates, the renderer in sample units. The
  // push and pop keep the step scaling and the centring away from the renderer, leaving it the
  // camera and the user's scale.
  glPushMatrix();
  glScaled(1 / dt, 1 / dc, 1 / di);
  translacao();
  if (gridProjetoVisivel)
    grid->desenha();
  for (int i = 0; i < 3; ++i)
    if (fatias[i] && fatiaVisivel[i])
      fatias[i]->desenha(nullptr);
  glPopMatrix();

  int nx, ny, nz;
  volume->getDimensoes(&nx, &ny, &nz);
  // Integer halves: an nx of 100 or of 101 gives -49 on x.
  glTranslated(1 - nx / 2, 1 - ny / 2, 1 - nz / 2);
  if (visualizador)
    visualizador->desenha();

  // The labels need project coordinates again, so the matrix is rebuilt from the identity; this
  // one glScaled equals the two scalings used for the grid. They are drawn after the volume.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  camera->aplicaProjecao();
  glScaled(escala[0] / dt, escala[1] / dc, escala[2] / di);
  translacao();
  if (gridProjetoVisivel) {
    grid->setOpcaoRotulos(true);
    grid->desenhaRotulos(largura, altura, nomeEixo());
  }
  glFlush();
  KelGLSwapBuffers(canvas);
  return KEL_RESULT_DEFAULT;
}

// Pressing button 1 starts a drag at interactive speed. Every other event, a release or another
// button, ends the drag, and full quality is restored before the redraw so that the resting
// picture gets it.
void JanelaVV::botao(int b, int pressionado, int x, int y)
{
  tornaCorrente();
  if (b == '1' && pressionado) {
    arrastando = 1;
    ultimoX = x;
    ultimoY = y;
    qualidade(false);
  } else {
    qualidade(true);
    desenha();
    arrastando = 0;
  }
}

void JanelaVV::movimento(int x, int y)
{
  tornaCorrente();
  if (!arrastando)
    return;
  if (modo == ZOOM) {
    // Two percent for each pixel: moving 10 pixels gives 1.2, enlarging when y falls and reducing
    // when it grows. No vertical movement gives a factor of 1.
    const double fator = 1 + 0.02 * std::abs(ultimoY - y);
    if (y < ultimoY)
      camera->ampliaEscala(fator);
    else
      camera->reduzEscala(fator);
  } else {
    double ex, ey, ez, angulo;
    esfera->rotacao(ultimoX, ultimoY, x, y, ex, ey, ez, angulo);
    camera->rotaciona(angulo, ex, ey, ez);
  }
  // Each event is measured from the one before it, not from the start of the drag, so zoom and
  // rotation build up step by step.
  ultimoX = x;
  ultimoY = y;
  desenha();
}

void JanelaVV::teclado(int tecla)
{
  esqueceRemovidos();
  // Keys not listed leave before the quality changes or anything is redrawn. This list and the
  // switch below go together: a key added only below is never reached, and one added only here
  // redraws without moving.
  switch (tecla) {
  case 27:
  case 32:
  case 'a':
  case 'A':
  case 'd':
  case 'D':
  case 's':
  case 'S':
  case 'w':
  case 'W':
  case 328:
  case 336:
  case 331:
  case 333:
  case 329:
  case 337:
    break;
  default:
    return;
  }
  // Movement keys leave the renderer at interactive speed after the redraw; the space key restores
  // full quality.
  if (tecla != 32)
    qualidade(false);
  switch (tecla) {
  case 27:
    camera->inicializa();
    // Without a volume the eye has no distance to take: the camera only starts again.
    if (volume) {
      int nx, ny, nz;
      volume->getDimensoes(&nx, &ny, &nz);
      camera->setPosicao(0, 0, nx + ny + nz);
    }
    break;
  case 32:
    qualidade(true);
    break;
  case 'a':
  case 'A':
    camera->desloca(0, -5, 0);
    break;
  case 'd':
  case 'D':
    camera->desloca(0, 5, 0);
    break;
  case 's':
  case 'S':
    camera->desloca(0, 0, -5);
    break;
  case 'w':
  case 'W':
    camera->desloca(0, 0, 5);
    break;
  case 328:
    camera->desloca(5, 0, 0);
    break;
  case 336:
    camera->desloca(-5, 0, 0);
    break;
  case 331:
    camera->guinadaInversa(1);
    break;
  case 333:
    camera->guinada(1);
    break;
  case 329:
    camera->arfagem(1);
    break;
  case 337:
    camera->arfagemInversa(1);
    break;
  }
  desenha();
}

void JanelaVV::setModo(int m)
{
  modo = m;
}

// The context must be current, since the slices own textures. fatiaVisivel keeps its old values
// without effect: desenha also requires the slice itself, and alternaFatia, which creates slices,
// sets the flag at the same time.
void JanelaVV::apagaFatias()
{
  for (int i = 0; i < 3; ++i) {
    delete fatias[i];
    fatias[i] = nullptr;
    KelSetAttribute(toggleFatias[i], "VALUE", "NO");
  }
}

void JanelaVV::esqueceVolumeRemovido()
{
  // The check goes through vidaVolume, because the raw pointer may already dangle and cannot be
  // asked.
  if (volume && !Observavel::existe(vidaVolume)) {
    // The clear path below never reads the volume, only drops what was built from it.
    volume = nullptr;
    // setVolume begins with esqueceRemovidos, which comes back here; the pointer cleared above is
    // what stops that second pass from recursing.
    setVolume(nullptr, 1);
  }
}

void JanelaVV::esqueceTabelasRemovidas()
{
  const bool sem1D = lut1D.perdido(), sem2D = lut2D.perdido();
  if (!sem1D && !sem2D)
    return;
  // The mode goes back to 1D before aplicaLut1D runs below, otherwise the renderer would not
  // receive the 1D table that replaces the lost one. Nothing is redrawn here.
  if (sem2D) {
    lut2D = nullptr;
    modoTF = 0;
  }
  if (sem1D) {
    JanelaProjeto* p = janelaProjeto();
    lut1D = p ? p->getLut1DPadrao() : nullptr;
  }
  if (lut1D != nullptr) {
    tornaCorrente();
    aplicaLut1D(lut1D);
  } else {
    // No table to show them with (no project either): the slices go.
    tornaCorrente();
    apagaFatias();
  }
}

void JanelaVV::esqueceRemovidos()
{
  esqueceVolumeRemovido();
  esqueceTabelasRemovidas();
}

// A null volume of kind 1 clears the window. A secondary volume without a primary one, or a null
// secondary one, only causes a redraw.
int JanelaVV::setVolume(VolumeUChar* v, int tipo)
{
  esqueceRemovidos();
  cursorOcupado();
  if (v && tipo == 1) {
    volume = v;
    // Has to change together with volume: esqueceVolumeRemovido judges the pointer by this token,
    // and one from an earlier volume would give the wrong answer.
    vidaVolume = v->getVida();
    grid->setGrid(*v->getGrid());
    int nx, ny, nz;
    v->getDimensoes(&nx, &ny, &nz);
    // The eye stands back by the sum of the sample counts: 256, 256 and 128 give 640.
    camera->setPosicao(0, 0, nx + ny + nz);
    const GridVolumetrico* g = v->getGrid();
    // Twice the sum of the spans in grid units, not in samples: times 0 to 1000, crosslines 1 to
    // 101 and inlines 1 to 201 give 2 * (1000 + 100 + 200) = 2600.
    camera->setPlanoDistante(2 * ((g->getTempoFinal() - g->getTempoInicial()) +
                                  (g->getCrosslineFinal() - g->getCrosslineInicial()) +
                                  (g->getInlineFinal() - g->getInlineInicial())));
    KelSetAttribute(botaoVolumeSecundario, "ACTIVE", "YES");
    KelSetAttribute(botaoNormais, "ACTIVE", "YES");
    tornaCorrente();
    if (visualizador)
      visualizador->setVolume(v, 1);
    setLut1D(lut1D);
    // A slice is built on the volume of its time, so those of the previous volume go, and the user
    // turns them on again.
    apagaFatias();
    desenha();
  } else if (v && tipo == 2 && volume) {
    if (mesmoGrid(*v->getGrid(), *volume->getGrid())) {
      KelSetAttribute(botaoLut2D, "ACTIVE", "YES");
      grid->setGrid(*v->getGrid());
      tornaCorrente();
      if (visualizador)
        visualizador->setVolume(v, 2);
      desenha();
    } else {
      KelMessage("Volume", "Falha na carga do Volume Secundário:\nO volume deve ter as mesmas dimensões e os "
                           "mesmos incrementos do Volume Primário");
    }
  } else if (!v && tipo == 1) {
    camera->inicializa();
    // Can redraw through setIluminacao. When the volume was deleted elsewhere,
    // esqueceVolumeRemovido has already set the pointer to null, so that redraw does not read it.
    reiniciaEstado();
    volume = nullptr;
    KelSetAttribute(botaoVolumeSecundario, "ACTIVE", "NO");
    KelSetAttribute(botaoLut2D, "ACTIVE", "NO");
    KelSetAttribute(botaoNormais, "ACTIVE", "NO");
    tornaCorrente();
    apagaFatias();
    if (visualizador)
      visualizador->setVolume(nullptr, 1);
    desenha();
  } else {
    desenha();
  }
  cursorNormal();
  return KEL_RESULT_DEFAULT;
}

void JanelaVV::reiniciaEstado()
{
  KelSetAttribute(toggleIluminado, "ACTIVE", "NO");
  KelSetAttribute(toggleIluminado, "VALUE", "OFF");
  // Comes before the normals are dropped: setIluminacao returns at once when the renderer has
  // none, and lighting would then stay on.
  setIluminacao(0);
  // The renderer forgets the normals of the closed project, and the window its 2D table.
  if (visualizador && tornaCorrente())
    visualizador->setNormais(0, 0, 0, nullptr);
  modoTF = 0;
  lut2D = nullptr;
  KelSetAttribute(radioFundo, "VALUE", "pretoVV");
  fundoBranco = 0;
}

// A new table is drawn at once at the interactive speed; the next picture has full quality.
void JanelaVV::mostraTabela()
{
  // The renderer must exist; callers check it first. The last line only sets the mode for the next
  // picture and draws nothing.
  visualizador->modoInterativo();
  desenha();
  visualizador->modoQualidade();
}

void JanelaVV::aplicaLut1D(Lut1D* lut)
{
  // The slices show the 1D table in both modes: none may keep one the project deletes.
  for (Fatia* f : fatias)
    if (f)
      f->setLut1D(lut);
  if (visualizador && modoTF == 0)
    visualizador->setLut1D(lut);
}

// Null is ignored and the earlier table stays. In 2D mode only lut1D and the slices take the new
// table, without a redraw; the renderer receives it when the window returns to 1D mode.
void JanelaVV::setLut1D(Lut1D* lut)
{
  if (!lut)
    return;
  lut1D = lut;
  tornaCorrente();
  aplicaLut1D(lut);
  if (visualizador && modoTF == 0)
    mostraTabela();
}

void JanelaVV::setLut2D(Lut2D* lut)
{
  if (!lut)
    return;
  lut2D = lut;
  tornaCorrente();
  if (!visualizador)
    return;
  // In 1D mode the table is only remembered. escolheLut2D sets modoTF to 1 before calling here, so
  // its table reaches the renderer at once.
  if (modoTF == 1) {
    visualizador->setLut2D(lut);
    mostraTabela();
  }
}

void JanelaVV::retiraLut2D(Lut2D* lut)
{
  if (!lut || lut != lut2D)
    return;
  lut2D = nullptr;
  if (modoTF != 1)
    return;
  // Set before setLut1D, which passes the table to the renderer only in 1D mode.
  modoTF = 0;
  setLut1D(lut1D);
  desenha();
}

void JanelaVV::escolheLut1D()
{
  JanelaProjeto* p = janelaProjeto();
  Lut1D* lut = p ? p->escolheLut1D() : nullptr;
  if (!lut)
    return;
  modoTF = 0;
  setLut1D(lut);
  // setLut1D has just drawn at interactive speed and left the renderer in quality mode, so this
  // second drawing is the full-quality one.
  desenha();
}

void JanelaVV::escolheLut2D()
{
  JanelaProjeto* p = janelaProjeto();
  Lut2D* lut = p ? p->escolheLut2D() : nullptr;
  if (!lut)
    return;
  modoTF = 1;
  setLut2D(lut);
  desenha();
}

void JanelaVV::escolheVolume(int tipo)
{
  JanelaProjeto* p = janelaProjeto();
  // A null choice must not reach setVolume, where null with kind 1 would clear the window.
  VolumeUChar* v = p ? p->escolheVolume() : nullptr;
  if (!v)
    return;
  setVolume(v, tipo);
  desenha();
}

// Reads ready-made normals from a file, three bytes per sample, for just the primary volume's part
// of the file's grid. The file must contain that grid. Once iniciaLeitura succeeds, terminaLeitura
// is called on both paths, even when the buffer cannot be allocated.
void JanelaVV::calculaNormais()
{
  esqueceRemovidos();
  JanelaProjeto* p = janelaProjeto();
  ArquivoVolumetrico* arquivo = p ? p->escolheArquivoNormais() : nullptr;
  if (!arquivo || !volume)
    return;
  cursorOcupado();
  const GridVolumetrico& sub = *volume->getGrid();
  if (arquivo->getGrid()->contemSubGrid(sub) && arquivo->iniciaLeitura(sub)) {
    const int nt = sub.getNumTempos(), nc = sub.getNumCrosslines(), ni = sub.getNumInlines();
    // The cast comes first so that the whole product is computed in size_t and not in int: 100
    // times, 50 crosslines and 20 inlines need 100 * 3 * 50 * 20 = 300000 bytes.
    const size_t n = static_cast<size_t>(nt) * 3 * nc * ni;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[n]);
    if (!bytes) {
      arquivo->terminaLeitura();
    } else {
      const bool lido = arquivo->leBloco(bytes.get());
      arquivo->terminaLeitura();
      if (lido && tornaCorrente() && visualizador) {
        visualizador->setNormais(nt, nc, ni, bytes.get());
        // The lighting toggle is enabled only if the renderer really holds normals, the same
        // condition that setIluminacao checks.
        if (visualizador->temNormais())
          KelSetAttribute(toggleIluminado, "ACTIVE", "YES");
      }
    }
  }
  cursorNormal();
}

void JanelaVV::setIluminacao(int ligada)
{
  if (!visualizador || !visualizador->temNormais())
    return;
  if (!tornaCorrente())
    return;
  if (ligada)
    visualizador->ligaIluminacao();
  else
    visualizador->desligaIluminacao();
  desenha();
}

void JanelaVV::setGridProjetoVisivel(int visivel)
{
  gridProjetoVisivel = static_cast<unsigned char>(visivel != 0);
  desenha();
}

void JanelaVV::setFundo()
{
  const char* v = KelGetAttribute(radioFundo, "VALUE");
  fundoBranco = v && std::strcmp(v, "brancoVV") == 0 ? 1 : 0;
  desenha();
}

void JanelaVV::alternaFatia(KelElement* toggle, int estado)
{
  esqueceRemovidos();
  if (!volume || !lut1D)
    return;
  tornaCorrente();
  for (int i = 0; i < 3; ++i)
    if (toggle == toggleFatias[i]) {
      // The slice is created at position 0 the first time its toggle is used. Turning it off only
      // hides it, so it returns at the position where it was left.
      if (!fatias[i])
        fatias[i] = new Fatia(volume, lut1D, i, 0);
      fatiaVisivel[i] = static_cast<unsigned char>(estado != 0);
    }
  desenha();
}

// Even buttons step forward and odd ones back: button 5 moves slice 2, time, backwards. A button
// whose slice has not been created does nothing.
void JanelaVV::passoFatia(KelElement* b)
{
  esqueceRemovidos();
  for (int i = 0; i < 6; ++i) {
    if (b != botoesFatias[i] || !fatias[i / 2])
      continue;
    const char* t = KelGetAttribute(textoIncremento, "VALUE");
    // atoi gives 0 for text that is not a number, so empty, "abc", "0" and "-3" all become a step
    // of 1.
    int passo = t ? std::atoi(t) : 0;
    if (passo <= 0)
      passo = 1;
    Fatia* f = fatias[i / 2];
    tornaCorrente();
    f->setPosicao(f->getPosicao() + (i % 2 == 0 ? passo : -passo));
    desenha();
  }
}

void JanelaVV::fatoresDeEscala()
{
  const std::string formato = std::string("Escala da visualização\nInline = %20.10%g\nCrossline = %20.10%g\n") +
                              nomeEixo() + " = %20.10%g\n";
  // The values are passed as z, y, x because the form lists inline, crossline and then the time
  // axis, while escala is ordered x, y, z. They are floats since the format asks for %g; on -1 the
  // scale stays as it was.
  float z = static_cast<float>(escala[2]), y = static_cast<float>(escala[1]), x = static_cast<float>(escala[0]);
  if (KelFormattedInput(formato.c_str(), &z, &y, &x) == -1)
    return;
  escala[0] = x;
  escala[1] = y;
  escala[2] = z;
  desenha();
}

int JanelaVV::salvaImagem(const char* arquivo)
{
  if (!tornaCorrente())
    return 0;
  const size_t n = static_cast<size_t>(largura) * altura;
  std::unique_ptr<unsigned char[]> rgb(new (std::nothrow) unsigned char[3 * n]);
  std::unique_ptr<unsigned char[]> planos(new (std::nothrow) unsigned char[3 * n]);
  if (!rgb || !planos)
    return 0;
  // Rows must be packed without padding to fit the buffer of 3 * n bytes. With GL's default
  // alignment of 4, a width of 510 would take 1532 bytes per row instead of 1530.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, largura, altura, GL_RGB, GL_UNSIGNED_BYTE, rgb.get());
  // Separates the interleaved pixels into three planes of n bytes, red, green and blue: the green
  // of pixel 2 moves from rgb[7] to planos[n + 2].
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c)
      planos[c * n + i] = rgb[3 * i + c];
  picSaveImageRGB(largura, altura, picFormatCode("TIFF", nullptr), planos.get(), planos.get() + n,
                  planos.get() + 2 * n, arquivo);
  return 1;
}

void JanelaVV::salvaVideo()
{
  KelElement* d = KelFileDialog();
  KelSetAttribute(d, "DIALOGTYPE", "SAVE");
  // The name is a prefix: the frames are written beside it, never over it.
  KelSetAttribute(d, "NOOVERWRITEPROMPT", "YES");
  KelSetAttribute(d, "TITLE", "Salvar video");
  KelSetAttribute(d, "FILTER", "*.*");
  KelPopup(d, KEL_POS_CENTER, KEL_POS_CENTER);
  // Status and name are taken before KelDestroy, and the name is copied into a string, because
  // both come from the dialog. A missing or negative status counts as cancelled.
  const char* status = KelGetAttribute(d, "STATUS");
  const std::string nome = KelGetAttribute(d, "VALUE") ? KelGetAttribute(d, "VALUE") : "";
  const bool cancelado = !status || std::atoi(status) < 0;
  KelDestroy(d);
  if (cancelado)
    return;
  // Each frame is saved before the camera turns, so the first one is the current view. 48 steps of
  // 7.5 degrees make 360, which brings the camera back to where it began. The name "giro" gives
  // giro001.tif to giro048.tif.
  for (int i = 1; i <= 48; ++i) {
    char caminho[4096];
    std::snprintf(caminho, sizeof caminho, "%s%03d.tif", nome.c_str(), i);
    salvaImagem(caminho);
    tornaCorrente();
    camera->rotaciona(7.5, 0, 1, 0);
    desenha();
  }
}

void JanelaVV::direcaoLuz()
{
  JanelaLuz dialogoLuz(this);
  dialogoLuz.mostra(0, 0, -1);
  KelPopup(dialogoLuz.getDialogo(), KEL_POS_CURRENT, KEL_POS_CURRENT);
  // Read while dialogoLuz is still in scope, since the dialog object is destroyed when the method
  // returns.
  dialogoLuz.getDirecao(&luz[0], &luz[1], &luz[2]);
}
