/*
 * Builds, loads, edits and saves the open project, leaving reading, writing, snapshots and the
 * lock itself to helper classes. The constructors call inicia first, then fill the lists or run a
 * load, which iniciaCarga starts and concluiCarga ends; pendente carries the open file and its
 * reader between the two. Changes to the lists are reported to recuperacao, so that its next
 * snapshot lists the objects again. A save goes through prepara, which refuses, locks, drops
 * volumes without a file and gathers the texts; the writing follows, then conclui. The lock in
 * trava is shared by load and save, and its folder descriptor is what both work in.
 */
#include "Projeto.h"

#include "ArquivoVolumetrico.h"
#include "Aviso.h"
#include "AvisoDados.h"
#include "AvisoObjeto.h"
#include "ConexaoGM.h"
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "GeneroDeObjeto.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoBase.h"
#include "ExcecaoProjetoAberto.h"
#include "Fatia.h"
#include "FonteDoProjeto.h"
#include "GravacaoPasta.h"
#include "Horizonte.h"
#include "Item.h"
#include "LeituraDoProjeto.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "LutsPadrao.h"
#include "Objeto.h"
#include "PastaDoProjeto.h"
#include "PedacosDoInstantaneo.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Raios.h"
#include "RecuperacaoDoProjeto.h"
#include "SalvamentoPreparado.h"
#include "Semente.h"
#include "TravaProjeto.h"
#include "VolumeUChar.h"
#include "abreParaLeitura.h"
#include "processos.h"
#include "textoFormatado.h"
#include "zepapi/Exception.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// ehLutPadrao tells a default table by its index alone, so the two counts must agree: with a
// smaller one here, the last defaults could be removed.
static_assert(LutsPadrao::NUMERO == Projeto::NUMERO_LUTS_PADRAO, "the default tables are the list's first");

namespace {

// Cuts a text that is too long and always ends the buffer with a zero: "Tempo" into 4 bytes leaves
// "Tem". A null origin gives an empty text. tamanho is the whole buffer, the final zero included.
void copiaTexto(char* destino, const char* origem, size_t tamanho)
{
  std::snprintf(destino, tamanho, "%s", origem != nullptr ? origem : "");
}

std::string formata(const char* formato, const std::string& valor)
{
  return textoFormatado(formato, valor.c_str());
}

using ArquivoAberto = std::unique_ptr<FILE, Projeto::FechaArquivo>;

} // namespace

Projeto::Projeto()
{
  inicia();
  criaLuts1DPadrao();
}

Projeto::Projeto(const char* nome, const char* diretorio, const char* eixoX, const GridVolumetrico& grid)
{
  inicia();
  this->nome = nome != nullptr ? nome : "";
  this->diretorio = diretorio != nullptr ? diretorio : "";
  copiaTexto(this->eixoX, eixoX, sizeof this->eixoX);
  this->grid = grid;
  criaLuts1DPadrao();
}

Projeto::Projeto(const char* caminho)
{
  inicia();
  carregaOuApaga(caminho);
}

Projeto::Projeto(const char* caminho, const char* senha)
{
  inicia();
  copiaTexto(this->senha, senha, sizeof this->senha);
  carregaOuApaga(caminho);
}

Projeto::Projeto(const char* caminho, const char* senha, Acesso acesso)
{
  inicia();
  this->acesso = acesso;
  copiaTexto(this->senha, senha, sizeof this->senha);
  carregaOuApaga(caminho);
}

// The catch is needed because a constructor that throws runs no destructor, and the raw pointers
// in the lists and conexao would be lost. On success the object is left with pendente set, for
// concluiCarga to finish.
Projeto::Projeto(const char* caminho, const char* senha, Acesso acesso, PrimeiraEtapa)
{
  inicia();
  this->acesso = acesso;
  copiaTexto(this->senha, senha, sizeof this->senha);
  try {
    iniciaCarga(caminho);
  } catch (...) {
    desfazCarga();
    throw;
  }
}

Projeto::Projeto(Projeto& salvo, const CopiaDeRecuperacao& copia, Acesso acesso)
    : Projeto(salvo, copia, acesso, ATE_OS_VOLUMES)
{
  // A failure here leaves this project loaded no further (concluiCarga let it go): its
  // destructor runs, salvo keeps its lock.
  concluiCarga();
}

// A copy opened for writing still gets the access salvo has: asking for ESCRITA over a read-only
// salvo gives LEITURA. origem must be set before iniciaCarga, which chooses by it between the copy
// and the folder, and skips the lock.
Projeto::Projeto(Projeto& salvo, const CopiaDeRecuperacao& copia, Acesso acesso, PrimeiraEtapa)
{
  inicia();
  this->acesso = acesso == LEITURA ? LEITURA : salvo.acesso;
  copiaTexto(senha, salvo.senha, sizeof senha);
  origem = &copia;
  salvoDaCopia = &salvo;
  const std::string caminho = GravacaoPasta::junta(salvo.diretorio, salvo.nome + ".pcq");
  try {
    iniciaCarga(caminho.c_str());
  } catch (...) {
    desfazCarga();
    throw;
  }
}

void Projeto::carregaOuApaga(const char* caminho)
{
  // A constructor that throws runs no destructor: what the load built goes here.
  try {
    carrega(caminho);
  } catch (...) {
    desfazCarga();
    throw;
  }
}

// Serves both steps of a load. The pending reader goes first, since it refers to this project and
// holds its file open. Pointers are cleared after their objects are deleted because, when
// concluiCarga fails, the destructor may still run over the same members.
void Projeto::desfazCarga()
{
  pendente.reset();
  origem = nullptr;
  salvoDaCopia = nullptr;
  apagaObjetos();
  delete conexao;
  conexao = nullptr;
  trava.reset();
}

// recuperacao has to exist before anything is added to a list, since every adiciona method calls
// it without a test. That is why each constructor that does its own work starts here, before
// criaLuts1DPadrao or a load.
void Projeto::inicia()
{
  recuperacao = std::make_unique<RecuperacaoDoProjeto>(*this);
  nome.clear();
  diretorio.clear();
  acesso = ESCRITA;
  eixoX[0] = '\0';
  senha[0] = servidor[0] = porta[0] = usuario[0] = '\0';
  versao = 0;
  lut1DPadrao = nullptr;
  conexao = nullptr;
  remoto = false;
}

Projeto::~Projeto()
{
  // A load stopped between its steps: its project file is closed (a reader's hold on the folder
  // let go) before the objects go.
  pendente.reset();
  // No snapshot of the objects deleted below.
  recuperacao.reset();
  // The remote files first: they hold the projects and files the connection's service opened.
  apagaObjetos();
  delete conexao;
  trava.reset();
}

void Projeto::liberaTrava()
{
  trava.reset();
}

// Goes through every kind in the table's order, deleting the objects itself since the lists do
// not. It does not tell recuperacao, which the destructor has already let go by then.
void Projeto::apagaObjetos()
{
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela()) {
    Lista& lista = listas[genero.posicao];
    for (int i = 0; i < lista.getNumero(); ++i)
      delete lista.get(i);
    lista.limpa();
  }
  // It pointed into the 1D list just emptied.
  lut1DPadrao = nullptr;
}

// Needs an empty 1D list: the defaults must take positions 0 to NUMERO_LUTS_PADRAO - 1, where
// ehLutPadrao looks for them, and the table at 0 becomes the one that stands in for removed
// tables.
void Projeto::criaLuts1DPadrao()
{
  lut1DPadrao = nullptr;
  for (int i = 0; i < NUMERO_LUTS_PADRAO; ++i)
    adicionaLut1D(LutsPadrao::cria(i));
  lut1DPadrao = static_cast<Lut1D*>(luts1d.get(0));
}

const char* Projeto::getNome() const { return nome.c_str(); }
const char* Projeto::getDiretorio() const { return diretorio.c_str(); }
const char* Projeto::getEixoX() const { return eixoX; }
void Projeto::setEixoX(const char* eixo) { copiaTexto(eixoX, eixo, sizeof eixoX); }
GridVolumetrico* Projeto::getGrid() { return &grid; }
void Projeto::copiaGrid(GridVolumetrico* destino) const { *destino = grid; }
Lut1D* Projeto::getLut1DPadrao() const { return lut1DPadrao; }
int Projeto::getVersao() const { return versao; }
bool Projeto::isSomenteLeitura() const { return acesso == LEITURA; }
bool Projeto::isRecuperado() const { return recuperado; }
const std::string& Projeto::getAvisosCarga() const { return avisosCarga; }
const std::vector<EntradaDeixada>& Projeto::getDeixadas() const { return deixadas; }

// Notices are joined by a blank line, with none before the first: "A" then "B" gives "A\n\nB". The
// entry itself is kept too, since prepara takes from it the names of the files a save must leave
// alone.
void Projeto::deixaDeFora(const EntradaDeixada& entrada)
{
  deixadas.push_back(entrada);
  avisosCarga += (avisosCarga.empty() ? "" : "\n\n") + entrada.aviso;
}

void Projeto::textoLido(Item* objeto, std::shared_ptr<const std::string> texto)
{
  if (acesso == ESCRITA)
    recuperacao->textoLido(objeto, std::move(texto));
}

const Lista* Projeto::getArquivos() const { return &arquivos; }
const Lista* Projeto::getVolumes() const { return &volumes; }
const Lista* Projeto::getHorizontes() const { return &horizontes; }
const Lista* Projeto::getFatias() const { return &fatias; }
const Lista* Projeto::getPoligonais() const { return &poligonais; }
const Lista* Projeto::getRaios() const { return &raios; }
const Lista* Projeto::getPocos() const { return &pocos; }
const Lista* Projeto::getLuts1D() const { return &luts1d; }
const Lista* Projeto::getLuts2D() const { return &luts2d; }
const Lista* Projeto::getSementes() const { return &sementes; }
const Lista* Projeto::getProbes() const { return &probes; }
const Lista* Projeto::getLista(const GeneroDeObjeto& genero) const { return &listas[genero.posicao]; }

// Runs as the initializer of listas, before the named references (arquivos, volumes and the rest)
// are bound through listaDo. In the class, listas must therefore stay declared above them, and the
// array must never be replaced, or they would dangle.
std::unique_ptr<Lista[]> Projeto::novasListas()
{
  return std::unique_ptr<Lista[]>(new Lista[GeneroDeObjeto::tabela().size()]);
}

// The type must have an entry in the table: the result of doTipo is used without a test. Callers
// with an object of unknown kind go through adiciona or remove, which do test.
Lista& Projeto::listaDo(int tipo)
{
  return listas[GeneroDeObjeto::doTipo(tipo)->posicao];
}

// The project owns the object from here on. As in the other adiciona methods, the list changes
// first and the snapshot is told afterwards.
void Projeto::adicionaArquivo(ArquivoVolumetrico* arquivo)
{
  arquivos.adiciona(arquivo);
  recuperacao->mudouLista();
}

void Projeto::adicionaVolume(VolumeUChar* volume)
{
  volumes.adiciona(volume);
  recuperacao->mudouLista();
}

void Projeto::adicionaHorizonte(Horizonte* horizonte)
{
  horizontes.adiciona(horizonte);
  recuperacao->mudouLista();
}

void Projeto::adicionaFatia(Fatia* fatia)
{
  fatias.adiciona(fatia);
  recuperacao->mudouLista();
}

void Projeto::adicionaLut1D(Lut1D* lut)
{
  luts1d.adiciona(lut);
  recuperacao->mudouLista();
}

void Projeto::adicionaLut2D(Lut2D* lut)
{
  luts2d.adiciona(lut);
  recuperacao->mudouLista();
}

void Projeto::adicionaPoco(Poco* poco)
{
  pocos.adiciona(poco);
  recuperacao->mudouLista();
}

void Projeto::adicionaPoligonal(Poligonal* poligonal)
{
  poligonais.adiciona(poligonal);
  recuperacao->mudouLista();
}

void Projeto::adicionaSemente(Semente* semente)
{
  sementes.adiciona(semente);
  recuperacao->mudouLista();
}

void Projeto::adicionaRaios(Raios* r)
{
  raios.adiciona(r);
  recuperacao->mudouLista();
}

void Projeto::adicionaProbe(Probe* probe)
{
  probes.adiciona(probe);
  recuperacao->mudouLista();
}

bool Projeto::adiciona(Item* item)
{
  const GeneroDeObjeto* genero = GeneroDeObjeto::de(item);
  if (genero == nullptr)
    return false;
  listas[genero->posicao].adiciona(item);
  recuperacao->mudouLista();
  return true;
}

// Only takes the entry out: deleting the object and telling recuperacao are left to the caller,
// which may still need the object in between.
bool Projeto::retira(Lista& lista, Item* item)
{
  int i = lista.indiceDe(item);
  if (i < 0)
    return false;
  lista.removeIndice(i);
  return true;
}

// An object found in no entry is not deleted, so a pointer the project does not own, or one
// already taken out, does no harm beyond the search.
void Projeto::removeEApaga(Lista& lista, Item* item)
{
  if (retira(lista, item))
    delete item;
}

// The order matters: observers hear while the file is still listed, then the volumes let go of it,
// and only then is it deleted, so no volume keeps a pointer to freed memory.
void Projeto::removeArquivo(ArquivoVolumetrico* arquivo)
{
  if (arquivos.indiceDe(arquivo) < 0)
    return;
  anunciaSaidaDeDado(arquivo);
  retira(arquivos, arquivo);
  // These volumes stay in the project without a file until the next save, where
  // descartaVolumesSemArquivo drops them unless a process is still using them.
  for (int i = 0; i < volumes.getNumero(); ++i) {
    VolumeUChar* v = static_cast<VolumeUChar*>(volumes.get(i));
    if (v->getArquivo() == arquivo)
      v->setArquivo(nullptr);
  }
  delete arquivo;
  recuperacao->mudouLista();
}

// Dependants go before the volume, since each is found by comparing its getVolume with the pointer
// and must not outlive it. They are deleted here without notice; a caller whose observers must
// know announces them first, as descartaVolumesSemArquivo does.
void Projeto::removeVolume(VolumeUChar* volume)
{
  if (volumes.indiceDe(volume) < 0)
    return;
  // The index moves on only when nothing was removed, because a removal brings the next entry to
  // the same place. With slices A, B, C and A removed at 0, B is now at 0 and would be skipped by
  // an increment. The two loops below work the same way.
  for (int i = 0; i < fatias.getNumero();) {
    Fatia* fatia = static_cast<Fatia*>(fatias.get(i));
    if (fatia->getVolume() == volume)
      removeFatia(fatia);
    else
      ++i;
  }
  for (int i = 0; i < poligonais.getNumero();) {
    Poligonal* p = static_cast<Poligonal*>(poligonais.get(i));
    if (p->getVolume() == volume)
      removePoligonal(p);
    else
      ++i;
  }
  for (int i = 0; i < probes.getNumero();) {
    Probe* probe = static_cast<Probe*>(probes.get(i));
    if (probe->getVolume() == volume)
      removeProbe(probe);
    else
      ++i;
  }
  // Horizons survive their volume, so the list keeps its length and a plain loop is enough.
  for (int i = 0; i < horizontes.getNumero(); ++i) {
    Horizonte* h = static_cast<Horizonte*>(horizontes.get(i));
    if (h->getVolume() == volume)
      h->setVolume(nullptr);
  }
  retira(volumes, volume);
  delete volume;
  recuperacao->mudouLista();
}

// The first four kinds go through their own methods, which clear or redirect references and
// announce the departure; the generic branch does neither. A new kind that others refer to needs a
// branch of its own here.
void Projeto::remove(Item* item)
{
  const GeneroDeObjeto* genero = GeneroDeObjeto::de(item);
  if (genero == nullptr)
    return;
  // The kinds other objects refer to keep their rules.
  if (auto* arquivo = dynamic_cast<ArquivoVolumetrico*>(item))
    removeArquivo(arquivo);
  else if (auto* volume = dynamic_cast<VolumeUChar*>(item))
    removeVolume(volume);
  else if (auto* lut = dynamic_cast<Lut1D*>(item))
    removeLut1D(lut);
  else if (auto* lut2D = dynamic_cast<Lut2D*>(item))
    removeLut2D(lut2D);
  else if (retira(listas[genero->posicao], item)) {
    delete item;
    recuperacao->mudouLista();
  }
}

void Projeto::removeHorizonte(Horizonte* horizonte)
{
  removeEApaga(horizontes, horizonte);
  recuperacao->mudouLista();
}

void Projeto::removeFatia(Fatia* fatia)
{
  removeEApaga(fatias, fatia);
  recuperacao->mudouLista();
}

void Projeto::removePoco(Poco* poco)
{
  removeEApaga(pocos, poco);
  recuperacao->mudouLista();
}

void Projeto::removePoligonal(Poligonal* poligonal)
{
  removeEApaga(poligonais, poligonal);
  recuperacao->mudouLista();
}

void Projeto::removeSemente(Semente* semente)
{
  removeEApaga(sementes, semente);
  recuperacao->mudouLista();
}

void Projeto::removeRaios(Raios* r)
{
  removeEApaga(raios, r);
  recuperacao->mudouLista();
}

void Projeto::removeProbe(Probe* probe)
{
  removeEApaga(probes, probe);
  recuperacao->mudouLista();
}

// Goes by position, not by content: index 0 to 9 is a default, 10 onwards is the user's, and -1
// (not in the list) is neither. It holds because additions go to the end and removeLut1D refuses
// these positions.
bool Projeto::ehLutPadrao(const Lut1D* lut) const
{
  int i = luts1d.indiceDe(lut);
  return i >= 0 && i < NUMERO_LUTS_PADRAO;
}

// Every user is moved to lut1DPadrao before the table is announced and deleted, so observers that
// redraw on the notice already find the replacement. A new kind of object that keeps a Lut1D needs
// a loop here as well.
void Projeto::removeLut1D(Lut1D* lut)
{
  if (luts1d.indiceDe(lut) < 0 || ehLutPadrao(lut))
    return;
  for (int i = 0; i < horizontes.getNumero(); ++i) {
    Horizonte* h = static_cast<Horizonte*>(horizontes.get(i));
    if (h->getLut1D() == lut)
      h->setLut1D(lut1DPadrao);
  }
  for (int i = 0; i < fatias.getNumero(); ++i) {
    Fatia* f = static_cast<Fatia*>(fatias.get(i));
    if (f->getLut1D() == lut)
      f->setLut1D(lut1DPadrao);
  }
  for (int i = 0; i < poligonais.getNumero(); ++i) {
    Poligonal* p = static_cast<Poligonal*>(poligonais.get(i));
    if (p->getLut1D() == lut)
      p->setLut1D(lut1DPadrao);
  }
  for (int i = 0; i < raios.getNumero(); ++i) {
    Raios* r = static_cast<Raios*>(raios.get(i));
    if (r->getLut1D() == lut)
      r->setLut1D(lut1DPadrao);
  }
  for (int i = 0; i < probes.getNumero(); ++i) {
    Probe* probe = static_cast<Probe*>(probes.get(i));
    if (probe->getLut1D() == lut)
      probe->setLut1D(lut1DPadrao);
  }
  anunciaSaidaDeDado(lut);
  retira(luts1d, lut);
  delete lut;
  recuperacao->mudouLista();
}

void Projeto::removeLut2D(Lut2D* lut)
{
  if (luts2d.indiceDe(lut) < 0)
    return;
  anunciaSaidaDeDado(lut);
  retira(luts2d, lut);
  delete lut;
  recuperacao->mudouLista();
}

// The notice lives on the stack and names an object about to be deleted, so an observer must keep
// neither pointer after the call.
void Projeto::anunciaSaidaDeDado(Item* item)
{
  AvisoDados aviso(AvisoDados::SAI, item);
  notificaObservadores(&aviso);
}

void Projeto::conecta(const char* servidor, const char* porta, const char* usuario, const char* senha)
{
  copiaTexto(this->servidor, servidor, sizeof this->servidor);
  copiaTexto(this->porta, porta, sizeof this->porta);
  copiaTexto(this->usuario, usuario, sizeof this->usuario);
  copiaTexto(this->senha, senha, sizeof this->senha);
  conecta();
}

void Projeto::conecta()
{
  // A connection made again replaces the old one.
  delete conexao;
  // Cleared before the new connection is tried: should its constructor throw, the destructor must
  // not find the deleted pointer and delete it again.
  conexao = nullptr;
  try {
    conexao = new ConexaoGM(servidor, porta, usuario, senha);
    remoto = true;
  } catch (zepapi::Exception* e) {
    // The client throws a pointer, which the catcher has to delete, so the message is copied out
    // first and the exception rethrown as the program's own type.
    std::string mensagem = e->getServerMessage();
    delete e;
    conexao = nullptr;
    remoto = false;
    throw ExcecaoBase(mensagem.c_str());
  }
}

void Projeto::desconecta()
{
  remoto = false;
  delete conexao;
  conexao = nullptr;
  // Each pass finds one remote file (the last in the list) and removes it, then scans again, since
  // removeArquivo changes the list being read. It ends at the first pass that finds none.
  for (;;) {
    ArquivoVolumetrico* remota = nullptr;
    for (int i = 0; i < arquivos.getNumero(); ++i) {
      ArquivoVolumetrico* a = static_cast<ArquivoVolumetrico*>(arquivos.get(i));
      if (a->ehRemoto())
        remota = a;
    }
    if (remota == nullptr)
      break;
    removeArquivo(remota);
  }
}

ConexaoGM* Projeto::getConexao() const { return conexao; }

zepapi::ZEPFileSystem* Projeto::getSistemaArquivos() const
{
  return conexao != nullptr ? conexao->getSistemaArquivos() : nullptr;
}

bool Projeto::isRemoto() const { return remoto; }

void Projeto::getDadosConexao(char* servidor, char* porta, char* usuario, char* senha) const
{
  copiaTexto(servidor, this->servidor, TAMANHO_TEXTO);
  copiaTexto(porta, this->porta, TAMANHO_TEXTO);
  copiaTexto(usuario, this->usuario, TAMANHO_TEXTO);
  copiaTexto(senha, this->senha, TAMANHO_TEXTO);
}

void Projeto::limpa()
{
  conexao = nullptr;
  remoto = false;
}

void Projeto::separaCaminho(const char* caminho, std::string* pasta, std::string* nome)
{
  PastaDoProjeto::separaCaminho(caminho, pasta, nome);
}

std::string Projeto::problemaDeLimite(const std::string& pasta, const std::string& nome)
{
  return PastaDoProjeto::problemaDeLimite(pasta, nome);
}

std::string Projeto::motivoCaminhoRecusado(const std::string& caminho)
{
  return PastaDoProjeto::motivoCaminhoRecusado(caminho);
}

// On a normal return trava is not null, which prepara and iniciaCarga rely on, but it need not be
// OBTIDA: where no lock could be had and nobody is known to hold one, the work goes on without it.
// A lock not obtained is tried again at each call. complemento ends the message with what the
// refusal means to the user.
void Projeto::travaPasta(const std::string& caminhoProjeto, const char* complemento)
{
  if (trava && trava->getEstado() == TravaProjeto::OBTIDA) {
    // Held since the open, unless another program took the folder where the flock does not reach.
    const std::string perdida = trava->perdida();
    if (perdida.empty())
      return;
    throw ExcecaoProjetoAberto(textoFormatado("O projeto %s pode ter sido aberto para gravação por outro processo: %s.%s",
                                              caminhoProjeto.c_str(), perdida.c_str(), complemento)
                                   .c_str());
  }
  trava = std::make_unique<TravaProjeto>(diretorio);
  if (trava->getEstado() != TravaProjeto::OCUPADA)
    return;
  // Read before the reset, which destroys the object that knows the holder. With trava null again,
  // a later save makes a new attempt.
  const std::string dono = trava->getDono();
  trava.reset();
  throw ExcecaoProjetoAberto(textoFormatado("O projeto %s está aberto por outro processo (%s).%s", caminhoProjeto.c_str(),
                                            dono.empty() ? "máquina e processo desconhecidos" : dono.c_str(),
                                            complemento)
                                 .c_str());
}

// ---- Save ----------------------------------------------------------------------------------

void Projeto::anunciaRemocao(Item* item)
{
  // Items that are not an Objeto are passed over without notice. Nothing is removed here: the
  // caller does that afterwards, while the item is still alive for the observers.
  if (Objeto* objeto = dynamic_cast<Objeto*>(item)) {
    AvisoObjeto aviso(2, objeto);
    notificaObservadores(&aviso);
  }
}

// Runs on each save, before the texts are gathered, so that no volume is written without the file
// it refers to, save those a process still holds.
void Projeto::descartaVolumesSemArquivo()
{
  for (int i = 0; i < volumes.getNumero(); ++i) {
    VolumeUChar* v = static_cast<VolumeUChar*>(volumes.get(i));
    // A volume a process still reads stays (unsaved) until the process has ended.
    if (v->getArquivo() != nullptr || processos_usando(v) != nullptr)
      continue;
    // removeVolume deletes these dependants silently, so each is announced here first, while it
    // and the volume are still whole.
    for (int k = 0; k < fatias.getNumero(); ++k)
      if (static_cast<Fatia*>(fatias.get(k))->getVolume() == v)
        anunciaRemocao(fatias.get(k));
    for (int k = 0; k < poligonais.getNumero(); ++k)
      if (static_cast<Poligonal*>(poligonais.get(k))->getVolume() == v)
        anunciaRemocao(poligonais.get(k));
    for (int k = 0; k < probes.getNumero(); ++k)
      if (static_cast<Probe*>(probes.get(k))->getVolume() == v)
        anunciaRemocao(probes.get(k));
    anunciaRemocao(v);
    removeVolume(v);
    // The loop's increment makes it 0: the scan starts over, as the observers told above may have
    // changed the list too. It ends because each restart follows a removal.
    i = -1;
  }
}

void Projeto::salva()
{
  std::unique_ptr<SalvamentoPreparado> salvamento = prepara(TODOS_ESCRITOS);
  // The flag is never set, so this save runs to its end on the calling thread; the one from
  // preparaSalvamento leaves the flag to its caller.
  const std::atomic<bool> nuncaPara{false};
  salvamento->grava(nuncaPara);
  conclui(salvamento->getBase(), false);
}

std::unique_ptr<SalvamentoPreparado> Projeto::preparaSalvamento() { return prepara(DO_INSTANTANEO); }

// The refusals come first, ordered so that nothing is touched by a save that will not happen:
// access, name limits, volume paths, then the lock. Only after them are volumes dropped and texts
// taken. The result owns its texts, so later edits to the project do not reach it.
std::unique_ptr<SalvamentoPreparado> Projeto::prepara(Textos textos)
{
  const std::string pasta = diretorio;
  const std::string base = nome;
  const std::string caminhoProjeto = GravacaoPasta::junta(pasta, base + ".pcq");
  if (acesso == LEITURA)
    throw ExcecaoBase(
        formata("O projeto %s foi aberto somente para leitura.\nO projeto não foi gravado.", caminhoProjeto).c_str());
  const std::string limite = problemaDeLimite(pasta, base);
  if (!limite.empty())
    throw ExcecaoBase((limite + "\nO projeto não foi gravado.").c_str());
  PastaDoProjeto::verificaCaminhos(arquivos);
  travaPasta(caminhoProjeto, "\nO projeto não foi gravado.");
  descartaVolumesSemArquivo();
  // Hides the member of the same name from here on: above, arquivos is the list of volume files;
  // below, it is the texts to write.
  std::shared_ptr<const PedacosDoInstantaneo> arquivos;
  if (textos == DO_INSTANTANEO) {
    arquivos = recuperacao->textosDoSalvamento();
  } else {
    // Every object is written into memory first, so a failure while producing a text happens
    // before the folder is touched.
    DestinoMemoria memoria;
    EscritaDoProjeto::escreve(*this, memoria);
    arquivos = std::make_shared<const PedacosDoInstantaneo>(std::move(memoria.escritos));
  }
  // Files of the entries the load left out: the project has no object for them, so the save must
  // be told to keep them.
  std::vector<std::string> mantidos;
  for (const EntradaDeixada& d : deixadas)
    mantidos.push_back(d.arquivo);
  // Without a lock another writer may be at work here: its temporaries are not ours to discard.
  // The files go into the folder held since the project was opened (or since the lock was
  // tried): whatever was put at its path since, a swapped folder or a link, is not written.
  return std::make_unique<SalvamentoPreparado>(pasta, base, std::move(arquivos), std::move(mantidos),
                                               trava->getEstado() == TravaProjeto::OBTIDA, observadorGravacao,
                                               trava->getPasta());
}

void Projeto::concluiSalvamento(const CopiaDeRecuperacao::Base& base) { conclui(base, true); }

// To be called only once the files are in place. From then on the saved state is base, so neither
// a recovered copy nor the text found at load counts as the reference any more.
void Projeto::conclui(const CopiaDeRecuperacao::Base& base, bool copiasAoFundo)
{
  recuperado = false;
  carregadoDaPasta = false;
  recuperacao->salvo(base, copiasAoFundo);
}

void Projeto::setObservadorGravacao(GravacaoConjunto::Observador* o) { observadorGravacao = o; }

// ---- Recovery copy -------------------------------------------------------------------------

std::vector<CopiaDeRecuperacao::Pedaco> Projeto::instantaneo() { return recuperacao->instantaneo(); }

int Projeto::getTextosRefeitos() const { return recuperacao->getRefeitos(); }

bool Projeto::guardaRecuperacao(std::string* mensagem) { return recuperacao->guarda(mensagem); }

// A project from a recovery copy is never taken as equal to the folder. carregadoDaPasta is
// cleared only when mantem answers true, so an earlier call that did not take effect leaves it for
// the next; the noted base is dropped either way.
void Projeto::mantemRecuperacao()
{
  // Only right after the load: later the text may hold changes that were never saved. The saved
  // state noted at the open serves once: later the folder may hold another save.
  const CopiaDeRecuperacao::Base* base = baseNotada ? &baseDaAbertura : nullptr;
  if (recuperacao->mantem(carregadoDaPasta && !recuperado, base))
    carregadoDaPasta = false;
  baseNotada = false;
}

void Projeto::notaBaseDoSalvo(const CopiaDeRecuperacao::Base& base)
{
  baseDaAbertura = base;
  baseNotada = true;
}

CopiaDeRecuperacao::Base Projeto::baseDoSalvo() const
{
  return baseNotada ? baseDaAbertura : CopiaDeRecuperacao::baseDoSalvo(getDiretorio(), getNome(), getPastaPresa());
}

void Projeto::desisteDaRecuperacao() { recuperacao->desiste(); }

CopiaContinua* Projeto::getCopiaContinua() const { return recuperacao->getCopiaContinua(); }

void Projeto::soltaTrava() { trava.reset(); }

int Projeto::getPastaPresa() const { return trava ? trava->getPasta() : -1; }

// ---- Load ----------------------------------------------------------------------------------

struct Projeto::CargaPendente {
  // The folder held against a writer's save while a read-only open reads it.
  int travaDaPasta = -1;
  FonteDoProjeto fonte;
  ArquivoAberto arquivo;
  LeituraDoProjeto leitura;

  // leitura is built over fonte, so fonte must stay declared before it: members are built in the
  // order of declaration, whatever the order written here.
  CargaPendente(Projeto& projeto, const CopiaDeRecuperacao* origem, const std::string& caminho)
      : fonte(origem), leitura(projeto, fonte, caminho)
  {
  }
  // The file is closed before the hold on the folder goes, so a writer cannot start replacing
  // files while this one is still being read. travaDaPasta is still -1 for opens that took no such
  // hold.
  ~CargaPendente()
  {
    arquivo.reset();
    TravaProjeto::liberaPasta(travaDaPasta);
  }
};

void Projeto::carrega(const char* caminho)
{
  iniciaCarga(caminho);
  concluiCarga();
}

// Order: names, lock and recovery of an interrupted save, folder held, project file opened, then
// its parts read in sequence from one stream. The file is left open where leDados stopped, for
// leCena to go on. A throw leaves what was built in place: the constructors undo it through
// desfazCarga.
void Projeto::iniciaCarga(const char* caminho)
{
  pendente.reset();
  limpa();
  avisosCarga.clear();
  deixadas.clear();
  copiaTexto(eixoX, "Tempo", sizeof eixoX);
  std::string pasta, base;
  separaCaminho(caminho, &pasta, &base);
  // Set before the lock is tried, since travaPasta takes the folder from diretorio and not from
  // its argument.
  diretorio = pasta;
  nome = base;
  pendente.reset(new CargaPendente(*this, origem, caminho != nullptr ? caminho : ""));
  CargaPendente& p = *pendente;
  if (origem != nullptr) {
    // The copy is read from memory; the folder's lock is the saved project's, taken over once
    // the copy has loaded.
  } else if (acesso == ESCRITA) {
    travaPasta(caminho != nullptr ? caminho : "", "\nEle pode ser aberto somente para leitura.");
    // Only with the lock held: a live writer's files are never touched.
    if (trava->getEstado() == TravaProjeto::OBTIDA)
      avisosCarga = PastaDoProjeto::recupera(pasta, base, nullptr, trava->getPasta());
  }
  // Every file is read from the folder held now (the lock's, which the saves write into),
  // whatever its path leads to later: a load never mixes two folders, nor a save two projects.
  const bool escrita = origem == nullptr && acesso == ESCRITA;
  // -1 when there is no folder of the lock to share: a read-only open, a copy, or a lock whose
  // folder could not be opened.
  const int presa = escrita && trava ? trava->getPasta() : -1;
  // For a recovery copy a folder that cannot be held is no failure, as the project's own files
  // come from memory.
  if (!p.fonte.prende(pasta, presa) && origem == nullptr)
    throw ExcecaoAbrirArquivoLeitura(textoRecusaLeitura(caminho != nullptr ? caminho : "", p.fonte.getMotivo()).c_str());
  if (escrita && presa < 0)
    // The lock's walk found no folder, this one did: the path changed in between.
    throw ExcecaoAbrirArquivoLeitura(
        textoRecusaLeitura(caminho != nullptr ? caminho : "", "A pasta do projeto mudou enquanto era aberta.").c_str());
  if (origem == nullptr && acesso != ESCRITA)
    // A read-only open waits for a save of the writer to end, and reads it whole.
    p.travaDaPasta = TravaProjeto::travaPasta(pasta, false, p.fonte.getPasta());
  p.arquivo.reset(p.fonte.abre(caminho != nullptr ? caminho : ""));
  if (!p.arquivo) {
    if (!p.fonte.isDaCopia())
      throw ExcecaoAbrirArquivoLeitura(textoRecusaLeitura(caminho != nullptr ? caminho : "", p.fonte.getMotivo()).c_str());
    throw ExcecaoAbrirArquivoLeitura(caminho, errno);
  }
  FILE* f = p.arquivo.get();
  LocalidadeC localidade;
  // Before leDados, so that tables read from the project come after the defaults and the first ten
  // positions stay theirs.
  criaLuts1DPadrao();

  if (!LeituraDoProjeto::leVersao(f, &versao))
    // Named: the file at the project's name may be another's than the one the user meant.
    throw ExcecaoBase(formata("Projeto sem identificação de versão\n%s", caminho != nullptr ? caminho : "").c_str());
  Item::setVersaoCarga(versao);
  // The grid is the project's survey: without it the next save would write an empty one.
  p.leitura.leGrid(pasta + base + ".grid", &grid);
  remoto = LeituraDoProjeto::leDadosConexao(f, servidor, porta, usuario);
  // A head without the remote block may have left the buffers partly filled; emptied, they give
  // getDadosConexao nothing old.
  if (!remoto)
    servidor[0] = porta[0] = usuario[0] = '\0';
  // Made before leDados, so that getSistemaArquivos already answers when the entries of remote
  // files are read. A refusal throws and ends the load.
  if (remoto)
    conecta();
  LeituraDoProjeto::leEixoX(f, eixoX);
  p.leitura.leDados(f, &avisosCarga);
  // Here, off the loop, rather than at the first save on it.
  recuperacao->confereLidos();
}

// Goes on from the stream position the first step left, so the two must run in this order and on
// the same pendente. With none pending it returns at once, which makes a second call harmless.
void Projeto::concluiCarga()
{
  if (!pendente)
    return;
  try {
    LocalidadeC localidade;
    // The version is the loader's, shared by every object read: the first step may have run on
    // another thread, and another load may have run since.
    Item::setVersaoCarga(versao);
    pendente->leitura.leCena(pendente->arquivo.get(), versao);
  } catch (...) {
    desfazCarga();
    throw;
  }
  // The reader goes before origem is cleared below, as its source was built over that copy.
  pendente.reset();
  carregadoDaPasta = origem == nullptr;
  if (origem != nullptr) {
    // Loaded whole: the copy's project replaces the saved one, whose lock it holds from now on.
    if (acesso == ESCRITA && salvoDaCopia != nullptr)
      trava = std::move(salvoDaCopia->trava);
    recuperado = true;
  }
  // Both belong to the caller, who may delete them once this returns, so no pointer to them is
  // kept.
  origem = nullptr;
  salvoDaCopia = nullptr;
}

namespace {

// The first matching line decides: " Numero_de_volumes = 3" gives 3, and a negative count gives 0,
// as do a null file and one without the line. Spaces around the name and the sign do not matter to
// sscanf.
int volumesListados(FILE* f)
{
  if (f == nullptr)
    return 0;
  char linha[1024];
  int n = 0;
  while (std::fgets(linha, sizeof linha, f) != nullptr)
    if (std::sscanf(linha, " Numero_de_volumes = %d", &n) == 1)
      return n > 0 ? n : 0;
  return 0;
}

} // namespace

int Projeto::contaVolumes(const char* caminho)
{
  ArquivoAberto arquivo(abreStreamParaLeitura(caminho != nullptr ? caminho : ""));
  return volumesListados(arquivo.get());
}

int Projeto::contaVolumes(const CopiaDeRecuperacao& copia, const std::string& nome)
{
  ArquivoAberto arquivo(copia.abre(nome + ".pcq"));
  return volumesListados(arquivo.get());
}

bool Projeto::leDadosConexao(const char* caminho, char* servidor, char* porta, char* usuario)
{
  ArquivoAberto arquivo(abreStreamParaLeitura(caminho != nullptr ? caminho : ""));
  if (!arquivo)
    return false;
  // The version is read only to move the stream past its line, where the remote block is expected;
  // if it fails, the && leaves the three buffers untouched.
  int versao = 0;
  return LeituraDoProjeto::leVersao(arquivo.get(), &versao) &&
         LeituraDoProjeto::leDadosConexao(arquivo.get(), servidor, porta, usuario);
}
