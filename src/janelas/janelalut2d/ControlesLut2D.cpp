/*
 * Builds the controls of the table editor and passes events between them and the JanelaLut2D
 * object. Events arrive at the callbacks below, which recover the window from the element with
 * janelaDe and forward to one of its members. In the other direction, the class methods change the
 * controls by setting toolkit attributes on the stored element pointers. Those pointers are null
 * until criaDialogo has run, so it has to come before the methods that set or read a control. Most
 * of the state lives in the controls themselves, and the class keeps only element pointers and
 * text buffers.
 */
#include "ControlesLut2D.h"

#include "DesenhoLut2D.h"
#include "LocalidadeC.h"
#include "chamadasJanela.h"
#include "criaImagensLut2D.h"
#include "kel.h"

#include <cstdio>
#include <cstring>

namespace {

// The window's own answer goes back to the toolkit, so teclado decides what happens to the key. An
// element with no window attached gives the default result.
int keyboard_act(KelElement* e, int tecla)
{
  JanelaLut2D* j = janelaDe<JanelaLut2D>(e);
  return j != nullptr ? j->teclado(tecla) : KEL_RESULT_DEFAULT;
}

// The tool is a template argument because the callback signature has no room for it: each tool
// gets a function of its own to register. The toggle's state is ignored here, so
// selecionaFerramenta is called whether the toggle went on or off.
template <int F>
int ferramenta_act(KelElement* e, int)
{
  if (JanelaLut2D* j = janelaDe<JanelaLut2D>(e))
    j->selecionaFerramenta(F);
  return KEL_RESULT_DEFAULT;
}

// Acts only when the toggle is on at the time of the call. When a radio moves from one view to
// another, the toggle that went off must not change the view.
template <int V>
int visao_act(KelElement* e, int)
{
  JanelaLut2D* j = janelaDe<JanelaLut2D>(e);
  if (j != nullptr && toggleLigado(e))
    j->mudaVisao(V);
  return KEL_RESULT_DEFAULT;
}

int vol_primario_act(KelElement* e)
{
  if (JanelaLut2D* j = janelaDe<JanelaLut2D>(e))
    j->escolheVolume(1);
  return KEL_RESULT_DEFAULT;
}

int vol_secundario_act(KelElement* e)
{
  // The deviations field is enabled before the volume is chosen, so whatever escolheVolume sets on
  // the controls comes last and stands.
  if (JanelaLut2D* j = janelaDe<JanelaLut2D>(e)) {
    j->habilitaDesvios(true);
    j->escolheVolume(2);
  }
  return KEL_RESULT_DEFAULT;
}

int cor1d_opac2d_act(KelElement* e, int)
{
  JanelaLut2D* j = janelaDe<JanelaLut2D>(e);
  // Colouring by the marks makes no use of the deviations field, so it is greyed before the
  // colours are applied. A toggle going off changes nothing.
  if (j != nullptr && toggleLigado(e)) {
    j->habilitaDesvios(false);
    j->aplicaCor1D();
  }
  return KEL_RESULT_DEFAULT;
}

int avo_act(KelElement* e, int)
{
  JanelaLut2D* j = janelaDe<JanelaLut2D>(e);
  // Both a missing window and a toggle going off leave early, so the deviations field is enabled
  // only for a real choice of AVO.
  if (j == nullptr || !toggleLigado(e))
    return KEL_RESULT_DEFAULT;
  j->habilitaDesvios(true);
  // When calculaAVO reports failure the toolkit gets KEL_RESULT_IGNORE instead of the default
  // result.
  return j->calculaAVO() ? KEL_RESULT_DEFAULT : KEL_RESULT_IGNORE;
}

int nada_act(KelElement*)
{
  return KEL_RESULT_DEFAULT;
}

// M is handed to ordena unchanged; the menu registers 2 for bringing a region to the front and 3
// for sending it to the back.
template <int M>
int ordena_act(KelElement* e)
{
  if (JanelaLut2D* j = janelaDe<JanelaLut2D>(e))
    j->ordena(M);
  return KEL_RESULT_DEFAULT;
}

} // namespace

ControlesLut2D::ControlesLut2D(JanelaLut2D& janela_)
    : ParteDaJanelaLut2D(janela_), canvas(nullptr), leitura(nullptr), menuRegiao(nullptr), botaoPrimario(nullptr),
      botaoSecundario(nullptr), toggleOpacidade(nullptr), toggleCor(nullptr), toggleHistograma(nullptr),
      toggleCrossPlot(nullptr), toggleCor1D(nullptr), toggleAVO(nullptr), textoDesvios(nullptr), rotulosDesvios{},
      toggleRetangulo(nullptr), toggleElipse(nullptr), togglePoligono(nullptr), toggleAutomatica(nullptr),
      botaoAtualizar(nullptr), tamanhoCanvas{}, textoLeitura{}, valorDesvios{}
{
}

// Only the menu is destroyed here, and it is null if criaDialogo never ran. The dialog was handed
// to the caller of criaDialogo and is not touched.
ControlesLut2D::~ControlesLut2D()
{
  if (menuRegiao != nullptr)
    KelDestroy(menuRegiao);
}

// Works in three steps: registers the callbacks by name, creates the images, then builds the
// elements from the inside out, children before the boxes that hold them. The action strings given
// to the elements must match the registered names exactly, since the compiler cannot check them.
KelElement* ControlesLut2D::criaDialogo()
{
  using J = JanelaLut2D;
  KelSetFunction("JanelaLut2D_repaint_act", KelToCallback(chamadaDesenho<J, &J::desenha>));
  KelSetFunction("JanelaLut2D_resize_act", KelToCallback(chamadaTamanho<J, &J::redimensiona>));
  KelSetFunction("JanelaLut2D_button_act", KelToCallback(chamadaBotao<J, &J::botao>));
  KelSetFunction("JanelaLut2D_motion_act", KelToCallback(chamadaMovimento<J, &J::movimento>));
  KelSetFunction("JanelaLut2D_keyboard_act", KelToCallback(keyboard_act));
  KelSetFunction("JanelaLut2D_rectangle_act", KelToCallback(ferramenta_act<J::RETANGULO>));
  KelSetFunction("JanelaLut2D_polygon_act", KelToCallback(ferramenta_act<J::POLIGONO>));
  KelSetFunction("JanelaLut2D_ellipse_act", KelToCallback(ferramenta_act<J::ELIPSE>));
  KelSetFunction("JanelaLut2D_opacity_act", KelToCallback(visao_act<J::OPACIDADE>));
  KelSetFunction("JanelaLut2D_histogram_act", KelToCallback(visao_act<J::HISTOGRAMA>));
  KelSetFunction("JanelaLut2D_color_act", KelToCallback(visao_act<J::COR>));
  KelSetFunction("JanelaLut2D_xplot_act", KelToCallback(visao_act<J::CROSS_PLOT>));
  KelSetFunction("JanelaLut2D_atualizar_act", KelToCallback(chamada<J, &J::atualizar>));
  KelSetFunction("JanelaLut2D_automatica_act", KelToCallback(chamadaToggle<J, &J::automatica>));
  KelSetFunction("JanelaLut2D_vol_primario_act", KelToCallback(vol_primario_act));
  KelSetFunction("JanelaLut2D_vol_secundario_act", KelToCallback(vol_secundario_act));
  KelSetFunction("JanelaLut2D_cor1d_opac2d_act", KelToCallback(cor1d_opac2d_act));
  KelSetFunction("JanelaLut2D_avo_act", KelToCallback(avo_act));
  KelSetFunction("param_trapesio_act", KelToCallback(chamada<J, &J::editaParametros>));
  KelSetFunction("avanca_act", KelToCallback(nada_act));
  KelSetFunction("recua_act", KelToCallback(nada_act));
  KelSetFunction("frente_act", KelToCallback(ordena_act<2>));
  KelSetFunction("tras_act", KelToCallback(ordena_act<3>));
  // Creates the images before the tool toggles refer to them by name in IMAGE and IMINACTIVE.
  criaImagensLut2D();

  // Attaches the window to an element and returns the element, so it can wrap a creation call. A
  // control whose callback uses janelaDe has to pass through here; otherwise the callback finds no
  // window and does nothing.
  auto comJanela = [this](KelElement* e) {
    poeJanela(e, &janela);
    return e;
  };
  // The handle is the name by which a radio's VALUE picks this toggle; null leaves it unnamed. A
  // null title is for the toggles that show an image.
  auto toggle = [&](const char* titulo, const char* acao, const char* handle) {
    KelElement* t = comJanela(KelToggle(titulo, acao));
    if (handle != nullptr)
      KelSetHandleName(handle, t);
    return t;
  };
  auto botao = [&](const char* titulo, const char* acao) {
    KelElement* b = comJanela(KelButton(titulo, acao));
    KelSetAttribute(b, "EXPAND", "HORIZONTAL");
    return b;
  };
  auto moldura = [](const char* titulo, KelElement* filho) {
    KelElement* f = KelFrame(filho);
    if (titulo != nullptr)
      KelSetAttribute(f, "TITLE", titulo);
    return f;
  };

  // Upper part: the volumes, the view, the colouring and the deviations.
  botaoPrimario = botao("Volume Primário", "JanelaLut2D_vol_primario_act");
  botaoSecundario = botao("Volume Secundário", "JanelaLut2D_vol_secundario_act");
  // Inactive until primarioEscolhido, because a secondary volume makes sense only beside a primary
  // one.
  KelSetAttribute(botaoSecundario, "ACTIVE", "NO");
  KelElement* dominio = KelVbox(botaoPrimario, botaoSecundario, nullptr);
  KelSetAttributes(dominio, "GAP=5, MARGIN=5x5, EXPAND=HORIZONTAL");

  toggleOpacidade = toggle("Opacidade", "JanelaLut2D_opacity_act", "opacity");
  toggleCor = toggle("Cor", "JanelaLut2D_color_act", "color");
  toggleHistograma = toggle("Histograma", "JanelaLut2D_histogram_act", "histogram");
  // This view and the cross-plot start inactive and are enabled through habilitaVistasEstatistica.
  KelSetAttribute(toggleHistograma, "ACTIVE", "NO");
  toggleCrossPlot = toggle("Cross Plot", "JanelaLut2D_xplot_act", "xplot");
  KelSetAttribute(toggleCrossPlot, "ACTIVE", "NO");
  KelElement* vistas = KelVbox(toggleOpacidade, toggleCor, toggleHistograma, toggleCrossPlot, nullptr);
  KelSetAttribute(vistas, "GAP", "5");
  KelElement* radioVistas = KelRadio(vistas);
  // VALUE takes the handle name of the toggle to switch on, so the toggles must already have been
  // named, which the toggle lambda did.
  KelSetAttribute(radioVistas, "VALUE", "opacity");

  toggleCor1D = toggle("Cor 1D + Opacidade 2D", "JanelaLut2D_cor1d_opac2d_act", "JL2D_Cor1D_Opac2D");
  toggleAVO = toggle("AVO", "JanelaLut2D_avo_act", nullptr);
  // Offered only after secundarioEscolhido; marcaTipo and primarioEscolhido withdraw it again.
  KelSetAttribute(toggleAVO, "ACTIVE", "NO");
  KelElement* tipos = KelVbox(toggleCor1D, toggleAVO, nullptr);
  KelSetAttribute(tipos, "GAP", "5");
  KelElement* radioTipos = KelRadio(tipos);
  KelSetAttribute(radioTipos, "VALUE", "JL2D_Cor1D_Opac2D");

  rotulosDesvios[0] = comJanela(KelLabel("Número Máximo"));
  rotulosDesvios[1] = comJanela(KelLabel("de Desvios Padrão"));
  // The same grey that habilitaDesvios(false) gives these labels.
  for (KelElement* r : rotulosDesvios)
    KelSetAttribute(r, "FGCOLOR", "127 127 127");
  textoDesvios = comJanela(KelText("JanelaLut2D_desvios_act"));
  KelSetAttribute(textoDesvios, "EXPAND", "HORIZONTAL");
  std::strcpy(valorDesvios, "4");
  KelSetAttribute(textoDesvios, "VALUE", valorDesvios);
  KelElement* desvios =
      KelHbox(KelVbox(rotulosDesvios[0], rotulosDesvios[1], KelFill(), nullptr), textoDesvios, KelFill(), nullptr);
  KelSetAttributes(desvios, "ALIGNMENT=ABOTTOM, EXPAND=HORIZONTAL, GAP=0, MARGIN=2x2");

  KelElement* superior = KelVbox(KelFill(), moldura("Domínio 2D", dominio), moldura("Background", radioVistas),
                                 moldura("Tipo de Lut", radioTipos), desvios, KelFill(), nullptr);
  KelSetAttribute(superior, "EXPAND", "HORIZONTAL");

  // Lower part: the tools and the update.
  toggleRetangulo = toggle(nullptr, "JanelaLut2D_rectangle_act", "rectangle");
  KelSetAttribute(toggleRetangulo, "IMAGE", "JL2D_img_rectangle");
  toggleElipse = toggle(nullptr, "JanelaLut2D_ellipse_act", "ellipse");
  KelSetAttribute(toggleElipse, "IMAGE", "JL2D_img_ellipse");
  KelSetAttribute(toggleElipse, "IMINACTIVE", "JL2D_img_ellipse_off");
  KelSetAttribute(toggleElipse, "ACTIVE", "NO");
  togglePoligono = toggle(nullptr, "JanelaLut2D_polygon_act", "polygon");
  KelSetAttribute(togglePoligono, "IMAGE", "JL2D_img_polygon");
  for (KelElement* t : {toggleRetangulo, toggleElipse, togglePoligono})
    KelSetAttribute(t, "EXPAND", "NO");
  // The tools sit in a plain box, not in a radio, so switching one on does not by itself switch
  // off another. desligaFerramenta clears them one at a time.
  KelElement* ferramentas = KelHbox(KelFill(), toggleRetangulo, toggleElipse, togglePoligono, KelFill(), nullptr);
  KelSetAttributes(ferramentas, "GAP=5, EXPAND=HORIZONTAL");
  KelElement* regioes = moldura("Regiões", ferramentas);
  KelSetAttribute(regioes, "EXPAND", "HORIZONTAL");

  toggleAutomatica = toggle("Atualizar automaticamente", "JanelaLut2D_automatica_act", nullptr);
  // Automatic updating starts on, and the manual button below starts inactive to match. Change the
  // two initial states together.
  KelSetAttribute(toggleAutomatica, "VALUE", "ON");
  KelSetAttribute(toggleAutomatica, "EXPAND", "VERTICAL");
  botaoAtualizar = botao("Atualizar", "JanelaLut2D_atualizar_act");
  KelSetAttribute(botaoAtualizar, "ACTIVE", "NO");
  KelElement* atualizacao = KelVbox(toggleAutomatica, botaoAtualizar, nullptr);
  KelSetAttributes(atualizacao, "GAP=5, MARGIN=5x5, EXPAND=HORIZONTAL");

  KelElement* inferior = KelVbox(KelFill(), regioes, moldura(nullptr, atualizacao), nullptr);
  KelSetAttribute(inferior, "EXPAND", "YES");
  KelElement* esquerda = KelVbox(superior, inferior, nullptr);
  KelSetAttribute(esquerda, "EXPAND", "VERTICAL");

  // The canvas and the read-out.
  canvas = comJanela(KelCanvas("JanelaLut2D_repaint_act"));
  // The initial size comes from the drawing part, so that part must exist before the dialog is
  // built. A width of 640 and a height of 480 give "640x480"; two int values of any size fit the
  // 32 bytes.
  std::snprintf(tamanhoCanvas, sizeof tamanhoCanvas, "%dx%d", desenho().getLargura(), desenho().getAltura());
  KelSetAttribute(canvas, "RASTERSIZE", tamanhoCanvas);
  KelSetAttribute(canvas, "EXPAND", "YES");
  KelSetAttribute(canvas, "BUTTON_CB", "JanelaLut2D_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "JanelaLut2D_motion_act");
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaLut2D_resize_act");
  KelSetAttribute(canvas, "K_ANY", "JanelaLut2D_keyboard_act");
  // Two line breaks make the empty label three lines tall, the same number of lines that
  // mostraLeitura writes later.
  std::strcpy(textoLeitura, "\n\n");
  leitura = KelLabel(textoLeitura);
  KelSetAttribute(leitura, "EXPAND", "HORIZONTAL");
  KelElement* molduraLeitura = KelFrame(leitura);
  KelSetAttribute(molduraLeitura, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(canvas, molduraLeitura, nullptr);

  KelElement* colunas = KelHbox(esquerda, direita, nullptr);
  KelSetAttribute(colunas, "GAP", "5");
  KelElement* dialogo = KelDialog(KelHbox(colunas, nullptr));

  // The region popup.
  KelElement* avanca = KelItem("Avança um", "avanca_act");
  KelElement* recua = KelItem("Recua um", "recua_act");
  // These two items have no window attached and need none, since nada_act does not look for one.
  KelSetAttribute(avanca, "ACTIVE", "NO");
  KelSetAttribute(recua, "ACTIVE", "NO");
  KelElement* ordenacao = KelMenu(avanca, recua, comJanela(KelItem("Traz para frente", "frente_act")),
                                  comJanela(KelItem("Leva para trás", "tras_act")), nullptr);
  menuRegiao = KelMenu(comJanela(KelItem("Funcão Trapésio", "param_trapesio_act")), KelSubmenu("Ordenação", ordenacao),
                       nullptr);
  return dialogo;
}

KelElement* ControlesLut2D::getCanvas() const
{
  return canvas;
}

KelElement* ControlesLut2D::getMenuRegiao() const
{
  return menuRegiao;
}

void ControlesLut2D::abreMenuRegiao()
{
  KelPopup(menuRegiao, KEL_POS_MOUSE, KEL_POS_MOUSE);
}

void ControlesLut2D::mostraLeitura(int i, int j, unsigned char r, unsigned char g, unsigned char b_, unsigned char o,
                                   double v1, double v2)
{
  {
    // The inner block limits the life of this object to the formatting: it is gone before the
    // label is set.
    LocalidadeC localidade;
    // Codes are padded to three digits and opacity is shown as a fraction: codes 7 and 42 with
    // opacity 128 start with "[007,042]" and end the first line with "A:0.50". Very large volume
    // values can make the text longer than the buffer, and snprintf then cuts it at 255
    // characters.
    std::snprintf(textoLeitura, sizeof textoLeitura,
                  "[%.3d,%.3d]\tR:%d\t G:%d\t B:%d\t A:%.2f \nValor Volume Primário: %f \nValor Volume Secundário: %f", i,
                  j, r, g, b_, o / 255.0, v1, v2);
  }
  KelSetAttribute(leitura, "TITLE", textoLeitura);
}

void ControlesLut2D::desligaFerramenta(int ferramenta)
{
  switch (ferramenta) {
  case JanelaLut2D::RETANGULO:
    KelSetAttribute(toggleRetangulo, "VALUE", "OFF");
    break;
  case JanelaLut2D::ELIPSE:
    KelSetAttribute(toggleElipse, "VALUE", "OFF");
    break;
  case JanelaLut2D::POLIGONO:
  // A polygon still being built shares the polygon's toggle, so both states clear the same one.
  // Other values fall to the default and change nothing.
  case JanelaLut2D::CONSTRUINDO:
    KelSetAttribute(togglePoligono, "VALUE", "OFF");
    break;
  default:
    break;
  }
}

// The text field is switched through ACTIVE, while the labels only change colour, black or grey,
// to follow it.
void ControlesLut2D::habilitaDesvios(bool habilita)
{
  KelSetAttribute(textoDesvios, "ACTIVE", habilita ? "YES" : "NO");
  for (KelElement* r : rotulosDesvios)
    KelSetAttribute(r, "FGCOLOR", habilita ? "0 0 0" : "127 127 127");
}

void ControlesLut2D::setDesvios(int desvios)
{
  std::snprintf(valorDesvios, sizeof valorDesvios, "%d", desvios);
  KelSetAttribute(textoDesvios, "VALUE", valorDesvios);
}

// Reads the control and not valorDesvios, which holds just the last value the code wrote and
// misses anything typed since.
int ControlesLut2D::getDesvios() const
{
  return KelGetInt(textoDesvios, "VALUE");
}

void ControlesLut2D::habilitaVistasEstatistica(bool habilita)
{
  KelSetAttribute(toggleHistograma, "ACTIVE", habilita ? "YES" : "NO");
  KelSetAttribute(toggleCrossPlot, "ACTIVE", habilita ? "YES" : "NO");
}

// AVO is left inactive even when it is the one marked, while Cor 1D stays active so the user can
// return to it. Both values are set explicitly, one on and the other off.
void ControlesLut2D::marcaTipo(bool porAVO)
{
  KelSetAttribute(toggleAVO, "ACTIVE", "NO");
  KelSetAttribute(toggleAVO, "VALUE", porAVO ? "ON" : "OFF");
  KelSetAttribute(toggleCor1D, "VALUE", porAVO ? "OFF" : "ON");
  KelSetAttribute(toggleCor1D, "ACTIVE", "YES");
}

void ControlesLut2D::primarioEscolhido()
{
  KelSetAttribute(botaoSecundario, "ACTIVE", "YES");
  KelSetAttribute(toggleCor1D, "VALUE", "ON");
  KelSetAttribute(toggleCor1D, "ACTIVE", "YES");
  KelSetAttribute(toggleAVO, "ACTIVE", "NO");
}

// AVO is only made available here; the current colouring stays selected until the user or another
// call changes it.
void ControlesLut2D::secundarioEscolhido()
{
  habilitaVistasEstatistica(true);
  KelSetAttribute(toggleAVO, "ACTIVE", "YES");
}

// Clears the mark only; whether the toggle can be pressed is left as it was.
void ControlesLut2D::desligaAVO()
{
  KelSetAttribute(toggleAVO, "VALUE", "OFF");
}

void ControlesLut2D::ligaCor1D()
{
  KelSetAttribute(toggleCor1D, "VALUE", "ON");
}

// Leaves the colouring toggles and the two statistics views alone; marcaTipo and
// habilitaVistasEstatistica set those.
void ControlesLut2D::reinicia()
{
  KelSetAttribute(botaoSecundario, "ACTIVE", "NO");
  KelSetAttribute(toggleOpacidade, "VALUE", "ON");
}

// Asks the toggle each time, so there is no copy of the setting to keep in step.
bool ControlesLut2D::automaticaLigada() const
{
  return toggleLigado(toggleAutomatica);
}

void ControlesLut2D::habilitaAtualizar(bool habilita)
{
  KelSetAttribute(botaoAtualizar, "ACTIVE", habilita ? "YES" : "NO");
}
