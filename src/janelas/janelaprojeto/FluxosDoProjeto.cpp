#include "FluxosDoProjeto.h"

#include "AberturaDoProjeto.h"
#include "ArquivoVolumetrico.h"
#include "CargaProcesso.h"
#include "ExcecaoBase.h"
#include "ExcecaoProjetoAberto.h"
#include "GridVolumetrico.h"
#include "JanelaNovoProjeto.h"
#include "Projeto.h"
#include "SaidaERecuperacao.h"
#include "SalvamentoDoProjeto.h"
#include "Volume.h"
#include "abreParaLeitura.h"
#include "copiaTexto.h"
#include "criaArquivoVolumetrico.h"
#include "criaLevantamentoEmPartes.h"
#include "escolheArquivo.h"
#include "escolheArquivoRemoto.h"
#include "escolheArquivos.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "pedeConexao.h"
#include "processos.h"
#include "textoFormatado.h"
#include "zepapi/ZEPFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The suffixes of the volume files a project can be made from, compared exactly.
bool sufixoAceito(const std::string& caminho)
{
  if (caminho.size() < 4)
    return false;
  const std::string sufixo = caminho.substr(caminho.size() - 4);
  for (const char* s : {".dvp", ".sgy", ".msy", "segy", "msgy", ".DVP", ".SGY", ".MSY", "SEGY", "MSGY"})
    if (sufixo == s)
      return true;
  return false;
}

// The suffixes of the SEG-Y files a survey in parts is gathered from, compared exactly.
// The description of a survey in several parts.
bool sufixoDescricao(const std::string& caminho)
{
  return caminho.size() >= 4 &&
         (caminho.compare(caminho.size() - 4, 4, ".msy") == 0 || caminho.compare(caminho.size() - 4, 4, ".MSY") == 0);
}

bool sufixoSegY(const std::string& caminho)
{
  if (caminho.size() < 4)
    return false;
  const std::string sufixo = caminho.substr(caminho.size() - 4);
  for (const char* s : {".sgy", "segy", ".SGY", "SEGY"})
    if (sufixo == s)
      return true;
  return false;
}

// Why the new project's own folder cannot be made in the folder typed as "Caminho", naming the
// field to mend; empty when it can.
std::string problemaDaPastaNova(const std::string& caminho, const std::string& nome)
{
  if (nome.empty())
    return "Nome inválido: o nome do projeto está vazio.";
  if (nome.find_first_of("/\\") != std::string::npos || nome == "." || nome == "..")
    return textoFormatado("Nome inválido: \"%s\" não pode ser nome de pasta.\n"
                          "O nome do projeto é também o nome da sua pasta.", nome.c_str());
  struct stat s;
  if (caminho.empty() || ::stat(caminho.c_str(), &s) != 0 || !S_ISDIR(s.st_mode))
    return textoFormatado("Caminho inválido: a pasta \"%s\" não existe.\n"
                          "O caminho é a pasta, já existente, onde a pasta %s do projeto será criada.",
                          caminho.c_str(), nome.c_str());
  if (::access(caminho.c_str(), W_OK | X_OK) != 0)
    return textoFormatado("Caminho inválido: não é permitido criar pastas em %s.", caminho.c_str());
  const std::string pasta = caminho + "/" + nome;
  if (::stat(pasta.c_str(), &s) == 0)
    return textoFormatado("Nome inválido: a pasta %s já existe.\nEscolha outro nome ou outro caminho.", pasta.c_str());
  // The name is also the folder's: the project's files must fit the system's limits in it.
  return Projeto::problemaDeLimite(pasta, nome);
}

} // namespace

FluxosDoProjeto::FluxosDoProjeto(JanelaProjeto& janela)
    : ParteDaJanelaProjeto(janela), salvamento(janela), limitesGrid{}, temposGrid{}, cantosGrid{}, servidorCriacao{}, portaCriacao{},
      usuarioCriacao{}, senha{}
{
  copiaTexto(servidorCriacao, TAMANHO_TEXTO, JanelaProjeto::SERVIDOR_PADRAO);
  copiaTexto(portaCriacao, TAMANHO_TEXTO, "7779");
  copiaTexto(usuarioCriacao, TAMANHO_TEXTO, "");
}

bool FluxosDoProjeto::pedeNovoProjeto(std::string* nome, std::string* pasta, std::string* eixo)
{
  std::unique_ptr<JanelaNovoProjeto> dialogo;
  try {
    dialogo = std::make_unique<JanelaNovoProjeto>();
  } catch (ExcecaoBase& e) {
    KelMessage("Erro na Criação de Novo Projeto", e.getMensagem());
    return false;
  }
  // A refused field brings the form back with what was typed: the flow keeps what it read before.
  for (;;) {
    if (dialogo->executa() != 0)
      return false;
    *nome = dialogo->getNomeProjeto() ? dialogo->getNomeProjeto() : "";
    const std::string caminho = dialogo->getCaminho() ? dialogo->getCaminho() : "";
    *pasta = caminho + "/" + *nome;
    *eixo = dialogo->getEixo() ? dialogo->getEixo() : "Tempo";
    const std::string problema = problemaDaPastaNova(caminho, *nome);
    if (problema.empty())
      return true;
    copiaTexto(mensagem, TAMANHO_MENSAGEM, problema.c_str());
    KelMessage("Novo Projeto", problema.c_str());
  }
}

bool FluxosDoProjeto::fechaEPedeNovo(std::string* nome, std::string* pasta, std::string* eixo)
{
  if ((projeto || processos_numero() > 0) && !fecharProjeto())
    return false;
  if (pedeNovoProjeto(nome, pasta, eixo))
    return true;
  janelaProjeto.semProjeto();
  return false;
}

bool FluxosDoProjeto::criaPastaDoProjeto(const std::string& pasta)
{
  if (::mkdir(pasta.c_str(), 0777) == 0)
    return true;
  const std::string texto =
      textoFormatado("Caminho inválido.\nNão foi possível criar a pasta %s.\n%s", pasta.c_str(), std::strerror(errno));
  janelaProjeto.semProjeto();
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  KelMessage("Projeto", texto.c_str());
  return false;
}

bool FluxosDoProjeto::pedeGrid(int limites[6], float tempos[3])
{
  for (;;) {
    const int r = KelFormattedInput(
        "Grid do projeto\n"
        "Inline Inicial = %20.10%d\nInline Final = %20.10%d\nIncremento de Inline = %20.10%d\n"
        "Crossline Inicial = %20.10%d\nCrossline Final = %20.10%d\nIncremento de Crossline = %20.10%d\n"
        "Tempo Inicial (ms) = %20.10%f\nTempo Final (ms) = %20.10%f\nIncremento de Tempo (ms) = %20.10%f\n",
        &limites[0], &limites[1], &limites[2], &limites[3], &limites[4], &limites[5], &tempos[0], &tempos[1],
        &tempos[2]);
    if (r == -1)
      return false;
    // A zero step makes a grid without a size: the form comes back with what was typed.
    if (limites[2] != 0 && limites[5] != 0 && tempos[2] != 0.0f)
      return true;
    KelMessage("Grid do projeto", "Incremento inválido.");
  }
}

bool FluxosDoProjeto::pedeCantos(double cantos[8])
{
  return KelFormattedInput(
             "Posicionamento do Grid\n"
             "P1 Coordenada X = %256.30%lf\nP1 Coordenada Y = %256.30%lf\nP2 Coordenada X = %256.30%lf\n"
             "P2 Coordenada Y = %256.30%lf\nP3 Coordenada X = %256.30%lf\nP3 Coordenada Y = %256.30%lf\n"
             "P4 Coordenada X = %256.30%lf\nP4 Coordenada Y = %256.30%lf\n",
             &cantos[0], &cantos[1], &cantos[2], &cantos[3], &cantos[4], &cantos[5], &cantos[6], &cantos[7]) != -1;
}

void FluxosDoProjeto::novoProjeto()
{
  if ((projeto || processos_numero() > 0) && !fecharProjeto())
    return;
  std::string nome, pasta, eixo;
  if (!pedeNovoProjeto(&nome, &pasta, &eixo) || !pedeGrid(limitesGrid, temposGrid) || !pedeCantos(cantosGrid)) {
    janelaProjeto.semProjeto();
    return;
  }
  if (!criaPastaDoProjeto(pasta))
    return;
  GridVolumetrico grid;
  grid.setLimites(limitesGrid[0], limitesGrid[1], limitesGrid[2], limitesGrid[3], limitesGrid[4], limitesGrid[5],
                  temposGrid[0], temposGrid[1], temposGrid[2]);
  grid.setCantos(cantosGrid[0], cantosGrid[1], cantosGrid[2], cantosGrid[3], cantosGrid[4], cantosGrid[5],
                 cantosGrid[6], cantosGrid[7]);
  janelaProjeto.instalaProjeto(new Projeto(nome.c_str(), pasta.c_str(), eixo.c_str(), grid));
  salvamento.salvaComCursor();
  janelaProjeto.atualizaAbaProjeto();
}

void FluxosDoProjeto::criarProjetoDeArquivo()
{
  std::vector<std::string> caminhos;
  if (escolheArquivos("Criar projeto a partir de arquivo", "*.dvp;*.sgy;*.segy;*.msgy;*.msy;*.cam", &caminhos) == -1 ||
      caminhos.empty())
    return;
  if (caminhos.size() > 1) {
    // Among several files, a survey's description (.msy) is the one the program wrote beside the
    // parts chosen before (all the folder's files chosen at once take it in): it is no part.
    std::vector<std::string> partes;
    for (const std::string& c : caminhos)
      if (!sufixoDescricao(c))
        partes.push_back(c);
    if (!partes.empty())
      caminhos.swap(partes);
  }
  if (caminhos.size() > 1) {
    criarProjetoDePartes(caminhos);
    return;
  }
  const std::string caminho = caminhos[0];

  if (!sufixoAceito(caminho)) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, "Tipo de arquivo invalido");
    KelMessage("Arquivo", mensagem);
    return;
  }
  const std::string recusa = Projeto::motivoCaminhoRecusado(caminho);
  if (!recusa.empty()) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, recusa.c_str());
    KelMessage("Arquivo", recusa.c_str());
    return;
  }
  std::string motivo;
  if (FILE* f = abreStreamParaLeitura(caminho, &motivo)) {
    std::fclose(f);
  } else {
    const std::string texto = textoFormatado("Erro na abertura do arquivo: %s\n%s", caminho.c_str(), motivo.c_str());
    copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
    KelMessage("Arquivo", texto.c_str());
    return;
  }

  cursorOcupado();
  std::unique_ptr<ArquivoVolumetrico> arquivo;
  try {
    arquivo.reset(criaArquivoVolumetrico(caminho.c_str()));
  } catch (ExcecaoBase& e) {
    cursorNormal();
    KelMessage("Arquivo", e.getMensagem());
    return;
  }
  cursorNormal();
  if (!arquivo)
    return;
  criarProjetoComArquivo(std::move(arquivo), caminho);
}

void FluxosDoProjeto::criarProjetoDePartes(const std::vector<std::string>& caminhos)
{
  // Several files are the parts of one survey: SEG-Y files, each one readable.
  for (const std::string& caminho : caminhos) {
    std::string texto;
    if (!sufixoSegY(caminho))
      texto = textoFormatado("Tipo de arquivo invalido: %s\nVarios arquivos escolhidos juntos sao as partes de um "
                             "levantamento: arquivos SEG-Y (.sgy ou .segy).",
                             caminho.c_str());
    else
      texto = Projeto::motivoCaminhoRecusado(caminho);
    std::string motivo;
    if (texto.empty()) {
      if (FILE* f = abreStreamParaLeitura(caminho, &motivo))
        std::fclose(f);
      else
        texto = textoFormatado("Erro na abertura do arquivo: %s\n%s", caminho.c_str(), motivo.c_str());
    }
    if (!texto.empty()) {
      copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
      KelMessage("Arquivo", texto.c_str());
      return;
    }
  }
  std::string descricao;
  std::unique_ptr<ArquivoVolumetrico> arquivo(criaLevantamentoEmPartes(caminhos, &descricao));
  if (!arquivo)
    return;
  criarProjetoComArquivo(std::move(arquivo), descricao);
}

void FluxosDoProjeto::criarProjetoComArquivo(std::unique_ptr<ArquivoVolumetrico> arquivo, const std::string& caminho)
{
  GridVolumetrico grid(*arquivo->getGrid());
  arquivo->setNome(caminho.c_str());

  std::string nome, pasta, eixo;
  if (!fechaEPedeNovo(&nome, &pasta, &eixo))
    return;
  if (!criaPastaDoProjeto(pasta))
    return;
  int limites[6];
  float tempos[3];
  double cantos[8];
  grid.getLimites(&limites[0], &limites[1], &limites[2], &limites[3], &limites[4], &limites[5], &tempos[0],
                  &tempos[1], &tempos[2]);
  // The folder was made here (an existing one is refused): a cancel leaves no empty folder
  // behind, and rmdir removes it only while it is still empty.
  if (!pedeGrid(limites, tempos)) {
    ::rmdir(pasta.c_str());
    janelaProjeto.semProjeto();
    return;
  }
  grid.getCantos(limites[0], limites[1], limites[3], limites[4], &cantos[0], &cantos[1], &cantos[2], &cantos[3],
                 &cantos[4], &cantos[5], &cantos[6], &cantos[7]);
  if (!pedeCantos(cantos)) {
    ::rmdir(pasta.c_str());
    janelaProjeto.semProjeto();
    return;
  }
  grid.setLimites(limites[0], limites[1], limites[2], limites[3], limites[4], limites[5], tempos[0], tempos[1],
                  tempos[2]);
  grid.setCantos(cantos[0], cantos[1], cantos[2], cantos[3], cantos[4], cantos[5], cantos[6], cantos[7]);
  janelaProjeto.instalaProjeto(new Projeto(nome.c_str(), pasta.c_str(), eixo.c_str(), grid));
  projeto->adicionaArquivo(arquivo.release());
  salvamento.salvaComCursor();
  janelaProjeto.atualizaAbaProjeto();
}

void FluxosDoProjeto::criarProjetoDeArquivoRemoto()
{
  std::memset(senha, 0, sizeof senha);
  // The temporary project holds the connection until the new project has its own.
  std::unique_ptr<Projeto> temporario(new Projeto());
  struct LimpaSenha {
    char* s;
    ~LimpaSenha() { std::memset(s, 0, TAMANHO_TEXTO); }
  } limpaSenha{senha};
  if (pedeConexao(servidorCriacao, portaCriacao, usuarioCriacao, senha) != 1)
    return;
  try {
    temporario->conecta(servidorCriacao, portaCriacao, usuarioCriacao, senha);
  } catch (ExcecaoBase& e) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, e.getMensagem());
    KelMessage("Falha na conexão com o Galmora", e.getMensagem());
    return;
  }
  zepapi::ZEPFileSystem* sistema = temporario->getSistemaArquivos();
  if (!sistema) {
    KelMessage("Projeto Galmora", "Não foi possível estabelecer conecção Galmora");
    return;
  }
  std::unique_ptr<ArquivoVolumetrico> arquivo(escolheArquivoRemoto(
      janelaProjeto, sistema, servidorCriacao, portaCriacao, usuarioCriacao, senha,
      "Erro na criacao de projeto a partir de arquivo do Galmora"));
  if (!arquivo)
    return;
  GridVolumetrico grid(*arquivo->getGrid());

  std::string nome, pasta, eixo;
  if (!fechaEPedeNovo(&nome, &pasta, &eixo))
    return;
  cursorOcupado();
  if (!criaPastaDoProjeto(pasta)) {
    cursorNormal();
    return;
  }
  std::unique_ptr<Projeto> novo(new Projeto(nome.c_str(), pasta.c_str(), eixo.c_str(), grid));
  try {
    novo->conecta(servidorCriacao, portaCriacao, usuarioCriacao, senha);
  } catch (ExcecaoBase& e) {
    // The repository went away after the temporary project connected: nothing is kept.
    cursorNormal();
    janelaProjeto.semProjeto();
    mostraMensagem("Falha na conexão com o Galmora", e.getMensagem());
    return;
  }
  cursorNormal();
  temporario.reset();
  janelaProjeto.instalaProjeto(novo.release());
  projeto->adicionaArquivo(arquivo.release());
  janelaProjeto.atualizaListaArquivos();
  janelaProjeto.atualizaAbaProjeto();
  salvamento.salvaComCursor();
  janelaProjeto.atualizaAbaProjeto();
}

void FluxosDoProjeto::abrirProjeto()
{
  std::string caminho;
  if (escolheArquivo("Abrir projeto", "*.pcq", &caminho) != 0)
    return;
  // An open under way is a process too: no second one starts beside it.
  if ((projeto || processos_numero() > 0) && !fecharProjeto())
    return;

  cursorOcupado();
  char servidor[TAMANHO_TEXTO] = {}, porta[TAMANHO_TEXTO] = {}, usuario[TAMANHO_TEXTO] = {};
  std::memset(senha, 0, sizeof senha);
  if (Projeto::leDadosConexao(caminho.c_str(), servidor, porta, usuario)) {
    cursorNormal();
    const int resposta = pedeConexao(servidor, porta, usuario, senha);
    if (resposta != 1) {
      std::memset(senha, 0, sizeof senha);
      janelaProjeto.semProjeto();
      return;
    }
    cursorOcupado();
  }
  abre(caminho, senha, Projeto::ESCRITA);
  std::memset(senha, 0, sizeof senha);
}

void FluxosDoProjeto::abre(const std::string& caminho, const char* senhaDigitada, Projeto::Acesso acesso)
{
  auto conclui = [this](std::unique_ptr<Projeto> p, std::exception_ptr falha, const std::string& c, const char* s,
                        Projeto::Acesso a) { concluiAbertura(std::move(p), falha, c, s, a); };
  // The objects' files (and the volumes held in memory, read again from theirs) take as long as
  // the project is large: the reading runs as a process, the window free; the rest follows at
  // its hand-over.
  std::string base;
  std::string pasta;
  Projeto::separaCaminho(caminho.c_str(), &pasta, &base);
  std::unique_ptr<Carga> carga(new AberturaDoProjeto(caminho, senhaDigitada, acesso, conclui));
  cursorNormal();
  if (CargaProcesso::iniciaComJanela(std::move(carga), "Abrir projeto " + base, &janelaProjeto,
                                     "Erro na carga de projeto") == nullptr)
    janelaProjeto.semProjeto();
}

void FluxosDoProjeto::concluiAbertura(std::unique_ptr<Projeto> aberto, std::exception_ptr falha,
                                      const std::string& caminho, const char* senhaDigitada, Projeto::Acesso acesso)
{
  cursorOcupado();
  try {
    try {
      if (falha)
        std::rethrow_exception(falha);
    } catch (ExcecaoProjetoAberto& e) {
      aberto.reset();
      if (acesso != Projeto::ESCRITA)
        throw;
      // Another copy of the program writes this folder: it may still be read.
      cursorNormal();
      const std::string pergunta = std::string(e.getMensagem()) + "\n\nAbrir somente para leitura?";
      copiaTexto(mensagem, TAMANHO_MENSAGEM, pergunta.c_str());
      if (KelAlarm("Projeto", pergunta.c_str(), "Sim", "Não", nullptr) != 1) {
        janelaProjeto.semProjeto();
        return;
      }
      cursorOcupado();
      abre(caminho, senhaDigitada, Projeto::LEITURA);
      return;
    }
  } catch (...) {
    aberto.reset();
    desisteDaCarga(std::current_exception(), caminho);
    return;
  }
  // The recovery copy is offered before the rest of the saved project is loaded: a copy taken
  // back replaces it, and until then it can still be given up off the loop with the copy's load.
  janelaProjeto.getSaida().ofereceRecuperacao(
      std::move(aberto), [this, caminho](std::unique_ptr<Projeto> p) { instala(std::move(p), caminho); });
}

void FluxosDoProjeto::desisteDaCarga(std::exception_ptr falha, const std::string& caminho)
{
  std::string porque;
  try {
    std::rethrow_exception(falha);
  } catch (ExcecaoBase& e) {
    porque = e.getMensagem();
  } catch (std::bad_alloc&) {
    porque = textoFormatado("Nao conseguiu alocar memoria para projeto %s.", caminho.c_str());
  }
  cursorNormal();
  janelaProjeto.semProjeto();
  KelMessage("Erro na carga de projeto", porque.c_str());
}

void FluxosDoProjeto::instala(std::unique_ptr<Projeto> aberto, const std::string& caminho)
{
  if (!aberto) {
    cursorNormal();
    janelaProjeto.semProjeto();
    return;
  }
  cursorOcupado();
  try {
    // The slices make their textures and programs in the current context: the main view's,
    // which draws them, and never another window's (whose names they would reuse).
    tornaCorrenteVisualizacao();
    aberto->concluiCarga();
  } catch (...) {
    aberto.reset();
    desisteDaCarga(std::current_exception(), caminho);
    return;
  }
  Projeto* instalado = aberto.release();
  janelaProjeto.instalaProjeto(instalado);
  janelaProjeto.atualizaAbaProjeto();
  cursorNormal();
  // What changed in the volume files since the save (they are read as they are now).
  if (!instalado->getAvisosCarga().empty()) {
    copiaTexto(mensagem, TAMANHO_MENSAGEM, instalado->getAvisosCarga().c_str());
    KelMessage("Projeto", instalado->getAvisosCarga().c_str());
  }
}

void FluxosDoProjeto::salvarProjeto()
{
  if (!projeto)
    return;
  const std::string semArquivo = salvamento.volumesSemArquivo();
  // A read-only project is refused at once, with its reason, before any question about it.
  if (semArquivo.empty() || projeto->isSomenteLeitura()) {
    salvamento.salva();
    return;
  }
  const std::string texto = semArquivo + SalvamentoDoProjeto::AVISO_VOLUMES_SEM_ARQUIVO;
  copiaTexto(mensagem, TAMANHO_MENSAGEM, texto.c_str());
  if (KelAlarm("Projeto", texto.c_str(), "Sim", "Não", nullptr) != 1)
    return;
  // The project announces each object it drops, and the view lets it go before it is deleted;
  // the save refills the pages.
  salvamento.salva();
  if (janelaVisualizacao)
    janelaVisualizacao->redesenha();
}

bool FluxosDoProjeto::fecharProjeto()
{
  if (processos_numero() > 0) {
    KelMessage("Projeto", "Existem processos em andamento.\nPor favor encerre os processos antes de fechar o projeto.");
    return false;
  }
  if (KelAlarm("Projeto", "Fechar o projeto corrente (sem salvar) ?", "Ok", "Cancela", nullptr) != 1)
    return false;
  janelaProjeto.fechaProjetoAberto();
  return true;
}
