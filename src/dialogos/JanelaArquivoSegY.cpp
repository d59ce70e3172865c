/*
 * Shows a page of a SEG-Y file's traces beside the header positions used to read it, and lets the
 * user correct these before the file is scanned or read. The constructor reads the page and fills
 * the texts before criaDialogo builds the elements that show them, and executa then runs the
 * dialog. "Aplicar" and "Ok" both pass the fields to the shared reader segy through aplica, but
 * only "Aplicar" refreshes the description, the preview and the count of grid nodes without a
 * trace. That count advances on a timer while the dialog is open. valido tells whether the current
 * settings can be read.
 */
#include "JanelaArquivoSegY.h"

#include "AjusteCantos.h"
#include "AmostraChavesSegY.h"
#include "ArquivoSegY.h"
#include "ContagemNosSegY.h"
#include "ContagemTracosSegY.h"
#include "ExcecaoBase.h"
#include "JanelaProcesso.h"
#include "LocalidadeC.h"
#include "SegY.h"
#include "SegY3D.h"
#include "gr.h"
#include "kel.h"
#include "kelcore.h"
#include "mensagem.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char LEITURA_INICIAL[] = "INLINE:\nCROSSLINE:\nCoord. X:\nCoord. Y:\n";
const char ERRO_APLICAR[] = "Erro na identificacao 3D do arquivo SEGY";
const char ERRO_LEITURA[] = "Erro na leitura de tracos de arquivo SEGY";
// Trace headers read by each tick of the count's timer: a short pause of the dialog at most.
const int CABECALHOS_POR_PASSO = 2048;

// The header positions (inline, crossline, X, Y) confirmed for the last file, kept for the
// session: the next file without its own (the program's private block) opens with them.
struct PosicoesDaSessao {
  // Stays false until an "Ok" has been accepted, so the zeros below are not taken for positions.
  bool definidas = false;
  int bytes[4] = {0, 0, 0, 0};
};

PosicoesDaSessao& posicoesDaSessao()
{
  static PosicoesDaSessao p;
  return p;
}

JanelaArquivoSegY* janelaDeSegY(KelElement* e)
{
  return reinterpret_cast<JanelaArquivoSegY*>(KelGetAttribute(e, "THIS"));
}

void poeJanelaSegY(KelElement* e, JanelaArquivoSegY* j)
{
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(j));
}

// A missing value counts as off.
bool ligadoSegY(KelElement* toggle)
{
  const char* v = KelGetAttribute(toggle, "VALUE");
  return v != nullptr && std::strcmp(v, "ON") == 0;
}

int repaint_act_segy(KelElement* e, double, double)
{
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->desenha();
  return KEL_RESULT_DEFAULT;
}

// The driver stores the bar's new position only for some requests: the one the callback is
// given is kept, so that the drawing reads it.
int scroll_act_segy(KelElement* e, int, float, float y)
{
  char posicao[64];
  {
    // %f follows the decimal separator of the locale in force, so the object's scope covers the
    // conversion and ends right after it.
    LocalidadeC localidade;
    std::snprintf(posicao, sizeof posicao, "%f", static_cast<double>(y));
  }
  kelStoreOwnAttribute(e, "POSY", posicao);
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->desenha();
  return KEL_RESULT_DEFAULT;
}

int resize_act_segy(KelElement* e, int largura, int altura)
{
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->redimensiona(largura, altura);
  return KEL_RESULT_DEFAULT;
}

// The dialog closes even when ok caught an exception: executa throws it again after the toolkit's
// loop has ended.
int ok_act_segy(KelElement* e)
{
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->ok();
  return KEL_RESULT_CLOSE;
}

int aplicar_act_segy(KelElement* e)
{
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->aplicar();
  return KEL_RESULT_DEFAULT;
}

int cancelar_act_segy(KelElement* e)
{
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->cancelar();
  return KEL_RESULT_CLOSE;
}

// The button's title is the command itself, so a title changed in criaDialogo must be changed in
// navega too.
int navega_act_segy(KelElement* e)
{
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->navega(KelGetAttribute(e, "TITLE"));
  return KEL_RESULT_DEFAULT;
}

int contagem_act(KelElement* e)
{
  if (JanelaArquivoSegY* j = janelaDeSegY(e))
    j->contaNos();
  return KEL_RESULT_DEFAULT;
}

// Lets every edit through. The fields and toggles are not followed while the user types: aplica
// reads them from the elements when they are needed.
int aceita_act(KelElement*)
{
  return KEL_RESULT_DEFAULT;
}

KelElement* botaoSegY(const char* titulo, const char* acao, JanelaArquivoSegY* j)
{
  KelElement* b = KelButton(titulo, acao);
  poeJanelaSegY(b, j);
  return b;
}

} // namespace

JanelaArquivoSegY::JanelaArquivoSegY(const char* caminho)
    : JanelaArquivoSegY(std::vector<std::string>{caminho != nullptr ? caminho : ""})
{
}

// The first path gives the reader. The list is kept in partes only when it has more than one path,
// so an empty partes means a single file.
JanelaArquivoSegY::JanelaArquivoSegY(const std::vector<std::string>& p)
    : Janela(), segy(new SegY(p.empty() ? "" : p[0].c_str())), partes(p.size() > 1 ? p : std::vector<std::string>()),
      arquivo(nullptr), previa(segy), valido(0), resultado(1),
      largura(PreviaSegY::TRACOS), altura(PreviaSegY::LINHAS), canvas(nullptr), rotuloLeitura(nullptr),
      rotuloInformacao(nullptr), campos{}, fatorCoord(nullptr), swap(nullptr), desenho(nullptr), textoLeitura{},
      textoInformacao{}, textoCampos{}, textoFatorCoord{},
      textoSwap{}, textoRolagem{}, fimLinhaTracos(0), relogioContagem(nullptr)
{
  try {
    inicia();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the cleanup is done
    // here. A timer left running would call back into a window that no longer exists.
    paraContagem();
    if (relogioContagem != nullptr)
      KelDestroy(relogioContagem);
    delete segy;
    throw;
  }
}

JanelaArquivoSegY::JanelaArquivoSegY() : JanelaArquivoSegY(static_cast<Janela*>(nullptr)) {}

// The dialog without a file: valido stays 0, so the reading label says that the SEG-Y is invalid
// and executa returns 1 without opening anything. The texts are filled first because criaDialogo
// gives them to the elements.
JanelaArquivoSegY::JanelaArquivoSegY(Janela* dono)
    : Janela(dono), segy(nullptr), arquivo(nullptr), previa(nullptr), valido(0), resultado(1),
      largura(PreviaSegY::TRACOS), altura(PreviaSegY::LINHAS), canvas(nullptr), rotuloLeitura(nullptr),
      rotuloInformacao(nullptr), campos{}, fatorCoord(nullptr), swap(nullptr), desenho(nullptr), textoLeitura{},
      textoInformacao{}, textoCampos{}, textoFatorCoord{},
      textoSwap{}, textoRolagem{}, fimLinhaTracos(0), relogioContagem(nullptr)
{
  std::snprintf(textoFatorCoord, sizeof textoFatorCoord, "OFF");
  std::snprintf(textoSwap, sizeof textoSwap, "OFF");
  std::snprintf(textoRolagem, sizeof textoRolagem, "0");
  criaDialogo();
  atualizaLeitura();
}

// The count stops first, since paraContagem may still write to a label of the dialog. The drawing
// canvas goes before the dialog that holds its element. The reader is not deleted here: getSegY
// hands it out, and the ArquivoSegY made in notifica is built on it.
JanelaArquivoSegY::~JanelaArquivoSegY()
{
  paraContagem();
  if (relogioContagem != nullptr)
    KelDestroy(relogioContagem);
  if (desenho != nullptr)
    grDestroyCanvas(desenho);
  KelDestroy(dialogo);
}

void JanelaArquivoSegY::inicia()
{
  valido = 1;
  const PosicoesDaSessao& sessao = posicoesDaSessao();
  // The file's own private block wins, then the positions confirmed earlier in the session. With
  // neither, the reader keeps the ones it already has.
  if (!ArquivoSegY::aplicaBlocoPrivado(segy) && sessao.definidas) {
    segy->setByteLine(sessao.bytes[0]);
    segy->setByteCrossline(sessao.bytes[1]);
    segy->setByteCoordX(sessao.bytes[2]);
    segy->setByteCoordY(sessao.bytes[3]);
  }
  const int n = segy->getNumAmostras();
  // Without samples no dialog is built, and executa then returns 1.
  if (n <= 0) {
    valido = 0;
    return;
  }
  // The fifth field is the sample format code, not a byte position.
  const int posicoes[5] = {segy->getByteLine(), segy->getByteCrossline(), segy->getByteCoordX(),
                           segy->getByteCoordY(), segy->getCodigoFormato()};
  for (int i = 0; i < 5; ++i)
    std::snprintf(textoCampos[i], TAMANHO_CAMPO, "%d", posicoes[i]);
  std::snprintf(textoFatorCoord, sizeof textoFatorCoord, "%s", segy->getTrataFatorCoord() ? "ON" : "OFF");
  std::snprintf(textoSwap, sizeof textoSwap, "%s", segy->getSwap() ? "ON" : "OFF");
  atualizaInformacao();
  previa.dimensiona(n);
  std::snprintf(textoRolagem, sizeof textoRolagem, "%d", previa.getMaximoRolagem());
  try {
    // A failed page does not stop the window: the dialog still opens, so that the user can correct
    // the settings and apply them.
    previa.lePagina();
  } catch (ExcecaoBase& e) {
    mostraMensagem("Erro na leitura de tracos de arquivo SEGY.", e.getMensagem());
  }
  previa.constroiImagem();
  // The information label does not exist yet, so the count's first line waits in linhaContagem
  // until criaDialogo calls mostraInformacao.
  iniciaContagem();
  criaDialogo();
  // The keys of the page's last trace are shown at once: the user judges the positions on them.
  atualizaLeitura();
  desenha();
}

// Expects textoCampos, textoFatorCoord, textoSwap and textoRolagem to be filled already, because
// the elements take their first values from them. It ends by mapping the dialog without showing
// it.
void JanelaArquivoSegY::criaDialogo()
{
  KelSetFunction("JanelaArquivoSegY_repaint_act", KelToCallback(repaint_act_segy));
  KelSetFunction("JanelaArquivoSegY_scroll_act", KelToCallback(scroll_act_segy));
  KelSetFunction("JanelaArquivoSegY_resize_act", KelToCallback(resize_act_segy));
  KelSetFunction("JanelaArquivoSegY_ok_act", KelToCallback(ok_act_segy));
  KelSetFunction("JanelaArquivoSegY_aplicar_act", KelToCallback(aplicar_act_segy));
  KelSetFunction("JanelaArquivoSegY_cancelar_act", KelToCallback(cancelar_act_segy));
  KelSetFunction("JanelaArquivoSegY_navega_act", KelToCallback(navega_act_segy));
  KelSetFunction("JanelaArquivoSegY_text_act", KelToCallback(aceita_act));
  KelSetFunction("JanelaArquivoSegY_toggle_act", KelToCallback(aceita_act));

  for (int i = 0; i < 5; ++i) {
    campos[i] = KelText("JanelaArquivoSegY_text_act");
    KelSetAttribute(campos[i], "SIZE", "64x");
    KelSetAttribute(campos[i], "VALUE", textoCampos[i]);
    poeJanelaSegY(campos[i], this);
  }
  KelElement* rotulos = KelVbox(KelLabel("INLINE: "), KelLabel("CROSSLINE: "), KelLabel("Coord. X: "),
                                KelLabel("Coord. Y: "), nullptr);
  KelSetAttributes(rotulos, "ALIGNMENT=ALEFT, GAP=16");
  KelElement* caixaCampos = KelVbox(campos[0], campos[1], campos[2], campos[3], nullptr);
  KelSetAttributes(caixaCampos, "ALIGNMENT=ALEFT, GAP=5");
  KelElement* linhaCabecalho = KelHbox(rotulos, caixaCampos, KelFill(), nullptr);
  KelSetAttributes(linhaCabecalho, "ALIGNMENT=ACENTER, GAP=5");
  KelElement* quadroCabecalho = KelFrame(linhaCabecalho);
  KelSetAttribute(quadroCabecalho, "TITLE", "Bytes do cabeçalho do traço");

  // The sample format, which the reader found in the binary header and the user may correct.
  KelElement* linhaFormato = KelHbox(KelLabel("Formato da amostra: "), campos[4], KelFill(), nullptr);
  KelSetAttributes(linhaFormato, "ALIGNMENT=ACENTER, GAP=5");
  rotuloInformacao = KelLabel(" ");
  mostraInformacao();
  KelSetAttribute(rotuloInformacao, "EXPAND", "HORIZONTAL");
  KelElement* quadroInformacao = KelFrame(KelVbox(linhaFormato, rotuloInformacao, nullptr));
  KelSetAttribute(quadroInformacao, "TITLE", "Arquivo");

  fatorCoord = KelToggle("Considerar fator de coordenada", "JanelaArquivoSegY_toggle_act");
  KelSetAttribute(fatorCoord, "VALUE", textoFatorCoord);
  poeJanelaSegY(fatorCoord, this);
  swap = KelToggle("Swap de bytes", "JanelaArquivoSegY_toggle_act");
  KelSetAttribute(swap, "VALUE", textoSwap);
  poeJanelaSegY(swap, this);

  KelElement* botoes[3] = {botaoSegY("Ok", "JanelaArquivoSegY_ok_act", this),
                           botaoSegY("Aplicar", "JanelaArquivoSegY_aplicar_act", this),
                           botaoSegY("Cancelar", "JanelaArquivoSegY_cancelar_act", this)};
  for (KelElement* b : botoes)
    KelSetAttribute(b, "SIZE", "64x");
  KelElement* esquerda = KelVbox(KelLabel(""), quadroCabecalho, fatorCoord, swap, quadroInformacao, KelFill(),
                                 KelHbox(botoes[0], botoes[1], botoes[2], nullptr), nullptr);

  canvas = KelCanvas("JanelaArquivoSegY_repaint_act");
  // At this first size a trace takes one pixel column and, in a file with enough samples, a sample
  // takes one pixel row. Later sizes stretch the same page.
  KelSetAttributeFormatted(canvas, "RASTERSIZE", "%dx%d", PreviaSegY::TRACOS, PreviaSegY::LINHAS);
  KelSetAttribute(canvas, "EXPAND", "YES");
  KelSetAttribute(canvas, "SCROLLBAR", "VERTICAL");
  KelSetAttribute(canvas, "DY", "1");
  KelSetAttribute(canvas, "YMIN", "0");
  KelSetAttribute(canvas, "YMAX", textoRolagem);
  KelSetAttribute(canvas, "SCROLL_CB", "JanelaArquivoSegY_scroll_act");
  KelSetAttribute(canvas, "RESIZE_CB", "JanelaArquivoSegY_resize_act");
  poeJanelaSegY(canvas, this);

  KelElement* navegacao[3] = {botaoSegY("|<", "JanelaArquivoSegY_navega_act", this),
                              botaoSegY(">", "JanelaArquivoSegY_navega_act", this),
                              botaoSegY(">>", "JanelaArquivoSegY_navega_act", this)};
  for (KelElement* b : navegacao)
    KelSetAttribute(b, "EXPAND", "HORIZONTAL");
  rotuloLeitura = KelLabel(LEITURA_INICIAL);
  KelSetAttribute(rotuloLeitura, "EXPAND", "HORIZONTAL");
  KelSetAttribute(rotuloLeitura, "SIZE", "x48");
  KelElement* direita = KelVbox(canvas, KelFrame(KelHbox(navegacao[0], navegacao[1], navegacao[2], nullptr)),
                                KelFrame(rotuloLeitura), KelFill(), nullptr);

  dialogo = KelDialog(KelHbox(KelFrame(esquerda), direita, nullptr));
  KelSetAttribute(dialogo, "TITLE", "Parâmetros de Leitura de Arquivo SEGY");
  KelSetAttribute(dialogo, "RESIZE", "YES");
  poeJanelaSegY(dialogo, this);
  // The drawing canvas needs the native window that mapping creates, so it is made last. Until
  // then desenho is null and desenha returns at once.
  KelMap(dialogo);
  desenho = grCreateCanvas(grDriverKelCanvas(), canvas);
}

// Returns 0 when "Ok" was accepted, and 1 when the dialog was given up or there is nothing valid
// to show. An exception caught during "Ok" comes out of here instead of a result.
int JanelaArquivoSegY::executa()
{
  if (!valido || dialogo == nullptr)
    return 1;
  pendente = nullptr;
  // Only "Ok" accepts: the close box gives the dialog up, even when an earlier "Ok" was refused
  // and the dialog came back.
  resultado = 1;
  // A count that an earlier run stopped starts again from the first trace.
  if (contagem == nullptr && linhaContagem.empty())
    iniciaContagem();
  KelPopup(dialogo, KEL_POS_MOUSE, KEL_POS_MOUSE);
  // The caller scans or reads the file next: the count gives way.
  paraContagem();
  if (pendente) {
    // The member is cleared before the throw, so the caller can handle the failure and run the
    // dialog again.
    std::exception_ptr e = pendente;
    pendente = nullptr;
    std::rethrow_exception(e);
  }
  return resultado;
}

bool JanelaArquivoSegY::isValido() const
{
  return valido != 0;
}

SegY* JanelaArquivoSegY::getSegY() const
{
  return segy;
}

ArquivoSegY* JanelaArquivoSegY::getArquivoSegY() const
{
  return arquivo;
}

int JanelaArquivoSegY::esconde()
{
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

// Acts when the window of a process reports that the process has ended. An identified scan becomes
// the ArquivoSegY and hides the dialog. If the scan identified nothing or the file cannot be
// created, the dialog is made active again for another try.
void JanelaArquivoSegY::notifica(Janela* janela)
{
  JanelaProcesso* janelaProcesso = dynamic_cast<JanelaProcesso*>(janela);
  if (janelaProcesso == nullptr || janelaProcesso->getEstado() != Processo::ENCERRADO)
    return;
  // The scan is fetched before its window is deleted and is used afterwards, so this code relies
  // on the scan outliving that window.
  SegY3D* varredura = dynamic_cast<SegY3D*>(janelaProcesso->getProcesso());
  delete janelaProcesso;
  if (varredura == nullptr)
    return;
  if (varredura->isIdentificado()) {
    try {
      arquivo = new ArquivoSegY(segy, varredura);
      esconde();
      return;
    } catch (ExcecaoBase& e) {
      mostraMensagem("Erro na criacao do arquivo SegY", e.getMensagem());
    }
  }
  KelSetAttribute(dialogo, "ACTIVE", "YES");
}

// Copies the fields into the reader and moves it to the first trace, which is where unusable
// settings can show up as an exception. Any failure marks the window invalid, stops the count and
// goes on to the caller: aplicar shows it and ok keeps it for executa. The reader may then hold
// part of the new settings, and valido stays 0 until a later call succeeds.
void JanelaArquivoSegY::aplica()
{
  if (segy == nullptr)
    return;
  try {
    segy->setByteLine(KelGetInt(campos[0], "VALUE"));
    segy->setByteCrossline(KelGetInt(campos[1], "VALUE"));
    segy->setByteCoordX(KelGetInt(campos[2], "VALUE"));
    segy->setByteCoordY(KelGetInt(campos[3], "VALUE"));
    segy->setCodigoFormato(KelGetInt(campos[4], "VALUE"));
    segy->setTrataFatorCoord(ligadoSegY(fatorCoord));
    segy->setSwap(ligadoSegY(swap));
    segy->posicionaPrimeiroTraco();
  } catch (...) {
    valido = 0;
    paraContagem();
    throw;
  }
  valido = 1;
}

void JanelaArquivoSegY::aplicar()
{
  try {
    aplica();
    cursorOcupado();
    // The description is rebuilt before the count starts, because the count's line is inserted at
    // an offset that atualizaInformacao computes. It also leaves the reader at the first trace for
    // lePagina below.
    atualizaInformacao();
    iniciaContagem();
    // A page that cannot be sized makes the window invalid, so no traces are read and the label
    // says so. Without a reader the size asked for is 0.
    if (!previa.dimensiona(segy != nullptr ? segy->getNumAmostras() : 0))
      valido = 0;
    std::snprintf(textoRolagem, sizeof textoRolagem, "%d", previa.getMaximoRolagem());
    // Another sample format can change the number of samples, and with it how far the preview
    // scrolls.
    KelSetAttribute(canvas, "YMAX", textoRolagem);
    if (valido) {
      previa.lePagina();
      previa.constroiImagem();
    }
    cursorNormal();
  } catch (ExcecaoBase& e) {
    cursorNormal();
    mostraMensagem(ERRO_APLICAR, e.getMensagem());
  }
  // These run after a failure as well, so that the label and the preview match the present state.
  atualizaLeitura();
  desenha();
}

// Accepts the settings without refreshing the preview, since the dialog closes next. resultado and
// the session's positions change only after aplica has succeeded, so a refused "Ok" leaves the
// earlier positions in place.
void JanelaArquivoSegY::ok()
{
  try {
    aplica();
    resultado = 0;
    if (segy == nullptr)
      return;
    PosicoesDaSessao& sessao = posicoesDaSessao();
    const int bytes[4] = {segy->getByteLine(), segy->getByteCrossline(), segy->getByteCoordX(),
                          segy->getByteCoordY()};
    std::copy(bytes, bytes + 4, sessao.bytes);
    sessao.definidas = true;
  } catch (...) {
    // The toolkit's loop is left in order; executa hands the exception on once it has ended.
    pendente = std::current_exception();
  }
}

void JanelaArquivoSegY::cancelar()
{
  resultado = 1;
}

// "|<" reads a whole page, ">" one more trace and ">>" half a page of traces. Any other title
// reads nothing. The image is rebuilt even after a failed read, so that it shows what the preview
// holds.
void JanelaArquivoSegY::navega(const char* botaoSegY)
{
  if (valido && botaoSegY != nullptr) {
    try {
      if (std::strcmp(botaoSegY, "|<") == 0)
        previa.lePagina();
      else if (std::strcmp(botaoSegY, ">") == 0)
        previa.leTraco();
      else if (std::strcmp(botaoSegY, ">>") == 0)
        previa.leTracos(PreviaSegY::TRACOS / 2);
    } catch (ExcecaoBase& e) {
      mostraMensagem(ERRO_LEITURA, e.getMensagem());
    }
    previa.constroiImagem();
  }
  atualizaLeitura();
  desenha();
}

void JanelaArquivoSegY::atualizaLeitura()
{
  if (valido && segy != nullptr) {
    const char* h = previa.getHeader();
    // Keeps the decimal separator of the coordinates independent of the user's locale while the
    // text is written.
    LocalidadeC localidade;
    std::snprintf(textoLeitura, sizeof textoLeitura,
                  "INLINE:          %d\nCROSSLINE: %d\nCoord. X:        %.2f\nCoord. Y:        %.2f\n",
                  segy->getLine(h), segy->getCrossline(h), segy->getCoordX(h), segy->getCoordY(h));
  } else {
    std::snprintf(textoLeitura, sizeof textoLeitura, "- SegY Invalido -");
  }
  KelSetAttribute(rotuloLeitura, "TITLE", textoLeitura);
}

// Rewrites the whole description from the reader and from a count over the parts. Failures while
// reading the file are turned into text or leave their line out, so that the rest still appears.
// Reading the first header moves the reader, which is why the method ends by returning it to the
// first trace. The result is shown by mostraInformacao, not here.
void JanelaArquivoSegY::atualizaInformacao()
{
  textoInformacao[0] = '\0';
  if (segy == nullptr)
    return;
  size_t usado = 0;
  // Every format is a literal of this function; a text without values is copied as it is.
  auto escreve = [&](const char* formato, auto... valores) {
    if (usado < sizeof textoInformacao) {
      int n;
      if constexpr (sizeof...(valores) == 0)
        n = std::snprintf(textoInformacao + usado, sizeof textoInformacao - usado, "%s", formato);
      else
        n = std::snprintf(textoInformacao + usado, sizeof textoInformacao - usado, formato, valores...);
      // snprintf returns the length it wanted to write, so usado can pass the buffer's end: with
      // 95 of 100 bytes used, a text of 10 gives 105. The test above then skips every later piece
      // and the description ends cut but terminated.
      usado += n > 0 ? static_cast<size_t>(n) : 0;
    }
  };
  LocalidadeC localidade;
  const int codigo = segy->getCodigoFormato();
  // Code 6 is the program's own quantised byte in a file it signed, an 8-byte real elsewhere.
  if (codigo == 6 && ArquivoSegY::temAssinatura(segy->getCabecalhoBinario()))
    escreve("Formato: %d (inteiro de 1 byte, quantizado pelo programa)\n", codigo);
  else
    escreve("Formato: %d (%s)\n", codigo, SegY::nomeFormato(codigo));
  escreve("Ordem dos bytes: %s\n", segy->getSwap() ? "big-endian (padrao SEG-Y)" : "little-endian");
  const int binario = segy->getNumAmostrasBinario();
  const int primeiro = segy->getNumAmostrasPrimeiroTraco();
  escreve("Amostras por traco: %d", segy->getNumAmostras());
  // The first wording is for a reader that has fixed the sample count against the trace headers.
  // Otherwise the two counts appear only when both are given and differ: 1000 and 1001 are shown,
  // 0 and 1001 are not.
  if (segy->getAmostrasFixas() > 0)
    escreve(" (o cabecalho dos tracos diz %d; o tamanho do arquivo confirma %d)", primeiro, binario);
  else if (binario > 0 && primeiro > 0 && binario != primeiro)
    escreve(" (binario %d, primeiro traco %d)", binario, primeiro);
  escreve("\n");
  const char* bin = segy->getCabecalhoBinario();
  // Offset 16 of the binary header and offset 116 of a trace header hold the sample interval in
  // microseconds. The first trace's value is used when the binary header gives none above zero.
  int intervalo = le16(bin + 16);
  const char* origem = "";
  char h[SegY::TAMANHO_HEADER_TRACO];
  bool temPrimeiro = false;
  try {
    segy->posicionaPrimeiroTraco();
    // Without a readable first header, the lines that depend on it are left out and the
    // description goes on.
    temPrimeiro = segy->leHeaderTraco(h) == 0;
  } catch (ExcecaoBase&) {
  }
  if (intervalo <= 0 && temPrimeiro) {
    intervalo = leU16(h + 116);
    origem = " (do primeiro traco)";
  }
  escreve("Intervalo: %d us%s\n", intervalo, origem);
  if (segy->getCabecalhosEstendidos() > 0)
    escreve("Cabecalhos textuais estendidos: %d\n", segy->getCabecalhosEstendidos());
  const int numPartes = static_cast<int>(partes.size());
  if (numPartes > 1)
    escreve("Partes: %d (formato, amostras, intervalo e previa da parte 1 de %d)\n", numPartes, numPartes);
  const ContagemTracosSegY soma(*segy, partes);
  escreve("Tracos: %lld", static_cast<long long>(soma.getTracos()));
  const long long restantes = soma.getBytesRestantes();
  // The part is named only when there are several and the count can point to one. Otherwise the
  // text speaks of the file's end or of the parts in general.
  if (restantes > 0 && numPartes <= 1)
    escreve(" (e %lld bytes a mais no final)", restantes);
  else if (restantes > 0 && soma.getParteComRestantes() > 0)
    escreve(" (e %lld bytes a mais no final da parte %d)", restantes, soma.getParteComRestantes());
  else if (restantes > 0)
    escreve(" (e %lld bytes a mais no final das partes)", restantes);
  escreve("\n");
  // Marks the end of the trace count line, where mostraInformacao inserts the count of nodes. The
  // limit keeps it inside the text when the buffer was cut.
  fimLinhaTracos = std::min(usado, sizeof textoInformacao - 1);
  if (temPrimeiro)
    escreve("Primeiro traco: inline %d, crossline %d\n", segy->getLine(h), segy->getCrossline(h));
  // With a single trace the last would repeat the first.
  if (soma.temUltimo() && soma.getTracos() > 1)
    escreve("Ultimo traco: inline %d, crossline %d\n", soma.getInlineUltimo(), soma.getCrosslineUltimo());
  // A part that is no SEG-Y file has no keys to judge: it is named instead.
  const std::string chaves = soma.getParteNaoSegY() > 0 ? std::string() : descreveChaves();
  if (!chaves.empty())
    escreve("%s", chaves.c_str());
  if (soma.getParteNaoSegY() > 0) {
    const std::string& caminho = soma.getArquivoNaoSegY();
    // Keeps the file name alone, with either separator: "dados/p2.sgy" gives "p2.sgy", and a path
    // without one is used whole.
    const size_t barra = caminho.find_last_of("/\\");
    escreve("\nParte %d de %d: %s\n", soma.getParteNaoSegY(), numPartes,
            ContagemTracosSegY::textoNaoSegY(caminho.substr(barra == std::string::npos ? 0 : barra + 1),
                                             soma.getFormatoNaoSegY())
                .c_str());
  }
  if (soma.getParteTruncada() > 0) {
    const long long traco = soma.getTracoTruncado(), tamanho = soma.getTamanhoTruncado();
    if (numPartes > 1) {
      const std::string& caminho = soma.getArquivoTruncado();
      const size_t barra = caminho.find_last_of("/\\");
      escreve("\nParte %d de %d (%s) truncada:\nas amostras do traco em %lld terminam\ndepois do fim do arquivo "
              "(%lld bytes).\n",
              soma.getParteTruncada(), numPartes, caminho.c_str() + (barra == std::string::npos ? 0 : barra + 1),
              traco, tamanho);
    } else {
      escreve("\nArquivo truncado: as amostras do traco em %lld terminam\ndepois do fim do arquivo (%lld bytes).\n",
              traco, tamanho);
    }
  }
  // A reader that would refuse the file explains itself in an exception, whose message becomes one
  // more line of the description.
  try {
    ArquivoSegY::verificaLeitor(segy);
  } catch (ExcecaoBase& e) {
    escreve("\n%s\n", e.getMensagem());
  }
  if (!soma.getErro().empty())
    escreve("\n%s\n", soma.getErro().c_str());
  try {
    segy->posicionaPrimeiroTraco();
  } catch (ExcecaoBase&) {
  }
}

// Samples the inline and crossline keys of the file or its parts and judges the positions in use.
// Other positions are looked for only when these look implausible or give a single line. An empty
// text means that there is nothing to report or that the traces could not be read.
std::string JanelaArquivoSegY::descreveChaves() const
{
  typedef AmostraChavesSegY A;
  if (segy == nullptr)
    return std::string();
  const int bl = segy->getByteLine(), bx = segy->getByteCrossline();
  A::Avaliacao a;
  A::Posicoes proposta{};
  bool propos = false;
  std::unique_ptr<A> lida;
  try {
    lida.reset(new A(*segy, partes));
    a = lida->avalia(bl, bx);
    if (a.juizo == A::IMPLAUSIVEL || a.juizo == A::LINHA_UNICA)
      propos = lida->propoe(bl, bx, &proposta);
  } catch (ExcecaoBase&) {
    // What keeps the traces from being read is said by the rest of the frame.
    return std::string();
  }
  const A& amostra = *lida;
  char t[512];
  std::string texto;
  // Handled apart because other header positions would not help: the message names the two parts
  // and the nodes where they meet. When a proposal exists, the general text below is used instead.
  if (a.juizo == A::IMPLAUSIVEL && a.motivo == A::PARTES_SOBREPOSTAS && !propos) {
    // The keys make a grid or a line in each part: the parts hold the same nodes.
    auto nome = [&](int parte) {
      const std::string& c = amostra.getArquivos()[static_cast<size_t>(parte)];
      const size_t barra = c.find_last_of('/');
      return barra == std::string::npos ? c : c.substr(barra + 1);
    };
    const std::string na = nome(a.parteA), nb = nome(a.parteB);
    std::snprintf(t, sizeof t,
                  "\nOs arquivos %s e %s se sobrepoem:\n%s chega a inline %d, crossline %d;\n%s comeca na inline %d, "
                  "crossline %d.\nCada no do levantamento deve estar em uma so parte.\n",
                  na.c_str(), nb.c_str(), na.c_str(), a.inlineA, a.crosslineA, nb.c_str(), a.inlineB, a.crosslineB);
    return t;
  }
  // The buffer t is reused for every piece, so each one is added to texto before the next is
  // written.
  if (a.juizo == A::IMPLAUSIVEL) {
    std::snprintf(t, sizeof t, "\nGeometria implausivel com inline no byte %d\ne crossline no byte %d: ", bl, bx);
    texto = t;
    switch (a.motivo) {
    case A::CROSSLINES_IGUAIS:
      std::snprintf(t, sizeof t, "todas as crosslines\nvalem %d e as inlines se repetem.\n", a.valorConstante);
      break;
    case A::INLINES_IGUAIS:
      std::snprintf(t, sizeof t, "todas as inlines\nvalem %d e as crosslines se repetem.\n", a.valorConstante);
      break;
    case A::PARES_REPETIDOS:
      std::snprintf(t, sizeof t, "tracos diferentes\ntem a mesma inline e a mesma crossline.\n");
      break;
    case A::SEM_ORDEM:
      std::snprintf(t, sizeof t, "as chaves nao crescem\n(nem decrescem) ao longo do arquivo.\n");
      break;
    default:
      std::snprintf(t, sizeof t, "%lld nos\nno grid para %lld tracos.\n", static_cast<long long>(a.nos),
                    static_cast<long long>(a.tracos));
      break;
    }
    texto += t;
  } else if (a.juizo == A::LINHA_UNICA) {
    std::snprintf(t, sizeof t, "\nLinha unica: todos os tracos na %s %d.\nUma linha (2D ou arbitraria) nao e lida como volume 3D.\n",
                  a.chaveConstante == 0 ? "inline" : "crossline", a.valorConstante);
    texto = t;
  }
  // A proposal can follow either verdict. The list of usual positions that were tried is given
  // only for an implausible geometry, as inline/crossline pairs separated by commas.
  if (propos) {
    std::snprintf(t, sizeof t,
                  "Posicoes propostas: inline no byte %d e crossline\nno byte %d (formam um grid regular nos tracos "
                  "lidos;\ndigite-as nos campos e clique em Aplicar).\n",
                  proposta.inlineByte, proposta.crosslineByte);
    texto += t;
  } else if (a.juizo == A::IMPLAUSIVEL) {
    texto += "Nenhuma das posicoes usuais (";
    for (int i = 0; i < A::NUM_USUAIS; ++i) {
      std::snprintf(t, sizeof t, "%s%d/%d", i > 0 ? ", " : "", A::USUAIS[i].inlineByte, A::USUAIS[i].crosslineByte);
      texto += t;
    }
    texto += ")\nforma um grid regular.\n";
  }
  return texto;
}

// Joins the fixed description and the changing count line in a local copy, so textoInformacao
// itself is not altered and the line can be replaced at each call. Before the label exists there
// is nothing to do.
void JanelaArquivoSegY::mostraInformacao()
{
  if (rotuloInformacao == nullptr)
    return;
  std::string texto(textoInformacao);
  if (!linhaContagem.empty())
    texto.insert(std::min(fimLinhaTracos, texto.size()), linhaContagem + "\n");
  // The text is local, so the toolkit must keep a copy of its own and not the pointer. An empty
  // description is shown as one blank.
  KelStoreAttribute(rotuloInformacao, "TITLE", texto.empty() ? " " : texto.c_str());
}

// Drops any count in progress and starts again from the first trace, as new positions or a new
// format make the old one meaningless. The timer is made once, at the first count, and afterwards
// only switched on and off. The label is refreshed even when no count could start.
void JanelaArquivoSegY::iniciaContagem()
{
  paraContagem();
  if (valido && segy != nullptr) {
    try {
      contagem.reset(new ContagemNosSegY(*segy, partes));
      linhaContagem = "Nos do grid sem traco: contando...";
    } catch (ExcecaoBase&) {
      // A file its own reader cannot open again: the frame says the rest without the count.
    }
  }
  if (contagem) {
    if (relogioContagem == nullptr) {
      KelSetFunction("JanelaArquivoSegY_contagem_act", KelToCallback(contagem_act));
      relogioContagem = KelTimer();
      KelSetAttribute(relogioContagem, "TIME", "1");
      KelSetAttribute(relogioContagem, "ACTION_CB", "JanelaArquivoSegY_contagem_act");
      poeJanelaSegY(relogioContagem, this);
    }
    KelSetAttribute(relogioContagem, "RUN", "YES");
  }
  mostraInformacao();
}

// Clears the line only when a count was still going. A finished one has already released contagem,
// so its result stays on view and executa does not repeat it.
void JanelaArquivoSegY::paraContagem()
{
  if (relogioContagem != nullptr)
    KelSetAttribute(relogioContagem, "RUN", "NO");
  if (contagem) {
    contagem.reset();
    linhaContagem.clear();
    mostraInformacao();
  }
}

// Runs at each tick and reads a limited number of trace headers, so the dialog keeps answering
// between ticks: 10000 headers take at least five ticks of 2048. While traces remain it returns
// with the label unchanged.
void JanelaArquivoSegY::contaNos()
{
  if (!contagem) {
    KelSetAttribute(relogioContagem, "RUN", "NO");
    return;
  }
  try {
    if (!contagem->avanca(CABECALHOS_POR_PASSO))
      return;
    char texto[128];
    std::snprintf(texto, sizeof texto, "Nos do grid sem traco: %lld de %lld",
                  static_cast<long long>(contagem->getNosSemTraco()), static_cast<long long>(contagem->getNos()));
    linhaContagem = texto;
    if (contagem->isSemPosicao())
      linhaContagem += std::string("\n") + AjusteCantos::SEM_POSICAO;
  } catch (ExcecaoBase&) {
    // What keeps the traces from being read is said by the rest of the frame, or by the scan.
    linhaContagem = "Nos do grid sem traco: nao contados (falha na leitura dos tracos)";
  }
  // paraContagem is not used here because it would erase the line just written. A failed read ends
  // the same way, with its own line.
  contagem.reset();
  KelSetAttribute(relogioContagem, "RUN", "NO");
  mostraInformacao();
}

// Keeps the new size without drawing: desenha stretches the page to it the next time it runs.
void JanelaArquivoSegY::redimensiona(int w, int h)
{
  largura = w;
  altura = h;
}

// The active canvas is shared by the whole program, so the previous one is remembered and made
// active again at the end.
void JanelaArquivoSegY::desenha()
{
  if (desenho == nullptr)
    return;
  GrCanvas* anterior = grGetActiveCanvas();
  grActivateCanvas(desenho);
  grSetBackground(0xFFFFFF);
  grClear();
  const int n = previa.getNumAmostras();
  if (n > 0) {
    // The bar's position counts samples from the top and is held within the range that the preview
    // allows.
    const int p = std::max(0, std::min(KelGetInt(canvas, "POSY"), previa.getMaximoRolagem()));
    // Image rows count from the bottom, so position 0 shows the highest rows. If LINHAS were 400,
    // 1000 samples would give rows 600 to 999 at position 0 and rows 0 to 399 at position 600. A
    // trace shorter than the page starts at row 0 and is stretched to the canvas height.
    const int ymin = std::max(n - p - PreviaSegY::LINHAS, 0);
    const int ymax = n - p - 1;
    grPutImageRectRGB(PreviaSegY::TRACOS, n, previa.getR(), previa.getG(), previa.getB(), 0, 0, largura, altura, 0,
                      PreviaSegY::TRACOS - 1, ymin, ymax);
  }
  grFlush();
  if (anterior != nullptr && anterior != desenho)
    grActivateCanvas(anterior);
}
