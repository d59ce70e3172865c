#include "criaLevantamentoEmPartes.h"

#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivosDeSaida.h"
#include "ExcecaoBase.h"
#include "JanelaArquivoSegY.h"
#include "LevantamentoEmPartes.h"
#include "SegY.h"
#include "kel.h"
#include "mensagem.h"
#include "textoFormatado.h"
#include "Descritor.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

const char* const TITULO = "Levantamento em partes";

} // namespace

ArquivoVolumetrico* criaLevantamentoEmPartes(std::vector<std::string> arquivos, std::string* descricao)
{
  // The dialog shows the first file by name; the parts' order is known once their keys are read.
  std::sort(arquivos.begin(), arquivos.end());
  std::unique_ptr<JanelaArquivoSegY> janela;
  try {
    janela.reset(new JanelaArquivoSegY(arquivos));
  } catch (ExcecaoBase& e) {
    mostraMensagem("Erro na criacao do arquivo SegY", e.getMensagem());
    return nullptr;
  }
  // The window never deletes its reader.
  std::unique_ptr<SegY> leitor(janela->getSegY());
  if (!janela->isValido()) {
    mostraMensagem("Erro na criacao do arquivo SegY",
                   textoFormatado("Numero de amostras por traco nulo: o cabecalho binario diz %d (bytes 3221-3222) "
                                  "e o primeiro traco diz %d (bytes 115-116).",
                                  leitor ? leitor->getNumAmostrasBinario() : 0,
                                  leitor ? leitor->getNumAmostrasPrimeiroTraco() : 0)
                       .c_str());
    return nullptr;
  }
  std::unique_ptr<LevantamentoEmPartes> levantamento;
  while (!levantamento) {
    if (janela->executa() != 0)
      return nullptr;
    try {
      // A format or sample count the files cannot be read with is refused before the parts are.
      ArquivoSegY::verificaLeitor(leitor.get());
      levantamento.reset(new LevantamentoEmPartes(*leitor, arquivos));
    } catch (ExcecaoBase& e) {
      // Back to the dialog: other key positions may make the parts a survey.
      mostraMensagem(TITULO, e.getMensagem());
    }
  }
  // The dialog has been answered: it goes (with its count of nodes) before the summary shows.
  janela.reset();
  const std::string caminho = LevantamentoEmPartes::caminhoProposto(arquivos);
  if (KelAlarm(TITULO, levantamento->resumo(caminho).c_str(), "Sim", "Não", nullptr) != 1)
    return nullptr;
  // The folder is held from here: the description is written into it, whatever is put at its
  // path while the question waits. A folder that cannot be held is told by the writing itself.
  std::string recusaPasta;
  Descritor pasta(ArquivosDeSaida::prendePasta({caminho}, &recusaPasta));
  const std::string pergunta = ArquivosDeSaida::perguntaSobrescrita({caminho});
  if (!pergunta.empty() && KelAlarm("Arquivo", pergunta.c_str(), "Sim", "Não", nullptr) != 1)
    return nullptr;
  try {
    levantamento->grava(caminho, pasta.fd);
  } catch (ExcecaoBase& e) {
    mostraMensagem(TITULO, e.getMensagem());
    return nullptr;
  }

  // Opened as a description the user wrote, with the positions chosen above (the reading dialog
  // has been answered for these parts already).
  std::unique_ptr<ArquivoMultiSegY> multi;
  try {
    multi.reset(new ArquivoMultiSegY(caminho.c_str()));
    multi->aplicaLeitor(leitor.get());
    const std::string aviso = multi->verificaPartes();
    if (!aviso.empty())
      mostraMensagem("Arquivo SegY", aviso.c_str());
  } catch (ExcecaoBase& e) {
    mostraMensagem("Erro em Arquivo Volumetrico", e.getMensagem());
    return nullptr;
  }
  *descricao = caminho;
  return multi.release();
}
