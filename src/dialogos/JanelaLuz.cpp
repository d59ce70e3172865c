/*
 * Keeps one direction in three linked forms, the vector, the angles teta and phi, and the axis and
 * angle the scene is drawn with, and turns a change of one into the others. A drag goes through
 * trackball to eixo, angulo and vetor; a typed value first enters vetor, teta or phi in
 * aceitaTexto and reaches the other forms when its field loses the focus. Both paths pass through
 * atualizaTextos, which rewrites the five fields and notifies dono. The toolkit's callbacks find
 * their window through the THIS attribute. After ok or cancela, reconstroi makes mostra build the
 * whole dialog anew.
 */
#include "JanelaLuz.h"

#include "tornaCorrenteGL.h"

#include "LocalidadeC.h"
#include "kel.h"
#include "kelcore.h"
#include "kelgl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const double PI = 3.14159265358979323846;

// Rounding can push a cosine just past 1, as 1.0000000000000002, and acos would then give NaN,
// which would spread to the angles and the drawing.
double limitaCosseno(double c)
{
  return std::max(-1.0, std::min(1.0, c));
}

JanelaLuz* janelaDeLuz(KelElement* e)
{
  return reinterpret_cast<JanelaLuz*>(KelGetAttribute(e, "THIS"));
}

// The attribute's value is the object's address and not a text, so it has to be read back as the
// same JanelaLuz* type and must not be handled as a string.
void poeJanelaLuz(KelElement* e, JanelaLuz* j)
{
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(j));
}

int repaint_act_luz(KelElement* e, double, double)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->desenha();
  return KEL_RESULT_DEFAULT;
}

int resize_act_luz(KelElement* e, int largura, int altura)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->redimensiona(largura, altura);
  return KEL_RESULT_DEFAULT;
}

int button_act_luz(KelElement* e, int botao, int pressionado, int x, int y, char*)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->botao(botao, pressionado, x, y);
  return KEL_RESULT_DEFAULT;
}

int motion_act_luz(KelElement* e, int x, int y, char*)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->movimento(x, y);
  return KEL_RESULT_DEFAULT;
}

int txt_act(KelElement* e, int, char* depois)
{
  JanelaLuz* j = janelaDeLuz(e);
  if (j != nullptr && !j->aceitaTexto(e, depois))
    return KEL_RESULT_IGNORE;
  return KEL_RESULT_DEFAULT;
}

// Leaving X, Y or Z recomputes the angles; kill_ang_cb goes the other way, so the group of fields
// left last decides.
int kill_vet_cb(KelElement* e, int)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->vetorParaAngulos();
  return KEL_RESULT_DEFAULT;
}

int kill_ang_cb(KelElement* e, int)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->angulosParaVetor();
  return KEL_RESULT_DEFAULT;
}

int ok_act_luz(KelElement* e)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->ok();
  return KEL_RESULT_DEFAULT;
}

int cancel_act_luz(KelElement* e)
{
  if (JanelaLuz* j = janelaDeLuz(e))
    j->cancela();
  return KEL_RESULT_DEFAULT;
}

// A text the fields take: an optional leading minus, digits and at most one separator.
bool numeroValido(const char* t)
{
  // An empty text and a lone minus pass, because the check runs at each key and a number such as
  // -0.5 has to be typed through them.
  if (*t == '-')
    ++t;
  int separadores = 0;
  for (; *t; ++t) {
    if (*t == '.' || *t == ',') {
      if (++separadores > 1)
        return false;
    } else if (*t < '0' || *t > '9') {
      return false;
    }
  }
  return true;
}

} // namespace

JanelaLuz::JanelaLuz() : JanelaLuz(nullptr) {}

JanelaLuz::JanelaLuz(Janela* d)
    : Janela(d), vetor{0.0, 0.0, 1.0}, vetorAnterior{0.0, 0.0, 1.0}, teta(0.0), phi(90.0), vetorSalvo{0.0, 0.0, 1.0},
      eixo{1.0, 1.0, 1.0}, angulo(0.0), reconstroi(1), arrastando(0), largura(300), altura(300), trackball(),
      normais{}, posicoes{}, textos{}, canvas(nullptr), campos{}
{
  constroiEsfera();
  criaDialogo();
}

JanelaLuz::~JanelaLuz()
{
  KelDestroy(dialogo);
}

// Fills the arrays for a single glDrawArrays call. The first pole and 32 bands of 32 vertex pairs
// make 1 + 32 * 64 = 2049 vertices, which is VERTICES_ESFERA; the loop bounds and that constant
// have to change together.
void JanelaLuz::constroiEsfera()
{
  // Ring r at the polar angle r pi/32 from the +Y pole, point j at the azimuth j pi/16 from +X.
  auto ponto = [](int r, int j, float* p) {
    const double polar = r * PI / 32.0, azimute = j * PI / 16.0;
    p[0] = static_cast<float>(std::sin(polar) * std::cos(azimute));
    p[1] = static_cast<float>(std::cos(polar));
    p[2] = static_cast<float>(-std::sin(polar) * std::sin(azimute));
  };
  int v = 0;
  auto poe = [&](int r, int j) {
    ponto(r, j, &normais[3 * v]);
    // On a unit sphere the normal equals the point, so halving it gives a sphere of radius 0.5.
    for (int k = 0; k < 3; ++k)
      posicoes[3 * v + k] = 0.5f * normais[3 * v + k];
    ++v;
  };
  poe(0, 0);
  // One strip: down the band between meridians 0 and 1, up the next band, and so on.
  for (int faixa = 0; faixa < 32; ++faixa) {
    if (faixa % 2 == 0) {
      for (int r = 1; r <= 32; ++r) {
        poe(r, faixa);
        poe(r, faixa + 1);
      }
    } else {
      // The band before ended on ring 32, the lower pole, so this one starts at ring 31 and
      // climbs, and the strip goes on without a break.
      for (int r = 31; r >= 0; --r) {
        poe(r, faixa);
        poe(r, faixa + 1);
      }
    }
  }
}

// Runs from the constructor and again at each rebuild in mostra. It ends by putting the vector
// back to (0, 0, 1), so a caller has to set its own vector afterwards. The names registered here
// must match, letter for letter, those handed to the elements below.
void JanelaLuz::criaDialogo()
{
  KelSetFunction("JanelaLuz_repaint_act", KelToCallback(repaint_act_luz));
  KelSetFunction("JanelaLuz_resize_act", KelToCallback(resize_act_luz));
  KelSetFunction("JanelaLuz_button_act", KelToCallback(button_act_luz));
  KelSetFunction("JanelaLuz_motion_act", KelToCallback(motion_act_luz));
  KelSetFunction("Janela_Luz_txt_act", KelToCallback(txt_act));
  KelSetFunction("JanelaLuz_kill_vet_cb", KelToCallback(kill_vet_cb));
  KelSetFunction("JanelaLuz_kill_ang_cb", KelToCallback(kill_ang_cb));
  KelSetFunction("Janela_Luz_ok_act", KelToCallback(ok_act_luz));
  KelSetFunction("Janela_Luz_cancel_act", KelToCallback(cancel_act_luz));
  KelGLCanvasOpen();

  largura = 300;
  altura = 300;
  canvas = KelGLCanvas("JanelaLuz_repaint_act");
  KelSetAttribute(canvas, "DEPTH_SIZE", "16");
  KelSetAttribute(canvas, "BUFFER", "DOUBLE");
  KelSetAttribute(canvas, "COLOR", "RGBA");
  KelSetAttributeFormatted(canvas, "RASTERSIZE", "%dx%d", largura, altura);
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaLuz_resize_act");
  KelSetAttribute(canvas, "BUTTON_CB", "JanelaLuz_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "JanelaLuz_motion_act");
  poeJanelaLuz(canvas, this);

  KelElement* botaoOk = KelButton("OK", "Janela_Luz_ok_act");
  KelElement* botaoCancel = KelButton("Cancel", "Janela_Luz_cancel_act");
  for (KelElement* b : {botaoOk, botaoCancel}) {
    KelSetAttribute(b, "EXPAND", "NO");
    poeJanelaLuz(b, this);
  }

  // The field index is shared with atualizaTextos and aceitaTexto: 0 to 2 are the vector, 3 is
  // Teta and 4 is Phi. The test i < 3 therefore also picks which conversion runs when the field is
  // left.
  const char* rotulos[5] = {"X", "Y", "Z", "Teta", "Phi "};
  KelElement* linhas[5];
  for (int i = 0; i < 5; ++i) {
    campos[i] = KelText("Janela_Luz_txt_act");
    KelSetAttribute(campos[i], "SIZE", "50");
    KelSetAttribute(campos[i], "EXPAND", i < 3 ? "HORIZONTAL" : "NO");
    KelSetAttribute(campos[i], "KILLFOCUS_CB", i < 3 ? "JanelaLuz_kill_vet_cb" : "JanelaLuz_kill_ang_cb");
    poeJanelaLuz(campos[i], this);
    KelElement* rotulo = KelLabel(rotulos[i]);
    KelSetAttribute(rotulo, "EXPAND", "NO");
    linhas[i] = KelHbox(rotulo, campos[i], KelFill(), nullptr);
    KelSetAttribute(linhas[i], "ALIGNMENT", "ACENTER");
  }
  // Phi stands above Teta on the screen although its index is the higher one.
  KelElement* angulos = KelVbox(linhas[4], linhas[3], nullptr);
  KelSetAttribute(angulos, "ALIGNMENT", "ARIGHT");
  KelElement* caixaDirecao = KelVbox(linhas[0], linhas[1], linhas[2], KelFill(), KelFill(), angulos, nullptr);
  KelSetAttribute(caixaDirecao, "ALIGNMENT", "ARIGHT");
  KelElement* quadro = KelFrame(caixaDirecao);
  KelSetAttribute(quadro, "TITLE", "Direção");
  KelSetAttribute(quadro, "EXPAND", "NO");
  KelElement* lado = KelVbox(quadro, KelFill(), KelFill(), KelHbox(botaoOk, botaoCancel, nullptr), KelFill(), nullptr);
  KelSetAttribute(lado, "ALIGNMENT", "ACENTER");
  KelElement* caixa = KelHbox(canvas, lado, nullptr);
  KelSetAttribute(caixa, "GAP", "2");

  dialogo = KelDialog(caixa);
  KelSetAttribute(dialogo, "TITLE", "Selecao de Ponto de Luz");
  KelSetAttribute(dialogo, "RESIZE", "NO");
  KelSetAttribute(dialogo, "MAXBOX", "NO");
  poeJanelaLuz(dialogo, this);
  KelMap(dialogo);

  vetor[0] = 0.0;
  vetor[1] = 0.0;
  vetor[2] = 1.0;
  // The fallback starts out equal to the vector, so a zero vector left right after this has
  // something to return to.
  std::copy(vetor, vetor + 3, vetorAnterior);
  teta = 0.0;
  phi = 90.0;
  atualizaTextos();
  desenha();
}

int JanelaLuz::mostra(double x, double y, double z)
{
  // The order matters: criaDialogo resets vetor, so the given direction goes in after it, and
  // vetorParaAngulos comes last to derive the angles, rotation and texts. For (0, 0, -1) vetor
  // becomes (0, 0, 1), with Teta 0 and Phi 90; for (0, 0, 0) the fallback also gives (0, 0, 1).
  // vetorSalvo keeps the start for cancela.
  if (reconstroi) {
    eixo[0] = eixo[1] = eixo[2] = 1.0;
    angulo = 0.0;
    KelDestroy(dialogo);
    dialogo = nullptr;
    criaDialogo();
    // 0 - v, so that a zero component shows as 0 and not as -0.
    vetor[0] = vetorSalvo[0] = 0.0 - x;
    vetor[1] = vetorSalvo[1] = 0.0 - y;
    vetor[2] = vetorSalvo[2] = 0.0 - z;
    vetorParaAngulos();
  }
  reconstroi = 0;
  KelShow(dialogo);
  return KEL_RESULT_DEFAULT;
}

void JanelaLuz::getDirecao(double* x, double* y, double* z) const
{
  *x = 0.0 - vetor[0];
  *y = 0.0 - vetor[1];
  *z = 0.0 - vetor[2];
}

void JanelaLuz::getVetor(double* x, double* y, double* z) const
{
  *x = vetor[0];
  *y = vetor[1];
  *z = vetor[2];
}

double JanelaLuz::getTeta() const
{
  return teta;
}

double JanelaLuz::getPhi() const
{
  return phi;
}

KelElement* JanelaLuz::getCanvas() const
{
  return canvas;
}

KelElement* JanelaLuz::getDialogo() const
{
  return dialogo;
}

KelElement* JanelaLuz::getCampo(int i) const
{
  return i >= 0 && i < 5 ? campos[i] : nullptr;
}

// The fields show five decimals while the members keep full precision. The owner is told last,
// once the fields are written, so it can read the new state from within notifica.
void JanelaLuz::atualizaTextos()
{
  const double valores[5] = {vetor[0], vetor[1], vetor[2], teta, phi};
  {
    // The inner scope ends localidade before the toolkit and the owner are called.
    LocalidadeC localidade;
    for (int i = 0; i < 5; ++i)
      std::snprintf(textos[i], TAMANHO_TEXTO, "%.5f", valores[i]);
  }
  for (int i = 0; i < 5; ++i)
    KelStoreAttribute(campos[i], "VALUE", textos[i]);
  if (dono != nullptr)
    dono->notifica(this);
}

// The drawn rotation: the one that takes +Z to the (normalised) vector, its angle doubled as
// the trackball gives it.
void JanelaLuz::rotacaoPara(double x, double y, double z)
{
  // The axis is the cross product of +Z and the vector. For (1, 0, 0) it is (0, 1, 0) and angulo
  // is 180, which desenha halves to the 90 degrees that bring +Z onto +X. The input needs length
  // 1, because z is taken as the cosine.
  eixo[0] = -y;
  eixo[1] = x;
  eixo[2] = 0.0;
  angulo = std::acos(limitaCosseno(z)) / PI * 360.0;
}

// Phi from the Y axis, Teta about it from +Z, signed like x; Teta is 0 on the Y axis itself.
void JanelaLuz::anguloDoVetor(double x, double y, double z)
{
  const double p = std::acos(limitaCosseno(y));
  phi = p * 180.0 / PI;
  const double s = std::sin(p);
  if (s == 0.0) {
    teta = 0.0;
    return;
  }
  // Since z = sin(phi) * cos(teta), dividing by s leaves the cosine of Teta. acos cannot tell the
  // two sides apart, so the sign comes from x: (1, 0, 0) gives 90 and (-1, 0, 0) gives -90.
  teta = std::acos(limitaCosseno(z / s)) * 180.0 / PI;
  if (x < 0.0)
    teta = -teta;
}

// Only the copy x, y, z is normalised; vetor keeps the length that was typed. With (0, 3, 4), d is
// 5 and the copy (0, 0.6, 0.8) gives Phi 53.13 and Teta 0, while the fields still show 3 and 4.
void JanelaLuz::vetorParaAngulos()
{
  const double d = std::sqrt(vetor[0] * vetor[0] + vetor[1] * vetor[1] + vetor[2] * vetor[2]);
  // Written as a negation so that a NaN length takes this branch too.
  if (!(d > 0.0)) {
    // A vector of no length points nowhere: the last one stays.
    std::copy(vetorAnterior, vetorAnterior + 3, vetor);
    atualizaTextos();
    return;
  }
  std::copy(vetor, vetor + 3, vetorAnterior);
  const double x = vetor[0] / d, y = vetor[1] / d, z = vetor[2] / d;
  rotacaoPara(x, y, z);
  desenha();
  anguloDoVetor(x, y, z);
  atualizaTextos();
}

// The inverse of anguloDoVetor: Phi 90 and Teta 90 give (1, 0, 0) up to rounding. The result
// already has length 1, so it can go to rotacaoPara undivided.
void JanelaLuz::angulosParaVetor()
{
  const double p = phi * PI / 180.0, t = teta * PI / 180.0;
  vetor[0] = std::sin(p) * std::sin(t);
  vetor[1] = std::cos(p);
  vetor[2] = std::sin(p) * std::cos(t);
  std::copy(vetor, vetor + 3, vetorAnterior);
  rotacaoPara(vetor[0], vetor[1], vetor[2]);
  atualizaTextos();
  desenha();
}

// projeta works in place: pixel coordinates go in and the vector's components come out.
// rotacaoPara is not called, because eixo and angulo come from trackball.rotacao during a drag.
void JanelaLuz::vetorDoTrackball(int x, int y)
{
  double px = x, py = y, pz = 0.0;
  trackball.projeta(px, py, pz);
  vetor[0] = px;
  vetor[1] = py;
  vetor[2] = pz;
  std::copy(vetor, vetor + 3, vetorAnterior);
  anguloDoVetor(px, py, pz);
  atualizaTextos();
}

void JanelaLuz::botao(int botao, int pressionado, int x, int y)
{
  // The button arrives as the character '1', not the number 1. A release, or a press of another
  // button, ends the drag.
  if (botao == '1' && pressionado) {
    arrastando = 1;
    trackball.rotacao(largura / 2, altura / 2, x, y, eixo[0], eixo[1], eixo[2], angulo);
  } else {
    arrastando = 0;
  }
  desenha();
  vetorDoTrackball(x, y);
}

void JanelaLuz::movimento(int x, int y)
{
  if (!arrastando)
    return;
  // Measured from the canvas centre, as in botao, and not from the pointer's last position; both
  // calls need the same starting point.
  trackball.rotacao(largura / 2, altura / 2, x, y, eixo[0], eixo[1], eixo[2], angulo);
  vetorDoTrackball(x, y);
  desenha();
}

// Gets the whole text the key would produce and refuses it before a member changes. An accepted
// number goes straight into vetor, teta or phi, but the other forms wait until the field is left.
// The text 1.5 is stored as 1.5 and 1,5 as 1.
bool JanelaLuz::aceitaTexto(KelElement* campo, const char* texto)
{
  int i = 0;
  while (i < 5 && campos[i] != campo)
    ++i;
  if (i == 5 || texto == nullptr)
    return true;
  if (!numeroValido(texto))
    return false;
  double valor;
  {
    LocalidadeC localidade;
    valor = std::strtod(texto, nullptr); // stops at a ',' (and gives 0 for an empty text)
  }
  // The limits themselves are accepted: in Phi, typing 0 after 18 gives 180 and passes, while
  // typing 1 gives 181 and is refused.
  if ((i == 2 && valor < 0.0) || (i == 3 && (valor < -90.0 || valor > 90.0)) ||
      (i == 4 && (valor < 0.0 || valor > 180.0)))
    return false;
  if (i < 3)
    vetor[i] = valor;
  else if (i == 3)
    teta = valor;
  else
    phi = valor;
  return true;
}

// The vector stays as it is and no notification is sent; only the next mostra is told to start
// afresh.
void JanelaLuz::ok()
{
  reconstroi = 1;
  KelHide(dialogo);
}

void JanelaLuz::cancela()
{
  reconstroi = 1;
  // Going through vetorParaAngulos also restores the angles, fields and drawing, and tells the
  // owner, which may have followed the abandoned vector.
  std::copy(vetorSalvo, vetorSalvo + 3, vetor);
  vetorParaAngulos();
  KelHide(dialogo);
}

void JanelaLuz::redimensiona(int w, int h)
{
  largura = w;
  altura = h;
  // glViewport acts on the current context, so it depends on tornaCorrenteGL, while the trackball
  // is updated either way. A canvas of 400 by 300 gives the centre (200, 150) and the radius 150.
  if (tornaCorrenteGL(canvas))
    glViewport(0, 0, largura, altura);
  trackball.setCentro(largura / 2, altura / 2);
  trackball.setRaio(std::min(largura, altura) / 2);
}

void JanelaLuz::desenha()
{
  if (!tornaCorrenteGL(canvas))
    return;
  // OpenGL clamps this value to 1, the depth of the far plane.
  glClearDepth(1000.0);
  glClearColor(0.3f, 0.3f, 0.3f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  // With this enabled, the glColor3d calls below set the material of the lit surfaces.
  glEnable(GL_COLOR_MATERIAL);

  // The light turns with the arrow.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPushMatrix();
  glTranslated(0.0, 0.0, -3.0);
  glRotated(angulo / 2.0, eixo[0], eixo[1], eixo[2]);
  const GLfloat posicao[4] = {0.0f, 0.0f, 2.0f, 1.0f};
  const GLfloat difusa[4] = {0.95f, 0.95f, 0.95f, 1.0f};
  const GLfloat ambiente[4] = {0.05f, 0.05f, 0.05f, 1.0f};
  // OpenGL transforms the position by the modelview matrix in force at this call, so the rotation
  // has to be applied before it; the later glPopMatrix does not move the light.
  glLightfv(GL_LIGHT0, GL_POSITION, posicao);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, difusa);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambiente);
  glPopMatrix();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A canvas of no height gets the ratio 1.0 instead of a division by zero.
  gluPerspective(30.0, altura > 0 ? static_cast<double>(largura) / altura : 1.0, 1.0, 1000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glShadeModel(GL_SMOOTH);

  glTranslated(0.0, 0.0, -3.0);
  glBegin(GL_LINES);
  glVertex3d(-10.0, 0.0, 0.0);
  glVertex3d(10.0, 0.0, 0.0);
  glVertex3d(0.0, -10.0, 0.0);
  glVertex3d(0.0, 10.0, 0.0);
  glVertex3d(0.0, 0.0, -10.0);
  glVertex3d(0.0, 0.0, 10.0);
  glEnd();

  glColor3d(0.1, 0.1, 0.8);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glNormalPointer(GL_FLOAT, 0, normais);
  glVertexPointer(3, GL_FLOAT, 0, posicoes);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, VERTICES_ESFERA);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);

  // The arrow is modelled along +Z and turned as a whole: its tip is at 0.9, outside the sphere of
  // radius 0.5, the head widens up to 1.0, and the shaft runs on to 1.1.
  glRotated(angulo / 2.0, eixo[0], eixo[1], eixo[2]);
  glColor3d(0.7, 0.7, 0.1);
  const double raioCone = 0.025, raioHaste = 0.01;
  glBegin(GL_TRIANGLE_FAN);
  glNormal3d(0.0, 0.0, 1.0);
  glVertex3d(0.0, 0.0, 0.9);
  // Eight steps of 45 degrees; the ninth point repeats the first and closes the ring.
  for (int i = 0; i <= 8; ++i) {
    const double a = i * PI / 4.0;
    glNormal3d(std::cos(a), std::sin(a), 0.0);
    glVertex3d(raioCone * std::cos(a), raioCone * std::sin(a), 1.0);
  }
  glEnd();
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i <= 8; ++i) {
    const double a = i * PI / 4.0;
    glNormal3d(std::cos(a), std::sin(a), 0.0);
    glVertex3d(raioHaste * std::cos(a), raioHaste * std::sin(a), 1.0);
    glVertex3d(raioHaste * std::cos(a), raioHaste * std::sin(a), 1.1);
  }
  glEnd();
  glBegin(GL_LINES);
  glVertex3d(0.0, 0.0, 0.0);
  glVertex3d(0.0, 0.0, 0.9);
  glEnd();

  glFlush();
  KelGLSwapBuffers(canvas);
}
