/*
 * Shows a modal window to pick a path in a remote project. Its state lives in one struct on the
 * stack of zepFileDialog, whose address hangs on the widgets so that the callbacks find it. The
 * project is opened and its root listed before any widget exists, so a remote failure there has no
 * window to undo. While the window runs, a click on a file sets the selection, and a second click
 * on a directory goes through entra, which replaces the directory, its text and both lists
 * together. Afterwards the answer is read before the widgets are destroyed and the remote objects
 * deleted.
 */
#include "zepFileDialog.h"

#include "AcaoZep.h"
#include "kel.h"
#include "zepOrb.h"
#include "zepTextoUtf8.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const TITULO = "ZEP - File Dialog";

// The dialog's state, kept under "ZEP_FILE_DIALOG" on its buttons, lists and timer.
struct ZepFileDialog {
  KelElement* textoDiretorio = nullptr;
  KelElement* textoSelecao = nullptr;
  KelElement* listaDiretorios = nullptr;
  KelElement* listaArquivos = nullptr;
  KelElement* botaoAcao = nullptr;
  KelElement* botaoCancela = nullptr;
  KelElement* timer = nullptr;
  // The directory item whose first click waits for a second; -1 once the timer has run or a
  // directory was entered.
  int itemLembrado = -1;
  // The item the list reported as left just before (a double click on the item already chosen
  // is reported as leaving it and choosing it again).
  int itemDeixado = -1;
  // Borrowed: a unique_ptr in zepFileDialog deletes it.
  zepapi::ZEPProject* projeto = nullptr;
  // Owned through a raw pointer: entra deletes it when putting another in its place, and
  // zepFileDialog deletes the last one.
  zepapi::ZEPFile* diretorio = nullptr;
  std::string separador;
  // The service's own texts (the lists and fields show them in UTF-8): the current directory
  // text, the names of the list items by item number - 1, the file chosen.
  std::string diretorioAtual;
  std::vector<std::string> diretorios;
  std::vector<std::string> arquivos;
  std::string selecao;
  bool salvar = false;
  // Decides the empty answer: a cancel leaves selecao and diretorioAtual as they were.
  bool cancelado = false;
};

// The directory and file names of one directory.
struct Listagem {
  std::vector<std::string> diretorios;
  std::vector<std::string> arquivos;
};

// Finds the key in the first column and answers the English or the Portuguese one; a null
// language, or one other than "ENGLISH", gives Portuguese. A key outside the table comes back
// unchanged, as TITULO does.
const char* rotulo(const char* chave)
{
  static const char* const TABELA[][3] = {
      {"Cancel", "Cancel", "Cancelar"},
      {"Open", "Open", "Abrir"},
      {"Save", "Save", "Salvar"},
      {"Directories", "Directories", "Diretórios"},
      {"Files", "Files", "Arquivos"},
      {"Selection", "Selection", "Seleção"},
      {"Current directory", "Current directory", "Diretório corrente"},
  };
  const char* idioma = KelGetLanguage();
  const int coluna = idioma != nullptr && std::strcmp(idioma, "ENGLISH") == 0 ? 1 : 2;
  for (const auto& linha : TABELA)
    if (std::strcmp(linha[0], chave) == 0)
      return linha[coluna];
  return chave;
}

ZepFileDialog* estadoDe(KelElement* e)
{
  return reinterpret_cast<ZepFileDialog*>(KelGetAttribute(e, "ZEP_FILE_DIALOG"));
}

// The names in a directory; every entry object is deleted after use. Throws zepapi::Exception*.
Listagem lista(zepapi::ZEPFile* diretorio, const std::string& separador)
{
  Listagem l;
  std::unique_ptr<char[]> caminho(diretorio->getPath());
  // A path "." gets no ".." entry; elsewhere ".." is item 1, ahead of the directories found.
  if (std::strcmp(caminho.get(), ".") != 0)
    l.diretorios.push_back("..");
  const int n = diretorio->getNumFiles();
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<zepapi::ZEPFile> entrada(diretorio->getFile(i));
    std::unique_ptr<char[]> p(entrada->getPath());
    const bool ehDiretorio = entrada->isDirectory();
    (ehDiretorio ? l.diretorios : l.arquivos).push_back(zepNomeNoCaminho(p.get(), separador[0]));
  }
  return l;
}

// Sets the items one by one, so that any character of a name is shown as it is, and ends the
// list after the last.
void preencheLista(KelElement* lista, const std::vector<std::string>& nomes)
{
  for (size_t i = 0; i < nomes.size(); ++i)
    KelStoreAttribute(lista, std::to_string(i + 1).c_str(), zepTextoUtf8(nomes[i].c_str()).c_str());
  KelSetAttribute(lista, std::to_string(nomes.size() + 1).c_str(), nullptr);
  // New items, no item chosen: the next click on any of them is a choice.
  KelSetAttribute(lista, "VALUE", "0");
}

// Names and items must change together: the callbacks turn item number n into index n - 1 of these
// vectors.
void mostra(ZepFileDialog* d, Listagem&& l)
{
  d->diretorios = std::move(l.diretorios);
  d->arquivos = std::move(l.arquivos);
  preencheLista(d->listaDiretorios, d->diretorios);
  preencheLista(d->listaArquivos, d->arquivos);
}

// A remote failure while browsing: the service's message, and nothing changes.
void avisa(zepapi::Exception* e)
{
  std::string m = zepTextoUtf8(e->getServerMessage());
  delete e;
  KelMessage(TITULO, m.c_str());
}

int acaoCb(KelElement*)
{
  return KEL_RESULT_CLOSE;
}

// Serves both the Cancel button and the closing of the window, so either way the answer is empty.
int cancelaCb(KelElement* e)
{
  ZepFileDialog* d = estadoDe(e);
  if (d != nullptr) {
    KelStoreAttribute(d->textoSelecao, "VALUE", "");
    KelStoreAttribute(d->textoDiretorio, "VALUE", "");
    d->cancelado = true;
  }
  return KEL_RESULT_CLOSE;
}

// Ends the wait for a second click, and stops the timer so that one start gives one call.
int timerCb(KelElement* e)
{
  ZepFileDialog* d = estadoDe(e);
  KelSetAttribute(e, "RUN", "NO");
  if (d != nullptr)
    d->itemLembrado = -1;
  return KEL_RESULT_DEFAULT;
}

// Reacts to an item being chosen (estado 1), not left; the range check keeps a number without a
// name from indexing the vector.
int arquivosCb(KelElement* e, char*, int item, int estado)
{
  ZepFileDialog* d = estadoDe(e);
  if (d != nullptr && estado == 1 && item >= 1 && item <= static_cast<int>(d->arquivos.size())) {
    d->selecao = d->arquivos[static_cast<size_t>(item - 1)];
    KelStoreAttribute(d->textoSelecao, "VALUE", zepTextoUtf8(d->selecao.c_str()).c_str());
  }
  return KEL_RESULT_DEFAULT;
}

// Enters a directory item (or goes up for ".."): the new directory and its listing are fetched
// first, so that a failure leaves everything as it was.
void entra(ZepFileDialog* d, int item)
{
  if (item < 1 || item > static_cast<int>(d->diretorios.size()))
    return;
  // A reference into d->diretorios, so it must not be read once mostra has replaced that vector.
  const std::string& nome = d->diretorios[static_cast<size_t>(item - 1)];
  AcaoZep::Vigente acao;
  std::string texto;
  std::unique_ptr<zepapi::ZEPFile> novo;
  try {
    if (nome != "..") {
      // In "/a/" the item "b" gives "/a/b/", and getFile is asked for "a/b/", without the leading
      // separator.
      texto = d->diretorioAtual + nome + d->separador;
      novo.reset(d->projeto->getFile(texto.c_str() + 1));
    } else {
      // At the root there is nowhere to go.
      if (d->diretorioAtual == d->separador)
        return;
      texto = zepDiretorioAcima(d->diretorioAtual, d->separador);
      if (texto == d->separador)
        novo.reset(d->projeto->getRootFile());
      else
        novo.reset(d->projeto->getFile(texto.c_str() + 1));
    }
    Listagem l = lista(novo.get(), d->separador);
    delete d->diretorio;
    d->diretorio = novo.release();
    d->diretorioAtual = texto;
    KelStoreAttribute(d->textoDiretorio, "VALUE", zepTextoUtf8(texto.c_str()).c_str());
    mostra(d, std::move(l));
    // The selection named a file of the directory just left.
    d->selecao.clear();
    KelStoreAttribute(d->textoSelecao, "VALUE", "");
  } catch (zepapi::Exception* e) {
    avisa(e);
  }
}

// A first click on item 3 remembers 3 and starts the timer; choosing 3 again before the timer runs
// enters it. When 3 was already chosen, a double click arrives as estado 0 and then estado 1 for
// the same item, which itemDeixado recognises without the timer. Going from 2 to 3 matches
// neither, so 3 is just remembered.
int diretoriosCb(KelElement* e, char*, int item, int estado)
{
  ZepFileDialog* d = estadoDe(e);
  if (d == nullptr)
    return KEL_RESULT_DEFAULT;
  if (estado != 1) {
    if (estado == 0)
      d->itemDeixado = item;
    return KEL_RESULT_DEFAULT;
  }
  const bool duploClique = item == d->itemDeixado;
  d->itemDeixado = -1;
  if (item == d->itemLembrado || duploClique) {
    // After entra the same number may stand for another directory, so it must not stay remembered.
    d->itemLembrado = -1;
    entra(d, item);
  } else {
    d->itemLembrado = item;
  }
  KelSetAttribute(d->timer, "RUN", "YES");
  return KEL_RESULT_DEFAULT;
}

} // namespace

std::string zepDiretorioAcima(const std::string& atual, const std::string& separador)
{
  // The root, and a text that does not end with the separator, have nothing above them.
  if (separador.empty() || atual.size() <= separador.size() ||
      atual.compare(atual.size() - separador.size(), separador.size(), separador) != 0)
    return separador;
  // With "/" as separator, "/a/b/" becomes "/a/b", whose last separator is at 2, and the first
  // three characters give "/a/". From "/a/" it is found at 0, which gives "/".
  const std::string sem = atual.substr(0, atual.size() - separador.size());
  const size_t anterior = sem.find_last_of(separador[0]);
  if (anterior == std::string::npos || anterior + 1 < separador.size())
    return separador;
  const std::string acima = sem.substr(0, anterior + 1);
  return acima.size() < separador.size() ? separador : acima;
}

std::string zepNomeNoCaminho(const char* caminho, char separador)
{
  if (caminho == nullptr)
    return std::string();
  // strrchr would find the terminator itself.
  if (separador == '\0')
    return caminho;
  const char* barra = std::strrchr(caminho, separador);
  return barra != nullptr ? barra + 1 : caminho;
}

char* zepFileDialog(const char* host, const char* port, const char* user, const char* password, const char* project,
                    const char* owner, int save, const char* parentDialog)
{
  // Opening the project and listing its root is one action on the service, whose end (by a
  // failure) also ends what it opened; each folder entered later is one more, and so is the end.
  std::unique_ptr<AcaoZep::Vigente> abertura(new AcaoZep::Vigente());
  // abertura is declared before these pointers, so when an exception leaves the function they are
  // destroyed first and the action ends last.
  std::unique_ptr<char[]> endereco(zepMakeCorbaloc(host, port));
  std::unique_ptr<zepapi::ZEPFileSystem> fs(zepOpenFileSystem(endereco.get()));
  std::unique_ptr<zepapi::ZEPProject> projeto(owner != nullptr ? fs->openProject(user, password, project)
                                                                : fs->openProjectFromOthers(user, password, "", project));
  ZepFileDialog d;
  {
    std::unique_ptr<char[]> sep(fs->getSeparatorChar());
    // An empty separator would leave an empty directory text at the root, and entra skips the
    // first character of that text.
    d.separador = sep[0] != '\0' ? sep.get() : "/";
  }
  std::unique_ptr<zepapi::ZEPFile> raiz(projeto->getRootFile());
  Listagem primeira = lista(raiz.get(), d.separador);
  d.projeto = projeto.get();
  d.diretorio = raiz.release(); // owned by the state from here on
  d.diretorioAtual = d.separador;
  d.salvar = save == 1;
  // Ends the opening action here, so that it does not stay open while the window waits for the
  // user.
  abertura.reset();

  d.textoDiretorio = KelText("do_nothing");
  KelSetAttribute(d.textoDiretorio, "READONLY", "YES");
  KelStoreAttribute(d.textoDiretorio, "VALUE", zepTextoUtf8(d.separador.c_str()).c_str());
  KelSetAttribute(d.textoDiretorio, "EXPAND", "HORIZONTAL");
  d.textoSelecao = KelText("do_nothing");
  KelSetAttribute(d.textoSelecao, "EXPAND", "HORIZONTAL");
  // A save accepts a typed name; an open answers one taken from the list.
  if (!d.salvar)
    KelSetAttribute(d.textoSelecao, "READONLY", "YES");
  d.botaoCancela = KelButton(rotulo("Cancel"), "zepfiledlg_cancel_cb");
  d.listaDiretorios = KelList("zepfiledlg_directories_cb");
  d.listaArquivos = KelList("zepfiledlg_files_cb");
  d.timer = KelTimer();
  KelSetAttribute(d.timer, "TIME", "400");
  KelSetAttribute(d.timer, "ACTION_CB", "zepfiledlg_timer_cb");
  d.botaoAcao = KelButton(rotulo(d.salvar ? "Save" : "Open"), "zepfiledlg_action_cb");
  KelSetFunction("zepfiledlg_action_cb", KelToCallback(acaoCb));
  KelSetFunction("zepfiledlg_cancel_cb", KelToCallback(cancelaCb));
  KelSetFunction("zepfiledlg_directories_cb", KelToCallback(diretoriosCb));
  KelSetFunction("zepfiledlg_files_cb", KelToCallback(arquivosCb));
  KelSetFunction("zepfiledlg_timer_cb", KelToCallback(timerCb));
  // A callback receives its element and finds the state through this address. d is a local
  // variable, so the elements must be gone before the function returns.
  for (KelElement* e : {d.botaoAcao, d.botaoCancela, d.listaDiretorios, d.listaArquivos, d.timer})
    KelSetAttribute(e, "ZEP_FILE_DIALOG", reinterpret_cast<const char*>(&d));
  mostra(&d, std::move(primeira));

  KelSetAttribute(d.listaDiretorios, "RASTERSIZE", "200x200");
  KelSetAttribute(d.listaArquivos, "RASTERSIZE", "200x200");
  KelSetAttribute(d.botaoAcao, "RASTERSIZE", "100x");
  KelSetAttribute(d.botaoCancela, "RASTERSIZE", "100x");
  KelElement* quadroDiretorios = KelFrame(d.listaDiretorios);
  KelSetAttribute(quadroDiretorios, "TITLE", rotulo("Directories"));
  KelElement* quadroArquivos = KelFrame(d.listaArquivos);
  KelSetAttribute(quadroArquivos, "TITLE", rotulo("Files"));
  KelElement* quadroSelecao = KelFrame(d.textoSelecao);
  KelSetAttribute(quadroSelecao, "TITLE", rotulo("Selection"));
  KelElement* quadroAtual = KelFrame(d.textoDiretorio);
  KelSetAttribute(quadroAtual, "TITLE", rotulo("Current directory"));
  KelElement* caixa =
      KelVbox(KelFill(), quadroAtual, KelFill(),
              KelHbox(KelFill(), quadroDiretorios, KelFill(), quadroArquivos, KelFill(), nullptr), KelFill(),
              quadroSelecao, KelFill(),
              KelHbox(KelFill(), d.botaoAcao, KelFill(), d.botaoCancela, KelFill(), nullptr), KelFill(), nullptr);
  KelElement* dialogo = KelDialog(caixa);
  KelSetHandleName("Open", d.botaoAcao);
  KelSetHandleName("Cancel", d.botaoCancela);
  KelSetAttribute(dialogo, "RASTERSIZE", "450x400");
  KelSetAttribute(dialogo, "RESIZE", "NO");
  KelSetAttribute(dialogo, "MAXBOX", "NO");
  KelSetAttribute(dialogo, "MINBOX", "NO");
  KelSetAttribute(dialogo, "DEFAULTENTER", "Open");
  KelSetAttribute(dialogo, "DEFAULTESC", "Cancel");
  KelSetAttribute(dialogo, "TITLE", rotulo(TITULO));
  if (parentDialog != nullptr)
    KelStoreAttribute(dialogo, "PARENTDIALOG", parentDialog);
  KelSetAttribute(dialogo, "CLOSE_CB", "zepfiledlg_cancel_cb");
  KelSetAttribute(dialogo, "ZEP_FILE_DIALOG", reinterpret_cast<const char*>(&d));

  KelPopup(dialogo, KEL_POS_CENTER, KEL_POS_CENTER);

  std::string resultado;
  if (!d.cancelado) {
    // An open answers the name in the service's own bytes, not the UTF-8 shown; a save reads the
    // field, which the user may have edited. In "/a/", "b.txt" gives "/a/b.txt" and no selection
    // gives "/a/".
    std::string selecao = d.selecao;
    if (d.salvar) {
      const char* v = KelGetAttribute(d.textoSelecao, "VALUE");
      selecao = v != nullptr ? v : "";
    }
    resultado = d.diretorioAtual + selecao;
  }
  // The timer is not in the dialog's box, so it is stopped and destroyed separately, while d still
  // exists.
  KelSetAttribute(d.timer, "RUN", "NO");
  KelDestroy(dialogo);
  KelDestroy(d.timer);
  {
    AcaoZep::Vigente fim;
    // Innermost first: the directory, then the project it came from, then the file system that
    // opened the project.
    delete d.diretorio;
    projeto.reset();
    fs.reset();
  }
  char* r = new char[resultado.size() + 1];
  std::memcpy(r, resultado.c_str(), resultado.size() + 1);
  return r;
}
