#include "CmdSalvarVolume.h"

#include "ArquivoDVP.h"
#include "ArquivosDeSaida.h"
#include "ArquivosDoProjeto.h"
#include "ExcecaoBase.h"
#include "JanelaProcesso.h"
#include "Projeto.h"
#include "SalvaVolumeProcesso.h"
#include "VolumeUChar.h"
#include "kel.h"
#include "mensagem.h"
#include "textoFormatado.h"
#include "Descritor.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

CmdSalvarVolume::CmdSalvarVolume(Projeto* p, VolumeUChar* v, Janela* d, SalvaVolumeProcesso::Observador* o)
    : projeto(p), volume(v), dono(d), observador(o)
{
}

std::string CmdSalvarVolume::comExtensaoDvp(const std::string& caminho)
{
  const size_t n = caminho.size();
  if (n >= 4 && (caminho.compare(n - 4, 4, ".dvp") == 0 || caminho.compare(n - 4, 4, ".DVP") == 0))
    return caminho;
  return caminho + ".dvp";
}

void CmdSalvarVolume::executa()
{
  if (projeto == nullptr || volume == nullptr)
    return;
  KelElement* dialogo = KelFileDialog();
  if (dialogo == nullptr)
    return;
  const std::string sugestao = std::string(volume->getNome()) + ".dvp";
  KelSetAttribute(dialogo, "DIALOGTYPE", "SAVE");
  // The program asks its own question below.
  KelSetAttribute(dialogo, "NOOVERWRITEPROMPT", "YES");
  KelSetAttribute(dialogo, "TITLE", "Salvar volume");
  KelSetAttribute(dialogo, "FILTER", "*.dvp");
  KelSetAttribute(dialogo, "FILE", sugestao.c_str());
  KelSetAttribute(dialogo, "VALUE", sugestao.c_str());
  KelPopup(dialogo, KEL_POS_CENTER, KEL_POS_CENTER);
  const char* estado = KelGetAttribute(dialogo, "STATUS");
  const char* valor = KelGetAttribute(dialogo, "VALUE");
  const bool cancelado = estado == nullptr || std::atoi(estado) == -1 || valor == nullptr;
  const std::string escolhido = cancelado ? std::string() : std::string(valor);
  KelDestroy(dialogo);
  if (cancelado)
    return;
  const std::string caminho = comExtensaoDvp(escolhido);
  // The file enters the project: its path must come back from the project file.
  const std::string recusa = Projeto::motivoCaminhoRecusado(caminho);
  if (!recusa.empty()) {
    mostraMensagem("Volume", recusa.c_str());
    return;
  }

  // The description and its samples file: neither may be a file the volume's own file reads,
  // and existing ones are replaced after one question.
  const std::vector<std::string> escritos = ArquivosDeSaida::escritos(caminho);
  const std::string lido = ArquivosDeSaida::lidoPelaEntrada(escritos, volume->getArquivo());
  if (!lido.empty()) {
    mostraMensagem("Volume", ArquivosDeSaida::textoRecusa(lido).c_str());
    return;
  }
  // Nor a file the project already holds (the saved file joins the project's files).
  const std::string doProjeto = ArquivosDoProjeto::doProjeto(projeto, escritos);
  if (!doProjeto.empty()) {
    mostraMensagem("Volume", ArquivosDoProjeto::textoRecusa(projeto, doProjeto).c_str());
    return;
  }
  // A folder or a file that refuses the writing is told before the question, not after it.
  const std::string impedimento = ArquivosDeSaida::impedimento(escritos);
  if (!impedimento.empty()) {
    mostraMensagem("Volume", impedimento.c_str());
    return;
  }
  // The folder checked is held from here: the pair is written into it, whatever is put at its
  // path while the question waits or the run starts.
  std::string recusaPasta;
  Descritor pasta(ArquivosDeSaida::prendePasta(escritos, &recusaPasta));
  if (pasta.fd < 0) {
    mostraMensagem("Volume", recusaPasta.c_str());
    return;
  }
  const std::string pergunta = ArquivosDeSaida::perguntaSobrescrita(escritos);
  if (!pergunta.empty() && KelAlarm("Arquivo", pergunta.c_str(), "Sim", "Não", nullptr) != 1)
    return;

  std::unique_ptr<ArquivoDVP> arquivo;
  std::unique_ptr<SalvaVolumeProcesso> processo;
  try {
    arquivo.reset(new ArquivoDVP(volume));
    arquivo->setNomeArquivo(caminho.c_str());
    arquivo->setNome(caminho.c_str());
    arquivo->usaPastaSaida(pasta.fd);
    const std::string recusa = SalvaVolumeProcesso::motivoRecusa(volume, arquivo.get());
    if (!recusa.empty())
      throw ExcecaoBase(recusa.c_str());
    if (!arquivo->iniciaEscrita()) {
      mostraMensagem("Volume", textoFormatado("Erro no salvamento do volume %s\nNão conseguiu iniciar escrita.",
                                              volume->getNome())
                                   .c_str());
      return;
    }
    // The bytes are written and the file put in place by the process, off the window's loop; the
    // file joins the project once it is whole (or the old files stay, after a failure or Cancela).
    processo.reset(new SalvaVolumeProcesso(projeto, volume, arquivo.release(), observador));
    if (!processo->inicia())
      throw ExcecaoBase("A tabela de processos está cheia: o processo não foi iniciado.");
  } catch (const ExcecaoBase& e) {
    // An unstarted process gives its writing up; the old files stay.
    processo.reset();
    arquivo.reset();
    mostraMensagem("Volume",
                   textoFormatado("Erro no salvamento do volume %s\n%s", volume->getNome(), e.getMensagem()).c_str());
    return;
  }
  // The window's owner lets the window and the process go once the process has ended.
  JanelaProcesso* janela = new JanelaProcesso(processo.release(), dono);
  janela->mostra();
}

void CmdSalvarVolume::desfaz() {}
