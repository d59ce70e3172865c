/*
 * Runs the modal steps that horizon commands chain around a load or save. A path comes from the
 * file dialog; for a save, the path is then checked against the project's files and against the
 * disk. These steps share no state: each reports its outcome through its return value. A new
 * horizon goes in last, with a notice to the project's observers.
 */
#include "dialogosHorizonte.h"

#include "ArquivosDoProjeto.h"
#include "AvisoObjeto.h"
#include "Horizonte.h"
#include "Lista.h"
#include "Projeto.h"
#include "kel.h"
#include "mensagem.h"
#include "textoFormatado.h"

#include <cstdlib>
#include <sys/stat.h>

bool escolheArquivoHorizonte(const char* tipo, const char* titulo, const char* filtro, const char* valor,
                             std::string* caminho, int posicao)
{
  KelElement* dialogo = KelFileDialog();
  if (dialogo == nullptr)
    return false;
  KelSetAttribute(dialogo, "DIALOGTYPE", tipo);
  // Every save through here asks confirmaSobrescrita's question itself.
  KelSetAttribute(dialogo, "NOOVERWRITEPROMPT", "YES");
  KelSetAttribute(dialogo, "TITLE", titulo);
  if (valor != nullptr) {
    KelSetAttribute(dialogo, "FILE", valor);
    KelSetAttribute(dialogo, "VALUE", valor);
  }
  KelSetAttribute(dialogo, "FILTER", filtro);
  KelPopup(dialogo, posicao, posicao);
  const char* estado = KelGetAttribute(dialogo, "STATUS");
  const char* escolhido = KelGetAttribute(dialogo, "VALUE");
  const bool cancelado = estado == nullptr || std::atoi(estado) == -1 || escolhido == nullptr;
  // Copied before KelDestroy, since the text was supplied by the dialog; on cancel *caminho keeps
  // what it held.
  if (!cancelado)
    *caminho = escolhido;
  KelDestroy(dialogo);
  return !cancelado;
}

int escolheFormatoHorizonte()
{
  const char* itens[] = {"Inline Crossline Z", "X Y Z"};
  const int escolhido = KelListDialog(1, "Formato", 2, itens, 1, 32, 4, nullptr);
  return escolhido < 0 || escolhido > 1 ? -1 : escolhido;
}

bool confirmaSobrescrita(const std::string& caminho)
{
  // Whatever the name is (a file the user cannot read, a link to nothing yet), it is there.
  struct stat s;
  if (::lstat(caminho.c_str(), &s) != 0)
    return true;
  const std::string pergunta = textoFormatado("O arquivo [%s] já existe.\nSobrescrever?", caminho.c_str());
  // Only the first button, "Sim", answers 1; any other answer keeps the existing file.
  return KelAlarm("Arquivo", pergunta.c_str(), "Sim", "Não", nullptr) == 1;
}

bool recusaArquivoDoProjeto(Projeto* projeto, const std::string& caminho, const char* titulo)
{
  const std::string doProjeto = ArquivosDoProjeto::doProjeto(projeto, {caminho});
  if (doProjeto.empty())
    return false;
  mostraMensagem(titulo, ArquivosDoProjeto::textoRecusa(projeto, doProjeto).c_str());
  return true;
}

bool aceitaArquivoDeSaida(Projeto* projeto, const std::string& caminho, const char* titulo)
{
  // The refusal comes first and short-circuits, so the user is never asked about overwriting a
  // file that the project holds.
  return !recusaArquivoDoProjeto(projeto, caminho, titulo) && confirmaSobrescrita(caminho);
}

std::string primeiroNomeLivreHorizonte(Projeto* projeto)
{
  std::string nome;
  for (int i = 1; i <= 999; ++i) {
    // With horizonte001 and horizonte002 taken, the third pass finds no match for horizonte003 and
    // stops there.
    nome = textoFormatado("horizonte%03d", i);
    if (projeto->getHorizontes()->indiceDoNome(nome.c_str()) == -1)
      break;
  }
  return nome;
}

void entregaHorizonte(Projeto* projeto, Horizonte* horizonte)
{
  // The horizon joins the project before the notice goes out, so observers that look at the
  // project find it there.
  projeto->adicionaHorizonte(horizonte);
  AvisoObjeto aviso(1, horizonte);
  projeto->notificaObservadores(&aviso);
}
