/*
 * Lets the user choose the two thresholds of a quantiser, by typing values or percentages or by
 * dragging markers, and shows their effect on a histogram and on a page of traces. Two settings
 * live side by side: a copy taken on opening (histogram 0, planes 0 to 2) and the caller's
 * quantiser (histogram 1, planes 3 to 5). Edits change only limInf, limSup and the mode fields;
 * "Aplicar" and "Ok" write them to the caller's quantiser. Histograms come from background
 * processes through recebeHistograma, while the preview reads the file directly and keeps the
 * floats, so that new thresholds recolour it without another read. Free functions at the top route
 * the toolkit's callbacks to the window through "THIS".
 */
#include "JanelaQuantizacao.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "HistogramaProcesso.h"
#include "LocalidadeC.h"
#include "PreviaSegY.h"
#include "Quantizador.h"
#include "gr.h"
#include "kel.h"
#include "kelcore.h"
#include "mensagem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char ERRO[] = "Erro na quantizacao";
// In a histogram's place while its thread makes it.
const char CALCULANDO[] = "Calculando o histograma...";

JanelaQuantizacao* janelaDeQuantizacao(KelElement* e)
{
  return reinterpret_cast<JanelaQuantizacao*>(KelGetAttribute(e, "THIS"));
}

void poeJanelaQuantizacao(KelElement* e, JanelaQuantizacao* j)
{
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(j));
}

// A toggle without a value counts as off.
bool ligado(KelElement* toggle)
{
  const char* v = KelGetAttribute(toggle, "VALUE");
  return v != nullptr && std::strcmp(v, "ON") == 0;
}

int repaint_act_quantizacao(KelElement* e, double, double)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->desenhaHistogramas();
  return KEL_RESULT_DEFAULT;
}

int resize_act_quantizacao(KelElement* e, int largura, int altura)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->redimensiona(largura, altura);
  return KEL_RESULT_DEFAULT;
}

int button_act_quantizacao(KelElement* e, int botao, int pressionado, int x, int y, char*)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->botao(botao, pressionado, x, y);
  return KEL_RESULT_DEFAULT;
}

int motion_act_quantizacao(KelElement* e, int x, int, char*)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->movimento(x);
  return KEL_RESULT_DEFAULT;
}

int preview_act(KelElement* e, double, double)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->desenhaPrevia();
  return KEL_RESULT_DEFAULT;
}

// The driver stores the bar's position only for some requests: the one given is kept.
int scroll_preview_act(KelElement* e, int, float, float y)
{
  char posicao[64];
  {
    LocalidadeC localidade;
    std::snprintf(posicao, sizeof posicao, "%f", static_cast<double>(y));
  }
  kelStoreOwnAttribute(e, "POSY", posicao);
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->desenhaPrevia();
  return KEL_RESULT_DEFAULT;
}

// Nothing to store: desenhaPrevia asks the canvas for its size at each drawing.
int resize_preview_act(KelElement*, int, int)
{
  return KEL_RESULT_DEFAULT;
}

int navega_act(KelElement* e)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->navega(KelGetAttribute(e, "TITLE"));
  return KEL_RESULT_DEFAULT;
}

// Both toggles end in mudaModo, which reads the two of them again; the flag tells it whether the
// permitted range has to be reset as well.
int simetria_act(KelElement* e, int)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->mudaModo(true);
  return KEL_RESULT_DEFAULT;
}

int percent_act(KelElement* e, int)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->mudaModo(false);
  return KEL_RESULT_DEFAULT;
}

// The last argument is the field's text as it would be after the key. KEL_RESULT_IGNORE refuses
// the key, so the field keeps its former text.
int text_act(KelElement* e, int, char* depois)
{
  JanelaQuantizacao* j = janelaDeQuantizacao(e);
  if (j != nullptr && !j->aceitaTexto(e, depois))
    return KEL_RESULT_IGNORE;
  return KEL_RESULT_DEFAULT;
}

// Closing ends the popup in executa, which then returns the resultado set by ok.
int ok_act_quantizacao(KelElement* e)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->ok();
  return KEL_RESULT_CLOSE;
}

int apply_act(KelElement* e)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->aplica();
  return KEL_RESULT_DEFAULT;
}

int cancel_act_quantizacao(KelElement* e)
{
  if (JanelaQuantizacao* j = janelaDeQuantizacao(e))
    j->cancela();
  return KEL_RESULT_CLOSE;
}

// Takes three consecutive planes, red first, and packs pixel i as 0xRRGGBB: 255, 128 and 0 give
// 0xFF8000.
unsigned rgb(const std::vector<unsigned char>* planos, int i)
{
  return (static_cast<unsigned>(planos[0][i]) << 16) | (static_cast<unsigned>(planos[1][i]) << 8) | planos[2][i];
}

} // namespace

// The copy in inicial keeps the opening settings for comparison however often "Aplicar" rewrites
// the caller's quantiser. The file and the quantiser are held as plain pointers and must outlive
// the window. A resultado of 2 stands until ok sets 0 or cancela sets 1.
JanelaQuantizacao::JanelaQuantizacao(Quantizador* q, ArquivoVolumetrico* a, const GridVolumetrico& g)
    : Janela(), quantizador(q), inicial(new Quantizador(*q)), arquivo(a), grid(g), simetrico(q->isSimetrico() ? 1 : 0),
      porcento(0), resultado(2), hist1{}, hist2{}, F{}, largura(320), altura(240), larguraPrevia(256),
      alturaPrevia(260), arrastando(0), marcador(0), naoCarregada(1), canvasHist(nullptr), canvasPrev(nullptr),
      campos{}, rotulosPorcento{}, toggleSimetrico(nullptr), togglePorcento(nullptr), navegacao{}, botoes{},
      desenhoHist(nullptr), desenhoPrev(nullptr), desenhoPrevDuplo(nullptr)
{
  limInf = q->getLimiarInferior();
  limSup = q->getLimiarSuperior();
  menor = q->getMenorValorOriginal();
  maior = q->getMaiorValorOriginal();
  // The larger magnitude of the two extremes: the marker axis runs from -M to M, so with -50 and
  // 100 it spans -100 to 100.
  M = std::max(std::fabs(menor), std::fabs(maior));
  // The range a threshold may take: magnitudes from 0 to M in symmetric mode, the data's own
  // extremes otherwise.
  minimo = simetrico ? 0.0f : menor;
  maximo = simetrico ? M : maior;
  GridVolumetrico* gridArquivo = arquivo->getGrid();
  n = gridArquivo != nullptr ? std::max(gridArquivo->getNumTempos(), 0) : 0;
  // The trace buffer fits the longer of the two grids' traces, while the preview uses the n
  // samples of the file's grid. With no grid n is 0, and the preview methods return early.
  nLeitura = std::max(n, grid.getNumTempos());
  traco.assign(static_cast<size_t>(std::max(nLeitura, 1)), 0.0f);
  codigos.assign(traco.size(), 0);
  // Stored trace by trace (sample j of column k at k * n + j), unlike the image planes, which go
  // row by row (k + TRACOS * row). The two layouts matter wherever columns are copied or shifted.
  amostras.assign(static_cast<size_t>(TRACOS) * n, 0.0f);
  for (auto& p : planos)
    p.assign(static_cast<size_t>(TRACOS) * n, 0);
  criaDialogo();
}

// The histogram processes go first, since their callback holds this window and draws on it. The
// double buffer is dropped before the canvas it was built on, and the drawing canvases before the
// dialog that holds their widgets.
JanelaQuantizacao::~JanelaQuantizacao()
{
  for (auto& c : calculos)
    c.reset();
  arquivo->terminaLeitura();
  if (desenhoPrevDuplo != nullptr)
    grDestroyCanvas(desenhoPrevDuplo);
  if (desenhoPrev != nullptr)
    grDestroyCanvas(desenhoPrev);
  if (desenhoHist != nullptr)
    grDestroyCanvas(desenhoHist);
  KelDestroy(dialogo);
}

// At most about five million samples: trunc(1000 / n x 5000) traces, none without samples.
int JanelaQuantizacao::tracosHistograma() const
{
  return n > 0 ? static_cast<int>(1000.0 / n * 5000.0) : 0;
}

// Index 0 counts with the opening settings, index 1 with the caller's quantiser, which must
// already hold the new values. The result comes back later through recebeHistograma.
void JanelaQuantizacao::calculaHistograma(int i)
{
  // One under way is stopped: the settings it was made for are gone.
  calculos[i].reset();
  const Quantizador& q = i == 0 ? *inicial : *quantizador;
  calculos[i].reset(new HistogramaProcesso(arquivo, grid, q, tracosHistograma(), CLASSES,
                                           [this, i](const std::vector<int>& classes, const std::string& falha) {
                                             recebeHistograma(i, classes, falha);
                                           }));
  if (!calculos[i]->inicia()) {
    // Dropped again, so that calculandoHistograma does not report it as under way and
    // recebeHistograma sees that slot 1 is empty.
    calculos[i].reset();
    mostraMensagem(ERRO, "A tabela de processos está cheia: o histograma não foi calculado.");
  }
}

void JanelaQuantizacao::recebeHistograma(int i, const std::vector<int>& classes, const std::string& falha)
{
  int* h = i == 0 ? hist1 : hist2;
  // Cleared first because the result may hold fewer classes than the array, or none after a
  // failure; the rest then stays zero.
  std::fill(h, h + CLASSES, 0);
  std::copy(classes.begin(), classes.begin() + std::min<size_t>(classes.size(), CLASSES), h);
  if (i == 0) {
    // Kept in the file for the next dialog, unless the reading failed.
    if (falha.empty())
      arquivo->setHistogramaSalvo(hist1, CLASSES);
    // The second histogram shows the first until "Aplicar" made its own.
    if (!calculos[1])
      std::copy(hist1, hist1 + CLASSES, hist2);
    // The fractions come from the first histogram alone, so a new second one leaves the
    // percentages as they are.
    calculaFracoes();
    // The percentages follow the histogram; values typed as values stay as typed.
    if (porcento)
      escreveCampos();
  }
  desenhaHistogramas();
  if (!falha.empty())
    mostraMensagem(ERRO, falha.c_str());
}

// A negative index asks about either of the two. The pointer stays set after the process has
// ended, hence the test of its state.
bool JanelaQuantizacao::calculandoHistograma(int i) const
{
  auto emCurso = [this](int k) { return calculos[k] && calculos[k]->getEstado() != Processo::ENCERRADO; };
  return i < 0 ? emCurso(0) || emCurso(1) : emCurso(i);
}

// Turns the first histogram into cumulative fractions: F[i] is the share of samples in classes 0
// to i. Counts of 10 and 30 in the first two classes out of 100 samples give F[0] = 0.1 and F[1] =
// 0.4. An empty histogram gives zeros instead of a division by zero.
void JanelaQuantizacao::calculaFracoes()
{
  double soma = 0.0;
  for (int i = 0; i < CLASSES; ++i) {
    soma += hist1[i];
    F[i] = static_cast<float>(soma);
  }
  for (float& f : F)
    f = soma > 0.0 ? static_cast<float>(f / soma) : 0.0f;
}

// Needs the ranges, n and the buffers that the constructor has set. Callback names are registered
// before the elements that use them, and the drawing canvases come last, on the mapped dialog.
void JanelaQuantizacao::criaDialogo()
{
  KelSetFunction("JanelaQuantizacao_repaint_act", KelToCallback(repaint_act_quantizacao));
  KelSetFunction("JanelaQuantizacao_resize_act", KelToCallback(resize_act_quantizacao));
  KelSetFunction("JanelaQuantizacao_button_act", KelToCallback(button_act_quantizacao));
  KelSetFunction("JanelaQuantizacao_motion_act", KelToCallback(motion_act_quantizacao));
  KelSetFunction("JanelaQuantizacao_preview_act", KelToCallback(preview_act));
  KelSetFunction("JanelaQuantizacao_scroll_preview_act", KelToCallback(scroll_preview_act));
  KelSetFunction("JanelaQuantizacao_resize_preview_act", KelToCallback(resize_preview_act));
  KelSetFunction("JanelaQuantizacao_navega_act", KelToCallback(navega_act));
  KelSetFunction("JanelaQuantizacao_simetria_act", KelToCallback(simetria_act));
  KelSetFunction("JanelaQuantizacao_percent_act", KelToCallback(percent_act));
  KelSetFunction("JanelaQuantizacao_text_act", KelToCallback(text_act));
  KelSetFunction("JanelaQuantizacao_ok_act", KelToCallback(ok_act_quantizacao));
  KelSetFunction("JanelaQuantizacao_apply_act", KelToCallback(apply_act));
  KelSetFunction("JanelaQuantizacao_cancel_act", KelToCallback(cancel_act_quantizacao));

  // The file's own histogram when it keeps one; otherwise made on a thread and kept in it once
  // made. A saved histogram of another number of classes is not this dialog's.
  if (arquivo->getNClassesHistogramaSalvo() != CLASSES || !arquivo->getHistogramaSalvo(hist1)) {
    std::fill(hist1, hist1 + CLASSES, 0);
    calculaHistograma(0);
  }
  // With a calculation under way both histograms are zero here, and so are the fractions;
  // recebeHistograma fills them in.
  std::copy(hist1, hist1 + CLASSES, hist2);
  calculaFracoes();

  canvasHist = KelCanvas("JanelaQuantizacao_repaint_act");
  KelSetAttributeFormatted(canvasHist, "RASTERSIZE", "%dx%d", largura, altura);
  KelSetAttribute(canvasHist, "EXPAND", "YES");
  KelSetAttribute(canvasHist, "RESIZE_CB", "JanelaQuantizacao_resize_act");
  KelSetAttribute(canvasHist, "BUTTON_CB", "JanelaQuantizacao_button_act");
  KelSetAttribute(canvasHist, "MOTION_CB", "JanelaQuantizacao_motion_act");
  poeJanelaQuantizacao(canvasHist, this);

  canvasPrev = KelCanvas("JanelaQuantizacao_preview_act");
  KelSetAttribute(canvasPrev, "RASTERSIZE", "256x260");
  KelSetAttribute(canvasPrev, "EXPAND", "YES");
  KelSetAttribute(canvasPrev, "SCROLLBAR", "VERTICAL");
  KelSetAttribute(canvasPrev, "DY", "1");
  KelSetAttribute(canvasPrev, "YMIN", "0");
  // The preview shows 128 samples at a time, so the bar travels over the rest: 500 samples give a
  // maximum of 372, and 128 or fewer give 0.
  KelSetAttributeFormatted(canvasPrev, "YMAX", "%d", std::max(n - 128, 0));
  KelSetAttribute(canvasPrev, "SCROLL_CB", "JanelaQuantizacao_scroll_preview_act");
  KelSetAttribute(canvasPrev, "RESIZE_CB", "JanelaQuantizacao_resize_preview_act");
  poeJanelaQuantizacao(canvasPrev, this);

  const char* titulosNavegacao[3] = {"|<", ">", ">>"};
  for (int i = 0; i < 3; ++i) {
    navegacao[i] = KelButton(titulosNavegacao[i], "JanelaQuantizacao_navega_act");
    KelSetAttribute(navegacao[i], "EXPAND", "HORIZONTAL");
    KelSetAttribute(navegacao[i], "SIZE", "30x15");
    // Inactive until the first "Aplicar" has loaded a page; navega refuses to move before that
    // too.
    KelSetAttribute(navegacao[i], "ACTIVE", "NO");
    poeJanelaQuantizacao(navegacao[i], this);
  }
  const char* titulos[3] = {"Ok", "Aplicar", "Cancelar"};
  const char* acoes[3] = {"JanelaQuantizacao_ok_act", "JanelaQuantizacao_apply_act", "JanelaQuantizacao_cancel_act"};
  for (int i = 0; i < 3; ++i) {
    botoes[i] = KelButton(titulos[i], acoes[i]);
    KelSetAttribute(botoes[i], "SIZE", "110");
    poeJanelaQuantizacao(botoes[i], this);
  }
  for (int i = 0; i < 2; ++i) {
    campos[i] = KelText("JanelaQuantizacao_text_act");
    KelSetAttribute(campos[i], "SIZE", "50");
    poeJanelaQuantizacao(campos[i], this);
    rotulosPorcento[i] = KelLabel("%");
    KelSetAttribute(rotulosPorcento[i], "VISIBLE", "NO");
  }
  // At this point porcento is 0, so the fields start with the threshold values themselves.
  escreveCampos();

  KelElement* valorMenor = KelLabel("               ");
  KelElement* valorMaior = KelLabel("               ");
  {
    LocalidadeC localidade;
    KelSetAttributeFormatted(valorMenor, "TITLE", "%.3f", static_cast<double>(menor));
    KelSetAttributeFormatted(valorMaior, "TITLE", "%.3f", static_cast<double>(maior));
  }
  toggleSimetrico = KelToggle("Simetrico", "JanelaQuantizacao_simetria_act");
  KelSetAttribute(toggleSimetrico, "VALUE", simetrico ? "ON" : "OFF");
  poeJanelaQuantizacao(toggleSimetrico, this);
  togglePorcento = KelToggle("Porcentagem", "JanelaQuantizacao_percent_act");
  poeJanelaQuantizacao(togglePorcento, this);

  auto linha = [](KelElement* a, KelElement* b, KelElement* c) {
    KelElement* l = c != nullptr ? KelHbox(a, b, c, nullptr) : KelHbox(a, b, nullptr);
    KelSetAttribute(l, "ALIGNMENT", "ACENTER");
    return l;
  };
  KelElement* espaco = KelFill();
  KelSetAttribute(espaco, "SIZE", "x10");
  // Samples the range leaves out, when the scan found some: they are coded as the rules say
  // (NaN at the bottom or the middle, +inf at the top, -inf at the bottom).
  KelElement* linhaMaior = linha(KelLabel("Maior Valor :    "), valorMaior, nullptr);
  int64_t nan = 0, mais = 0, menos = 0;
  if (arquivo->getNaoFinitos(&nan, &mais, &menos) && nan + mais + menos > 0) {
    KelElement* naoFinitos = KelLabel("");
    KelSetAttributeFormatted(naoFinitos, "TITLE", "NaN: %lld   +inf: %lld   -inf: %lld", static_cast<long long>(nan),
                             static_cast<long long>(mais), static_cast<long long>(menos));
    linhaMaior = KelVbox(linhaMaior, naoFinitos, nullptr);
  }
  KelElement* controles = KelVbox(
      linha(KelLabel("Menor Valor :    "), valorMenor, nullptr), espaco, linhaMaior, KelFill(),
      linha(KelLabel("Limiar Inferior  "), campos[0], rotulosPorcento[0]), KelFill(),
      linha(KelLabel("Limiar Superior"), campos[1], rotulosPorcento[1]), KelFill(), toggleSimetrico, togglePorcento,
      KelFill(), botoes[0], botoes[1], botoes[2], nullptr);
  KelElement* caixaPrevia = KelVbox(canvasPrev, KelHbox(navegacao[0], navegacao[1], navegacao[2], nullptr), nullptr);
  KelSetAttributes(caixaPrevia, "ALIGNMENT=ATOP, GAP=1");
  dialogo = KelDialog(KelHbox(KelHbox(canvasHist, nullptr), KelFrame(caixaPrevia), KelFrame(controles), nullptr));
  KelSetAttribute(dialogo, "TITLE", "Quantizacao");
  poeJanelaQuantizacao(dialogo, this);
  // Mapped before the drawing canvases are made on its two widgets. A repaint that comes earlier
  // finds them null and returns.
  KelMap(dialogo);
  desenhoHist = grCreateCanvas(grDriverKelCanvas(), canvasHist);
  desenhoPrev = grCreateCanvas(grDriverKelCanvas(), canvasPrev);
  if (desenhoPrev != nullptr)
    desenhoPrevDuplo = grCreateCanvas(grDriverDoubleBuffer(), desenhoPrev);
}

// Runs the dialog as a popup and returns 0 after "Ok", 1 after "Cancelar", and 2 when it ended
// through neither.
int JanelaQuantizacao::executa()
{
  KelPopup(dialogo, KEL_POS_CENTER, KEL_POS_CENTER);
  return resultado;
}

float JanelaQuantizacao::getLimiarInferior() const { return limInf; }
float JanelaQuantizacao::getLimiarSuperior() const { return limSup; }
float JanelaQuantizacao::getMinimo() const { return minimo; }
float JanelaQuantizacao::getMaximo() const { return maximo; }
int JanelaQuantizacao::getMarcador() const { return marcador; }
const int* JanelaQuantizacao::getHistograma(int i) const { return i == 0 ? hist1 : hist2; }
KelElement* JanelaQuantizacao::getDialogo() const { return dialogo; }
KelElement* JanelaQuantizacao::getCanvasHistograma() const { return canvasHist; }
KelElement* JanelaQuantizacao::getCanvasPrevia() const { return canvasPrev; }
KelElement* JanelaQuantizacao::getCampo(int superior) const { return campos[superior ? 1 : 0]; }
KelElement* JanelaQuantizacao::getToggle(int p) const { return p ? togglePorcento : toggleSimetrico; }

// Looks up a button by its exact title, first among "Ok", "Aplicar" and "Cancelar", then among the
// navigation buttons; null when none has it.
KelElement* JanelaQuantizacao::getBotao(const char* titulo) const
{
  for (KelElement* b : botoes)
    if (std::strcmp(KelGetAttribute(b, "TITLE"), titulo) == 0)
      return b;
  for (KelElement* b : navegacao)
    if (std::strcmp(KelGetAttribute(b, "TITLE"), titulo) == 0)
      return b;
  return nullptr;
}

// Image 0 is the one under the opening settings, another index the one under the current
// quantiser. Rows are stored upside down, so r = 0 is the last sample of the trace. A position
// outside the image gives 0, the same as a black pixel.
unsigned JanelaQuantizacao::getPixelPrevia(int imagem, int k, int r) const
{
  if (k < 0 || k >= TRACOS || r < 0 || r >= n)
    return 0;
  return rgb(&planos[imagem ? 3 : 0], k + TRACOS * r);
}

// Writes into the caller's object, not a copy. The histogram and the second image read their
// thresholds from it, so this must run before either is remade.
void JanelaQuantizacao::escreveQuantizador()
{
  quantizador->setLimiarInferior(limInf);
  quantizador->setLimiarSuperior(limSup);
  quantizador->setSimetrico(simetrico);
  quantizador->setMaiorValorOriginal(maior);
  quantizador->setMenorValorOriginal(menor);
}

void JanelaQuantizacao::ok()
{
  escreveQuantizador();
  resultado = 0;
}

// Sets the answer alone and does not touch the quantiser.
void JanelaQuantizacao::cancela()
{
  resultado = 1;
}

void JanelaQuantizacao::aplica()
{
  escreveQuantizador();
  // Its thread reads a copy of the file, leaving the file's reading (the preview's) where it is.
  calculaHistograma(1);
  // The file is read for the preview at the first "Aplicar"; later ones requantise the stored
  // floats below and leave the reading position where it was.
  if (naoCarregada) {
    lePagina(true);
    naoCarregada = 0;
    for (KelElement* b : navegacao)
      KelSetAttribute(b, "ACTIVE", "YES");
  }
  for (int k = 0; k < TRACOS; ++k)
    quantizaColuna(k, quantizador, planos[3].data(), planos[4].data(), planos[5].data());
  desenhaHistogramas();
  desenhaPrevia();
}

// Column k of an image from the stored floats of that column.
void JanelaQuantizacao::quantizaColuna(int k, const Quantizador* q, unsigned char* r, unsigned char* g,
                                       unsigned char* b)
{
  if (n <= 0)
    return;
  for (int j = 0; j < n; ++j)
    traco[j] = amostras[static_cast<size_t>(k) * n + j];
  q->quantiza(traco.data(), codigos.data(), n);
  for (int j = 0; j < n; ++j) {
    // Turned upside down: sample 0 goes to the last row. With n = 500, sample 0 lands in row 499
    // and sample 499 in row 0, the order desenhaPrevia counts on.
    const int i = k + TRACOS * (n - 1 - j);
    PreviaSegY::corDoCodigo(codigos[j], &r[i], &g[i], &b[i]);
  }
}

// The file's next trace into column k; at the end of the file (or after it) the column holds
// code 0 in both images.
bool JanelaQuantizacao::leTracoPrevia(int k, bool* fim)
{
  // The flag latches: after the first failed read the remaining columns of the page are blanked
  // without asking the file again. An ExcecaoBase from the read passes through to the caller.
  if (!*fim) {
    // Cleared so that samples the read does not fill are zero, not left over from the previous
    // trace.
    std::fill(traco.begin(), traco.end(), 0.0f);
    if (!arquivo->leTraco(traco.data()))
      *fim = true;
  }
  float* coluna = &amostras[static_cast<size_t>(k) * n];
  if (*fim) {
    std::fill(coluna, coluna + n, 0.0f);
    // Steps over the first plane of each image, 0 and 3, so both get the colour of code 0.
    for (int p = 0; p < 6; p += 3)
      for (int r = 0; r < n; ++r)
        PreviaSegY::corDoCodigo(0, &planos[p][k + TRACOS * r], &planos[p + 1][k + TRACOS * r], &planos[p + 2][k + TRACOS * r]);
    return false;
  }
  // Stored before the two quantisations, which take their input from amostras.
  std::copy(traco.begin(), traco.begin() + n, coluna);
  quantizaColuna(k, inicial.get(), planos[0].data(), planos[1].data(), planos[2].data());
  quantizaColuna(k, quantizador, planos[3].data(), planos[4].data(), planos[5].data());
  return true;
}

// Fills all columns, from the first trace when told to restart and otherwise from where the last
// read stopped. An exception leaves the columns already read in place and ends the page; the end
// of the file is announced once, after the loop.
void JanelaQuantizacao::lePagina(bool reinicia)
{
  if (n <= 0)
    return;
  bool fim = false;
  try {
    if (reinicia && !arquivo->iniciaLeitura())
      throw ExcecaoBase("Nao foi possivel iniciar a leitura do arquivo volumetrico.");
    for (int k = 0; k < TRACOS; ++k)
      leTracoPrevia(k, &fim);
  } catch (ExcecaoBase& e) {
    mostraMensagem(ERRO, e.getMensagem());
    return;
  }
  if (fim)
    mostraMensagem("Quantização", " Fim do arquivo volumetrico !!!");
}

void JanelaQuantizacao::navega(const char* b)
{
  if (b == nullptr || naoCarregada || n <= 0)
    return;
  if (std::strcmp(b, "|<") == 0) {
    lePagina(true);
  } else if (std::strcmp(b, ">") == 0) {
    // Every plane and the store one column to the left, then one new trace at the right.
    auto desloca = [this](auto& v) {
      for (int r = 0; r < n; ++r) {
        // Within a row, column k takes the value of k + 1. The last column keeps its old value
        // until the new trace is read into it.
        auto* linha = &v[static_cast<size_t>(TRACOS) * r];
        std::copy(linha + 1, linha + TRACOS, linha);
      }
    };
    for (auto& p : planos)
      desloca(p);
    // The store lies trace by trace, so the same shift is a move of n floats, not a shift per row.
    std::copy(amostras.begin() + n, amostras.end(), amostras.begin());
    bool fim = false;
    try {
      leTracoPrevia(TRACOS - 1, &fim);
    } catch (ExcecaoBase& e) {
      mostraMensagem(ERRO, e.getMensagem());
    }
    if (fim)
      mostraMensagem("Quantização", " Fim do arquivo volumetrico !!!");
  } else if (std::strcmp(b, ">>") == 0) {
    lePagina(false);
  }
  desenhaPrevia();
}

// Records the size alone; the next drawing and the marker tests of the mouse work from it.
void JanelaQuantizacao::redimensiona(int w, int h)
{
  largura = w;
  altura = h;
}

// The class of a value under the initial quantiser, 0 to 255.
int JanelaQuantizacao::posicao(float v) const
{
  double p;
  if (!inicial->isSimetrico()) {
    p = maior != menor ? (v - menor) * 255.0 / (maior - menor) : 0.0;
  } else if (v >= 0.0f) {
    p = maior != 0.0f ? v * 127.0 / maior + 127.0 : 127.0;
  } else {
    p = menor != 0.0f ? (menor - v) * 127.0 / menor : 127.0;
  }
  return std::max(0, std::min(255, static_cast<int>(p)));
}

// In symmetric mode it is the share between -limiar and +limiar: for 50 with extremes -100 and 100
// that is F[190] - F[63], so 0.9 and 0.2 give 70. Otherwise it is the share up to the threshold's
// class. The classes follow the opening quantiser because F was counted with it.
float JanelaQuantizacao::porcentagem(float limiar) const
{
  if (inicial->isSimetrico() && simetrico)
    return 100.0f * (F[posicao(limiar)] - F[posicao(-limiar)]);
  return 100.0f * F[posicao(limiar)];
}

void JanelaQuantizacao::escreveCampos()
{
  const float valores[2] = {porcento ? porcentagem(limInf) : limInf, porcento ? porcentagem(limSup) : limSup};
  LocalidadeC localidade;
  for (int i = 0; i < 2; ++i)
    KelSetAttributeFormatted(campos[i], "VALUE", "%.3f", static_cast<double>(valores[i]));
}

// Goes from a percentage back to a class by searching the cumulative fractions; false when no
// class reaches it. While the fractions are still zero, before the histogram arrives, a percentage
// above 0 is therefore not found.
bool JanelaQuantizacao::classeDaPorcentagem(float p, int* k) const
{
  const float x = p / 100.0f;
  if (inicial->isSimetrico() && simetrico) {
    if (x == 0.0f) {
      *k = 127;
      return true;
    }
    if (x <= F[127] - F[126]) {
      *k = 128;
      return true;
    }
    // Widens a band around class 127 by one class on each side until it holds the wanted share: i
    // = 1 covers 126 to 128, i = 2 covers 125 to 129. The upper edge is the answer.
    for (int i = 1; i <= 126; ++i) {
      if (x <= F[127 + i] - F[126 - i]) {
        *k = 127 + i;
        return true;
      }
    }
    return false;
  }
  if (x <= F[0]) {
    *k = 0;
    return true;
  }
  for (int i = 1; i <= 255; ++i) {
    if (x <= F[i]) {
      *k = x - F[i - 1] < F[i] - x ? i - 1 : i;
      return true;
    }
  }
  return false;
}

// Undoes posicao up to the width of a class. With extremes -100 and 100 and a symmetric opening
// quantiser, class 190 gives 100 * 63 / 127, about 49.6, and class 63 gives about -50.4. Without
// symmetry class 127 gives about -0.39.
float JanelaQuantizacao::valorDaClasse(int k) const
{
  if (inicial->isSimetrico()) {
    if (simetrico || k > 126)
      return maior * (k - 127) / 127.0f;
    return menor - k * menor / 127.0f;
  }
  return menor + k * (maior - menor) / 255.0f;
}

// Tests the text as it is typed and, when it is good, moves the matching threshold and redraws the
// markers. The quantiser is left alone until "Aplicar" or "Ok". An element that is neither field
// is let through.
bool JanelaQuantizacao::aceitaTexto(KelElement* campo, const char* texto)
{
  const bool superior = campo == campos[1];
  if (!superior && campo != campos[0])
    return true;
  float v;
  {
    LocalidadeC localidade;
    // Text that does not start with a number, an empty field included, reads as 0 and must pass
    // the same tests.
    v = texto != nullptr ? static_cast<float>(std::strtod(texto, nullptr)) : 0.0f;
  }
  if (!porcento) {
    // Outside the range, or past the other threshold, the key is refused.
    if (v < minimo || v > maximo)
      return false;
    // Keeps limInf strictly below limSup. Written as a negated comparison, it also refuses a typed
    // NaN, which the range test above lets through.
    if (superior ? !(limInf < v) : !(v < limSup))
      return false;
  } else {
    if (v < 0.0f || v > 100.0f)
      return false;
    int k;
    if (!classeDaPorcentagem(v, &k))
      return false;
    // The threshold snaps to the value of a class, so the percentage it stands for can differ a
    // little from the one typed.
    v = valorDaClasse(k);
    if (superior ? !(v > limInf) : !(v < limSup))
      return false;
  }
  (superior ? limSup : limInf) = v;
  desenhaHistogramas();
  return true;
}

void JanelaQuantizacao::mudaModo(bool simetria)
{
  porcento = ligado(togglePorcento) ? 1 : 0;
  simetrico = ligado(toggleSimetrico) ? 1 : 0;
  if (simetria) {
    if (simetrico) {
      minimo = menor > 0.0f ? menor : 0.0f;
      maximo = M;
    } else {
      minimo = menor;
      maximo = maior;
    }
    // Thresholds go back to the full new range when the opening quantiser was symmetric; otherwise
    // they keep their values.
    if (inicial->isSimetrico()) {
      limInf = minimo;
      limSup = maximo;
    }
  }
  for (KelElement* r : rotulosPorcento)
    KelSetAttribute(r, "VISIBLE", porcento ? "YES" : "NO");
  // Rewritten after the mode is set, since the same thresholds read differently as values and as
  // percentages.
  escreveCampos();
  desenhaHistogramas();
}

// The window x of a value on the marker axis: -M to M, or 0 to M each side in symmetric mode.
int JanelaQuantizacao::xDoValor(float v) const
{
  const int d = largura - 2 * MARGEM;
  if (M == 0.0f)
    return MARGEM + d / 2;
  // -M falls on the left margin, 0 in the middle and M on the right margin. With M at 0 the
  // division is avoided and the marker goes to the middle.
  return static_cast<int>(d * (v + M) / (2.0f * M)) + MARGEM;
}

// In symmetric mode each threshold has two mirrored markers, in the order upper right, upper left,
// lower left, lower right; otherwise there is one each, the upper first. The colours in
// desenhaHistogramas and the hit test in botao rely on this order.
void JanelaQuantizacao::getMarcadores(int* xs, int* quantos) const
{
  if (simetrico) {
    const int d = largura / 2 - MARGEM;
    const int s = M != 0.0f ? static_cast<int>(limSup * d / M) : 0;
    const int i = M != 0.0f ? static_cast<int>(limInf * d / M) : 0;
    xs[0] = largura / 2 + s;
    xs[1] = largura / 2 - s;
    xs[2] = largura / 2 - i;
    xs[3] = largura / 2 + i;
    *quantos = 4;
  } else {
    xs[0] = xDoValor(limSup);
    xs[1] = xDoValor(limInf);
    *quantos = 2;
  }
}

// The tip is at (x, y) and the body hangs 7 below it. It is drawn twice, first in mode 0 with the
// given colour, then in mode 2 in black over it.
void JanelaQuantizacao::desenhaMarcador(int x, int y, int cor)
{
  for (int modo : {0, 2}) {
    grSetForeground(modo == 0 ? cor : 0);
    grBeginPolygon(modo);
    grPolygonVertex(x, y);
    grPolygonVertex(x - 5, y - 7);
    grPolygonVertex(x + 5, y - 7);
    grEndPolygon();
  }
}

void JanelaQuantizacao::desenhaHistograma(const int* h, int base, bool primeiro)
{
  double soma = 0.0;
  for (int i = 0; i < CLASSES; ++i)
    soma += h[i];
  const double media = soma / CLASSES;
  // Bars are cut at 16 times the mean so that one crowded class does not flatten the rest: a mean
  // of 1000 cuts at 16000. The scale makes a cut bar altura / 2 - 2 * MARGEM high. An empty
  // histogram has scale 0 and shows just its base line.
  const double L = 16.0 * media;
  const double s = L > 0.0 ? (altura - 4.0 * MARGEM) / (2.0 * L) : 0.0;
  double inicio = MARGEM, fim = largura - MARGEM;
  // The first histogram is placed on the markers' axis from -M to M, so that a marker points at
  // the bars of its value. With -50 and 100 the bars start a quarter of the way along and end at
  // the right margin.
  if (primeiro && !inicial->isSimetrico() && M != 0.0f) {
    inicio = MARGEM + (largura - 2.0 * MARGEM) * (M + menor) / (2.0 * M);
    fim = MARGEM + (largura - 2.0 * MARGEM) * (maior + M) / (2.0 * M);
  }
  const double passo = (fim - inicio) / CLASSES;
  grSetForeground(0);
  for (int i = 0; i < CLASSES; ++i) {
    const int topo = base + static_cast<int>(std::min<double>(h[i], L) * s);
    // A bar's right edge is computed like the next one's left edge, so rounding leaves no gap
    // between them.
    if (topo > base)
      grFillBox(static_cast<int>(inicio + i * passo), static_cast<int>(inicio + (i + 1) * passo), base, topo);
  }
  grDrawLine(MARGEM, base, largura - MARGEM, base);
}

void JanelaQuantizacao::desenhaHistogramas()
{
  // Reached during construction and early repaints, before the canvas has been made.
  if (desenhoHist == nullptr)
    return;
  // Activating a canvas is global state, so the one active before is put back at the end.
  GrCanvas* anterior = grGetActiveCanvas();
  grActivateCanvas(desenhoHist);
  grSetBackground(0xFFFFFF);
  grClear();
  desenhaHistograma(hist1, altura / 2 + MARGEM, true);
  desenhaHistograma(hist2, MARGEM, false);
  for (int i = 0; i < 2; ++i)
    if (calculandoHistograma(i))
      grDrawText(MARGEM + 4, (i == 0 ? altura / 2 + MARGEM : MARGEM) + MARGEM, CALCULANDO);
  int xs[4], quantos = 0;
  getMarcadores(xs, &quantos);
  const int y = altura / 2 + MARGEM - 1;
  for (int i = 0; i < quantos; ++i)
    desenhaMarcador(xs[i], y, (quantos == 4 ? i < 2 : i == 0) ? 0x0000FF : 0xFF0000);
  grFlush();
  if (anterior != nullptr && anterior != desenhoHist)
    grActivateCanvas(anterior);
}

// Picks the marker under the pointer: 1 and 2 are the upper threshold's left and right, 3 and 4
// the lower one's. Without symmetry 2 and 4 are used. Releasing, or using another button, lets go
// of it.
void JanelaQuantizacao::botao(int b, int pressionado, int x, int y)
{
  if (b != '1' || !pressionado) {
    arrastando = 0;
    marcador = 0;
    return;
  }
  // Mouse y grows downwards and drawing y upwards, so the row of markers begins at altura / 2 -
  // MARGEM here. For an even height the band accepts 3 pixels above that tip line to 7 below it,
  // the height of the triangles.
  if (std::abs(altura / 2 - MARGEM - y + 2) >= 6)
    return;
  int xs[4], quantos = 0;
  getMarcadores(xs, &quantos);
  arrastando = 1;
  if (quantos == 4) {
    // Upper right, upper left, lower right, lower left.
    const int ordem[4][2] = {{0, 2}, {1, 1}, {3, 4}, {2, 3}};
    for (const auto& o : ordem) {
      if (std::abs(x - xs[o[0]]) < 5) {
        marcador = o[1];
        return;
      }
    }
  } else {
    if (std::abs(x - xs[0]) < 5)
      marcador = 2;
    else if (std::abs(x - xs[1]) < 5)
      marcador = 4;
  }
}

// Turns the pointer's x back into a value, the reverse of getMarcadores. In symmetric mode the
// distance from the centre counts, whichever side is dragged: halfway from the centre to the right
// margin is M / 2 in both modes.
void JanelaQuantizacao::movimento(int x)
{
  if (marcador == 0)
    return;
  float v;
  if (simetrico) {
    const int d = largura / 2 - MARGEM;
    v = d != 0 ? std::abs(x - largura / 2) / static_cast<float>(d) * M : 0.0f;
  } else {
    const int d = largura - 2 * MARGEM;
    v = d != 0 ? (x - MARGEM) / static_cast<float>(d) * 2.0f * M - M : 0.0f;
  }
  const bool superior = marcador == 1 || marcador == 2;
  const bool dentro = v >= minimo && v <= maximo;
  if (superior && v > limInf && dentro) {
    limSup = v;
  } else if (!superior && v < limSup && dentro) {
    limInf = v;
  } else {
    // A move past the other threshold or out of the range ends the drag. The threshold keeps the
    // last value accepted, and the fields are rewritten from it.
    arrastando = 0;
    marcador = 0;
  }
  escreveCampos();
  desenhaHistogramas();
}

void JanelaQuantizacao::desenhaPrevia()
{
  if (desenhoPrevDuplo == nullptr)
    return;
  GrCanvas* anterior = grGetActiveCanvas();
  grActivateCanvas(desenhoPrevDuplo);
  int w = 0, h = 0;
  double mmw, mmh;
  grGetCanvasSize(&w, &h, &mmw, &mmh);
  larguraPrevia = w;
  alturaPrevia = h;
  grSetBackground(0x000000);
  grClear();
  // Before the first "Aplicar" there is no page to show, and the canvas stays black.
  if (!naoCarregada && n > 0) {
    const int p = std::max(0, std::min(KelGetInt(canvasPrev, "POSY"), std::max(n - 128, 0)));
    // Rows are stored upside down, so scrolling down lowers the row window. With 500 samples and
    // position 100, rows 272 to 399 are shown, which are samples 227 back to 100. A trace shorter
    // than 128 samples shows whole.
    const int ymin = std::max(n - p - 128, 0), ymax = n - p - 1;
    // The current settings go at y 0 and the opening ones above h / 2, with a grey bar between
    // them. Both use the same row window, so the same samples are compared.
    grPutImageRectRGB(TRACOS, n, planos[3].data(), planos[4].data(), planos[5].data(), 0, 0, w - 1, h / 2, 0,
                      TRACOS - 1, ymin, ymax);
    grSetForeground(0x808080);
    grFillBox(0, w, h / 2 - 1, h / 2 + 1);
    grPutImageRectRGB(TRACOS, n, planos[0].data(), planos[1].data(), planos[2].data(), 0, h / 2 + 1, w - 1, h / 2,
                      0, TRACOS - 1, ymin, ymax);
  }
  grFlush();
  if (anterior != nullptr && anterior != desenhoPrevDuplo)
    grActivateCanvas(anterior);
}
