#include "QuantizaProcesso.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "Relogio.h"
#include "TrabalhoAoFundo.h"
#include "mensagem.h"
#include "processos.h"

#include <string>

QuantizaProcesso::QuantizaProcesso(ArquivoVolumetrico* a) : arquivo(a) {}

QuantizaProcesso::~QuantizaProcesso() = default;

void QuantizaProcesso::setArquivo(ArquivoVolumetrico* a)
{
  arquivo = a;
}

bool QuantizaProcesso::iniciaQuantizacao(Quantizador* q, const char* nome)
{
  if (arquivo == nullptr) {
    mostraMensagem("Erro na quantizacao", "Erro grave: Não foi definido um arquivo a ser quantizado!");
    return false;
  }
  if (!arquivo->quantiza(q, nome)) {
    mostraMensagem("Erro na quantizacao", "Erro grave: Não foi possivel inicializar o arquivo de quantização !");
    return false;
  }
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

bool QuantizaProcesso::isConcluido() const
{
  return concluido;
}

bool QuantizaProcesso::isErro() const
{
  return erro;
}

void QuantizaProcesso::executaPasso()
{
  if (fim) {
    if (fim->pronto())
      concluiFim();
    else
      aguardaAte(SEM_PRAZO); // the worker wakes the loop when it is done
    return;
  }
  if (!quantizando) {
    // Started without a quantisation to run: it ends without having reached an end.
    termina();
    return;
  }
  if (arquivo->quantizaProximosTracos() > 0) {
    notificaObservadores(nullptr);
    return;
  }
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
  // The copy closed and put in place on a thread; the process ends (the last thing: the owner
  // may delete it when it learns of its end) once that is done.
  processos_nota_etapa("fim: fecha a copia");
  quantizando = false;
  ArquivoVolumetrico* a = arquivo;
  fim.reset(new TrabalhoAoFundo([this, a] {
    try {
      return a->terminaQuantizacao();
    } catch (const ExcecaoBase& e) {
      detalheFim = e.getMensagem();
      return false;
    }
  }));
  aguardaAte(SEM_PRAZO);
}

void QuantizaProcesso::concluiFim()
{
  const bool ok = fim->espera();
  fim.reset();
  if (!ok) {
    erro = true;
    std::string texto = "Erro na finalização do do processo de quantização";
    if (!detalheFim.empty())
      texto += "\n\n" + detalheFim;
    mostraMensagem("QuantizaProcesso", texto.c_str());
  }
  Processo::termina();
}

void QuantizaProcesso::termina()
{
  if (fim) {
    // Cancelled while the copy is closed on a worker: the loop does not wait for that. The
    // worker wakes the loop when it is done, and the step that finds it so ends the process.
    if (fim->pronto())
      concluiFim();
    return;
  }
  processos_nota_etapa("fim: fecha a copia");
  if (quantizando) {
    quantizando = false;
    bool ok = false;
    std::string detalhe;
    try {
      ok = arquivo->terminaQuantizacao();
    } catch (const ExcecaoBase& e) {
      detalhe = e.getMensagem();
    }
    if (!ok) {
      erro = true;
      std::string texto = "Erro na finalização do do processo de quantização";
      if (!detalhe.empty())
        texto += "\n\n" + detalhe;
      mostraMensagem("QuantizaProcesso", texto.c_str());
    }
  }
  Processo::termina();
}

void QuantizaProcesso::pausa()
{
  if (quantizando && !fim && getEstado() == EXECUTANDO)
    arquivo->pausaQuantizacao();
  Processo::pausa();
}

void QuantizaProcesso::continua()
{
  if (quantizando && !fim && getEstado() == SUSPENSO)
    arquivo->continuaQuantizacao();
  Processo::continua();
}

double QuantizaProcesso::getProgresso()
{
  return arquivo != nullptr ? arquivo->getProgressoQuantizacao() : 0.0;
}

bool QuantizaProcesso::usa(const Item* objeto) const
{
  return arquivo != nullptr && objeto == static_cast<const Item*>(arquivo);
}
