#include "JanelaLut2D.h"

#include "ExcecaoBase.h"
#include "JanelaRetangulo.h"
#include "LocalidadeC.h"
#include "Lut2DComEstatistica.h"
#include "Observavel.h"
#include "Poligono.h"
#include "Quantizador.h"
#include "Retangulo.h"
#include "Sequencia2D.h"
#include "ServicosEditorLut.h"
#include "VolumeUChar.h"
#include "chamadasJanela.h"
#include "gr.h"
#include "kel.h"
#include "mensagem.h"
#include "pedeCor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char TITULO[] = "Tabela de Cores e Opacidade 2D";
const char ERRO_SECUNDARIO[] = "Erro na selecao de volume secundario.";
const char ERRO_AVO[] = "Erro no calculo de AVO.";
const int FAIXA = 13; // the strips' last row or column

// Key codes of the toolkit.
enum {
  TECLA_ENTER = 13,
  TECLA_CIMA = 328,
  TECLA_ESQUERDA = 331,
  TECLA_DIREITA = 333,
  TECLA_BAIXO = 336,
  TECLA_INSERT = 338,
  TECLA_DELETE = 339,
  TECLA_ALT_CIMA = 408,
  TECLA_ALT_BAIXO = 416
};

int keyboard_act(KelElement* e, int tecla)
{
  JanelaLut2D* j = janelaDe<JanelaLut2D>(e);
  return j != nullptr ? j->teclado(tecla) : KEL_RESULT_DEFAULT;
}

template <int F>
int ferramenta_act(KelElement* e, int)
{
  if (JanelaLut2D* j = janelaDe<JanelaLut2D>(e))
    j->selecionaFerramenta(F);
  return KEL_RESULT_DEFAULT;
}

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
  if (JanelaLut2D* j = janelaDe<JanelaLut2D>(e)) {
    j->habilitaDesvios(true);
    j->escolheVolume(2);
  }
  return KEL_RESULT_DEFAULT;
}

int cor1d_opac2d_act(KelElement* e, int)
{
  JanelaLut2D* j = janelaDe<JanelaLut2D>(e);
  if (j != nullptr && toggleLigado(e)) {
    j->habilitaDesvios(false);
    j->aplicaCor1D();
  }
  return KEL_RESULT_DEFAULT;
}

int avo_act(KelElement* e, int)
{
  JanelaLut2D* j = janelaDe<JanelaLut2D>(e);
  if (j == nullptr || !toggleLigado(e))
    return KEL_RESULT_DEFAULT;
  j->habilitaDesvios(true);
  return j->calculaAVO() ? KEL_RESULT_DEFAULT : KEL_RESULT_IGNORE;
}

int nada_act(KelElement*)
{
  return KEL_RESULT_DEFAULT;
}

template <int M>
int ordena_act(KelElement* e)
{
  if (JanelaLut2D* j = janelaDe<JanelaLut2D>(e))
    j->ordena(M);
  return KEL_RESULT_DEFAULT;
}

// A 24 x 24 picture of two colours (index 0 the line, 1 the background) from a test of each
// pixel, x to the right and y down from the top left.
template <typename F>
KelElement* imagem(const char* nome, const char* cor, F linha)
{
  unsigned char pixels[24 * 24];
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      pixels[y * 24 + x] = linha(x, y) ? 0 : 1;
  KelElement* i = KelImage(24, 24, pixels);
  KelSetAttribute(i, "0", cor);
  KelSetAttribute(i, "1", "BGCOLOR");
  KelSetHandleName(nome, i);
  return i;
}

// Whether pixel (x, y) lies on the segment from (x0, y0) to (x1, y1), within half a pixel.
bool noSegmento(int x, int y, double x0, double y0, double x1, double y1)
{
  const double dx = x1 - x0, dy = y1 - y0;
  double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(x - x0 - t * dx, y - y0 - t * dy) <= 0.5;
}

bool naElipse(int x, int y)
{
  const double u = (x - 11.5) / 9.5, v = (y - 11.5) / 6.5;
  const double r = std::sqrt(u * u + v * v);
  return std::fabs(r - 1.0) * 7.0 <= 0.6;
}

bool noPoligono(int x, int y)
{
  static const double v[6][2] = {{3, 18}, {6, 4}, {14, 8}, {20, 3}, {21, 20}, {10, 15}};
  for (int k = 0; k < 6; ++k)
    if (noSegmento(x, y, v[k][0], v[k][1], v[(k + 1) % 6][0], v[(k + 1) % 6][1]))
      return true;
  return false;
}

// A filled triangle and its outline: black on light marks, white on dark ones.
void desenhaTriangulo(const int pontos[3][2], int r, int g, int b)
{
  grSetForeground(grEncodeColor(r, g, b));
  for (int modo : {0, 2}) {
    if (modo == 2)
      grSetForeground(std::max(r, std::max(g, b)) > 127 ? 0x000000 : 0xFFFFFF);
    grBeginPolygon(modo);
    for (int k = 0; k < 3; ++k)
      grPolygonVertex(pontos[k][0], pontos[k][1]);
    grEndPolygon();
  }
}

std::unique_ptr<Quantizador> copiaQuantizador(VolumeUChar* v)
{
  Quantizador* q = v != nullptr ? v->getQuantizador() : nullptr;
  return std::unique_ptr<Quantizador>(q != nullptr ? new Quantizador(*q) : nullptr);
}

} // namespace

JanelaLut2D::JanelaLut2D(Janela* dono_)
    : Janela(dono_), tabela(nullptr), n1(256), n2(256), planos{}, paleta{}, largura(LARGURA_INICIAL),
      altura(ALTURA_INICIAL), sx(0), sy(0), visao(OPACIDADE), ferramenta(SELECAO), arrastando(0), automatico(1),
      avo(false), volumePrimario(nullptr), volumeSecundario(nullptr), sequencias(nullptr), a(0), b(0), xIni(0),
      yIni(0), xFim(0), yFim(0), janelaRetangulo(nullptr), canvas(nullptr), leitura(nullptr), menuRegiao(nullptr),
      botaoPrimario(nullptr), botaoSecundario(nullptr), toggleOpacidade(nullptr), toggleCor(nullptr),
      toggleHistograma(nullptr), toggleCrossPlot(nullptr), toggleCor1D(nullptr), toggleAVO(nullptr),
      textoDesvios(nullptr), rotulosDesvios{}, toggleRetangulo(nullptr), toggleElipse(nullptr),
      togglePoligono(nullptr), toggleAutomatica(nullptr), botaoAtualizar(nullptr), desenhoCanvas(nullptr),
      desenhoDuplo(nullptr), tamanhoCanvas{}, textoLeitura{}, valorDesvios{}
{
  recalculaEscala();
  janelaRetangulo = new JanelaRetangulo(this);
  iniciaPaleta();
  criaDialogo();
}

JanelaLut2D::JanelaLut2D() : JanelaLut2D(static_cast<Janela*>(nullptr))
{
  n1 = n2 = 0;
  recalculaEscala();
}

JanelaLut2D::JanelaLut2D(Janela* dono_, Lut2DComEstatistica* tabela_) : JanelaLut2D(dono_)
{
  setLut2D(tabela_);
}

JanelaLut2D::JanelaLut2D(const JanelaLut2D& outra) : JanelaLut2D(outra.dono)
{
  setLut2D(outra.tabela);
  n1 = outra.n1;
  n2 = outra.n2;
  alocaPlanos();
  recalculaEscala();
}

JanelaLut2D::~JanelaLut2D()
{
  delete janelaRetangulo;
  liberaPlanos();
  delete sequencias;
  if (desenhoDuplo != nullptr)
    grDestroyCanvas(desenhoDuplo);
  if (desenhoCanvas != nullptr)
    grDestroyCanvas(desenhoCanvas);
  // The region menu is shown by popping it up, never placed in the dialog.
  if (menuRegiao != nullptr)
    KelDestroy(menuRegiao);
  KelDestroy(dialogo);
}

void JanelaLut2D::iniciaPaleta()
{
  for (int k = 0; k < 256; ++k)
    paleta[0][k] = paleta[1][k] = paleta[2][k] = static_cast<unsigned char>(k);
}

void JanelaLut2D::criaImagens()
{
  imagem("JL2D_img_rectangle", "0 0 0",
         [](int x, int y) { return ((x == 3 || x == 20) && y >= 5 && y <= 18) || ((y == 5 || y == 18) && x >= 3 && x <= 20); });
  imagem("JL2D_img_ellipse", "0 0 0", naElipse);
  imagem("JL2D_img_ellipse_off", "160 160 160", naElipse);
  imagem("JL2D_img_polygon", "0 0 0", noPoligono);
}

void JanelaLut2D::criaDialogo()
{
  using J = JanelaLut2D;
  KelSetFunction("JanelaLut2D_repaint_act", KelToCallback(chamadaDesenho<J, &J::desenha>));
  KelSetFunction("JanelaLut2D_resize_act", KelToCallback(chamadaTamanho<J, &J::redimensiona>));
  KelSetFunction("JanelaLut2D_button_act", KelToCallback(chamadaBotao<J, &J::botao>));
  KelSetFunction("JanelaLut2D_motion_act", KelToCallback(chamadaMovimento<J, &J::movimento>));
  KelSetFunction("JanelaLut2D_keyboard_act", KelToCallback(keyboard_act));
  KelSetFunction("JanelaLut2D_rectangle_act", KelToCallback(ferramenta_act<RETANGULO>));
  KelSetFunction("JanelaLut2D_polygon_act", KelToCallback(ferramenta_act<POLIGONO>));
  KelSetFunction("JanelaLut2D_ellipse_act", KelToCallback(ferramenta_act<ELIPSE>));
  KelSetFunction("JanelaLut2D_opacity_act", KelToCallback(visao_act<OPACIDADE>));
  KelSetFunction("JanelaLut2D_histogram_act", KelToCallback(visao_act<HISTOGRAMA>));
  KelSetFunction("JanelaLut2D_color_act", KelToCallback(visao_act<COR>));
  KelSetFunction("JanelaLut2D_xplot_act", KelToCallback(visao_act<CROSS_PLOT>));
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
  criaImagens();

  auto comJanela = [this](KelElement* e) {
    poeJanela(e, this);
    return e;
  };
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
  KelSetAttribute(botaoSecundario, "ACTIVE", "NO");
  KelElement* dominio = KelVbox(botaoPrimario, botaoSecundario, nullptr);
  KelSetAttributes(dominio, "GAP=5, MARGIN=5x5, EXPAND=HORIZONTAL");

  toggleOpacidade = toggle("Opacidade", "JanelaLut2D_opacity_act", "opacity");
  toggleCor = toggle("Cor", "JanelaLut2D_color_act", "color");
  toggleHistograma = toggle("Histograma", "JanelaLut2D_histogram_act", "histogram");
  KelSetAttribute(toggleHistograma, "ACTIVE", "NO");
  toggleCrossPlot = toggle("Cross Plot", "JanelaLut2D_xplot_act", "xplot");
  KelSetAttribute(toggleCrossPlot, "ACTIVE", "NO");
  KelElement* vistas = KelVbox(toggleOpacidade, toggleCor, toggleHistograma, toggleCrossPlot, nullptr);
  KelSetAttribute(vistas, "GAP", "5");
  KelElement* radioVistas = KelRadio(vistas);
  KelSetAttribute(radioVistas, "VALUE", "opacity");

  toggleCor1D = toggle("Cor 1D + Opacidade 2D", "JanelaLut2D_cor1d_opac2d_act", "JL2D_Cor1D_Opac2D");
  toggleAVO = toggle("AVO", "JanelaLut2D_avo_act", nullptr);
  KelSetAttribute(toggleAVO, "ACTIVE", "NO");
  KelElement* tipos = KelVbox(toggleCor1D, toggleAVO, nullptr);
  KelSetAttribute(tipos, "GAP", "5");
  KelElement* radioTipos = KelRadio(tipos);
  KelSetAttribute(radioTipos, "VALUE", "JL2D_Cor1D_Opac2D");

  rotulosDesvios[0] = comJanela(KelLabel("Número Máximo"));
  rotulosDesvios[1] = comJanela(KelLabel("de Desvios Padrão"));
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
  KelElement* ferramentas = KelHbox(KelFill(), toggleRetangulo, toggleElipse, togglePoligono, KelFill(), nullptr);
  KelSetAttributes(ferramentas, "GAP=5, EXPAND=HORIZONTAL");
  KelElement* regioes = moldura("Regiões", ferramentas);
  KelSetAttribute(regioes, "EXPAND", "HORIZONTAL");

  toggleAutomatica = toggle("Atualizar automaticamente", "JanelaLut2D_automatica_act", nullptr);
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
  std::snprintf(tamanhoCanvas, sizeof tamanhoCanvas, "%dx%d", largura, altura);
  KelSetAttribute(canvas, "RASTERSIZE", tamanhoCanvas);
  KelSetAttribute(canvas, "EXPAND", "YES");
  KelSetAttribute(canvas, "BUTTON_CB", "JanelaLut2D_button_act");
  KelSetAttribute(canvas, "MOTION_CB", "JanelaLut2D_motion_act");
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaLut2D_resize_act");
  KelSetAttribute(canvas, "K_ANY", "JanelaLut2D_keyboard_act");
  std::strcpy(textoLeitura, "\n\n");
  leitura = KelLabel(textoLeitura);
  KelSetAttribute(leitura, "EXPAND", "HORIZONTAL");
  KelElement* molduraLeitura = KelFrame(leitura);
  KelSetAttribute(molduraLeitura, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(canvas, molduraLeitura, nullptr);

  KelElement* colunas = KelHbox(esquerda, direita, nullptr);
  KelSetAttribute(colunas, "GAP", "5");
  dialogo = KelDialog(KelHbox(colunas, nullptr));

  // The region popup.
  KelElement* avanca = KelItem("Avança um", "avanca_act");
  KelElement* recua = KelItem("Recua um", "recua_act");
  KelSetAttribute(avanca, "ACTIVE", "NO");
  KelSetAttribute(recua, "ACTIVE", "NO");
  KelElement* ordenacao = KelMenu(avanca, recua, comJanela(KelItem("Traz para frente", "frente_act")),
                                  comJanela(KelItem("Leva para trás", "tras_act")), nullptr);
  menuRegiao = KelMenu(comJanela(KelItem("Funcão Trapésio", "param_trapesio_act")), KelSubmenu("Ordenação", ordenacao),
                       nullptr);

  setNome(TITULO);
  KelMap(dialogo);
  desenhoCanvas = grCreateCanvas(grDriverKelCanvas(), canvas);
  if (desenhoCanvas != nullptr)
    desenhoDuplo = grCreateCanvas(grDriverDoubleBuffer(), desenhoCanvas);
}

void JanelaLut2D::setNome(const char* texto)
{
  Janela::setNome(texto);
  if (dialogo != nullptr)
    KelSetAttribute(dialogo, "TITLE", nome);
}

int JanelaLut2D::fecha()
{
  return KEL_RESULT_DEFAULT;
}

KelElement* JanelaLut2D::getDialogo() const
{
  return dialogo;
}

KelElement* JanelaLut2D::getCanvas() const
{
  return canvas;
}

KelElement* JanelaLut2D::getMenuRegiao() const
{
  return menuRegiao;
}

int JanelaLut2D::getLargura() const
{
  return largura;
}

int JanelaLut2D::getAltura() const
{
  return altura;
}

int JanelaLut2D::getVisao() const
{
  return visao;
}

int JanelaLut2D::getFerramenta() const
{
  return ferramenta;
}

bool JanelaLut2D::getAVO() const
{
  return avo;
}

Lut2DComEstatistica* JanelaLut2D::getLut2D() const
{
  return tabela;
}

JanelaRetangulo* JanelaLut2D::getJanelaRetangulo() const
{
  return janelaRetangulo;
}

int JanelaLut2D::mostra()
{
  KelShow(dialogo);
  return KEL_RESULT_DEFAULT;
}

int JanelaLut2D::esconde()
{
  // The project window deletes its tables once the editor is hidden: nothing of the table may
  // be kept.
  abandonaPoligono();
  tabela = nullptr;
  liberaPlanos();
  arrastando = 0;
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

ServicosEditorLut* JanelaLut2D::servicos() const
{
  return dynamic_cast<ServicosEditorLut*>(dono);
}

void JanelaLut2D::informa()
{
  if (dono != nullptr)
    dono->notifica(this);
}

void JanelaLut2D::alocaPlanos()
{
  liberaPlanos();
  const size_t n = static_cast<size_t>(std::max(n1, 0)) * static_cast<size_t>(std::max(n2, 0));
  for (unsigned char*& p : planos)
    p = new unsigned char[n > 0 ? n : 1]();
}

void JanelaLut2D::liberaPlanos()
{
  for (unsigned char*& p : planos) {
    delete[] p;
    p = nullptr;
  }
}

bool JanelaLut2D::temMundo() const
{
  return largura > MARGEM && altura > MARGEM;
}

void JanelaLut2D::recalculaEscala()
{
  sx = temMundo() ? static_cast<float>(n1) / static_cast<float>(largura - MARGEM) : 0.0f;
  sy = temMundo() ? static_cast<float>(n2) / static_cast<float>(altura - MARGEM) : 0.0f;
}

void JanelaLut2D::configuraMundo()
{
  if (!temMundo())
    return;
  const double w = largura, h = altura;
  grSetViewport(0, largura - 1, 0, altura - 1);
  grSetWindow(-(w / (w - MARGEM) - 1.0) * n1, n1 - 1, -(h / (h - MARGEM) - 1.0) * n2, n2 - 1);
}

bool JanelaLut2D::pixelParaCelula(int x, int yb, int* i, int* j)
{
  if (!temMundo() || n1 <= 0 || n2 <= 0)
    return false;
  double wx, wy;
  grCanvasToWorld(x, yb, &wx, &wy);
  *i = std::max(0, std::min(static_cast<int>(wx), n1 - 1));
  *j = std::max(0, std::min(static_cast<int>(wy), n2 - 1));
  return true;
}

void JanelaLut2D::redimensiona(int largura_, int altura_)
{
  largura = largura_;
  altura = altura_;
  recalculaEscala();
  if (desenhoDuplo != nullptr) {
    grActivateCanvas(desenhoDuplo);
    configuraMundo();
  }
}

void JanelaLut2D::setLut2D(Lut2DComEstatistica* nova)
{
  abandonaPoligono();
  tabela = nova;
  if (tabela == nullptr) {
    liberaPlanos();
    return;
  }
  n1 = tabela->getTamanho1();
  n2 = tabela->getTamanho2();
  alocaPlanos();
  recalculaEscala();
  if (tabela->temEstatistica()) {
    std::snprintf(valorDesvios, sizeof valorDesvios, "%d", tabela->getNumMaxDesvios());
    KelSetAttribute(textoDesvios, "VALUE", valorDesvios);
    KelSetAttribute(toggleHistograma, "ACTIVE", "YES");
    KelSetAttribute(toggleCrossPlot, "ACTIVE", "YES");
    if (tabela->getTipo() == Lut2DComEstatistica::AVO) {
      KelSetAttribute(toggleAVO, "ACTIVE", "NO");
      KelSetAttribute(toggleAVO, "VALUE", "ON");
      KelSetAttribute(toggleCor1D, "VALUE", "OFF");
      KelSetAttribute(toggleCor1D, "ACTIVE", "YES");
      avo = true;
    } else {
      estadoCor1D();
    }
    const char* primario = nullptr;
    const char* secundario = nullptr;
    tabela->getNomesSequencias(&primario, &secundario);
    setTituloVolumes(primario, secundario);
  } else {
    KelSetAttribute(toggleHistograma, "ACTIVE", "NO");
    KelSetAttribute(toggleCrossPlot, "ACTIVE", "NO");
    estadoCor1D();
    setNome(TITULO);
  }
  habilitaDesvios(false);
  KelSetAttribute(botaoSecundario, "ACTIVE", "NO");
  KelSetAttribute(toggleOpacidade, "VALUE", "ON");
  selecionaFerramenta(SELECAO);
  visao = OPACIDADE;
  desenha();
}

void JanelaLut2D::estadoCor1D()
{
  KelSetAttribute(toggleAVO, "ACTIVE", "NO");
  KelSetAttribute(toggleAVO, "VALUE", "OFF");
  KelSetAttribute(toggleCor1D, "VALUE", "ON");
  KelSetAttribute(toggleCor1D, "ACTIVE", "YES");
  avo = false;
  tabela->recalculaCores(1);
}

void JanelaLut2D::habilitaDesvios(bool habilita)
{
  KelSetAttribute(textoDesvios, "ACTIVE", habilita ? "YES" : "NO");
  for (KelElement* r : rotulosDesvios)
    KelSetAttribute(r, "FGCOLOR", habilita ? "0 0 0" : "127 127 127");
}

void JanelaLut2D::abandonaPoligono()
{
  if (ferramenta != CONSTRUINDO)
    return;
  ferramenta = SELECAO;
  KelSetAttribute(togglePoligono, "VALUE", "OFF");
  if (tabela == nullptr)
    return;
  TVector<Regiao*>& regioes = tabela->getRegioes();
  for (int k = regioes.getNumero() - 1; k >= 0; --k) {
    Regiao* r = regioes[k];
    if (r->getTipo() == Regiao::POLIGONO && static_cast<Poligono*>(r)->emConstrucao()) {
      removeRegiao(k);
      return;
    }
  }
}

void JanelaLut2D::removeRegiao(int posicao)
{
  TVector<Regiao*>& regioes = tabela->getRegioes();
  Regiao* r = regioes[posicao];
  regioes.remove(posicao);
  delete r;
}

void JanelaLut2D::selecionaFerramenta(int t)
{
  switch (ferramenta) {
  case RETANGULO:
    KelSetAttribute(toggleRetangulo, "VALUE", "OFF");
    break;
  case ELIPSE:
    KelSetAttribute(toggleElipse, "VALUE", "OFF");
    break;
  case POLIGONO:
    if (t != CONSTRUINDO)
      KelSetAttribute(togglePoligono, "VALUE", "OFF");
    break;
  case CONSTRUINDO:
    KelSetAttribute(togglePoligono, "VALUE", "OFF");
    if (t != CONSTRUINDO) {
      abandonaPoligono();
      desenha();
      ferramenta = POLIGONO;
    }
    break;
  default:
    break;
  }
  ferramenta = t == ferramenta ? SELECAO : t;
}

void JanelaLut2D::mudaVisao(int nova)
{
  if (nova == visao)
    return;
  visao = nova;
  desenha();
}

void JanelaLut2D::atualizar()
{
  informa();
}

void JanelaLut2D::automatica()
{
  if (toggleLigado(toggleAutomatica)) {
    automatico = 1;
    KelSetAttribute(botaoAtualizar, "ACTIVE", "NO");
    informa();
  } else {
    automatico = 0;
    KelSetAttribute(botaoAtualizar, "ACTIVE", "YES");
  }
}

void JanelaLut2D::preencheOpacidade()
{
  const unsigned char* c = tabela->getBufferRGBA();
  for (int k = 0; k < n1 * n2; ++k)
    for (int p = 0; p < 3; ++p)
      planos[p][k] = paleta[p][c[4 * k + 3]];
}

void JanelaLut2D::preencheCor()
{
  const unsigned char* c = tabela->getBufferRGBA();
  for (int k = 0; k < n1 * n2; ++k)
    for (int p = 0; p < 3; ++p)
      planos[p][k] = c[4 * k + p];
}

void JanelaLut2D::preencheHistograma()
{
  const int32_t* f = tabela->getFrequencias();
  if (f == nullptr)
    return;
  const int n = n1 * n2;
  const int32_t m = *std::min_element(f, f + n), M = *std::max_element(f, f + n);
  for (int k = 0; k < n; ++k) {
    // All cells equal: nothing to spread, black.
    const int v = M > m ? static_cast<int>((static_cast<double>(f[k]) - m) * 255.0 / (static_cast<double>(M) - m) + 0.5) : 0;
    for (int p = 0; p < 3; ++p)
      planos[p][k] = paleta[p][v];
  }
}

void JanelaLut2D::preencheCrossPlot()
{
  const int32_t* f = tabela->getFrequencias();
  if (f == nullptr)
    return;
  for (int k = 0; k < n1 * n2; ++k)
    for (int p = 0; p < 3; ++p)
      planos[p][k] = f[k] != 0 ? 255 : 0;
}

void JanelaLut2D::desenhaMarcas(int eixo)
{
  TVector<MarcaCor>& marcas = eixo == 1 ? tabela->getMarcas1() : tabela->getMarcas2();
  for (int k = 0; k < marcas.getNumero(); ++k) {
    const MarcaCor& m = marcas[k];
    const int r = static_cast<int>(m.r), g = static_cast<int>(m.g), b_ = static_cast<int>(m.b);
    if (eixo == 1) {
      const int xm = MARGEM + static_cast<int>(m.indice / sx);
      const int pontos[3][2] = {{xm, FAIXA}, {xm + 5, 1}, {xm - 5, 1}};
      desenhaTriangulo(pontos, r, g, b_);
    } else {
      const int ym = MARGEM + static_cast<int>(m.indice / sy);
      const int pontos[3][2] = {{FAIXA, ym}, {1, ym - 5}, {1, ym + 5}};
      desenhaTriangulo(pontos, r, g, b_);
    }
  }
}

void JanelaLut2D::desenha()
{
  if (desenhoDuplo == nullptr || !temMundo())
    return;
  grActivateCanvas(desenhoDuplo);
  configuraMundo();
  grSetBackground(0x008000);
  grClear();
  // Without a table (none given, or the project deleted it) only the background shows.
  if (tabela == nullptr || planos[0] == nullptr) {
    grFlush();
    return;
  }
  grSetBackground(0x000000);
  switch (visao) {
  case OPACIDADE:
    preencheOpacidade();
    break;
  case HISTOGRAMA:
    preencheHistograma();
    break;
  case COR:
    preencheCor();
    break;
  default:
    preencheCrossPlot();
    break;
  }
  grPutImageRectRGB(n1, n2, planos[0], planos[1], planos[2], MARGEM + 1, MARGEM + 1, largura - MARGEM - 1,
                    altura - MARGEM - 1, 0, 0, 0, 0);

  int anterior = grSetForeground(0x00FF00);
  TVector<Regiao*>& regioes = tabela->getRegioes();
  for (int k = 0; k < regioes.getNumero(); ++k)
    regioes[k]->desenha();
  grSetForeground(anterior);

  const int estilo = grSetLineStyle(0);
  grSetForeground(0x0000FF);
  grDrawWorldLine(0, 127, 255, 127);
  grDrawWorldLine(127, 0, 127, 255);
  int x0, y0, x1, y1;
  if (visao == CROSS_PLOT && tabela->getReta(&x0, &y0, &x1, &y1)) {
    grSetForeground(0xFFFF00);
    grDrawWorldLine(x0, y0, x1, y1);
  }

  unsigned char r, g, b_;
  for (int p = 0; p <= largura - MARGEM - 1; ++p) {
    tabela->getCorOpacidadeBytes(static_cast<int>(p * sx), 0, &r, &g, &b_, nullptr);
    grSetForeground(grEncodeColor(r, g, b_));
    grDrawLine(MARGEM + p, 0, MARGEM + p, FAIXA);
  }
  desenhaMarcas(1);
  for (int p = 0; p <= altura - MARGEM - 1; ++p) {
    tabela->getCorOpacidadeBytes(0, static_cast<int>(p * sy), &r, &g, &b_, nullptr);
    grSetForeground(grEncodeColor(r, g, b_));
    grDrawLine(0, MARGEM + p, FAIXA, MARGEM + p);
  }
  desenhaMarcas(2);
  grSetLineStyle(estilo);
  grFlush();
}

int JanelaLut2D::procuraMarca(int k)
{
  TVector<MarcaCor>& marcas = tabela->getMarcas1();
  for (int p = 0; p < marcas.getNumero(); ++p)
    if (std::abs(marcas[p].indice - k) < 3)
      return p;
  return -1;
}

void JanelaLut2D::removeMarca(int posicao)
{
  tabela->getMarcas1().remove(posicao);
}

void JanelaLut2D::adicionaMarca(int k, unsigned char r, unsigned char g, unsigned char b_)
{
  TVector<MarcaCor>& marcas = tabela->getMarcas1();
  int depois = -1;
  for (int p = 0; p < marcas.getNumero(); ++p)
    if (marcas[p].indice < k)
      depois = p;
  marcas.insereApos(MarcaCor{k, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b_)}, depois);
}

void JanelaLut2D::botao(int bt, int pressionado, int x, int y)
{
  if (tabela == nullptr || desenhoDuplo == nullptr || !temMundo()) {
    arrastando = 0;
    return;
  }
  grActivateCanvas(desenhoDuplo);
  configuraMundo();
  const int yb = altura - y;
  int i = 0, j = 0;
  pixelParaCelula(x, yb, &i, &j);
  const bool naTabela = (x >= MARGEM && yb >= MARGEM) || arrastando;
  TVector<Regiao*>& regioes = tabela->getRegioes();

  if (bt == '1' && pressionado && naTabela) {
    if (ferramenta == CONSTRUINDO)
      return;
    Regiao* nova = nullptr;
    if (ferramenta == SELECAO) {
      grSetForeground(0x00FF00);
      for (int k = 0; k < regioes.getNumero(); ++k) {
        Regiao* r = regioes[k];
        if (!r->contem(i, j))
          r->setSelecionada(false);
        else if (r->estaSelecionada())
          r->iniciaArraste(i, j);
        else
          r->setSelecionada(true);
      }
    } else if (ferramenta == RETANGULO) {
      nova = new Retangulo(n1, n2, i, j, i, j);
    } else {
      nova = new Poligono(n1, n2, i, j);
      ferramenta = CONSTRUINDO;
    }
    if (nova != nullptr) {
      for (int k = 0; k < regioes.getNumero(); ++k)
        regioes[k]->setSelecionada(false);
      regioes.adiciona(nova);
      nova->iniciaArraste(i, j);
      nova->setSelecionada(true);
      desenha();
    }
    grSetForeground(0x00FF00);
    arrastando = 1;
    return;
  }
  if (bt == '1' && !pressionado && naTabela) {
    bool mudou = false;
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaArrastando() && regioes[k]->terminaArraste(i, j))
        mudou = true;
    if (mudou) {
      selecionaFerramenta(ferramenta);
      grActivateCanvas(desenhoDuplo);
      grSetForeground(0x000000);
      arrastando = 0;
    }
    notifica(this);
    return;
  }
  if (bt == '3' && !pressionado && naTabela) {
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada()) {
        KelPopup(menuRegiao, KEL_POS_MOUSE, KEL_POS_MOUSE);
        break;
      }
    return;
  }
  if (bt == '3' && pressionado) {
    if (avo || !(yb <= MARGEM && x > MARGEM))
      return;
    const int k = std::min(static_cast<int>((x - MARGEM) * sx), n1 - 1);
    const int p = procuraMarca(k);
    if (p >= 0) {
      removeMarca(p);
    } else {
      unsigned char r, g, b_;
      tabela->getCorOpacidadeBytes(k, 0, &r, &g, &b_, nullptr);
      if (pedeCor(KEL_POS_MOUSE, KEL_POS_MOUSE, &r, &g, &b_) == 1)
        adicionaMarca(k, r, g, b_);
    }
    tabela->recalculaCores(1);
    desenha();
    if (automatico)
      informa();
    return;
  }
  arrastando = 0;
}

void JanelaLut2D::movimento(int x, int y)
{
  if (tabela == nullptr || desenhoDuplo == nullptr || !temMundo())
    return;
  grActivateCanvas(desenhoDuplo);
  configuraMundo();
  const int yb = std::max(MARGEM, std::min(altura - y, altura - 1));
  x = std::max(MARGEM, std::min(x, largura - 1));
  int i = 0, j = 0;
  pixelParaCelula(x, yb, &i, &j);
  if (arrastando) {
    TVector<Regiao*>& regioes = tabela->getRegioes();
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada())
        regioes[k]->arrasta(i, j);
    grFlush();
  }
  verificaVolumes();
  unsigned char r, g, b_, o;
  tabela->getCorOpacidadeBytes(i, j, &r, &g, &b_, &o);
  const double v1 = quantPrimario ? quantPrimario->tabela(i) : 0.0;
  const double v2 = quantSecundario ? quantSecundario->tabela(j) : 0.0;
  {
    LocalidadeC localidade;
    std::snprintf(textoLeitura, sizeof textoLeitura,
                  "[%.3d,%.3d]\tR:%d\t G:%d\t B:%d\t A:%.2f \nValor Volume Primário: %f \nValor Volume Secundário: %f", i,
                  j, r, g, b_, o / 255.0, v1, v2);
  }
  KelSetAttribute(leitura, "TITLE", textoLeitura);
}

int JanelaLut2D::teclado(int tecla)
{
  if (tabela == nullptr)
    return KEL_RESULT_DEFAULT;
  TVector<Regiao*>& regioes = tabela->getRegioes();
  switch (tecla) {
  case TECLA_ENTER:
    notifica(this);
    return KEL_RESULT_IGNORE;
  case TECLA_CIMA:
  case TECLA_ESQUERDA:
  case TECLA_DIREITA:
  case TECLA_BAIXO:
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada())
        regioes[k]->teclado(tecla);
    notifica(this);
    return KEL_RESULT_IGNORE;
  case TECLA_INSERT:
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada() && regioes[k]->getTipo() == Regiao::POLIGONO)
        static_cast<Poligono*>(regioes[k])->insereVerticePendente();
    notifica(this);
    return KEL_RESULT_DEFAULT;
  case TECLA_DELETE:
    for (int k = regioes.getNumero() - 1; k >= 0; --k) {
      Regiao* r = regioes[k];
      if (!r->estaSelecionada())
        continue;
      if (r->getTipo() == Regiao::RETANGULO) {
        removeRegiao(k);
      } else {
        const int resultado = static_cast<Poligono*>(r)->removeVerticesSelecionados();
        if (resultado == 0 || resultado == -1)
          removeRegiao(k);
      }
    }
    notifica(this);
    return KEL_RESULT_DEFAULT;
  case TECLA_ALT_CIMA:
    for (int k = regioes.getNumero() - 2; k >= 0; --k)
      if (regioes[k]->estaSelecionada())
        std::swap(regioes[k], regioes[k + 1]);
    notifica(this);
    return KEL_RESULT_DEFAULT;
  case TECLA_ALT_BAIXO:
    for (int k = 1; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada())
        std::swap(regioes[k], regioes[k - 1]);
    notifica(this);
    return KEL_RESULT_DEFAULT;
  default:
    return KEL_RESULT_DEFAULT;
  }
}

void JanelaLut2D::notifica(Janela*)
{
  if (tabela == nullptr)
    return;
  tabela->restauraOpacidadeBase();
  TVector<Regiao*>& regioes = tabela->getRegioes();
  for (int k = 0; k < regioes.getNumero(); ++k) {
    if (regioes[k]->getModo() == Regiao::MULTIPLICA)
      regioes[k]->multiplicaOpacidade(tabela);
    else
      regioes[k]->aplicaOpacidade(tabela);
  }
  desenha();
  if (automatico)
    informa();
}

void JanelaLut2D::ordena(int modo)
{
  if (tabela == nullptr || (modo != 2 && modo != 3))
    return;
  TVector<Regiao*>& regioes = tabela->getRegioes();
  std::vector<Regiao*> selecionadas, outras;
  for (int k = 0; k < regioes.getNumero(); ++k)
    (regioes[k]->estaSelecionada() ? selecionadas : outras).push_back(regioes[k]);
  std::vector<Regiao*> ordem = modo == 2 ? outras : selecionadas;
  const std::vector<Regiao*>& resto = modo == 2 ? selecionadas : outras;
  ordem.insert(ordem.end(), resto.begin(), resto.end());
  for (int k = 0; k < regioes.getNumero(); ++k)
    regioes[k] = ordem[static_cast<size_t>(k)];
  notifica(this);
}

void JanelaLut2D::editaParametros()
{
  if (tabela == nullptr)
    return;
  TVector<Regiao*>& regioes = tabela->getRegioes();
  for (int k = 0; k < regioes.getNumero(); ++k)
    if (regioes[k]->estaSelecionada())
      regioes[k]->editaParametros(janelaRetangulo);
}

void JanelaLut2D::setTituloVolumes(const char* primario, const char* secundario)
{
  std::string texto = std::string(TITULO) + " (" + (primario != nullptr ? primario : "") + " x " +
                      (secundario != nullptr ? secundario : "") + ")";
  setNome(texto.c_str());
}

void JanelaLut2D::verificaVolumes()
{
  ServicosEditorLut* s = servicos();
  auto saiu = [s](VolumeUChar* v, const std::weak_ptr<bool>& vida) {
    return v != nullptr && (!Observavel::existe(vida) || s == nullptr || !s->contemVolume(v));
  };
  if (saiu(volumePrimario, vidaPrimario)) {
    volumePrimario = nullptr;
    quantPrimario.reset();
    delete sequencias;
    sequencias = nullptr;
  }
  if (saiu(volumeSecundario, vidaSecundario)) {
    volumeSecundario = nullptr;
    quantSecundario.reset();
    delete sequencias;
    sequencias = nullptr;
  }
}

void JanelaLut2D::escolheVolume(int tipo)
{
  verificaVolumes();
  ServicosEditorLut* s = servicos();
  VolumeUChar* escolhido = s != nullptr ? s->escolheVolume() : nullptr;
  if (escolhido == nullptr) {
    cursorNormal();
    return;
  }
  cursorOcupado();
  if (tipo == 1) {
    volumePrimario = escolhido;
    vidaPrimario = escolhido->getVida();
    quantPrimario = copiaQuantizador(escolhido);
    KelSetAttribute(botaoSecundario, "ACTIVE", "YES");
    KelSetAttribute(toggleCor1D, "VALUE", "ON");
    KelSetAttribute(toggleCor1D, "ACTIVE", "YES");
    KelSetAttribute(toggleAVO, "ACTIVE", "NO");
    desenha();
    cursorNormal();
    return;
  }
  try {
    // Refusals that leave everything as it was.
    if (tabela == nullptr || tabela->getTamanho1() != 256 || tabela->getTamanho2() != 256)
      throw ExcecaoBase("A tabela 2D precisa ter 256 x 256 celulas.");
    if (volumePrimario == nullptr)
      throw ExcecaoBase("Nenhum volume primario selecionado.");
    for (VolumeUChar* v : {volumePrimario, escolhido})
      if (v->getQuantizador() == nullptr)
        throw ExcecaoBase((std::string("Volume ") + v->getNome() + " nao possui quantizador.").c_str());

    volumeSecundario = escolhido;
    vidaSecundario = escolhido->getVida();
    quantSecundario = copiaQuantizador(escolhido);
    KelSetAttribute(toggleHistograma, "ACTIVE", "YES");
    KelSetAttribute(toggleCrossPlot, "ACTIVE", "YES");
    KelSetAttribute(toggleAVO, "ACTIVE", "YES");
    // A failed choice leaves no pair, so that the AVO colouring cannot run on an old one.
    delete sequencias;
    sequencias = nullptr;
    sequencias = new Sequencia2D(volumePrimario, volumeSecundario);

    // Everything is computed before the table changes.
    std::vector<uint32_t> contagens(Sequencia2D::CELULAS);
    sequencias->histograma2D(contagens.data());
    float a_ = 0.0f, b_ = 0.0f;
    sequencias->regressaoLinear(&a_, &b_);
    const float x[2] = {quantPrimario->tabela(0), quantPrimario->tabela(255)};
    const float y[2] = {a_ + b_ * x[0], a_ + b_ * x[1]};
    unsigned char cx[2], cy[2];
    quantPrimario->quantiza(x, cx, 2);
    quantSecundario->quantiza(y, cy, 2);

    int32_t* frequencias = tabela->alocaFrequencias();
    for (int k = 0; k < Sequencia2D::CELULAS; ++k)
      frequencias[k] = static_cast<int32_t>(std::log(static_cast<double>(contagens[static_cast<size_t>(k)]) + 1.0));
    a = a_;
    b = b_;
    xIni = cx[0];
    yIni = cy[0];
    xFim = cx[1];
    yFim = cy[1];
    tabela->setNomesSequencias(volumePrimario->getNome(), volumeSecundario->getNome());
    tabela->setReta(xIni, yIni, xFim, yFim);
    setTituloVolumes(volumePrimario->getNome(), volumeSecundario->getNome());
    habilitaDesvios(true);
  } catch (ExcecaoBase& e) {
    cursorNormal();
    mostraMensagem(ERRO_SECUNDARIO, e.getMensagem());
    return;
  }
  desenha();
  cursorNormal();
}

void JanelaLut2D::aplicaCor1D()
{
  KelSetAttribute(toggleAVO, "VALUE", "OFF");
  avo = false;
  if (tabela == nullptr)
    return;
  tabela->recalculaCores(1);
  tabela->setTipo(Lut2DComEstatistica::COR1D_OPAC2D);
  desenha();
}

bool JanelaLut2D::calculaAVO()
{
  cursorOcupado();
  avo = true;
  verificaVolumes();
  float sigma = 0.0f, maior = 0.0f;
  try {
    if (tabela == nullptr || tabela->getTamanho1() != 256 || tabela->getTamanho2() != 256)
      throw ExcecaoBase("A tabela 2D precisa ter 256 x 256 celulas.");
    if (sequencias == nullptr)
      throw ExcecaoBase("Os volumes primario e secundario nao estao selecionados.");
    if (!quantPrimario || !quantSecundario)
      throw ExcecaoBase("Os volumes primario e secundario precisam ter quantizador.");
    sequencias->desvios(a, b, &sigma, &maior);
    if (!(sigma > 0.0f))
      throw ExcecaoBase("Desvio padrao nulo: todas as amostras estao sobre a reta de regressao.");
  } catch (ExcecaoBase& e) {
    cursorNormal();
    mostraMensagem(ERRO_AVO, e.getMensagem());
    // The table keeps its colouring: its marks stay editable.
    avo = false;
    KelSetAttribute(toggleCor1D, "VALUE", "ON");
    return false;
  }
  int n = static_cast<int>(maior / sigma);
  const int limite = KelGetInt(textoDesvios, "VALUE");
  if (limite < n)
    n = limite;
  n = n > 1 ? n - 1 : 1;
  const float passo = 1.0f / static_cast<float>(n);
  for (int q = 0; q < 256; ++q) {
    const float y = quantSecundario->tabela(q);
    for (int p = 0; p < 256; ++p) {
      const float d = Sequencia2D::distanciaReta(a, b, quantPrimario->tabela(p), y);
      const int k = static_cast<int>(std::fabs(d) / sigma);
      const float v = std::min(1.0f, static_cast<float>(k) * passo);
      if (q < 128)
        tabela->setCor(p, q, p < 128 ? v : 0.0f, p < 128 ? 0.0f : v, 0.0f);
      else
        tabela->setCor(p, q, p < 128 ? v : 0.0f, p < 128 ? v : 0.0f, p < 128 ? 0.0f : v);
    }
  }
  tabela->setTipo(Lut2DComEstatistica::AVO);
  tabela->setNumMaxDesvios(n);
  desenha();
  cursorNormal();
  return true;
}
