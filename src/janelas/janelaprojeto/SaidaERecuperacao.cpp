#include "SaidaERecuperacao.h"

#include "copiaTexto.h"

#include "AberturaDoProjeto.h"
#include "CargaProcesso.h"
#include "CopiaDeRecuperacao.h"
#include "ExcecaoBase.h"
#include "GravacaoPasta.h"
#include "Projeto.h"
#include "kel.h"
#include "kelend.h"
#include "Processo.h"
#include "processos.h"
#include "textoFormatado.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <vector>

SaidaERecuperacao::SaidaERecuperacao(JanelaProjeto& janela)
    : ParteDaJanelaProjeto(janela), salvamento(janela), saidaConfirmada(false), perguntandoSaida(false)
{
}

int SaidaERecuperacao::sair()
{
  // A second request (the close box pressed again) while the question is on the screen is
  // answered by that question.
  if (perguntandoSaida)
    return KEL_RESULT_DEFAULT;
  perguntandoSaida = true;
  struct Fim {
    bool& b;
    ~Fim() { b = false; }
  } fim{perguntandoSaida};
  const int r = perguntaSaida();
  saidaConfirmada = r == KEL_RESULT_CLOSE;
  return r;
}

int SaidaERecuperacao::pedeSaida()
{
  if (sair() != KEL_RESULT_CLOSE)
    return KEL_RESULT_IGNORE; // the close box's window stays on the screen
  // In a callback of the main loop, ending that loop ends the program (executa returns).
  if (KelLoopDepth() <= 1)
    return KEL_RESULT_CLOSE;
  // Asked from inside a loop that a flow under way runs (a modal dialog, a scan between its
  // steps): ending that loop would only hand the flow its next step, and the main loop would
  // never hear of the end. The program ends here: what the user chose to save is saved, and no
  // process runs (sair refuses while one does).
  terminaJa();
}

void SaidaERecuperacao::terminaJa()
{
  // The folder's lock goes with its file, as when the project is deleted: the next open reads
  // no holder that is gone.
  if (projeto)
    projeto->liberaTrava();
  // The copy's writer may still be inside a write (a hung disk): no stream's lock is waited for.
  KelEndProcess(0);
}

void SaidaERecuperacao::executa()
{
  saidaConfirmada = false;
  for (;;) {
    KelMainLoop();
    if (saidaConfirmada)
      return;
    // The loop stopped without the user's word (its last window was hidden, or a callback
    // answered the close): ending now would drop the project unsaved.
    janelaProjeto.mostra();
  }
}

int SaidaERecuperacao::perguntaSaida()
{
  if (!projeto)
    return KEL_RESULT_CLOSE;
  // Leaving deletes the scheduler's processes: not while one may still be writing a file. One
  // that only reads (the histogram of the quantisation dialog open under the question) is
  // simply dropped with the program.
  bool gravando = false;
  for (int i = 0; i < processos_numero() && !gravando; ++i) {
    const Processo* p = processos_processo(i);
    gravando = p->getEstado() != Processo::ENCERRADO && p->gravaArquivos();
  }
  if (gravando) {
    KelMessage("Projeto", "Existem processos em andamento.\nPor favor encerre os processos antes de fechar o projeto.");
    return KEL_RESULT_DEFAULT;
  }
  // A read-only copy cannot save: nothing to offer, nothing to lose by leaving.
  if (projeto->isSomenteLeitura())
    return KEL_RESULT_CLOSE;
  // Escape answers the last button: "Cancelar" keeps the program and the work, as the
  // question's close box (0) does.
  const int salvar = KelAlarm("Projeto", "Salvar o projeto?", "Sim", "Não", "Cancelar");
  if (salvar == 2) {
    projeto->desisteDaRecuperacao();
    return KEL_RESULT_CLOSE;
  }
  if (salvar != 1)
    return KEL_RESULT_DEFAULT;
  const std::string semArquivo = salvamento.volumesSemArquivo();
  if (!semArquivo.empty()) {
    const std::string texto = semArquivo + SalvamentoDoProjeto::AVISO_VOLUMES_SEM_ARQUIVO;
    copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
    const int r = KelAlarm("Projeto", texto.c_str(), "Sim", "Não", "Cancelar");
    if (r == 2) {
      projeto->desisteDaRecuperacao();
      return KEL_RESULT_CLOSE;
    }
    if (r != 1)
      return KEL_RESULT_DEFAULT;
  }
  // A save that failed keeps the program open, so that nothing is lost without a word.
  return salvamento.salvaComCursor() ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT;
}

bool SaidaERecuperacao::perguntaFimDeSessao()
{
  return sair() == KEL_RESULT_CLOSE;
}

void SaidaERecuperacao::guardaTrabalho(bool alteracoes)
{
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

namespace {

std::string textoDaData(std::time_t quando)
{
  char data[64] = "";
  struct tm local;
  if (quando > 0 && localtime_r(&quando, &local))
    std::strftime(data, sizeof data, "%d/%m/%Y %H:%M:%S", &local);
  return data[0] ? std::string(data) : std::string("data desconhecida");
}

} // namespace

void SaidaERecuperacao::ofereceRecuperacao(std::unique_ptr<Projeto> aberto, Conclusao conclui)
{
  if (!aberto || aberto->isSomenteLeitura()) {
    conclui(std::move(aberto));
    return;
  }
  const std::string caminho = GravacaoPasta::junta(aberto->getDiretorio(), std::string(aberto->getNome()) + ".pcq");
  // The copy beside the project, in the folder held since the open (-1: none, nothing there is
  // read), the one kept in the state folder where that could not be (named after the folder
  // itself), and one an earlier version kept there under the folder's name.
  const int presa = aberto->getPastaPresa();
  const int PELO_NOME = 2;
  CopiaDeRecuperacao copias[3];
  const std::string lugares[3] = {
      presa >= 0 ? CopiaDeRecuperacao::caminho(aberto->getDiretorio(), aberto->getNome()) : std::string(),
      CopiaDeRecuperacao::caminhoNoEstado(aberto->getDiretorio(), aberto->getNome(), presa),
      CopiaDeRecuperacao::caminhoNoEstadoPeloNome(aberto->getDiretorio(), aberto->getNome(), presa)};
  // Only a copy taken from the save the folder holds now continues it: any other (taken before a
  // later save, of another folder's project of the same name, or that does not say) would put
  // its older state over the later save.
  const CopiaDeRecuperacao::Base atual = aberto->baseDoSalvo();
  CopiaDeRecuperacao* oferecida = nullptr;
  std::vector<CopiaDeRecuperacao*> deOutraBase;
  std::string recusadas;
  for (int i = 0; i < 3; ++i) {
    const CopiaDeRecuperacao::Estado estado =
        lugares[i].empty() || (i == PELO_NOME && lugares[i] == lugares[1])
            ? CopiaDeRecuperacao::AUSENTE
            : copias[i].leEm(lugares[i], aberto->getNome(), i == 0 ? presa : -1);
    // Under the folder's name, a copy is this project's only when it records this very folder:
    // another folder once at that name may have left it, and anything else there is not ours.
    if (i == PELO_NOME && (estado != CopiaDeRecuperacao::VALIDA || !copias[i].getBase().mesmaPasta(atual)))
      continue;
    if (estado == CopiaDeRecuperacao::RECUSADA)
      recusadas += textoFormatado("%s\n(%s)\n", lugares[i].c_str(), copias[i].getMotivo().c_str());
    else if (estado == CopiaDeRecuperacao::VALIDA && !copias[i].getBase().mesmaQue(atual))
      deOutraBase.push_back(&copias[i]);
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
  for (CopiaDeRecuperacao* outra : deOutraBase) {
    const Escolha escolha = ofereceAParte(*aberto, *outra, atual);
    // The objects of a project loaded and let go made their textures in the main view's context.
    tornaCorrenteVisualizacao();
    if (escolha == ABRE_A_PARTE) {
      retoma(std::move(aberto), *outra, Projeto::LEITURA, std::move(conclui));
      return;
    }
    if (escolha == NADA) {
      aberto.reset();
      conclui(nullptr);
      return;
    }
  }
  if (!oferecida) {
    conclui(std::move(aberto));
    return;
  }
  CopiaDeRecuperacao& copia = *oferecida;
  const std::string data = textoDaData(copia.getData());
  const std::string texto = textoFormatado(
      "O projeto %s tem alterações que não foram salvas:\no programa terminou sem salvá-las (%s) e as guardou "
      "em\n%s\n\nRecuperar essas alterações?\n\nSim: o projeto abre com elas, ainda não salvo.\nNão: o projeto abre "
      "como foi salvo, e as alterações guardadas são descartadas.\nCancelar: o projeto não é aberto agora.",
      caminho.c_str(), data.c_str(), copia.getCaminho().c_str());
  std::snprintf(mensagem, TAMANHO_MENSAGEM, "%s", texto.c_str());
  cursorNormal();
  const int resposta = KelAlarm("Projeto", texto.c_str(), "Sim", "Não", "Cancelar");
  cursorOcupado();
  tornaCorrenteVisualizacao();
  if (resposta == 2) {
    // Only the copies of this save: one set apart above is the user's to keep.
    for (CopiaDeRecuperacao& c : copias)
      if (c.getBase().mesmaQue(atual))
        c.descarta();
    conclui(std::move(aberto));
    return;
  }
  if (resposta != 1) {
    aberto.reset();
    conclui(nullptr);
    return;
  }
  // The copy stays until the recovered work is saved (or given up): an end before that finds it
  // still there.
  retoma(std::move(aberto), copia, Projeto::ESCRITA, std::move(conclui));
}

void SaidaERecuperacao::retoma(std::unique_ptr<Projeto> salvo, const CopiaDeRecuperacao& copia,
                               Projeto::Acesso acesso, Conclusao conclui)
{
  const std::string nome = salvo->getNome();
  const bool comVolumes = Projeto::contaVolumes(copia, nome) > 0;
  auto entrega = [this, acesso, conclui](std::unique_ptr<Projeto> recuperado, std::exception_ptr falha,
                                         std::unique_ptr<Projeto> s, const CopiaDeRecuperacao& c) {
    concluiRetomada(std::move(recuperado), falha, std::move(s), c, acesso, conclui);
  };
  std::unique_ptr<Carga> carga(new AberturaDoProjeto(std::move(salvo), copia, acesso, entrega));
  if (!comVolumes) {
    carga->le();
    carga->entrega();
    return;
  }
  // The volumes held in memory are read again from their files, as at the open: a process, the
  // window free. What was read is given up off the loop if it is cancelled.
  cursorNormal();
  if (CargaProcesso::iniciaComJanela(std::move(carga), "Abrir projeto " + nome, &janelaProjeto,
                                     "Erro na carga de projeto") == nullptr)
    conclui(nullptr);
}

void SaidaERecuperacao::concluiRetomada(std::unique_ptr<Projeto> recuperado, std::exception_ptr falha,
                                        std::unique_ptr<Projeto> salvo, const CopiaDeRecuperacao& copia,
                                        Projeto::Acesso acesso, const Conclusao& conclui)
{
  cursorOcupado();
  std::string motivo;
  try {
    if (falha)
      std::rethrow_exception(falha);
    // The slices make their textures in the main view's context, which draws them.
    tornaCorrenteVisualizacao();
    recuperado->concluiCarga();
    salvo.reset();
    conclui(std::move(recuperado));
    return;
  } catch (ExcecaoBase& e) {
    motivo = e.getMensagem();
  } catch (std::bad_alloc&) {
    motivo = "Nao conseguiu alocar memoria para o projeto.";
  }
  recuperado.reset();
  cursorNormal();
  // Opened apart, nothing is opened in its place: the save was not what the user asked for.
  const bool semProjeto = acesso == Projeto::LEITURA;
  const std::string erro = textoFormatado(
      "A cópia de recuperação %s não pôde ser carregada:\n%s\n\n%s", copia.getCaminho().c_str(), motivo.c_str(),
      semProjeto ? "O projeto não foi aberto; a cópia foi mantida." : "O projeto abre como foi salvo; a cópia foi mantida.");
  std::snprintf(mensagem, TAMANHO_MENSAGEM, "%s", erro.c_str());
  KelMessage("Erro na carga de projeto", erro.c_str());
  cursorOcupado();
  if (semProjeto) {
    salvo.reset();
    conclui(nullptr);
    return;
  }
  conclui(std::move(salvo));
}

SaidaERecuperacao::Escolha SaidaERecuperacao::ofereceAParte(const Projeto& aberto, CopiaDeRecuperacao& copia,
                                                            const CopiaDeRecuperacao::Base& atual)
{
  const std::string caminho = GravacaoPasta::junta(aberto.getDiretorio(), std::string(aberto.getNome()) + ".pcq");
  const CopiaDeRecuperacao::Base& base = copia.getBase();
  const std::string dataAtual = textoDaData(static_cast<std::time_t>(atual.data));
  std::string porque;
  if (!base.conhecida)
    porque = "Ela não diz de que salvamento do projeto foi tirada\n(foi escrita por uma versão anterior do programa).";
  else if (!base.mesmaPasta(atual))
    porque = textoFormatado("Ela foi tirada de um projeto salvo em %s em outra pasta:\noutro projeto com o mesmo "
                            "nome, ou esta pasta antes de ser substituída\n(restaurada de uma cópia de segurança, por "
                            "exemplo).\nO projeto desta pasta foi salvo em %s.",
                            textoDaData(static_cast<std::time_t>(base.data)).c_str(), dataAtual.c_str());
  else
    porque = textoFormatado("Ela foi tirada do projeto como estava salvo em %s;\no projeto foi salvo %s, em %s.",
                            textoDaData(static_cast<std::time_t>(base.data)).c_str(),
                            base.data <= atual.data ? "depois" : "de novo", dataAtual.c_str());
  const std::string texto = textoFormatado(
      "Há uma cópia de recuperação do projeto %s\nque não continua o projeto como ele está salvo agora:\n%s\n"
      "(guardada em %s)\n%s\n\nEla não é aplicada sobre o projeto salvo.\n\nAbrir à parte: a cópia abre somente "
      "para leitura, sem tocar no projeto salvo;\nela fica onde está.\nAbrir o salvo: o projeto abre como foi salvo "
      "em %s;\na cópia é guardada ao lado dela, com o nome terminado em \".anterior\".\nCancelar: o projeto não é "
      "aberto agora.",
      caminho.c_str(), copia.getCaminho().c_str(), textoDaData(copia.getData()).c_str(), porque.c_str(),
      dataAtual.c_str());
  std::snprintf(mensagem, TAMANHO_MENSAGEM, "%s", texto.c_str());
  cursorNormal();
  const int resposta = KelAlarm("Projeto", texto.c_str(), "Abrir à parte", "Abrir o salvo", "Cancelar");
  cursorOcupado();
  if (resposta == 1)
    return ABRE_A_PARTE;
  if (resposta != 2)
    return NADA;
  // The session's own copies take the copy's name from now on: it is moved out of their way.
  std::string destino, falha;
  if (copia.poeAParte(&destino, &falha))
    return SEGUE;
  cursorNormal();
  const std::string erro = textoFormatado("A cópia de recuperação %s não pôde ser guardada à parte: %s\n\nO projeto "
                                          "não foi aberto, para que nada seja escrito sobre ela.",
                                          copia.getCaminho().c_str(), falha.c_str());
  std::snprintf(mensagem, TAMANHO_MENSAGEM, "%s", erro.c_str());
  KelMessage("Projeto", erro.c_str());
  cursorOcupado();
  return NADA;
}
