/*
 * Edits a colour and opacity table by mouse: the colour strip with its marks lies along the bottom
 * of the canvas and the opacity curve above it, over an optional histogram of a chosen volume. A
 * left drag writes opacities and a right press on the strip adds or removes a mark; these changes
 * go straight into the table, then desenha redraws everything and informa tells the owner if
 * automatic update is on. Mouse rows count down from the top while drawing rows count up from the
 * bottom, and opacidadeEm converts between them. The table and the volume belong to others, so the
 * volume is checked again through volumeValido before it is read.
 */
#include "JanelaLut1D.h"

#include "LocalidadeC.h"
#include "Lut1D.h"
#include "Observavel.h"
#include "Quantizador.h"
#include "ServicosEditorLut.h"
#include "VolumeUChar.h"
#include "chamadasJanela.h"
#include "gr.h"
#include "kel.h"
#include "pedeCor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const int LINHA_FAIXA = 13;  // top row of the colour strip
const int BASE_CURVA = 15;   // row of opacity 0
const int PLANO = 256 * 256; // bytes of a histogram plane

int close_act(KelElement* e)
{
  JanelaLut1D* j = janelaDe<JanelaLut1D>(e);
  return j != nullptr ? j->fecha() : KEL_RESULT_DEFAULT;
}

// A filled triangle with its tip on the strip's top row, then its outline: white on dark marks.
void desenhaMarca(int xm, int r, int g, int b)
{
  const int pontos[3][2] = {{xm, LINHA_FAIXA}, {xm + 5, 1}, {xm - 5, 1}};
  grSetForeground(grEncodeColor(r, g, b));
  for (int modo : {0, 2}) {
    // The outline's colour depends on the sum of the components: 100, 100, 50 gives 250 and a
    // white outline, while pure red gives 255 and a black one.
    if (modo == 2)
      grSetForeground(r + g + b < 255 ? 0xFFFFFF : 0x000000);
    grBeginPolygon(modo);
    for (const auto& p : pontos)
      grPolygonVertex(p[0], p[1]);
    grEndPolygon();
  }
}

} // namespace

JanelaLut1D::JanelaLut1D(Janela* dono_)
    : Janela(dono_), tabela(nullptr), volume(nullptr), canvas(nullptr), leitura(nullptr), toggleHistograma(nullptr),
      toggleAutomatica(nullptr), botaoAtualizar(nullptr), botaoVolume(nullptr), desenhoCanvas(nullptr),
      desenhoDuplo(nullptr), largura(LARGURA_INICIAL), altura(ALTURA_INICIAL), automatico(1), arrastando(0),
      ultimoX(0), ultimoY(0), planos{}, histogramaCalculado(0), histogramaMostrado(0), tamanhoCanvas{},
      textoLeitura{}
{
  // The parentheses zero the planes, so getImagemHistograma has defined bytes to show before any
  // histogram is calculated.
  for (unsigned char*& p : planos)
    p = new unsigned char[PLANO]();
  criaDialogo();
}

JanelaLut1D::JanelaLut1D() : JanelaLut1D(static_cast<Janela*>(nullptr)) {}

JanelaLut1D::JanelaLut1D(Lut1D* tabela_) : JanelaLut1D(static_cast<Janela*>(nullptr))
{
  // The table is set after the delegated constructor has built the dialog, because setLut1D writes
  // the dialog's title.
  setLut1D(tabela_);
}

JanelaLut1D::JanelaLut1D(Janela* dono_, Lut1D* tabela_) : JanelaLut1D(dono_)
{
  setLut1D(tabela_);
}

JanelaLut1D::~JanelaLut1D()
{
  for (unsigned char* p : planos)
    delete[] p;
  // Destruction runs from the top down: the double buffer draws on the canvas, and the canvas on
  // an element of the dialog.
  if (desenhoDuplo != nullptr)
    grDestroyCanvas(desenhoDuplo);
  if (desenhoCanvas != nullptr)
    grDestroyCanvas(desenhoCanvas);
  KelDestroy(dialogo);
}

void JanelaLut1D::criaDialogo()
{
  using J = JanelaLut1D;
  KelSetFunction("JanelaLut1D_repaint_act", KelToCallback(chamadaDesenho<J, &J::desenha>));
  KelSetFunction("JanelaLut1D_resize_act", KelToCallback(chamadaTamanho<J, &J::redimensiona>));
  KelSetFunction("JanelaLut1D_button_act", KelToCallback(chamadaBotao<J, &J::botao>));
  KelSetFunction("JanelaLut1D_motion_act", KelToCallback(chamadaMovimento<J, &J::movimento>));
  KelSetFunction("JanelaLut1D_close_act", KelToCallback(close_act));
  KelSetFunction("JanelaLut1D_atualizar_act", KelToCallback(chamada<J, &J::atualizar>));
  KelSetFunction("JanelaLut1D_automatica_act", KelToCallback(chamadaToggle<J, &J::automatica>));
  KelSetFunction("JanelaLut1D_histograma_act", KelToCallback(chamadaToggle<J, &J::histograma>));
  KelSetFunction("JanelaLut1D_vol_primario_act", KelToCallback(chamada<J, &J::volumePrimario>));

  auto caixa = [](KelElement* filho) {
    KelElement* v = KelVbox(filho, nullptr);
    KelSetAttributes(v, "EXPAND=HORIZONTAL, GAP=5, MARGIN=5x5");
    return v;
  };
  auto moldura = [](const char* titulo, KelElement* filho) {
    KelElement* f = KelFrame(filho);
    if (titulo != nullptr)
      KelSetAttribute(f, "TITLE", titulo);
    return f;
  };

  botaoVolume = KelButton("Volume Primário", "JanelaLut1D_vol_primario_act");
  KelSetAttribute(botaoVolume, "EXPAND", "HORIZONTAL");
  poeJanela(botaoVolume, this);
  toggleHistograma = KelToggle("Histograma", "JanelaLut1D_histograma_act");
  KelSetAttribute(toggleHistograma, "VALUE", "OFF");
  // There is nothing to count until volumePrimario has a volume, and it is that method which
  // activates the toggle.
  KelSetAttribute(toggleHistograma, "ACTIVE", "OFF");
  toggleAutomatica = KelToggle("Atualizar Automaticamente", "JanelaLut1D_automatica_act");
  KelSetAttribute(toggleAutomatica, "VALUE", "ON");
  poeJanela(toggleAutomatica, this);
  botaoAtualizar = KelButton("Atualizar", "JanelaLut1D_atualizar_act");
  // Matches the initial state of automatico, which is 1; automatica switches the button
  // afterwards.
  KelSetAttribute(botaoAtualizar, "ACTIVE", "NO");
  poeJanela(botaoAtualizar, this);
  KelElement* atualizacao = caixa(toggleAutomatica);
  KelAppend(atualizacao, botaoAtualizar);

  KelElement* esquerda = KelVbox(moldura("Domínio", caixa(botaoVolume)), moldura("Background", caixa(toggleHistograma)),
                                 KelFill(), moldura(nullptr, atualizacao), nullptr);
  KelSetAttributes(esquerda, "EXPAND=VERTICAL, GAP=5, MARGIN=5x5");

  canvas = KelCanvas("JanelaLut1D_repaint_act");
  std::snprintf(tamanhoCanvas, sizeof tamanhoCanvas, "%dx%d", largura, altura);
  KelSetAttribute(canvas, "RASTERSIZE", tamanhoCanvas);
  KelSetAttribute(canvas, "EXPAND", "YES");
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaLut1D_resize_act");
  KelSetAttribute(canvas, "BUTTON_CB", "JanelaLut1D_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "JanelaLut1D_motion_act");
  poeJanela(canvas, this);
  // Starts as two empty lines, the same shape as the two-line reading that movimento writes.
  std::strcpy(textoLeitura, "\n");
  leitura = KelLabel(textoLeitura);
  KelSetAttribute(leitura, "EXPAND", "HORIZONTAL");
  KelElement* molduraCanvas = KelFrame(canvas);
  KelSetAttribute(molduraCanvas, "EXPAND", "YES");
  KelElement* molduraLeitura = KelFrame(leitura);
  KelSetAttribute(molduraLeitura, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(molduraCanvas, molduraLeitura, nullptr);

  KelElement* colunas = KelHbox(esquerda, direita, nullptr);
  KelSetAttributes(colunas, "EXPAND=YES, GAP=5");
  dialogo = KelDialog(colunas);
  KelSetAttribute(dialogo, "RESIZE", "YES");
  KelSetAttribute(dialogo, "TITLE", "Tabela De Cores e Opacidade 1D");
  KelSetAttribute(dialogo, "CLOSE_CB", "JanelaLut1D_close_act");
  poeJanela(dialogo, this);
  KelMap(dialogo);
  // The drawing canvas needs the native window that KelMap has just made. If either canvas cannot
  // be created, desenhoDuplo stays null and desenha does nothing.
  desenhoCanvas = grCreateCanvas(grDriverKelCanvas(), canvas);
  if (desenhoCanvas != nullptr)
    desenhoDuplo = grCreateCanvas(grDriverDoubleBuffer(), desenhoCanvas);
}

void JanelaLut1D::setLut1D(Lut1D* nova)
{
  // A null table leaves the old title in place, and the next desenha shows an empty canvas.
  tabela = nova;
  if (tabela == nullptr)
    return;
  setNome(tabela->getNome());
  KelSetAttribute(dialogo, "TITLE", nome);
}

Lut1D* JanelaLut1D::getLut1D() const
{
  return tabela;
}

KelElement* JanelaLut1D::getDialogo() const
{
  return dialogo;
}

KelElement* JanelaLut1D::getCanvas() const
{
  return canvas;
}

VolumeUChar* JanelaLut1D::getVolumePrimario() const
{
  return volume;
}

int JanelaLut1D::getLargura() const
{
  return largura;
}

int JanelaLut1D::getAltura() const
{
  return altura;
}

const unsigned char* JanelaLut1D::getImagemHistograma(int plano) const
{
  return plano >= 0 && plano < 3 ? planos[plano] : nullptr;
}

int JanelaLut1D::mostra()
{
  KelShow(dialogo);
  desenha();
  return KEL_RESULT_DEFAULT;
}

// Drops the borrowed pointers as well as hiding, so a table or volume deleted while the window is
// hidden is not touched from here. A table must be given again through setLut1D before the window
// can edit.
int JanelaLut1D::esconde()
{
  volume = nullptr;
  tabela = nullptr;
  histogramaCalculado = 0;
  histogramaMostrado = 0;
  arrastando = 0;
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

// Null when there is no owner or when the owner does not offer these services; callers test for
// it.
ServicosEditorLut* JanelaLut1D::servicos() const
{
  return dynamic_cast<ServicosEditorLut*>(dono);
}

// Gives the chosen volume only while its life token holds and the owner still lists it. The token
// is tested first, before the pointer is handed to anyone. On failure the volume is forgotten
// together with its histogram, so the next desenha leaves the background out.
VolumeUChar* JanelaLut1D::volumeValido()
{
  if (volume == nullptr)
    return nullptr;
  ServicosEditorLut* s = servicos();
  if (Observavel::existe(vidaVolume) && s != nullptr && s->contemVolume(volume))
    return volume;
  volume = nullptr;
  histogramaCalculado = 0;
  histogramaMostrado = 0;
  return nullptr;
}

void JanelaLut1D::informa()
{
  if (dono != nullptr)
    dono->notifica(this);
}

// The horizontal scale shared by drawing and mouse: 512 pixels for 256 entries give 2. The table
// must not be null, and with no entries the division has no usable result.
float JanelaLut1D::pixelsPorEntrada() const
{
  return static_cast<float>(largura) / static_cast<float>(tabela->getTamanho());
}

float JanelaLut1D::opacidadeEm(int y) const
{
  return static_cast<float>(altura - y - BASE_CURVA) / static_cast<float>(altura - BASE_CURVA);
}

int JanelaLut1D::limitaY(int y) const
{
  return std::max(0, std::min(y, altura - BASE_CURVA));
}

void JanelaLut1D::desenha()
{
  if (desenhoDuplo == nullptr)
    return;
  grActivateCanvas(desenhoDuplo);
  grSetBackground(0xFFFFFF);
  grClear();
  // Without a table (none given yet, or the project deleted it) the canvas stays empty.
  const int n = tabela != nullptr ? tabela->getTamanho() : 0;
  if (n <= 0) {
    grFlush();
    return;
  }
  // The histogram is painted first, so that the curve, the strip and the marks stay visible over
  // it.
  const float s = pixelsPorEntrada();
  if (histogramaMostrado)
    grPutImageRectRGB(256, 256, planos[0], planos[1], planos[2], 0, BASE_CURVA, largura, altura, 0, 0, 0, 0);
  grSetForeground(0x000000);
  grDrawLine(0, LINHA_FAIXA, largura - 1, LINHA_FAIXA);

  const int espessura = grSetLineWidth(3);
  const float h = static_cast<float>(altura - BASE_CURVA);
  // Each segment joins two neighbouring entries, so a table with a single entry shows no curve.
  for (int i = 1; i < n; ++i)
    grDrawLine(static_cast<int>((i - 1) * s), static_cast<int>(h * tabela->getOpacidade(i - 1) + BASE_CURVA),
               static_cast<int>(i * s), static_cast<int>(h * tabela->getOpacidade(i) + BASE_CURVA));
  grSetLineWidth(espessura);

  // Table entries per pixel, the inverse of s. With 256 entries over 512 pixels the step is 0.5,
  // so each entry colours two columns and the last column falls on entry 255.
  const float passo = static_cast<float>(n) / static_cast<float>(largura);
  float a = 0.0f;
  for (int x = 0; x < largura; ++x, a += passo) {
    unsigned char r, g, b, o;
    tabela->getCorOpacidadeBytes(static_cast<int>(a), &r, &g, &b, &o);
    grSetForeground(grEncodeColor(r, g, b));
    grDrawLine(x, 0, x, LINHA_FAIXA);
  }

  for (int k = 0; k < tabela->getNumMarcas(); ++k) {
    const MarcaCor& m = tabela->getMarca(k);
    desenhaMarca(static_cast<int>(m.indice * s), static_cast<int>(255 * m.r), static_cast<int>(255 * m.g),
                 static_cast<int>(255 * m.b));
  }
  grFlush();
}

// Only the size is kept: the scales are worked out from it at each use, so nothing else has to be
// updated.
void JanelaLut1D::redimensiona(int largura_, int altura_)
{
  largura = largura_;
  altura = altura_;
}

// A left press sets one opacity and begins a drag. Events that neither branch takes, the left
// button's release among them, reach the last line and end the drag.
void JanelaLut1D::botao(int b, int pressionado, int x, int y)
{
  if (b == '1' && pressionado && tabela != nullptr) {
    // A press on the strip is pulled up to the base of the curve and so sets opacity 0.
    y = limitaY(y);
    arrastando = 1;
    ultimoX = x;
    ultimoY = y;
    tabela->setOpacidade(static_cast<int>(x / pixelsPorEntrada()), opacidadeEm(y));
    desenha();
    if (automatico == 1)
      informa();
    return;
  }
  // The strip in mouse rows: with a height of 215 it begins at y = 200.
  if (b == '3' && pressionado && tabela != nullptr && altura - y <= BASE_CURVA) {
    const int n = tabela->getTamanho();
    // The rounded entry reaches N at the right edge: the last entry stands for it.
    const int e = std::max(0, std::min(static_cast<int>(x / pixelsPorEntrada() + 0.5f), n - 1));
    // The same press works both ways: an entry that has a mark loses it, one without gets a mark
    // in the colour picked, starting from the entry's present colour. Cancelling the dialog adds
    // nothing.
    const int k = tabela->procuraMarca(e);
    if (k >= 0) {
      tabela->removeMarca(k);
    } else {
      unsigned char r, g, bb, o;
      tabela->getCorOpacidadeBytes(e, &r, &g, &bb, &o);
      // The colour dialog runs the event loop: the table may have gone meanwhile.
      if (pedeCor(KEL_POS_MOUSE, KEL_POS_MOUSE, &r, &g, &bb) == 1 && tabela != nullptr)
        tabela->insereMarca(e, r / 255.0f, g / 255.0f, bb / 255.0f);
    }
    desenha();
    if (automatico == 1)
      informa();
    return;
  }
  arrastando = 0;
}

void JanelaLut1D::movimento(int x, int y)
{
  // Outside the width the last point is left as it was, so a drag that comes back in is joined to
  // it by a straight line.
  if (tabela == nullptr || x < 0 || x > largura)
    return;
  const int n = tabela->getTamanho();
  if (n <= 0)
    return;
  const float s = pixelsPorEntrada();
  // Rounds to the nearest entry, then keeps within both the table and the 256 byte codes, since
  // the same number is looked up in the volume's quantiser.
  const int e = std::max(0, std::min(std::min(static_cast<int>(x / s + 0.5f), 255), n - 1));
  unsigned char r, g, b, a;
  tabela->getCorOpacidadeBytes(e, &r, &g, &b, &a);
  VolumeUChar* v = volumeValido();
  Quantizador* q = v != nullptr ? v->getQuantizador() : nullptr;
  {
    // The inner block ends this object's life right after the text is formatted.
    LocalidadeC localidade;
    if (q != nullptr)
      std::snprintf(textoLeitura, sizeof textoLeitura, "[%.3d]\t R:%d\t G:%d\t B:%d\t A:%.2f \nValor: %f", e, r, g, b,
                    a / 255.0, static_cast<double>(q->tabela(e)));
    else
      std::snprintf(textoLeitura, sizeof textoLeitura, "[%.3d]\t R:%d\t G:%d\t B:%d\t A:%.2f \nValor: N/D", e, r, g, b,
                    a / 255.0);
  }
  KelSetAttribute(leitura, "TITLE", textoLeitura);
  if (!arrastando)
    return;
  y = limitaY(y);
  int x0 = ultimoX, y0 = ultimoY, x1 = x, y1 = y;
  // The ends are put in order from left to right, each row moving with its column, so that one
  // loop serves both directions of the drag.
  if (ultimoX >= x) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const float o0 = opacidadeEm(y0), o1 = opacidadeEm(y1);
  // Fast movements skip pixels, so the opacities between the two points are interpolated. From 0.2
  // at x = 100 to 0.6 at x = 104, at 2 pixels per entry, pixel 101 writes 0.3 to entry 50, 102 and
  // 103 write 0.4 and then 0.5 to entry 51, and 104 writes 0.6 to entry 52. Starting after x0 also
  // means that a purely vertical movement runs no step and never divides by zero.
  for (int p = x0 + 1; p <= x1; ++p) {
    const int i = static_cast<int>(p / s);
    if (i >= 0 && i < n)
      tabela->setOpacidade(i, o0 + (p - x0) * (o1 - o0) / (x1 - x0));
  }
  desenha();
  if (automatico == 1)
    informa();
  // The next movement continues from here, with the row already limited.
  ultimoX = x;
  ultimoY = y;
}

int JanelaLut1D::fecha()
{
  // Leaves the closing to the toolkit's default; unlike esconde, it keeps the table and the
  // volume.
  return KEL_RESULT_DEFAULT;
}

void JanelaLut1D::atualizar()
{
  informa();
}

void JanelaLut1D::automatica()
{
  if (toggleLigado(toggleAutomatica)) {
    automatico = 1;
    KelSetAttribute(botaoAtualizar, "ACTIVE", "NO");
    // Reports at once, so that changes made while automatic update was off reach the owner.
    informa();
  } else {
    automatico = 0;
    KelSetAttribute(botaoAtualizar, "ACTIVE", "YES");
  }
}

// Needs a volume that is not null; both callers make sure of it first. The result is a grey bar
// chart in the three planes, one column per class, scaled so that the largest class fills the full
// height.
void JanelaLut1D::calculaHistograma()
{
  cursorOcupado();
  int classes[256] = {};
  const int maior = volume->calculaHistograma(classes);
  // The product is taken in 64 bits because a class of 8,388,608 samples times 256 already
  // overflows an int. With a largest class of 1000, a class of 250 gives a bar of 64 rows.
  for (int k = 0; k < 256; ++k) {
    // A volume without codes (largest class 0) shows a white image.
    const int64_t h = maior > 0 ? static_cast<int64_t>(classes[k]) * 256 / maior : 0;
    for (int r = 0; r < 256; ++r) {
      const unsigned char c = r < h ? 127 : 255;
      for (unsigned char* p : planos)
        p[r * 256 + k] = c;
    }
  }
  histogramaCalculado = 1;
  cursorNormal();
}

void JanelaLut1D::histograma()
{
  // Turning the toggle off only hides the histogram: the planes stay calculated and are reused
  // when it is turned on again for the same volume.
  if (!toggleLigado(toggleHistograma)) {
    histogramaMostrado = 0;
    desenha();
    return;
  }
  if (volumeValido() == nullptr)
    return;
  if (!histogramaCalculado)
    calculaHistograma();
  histogramaMostrado = 1;
  desenha();
  informa();
}

void JanelaLut1D::volumePrimario()
{
  cursorOcupado();
  ServicosEditorLut* s = servicos();
  VolumeUChar* escolhido = s != nullptr ? s->escolheVolume() : nullptr;
  // When no volume is chosen, the previous one and its histogram stay as they were.
  if (escolhido == nullptr) {
    cursorNormal();
    return;
  }
  volume = escolhido;
  // Kept along with the pointer, so that volumeValido can tell later whether the volume still
  // exists.
  vidaVolume = escolhido->getVida();
  KelSetAttribute(toggleHistograma, "ACTIVE", "ON");
  // The planes still show the previous volume. With the toggle on they are calculated again now;
  // otherwise they are marked as out of date, and histograma does it when next turned on.
  if (toggleLigado(toggleHistograma)) {
    calculaHistograma();
    histogramaMostrado = 1;
  } else {
    histogramaCalculado = 0;
    histogramaMostrado = 0;
  }
  desenha();
  cursorNormal();
}
