// The project window at the ends the user did not ask for through it: the work kept in the
// project's recovery copy, the copy offered back at the next open, and the logout's question.
#include "JanelaProjeto.h"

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
  if (!projeto)
    return;
  std::string mensagem;
  if (!alteracoes) {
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
  CopiaDeRecuperacao copia;
  if (copia.le(aberto->getDiretorio(), aberto->getNome()) != CopiaDeRecuperacao::VALIDA)
    return aberto;
  char data[64] = "";
  const std::time_t quando = copia.getData();
  struct tm local;
  if (localtime_r(&quando, &local))
    std::strftime(data, sizeof data, "%d/%m/%Y %H:%M:%S", &local);
  const std::string caminho = GravacaoPasta::junta(aberto->getDiretorio(), std::string(aberto->getNome()) + ".pcq");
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
    copia.descarta();
    return aberto;
  }
  if (resposta != 1) {
    delete aberto;
    return nullptr;
  }
  std::string falha;
  try {
    Projeto* recuperado = new Projeto(*aberto, copia);
    copia.descarta();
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
