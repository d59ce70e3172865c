/*
 * Shows and edits a horizon over a volume in three views: inline section, crossline section and
 * time map. montaImagem renders the current view into three colour planes, atualizaImagem hands
 * them to the base ImageCanvas, and redesenha draws the horizon's line on top. botao and movimento
 * choose a tool by modo; the tool changes the horizon's nodes, brings the pixels up to date,
 * redraws and notifies the window. Image rows run opposite to samples and map lines, so row r
 * stands for index ih - 1 - r throughout.
 */
#include "CanvasEdHorizonte.h"

#include "edhorizonte/AcoesEdHorizonte.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "edhorizonte/ImagensEdHorizonte.h"
#include "Janela.h"
#include "Lista.h"
#include "Lut1D.h"
#include "PreenchimentoDeHorizonte.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "controleComImagem.h"
#include "gr.h"
#include "kel.h"
#include "kelgetcolor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <vector>

namespace {

void poeThis(KelElement* e, CanvasEdHorizonte* c)
{
  // The value is the canvas's address in the guise of a string, so THIS must not be read as text.
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(c));
}

KelElement* caixaH(std::initializer_list<KelElement*> filhos, bool atributos = true)
{
  std::vector<KelElement*> v(filhos);
  // The array is passed without a count; the null pushed last marks its end.
  v.push_back(nullptr);
  KelElement* c = KelHboxFromArray(v.data());
  if (atributos)
    KelSetAttributes(c, "ALIGNMENT=ATOP, GAP=2");
  return c;
}

// trunc(v) + 1 when v lies within 0.4 below the next integer, else trunc(v).
int arredondaPasso(double v)
{
  // For example 3.7 gives 4, because 4 - 3.7 is 0.3, while 3.5 gives 3.
  const int t = static_cast<int>(v);
  return std::ceil(v + 0.001) - v <= 0.4 ? t + 1 : t;
}

} // namespace

// A null horizon, or one without a volume, still gives a canvas with all its controls, but the
// dimensions stay 0 and editavel stays false.
CanvasEdHorizonte::CanvasEdHorizonte(Horizonte* h, Projeto* p, Janela* j)
    : ImageCanvas(), horizonte(h), projeto(p), janela(j), lut(nullptr), volume(nullptr), dados(nullptr), nx(0), ny(0),
      nz(0), i0(0), di(1), c0(0), dc(1), t0(0), t1(0), dt(1), editavel(false), elemento(nullptr), ferramentas{},
      campoLinha(nullptr), campoSalto(nullptr), tamanhos{}, navegacao{}, botaoCor(nullptr), botaoLut(nullptr),
      toggleAjuste(nullptr), listaAjuste(nullptr), listaVisao(nullptr), L(0), visao(VISAO_INLINE), iw(0), ih(0),
      modoEntrega(0), reportar(0), tamanhoPonto(0), mudaTamanho(1), corR(0), corG(0), corB(255), P(),
      ajusteLigado(0), tipoDeAjuste(1), salto(5), textoLinha{}, textoSalto{}
{
  // The project's default table comes first; the horizon's own table serves the sections only when
  // the project gives none.
  lut = projeto ? projeto->getLut1DPadrao() : nullptr;
  if (lut == nullptr && horizonte)
    lut = horizonte->getLut1D();
  volume = horizonte ? horizonte->getVolume() : nullptr;
  if (volume) {
    // nx counts the samples along a trace, ny the crosslines and nz the inlines. amostra,
    // montaImagem and numeroLinhas all depend on this order.
    volume->getDimensoes(&nx, &ny, &nz);
    int ifim, cfim;
    volume->getLimitesGrid(&i0, &ifim, &di, &c0, &cfim, &dc, &t0, &t1, &dt);
    dados = volume->getAmostras();
    // linhaDaAltura and marcaHorizonte divide by dt, so a zero step is replaced by 1.
    if (dt == 0)
      dt = 1;
  }
  // The tools use one line and column for both the node and the trace, so the horizon's grid must
  // have exactly the volume's inlines and crosslines. volume is tested first: it is null whenever
  // horizonte is, which keeps getLinhas from being called on null.
  editavel = volume != nullptr && dados != nullptr && horizonte->getLinhas() == nz && horizonte->getColunas() == ny;
  AcoesEdHorizonte::registra();
  criaElementos();
}

CanvasEdHorizonte::~CanvasEdHorizonte() = default;

// Drops the pointers to the horizon and its volume without deleting them. From then on montaImagem
// fails, botao and movimento stop after the base class's part, and editavel turns the tools away.
// The planes already built stay, so the last image can still be redrawn.
void CanvasEdHorizonte::solta()
{
  horizonte = nullptr;
  volume = nullptr;
  dados = nullptr;
  editavel = false;
}

void CanvasEdHorizonte::getCor(unsigned char* r, unsigned char* g, unsigned char* b) const
{
  *r = corR;
  *g = corG;
  *b = corB;
}

void CanvasEdHorizonte::criaElementos()
{
  ImagensEdHorizonte::define();

  struct DefFerramenta {
    const char* titulo;
    const char* acao;
    const char* ativo;
    const char* dica;
    const char* imagem;
    const char* cinza;
  };
  // The position in this table is the tool's index in ferramentas, which ativaFerramentas,
  // ligaFerramenta and the tool methods use as a bare number: 0 draws, 1 erases, 2 erases an area,
  // 3 fills, 4 cuts.
  const DefFerramenta defs[5] = {
      {" ", "EditionCanvas_Desenha_act", "YES", "Desenhar", "picImgDesenhaButton", "picImgDesenhaButton_gray"},
      {"", "EditionCanvas_Apaga_act", "YES", "Apagar", "picImgApagaButton", "picImgApagaButton_gray"},
      {"", "EditionCanvas_ApagaArea_act", "YES", "Apagar por Area", "picImgApagaAreaButton", "picImgApagaAreaButton_gray"},
      {"", "EditionCanvas_Preencher_act", "NO", "Preencher", "picImgPreencheButton", "picImgPreencheButton_gray"},
      {"", "EditonCanvas_CorteH_act", "NO", "Corte Hierárquico", "picImgCorteButton", "picImgCorteButton_gray"}};
  for (int i = 0; i < 5; ++i)
    ferramentas[i] = controleComImagem(KelToggle(defs[i].titulo, defs[i].acao), this, defs[i].ativo, defs[i].dica,
                                       defs[i].imagem, defs[i].cinza);

  const char* const acoesTamanho[3] = {"EditonCanvas_PointSize1_act", "EditonCanvas_PointSize2_act",
                                       "EditonCanvas_PointSize3_act"};
  const char* const imagensTamanho[3][2] = {{"picImgWinPointSize1", "picImgWinPointSize1_gray"},
                                            {"picImgWinPointSize2", "picImgWinPointSize2_gray"},
                                            {"picImgWinPointSize3", "picImgWinPointSize3_gray"}};
  for (int i = 0; i < 3; ++i)
    tamanhos[i] = controleComImagem(KelToggle("", acoesTamanho[i]), this, "NO", " Tamanho do ponto",
                                    imagensTamanho[i][0], imagensTamanho[i][1]);

  const DefFerramenta nav[4] = {{" ", "EditionCanvas_IrComeco_act", "YES", "Comeco", "picImgComeco", "picImgComeco_gray"},
                                {"", "EditonCanvas_Recua_act", "YES", "Recúa", "picImgRecua", "picImgRecua_gray"},
                                {"", "EditionCanvas_Avanca_act", "YES", "Avanca", "picImgAvanca", "picImgAvanca_gray"},
                                {"", "EditionCanvas_IrFinal_act", "YES", "Ultimo", "picImgUltimo", "picImgUltimo_gray"}};
  for (int i = 0; i < 4; ++i)
    navegacao[i] = controleComImagem(KelButton(nav[i].titulo, nav[i].acao), this, nav[i].ativo, nav[i].dica,
                                     nav[i].imagem, nav[i].cinza);

  listaVisao = KelList("EditonCanvas_List_act");
  // mudaVisao compares the item number directly with the VISAO_ constants, so the order of these
  // items must follow them.
  KelSetAttributes(listaVisao, "1=\"Inline\", 2=\"Crossline\", 3=\"Tempo\",DROPDOWN=YES, VISIBLE_ITEMS=3");
  KelSetAttribute(listaVisao, "EXPAND", "NO");
  poeThis(listaVisao, this);
  KelSetAttribute(listaVisao, "RASTERSIZE", "70x25");
  KelElement* molduraVisao = KelFrame(listaVisao);
  KelSetAttributes(molduraVisao, "ALIGNMENT=ATOP");

  campoLinha = KelText("EditonCanvas__text_act");
  KelSetAttribute(campoLinha, "SIZE", "50x15");
  poeThis(campoLinha, this);
  KelSetAttribute(campoLinha, "EXPAND", "NO");
  campoSalto = KelText("EditonCanvas_salto_act");
  KelSetAttribute(campoSalto, "SIZE", "25x15");
  poeThis(campoSalto, this);
  KelSetAttribute(campoSalto, "EXPAND", "NO");
  KelSetAttribute(campoSalto, "NC", "3");
  std::snprintf(textoSalto, sizeof textoSalto, "%d", salto);
  KelSetAttribute(campoSalto, "VALUE", textoSalto);

  botaoCor = KelButton("Cor", "EditonCanvas_Cor_act");
  botaoLut = KelButton("LUT", "EditonCanvas_Lut_act");
  for (KelElement* b : {botaoCor, botaoLut}) {
    KelSetAttribute(b, "EXPAND", "NO");
    poeThis(b, this);
    KelSetAttribute(b, "ACTIVE", "YES");
    KelSetAttribute(b, "RASTERSIZE", "30x25");
  }

  toggleAjuste = KelToggle("Ajuste (Snap)", "EditonCanvas_Ajuste_act");
  poeThis(toggleAjuste, this);
  KelSetAttribute(toggleAjuste, "VALUE", "OFF");
  KelSetAttribute(toggleAjuste, "RASTERSIZE", "100x20");
  KelSetAttribute(toggleAjuste, "EXPAND", "NO");
  listaAjuste = KelList("EditonCanvas_ListSnap_act");
  // The item number becomes tipoDeAjuste, and desenhaTraco passes it on less one, so reordering
  // the items changes which event is searched for.
  KelSetAttributes(listaAjuste, "1=\"MAXIMO\", 2=\"MINIMO\", 3=\"ZERO\",DROPDOWN=YES, VISIBLE_ITEMS=3");
  KelSetAttribute(listaAjuste, "EXPAND", "NO");
  poeThis(listaAjuste, this);
  KelSetAttribute(listaAjuste, "ACTIVE", "NO");
  KelSetAttribute(listaAjuste, "RASTERSIZE", "70x25");

  KelElement* ferramentasCaixa = caixaH({ferramentas[0], ferramentas[1], ferramentas[2], ferramentas[3], ferramentas[4]});
  KelElement* navegacaoCaixa = caixaH({KelFrame(campoSalto), navegacao[0], navegacao[1], navegacao[2], navegacao[3],
                                       molduraVisao, KelFrame(campoLinha), botaoCor, botaoLut});
  KelElement* canetas = KelRadio(caixaH({tamanhos[0], tamanhos[1], tamanhos[2]}, false));
  KelElement* superior = caixaH({ferramentasCaixa, KelFill(), navegacaoCaixa});
  KelElement* inferior = caixaH({canetas, KelFill(), toggleAjuste, listaAjuste}, false);
  KelElement* barras = KelFrame(KelVbox(KelFrame(superior), KelFrame(inferior), nullptr));
  elemento = KelVbox(barras, KelFill(), KelHbox(getCaixa(), nullptr), KelFill(), nullptr);
  KelSetAttributes(elemento, "ALIGNMENT=ATOP, GAP=1");
}

void CanvasEdHorizonte::ativaFerramentas(int v)
{
  // Drawing, stepping through lines and the colour choices belong to the sections; the fill tool
  // works the other way round and is active only in the time map. Erasing is left on in every
  // view.
  const char* secao = v == VISAO_TEMPO ? "NO" : "YES";
  KelSetAttribute(ferramentas[1], "ACTIVE", "YES");
  KelSetAttribute(ferramentas[0], "ACTIVE", secao);
  KelSetAttribute(campoLinha, "ACTIVE", secao);
  KelSetAttribute(campoSalto, "ACTIVE", secao);
  for (KelElement* b : navegacao)
    KelSetAttribute(b, "ACTIVE", secao);
  KelSetAttribute(botaoCor, "ACTIVE", secao);
  KelSetAttribute(botaoLut, "ACTIVE", secao);
  KelSetAttribute(ferramentas[3], "ACTIVE", v == VISAO_TEMPO ? "YES" : "NO");
  KelSetAttribute(ferramentas[4], "ACTIVE", "NO");
  for (KelElement* t : tamanhos)
    KelSetAttribute(t, "ACTIVE", "YES");
}

// ---- the image ----

bool CanvasEdHorizonte::montaImagem()
{
  if (horizonte == nullptr)
    return false;
  // The planes are rebuilt only after a change of view. mudaTamanho is cleared once all three
  // exist, so a failed allocation is tried again on the next call.
  if (mudaTamanho) {
    int largura = 0, altura = 0;
    // With nz = 100 inlines, ny = 200 crosslines and nx = 500 samples, the inline view is 200 wide
    // and 500 high, the crossline view 100 by 500 and the map 200 by 100.
    switch (visao) {
    case VISAO_INLINE:
      largura = ny;
      altura = nx;
      break;
    case VISAO_CROSSLINE:
      largura = nz;
      altura = nx;
      break;
    default:
      largura = ny;
      altura = nz;
      break;
    }
    // The image canvas must not keep pointers to the planes about to go: without planes it
    // draws only the background.
    R = G = B = nullptr;
    planoR.reset();
    planoG.reset();
    planoB.reset();
    iw = ih = 0;
    if (largura <= 0 || altura <= 0)
      return false;
    // Both factors are widened before the product, since 50000 x 50000 would not fit in an int.
    const size_t n = static_cast<size_t>(largura) * static_cast<size_t>(altura);
    planoR.reset(new (std::nothrow) unsigned char[n]);
    planoG.reset(new (std::nothrow) unsigned char[n]);
    planoB.reset(new (std::nothrow) unsigned char[n]);
    if (!planoR || !planoG || !planoB) {
      planoR.reset();
      planoG.reset();
      planoB.reset();
      return false;
    }
    iw = largura;
    ih = altura;
    mudaTamanho = 0;
  }
  if (!planoR)
    return false;
  if (visao == VISAO_TEMPO) {
    montaMapa();
    return true;
  }
  // The table is looked up once for the whole image instead of once for each pixel.
  const Lut1D* tabela = tabelaDaSecao();
  for (int r = 0; r < ih; ++r)
    for (int k = 0; k < iw; ++k)
      pintaSecao(k, r, tabela);
  return true;
}

void CanvasEdHorizonte::montaMapa()
{
  // The map prefers the horizon's own table and falls back on the one used for the sections.
  Lut1D* tabela = horizonte->getLut1D() ? horizonte->getLut1D() : tabelaDaSecao();
  GridVolumetrico* g = horizonte->getGrid();
  const float g0 = g->getTempoInicial(), g1 = g->getTempoFinal();
  for (int r = 0; r < ih; ++r)
    for (int k = 0; k < iw; ++k) {
      float altura;
      const int linha = ih - 1 - r;
      // A negative attribute marks a node without a height, as indefineNo leaves it; such nodes
      // are black, as is the whole map when there is no table.
      if (!alturaDoNo(linha, k, &altura) || horizonte->getAtributo(linha, k) < 0 || tabela == nullptr) {
        pintaPixel(k, r, 0, 0, 0);
        continue;
      }
      // Heights outside the grid's range wrap into the table like those inside.
      int entrada = static_cast<int>((altura - g0) * 256 / (g1 - g0 + 1)) % 256;
      // The remainder keeps the sign of the dividend. With g0 = 0 and g1 = 1023, height 512 gives
      // entry 128, height 1024 wraps to 0, and height -4 gives -1, which becomes 255.
      if (entrada < 0)
        entrada += 256;
      unsigned char vr, vg, vb, opacidade;
      tabela->getCorOpacidadeBytes(entrada, &vr, &vg, &vb, &opacidade);
      pintaPixel(k, r, vr, vg, vb);
    }
}

unsigned char CanvasEdHorizonte::amostra(int linhaInline, int colunaCrossline, int t) const
{
  if (!dados || linhaInline < 0 || linhaInline >= nz || colunaCrossline < 0 || colunaCrossline >= ny || t < 0 || t >= nx)
    return 0;
  // Samples of a trace lie together, traces follow by crossline and then by inline. With ny = 10
  // and nx = 100, inline 2, crossline 3, sample 4 is at (2 * 10 + 3) * 100 + 4 = 2304.
  return dados[(static_cast<size_t>(linhaInline) * ny + colunaCrossline) * nx + t];
}

void CanvasEdHorizonte::pintaPixel(int k, int r, unsigned char vr, unsigned char vg, unsigned char vb)
{
  // Pixels outside the image are dropped silently, so callers may pass rows computed from heights
  // without checking them.
  if (!dentroImagem(k, r) || !planoR)
    return;
  const size_t i = static_cast<size_t>(r) * iw + k;
  planoR[i] = vr;
  planoG[i] = vg;
  planoB[i] = vb;
}

Lut1D* CanvasEdHorizonte::tabelaDaSecao()
{
  // The chosen table can disappear from under the canvas; when lut reports it lost, the project's
  // default takes its place, or null without a project.
  if (lut.perdido())
    lut = projeto ? projeto->getLut1DPadrao() : nullptr;
  return lut;
}

void CanvasEdHorizonte::pintaSecao(int k, int r)
{
  pintaSecao(k, r, tabelaDaSecao());
}

void CanvasEdHorizonte::pintaSecao(int k, int r, const Lut1D* tabela)
{
  // With ih = 500, row 499 shows sample 0 and row 0 shows sample 499.
  const int t = ih - 1 - r;
  const unsigned char a = visao == VISAO_INLINE ? amostra(L, k, t) : amostra(k, L, t);
  // The sample value itself is the default for all three channels, so without a table the section
  // appears in grey.
  unsigned char vr = a, vg = a, vb = a, opacidade;
  if (tabela)
    tabela->getCorOpacidadeBytes(a, &vr, &vg, &vb, &opacidade);
  pintaPixel(k, r, vr, vg, vb);
}

bool CanvasEdHorizonte::dentroImagem(int k, int r) const
{
  return k >= 0 && k < iw && r >= 0 && r < ih;
}

// Turns an image column of a section into a horizon node: L is the fixed line and k runs along the
// other axis. With L = 7 and k = 30 the inline view gives node (7, 30) and the crossline view (30,
// 7). Both outputs are written even when the answer is false. It has no case for the time map, so
// callers test visao first.
bool CanvasEdHorizonte::noDaColuna(int k, int* linha, int* coluna) const
{
  *linha = visao == VISAO_INLINE ? L : k;
  *coluna = visao == VISAO_INLINE ? k : L;
  return horizonte != nullptr && *linha >= 0 && *linha < horizonte->getLinhas() && *coluna >= 0 && *coluna < horizonte->getColunas();
}

bool CanvasEdHorizonte::alturaDoNo(int linha, int coluna, float* altura) const
{
  if (horizonte == nullptr || linha < 0 || linha >= horizonte->getLinhas() || coluna < 0 || coluna >= horizonte->getColunas())
    return false;
  *altura = horizonte->getAltura(linha, coluna);
  return true;
}

bool CanvasEdHorizonte::mostrada(float altura) const
{
  // The range takes in t0 but not t1, so a height equal to t1 is not shown.
  return altura - t0 >= 0 && altura < t1;
}

float CanvasEdHorizonte::linhaDaAltura(float altura) const
{
  // With ih = 100, t0 = 1000 and dt = 4, height 1040 is 10 samples down and lands on row 99 - 10 =
  // 89. The result keeps its fraction: desenhaHorizonte uses it to place the line, while the tools
  // truncate it to a pixel.
  return (ih - 1) - (altura - t0) / dt;
}

// Writes the horizon into the planes themselves, unlike desenhaHorizonte, which draws over the
// canvas. The tools must therefore restore a node's old pixel with pintaSecao when they move or
// erase it.
void CanvasEdHorizonte::marcaHorizonte(unsigned char r, unsigned char g, unsigned char b)
{
  for (int k = 0; k < iw; ++k) {
    int linha, coluna;
    if (!noDaColuna(k, &linha, &coluna))
      continue;
    const float tau = std::trunc(horizonte->getAltura(linha, coluna));
    if (t0 <= tau && tau < t1)
      pintaPixel(k, ih - 1 - static_cast<int>((tau - t0) / dt), r, g, b);
  }
}

void CanvasEdHorizonte::atualizaImagem()
{
  if (!horizonte)
    return;
  // modoEntrega is left as it is on failure, so the next image that can be built is still
  // delivered with the mode meant for it.
  if (!montaImagem()) {
    redesenha();
    return;
  }
  if (visao != VISAO_TEMPO)
    marcaHorizonte(0, 0, 0);
  setImagem(planoR.get(), planoG.get(), planoB.get(), ih, iw, modoEntrega);
  atualizaLinha();
  // Modes 0 and 2 apply to one delivery each, the first image and the first after a change of
  // view; later ones use 1.
  if (modoEntrega == 0 || modoEntrega == 2)
    modoEntrega = 1;
}

void CanvasEdHorizonte::repinta()
{
  // The planes are refilled without a new setImagem, which counts on the base class still pointing
  // at them. A change of view, which replaces the planes, has to go through atualizaImagem
  // instead.
  if (!horizonte || !montaImagem())
    return;
  if (visao != VISAO_TEMPO)
    marcaHorizonte(0, 0, 0);
  redesenha();
}

void CanvasEdHorizonte::atualizaLinha()
{
  // The field shows the volume's own numbering and not the index: with i0 = 100 and di = 2, L = 5
  // appears as 110.
  if (visao == VISAO_INLINE)
    std::snprintf(textoLinha, sizeof textoLinha, "%d", i0 + L * di);
  else if (visao == VISAO_CROSSLINE)
    std::snprintf(textoLinha, sizeof textoLinha, "%d", c0 + L * dc);
  else
    std::snprintf(textoLinha, sizeof textoLinha, "%g", static_cast<double>(t0 + L * dt));
  KelSetAttribute(campoLinha, "VALUE", textoLinha);
}

// ---- drawing ----

int CanvasEdHorizonte::redesenha()
{
  // The base class paints the image first; the rubber band and the horizon's line go on top and
  // would be covered in the reverse order.
  ImageCanvas::redesenha();
  if (possuiImagem && desenho) {
    if (modo == MODO_APAGA_AREA && arrastando) {
      grSetForeground(0);
      grDrawRect(bx0, bx1, by0, by1);
    }
    if (visao != VISAO_TEMPO) {
      grSetForeground(grEncodeColor(corR, corG, corB));
      desenhaHorizonte();
    }
    grFlush();
  }
  // Only redraws that follow an edit notify the window; reporta and preencheNo raise the flag just
  // for that call.
  if (reportar && janela)
    janela->notifica(nullptr);
  return KEL_RESULT_DEFAULT;
}

void CanvasEdHorizonte::desenhaHorizonte()
{
  const VistaImagem& v = vista;
  bool temAnterior = false;
  int xa = 0, ya = 0;
  const int fim = std::min(v.x0 + v.w, iw - 1);
  for (int k = std::max(v.x0, 0); k <= fim; ++k) {
    int linha, coluna;
    float tau = 0;
    // A node that is missing or out of range breaks the line, so its neighbours on either side are
    // not joined across the gap.
    if (!noDaColuna(k, &linha, &coluna) || !alturaDoNo(linha, coluna, &tau) || !mostrada(tau)) {
      temAnterior = false;
      continue;
    }
    // The 0.5 aims at the pixel's centre, and w + 1 columns share the viewport's width. With vx =
    // 0, x0 = 10, w = 99 and vw = 200, column 20 falls at 10.5 * 200 / 100 = 21.
    const int x = static_cast<int>(v.vx + (k + 0.5 - v.x0) * v.vw / (v.w + 1));
    const int y = static_cast<int>(v.vy + (linhaDaAltura(tau) + 0.5 - v.y0) * v.vh / (v.h + 1));
    if (temAnterior)
      grDrawLine(xa, ya, x, y);
    temAnterior = true;
    xa = x;
    ya = y;
  }
}

// ---- tools ----

Ponto CanvasEdHorizonte::pontoImagem(int x, int yb) const
{
  return Ponto(vista.coluna(x), vista.linha(yb), 0.0);
}

// Walks in a straight line from P, where the last stroke ended, to the pointer, and calls
// emCadaPasso about every passo pixels, so a fast mouse leaves no holes. From (10, 10) to (13, 14)
// the length is 5: passo 1 makes six visits, 0.6 and 0.8 apart in x and y, and passo 3 makes two.
// The caller must have set P at the press.
template <typename F>
void CanvasEdHorizonte::percorre(int x, int yb, int passo, F emCadaPasso)
{
  const Ponto T = pontoImagem(x, yb);
  P.z = 0;
  const Ponto diferenca = Ponto::subtrai(T, P);
  const Ponto D = Ponto::normaliza(diferenca);
  const int n = static_cast<int>(Ponto::norma(diferenca));
  const Ponto avanco = Ponto::escala(static_cast<float>(passo), D);
  for (int i = 0; i <= n; i += passo) {
    const int k = i == 0 ? static_cast<int>(P.x) : arredondaPasso(P.x);
    const int r = i == 0 ? static_cast<int>(P.y) : arredondaPasso(P.y);
    // The first visit comes before P has moved, so a press without movement still touches one
    // pixel.
    if (dentroImagem(k, r))
      emCadaPasso(k, r);
    P = Ponto::soma(P, avanco);
  }
  // The walk can stop short of the pointer or drift by rounding; setting P to the exact target
  // keeps the next stroke joined to this one.
  P = T;
  reporta();
}

void CanvasEdHorizonte::reporta()
{
  reportar = 1;
  redesenha();
  reportar = 0;
}

void CanvasEdHorizonte::indefineNo(int linha, int coluna)
{
  // Height and attribute are cleared together, because montaMapa recognises an empty node by its
  // negative attribute.
  horizonte->setAltura(linha, coluna, -1.0f);
  horizonte->setAtributo(linha, coluna, -1);
}

void CanvasEdHorizonte::desenhaTraco(int x, int yb)
{
  // The tool stays selected when the view changes, so the map has to be refused here.
  if (visao == VISAO_TEMPO || !editavel)
    return;
  percorre(x, yb, 1, [this](int k, int r) {
    int linha, coluna;
    if (!noDaColuna(k, &linha, &coluna))
      return;
    int t = ih - 1 - r;
    const float tau = horizonte->getAltura(linha, coluna);
    if (ajusteLigado) {
      // The search gets copies of the node's line and column: whatever it writes there is dropped,
      // and only t moves the point. The row is then worked out again from the new t.
      int il = linha, cl = coluna;
      volume->buscaEvento(tipoDeAjuste - 1, &t, &il, &cl);
      r = ih - 1 - t;
    }
    const bool visivel = mostrada(tau);
    // A node already on this row is left alone, which keeps a stored height that lies between two
    // samples.
    if (visivel && static_cast<int>(linhaDaAltura(tau)) == r)
      return;
    // The old mark gets its sample's colour back before the new one is painted, otherwise each
    // redrawn node would leave a black pixel behind.
    if (visivel)
      pintaSecao(k, static_cast<int>(linhaDaAltura(tau)));
    pintaPixel(k, r, 0, 0, 0);
    // With ih = 100, t0 = 1000 and dt = 4, row 89 is sample 10 and gives height 1040. The
    // attribute takes the volume's value at that sample, so it is never negative for a drawn node.
    horizonte->setAltura(linha, coluna, t * dt + t0);
    horizonte->setAtributo(linha, coluna, amostra(linha, coluna, t));
  });
}

void CanvasEdHorizonte::apagaTraco(int x, int yb)
{
  if (!editavel)
    return;
  const int s = tamanhoPonto;
  // The eraser covers 2s + 1 pixels on a side and moves s + 1 at a time, so successive squares
  // overlap or touch: with s = 2 it is 5 wide and moves 3.
  percorre(x, yb, s + 1, [this, s](int k, int r) {
    for (int kl = k - s; kl <= k + s; ++kl) {
      if (visao != VISAO_TEMPO) {
        int linha, coluna;
        if (kl < 0 || kl >= iw || !noDaColuna(kl, &linha, &coluna))
          continue;
        const float tau = horizonte->getAltura(linha, coluna);
        const int rl = static_cast<int>(linhaDaAltura(tau));
        // In a section each column holds a single node, so it is erased only when its row lies
        // within s of the pointer's row.
        if (mostrada(tau) && std::abs(rl - r) <= s) {
          pintaSecao(kl, rl);
          indefineNo(linha, coluna);
        }
        continue;
      }
      // In the map every pixel is a node, so the whole square is cleared, with rl turned back into
      // a horizon line.
      for (int rl = r - s; rl <= r + s; ++rl)
        if (dentroImagem(kl, rl)) {
          indefineNo(ih - 1 - rl, kl);
          pintaPixel(kl, rl, 0, 0, 0);
        }
    }
  });
}

void CanvasEdHorizonte::apagaRetangulo()
{
  int ix0, iy0, ix1, iy1;
  // The corners are sorted first, so a rectangle may be dragged in any direction.
  vista.pontoNaImagem(std::min(bx0, bx1), std::min(by0, by1), &ix0, &iy0);
  vista.pontoNaImagem(std::max(bx0, bx1), std::max(by0, by1), &ix1, &iy1);
  // A rectangle without width or height erases nothing.
  if (!editavel || ix1 <= ix0 || iy1 <= iy0) {
    redesenha();
    return;
  }
  // The corners may lie outside the image; the limits are clipped to it, and both ends are
  // included.
  for (int k = std::max(ix0, 0); k <= std::min(ix1, iw - 1); ++k) {
    if (visao != VISAO_TEMPO) {
      int linha, coluna;
      if (!noDaColuna(k, &linha, &coluna))
        continue;
      const float tau = horizonte->getAltura(linha, coluna);
      const float rho = linhaDaAltura(tau);
      // Only nodes whose line passes inside the rectangle are erased; other columns keep theirs.
      if (mostrada(tau) && iy0 <= rho && rho <= iy1) {
        pintaSecao(k, static_cast<int>(rho));
        indefineNo(linha, coluna);
      }
      continue;
    }
    for (int r = std::max(iy0, 0); r <= std::min(iy1, ih - 1); ++r) {
      indefineNo(ih - 1 - r, k);
      pintaPixel(k, r, 0, 0, 0);
    }
  }
  reporta();
}

void CanvasEdHorizonte::preencheNo(int x, int yb)
{
  const int k = vista.coluna(x), r = vista.linha(yb);
  if (visao != VISAO_TEMPO || !editavel || !dentroImagem(k, r))
    return;
  // The horizon counts this row from the map's top: row r shows node ih - 1 - r.
  PreenchimentoDeHorizonte::preenche(*horizonte, k, r + 1);
  reportar = 1;
  // The fill can change any number of nodes, so the whole map is rendered again instead of single
  // pixels.
  repinta();
  reportar = 0;
}

int CanvasEdHorizonte::botao(int b, int pressionado, int x, int y, char* status)
{
  // The base class sees the event first, so its own handling still happens when the horizon is
  // gone.
  ImageCanvas::botao(b, pressionado, x, y, status);
  if (horizonte == nullptr)
    return KEL_RESULT_DEFAULT;
  const bool pressaoEsquerda = b == BOTAO_ESQUERDO && pressionado == 1;
  // Mouse rows count from the top of the canvas, while vista and the drawing calls here count from
  // the bottom.
  const int yb = vista.ch - y;
  switch (modo) {
  case MODO_APAGA_AREA:
    if (pressaoEsquerda) {
      // Both corners start at the press, so a click without a drag has no area and erases nothing.
      bx0 = bx1 = x;
      by0 = by1 = yb;
      // Any later button event that is not a left press ends the drag and applies the rectangle.
      arrastando = 1;
    } else if (arrastando) {
      arrastando = 0;
      apagaRetangulo();
    }
    break;
  case MODO_DESENHA:
    if (pressaoEsquerda) {
      arrastando = 1;
      // P has to be set before the stroke, which starts from it; with both at the same point one
      // pixel is drawn at once.
      P = pontoImagem(x, yb);
      desenhaTraco(x, yb);
    } else {
      arrastando = 0;
    }
    break;
  case MODO_APAGA:
    if (pressaoEsquerda) {
      arrastando = 1;
      // The press only fixes where the stroke starts; apagaTraco runs from P when the mouse moves.
      P = pontoImagem(x, yb);
    } else {
      arrastando = 0;
    }
    break;
  case MODO_PREENCHE:
    if (pressaoEsquerda)
      preencheNo(x, yb);
    else
      arrastando = 0;
    break;
  default:
    break;
  }
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::movimento(int x, int y, char* status)
{
  ImageCanvas::movimento(x, y, status);
  if (!arrastando || horizonte == nullptr)
    return KEL_RESULT_DEFAULT;
  const int yb = vista.ch - y;
  if (modo == MODO_APAGA_AREA)
    arrastaElastico(x, yb);
  else if (modo == MODO_DESENHA)
    desenhaTraco(x, yb);
  else if (modo == MODO_APAGA)
    apagaTraco(x, yb);
  return KEL_RESULT_DEFAULT;
}

void CanvasEdHorizonte::ligaFerramenta(KelElement* ligada, int novoModo, const char* cursor)
{
  // The base class's zoom toggle is in the list too, so at most one of the six stays on.
  KelElement* todas[6] = {getToggleZoomArea(), ferramentas[0], ferramentas[1], ferramentas[2], ferramentas[3],
                          ferramentas[4]};
  for (KelElement* t : todas)
    if (t != ligada)
      KelSetAttribute(t, "VALUE", "OFF");
  KelSetAttribute(canvas, "CURSOR", cursor);
  modo = static_cast<short>(novoModo);
  // A drag begun with the former tool must not carry on with the new one.
  arrastando = 0;
}

int CanvasEdHorizonte::alternaFerramenta(KelElement* toggle, int estado, int novoModo, const char* cursor)
{
  // Switching a tool off leaves the cursor as it is, which is why desenha puts the arrow back
  // itself.
  if (estado == 1)
    ligaFerramenta(toggle, novoModo, cursor);
  else
    modo = 0;
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::zoomArea(int estado)
{
  return alternaFerramenta(getToggleZoomArea(), estado, MODO_ZOOM_AREA, "ARROW");
}

int CanvasEdHorizonte::desenha(int estado)
{
  // The pen's cursor goes with the pen.
  if (estado != 1)
    KelSetAttribute(canvas, "CURSOR", "ARROW");
  return alternaFerramenta(ferramentas[0], estado, MODO_DESENHA, "pen_cursor");
}

int CanvasEdHorizonte::apaga(int estado)
{
  return alternaFerramenta(ferramentas[1], estado, MODO_APAGA, "ARROW");
}

int CanvasEdHorizonte::apagaArea(int estado)
{
  return alternaFerramenta(ferramentas[2], estado, MODO_APAGA_AREA, "ARROW");
}

int CanvasEdHorizonte::preencher(int estado)
{
  return alternaFerramenta(ferramentas[3], estado, MODO_PREENCHE, "ARROW");
}

int CanvasEdHorizonte::setTamanhoPonto(int tamanho)
{
  // The size is the eraser's reach on each side of the pointer: 0, 1 and 2 give squares of 1, 3
  // and 5 pixels. Other values are ignored.
  if (tamanho >= 0 && tamanho <= 2)
    tamanhoPonto = tamanho;
  return KEL_RESULT_DEFAULT;
}

// ---- navigation ----

int CanvasEdHorizonte::numeroLinhas() const
{
  return visao == VISAO_INLINE ? nz : (visao == VISAO_CROSSLINE ? ny : nx);
}

void CanvasEdHorizonte::vaiParaLinha(long long linha)
{
  const long long ultima = std::max(numeroLinhas() - 1, 0);
  L = static_cast<int>(std::min(std::max(linha, 0LL), ultima));
  atualizaImagem();
}

int CanvasEdHorizonte::irComeco()
{
  vaiParaLinha(0);
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::irFinal()
{
  vaiParaLinha(numeroLinhas() - 1);
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::avanca()
{
  // The sum is made in long long because the step is typed by the user and could take an int past
  // its limit.
  vaiParaLinha(static_cast<long long>(L) + salto);
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::recua()
{
  vaiParaLinha(static_cast<long long>(L) - salto);
  return KEL_RESULT_DEFAULT;
}

void CanvasEdHorizonte::setSalto(const char* texto)
{
  // atoi gives 0 for text that is not a number; that, a null text and negative steps all become 1,
  // so the arrows always move.
  salto = texto ? std::atoi(texto) : 0;
  if (salto < 1)
    salto = 1;
}

int CanvasEdHorizonte::mudaVisao(int item, int estado)
{
  // Choosing the view already shown skips this part and only refreshes the image.
  if (estado == 1 && item != visao && item >= VISAO_INLINE && item <= VISAO_TEMPO) {
    visao = item;
    modoEntrega = 2;
    mudaTamanho = 1;
    L = std::max(std::min(L, numeroLinhas() - 1), 0);
    ativaFerramentas(visao);
  }
  atualizaImagem();
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::tecla(int t, int)
{
  if (t != TECLA_ESQUERDA && t != TECLA_DIREITA && t != TECLA_CIMA && t != TECLA_BAIXO)
    return KEL_RESULT_IGNORE;
  VistaImagem& v = vista;
  int px = KelGetInt(canvas, "POSX"), py = KelGetInt(canvas, "POSY");
  bool moveu = false;
  if (t == TECLA_ESQUERDA && px > 0) {
    // Each key scrolls by half of the visible part and stops at the edge. With iw = 500, w = 100
    // and px = 380, the right arrow aims at 430 and is held at 398.
    px = std::max(px - v.w / 2, 0);
    moveu = true;
  } else if (t == TECLA_DIREITA && px < v.iw - v.w - 2) {
    px = std::min(px + v.w / 2, v.iw - v.w - 2);
    moveu = true;
  } else if (t == TECLA_BAIXO && py < v.ih - v.h - 2) {
    py = std::min(py + v.h / 2, v.ih - v.h - 2);
    moveu = true;
  } else if (t == TECLA_CIMA && py > 0) {
    py = std::max(py - v.h / 2, 0);
    moveu = true;
  }
  // Without a scrollable direction nothing is redrawn, even when the position computed above
  // differs.
  if (moveu && (v.rolaH || v.rolaV)) {
    v.rola(px, py);
    atualizaBarras();
    redesenha();
  }
  return KEL_RESULT_IGNORE;
}

// ---- colours ----

int CanvasEdHorizonte::escolheLut()
{
  const Lista* luts = projeto ? projeto->getLuts1D() : nullptr;
  const int n = luts ? luts->getNumero() : 0;
  if (n == 0)
    return KEL_RESULT_DEFAULT;
  std::vector<std::string> nomes;
  std::vector<const char*> itens;
  size_t maior = 64;
  for (int i = 0; i < n; ++i) {
    nomes.emplace_back(luts->get(i)->getNome());
    maior = std::max(maior, nomes.back().size());
  }
  // The pointers are taken only after nomes is complete: adding a string can move the earlier ones
  // and leave their c_str() dangling.
  for (const std::string& s : nomes)
    itens.push_back(s.c_str());
  // The list is at least 64 characters wide and 8 lines high, and grows with the longest name and
  // the number of tables. An answer outside 0 to n - 1 keeps the current table.
  const int escolha = KelListDialog(1, "Selecciona Lut1D", n, itens.data(), 1, static_cast<int>(maior), n < 9 ? 8 : n,
                                    nullptr);
  if (escolha >= 0 && escolha < n) {
    lut = static_cast<Lut1D*>(luts->get(escolha));
    atualizaImagem();
  }
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::escolheCor()
{
  // The dialog works on copies, so the line's colour changes only when the answer is 1. The colour
  // is used by redesenha alone, hence no new image is built.
  unsigned char r = corR, g = corG, b = corB;
  if (KelGetColor(KEL_POS_MOUSE, KEL_POS_MOUSE, &r, &g, &b) == 1) {
    corR = r;
    corG = g;
    corB = b;
    redesenha();
  }
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::ajuste(int estado)
{
  // The type list can be used only while snapping is on; the chosen type is kept when it is
  // switched off.
  ajusteLigado = estado == 1 ? 1 : 0;
  KelSetAttribute(listaAjuste, "ACTIVE", ajusteLigado ? "YES" : "NO");
  return KEL_RESULT_DEFAULT;
}

int CanvasEdHorizonte::tipoAjuste(int item, int estado)
{
  // The event that deselects the former item arrives with another estado and is ignored, as are
  // items outside the list's three.
  if (estado == 1 && item >= 1 && item <= 3)
    tipoDeAjuste = item;
  return KEL_RESULT_DEFAULT;
}
