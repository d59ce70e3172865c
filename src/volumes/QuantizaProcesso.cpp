/*
 * Drives a volume file's quantisation: iniciaQuantizacao has the file prepare a copy and starts
 * the inherited process, passoDoTrabalho advances it until no trace is left or one fails, and
 * fimDoTrabalho closes the writing. The flag quantizando ties these together: set just before the
 * process starts, cleared when the writing is ended, and tested by the step, pause, resume and
 * stop methods. The copy goes out at most once, through entregaProdutos or soltaProdutos, which
 * share copiaDada.
 */
#include "QuantizaProcesso.h"

#include "ArquivoVolumetrico.h"
#include "ArquivosDeSaida.h"
#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "mensagem.h"

#include <memory>
#include <string>

QuantizaProcesso::QuantizaProcesso(ArquivoVolumetrico* a)
    : ProcessoComFimAoFundo("QuantizaProcesso", "Erro na finalização do processo de quantização"), arquivo(a)
{
}

void QuantizaProcesso::setArquivo(ArquivoVolumetrico* a)
{
  // Change it only between runs: the steps, the pause and the end all reach the open quantisation
  // through this pointer.
  arquivo = a;
}

bool QuantizaProcesso::iniciaQuantizacao(Quantizador* q, const char* nome)
{
  if (arquivo == nullptr) {
    mostraMensagem("Erro na quantizacao", "Erro grave: Não foi definido um arquivo a ser quantizado!");
    return false;
  }
  // The copy made as the file's quantiza(q, nome) makes it, and given the folder held since the
  // output's check before its writing starts.
  std::unique_ptr<ArquivoVolumetrico> copia(arquivo->criaCopiaGravavel());
  if (!copia)
    throw ExcecaoMemoriaInsuficiente("ArquivoVolumetrico::quantiza, Erro criando copia do arquivo");
  copia->setNome(nome);
  copia->setNomeArquivo(nome);
  ArquivosDeSaida::entregaPasta(copia.get(), pastaSaida);
  // Until the release below, a false return or an exception here deletes the copy.
  if (!arquivo->quantiza(q, copia.get())) {
    mostraMensagem("Erro na quantizacao", "Erro grave: Não foi possivel inicializar o arquivo de quantização !");
    return false;
  }
  // Now the caller's, as getCopiaQuantizada says.
  copia.release();
  // Set before inicia, since a step or an end that finds it false does nothing.
  quantizando = true;
  concluido = false;
  erro = false;
  setNome("Quantização");
  if (!inicia()) {
    // The scheduler is full: nothing will step this quantisation, so its copy is closed now.
    quantizando = false;
    try {
      arquivo->terminaQuantizacao();
    } catch (const ExcecaoBase&) {
    }
    return false;
  }
  return true;
}

void QuantizaProcesso::setPastaSaida(int descritor) { pastaSaida = descritor; }

bool QuantizaProcesso::isConcluido() const
{
  return concluido;
}

bool QuantizaProcesso::isErro() const
{
  return erro || isErroFim();
}

void QuantizaProcesso::entregaProdutos(std::vector<Item*>* itens)
{
  if (copiaDada || !concluido || !arquivo)
    return;
  // Comes before the error tests, so the reading is ended after a failed quantisation too.
  arquivo->terminaLeitura();
  ArquivoVolumetrico* copia = arquivo->getCopiaQuantizada();
  // Leaves copiaDada false, so soltaProdutos can still give out the copy of a failed run.
  if (!copia || arquivo->getErroQuantizacao() || isErro())
    return;
  itens->push_back(copia);
  copiaDada = true;
}

void QuantizaProcesso::soltaProdutos(std::vector<Item*>* itens)
{
  ArquivoVolumetrico* copia = arquivo ? arquivo->getCopiaQuantizada() : nullptr;
  if (copiaDada || !copia)
    return;
  itens->push_back(copia);
  copiaDada = true;
}

bool QuantizaProcesso::passoDoTrabalho()
{
  // Started without a quantisation to run: it ends without having reached an end.
  if (!quantizando)
    return false;
  // Zero or less ends the work; getErroQuantizacao then tells a failure from the last trace.
  if (arquivo->quantizaProximosTracos() > 0)
    return true;
  if (arquivo->getErroQuantizacao()) {
    erro = true;
    // The failed trace's reason, when it gave one, follows the message.
    std::string texto = "Ocorreu algum erro durante a quantização ";
    const std::string& causa = arquivo->getMensagemErroQuantizacao();
    if (!causa.empty())
      texto += "\n\n" + causa;
    mostraMensagem("QuantizaProcesso", texto.c_str());
  }
  concluido = true;
  return false;
}

bool QuantizaProcesso::fimDoTrabalho(std::string* causa)
{
  if (!quantizando)
    return true;
  // Cleared before the call, so that even if it throws, a second end returns true without closing
  // the copy again.
  quantizando = false;
  try {
    return arquivo->terminaQuantizacao();
  } catch (const ExcecaoBase& e) {
    *causa = e.getMensagem();
    return false;
  }
}

double QuantizaProcesso::progressoDoTrabalho()
{
  return arquivo != nullptr ? arquivo->getProgressoQuantizacao() : 0.0;
}

void QuantizaProcesso::pausaTrabalho()
{
  if (quantizando)
    arquivo->pausaQuantizacao();
}

void QuantizaProcesso::continuaTrabalho()
{
  if (quantizando)
    arquivo->continuaQuantizacao();
}

void QuantizaProcesso::paraTrabalho()
{
  if (quantizando)
    arquivo->paraQuantizacao();
}

bool QuantizaProcesso::usa(const Item* objeto) const
{
  // Without the null test, a null objeto would match a process that has no file.
  return arquivo != nullptr && objeto == static_cast<const Item*>(arquivo);
}
