#include "Execucoes.h"

#include "ArquivoVolumetrico.h"
#include "ArquivosDeSaida.h"
#include "ArquivosDoProjeto.h"
#include "AtributoProcesso.h"
#include "CampoDeNormais.h"
#include "CoerenciaDirecional.h"
#include "ConversorDVP.h"
#include "Eigenstructure.h"
#include "Envelope.h"
#include "ExcecaoBase.h"
#include "FaseAjustada.h"
#include "FaseInstantanea.h"
#include "FiltroVolumetrico.h"
#include "FrequenciaInstantanea.h"
#include "Gradiente.h"
#include "Gradiente1D.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "JanelaProcesso.h"
#include "JanelaQuantizacao.h"
#include "Laplaciano.h"
#include "Processo.h"
#include "Projeto.h"
#include "QuantizaProcesso.h"
#include "Quantizador.h"
#include "VarreduraValores.h"
#include "Volume.h"
#include "VolumeUChar.h"
#include "copiaTexto.h"
#include "escolheArquivo.h"
#include "executaComJanelaCancela.h"
#include "kel.h"
#include "processos.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The output's folder held since its check (ArquivosDeSaida::prendePasta), closed when it goes.
struct PastaDeSaida {
  int fd;
  explicit PastaDeSaida(int f) : fd(f) {}
  PastaDeSaida(const PastaDeSaida&) = delete;
  PastaDeSaida& operator=(const PastaDeSaida&) = delete;
  ~PastaDeSaida()
  {
    if (fd >= 0)
      ::close(fd);
  }
};

std::string textoOuVazio(const char* texto)
{
  return texto ? texto : "";
}

// The output of a run that is not handed over (cancelled, failed, or never started). What it
// wrote went when its writing was given up (or goes now, with the object, which removes its
// temporaries); the files under its names are the old ones, which the run leaves as they were,
// or a whole output.
void descartaSaida(Item* saida)
{
  delete saida;
}

// The extension of a path, lower-cased ("" without one).
std::string extensaoDe(const char* caminho)
{
  std::string extensao;
  separaCaminho(textoOuVazio(caminho), nullptr, nullptr, &extensao);
  return extensao;
}

} // namespace

Execucoes::Execucoes(JanelaProjeto& janela)
    : ParteDaJanelaProjeto(janela), prototiposAtributo(), prototiposFiltro(), execucoes(), filtrosEmExecucao(),
      varrendo(false)
{
  prototiposFiltro.adiciona(new Laplaciano());
  prototiposFiltro.adiciona(new Eigenstructure());
}

Execucoes::~Execucoes()
{
  for (int i = 0; i < prototiposAtributo.getNumero(); ++i)
    delete prototiposAtributo.get(i);
  for (int i = 0; i < prototiposFiltro.getNumero(); ++i)
    delete prototiposFiltro.get(i);
}

bool Execucoes::notifica(Janela* janela)
{
  JanelaProcesso* janelaProcesso = dynamic_cast<JanelaProcesso*>(janela);
  if (!janelaProcesso)
    return false;
  const bool encerrado = janelaProcesso->getEstado() == Processo::ENCERRADO;
  for (std::vector<Execucao>* emCurso : {&filtrosEmExecucao, &execucoes}) {
    for (size_t i = 0; i < emCurso->size(); ++i) {
      if ((*emCurso)[i].janela != janelaProcesso)
        continue;
      if (!encerrado)
        return true;
      const Execucao execucao = (*emCurso)[i];
      emCurso->erase(emCurso->begin() + static_cast<long>(i));
      // The window observes the process: it goes first.
      delete execucao.janela;
      entregaExecucao(execucao);
      return true;
    }
  }
  // A run started elsewhere that reports to the project window.
  Processo* processo = janelaProcesso->getProcesso();
  if (!processo)
    return true;
  if (processo->atualizaProdutos(encerrado))
    redesenhaVisualizacao();
  if (encerrado && processo->isDeQuemObserva()) {
    delete janelaProcesso;
    entregaExecucao({nullptr, processo, nullptr, nullptr, nullptr});
  }
  return true;
}

void Execucoes::retiraPrototiposDoEscalonador()
{
  for (const Execucao& execucao : filtrosEmExecucao)
    processos_remove(execucao.processo);
  for (Lista* prototipos : {&prototiposAtributo, &prototiposFiltro}) {
    for (int i = 0; i < prototipos->getNumero(); ++i) {
      Processo* processo = dynamic_cast<Processo*>(prototipos->get(i));
      if (processo)
        processos_remove(processo);
    }
  }
}

void Execucoes::criaPrototiposAtributo()
{
  Atributo* prototipos[] = {new Gradiente1D(),           new FaseInstantanea(), new FaseAjustada(),
                            new Envelope(),              new FrequenciaInstantanea(), new CoerenciaDirecional(),
                            new CampoDeNormais(),        new Gradiente(),       new ConversorDVP()};
  for (Atributo* a : prototipos)
    prototiposAtributo.adiciona(a);
}

bool Execucoes::pedeArquivoSaida(const char* titulo, const std::string& extensao, const char* tituloErro,
                                     const char* erroSufixo, ArquivoVolumetrico* entrada, std::string* caminho,
                                     int* pastaSaida)
{
  *pastaSaida = -1;
  const std::string filtro = "*." + extensao, valor = "." + extensao;
  // A name refused (its suffix, a file the input reads, a file not to be replaced) is said why,
  // and the chooser comes back with the name kept: what was chosen before it stays.
  std::string recusado;
  for (;;) {
    if (escolheArquivo(titulo, filtro.c_str(), caminho, "SAVE", valor.c_str(), KEL_POS_MOUSE, KEL_POS_MOUSE,
                       recusado.empty() ? nullptr : recusado.c_str()) < 0)
      return false;
    recusado = *caminho;
    const std::string sufixo = extensaoDe(caminho->c_str());
    if (!sufixo.empty() && sufixo != extensao) {
      mostraMensagem(tituloErro, erroSufixo);
      continue;
    }
    if (sufixo.empty())
      *caminho += "." + extensao;
    // The output enters the project: its path must come back from the project file.
    const std::string recusa = Projeto::motivoCaminhoRecusado(*caminho);
    if (!recusa.empty()) {
      mostraMensagem(tituloErro, recusa);
      continue;
    }
    // Writing over a file being read (the description or the samples) would destroy it before
    // it is read.
    const std::vector<std::string> escritos = ArquivosDeSaida::escritos(*caminho);
    const std::string lido = ArquivosDeSaida::lidoPelaEntrada(escritos, entrada);
    if (!lido.empty()) {
      mostraMensagem(tituloErro, ArquivosDeSaida::textoRecusa(lido).c_str());
      continue;
    }
    // Nor a file the project holds: its own files would be replaced under it, a volume file of
    // the Arquivos page (perhaps loaded as a volume) under its readers, and the output would be
    // listed twice.
    const std::string doProjeto = ArquivosDoProjeto::doProjeto(projeto, escritos);
    if (!doProjeto.empty()) {
      mostraMensagem(tituloErro, ArquivosDoProjeto::textoRecusa(projeto, doProjeto));
      continue;
    }
    // A folder or a file that refuses the writing is told before the question and the run.
    const std::string impedimento = ArquivosDeSaida::impedimento(escritos);
    if (!impedimento.empty()) {
      mostraMensagem(tituloErro, impedimento);
      continue;
    }
    // The folder checked is held from here: the run writes into it, whatever is put at its
    // path while the question waits or the run starts.
    std::string recusaPasta;
    const int pasta = ArquivosDeSaida::prendePasta(escritos, &recusaPasta);
    if (pasta < 0) {
      mostraMensagem(tituloErro, recusaPasta);
      continue;
    }
    const std::string texto = ArquivosDeSaida::perguntaSobrescrita(escritos);
    if (!texto.empty()) {
      copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
      if (KelAlarm("Arquivo", texto.c_str(), "Sim", "Não", nullptr) != 1) {
        ::close(pasta);
        continue;
      }
    }
    *pastaSaida = pasta;
    return true;
  }
}

void Execucoes::calculaAtributo(ArquivoVolumetrico* arquivo, Atributo* prototipo, const char* nomeEntrada)
{
  if (!projeto || !arquivo || !prototipo || varrendo)
    return;
  std::unique_ptr<Atributo> atributo(prototipo->novaInstancia());
  if (!atributo) {
    mostraMensagem("Erro em calculo de atributo", "Nao foi possivel cirar uma instancia do atributo");
    return;
  }
  GridVolumetrico gridProjeto, intersecao;
  projeto->copiaGrid(&gridProjeto);
  const GridVolumetrico gridArquivo(*arquivo->getGrid());
  const bool conversor = dynamic_cast<ConversorDVP*>(atributo.get()) != nullptr;
  const std::string extensao = conversor ? "dvp" : extensaoDe(nomeEntrada);
  std::string caminho;
  int pastaSaida = -1;
  if (!pedeArquivoSaida("Selecionar arquivo de atributo", extensao, "Erro no Calculo de Atributo",
                        conversor ? "Nome do arquivo de saida deve ter sufixo \".dvp\"."
                                  : "Nome do arquivo de saida deve ter mesmo sufixo do arquivo de entrada.",
                        arquivo, &caminho, &pastaSaida))
    return;
  // Held until the run's writer took its own copy (configura), or the run was given up.
  const PastaDeSaida presa(pastaSaida);

  cursorOcupado();
  if (!gridProjeto.intersecao(gridArquivo, &intersecao)) {
    cursorNormal();
    mostraMensagem("Erro em calculo de atributo",
                "Erro grave: grids do projeto e do arquivo nao se intersectam !");
    return;
  }
  std::unique_ptr<ArquivoVolumetrico> copia;
  std::unique_ptr<AtributoProcesso> processo;
  try {
    copia.reset(arquivo->criaCopia());
    if (!copia) {
      cursorNormal();
      mostraMensagem("Arquivo", "Não foi possível criar uma copia do arquivo de entrada");
      return;
    }
    processo.reset(new (std::nothrow) AtributoProcesso(atributo.get()));
    if (!processo) {
      cursorNormal();
      mostraMensagem("Atributo", "Não foi possível criar o atributo como um processo");
      return;
    }
    processo->setPastaSaida(presa.fd);
    if (!processo->configura(copia.get(), &intersecao, caminho.c_str())) {
      cursorNormal();
      mostraMensagem("Arquivo", "Não foi possível calcular o atributo");
      return;
    }
    if (processo->getEstado() == Processo::PRONTO) {
      // It could not start (the message was shown): nothing would ever run or hand it over.
      descartaSaida(atributo->getArquivoSaida());
      cursorNormal();
      return;
    }
    JanelaProcesso* janela = new JanelaProcesso(processo.get(), &janelaProjeto);
    execucoes.push_back({janela, processo.release(), atributo.release(), copia.release(), nullptr});
    janela->mostra();
  } catch (ExcecaoBase& e) {
    if (processo && processo->getEstado() != Processo::ENCERRADO && processo->getEstado() != Processo::PRONTO)
      processo->termina();
    if (atributo)
      descartaSaida(atributo->getArquivoSaida());
    cursorNormal();
    mostraMensagem("Erro no calculo do atributo", e.getMensagem());
    return;
  }
  cursorNormal();
}

bool Execucoes::varreValores(ArquivoVolumetrico* arquivo)
{
  std::unique_ptr<VarreduraValores> varredura(arquivo->criaVarreduraValores());
  if (!varredura)
    return true;
  struct Varrendo {
    bool& b;
    ~Varrendo() { b = false; }
  } marca{varrendo};
  varrendo = true;
  executaComJanelaCancela(varredura.get());
  return varredura->isConcluida();
}

void Execucoes::quantiza(ArquivoVolumetrico* arquivo, const char* nomeEntrada)
{
  if (!projeto || !arquivo || varrendo)
    return;
  if (arquivo->getBytesPorAtributo() == 1) {
    mostraMensagem("Erro na quantizacao", textoFormatado("Arquivo \"%s\" já está quantizado.", textoOuVazio(nomeEntrada).c_str()));
    return;
  }
  std::unique_ptr<Quantizador> quantizador(new Quantizador());
  cursorOcupado();
  float maior = 0.0f, menor = 0.0f;
  try {
    if (!varreValores(arquivo)) {
      cursorNormal();
      return;
    }
    maior = arquivo->getMaiorValor();
    menor = arquivo->getMenorValor();
  } catch (ExcecaoBase& e) {
    cursorNormal();
    mostraMensagem("Erro na quantizacao", e.getMensagem());
    return;
  }
  quantizador->setMenorValorOriginal(menor);
  quantizador->setMaiorValorOriginal(maior);
  if (menor * maior < 0.0f) {
    quantizador->setSimetrico(1);
    quantizador->setLimiarSuperior(std::max(std::fabs(menor), std::fabs(maior)));
    quantizador->setLimiarInferior(0.0f);
  } else {
    quantizador->setSimetrico(0);
    quantizador->setLimiarInferior(menor);
    quantizador->setLimiarSuperior(maior);
  }
  GridVolumetrico gridProjeto, intersecao;
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intersecao(GridVolumetrico(*arquivo->getGrid()), &intersecao)) {
    cursorNormal();
    mostraMensagem("Erro na quantizacao", "Erro grave: grids do projeto e do arquivo nao se intersectam !");
    return;
  }
  std::unique_ptr<JanelaQuantizacao> janelaQuantizacao;
  try {
    janelaQuantizacao.reset(new JanelaQuantizacao(quantizador.get(), arquivo, intersecao));
  } catch (ExcecaoBase& e) {
    cursorNormal();
    mostraMensagem("Erro na quantizacao", e.getMensagem());
    return;
  }
  if (janelaQuantizacao->executa() != 0) {
    cursorNormal();
    return;
  }
  cursorNormal();
  const std::string extensao = extensaoDe(nomeEntrada);
  std::string caminho;
  int pastaSaida = -1;
  if (!pedeArquivoSaida("Salvar arquivo quantizado", extensao, "Erro na Quantização",
                        "Nome do arquivo quantizado deve ter mesmo sufixo do arquivo de entrada.", arquivo, &caminho,
                        &pastaSaida))
    return;
  // Held until the copy's writer took its own copy (iniciaQuantizacao), or the run was given up.
  const PastaDeSaida presa(pastaSaida);

  cursorOcupado();
  std::unique_ptr<ArquivoVolumetrico> copia;
  std::unique_ptr<QuantizaProcesso> processo;
  try {
    copia.reset(arquivo->criaCopia());
    if (!copia) {
      cursorNormal();
      mostraMensagem("Quantização", "Não foi possível criar uma copia do arquivo de entrada");
      return;
    }
    if (!copia->iniciaLeitura(intersecao)) {
      cursorNormal();
      mostraMensagem("Quantização", "Não foi possível iniciar o procedimento de quantização");
      return;
    }
    processo.reset(new (std::nothrow) QuantizaProcesso(copia.get()));
    if (!processo) {
      copia->terminaLeitura();
      cursorNormal();
      mostraMensagem("Quantização", "Não foi possível criar estrutura de quantização");
      return;
    }
    processo->setPastaSaida(presa.fd);
    if (!processo->iniciaQuantizacao(quantizador.get(), caminho.c_str())) {
      // A copy prepared for a process that could not start is the caller's.
      descartaSaida(copia->getCopiaQuantizada());
      copia->terminaLeitura();
      cursorNormal();
      mostraMensagem("Quantização", "Não foi possível iniciar o procedimento de quantização");
      return;
    }
    JanelaProcesso* janela = new JanelaProcesso(processo.get(), &janelaProjeto);
    execucoes.push_back({janela, processo.release(), nullptr, copia.release(), quantizador.release()});
    janela->mostra();
  } catch (ExcecaoBase& e) {
    if (processo && processo->getEstado() != Processo::ENCERRADO && processo->getEstado() != Processo::PRONTO)
      processo->termina();
    if (copia) {
      descartaSaida(copia->getCopiaQuantizada());
      copia->terminaLeitura();
    }
    cursorNormal();
    mostraMensagem("Erro na quantizacao", e.getMensagem());
    return;
  }
  cursorNormal();
}

void Execucoes::entregaExecucao(const Execucao& execucao)
{
  std::vector<Item*> produtos, soltos;
  execucao.processo->entregaProdutos(&produtos);
  for (Item* item : produtos)
    if (!projeto || !janelaProjeto.recebeProduto(item))
      soltos.push_back(item);
  liberaExecucao(execucao, soltos);
}

void Execucoes::liberaExecucao(const Execucao& execucao, std::vector<Item*> soltos)
{
  execucao.processo->soltaProdutos(&soltos);
  // The process first: a run cancelled while its output was closed on a thread waits there for
  // that thread, before the attribute and the files it works on go.
  delete execucao.processo;
  delete execucao.atributo;
  for (Item* item : soltos)
    descartaSaida(item);
  delete execucao.entrada;
  delete execucao.quantizador;
}

void Execucoes::descartaProdutos(Processo* processo)
{
  std::vector<Item*> soltos;
  processo->soltaProdutos(&soltos);
  for (Item* item : soltos)
    descartaSaida(item);
}

void Execucoes::liberaExecucoes()
{
  std::vector<Execucao> pendentes;
  pendentes.swap(execucoes);
  for (const Execucao& e : pendentes) {
    delete e.janela;
    if (e.processo->getEstado() != Processo::ENCERRADO && e.processo->getEstado() != Processo::PRONTO)
      e.processo->termina();
    liberaExecucao(e);
  }
}

void Execucoes::iniciaFiltro(FiltroVolumetrico* prototipo, VolumeUChar* volume)
{
  if (!projeto || !prototipo || !volume)
    return;
  // Each run is a filter of its own: a run going on is never re-targeted, and the prototype is
  // only ever deleted with the window.
  std::unique_ptr<FiltroVolumetrico> filtro(prototipo->novaInstancia());
  if (!filtro)
    return;
  try {
    filtro->configura(volume);
  } catch (const ExcecaoBase& e) {
    descartaProdutos(filtro.get());
    mostraMensagem("Erro na filtragem do volume", e.getMensagem());
    return;
  } catch (const std::bad_alloc&) {
    descartaProdutos(filtro.get());
    mostraMensagem("Erro na filtragem do volume", "Memoria insuficiente");
    return;
  }
  janelaProjeto.preencheListaDoTipo(Item::VOLUME);
  JanelaProcesso* janela = new JanelaProcesso(filtro.get(), &janelaProjeto);
  janela->mostra();
  try {
    // Eigenstructure's buffers are made here: their failure comes as the program's exception.
    if (!filtro->inicia())
      throw ExcecaoBase("A tabela de processos está cheia: o processo não foi iniciado.");
  } catch (const ExcecaoBase& e) {
    delete janela;
    descartaProdutos(filtro.get());
    mostraMensagem("Erro na filtragem do volume", e.getMensagem());
    return;
  }
  filtrosEmExecucao.push_back({janela, filtro.release(), nullptr, nullptr, nullptr});
}

void Execucoes::liberaFiltros()
{
  std::vector<Execucao> pendentes;
  pendentes.swap(filtrosEmExecucao);
  for (const Execucao& execucao : pendentes) {
    processos_remove(execucao.processo);
    delete execucao.janela;
    liberaExecucao(execucao);
  }
}
