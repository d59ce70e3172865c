/*
 * Runs the project's page of volumetric files: it associates local and remote files, shows,
 * removes and quantises them, and computes attributes. A new file is held by a unique_ptr while it
 * is checked, and passes to the project only once its grid is known to meet the project's. The
 * list on the page is then refilled from the project. Actions that change the project or start a
 * computation first make sure that isVarrendo is false. The interval dialog's callback keeps its
 * two limits consistent while the user edits them.
 */
#include "AbaArquivos.h"

#include "ArquivoVolumetrico.h"
#include "Atributo.h"
#include "escolheArquivo.h"
#include "escolheArquivoRemoto.h"
#include "escolheItemLista.h"
#include "Execucoes.h"
#include "GridVolumetrico.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "kelparamdlg.h"
#include "Quantizador.h"
#include "abreParaLeitura.h"
#include "copiaTexto.h"
#include "criaArquivoVolumetrico.h"
#include "recusaRemocao.h"
#include "textoFormatado.h"
#include "zepapi/ZEPFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A parameter of the interval dialog set to v: the record's text and both its controls.
void defineParametro(KelElement* dialogo, int indice, int v)
{
  // The attribute carries an element handle, not text, hence the cast. A missing record leaves the
  // dialog as it is.
  KelElement* registro = reinterpret_cast<KelElement*>(KelGetAttribute(dialogo, indice ? "PARAM1" : "PARAM0"));
  if (!registro)
    return;
  char valor[32];
  std::snprintf(valor, sizeof valor, "%d", v);
  // The record and its controls are set together, because valorParametro reads the record while
  // the user sees the controls.
  KelStoreAttribute(registro, "VALUE", valor);
  for (const char* controle : {"CONTROL", "AUXCONTROL"})
    if (KelElement* c = reinterpret_cast<KelElement*>(KelGetAttribute(registro, controle)))
      KelSetAttribute(c, "VALUE", valor);
}

// A missing record reads as 0.
int valorParametro(KelElement* dialogo, int indice)
{
  KelElement* registro = reinterpret_cast<KelElement*>(KelGetAttribute(dialogo, indice ? "PARAM1" : "PARAM0"));
  return registro ? KelGetInt(registro, "VALUE") : 0;
}

} // namespace

AbaArquivos::AbaArquivos(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::ARQUIVO_VOLUMETRICO, &Projeto::getArquivos)
{
}

// The base class takes the item first, so the main view refreshes from a page that is already up
// to date.
void AbaArquivos::recebe(Item* item)
{
  AbaDoProjeto::recebe(item);
  if (projeto && janelaVisualizacao)
    janelaVisualizacao->atualizaDados();
}

KelElement* AbaArquivos::cria()
{
  // The names registered here have to match those given to the buttons below, since the name is
  // the only link between a button and its method.
  KelSetFunction("JanelaProjeto_associar_arquivo_act",
                 KelToCallback(acaoDaAba<AbaArquivos, &AbaArquivos::associarArquivo>));
  KelSetFunction("JanelaProjeto_associar_arquivo_galmora_act",
                 KelToCallback(acaoDaAba<AbaArquivos, &AbaArquivos::associarArquivoRemoto>));
  KelSetFunction("JanelaProjeto_propriedade_arquivo_act",
                 KelToCallback(acaoDaAba<AbaArquivos, &AbaArquivos::propriedadesArquivo>));
  KelSetFunction("JanelaProjeto_remover_arquivo_act",
                 KelToCallback(acaoDaAba<AbaArquivos, &AbaArquivos::removerArquivo>));
  KelSetFunction("JanelaProjeto_atributo_arquivo_act",
                 KelToCallback(acaoDaAba<AbaArquivos, &AbaArquivos::calcularAtributo>));
  KelSetFunction("JanelaProjeto_quantizar_arquivo_act",
                 KelToCallback(acaoDaAba<AbaArquivos, &AbaArquivos::quantizarArquivo>));
  KelElement* botoes[] = {botao("Associar", "JanelaProjeto_associar_arquivo_act"),
                          botao("Galmora", "JanelaProjeto_associar_arquivo_galmora_act"),
                          botao("Propriedades", "JanelaProjeto_propriedade_arquivo_act"),
                          botao("Remover", "JanelaProjeto_remover_arquivo_act"),
                          botao("Atributo", "JanelaProjeto_atributo_arquivo_act"),
                          botao("Quantizar", "JanelaProjeto_quantizar_arquivo_act")};
  // The count has to follow the size of botoes.
  return criaPagina("Arquivos", listaDeAba(), colunaDeBotoes(botoes, 6));
}

// Adjusts the limit the user is not editing; acao is the index of the edited one, 0 for the
// minimum and 1 for the maximum. A negative acao names no limit and is accepted unchanged. The
// flag simetrico arrives as the address that associaArquivo gave to the dialog.
int AbaArquivos::intervaloQuantizacaoCb(KelElement* dialogo, int acao, void* simetrico)
{
  if (acao < 0)
    return 1;
  const int minimo = valorParametro(dialogo, 0), maximo = valorParametro(dialogo, 1);
  if (simetrico && *static_cast<int*>(simetrico)) {
    // The limits mirror each other: a minimum of -50 sets the maximum to 50. A minimum above 0 or
    // a maximum below 0 has no valid mirror and returns 0.
    if (acao == 0 && minimo <= 0) {
      defineParametro(dialogo, 1, -minimo);
      return 1;
    }
    if (acao == 1 && maximo >= 0) {
      defineParametro(dialogo, 0, -maximo);
      return 1;
    }
    return 0;
  }
  if (minimo < maximo)
    return 1;
  // The other limit is pushed one step away. With a maximum of 80, a minimum of 100 makes the
  // maximum 101; with a minimum of 100, a maximum of 80 makes the minimum 79. The dialog's ranges,
  // 0 to 254 and 1 to 255, keep the pushed value within 0 to 255.
  if (acao == 0)
    defineParametro(dialogo, 1, minimo + 1);
  else
    defineParametro(dialogo, 0, maximo - 1);
  return 1;
}

void AbaArquivos::associarArquivo()
{
  associaArquivo(KEL_POS_MOUSE, KEL_POS_MOUSE, janelaProjeto.getMensagemErro(2));
}

// Returns the associated file, which by then belongs to the project, or null when the user gives
// up or a check fails. The point (x, y) places the file dialog, and textoInexistente is the
// caller's message for a file that does not open.
ArquivoVolumetrico* AbaArquivos::associaArquivo(int x, int y, const char* textoInexistente)
{
  if (!projeto || janelaProjeto.getExecucoes().isVarrendo())
    return nullptr;
  std::string caminho;
  if (escolheArquivo("Associar arquivo", "*.*", &caminho, "OPEN", nullptr, x, y) == -1)
    return nullptr;
  const std::string recusa = Projeto::motivoCaminhoRecusado(caminho);
  if (!recusa.empty()) {
    mostraMensagem("Arquivo", recusa);
    return nullptr;
  }
  std::string motivo;
  // The stream is opened only to prove that the file can be read, and closed at once;
  // criaArquivoVolumetrico receives the path.
  if (FILE* f = abreStreamParaLeitura(caminho, &motivo)) {
    std::fclose(f);
  } else {
    // EINVAL selects the text built from motivo; any other error shows the caller's message.
    mostraMensagem("Arquivo", errno == EINVAL ? textoRecusaLeitura(caminho, motivo) : textoInexistente);
    return nullptr;
  }
  std::unique_ptr<ArquivoVolumetrico> arquivo(criaArquivoVolumetrico(caminho.c_str()));
  if (!arquivo)
    return nullptr;

  // Only files with one byte per attribute and no quantiser need the user's help: their codes
  // alone do not tell which values they stand for.
  if (arquivo->getBytesPorAtributo() == 1 && !arquivo->getQuantizador()) {
    const int tipo = KelAlarm("Associar Arquivo", "O arquivo possui quantizador desconhecido. \nSelecione a quantizacao",
                              "Simetrica", "Assimetrica", "Cancelar");
    // Any answer but the first two abandons the association, and the unique_ptr frees the file.
    if (tipo != 1 && tipo != 2)
      return nullptr;
    int simetrico = tipo == 1 ? 1 : 0;
    // The starting limits are -127 to 127 when symmetric and 0 to 255 otherwise. They already
    // satisfy the callback's rules, so accepting the dialog unchanged gives a valid interval.
    int minimo = simetrico ? -127 : 0, maximo = simetrico ? 127 : 255;
    const int r = simetrico ? KelParamDialog("Definir Quantização Simétrica", intervaloQuantizacaoCb, &simetrico,
                                             "Valor Mínimo: %i[-127,127]\nValor Máximo: %i[-127,127]\n", &minimo,
                                             &maximo, nullptr)
                            : KelParamDialog("Definir Quantização Assimétrica", intervaloQuantizacaoCb, &simetrico,
                                             "Valor Mínimo: %i[0,254]\nValor Máximo: %i[1,255]\n", &minimo, &maximo,
                                             nullptr);
    if (r == 0)
      return nullptr;
    // The interval is passed twice, as 0, 255, 0, 255 for the asymmetric defaults.
    const Quantizador q(static_cast<float>(minimo), static_cast<float>(maximo), static_cast<float>(minimo),
                        static_cast<float>(maximo), simetrico);
    arquivo->setQuantizador(&q);
  }

  GridVolumetrico gridProjeto;
  projeto->copiaGrid(&gridProjeto);
  const GridVolumetrico gridArquivo(*arquivo->getGrid());
  // A file that shares no part of the project's grid is refused before the project knows of it, so
  // nothing has to be undone.
  if (!gridProjeto.intercepta(gridArquivo)) {
    mostraMensagem("Arquivo", "O arquivo está fora do Grid do Projeto");
    return nullptr;
  }
  // Named before it is added, so the refilled list can show the path.
  arquivo->setNome(caminho.c_str());
  // The project takes ownership here; the plain pointer is kept only to be returned.
  ArquivoVolumetrico* associado = arquivo.release();
  projeto->adicionaArquivo(associado);
  preencheDados();
  return associado;
}

// The remote counterpart of associaArquivo. It needs a project with a file system and takes the
// connection data from that project. The file keeps the name it arrives with, and the same grid
// test decides whether it enters.
void AbaArquivos::associarArquivoRemoto()
{
  if (!projeto || janelaProjeto.getExecucoes().isVarrendo())
    return;
  zepapi::ZEPFileSystem* sistema = projeto->getSistemaArquivos();
  if (!sistema) {
    mostraMensagem("Arquivo", "Este projeto não está conectado ao Galmora");
    return;
  }
  char servidor[TAMANHO_TEXTO] = {}, porta[TAMANHO_TEXTO] = {}, usuario[TAMANHO_TEXTO] = {};
  char senhaRemota[TAMANHO_TEXTO] = {};
  projeto->getDadosConexao(servidor, porta, usuario, senhaRemota);
  std::unique_ptr<ArquivoVolumetrico> arquivo(
      escolheArquivoRemoto(janelaProjeto, sistema, servidor, porta, usuario, senhaRemota,
                           "Erro na associacao de arquivo do Galmora"));
  std::memset(senhaRemota, 0, sizeof senhaRemota);
  if (!arquivo)
    return;
  GridVolumetrico gridProjeto;
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intercepta(GridVolumetrico(*arquivo->getGrid()))) {
    mostraMensagem("Arquivo", "O arquivo está fora do Grid do Projeto");
    return;
  }
  // The unique_ptr gives the file up only after the last check; an earlier return frees it.
  projeto->adicionaArquivo(arquivo.release());
  preencheDados();
}

// Reads without changing the project, so it does not ask about isVarrendo.
void AbaArquivos::propriedadesArquivo()
{
  if (!projeto)
    return;
  // The cast gives null when nothing is selected or the item is of another type, and the action
  // then ends silently.
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado());
  if (!arquivo)
    return;
  arquivo->getDescricao(mensagem, TAMANHO_MENSAGEM);
  KelMessage("Propriedades do arquivo", mensagem);
}

void AbaArquivos::removerArquivo()
{
  if (!projeto || janelaProjeto.getExecucoes().isVarrendo())
    return;
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado());
  // recusaRemocao is asked before the user is, so no confirmation appears for a file that cannot
  // go.
  if (!arquivo || recusaRemocao(arquivo))
    return;
  const std::string texto = textoFormatado("Remover o arquivo %s do projeto?", arquivo->getNome());
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  if (KelAlarm("Arquivo", texto.c_str(), "Ok", "Cancelar", nullptr) != 1)
    return;
  retiraArquivo(arquivo);
}

// Removes without asking, since the confirmation is in removerArquivo. A null file or one missing
// from the project's list is ignored, so a repeated call does no harm.
void AbaArquivos::retiraArquivo(ArquivoVolumetrico* arquivo)
{
  if (!projeto || !arquivo || projeto->getArquivos()->indiceDe(arquivo) < 0)
    return;
  // Its line out first: the project's notice of the file (the main view's data tab takes out
  // its leaf) then finds no line to take. The list is refilled only when it did not show the
  // project's list; the other pages and the objects of the main view are not gone through.
  const bool linhaRetirada = retiraItem(arquivo);
  projeto->removeArquivo(arquivo);
  if (!linhaRetirada)
    preenche();
}

void AbaArquivos::calcularAtributo()
{
  if (!projeto || janelaProjeto.getExecucoes().isVarrendo())
    return;
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado());
  if (!arquivo)
    return;
  Lista* prototipos = janelaProjeto.getExecucoes().getPrototiposAtributo();
  // Leaving the list without a choice gives null and nothing is started.
  Atributo* prototipo = dynamic_cast<Atributo*>(escolheItemLista("Atributo", prototipos));
  if (!prototipo)
    return;
  // The computation is handed to the executions object with the file's own name as the last
  // argument.
  janelaProjeto.getExecucoes().calculaAtributo(arquivo, prototipo, arquivo->getNome());
}

// Hands the selected file to the executions object; neither the file nor the list is changed on
// this page.
void AbaArquivos::quantizarArquivo()
{
  if (!projeto || janelaProjeto.getExecucoes().isVarrendo())
    return;
  ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(itemSelecionado());
  if (!arquivo)
    return;
  janelaProjeto.getExecucoes().quantiza(arquivo, arquivo->getNome());
}
