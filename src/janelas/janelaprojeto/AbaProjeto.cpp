/*
 * Shows the project's summary and connects it to or disconnects it from the Galmora server. Unlike
 * the other pages it has no item list, so it gives the base class no item type and no getter.
 * conectar and desconectar change the project and then ask the window to refresh the page;
 * atualiza rebuilds the summary and sets the two buttons from the project's state. Server, port
 * and user stay in members so that the next form starts with them, while the password is wiped
 * after each attempt.
 */
#include "AbaProjeto.h"

#include "ArquivoVolumetrico.h"
#include "copiaTexto.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "kel.h"
#include "pedeConexao.h"
#include "textoFormatado.h"

#include <cstring>
#include <string>

AbaProjeto::AbaProjeto(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::NENHUM, nullptr), resumo(nullptr), botaoConectar(nullptr), botaoDesconectar(nullptr),
      servidorConexao{}, portaConexao{}, usuarioConexao{}, senha{}
{
  copiaTexto(servidorConexao, TAMANHO_TEXTO, JanelaProjeto::SERVIDOR_PADRAO);
  copiaTexto(portaConexao, TAMANHO_TEXTO, "7779");
  copiaTexto(usuarioConexao, TAMANHO_TEXTO, "");
}

KelElement* AbaProjeto::cria()
{
  KelSetFunction("JanelaProjeto_conectar_act", KelToCallback(acaoDaAba<AbaProjeto, &AbaProjeto::conectar>));
  KelSetFunction("JanelaProjeto_desconectar_act", KelToCallback(acaoDaAba<AbaProjeto, &AbaProjeto::desconectar>));
  resumo = KelLabel("<Sem Projeto>");
  KelSetAttributes(resumo, "ALIGNMENT=ALEFT, EXPAND=YES");
  botaoConectar = botao("Conectar", "JanelaProjeto_conectar_act");
  botaoDesconectar = botao("Desconectar", "JanelaProjeto_desconectar_act");
  // Starts inactive; atualiza later enables whichever of the two buttons fits the project.
  KelSetAttribute(botaoDesconectar, "ACTIVE", "NO");
  KelElement* coluna = KelVbox(botaoConectar, botaoDesconectar, KelFill(), nullptr);
  KelSetAttribute(coluna, "EXPAND", "VERTICAL");
  KelElement* galmora = moldura("Galmora", coluna);
  KelSetAttribute(galmora, "EXPAND", "VERTICAL");
  return criaPagina("Projeto", resumo, galmora);
}

void AbaProjeto::conectar()
{
  // The form always opens with an empty password.
  senha[0] = '\0';
  if (!projeto)
    return;
  const int resposta = pedeConexao(servidorConexao, portaConexao, usuarioConexao, senha);
  if (resposta == 1) {
    // The requests run on this thread: the busy cursor shows while they are out.
    cursorOcupado();
    try {
      projeto->conecta(servidorConexao, portaConexao, usuarioConexao, senha);
    } catch (ExcecaoBase& e) {
      // The cursor is restored and the password wiped before the message box, which holds this
      // method until the user closes it.
      cursorNormal();
      std::memset(senha, 0, sizeof senha);
      copiaTexto(mensagem, TAMANHO_MENSAGEM, e.getMensagem());
      KelMessage("Falha na conexão com o Galmora", e.getMensagem());
      return;
    }
  }
  // Reached on success and on a cancelled form, so the password is cleared on these paths too; the
  // failure path has cleared it already.
  std::memset(senha, 0, sizeof senha);
  if (resposta == 1) {
    cursorNormal();
    janelaProjeto.atualizaAbaProjeto();
  }
}

void AbaProjeto::desconectar()
{
  if (!projeto)
    return;
  std::string texto;
  const Lista* arquivos = projeto->getArquivos();
  for (int i = 0; i < arquivos->getNumero(); ++i) {
    // Only remote files are listed, one per line, as they are the ones the question below is
    // about.
    ArquivoVolumetrico* arquivo = dynamic_cast<ArquivoVolumetrico*>(arquivos->get(i));
    if (arquivo && arquivo->ehRemoto())
      texto = textoFormatado("%s%s\n", texto.c_str(), arquivo->getNome());
  }
  texto += "\nDeseja remover os arquivos acima?\n";
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  // 1 is the first button, " Sim "; any other answer leaves the project connected.
  if (KelAlarm("Desconectar", texto.c_str(), " Sim ", "Cancelar", nullptr) != 1)
    return;
  projeto->desconecta();
  // Sets only the buttons; the refresh that follows rewrites the summary.
  mostraDesconectado();
  janelaProjeto.atualizaAbaProjeto();
}

// Returns the same text it puts in the label, or an empty string without a project, when the label
// says so instead.
std::string AbaProjeto::atualiza()
{
  if (!projeto) {
    KelSetAttribute(resumo, "TITLE", "<Sem Projeto>");
    return "";
  }
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  // A loaded project keeps its folder with the separator at the end: shown as when created.
  std::string pasta = projeto->getDiretorio() ? projeto->getDiretorio() : "";
  // "/dados/campo/" is shown as "/dados/campo"; the length test keeps a lone "/" whole.
  if (pasta.size() > 1 && pasta.back() == '/')
    pasta.pop_back();
  // Four corners as x, y pairs: p[0] and p[1] are P1, up to p[6] and p[7] for P4.
  double p[8];
  grid.getCantosGrid(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]);
  std::string texto = textoFormatado(
      "Projeto: %s\nCaminho: %s\n[Grid]\n  [Inline]\n    inicial = %d\n    final = %d\n    incremento = %d\n"
      "  [Crossline]\n    inicial = %d\n    final = %d\n    incremento = %d\n  [%s]\n    inicial = %.3f\n"
      "    final = %.3f\n    incremento = %.3f\n  [Posicionamento]\n    P1 = (%.2f, %.2f)\n    P2 = (%.2f, %.2f)\n"
      "    P3 = (%.2f, %.2f)\n    P4 = (%.2f, %.2f)\n",
      (std::string(projeto->getNome()) + (projeto->isSomenteLeitura() ? " (somente leitura)" : "") +
       (projeto->isRecuperado() ? " (alterações recuperadas, não salvo)" : ""))
          .c_str(),
      pasta.c_str(), grid.getInlineInicial(), grid.getInlineFinal(),
      grid.getInlineIncremento(), grid.getCrosslineInicial(), grid.getCrosslineFinal(), grid.getCrosslineIncremento(),
      projeto->getEixoX(), grid.getTempoInicial(), grid.getTempoFinal(), grid.getTempoIncremento(), p[0], p[1], p[2],
      p[3], p[4], p[5], p[6], p[7]);
  const bool remoto = projeto->isRemoto();
  if (remoto) {
    char servidor[TAMANHO_TEXTO], porta[TAMANHO_TEXTO], usuario[TAMANHO_TEXTO], semSenha[TAMANHO_TEXTO];
    projeto->getDadosConexao(servidor, porta, usuario, semSenha);
    // getDadosConexao fills in the password along with the rest; it is wiped at once and takes no
    // part in the text.
    std::memset(semSenha, 0, sizeof semSenha);
    texto = textoFormatado("%s[Conexão com o Galmora]\n  Servidor = %s\n  Porta = %s\n  Usuário = %s\n", texto.c_str(),
                    servidor, porta, usuario);
  }
  // The two buttons are always opposite: a remote project can only be disconnected, a local one
  // only connected.
  KelSetAttribute(botaoConectar, "ACTIVE", remoto ? "NO" : "YES");
  KelSetAttribute(botaoDesconectar, "ACTIVE", remoto ? "YES" : "NO");
  KelStoreAttribute(resumo, "TITLE", texto.c_str());
  return texto;
}

void AbaProjeto::mostraDesconectado()
{
  KelSetAttribute(botaoConectar, "ACTIVE", "YES");
  KelSetAttribute(botaoDesconectar, "ACTIVE", "NO");
}
