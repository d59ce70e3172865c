#include "Projeto.h"

#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivoVolumetrico.h"
#include "Aviso.h"
#include "AvisoObjeto.h"
#include "ConexaoGM.h"
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "MarcaDoTexto.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoProjetoAberto.h"
#include "Fatia.h"
#include "GravacaoPasta.h"
#include "Horizonte.h"
#include "Item.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Objeto.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Raios.h"
#include "Selo.h"
#include "Semente.h"
#include "TextoPersistente.h"
#include "TravaProjeto.h"
#include "VolumeUChar.h"
#include "abreParaLeitura.h"
#include "processos.h"
#include "textoFormatado.h"
#include "zepapi/Exception.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <map>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <string>
#include <unordered_map>

// The texts of the last snapshot's objects that keep a mark (Item::marcaDoTexto), by object: an
// object whose mark has not changed is not written again.
struct Projeto::TextosDosObjetos {
  struct Texto {
    uint64_t marca;
    std::string bytes;
    bool usado;
  };
  std::unordered_map<const Item*, Texto> textos;
};

namespace {

// Opacity ramp of the "positive" and "negative" default tables, in millionths.
const int RAMPA[27] = {5171,   9943,   22705,  42791,  69536,  102273, 140336, 183061, 229781,
                       279830, 332542, 387251, 443293, 500000, 556707, 612749, 667458, 720170,
                       770219, 816939, 859664, 897727, 930464, 957209, 977295, 990057, 994829};

enum Opacidade { TOTAL, SUBIDA, DESCIDA };

struct LutPadrao {
  const char* nome;
  int numeroMarcas;
  int marcas[7][4];
  Opacidade opacidade;
};

const LutPadrao LUTS_PADRAO[Projeto::NUMERO_LUTS_PADRAO] = {
    {"Lut1D_Padrao", 3, {{0, 0, 0, 255}, {127, 255, 255, 255}, {255, 255, 0, 0}}, TOTAL},
    {"Lut1D_Padrao_Inv", 3, {{0, 255, 0, 0}, {127, 255, 255, 255}, {255, 0, 0, 255}}, TOTAL},
    {"Lut1D_Padrao_Positivos", 3, {{127, 255, 255, 255}, {191, 255, 255, 0}, {255, 255, 0, 0}}, SUBIDA},
    {"Lut1D_Padrao_Positivos_2",
     5,
     {{127, 0, 255, 255}, {159, 0, 255, 0}, {192, 255, 255, 0}, {223, 255, 0, 0}, {255, 255, 0, 255}},
     SUBIDA},
    {"Lut1D_Padrao_Negativos", 4, {{0, 0, 255, 0}, {64, 0, 0, 255}, {127, 255, 255, 255}, {255, 0, 0, 0}}, DESCIDA},
    {"Lut1D_Padrao_Negativos_2",
     6,
     {{0, 191, 0, 191}, {32, 191, 0, 0}, {64, 191, 191, 0}, {96, 0, 191, 0}, {127, 0, 191, 191}, {255, 0, 0, 0}},
     DESCIDA},
    {"Lut1D_Padrao_Alturas",
     7,
     {{0, 255, 0, 0},
      {42, 255, 255, 0},
      {84, 0, 255, 0},
      {127, 255, 255, 255},
      {169, 0, 255, 255},
      {214, 0, 0, 255},
      {255, 255, 0, 255}},
     TOTAL},
    {"Lut1D_Padrao_Alturas_2",
     7,
     {{0, 127, 0, 0},
      {49, 255, 0, 0},
      {94, 255, 255, 0},
      {127, 0, 255, 0},
      {155, 0, 255, 255},
      {202, 0, 0, 255},
      {255, 0, 0, 127}},
     TOTAL},
    {"Lut1D_Padrao_Simetrica",
     5,
     {{0, 0, 255, 0}, {64, 0, 0, 0}, {127, 255, 255, 0}, {191, 0, 0, 0}, {255, 0, 255, 0}},
     TOTAL},
    {"Lut1D_Padrao_MathLab",
     7,
     {{0, 0, 0, 127},
      {48, 0, 0, 255},
      {94, 0, 255, 255},
      {127, 0, 255, 0},
      {156, 255, 255, 0},
      {203, 255, 0, 0},
      {255, 127, 0, 0}},
     TOTAL},
};

int opacidadePadrao(Opacidade tipo, int i)
{
  switch (tipo) {
  case SUBIDA:
    return i <= 128 ? 0 : i <= 155 ? RAMPA[i - 129] : 1000000;
  case DESCIDA:
    return i <= 99 ? 1000000 : i <= 126 ? RAMPA[26 - (i - 100)] : 0;
  default:
    return 1000000;
  }
}

const char* const SUFIXO_LISTA = ".pcq.lista";

void copiaTexto(char* destino, const char* origem, size_t tamanho)
{
  std::snprintf(destino, tamanho, "%s", origem != nullptr ? origem : "");
}

std::string ultimoComponente(const std::string& caminho)
{
  size_t p = caminho.find_last_of("/\\");
  return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

bool terminaEm(const std::string& texto, const char* fim)
{
  size_t n = std::strlen(fim);
  return texto.size() >= n && texto.compare(texto.size() - n, n, fim) == 0;
}

// The object file names a project file lists (their last components), for the save to remove
// those the new project no longer uses.
std::vector<std::string> objetosListados(const std::string& caminho)
{
  std::vector<std::string> nomes;
  FILE* f = abreStreamParaLeitura(caminho);
  if (f == nullptr)
    return nomes;
  char linha[1024];
  while (TextoPersistente::leLinha(f, linha, sizeof linha) != nullptr) {
    std::string l = linha;
    if (terminaEm(l, ".ocq"))
      nomes.push_back(ultimoComponente(l));
  }
  std::fclose(f);
  return nomes;
}

using ArquivoAberto = std::unique_ptr<FILE, Projeto::FechaArquivo>;

// The recovery copy a load reads its files from instead of the folder (null: the folder).
const CopiaDeRecuperacao* origemDaCarga = nullptr;

// Why the last file of the folder failed to open (what abreParaLeitura says).
std::string motivoAbertura;

// A file of the project opened for reading: from the folder, or from the copy being loaded, by
// its name. From the folder without waiting on what is at the name, and only a regular file: a
// FIFO at a project file's name would hold the program.
FILE* abreLeitura(const std::string& caminho)
{
  if (origemDaCarga != nullptr)
    return origemDaCarga->abre(ultimoComponente(caminho));
  return abreStreamParaLeitura(caminho, &motivoAbertura);
}

std::string formata(const char* formato, const std::string& valor)
{
  return textoFormatado(formato, valor.c_str());
}

// Why a file named by the project did not open for reading, by the error of its open.
std::string textoDeAbertura(const std::string& caminho, int erro)
{
  if (erro == ENOENT || erro == ENOTDIR)
    return formata("Arquivo \"%s\" nao encontrado.", caminho);
  if (erro == EACCES || erro == EPERM)
    return formata("Arquivo \"%s\": sem permissão de leitura.", caminho);
  if (origemDaCarga == nullptr && !motivoAbertura.empty())
    return textoFormatado("Arquivo \"%s\" não pôde ser aberto.\n%s", caminho.c_str(), motivoAbertura.c_str());
  return textoFormatado("Arquivo \"%s\" não pôde ser aberto: %s.", caminho.c_str(), std::strerror(erro));
}

// The line (from 1) of a text file where the text at or after a byte position begins, blanks
// and line ends skipped: for the messages of a damaged file.
long linhaDoTexto(const std::string& caminho, long posicao)
{
  FILE* f = abreLeitura(caminho);
  if (f == nullptr)
    return 0;
  long linha = 1;
  int c;
  for (long i = 0; (c = std::fgetc(f)) != EOF; ++i) {
    if (i >= posicao && c != '\n' && c != '\r' && c != ' ' && c != '\t')
      break;
    if (c == '\n')
      ++linha;
  }
  std::fclose(f);
  return linha;
}

[[noreturn]] void corrompido(const char* chave)
{
  throw ExcecaoBase(formata("Arquivo de projeto corrompido.\nNao encontrada referência a %s.", chave).c_str());
}

// The next line that is not blank, without its line end; false at the end of the file.
bool proximaLinha(FILE* f, std::string* linha)
{
  char texto[1024];
  while (TextoPersistente::leLinha(f, texto, sizeof texto) != nullptr) {
    const char* p = texto;
    while (*p == ' ' || *p == '\t' || *p == '\r')
      ++p;
    if (*p != '\0') {
      *linha = texto;
      return true;
    }
  }
  return false;
}

// A "key = number" line: false when the next line is not one.
bool leChaveNumero(FILE* f, std::string* chave, int* valor, bool* fim)
{
  std::string linha;
  *fim = !proximaLinha(f, &linha);
  if (*fim)
    return false;
  char palavra[TextoPersistente::TAMANHO_PALAVRA];
  if (std::sscanf(linha.c_str(), "%255s = %d", palavra, valor) != 2)
    return false;
  *chave = palavra;
  return true;
}

// The count line of a section; a line that is not this key's throws. With fimAceito, the end
// of the file stands for an empty section (the sections that older files may lack).
int leContagem(FILE* f, const char* chave, bool fimAceito = false)
{
  std::string lida;
  int n = 0;
  bool fim = false;
  if (!leChaveNumero(f, &lida, &n, &fim) && fim && fimAceito)
    return 0;
  if (lida != chave || n < 0)
    corrompido(chave);
  return n;
}

// One entry line (at most 1023 characters) without its line end.
std::string leEntrada(FILE* f, const char* chave)
{
  char texto[1024];
  if (TextoPersistente::leLinha(f, texto, sizeof texto) == nullptr)
    corrompido(chave);
  return texto;
}

} // namespace

void Projeto::FechaArquivo::operator()(FILE* f) const
{
  if (f != nullptr)
    std::fclose(f);
}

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

Projeto::Projeto(Projeto& salvo, const CopiaDeRecuperacao& copia, Acesso acesso)
{
  inicia();
  this->acesso = acesso == LEITURA ? LEITURA : salvo.acesso;
  copiaTexto(senha, salvo.senha, sizeof senha);
  origem = &copia;
  const std::string caminho = GravacaoPasta::junta(salvo.diretorio, salvo.nome + ".pcq");
  try {
    carregaOuApaga(caminho.c_str());
  } catch (...) {
    origem = nullptr;
    throw;
  }
  origem = nullptr;
  if (this->acesso == ESCRITA)
    trava = std::move(salvo.trava);
  recuperado = true;
}

void Projeto::carregaOuApaga(const char* caminho)
{
  // A constructor that throws runs no destructor: what the load built goes here.
  try {
    carrega(caminho);
    carregadoDaPasta = origem == nullptr;
  } catch (...) {
    apagaObjetos();
    delete conexao;
    conexao = nullptr;
    trava.reset();
    throw;
  }
}

void Projeto::inicia()
{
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
  // No snapshot of the objects deleted below.
  continua.reset();
  // The remote files first: they hold the projects and files the connection's service opened.
  apagaObjetos();
  delete conexao;
  trava.reset();
}

void Projeto::liberaTrava()
{
  trava.reset();
}

void Projeto::apagaObjetos()
{
  for (Lista* lista : {&arquivos, &volumes, &luts1d, &luts2d, &fatias, &horizontes, &sementes, &poligonais, &raios,
                       &probes, &pocos}) {
    for (int i = 0; i < lista->getNumero(); ++i)
      delete lista->get(i);
    lista->limpa();
  }
  lut1DPadrao = nullptr;
}

void Projeto::criaLuts1DPadrao()
{
  lut1DPadrao = nullptr;
  for (const LutPadrao& p : LUTS_PADRAO) {
    Lut1D* lut = new Lut1D(256);
    lut->setNome(p.nome);
    for (int k = 0; k < p.numeroMarcas; ++k)
      lut->insereMarca(p.marcas[k][0], p.marcas[k][1] / 255.0f, p.marcas[k][2] / 255.0f, p.marcas[k][3] / 255.0f);
    for (int i = 0; i < 256; ++i)
      lut->setOpacidade(i, opacidadePadrao(p.opacidade, i) / 1000000.0f);
    adicionaLut1D(lut);
  }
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

Lista* Projeto::getArquivos() { return &arquivos; }
Lista* Projeto::getVolumes() { return &volumes; }
Lista* Projeto::getHorizontes() { return &horizontes; }
Lista* Projeto::getFatias() { return &fatias; }
Lista* Projeto::getPoligonais() { return &poligonais; }
Lista* Projeto::getRaios() { return &raios; }
Lista* Projeto::getPocos() { return &pocos; }
Lista* Projeto::getLuts1D() { return &luts1d; }
Lista* Projeto::getLuts2D() { return &luts2d; }
Lista* Projeto::getSementes() { return &sementes; }
Lista* Projeto::getProbes() { return &probes; }

void Projeto::adicionaArquivo(ArquivoVolumetrico* arquivo) { arquivos.adiciona(arquivo); }
void Projeto::adicionaVolume(VolumeUChar* volume) { volumes.adiciona(volume); }
void Projeto::adicionaHorizonte(Horizonte* horizonte) { horizontes.adiciona(horizonte); }
void Projeto::adicionaFatia(Fatia* fatia) { fatias.adiciona(fatia); }
void Projeto::adicionaLut1D(Lut1D* lut) { luts1d.adiciona(lut); }
void Projeto::adicionaLut2D(Lut2D* lut) { luts2d.adiciona(lut); }
void Projeto::adicionaPoco(Poco* poco) { pocos.adiciona(poco); }
void Projeto::adicionaPoligonal(Poligonal* poligonal) { poligonais.adiciona(poligonal); }
void Projeto::adicionaSemente(Semente* semente) { sementes.adiciona(semente); }
void Projeto::adicionaRaios(Raios* r) { raios.adiciona(r); }
void Projeto::adicionaProbe(Probe* probe) { probes.adiciona(probe); }

bool Projeto::retira(Lista& lista, Item* item)
{
  int i = lista.indiceDe(item);
  if (i < 0)
    return false;
  lista.removeIndice(i);
  return true;
}

void Projeto::removeEApaga(Lista& lista, Item* item)
{
  if (retira(lista, item))
    delete item;
}

void Projeto::removeArquivo(ArquivoVolumetrico* arquivo)
{
  if (!retira(arquivos, arquivo))
    return;
  for (int i = 0; i < volumes.getNumero(); ++i) {
    VolumeUChar* v = static_cast<VolumeUChar*>(volumes.get(i));
    if (v->getArquivo() == arquivo)
      v->setArquivo(nullptr);
  }
  delete arquivo;
}

void Projeto::removeVolume(VolumeUChar* volume)
{
  if (volumes.indiceDe(volume) < 0)
    return;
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
  for (int i = 0; i < horizontes.getNumero(); ++i) {
    Horizonte* h = static_cast<Horizonte*>(horizontes.get(i));
    if (h->getVolume() == volume)
      h->setVolume(nullptr);
  }
  retira(volumes, volume);
  delete volume;
}

void Projeto::removeHorizonte(Horizonte* horizonte) { removeEApaga(horizontes, horizonte); }

void Projeto::removeFatia(Fatia* fatia) { removeEApaga(fatias, fatia); }

void Projeto::removePoco(Poco* poco) { removeEApaga(pocos, poco); }
void Projeto::removePoligonal(Poligonal* poligonal) { removeEApaga(poligonais, poligonal); }
void Projeto::removeSemente(Semente* semente) { removeEApaga(sementes, semente); }
void Projeto::removeRaios(Raios* r) { removeEApaga(raios, r); }
void Projeto::removeProbe(Probe* probe) { removeEApaga(probes, probe); }

bool Projeto::ehLutPadrao(const Lut1D* lut) const
{
  int i = luts1d.indiceDe(lut);
  return i >= 0 && i < NUMERO_LUTS_PADRAO;
}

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
  retira(luts1d, lut);
  delete lut;
  anunciaDados();
}

void Projeto::removeLut2D(Lut2D* lut)
{
  if (!retira(luts2d, lut))
    return;
  delete lut;
  anunciaDados();
}

void Projeto::anunciaDados()
{
  Aviso aviso(7);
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
  conexao = nullptr;
  try {
    conexao = new ConexaoGM(servidor, porta, usuario, senha);
    remoto = true;
  } catch (zepapi::Exception* e) {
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
  std::string p = caminho != nullptr ? caminho : "";
  size_t s = p.find_last_of("/\\");
  *pasta = s == std::string::npos ? std::string() : p.substr(0, s + 1);
  std::string resto = s == std::string::npos ? p : p.substr(s + 1);
  *nome = resto.substr(0, resto.rfind('.'));
}

std::string Projeto::problemaDeLimite(const std::string& pasta, const std::string& nome)
{
  // The longest names a save writes: the list of the commit and the project file, each also
  // as a temporary; the folder's lock file.
  const std::string maisLongo = nome + SUFIXO_LISTA;
  const size_t sufixo = GravacaoPasta::tamanhoMaximoSufixo();
  long limiteNome = pathconf(pasta.empty() ? "." : pasta.c_str(), _PC_NAME_MAX);
  if (limiteNome <= 0)
    limiteNome = NAME_MAX;
  const std::string arquivo = GravacaoPasta::junta(pasta, nome + ".pcq");
  if (maisLongo.size() + sufixo > static_cast<size_t>(limiteNome))
    return textoFormatado("Nome de projeto longo demais: %s\nOs arquivos do projeto teriam nomes de mais de %ld bytes, "
                          "o limite do sistema; o nome pode ter até %ld bytes.",
                          arquivo.c_str(), limiteNome,
                          limiteNome - static_cast<long>(sufixo + std::strlen(SUFIXO_LISTA)));
  const size_t caminho = std::max(GravacaoPasta::junta(pasta, maisLongo).size() + sufixo,
                                  GravacaoPasta::junta(pasta, TravaProjeto::ARQUIVO).size());
  // PATH_MAX counts the terminating null.
  if (caminho + 1 > static_cast<size_t>(PATH_MAX))
    return textoFormatado("Caminho de projeto longo demais: %s\nOs arquivos do projeto teriam caminhos de mais de %d "
                          "bytes, o limite do sistema.",
                          arquivo.c_str(), PATH_MAX - 1);
  return "";
}

std::string Projeto::motivoCaminhoRecusado(const std::string& caminho)
{
  if (caminho.find_first_of("\r\n") == std::string::npos)
    return "";
  return formata("Caminho de arquivo recusado: \"%s\".\nO caminho tem uma quebra de linha, que o arquivo do projeto "
                 "não pode guardar: o projeto não abriria de novo.",
                 caminho);
}

void Projeto::travaPasta(const std::string& caminhoProjeto, const char* complemento)
{
  if (trava && trava->getEstado() == TravaProjeto::OBTIDA)
    return;
  trava = std::make_unique<TravaProjeto>(diretorio);
  if (trava->getEstado() != TravaProjeto::OCUPADA)
    return;
  const std::string dono = trava->getDono();
  trava.reset();
  throw ExcecaoProjetoAberto(textoFormatado("O projeto %s está aberto por outro processo (%s).%s", caminhoProjeto.c_str(),
                                            dono.empty() ? "máquina e processo desconhecidos" : dono.c_str(),
                                            complemento)
                                 .c_str());
}

void Projeto::verificaCaminhosDosArquivos() const
{
  for (int i = 0; i < arquivos.getNumero(); ++i) {
    const ArquivoVolumetrico* a = static_cast<const ArquivoVolumetrico*>(arquivos.get(i));
    std::vector<std::string> caminhos = a->getArquivosLidos();
    caminhos.push_back(a->getNomeArquivo());
    if (const ArquivoGDVP* remoto = dynamic_cast<const ArquivoGDVP*>(a))
      caminhos.push_back(remoto->getCaminhoDescricao());
    for (const std::string& caminho : caminhos) {
      const std::string motivo = motivoCaminhoRecusado(caminho);
      if (!motivo.empty())
        throw ExcecaoBase((motivo + "\nO projeto não foi gravado: retire o arquivo do projeto.").c_str());
    }
  }
}

// ---- Save ----------------------------------------------------------------------------------

class Projeto::Destino {
public:
  virtual ~Destino() = default;
  virtual FILE* abre(const std::string& nome) = 0;
  virtual void fecha(FILE* arquivo) = 0;
  // An object's file: its text.
  virtual void objeto(const std::string& nome, Item* item)
  {
    FILE* o = abre(nome);
    item->imprime(o);
    fecha(o);
  }
};


namespace {

class DestinoPasta : public Projeto::Destino {
public:
  explicit DestinoPasta(GravacaoPasta& g) : g(g) {}
  FILE* abre(const std::string& nome) override { return g.abre(nome); }
  void fecha(FILE* arquivo) override { g.fecha(arquivo); }

private:
  GravacaoPasta& g;
};

// Each file into a block of memory, in the order closed. The stream writes through the places of
// its block's address and size, which therefore never move while it is open.
class DestinoMemoria : public Projeto::Destino {
public:
  explicit DestinoMemoria(Projeto::TextosDosObjetos* textos = nullptr) : textos(textos) {}
  ~DestinoMemoria() override
  {
    for (const std::unique_ptr<Aberto>& a : abertos) {
      std::fclose(a->arquivo);
      std::free(a->dados);
    }
  }
  FILE* abre(const std::string& nome) override
  {
    std::unique_ptr<Aberto> a(new Aberto{nome, nullptr, nullptr, 0});
    a->arquivo = open_memstream(&a->dados, &a->tamanho);
    if (a->arquivo == nullptr)
      throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar memoria para a copia de recuperacao.");
    abertos.push_back(std::move(a));
    return abertos.back()->arquivo;
  }
  void fecha(FILE* arquivo) override
  {
    for (size_t i = 0; i < abertos.size(); ++i) {
      if (abertos[i]->arquivo != arquivo)
        continue;
      std::unique_ptr<Aberto> a = std::move(abertos[i]);
      abertos.erase(abertos.begin() + static_cast<long>(i));
      const bool falhou = std::ferror(arquivo) != 0;
      const bool fechou = std::fclose(arquivo) == 0;
      if (falhou || !fechou || a->dados == nullptr) {
        std::free(a->dados);
        throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar memoria para a copia de recuperacao.");
      }
      escritos.emplace_back(a->nome, std::string(a->dados, a->tamanho));
      std::free(a->dados);
      return;
    }
  }
  void objeto(const std::string& nome, Item* item) override
  {
    MarcaDoTexto marca;
    if (textos == nullptr || !item->marcaDoTexto(marca)) {
      Destino::objeto(nome, item);
      return;
    }
    auto achado = textos->textos.find(item);
    if (achado != textos->textos.end() && achado->second.marca == marca.get()) {
      escritos.emplace_back(nome, achado->second.bytes);
      achado->second.usado = true;
      return;
    }
    Destino::objeto(nome, item);
    textos->textos[item] = {marca.get(), escritos.back().second, true};
  }
  std::vector<std::pair<std::string, std::string>> escritos;

private:
  Projeto::TextosDosObjetos* textos;
  struct Aberto {
    std::string nome;
    FILE* arquivo;
    char* dados;
    size_t tamanho;
  };
  std::vector<std::unique_ptr<Aberto>> abertos;
};

} // namespace

void Projeto::anunciaRemocao(Item* item)
{
  if (Objeto* objeto = dynamic_cast<Objeto*>(item)) {
    AvisoObjeto aviso(2, objeto);
    notificaObservadores(&aviso);
  }
}

void Projeto::descartaVolumesSemArquivo()
{
  for (int i = 0; i < volumes.getNumero(); ++i) {
    VolumeUChar* v = static_cast<VolumeUChar*>(volumes.get(i));
    // A volume a process still reads stays (unsaved) until the process has ended.
    if (v->getArquivo() != nullptr || processos_usando(v) != nullptr)
      continue;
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
    i = -1;
  }
}

std::string Projeto::salvaObjeto(Destino& g, const char* padrao, int numero, Item* item)
{
  char nomeArquivo[64];
  std::snprintf(nomeArquivo, sizeof nomeArquivo, padrao, numero);
  g.objeto(nomeArquivo, item);
  return nomeArquivo;
}

void Projeto::salva()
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
  verificaCaminhosDosArquivos();
  travaPasta(caminhoProjeto, "\nO projeto não foi gravado.");
  descartaVolumesSemArquivo();
  LocalidadeC localidade;
  // No read-only open of another copy reads the folder while it changes.
  struct TravaDaPasta {
    int descritor;
    ~TravaDaPasta() { TravaProjeto::liberaPasta(descritor); }
  } travaDaPasta{TravaProjeto::travaPasta(pasta, true)};
  // Without a lock another writer may be at work here: its temporaries are not ours to discard.
  if (trava->getEstado() == TravaProjeto::OBTIDA)
    GravacaoPasta::recupera(pasta, base + SUFIXO_LISTA, Selo::ehArquivoDoProjeto, observadorGravacao);
  std::vector<std::string> antigos = objetosListados(caminhoProjeto);
  GravacaoPasta g(pasta, base + SUFIXO_LISTA, Selo::ehArquivoDoProjeto, observadorGravacao);
  DestinoPasta destino(g);
  escreve(destino);
  g.confirma(antigos);
  recuperado = false;
  carregadoDaPasta = false;
  // What the copies held is saved now; the next ones continue this save.
  if (continua)
    continua->descarta(CopiaDeRecuperacao::baseDoSalvo(diretorio, nome));
  else
    CopiaContinua::removeCopias(diretorio, nome);
}

void Projeto::setObservadorGravacao(GravacaoConjunto::Observador* o) { observadorGravacao = o; }

void Projeto::escreve(Destino& g)
{
  LocalidadeC localidade;
  FILE* f = g.abre(nome + ".pcq");
  FILE* fg = g.abre(nome + ".grid");
  grid.imprime(fg);
  g.fecha(fg);
  std::fprintf(f, "versao = %d\n", VERSAO);
  salvaDadosConexao(f);
  std::fprintf(f, "eixo_x = %s\n", eixoX);
  salvaArquivos(g, f);
  salvaLuts1D(g, f);
  salvaLuts2D(g, f);
  salvaVolumes(g, f);
  salvaFatias(g, f);
  salvaHorizontes(g, f);
  salvaSementes(g);
  salvaRaios(g, f);
  salvaPoligonais(g, f);
  salvaProbes(g, f);
  salvaPocos(g, f);
  g.fecha(f);
}

std::vector<CopiaDeRecuperacao::Arquivo> Projeto::instantaneo()
{
  if (!textos)
    textos.reset(new TextosDosObjetos);
  for (auto& t : textos->textos)
    t.second.usado = false;
  DestinoMemoria memoria(textos.get());
  escreve(memoria);
  // The objects gone (or no longer written) let their texts go.
  for (auto t = textos->textos.begin(); t != textos->textos.end();)
    t = t->second.usado ? std::next(t) : textos->textos.erase(t);
  std::vector<CopiaDeRecuperacao::Arquivo> arquivos;
  arquivos.reserve(memoria.escritos.size());
  for (auto& a : memoria.escritos)
    arquivos.push_back({std::move(a.first), std::move(a.second)});
  return arquivos;
}

bool Projeto::volumeGravado(const VolumeUChar* volume)
{
  return volume != nullptr && volume->getArquivo() != nullptr;
}

bool Projeto::guardaRecuperacao(std::string* mensagem)
{
  mensagem->clear();
  if (acesso == LEITURA || nome.empty())
    return true;
  // The writer of the copies kept as the user worked stops first: the last copy is this one.
  if (continua)
    continua->para();
  std::vector<CopiaDeRecuperacao::Arquivo> arquivos;
  try {
    arquivos = instantaneo();
  } catch (const ExcecaoBase& e) {
    *mensagem = e.getMensagem();
    return false;
  } catch (const std::bad_alloc&) {
    *mensagem = "Nao conseguiu alocar memoria para a copia de recuperacao.";
    return false;
  }
  std::string onde;
  // The saved state the session continues; without the copies kept as the user worked, the
  // folder's as it is now.
  CopiaContinua::Referencia referencia;
  if (continua)
    referencia = continua->getReferencia();
  else
    referencia.base = CopiaDeRecuperacao::baseDoSalvo(diretorio, nome);
  if (!CopiaContinua::guarda(diretorio, nome, arquivos, &onde, mensagem, referencia))
    return false;
  if (!onde.empty())
    *mensagem = textoFormatado("As alterações não salvas do projeto %s foram guardadas em %s.",
                               GravacaoPasta::junta(diretorio, nome + ".pcq").c_str(), onde.c_str());
  return true;
}

void Projeto::mantemRecuperacao()
{
  if (acesso == LEITURA || nome.empty() || (continua && !continua->isParada()))
    return;
  continua.reset(new CopiaContinua(diretorio, nome, [this] { return instantaneo(); }));
  CopiaContinua::Referencia referencia;
  referencia.base = CopiaDeRecuperacao::baseDoSalvo(diretorio, nome);
  // The large objects' texts are made now, within the wait of opening the project, rather than at
  // the first snapshot, where the window would stop for them: later snapshots reuse them. Just
  // loaded from the folder, the text is the saved state's: a later one equal to it is no change.
  try {
    const std::vector<CopiaDeRecuperacao::Arquivo> aberto = instantaneo();
    if (carregadoDaPasta && !recuperado && referencia.base.conhecida)
      referencia.somaAberta = CopiaContinua::somaDoTexto(aberto);
  } catch (const ExcecaoBase&) {
  } catch (const std::bad_alloc&) {
  }
  // Only right after the load: later the text may hold changes that were never saved.
  carregadoDaPasta = false;
  continua->setReferencia(referencia);
  continua->inicia();
}

void Projeto::desisteDaRecuperacao()
{
  if (acesso == LEITURA || nome.empty())
    return;
  if (continua) {
    continua->desiste();
    return;
  }
  CopiaContinua::removeCopias(diretorio, nome);
}

void Projeto::soltaTrava() { trava.reset(); }

void Projeto::salvaDadosConexao(FILE* f)
{
  if (remoto)
    std::fprintf(f, "galmora\n%s\n%s\n%s\n", servidor, porta, usuario);
}

void Projeto::salvaArquivos(Destino& g, FILE* f)
{
  std::fprintf(f, "Numero_de_arquivos = %d\n", arquivos.getNumero());
  for (int i = 0; i < arquivos.getNumero(); ++i) {
    ArquivoVolumetrico* a = static_cast<ArquivoVolumetrico*>(arquivos.get(i));
    const char* classe = dynamic_cast<ArquivoGDVP*>(a)        ? "ArquivoGDVP"
                         : dynamic_cast<ArquivoMultiSegY*>(a) ? "ArquivoMultiSegY"
                         : dynamic_cast<ArquivoSegY*>(a)      ? "ArquivoSegY"
                         : dynamic_cast<ArquivoDVP*>(a)       ? "ArquivoDVP"
                                                              : "CLASSE_DESCONHECIDA";
    std::string n = salvaObjeto(g, "arquivo_%03d.ocq", i + 1, a);
    std::fprintf(f, "arquivo = %s\n%s\n", classe, n.c_str());
  }
}

void Projeto::salvaLuts1D(Destino& g, FILE* f)
{
  std::fprintf(f, "Numero_de_luts1d = %d\n", luts1d.getNumero() - NUMERO_LUTS_PADRAO);
  for (int i = NUMERO_LUTS_PADRAO; i < luts1d.getNumero(); ++i)
    std::fprintf(f, "%s\n", salvaObjeto(g, "lut1d_%03d.ocq", i + 1, luts1d.get(i)).c_str());
}

void Projeto::salvaLuts2D(Destino& g, FILE* f)
{
  // A 2D table refers to nothing: its entry is its object file name alone.
  salvaSecao(g, f, "Numero_de_luts2d", "lut2d_%03d.ocq", luts2d, [](Item*) { return std::string(); });
}

void Projeto::salvaSecao(Destino& g, FILE* f, const char* chave, const char* padrao, Lista& lista,
                         const std::function<std::string(Item*)>& referencias,
                         const std::function<bool(Item*)>& guarda)
{
  std::vector<Item*> guardados;
  for (int i = 0; i < lista.getNumero(); ++i)
    if (!guarda || guarda(lista.get(i)))
      guardados.push_back(lista.get(i));
  std::fprintf(f, "%s = %d\n", chave, static_cast<int>(guardados.size()));
  for (size_t i = 0; i < guardados.size(); ++i) {
    std::string n = salvaObjeto(g, padrao, static_cast<int>(i) + 1, guardados[i]);
    std::fprintf(f, "%s\n%s", n.c_str(), referencias(guardados[i]).c_str());
  }
}

namespace {

const char* nomeOuNulo(const Item* item)
{
  return item != nullptr ? item->getNome() : "NULL";
}

// The reference lines of an object drawn from a volume through a table; a volume that is not
// written (it has no file) is written as none.
template <class T>
std::string volumeELut(Item* item)
{
  T* objeto = static_cast<T*>(item);
  const VolumeUChar* volume = objeto->getVolume();
  return std::string(nomeOuNulo(volume != nullptr && volume->getArquivo() != nullptr ? volume : nullptr)) + "\n" +
         nomeOuNulo(objeto->getLut1D()) + "\n";
}

// An object drawn from a volume is written with its volume only.
template <class T>
bool comVolumeGravado(Item* item)
{
  const VolumeUChar* volume = static_cast<T*>(item)->getVolume();
  return volume != nullptr && volume->getArquivo() != nullptr;
}

} // namespace

void Projeto::salvaVolumes(Destino& g, FILE* f)
{
  // A volume still read by a process stays in the project without a file until the process
  // ends: it is not written.
  salvaSecao(
      g, f, "Numero_de_volumes", "volume_%03d.ocq", volumes,
      [](Item* v) { return std::string(static_cast<VolumeUChar*>(v)->getArquivo()->getNome()) + "\n"; },
      [](Item* v) { return volumeGravado(static_cast<VolumeUChar*>(v)); });
}

void Projeto::salvaFatias(Destino& g, FILE* f)
{
  salvaSecao(g, f, "Numero_de_fatias", "fatia_%03d.ocq", fatias, volumeELut<Fatia>, comVolumeGravado<Fatia>);
}

void Projeto::salvaHorizontes(Destino& g, FILE* f)
{
  salvaSecao(g, f, "Numero_de_horizontes", "horizonte_%03d.ocq", horizontes, volumeELut<Horizonte>);
}

void Projeto::salvaSementes(Destino& g)
{
  FILE* s = g.abre("sementes.ocq");
  std::fprintf(s, "Numero_de_sementes = %d\n", sementes.getNumero());
  for (int i = 0; i < sementes.getNumero(); ++i)
    sementes.get(i)->imprime(s);
  g.fecha(s);
}

void Projeto::salvaRaios(Destino& g, FILE* f)
{
  salvaSecao(g, f, "Numero_de_raios", "raio_%03d.ocq", raios, [](Item* r) {
    return std::string(nomeOuNulo(static_cast<Raios*>(r)->getLut1D())) + "\n";
  });
}
void Projeto::salvaPoligonais(Destino& g, FILE* f)
{
  salvaSecao(g, f, "Numero_de_poligonais", "poligonal_%03d.ocq", poligonais, volumeELut<Poligonal>,
             comVolumeGravado<Poligonal>);
}

void Projeto::salvaProbes(Destino& g, FILE* f)
{
  salvaSecao(g, f, "Numero_de_probes", "probe_%03d.ocq", probes, volumeELut<Probe>, comVolumeGravado<Probe>);
}

// A well refers to nothing: its file holds its trajectory and logs, and its entry is the file's
// name alone. The last section: a reader that knows no wells stops before it.
void Projeto::salvaPocos(Destino& g, FILE* f)
{
  salvaSecao(g, f, "Numero_de_pocos", "poco_%03d.ocq", pocos, [](Item*) { return std::string(); });
}

// ---- Load ----------------------------------------------------------------------------------

namespace {

// Opens an object file named by an entry line: joined to the folder from version 8; before,
// the line is the path as it was written, and when that does not open (a folder moved from
// another machine) its last component in the project folder is tried.
// The path each open object file was opened from, for the messages of its reading.
std::map<FILE*, std::string>& caminhosAbertos()
{
  static std::map<FILE*, std::string> caminhos;
  return caminhos;
}

ArquivoAberto abreObjeto(const std::string& pasta, const std::string& linha)
{
  std::string caminho = Item::getVersaoCarga() >= 8 ? GravacaoPasta::junta(pasta, linha) : linha;
  FILE* f = abreLeitura(caminho);
  if (f == nullptr && Item::getVersaoCarga() < 8) {
    caminho = GravacaoPasta::junta(pasta, ultimoComponente(linha));
    f = abreLeitura(caminho);
  }
  if (f == nullptr)
    throw ExcecaoBase(textoDeAbertura(caminho, errno).c_str());
  caminhosAbertos()[f] = caminho;
  return ArquivoAberto(f);
}

// An object built from its open file: a failure names the file, so that the user knows which
// one is damaged.
template <class F>
auto constroiDe(FILE* f, const std::string& caminho, F constroi) -> decltype(constroi(f))
{
  try {
    return constroi(f);
  } catch (ExcecaoBase& e) {
    e.acrescentaMensagem(("\nArquivo: " + caminho).c_str());
    throw;
  }
}

template <class F>
auto constroiDe(const ArquivoAberto& o, F constroi) -> decltype(constroi(o.get()))
{
  std::string caminho;
  const auto i = caminhosAbertos().find(o.get());
  if (i != caminhosAbertos().end()) {
    caminho = i->second;
    caminhosAbertos().erase(i);
  }
  return constroiDe(o.get(), caminho, constroi);
}

} // namespace

Lut1D* Projeto::lutDoNome(const std::string& nome) const
{
  // Names are kept as the files can hold them; an older file may still refer by the raw name.
  int i = luts1d.indiceDoNome(Item::nomeGuardavel(nome.c_str()).c_str());
  return i < 0 ? nullptr : static_cast<Lut1D*>(luts1d.get(i));
}

VolumeUChar* Projeto::volumeDoNome(const std::string& nome) const
{
  int i = volumes.indiceDoNome(Item::nomeGuardavel(nome.c_str()).c_str());
  return i < 0 ? nullptr : static_cast<VolumeUChar*>(volumes.get(i));
}

void Projeto::carrega(const char* caminho)
{
  limpa();
  avisosCarga.clear();
  copiaTexto(eixoX, "Tempo", sizeof eixoX);
  std::string pasta, base;
  separaCaminho(caminho, &pasta, &base);
  diretorio = pasta;
  nome = base;
  struct TravaDaPasta {
    int descritor = -1;
    ~TravaDaPasta() { TravaProjeto::liberaPasta(descritor); }
  } travaDaPasta;
  struct Origem {
    explicit Origem(const CopiaDeRecuperacao* copia) { origemDaCarga = copia; }
    ~Origem() { origemDaCarga = nullptr; }
  } daCopia(origem);
  if (origem != nullptr) {
    // The copy is read from memory; the folder's lock is the saved project's, taken over once
    // the copy has loaded.
  } else if (acesso == ESCRITA) {
    travaPasta(caminho != nullptr ? caminho : "", "\nEle pode ser aberto somente para leitura.");
    // Only with the lock held: a live writer's files are never touched.
    if (trava->getEstado() == TravaProjeto::OBTIDA)
      GravacaoPasta::recupera(pasta, base + SUFIXO_LISTA, Selo::ehArquivoDoProjeto);
  } else {
    // A read-only open waits for a save of the writer to end, and reads it whole.
    travaDaPasta.descritor = TravaProjeto::travaPasta(pasta, false);
  }
  ArquivoAberto arquivo(abreLeitura(caminho != nullptr ? caminho : ""));
  if (!arquivo) {
    if (origemDaCarga == nullptr)
      throw ExcecaoAbrirArquivoLeitura(textoRecusaLeitura(caminho != nullptr ? caminho : "", motivoAbertura).c_str());
    throw ExcecaoAbrirArquivoLeitura(caminho, errno);
  }
  FILE* f = arquivo.get();
  LocalidadeC localidade;
  criaLuts1DPadrao();

  std::string chave;
  bool fim = false;
  if (!leChaveNumero(f, &chave, &versao, &fim) || (chave != "versao" && chave != "VERSAO"))
    // Named: the file at the project's name may be another's than the one the user meant.
    throw ExcecaoBase(formata("Projeto sem identificação de versão\n%s", caminho != nullptr ? caminho : "").c_str());
  Item::setVersaoCarga(versao);
  // The grid is the project's survey: without it the next save would write an empty one.
  const std::string caminhoGrid = pasta + base + ".grid";
  if (origem != nullptr) {
    ArquivoAberto g(abreLeitura(caminhoGrid));
    if (!g || !grid.carregaArquivo(g.get()))
      throw ExcecaoBase(formata("Arquivo de grid do projeto ilegível ou danificado: %s", caminhoGrid).c_str());
  } else {
    ArquivoAberto g(abreLeitura(caminhoGrid));
    if (!g) {
      const int erro = errno;
      if (erro == ENOENT || erro == ENOTDIR)
        throw ExcecaoBase(formata("Arquivo de grid do projeto não encontrado: %s", caminhoGrid).c_str());
      throw ExcecaoBase(textoFormatado("Arquivo de grid do projeto: %s\n%s", caminhoGrid.c_str(),
                                       erro == EACCES || erro == EPERM ? "Sem permissão de leitura."
                                                                       : motivoAbertura.c_str())
                            .c_str());
    }
    if (!grid.carregaArquivo(g.get()))
      throw ExcecaoBase(formata("Arquivo de grid do projeto ilegível ou danificado: %s", caminhoGrid).c_str());
  }
  carregaDadosConexao(f);
  if (remoto)
    conecta();
  carregaEixoX(f);
  carregaArquivos(f);
  carregaLuts1D(f);
  carregaLuts2D(f);
  carregaVolumes(f);
  carregaFatias(f);
  carregaHorizontes(f);
  carregaSementes(f);
  carregaRaios(f);
  if (versao >= 4)
    carregaPoligonais(f);
  if (versao >= 2)
    carregaProbes(f);
  carregaPocos(f);
}

void Projeto::carregaDadosConexao(FILE* f)
{
  long posicao = std::ftell(f);
  std::string linha;
  char palavra[TextoPersistente::TAMANHO_PALAVRA] = "";
  if (proximaLinha(f, &linha))
    std::sscanf(linha.c_str(), "%255s", palavra);
  if (std::strcmp(palavra, "galmora") == 0) {
    remoto = true;
    for (char* valor : {servidor, porta, usuario}) {
      if (TextoPersistente::leLinha(f, valor, TAMANHO_TEXTO) == nullptr)
        valor[0] = '\0';
    }
  } else {
    remoto = false;
    servidor[0] = porta[0] = usuario[0] = '\0';
    std::fseek(f, posicao, SEEK_SET);
  }
}

void Projeto::carregaEixoX(FILE* f)
{
  long posicao = std::ftell(f);
  std::string linha;
  char chave[TextoPersistente::TAMANHO_PALAVRA], valor[TAMANHO_EIXO];
  if (proximaLinha(f, &linha) && std::sscanf(linha.c_str(), "%255s = %15s", chave, valor) == 2 &&
      std::strcmp(chave, "eixo_x") == 0)
    copiaTexto(eixoX, valor, sizeof eixoX);
  else
    std::fseek(f, posicao, SEEK_SET);
}

void Projeto::carregaArquivos(FILE* f)
{
  int n = leContagem(f, "Numero_de_arquivos");
  for (int i = 0; i < n; ++i) {
    std::string linhaClasse = leEntrada(f, "Numero_de_arquivos");
    char classe[TextoPersistente::TAMANHO_PALAVRA] = "";
    std::sscanf(linhaClasse.c_str(), " arquivo = %255s", classe);
    std::string linha = leEntrada(f, "Numero_de_arquivos");
    const char* const classes[] = {"ArquivoMultiSegY", "ArquivoSegY", "ArquivoDVP", "ArquivoGDVP"};
    if (std::none_of(std::begin(classes), std::end(classes), [&](const char* c) { return std::strcmp(classe, c) == 0; }))
      throw ExcecaoBase("Tipo de arquivo nao identificado.");
    ArquivoAberto o = abreObjeto(diretorio, linha);
    ArquivoVolumetrico* arquivo = constroiDe(o, [&](FILE* g) -> ArquivoVolumetrico* {
      if (std::strcmp(classe, "ArquivoMultiSegY") == 0)
        return new ArquivoMultiSegY(g);
      if (std::strcmp(classe, "ArquivoSegY") == 0)
        return new ArquivoSegY(g);
      if (std::strcmp(classe, "ArquivoDVP") == 0)
        return new ArquivoDVP(g);
      return new ArquivoGDVP(g, getSistemaArquivos(), usuario, senha, servidor, porta);
    });
    adicionaArquivo(arquivo);
    // The project kept the file's description as it was at the save: the files may have been
    // written again since (another run of a quantisation to the same name, say).
    const std::string aviso = arquivo->confereDescricaoGuardada();
    if (!aviso.empty())
      avisosCarga += (avisosCarga.empty() ? "" : "\n\n") + aviso;
  }
}

void Projeto::carregaLuts1D(FILE* f)
{
  int n = leContagem(f, "Numero_de_luts1d");
  for (int i = 0; i < n; ++i) {
    ArquivoAberto o = abreObjeto(diretorio, leEntrada(f, "Numero_de_luts1d"));
    adicionaLut1D(constroiDe(o, [](FILE* g) { return new Lut1D(g); }));
  }
}

void Projeto::carregaLuts2D(FILE* f)
{
  int n = leContagem(f, "Numero_de_luts2d");
  for (int i = 0; i < n; ++i) {
    ArquivoAberto o = abreObjeto(diretorio, leEntrada(f, "Numero_de_luts2d"));
    Lut2D* lut;
    try {
      lut = constroiDe(o, [](FILE* g) { return new Lut2DComEstatistica(g); });
    } catch (std::bad_alloc&) {
      throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar area para Lut2D.");
    }
    adicionaLut2D(lut);
  }
}

void Projeto::carregaVolumes(FILE* f)
{
  int n = leContagem(f, "Numero_de_volumes");
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, "Numero_de_volumes");
    std::string nomeArquivo = leEntrada(f, "Numero_de_volumes");
    int k = arquivos.indiceDoNome(Item::nomeGuardavel(nomeArquivo.c_str()).c_str());
    if (k < 0)
      throw ExcecaoBase(formata("Volume faz referência a arquivo não associado: %s.", nomeArquivo).c_str());
    ArquivoAberto o = abreObjeto(diretorio, linha);
    VolumeUChar* v;
    try {
      v = constroiDe(o, [&](FILE* g) { return new VolumeUChar(g, static_cast<ArquivoVolumetrico*>(arquivos.get(k))); });
    } catch (std::bad_alloc&) {
      std::string caminho = Item::getVersaoCarga() >= 8 ? GravacaoPasta::junta(diretorio, linha) : linha;
      throw ExcecaoMemoriaInsuficiente(
          formata("Nao conseguiu alocar memoria para volume a partir do arquivo %s.", caminho).c_str());
    }
    adicionaVolume(v);
  }
}

// The three lines of a slice or polygonal slice: its object file (opened), its volume and its
// table, both required.
ArquivoAberto Projeto::leEntradaDeFatia(FILE* f, const char* chave, VolumeUChar** volume, Lut1D** lut) const
{
  std::string linha = leEntrada(f, chave);
  std::string nomeVolume = leEntrada(f, chave);
  std::string nomeLut = leEntrada(f, chave);
  *volume = volumeDoNome(nomeVolume);
  if (*volume == nullptr)
    throw ExcecaoBase(formata("Fatia faz referência a volume não associado: %s.", nomeVolume).c_str());
  *lut = lutDoNome(nomeLut);
  if (*lut == nullptr)
    throw ExcecaoBase(formata("Fatia faz referência a Lut1D não associada: %s.", nomeLut).c_str());
  return abreObjeto(diretorio, linha);
}

void Projeto::carregaFatias(FILE* f)
{
  int n = leContagem(f, "Numero_de_fatias");
  for (int i = 0; i < n; ++i) {
    VolumeUChar* v;
    Lut1D* lut;
    ArquivoAberto o = leEntradaDeFatia(f, "Numero_de_fatias", &v, &lut);
    adicionaFatia(constroiDe(o, [&](FILE* g) { return new Fatia(g, v, lut); }));
  }
}

void Projeto::carregaHorizontes(FILE* f)
{
  int n = leContagem(f, "Numero_de_horizontes");
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, "Numero_de_horizontes");
    std::string nomeVolume = leEntrada(f, "Numero_de_horizontes");
    std::string nomeLut = leEntrada(f, "Numero_de_horizontes");
    VolumeUChar* v = volumeDoNome(nomeVolume);
    // A horizon saved without a table (written "NULL") takes the default one.
    Lut1D* lut = nomeLut == "NULL" && lutDoNome(nomeLut) == nullptr ? lut1DPadrao : lutDoNome(nomeLut);
    if (lut == nullptr)
      throw ExcecaoBase(formata("Horizonte faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    ArquivoAberto o = abreObjeto(diretorio, linha);
    adicionaHorizonte(constroiDe(o, [&](FILE* g) { return new Horizonte(g, v, lut); }));
  }
}

void Projeto::carregaSementes(FILE*)
{
  std::string caminho = GravacaoPasta::junta(diretorio, "sementes.ocq");
  ArquivoAberto o(abreLeitura(caminho));
  if (!o)
    throw ExcecaoBase(textoDeAbertura(caminho, errno).c_str());
  // The count line must be whole: read as "no seeds", a damaged one would be saved over with 0.
  long numeroLinha = 0;
  std::string linha;
  char texto[1024];
  while (TextoPersistente::leLinha(o.get(), texto, sizeof texto) != nullptr) {
    ++numeroLinha;
    if (texto[std::strspn(texto, " \t")] != '\0') {
      linha = texto;
      break;
    }
  }
  int n = -1;
  char chave[TextoPersistente::TAMANHO_PALAVRA] = "";
  int fim = 0;
  if (linha.empty() || std::sscanf(linha.c_str(), "%255s = %d %n", chave, &n, &fim) != 2 ||
      linha[static_cast<size_t>(fim)] != '\0' || std::strcmp(chave, "Numero_de_sementes") != 0 || n < 0)
    throw ExcecaoBase(textoFormatado("Arquivo de sementes danificado: %s\nA linha %ld não é \"Numero_de_sementes = "
                                     "<número>\".",
                                     caminho.c_str(), linha.empty() ? numeroLinha + 1 : numeroLinha)
                          .c_str());
  for (int i = 0; i < n; ++i) {
    const long inicio = std::ftell(o.get());
    try {
      adicionaSemente(new Semente(o.get()));
    } catch (ExcecaoBase& e) {
      // The line where the damaged seed begins.
      e.acrescentaMensagem(
          textoFormatado("\nArquivo: %s, linha %ld", caminho.c_str(), linhaDoTexto(caminho, inicio)).c_str());
      throw;
    }
  }
}

void Projeto::carregaRaios(FILE* f)
{
  int n = leContagem(f, "Numero_de_raios", true);
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, "Numero_de_raios");
    std::string nomeLut = leEntrada(f, "Numero_de_raios");
    // Rays may have no table; they are saved with "NULL" and come back without one.
    Lut1D* lut = lutDoNome(nomeLut);
    if (lut == nullptr && nomeLut != "NULL")
      throw ExcecaoBase(formata("Raio faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    ArquivoAberto o = abreObjeto(diretorio, linha);
    Raios* r = constroiDe(o, [&](FILE* g) { return new Raios(g, lut); });
    adicionaRaios(r);
    r->recarregaFrentes();
  }
}

void Projeto::carregaPoligonais(FILE* f)
{
  int n = leContagem(f, "Numero_de_poligonais", true);
  for (int i = 0; i < n; ++i) {
    VolumeUChar* v;
    Lut1D* lut;
    ArquivoAberto o = leEntradaDeFatia(f, "Numero_de_poligonais", &v, &lut);
    adicionaPoligonal(constroiDe(o, [&](FILE* g) { return new Poligonal(g, v, lut); }));
  }
}

void Projeto::carregaProbes(FILE* f)
{
  long posicao = std::ftell(f);
  std::string chave;
  int n = 0;
  bool fim = false;
  if (!leChaveNumero(f, &chave, &n, &fim) || chave != "Numero_de_probes") {
    std::fseek(f, posicao, SEEK_SET);
    return;
  }
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, "Numero_de_probes");
    std::string nomeVolume = leEntrada(f, "Numero_de_probes");
    std::string nomeLut = leEntrada(f, "Numero_de_probes");
    VolumeUChar* v = volumeDoNome(nomeVolume);
    if (v == nullptr)
      throw ExcecaoBase(formata("Probe faz referência a volume não associado: %s.", nomeVolume).c_str());
    Lut1D* lut = lutDoNome(nomeLut);
    if (lut == nullptr)
      throw ExcecaoBase(formata("Probe faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    ArquivoAberto o = abreObjeto(diretorio, linha);
    adicionaProbe(constroiDe(o, [&](FILE* g) { return new Probe(g, v, lut); }));
  }
}

void Projeto::carregaPocos(FILE* f)
{
  // Projects saved before wells were kept have no wells section: they open as they were.
  long posicao = std::ftell(f);
  std::string chave;
  int n = 0;
  bool fim = false;
  if (!leChaveNumero(f, &chave, &n, &fim) || chave != "Numero_de_pocos") {
    std::fseek(f, posicao, SEEK_SET);
    return;
  }
  if (n < 0)
    corrompido("Numero_de_pocos");
  for (int i = 0; i < n; ++i) {
    ArquivoAberto o = abreObjeto(diretorio, leEntrada(f, "Numero_de_pocos"));
    adicionaPoco(constroiDe(o, [&](FILE* g) { return new Poco(g, grid); }));
  }
}

bool Projeto::leDadosConexao(const char* caminho, char* servidor, char* porta, char* usuario)
{
  ArquivoAberto arquivo(abreStreamParaLeitura(caminho != nullptr ? caminho : ""));
  if (!arquivo)
    return false;
  FILE* f = arquivo.get();
  std::string chave, linha;
  int versao = 0;
  bool fim = false;
  if (!leChaveNumero(f, &chave, &versao, &fim) || (chave != "versao" && chave != "VERSAO"))
    return false;
  char palavra[TextoPersistente::TAMANHO_PALAVRA] = "";
  if (!proximaLinha(f, &linha) || std::sscanf(linha.c_str(), "%255s", palavra) != 1 ||
      std::strcmp(palavra, "galmora") != 0)
    return false;
  for (char* valor : {servidor, porta, usuario})
    if (TextoPersistente::leLinha(f, valor, TAMANHO_TEXTO) == nullptr)
      valor[0] = '\0';
  return true;
}
