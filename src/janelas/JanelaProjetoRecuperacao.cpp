// The project window at the ends the user did not ask for through it: the work kept in the
// project's recovery copy, the copy offered back at the next open, and the logout's question.
#include "JanelaProjeto.h"

#include "ArquivoVolumetrico.h"
#include "AtributoProcesso.h"
#include "CopiaDeRecuperacao.h"
#include "ExcecaoBase.h"
#include "GravacaoPasta.h"
#include "Projeto.h"
#include "kel.h"
#include "textoFormatado.h"

#include <cstdio>
#include <ctime>
#include <new>
#include <string>

bool JanelaProjeto::perguntaFimDeSessao()
{
  return sair() == KEL_RESULT_CLOSE;
}

void JanelaProjeto::guardaTrabalho(bool alteracoes)
{
  // A run's output joins the project only once whole: an unfinished one is given up, and the
  // copy below cannot name it.
  for (const Execucao& e : execucoes) {
    ArquivoVolumetrico* saida = nullptr;
    if (AtributoProcesso* processo = dynamic_cast<AtributoProcesso*>(e.processo))
      saida = processo->getArquivoSaida();
    else if (e.entrada)
      saida = e.entrada->getCopiaQuantizada();
    if (saida)
      saida->abandonaEscrita();
  }
  if (!projeto)
    return;
  std::string mensagem;
  if (!alteracoes) {
    projeto->desisteDaRecuperacao();
    projeto->soltaTrava();
    return;
  }
  if (!projeto->guardaRecuperacao(&mensagem))
    std::fprintf(stderr, "tarn: as alterações não salvas não puderam ser guardadas: %s\n", mensagem.c_str());
  else if (!mensagem.empty())
    std::fprintf(stderr, "tarn: %s\n", mensagem.c_str());
  projeto->soltaTrava();
}

Projeto* JanelaProjeto::ofereceRecuperacao(Projeto* aberto)
{
  if (!aberto || aberto->isSomenteLeitura())
    return aberto;
  const std::string caminho = GravacaoPasta::junta(aberto->getDiretorio(), std::string(aberto->getNome()) + ".pcq");
  // The copy beside the project, and the one kept in the state folder where that could not be.
  CopiaDeRecuperacao copias[2];
  const std::string lugares[2] = {CopiaDeRecuperacao::caminho(aberto->getDiretorio(), aberto->getNome()),
                                  CopiaDeRecuperacao::caminhoNoEstado(aberto->getDiretorio(), aberto->getNome())};
  CopiaDeRecuperacao* oferecida = nullptr;
  std::string recusadas;
  for (int i = 0; i < 2; ++i) {
    const CopiaDeRecuperacao::Estado estado =
        lugares[i].empty() ? CopiaDeRecuperacao::AUSENTE : copias[i].leEm(lugares[i], aberto->getNome());
    if (estado == CopiaDeRecuperacao::RECUSADA)
      recusadas += textoFormatado("%s\n(%s)\n", lugares[i].c_str(), copias[i].getMotivo().c_str());
    else if (estado == CopiaDeRecuperacao::VALIDA && (!oferecida || copias[i].maisNovaQue(*oferecida)))
      oferecida = &copias[i];
  }
  if (!recusadas.empty()) {
    const std::string texto = textoFormatado(
        "No lugar da cópia de recuperação do projeto %s há um arquivo que não pode ser usado:\n%s\nEle foi "
        "deixado como está. Se havia alterações não salvas nele, elas não podem ser recuperadas.",
        caminho.c_str(), recusadas.c_str());
    std::snprintf(mensagem, TAMANHO_MENSAGEM, "%s", texto.c_str());
    cursorNormal();
    KelMessage("Projeto", texto.c_str());
    cursorOcupado();
  }
  if (!oferecida)
    return aberto;
  CopiaDeRecuperacao& copia = *oferecida;
  char data[64] = "";
  const std::time_t quando = copia.getData();
  struct tm local;
  if (localtime_r(&quando, &local))
    std::strftime(data, sizeof data, "%d/%m/%Y %H:%M:%S", &local);
  const std::string texto = textoFormatado(
      "O projeto %s tem alterações que não foram salvas:\no programa terminou sem salvá-las (%s) e as guardou "
      "em\n%s\n\nRecuperar essas alterações?\n\nSim: o projeto abre com elas, ainda não salvo.\nNão: o projeto abre "
      "como foi salvo, e as alterações guardadas são descartadas.\nCancelar: o projeto não é aberto agora.",
      caminho.c_str(), data, copia.getCaminho().c_str());
  std::snprintf(mensagem, TAMANHO_MENSAGEM, "%s", texto.c_str());
  cursorNormal();
  const int resposta = KelAlarm("Projeto", texto.c_str(), "Sim", "Não", "Cancelar");
  cursorOcupado();
  // The objects of a project loaded and let go made their textures in the main view's context.
  tornaCorrenteVisualizacao();
  if (resposta == 2) {
    for (CopiaDeRecuperacao& c : copias)
      c.descarta();
    return aberto;
  }
  if (resposta != 1) {
    delete aberto;
    return nullptr;
  }
  std::string falha;
  try {
    // The copy stays until the recovered work is saved (or given up): an end before that finds
    // it still there.
    Projeto* recuperado = new Projeto(*aberto, copia);
    delete aberto;
    return recuperado;
  } catch (ExcecaoBase& e) {
    falha = e.getMensagem();
  } catch (std::bad_alloc&) {
    falha = "Nao conseguiu alocar memoria para o projeto.";
  }
  cursorNormal();
  const std::string erro = textoFormatado("A cópia de recuperação %s não pôde ser carregada:\n%s\n\nO projeto abre "
                                          "como foi salvo; a cópia foi mantida.",
                                          copia.getCaminho().c_str(), falha.c_str());
  std::snprintf(mensagem, TAMANHO_MENSAGEM, "%s", erro.c_str());
  KelMessage("Erro na carga de projeto", erro.c_str());
  cursorOcupado();
  return aberto;
}
