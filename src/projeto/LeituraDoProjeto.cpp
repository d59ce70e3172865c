#include "LeituraDoProjeto.h"

#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Fatia.h"
#include "FonteDoProjeto.h"
#include "GravacaoPasta.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Raios.h"
#include "Semente.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <new>

namespace {

void copiaTextoLimitado(char* destino, const char* origem, size_t tamanho)
{
  std::snprintf(destino, tamanho, "%s", origem != nullptr ? origem : "");
}

std::string ultimoComponenteDoCaminho(const std::string& caminho)
{
  size_t p = caminho.find_last_of("/\\");
  return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

std::string formataComValor(const char* formato, const std::string& valor)
{
  return textoFormatado(formato, valor.c_str());
}

[[noreturn]] void corrompido(const char* chave)
{
  throw ExcecaoBase(formataComValor("Arquivo de projeto corrompido.\nNao encontrada referência a %s.", chave).c_str());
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

// The path each open object file was opened from, for the messages of its reading.
std::map<FILE*, std::string>& caminhosAbertos()
{
  static std::map<FILE*, std::string> caminhos;
  return caminhos;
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

template <class A, class F>
auto constroiDe(const A& o, F constroi) -> decltype(constroi(o.get()))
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

LeituraDoProjeto::LeituraDoProjeto(Projeto& projeto, FonteDoProjeto& fonte)
    : projeto(projeto), fonte(fonte), pasta(projeto.getDiretorio())
{
}

bool LeituraDoProjeto::leVersao(FILE* f, int* versao)
{
  std::string chave;
  bool fim = false;
  return leChaveNumero(f, &chave, versao, &fim) && (chave == "versao" || chave == "VERSAO");
}

bool LeituraDoProjeto::leDadosConexao(FILE* f, char* servidor, char* porta, char* usuario)
{
  long posicao = std::ftell(f);
  std::string linha;
  char palavra[TextoPersistente::TAMANHO_PALAVRA] = "";
  if (proximaLinha(f, &linha))
    std::sscanf(linha.c_str(), "%255s", palavra);
  if (std::strcmp(palavra, "galmora") != 0) {
    std::fseek(f, posicao, SEEK_SET);
    return false;
  }
  for (char* valor : {servidor, porta, usuario}) {
    if (TextoPersistente::leLinha(f, valor, Projeto::TAMANHO_TEXTO) == nullptr)
      valor[0] = '\0';
  }
  return true;
}

void LeituraDoProjeto::leEixoX(FILE* f, char* eixo)
{
  long posicao = std::ftell(f);
  std::string linha;
  char chave[TextoPersistente::TAMANHO_PALAVRA], valor[Projeto::TAMANHO_EIXO];
  if (proximaLinha(f, &linha) && std::sscanf(linha.c_str(), "%255s = %15s", chave, valor) == 2 &&
      std::strcmp(chave, "eixo_x") == 0)
    copiaTextoLimitado(eixo, valor, Projeto::TAMANHO_EIXO);
  else
    std::fseek(f, posicao, SEEK_SET);
}

void LeituraDoProjeto::leGrid(const std::string& caminhoGrid, GridVolumetrico* grid)
{
  ArquivoAberto g(fonte.abre(caminhoGrid));
  if (fonte.isDaCopia()) {
    if (!g || !grid->carregaArquivo(g.get()))
      throw ExcecaoBase(formataComValor("Arquivo de grid do projeto ilegível ou danificado: %s", caminhoGrid).c_str());
    return;
  }
  if (!g) {
    const int erro = errno;
    if (erro == ENOENT || erro == ENOTDIR)
      throw ExcecaoBase(formataComValor("Arquivo de grid do projeto não encontrado: %s", caminhoGrid).c_str());
    throw ExcecaoBase(textoFormatado("Arquivo de grid do projeto: %s\n%s", caminhoGrid.c_str(),
                                     erro == EACCES || erro == EPERM ? "Sem permissão de leitura."
                                                                     : fonte.getMotivo().c_str())
                          .c_str());
  }
  if (!grid->carregaArquivo(g.get()))
    throw ExcecaoBase(formataComValor("Arquivo de grid do projeto ilegível ou danificado: %s", caminhoGrid).c_str());
}

void LeituraDoProjeto::leObjetos(FILE* f, int versao, std::string* avisosCarga)
{
  leDados(f, avisosCarga);
  leCena(f, versao);
}

void LeituraDoProjeto::leDados(FILE* f, std::string* avisosCarga)
{
  avisos = avisosCarga;
  carregaArquivos(f);
  carregaLuts1D(f);
  carregaLuts2D(f);
  carregaVolumes(f);
}

void LeituraDoProjeto::leCena(FILE* f, int versao)
{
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

long LeituraDoProjeto::linhaDoTexto(const std::string& caminho, long posicao)
{
  // Blanks and line ends skipped: for the messages of a damaged file.
  FILE* f = fonte.abre(caminho);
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

// Joined to the folder from version 8; before, the line is the path as it was written, and when
// that does not open (a folder moved from another machine) its last component in the project
// folder is tried.
LeituraDoProjeto::ArquivoAberto LeituraDoProjeto::abreObjeto(const std::string& linha)
{
  std::string caminho = Item::getVersaoCarga() >= 8 ? GravacaoPasta::junta(pasta, linha) : linha;
  FILE* f = fonte.abre(caminho);
  if (f == nullptr && Item::getVersaoCarga() < 8) {
    caminho = GravacaoPasta::junta(pasta, ultimoComponenteDoCaminho(linha));
    f = fonte.abre(caminho);
  }
  if (f == nullptr)
    throw ExcecaoBase(fonte.textoDeAbertura(caminho, errno).c_str());
  caminhosAbertos()[f] = caminho;
  return ArquivoAberto(f);
}

Lut1D* LeituraDoProjeto::lutDoNome(const std::string& nome) const
{
  // Names are kept as the files can hold them; an older file may still refer by the raw name.
  const Lista& luts1d = *projeto.getLuts1D();
  int i = luts1d.indiceDoNome(Item::nomeGuardavel(nome.c_str()).c_str());
  return i < 0 ? nullptr : static_cast<Lut1D*>(luts1d.get(i));
}

VolumeUChar* LeituraDoProjeto::volumeDoNome(const std::string& nome) const
{
  const Lista& volumes = *projeto.getVolumes();
  int i = volumes.indiceDoNome(Item::nomeGuardavel(nome.c_str()).c_str());
  return i < 0 ? nullptr : static_cast<VolumeUChar*>(volumes.get(i));
}

void LeituraDoProjeto::carregaArquivos(FILE* f)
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
    ArquivoAberto o = abreObjeto(linha);
    ArquivoVolumetrico* arquivo = constroiDe(o, [&](FILE* g) -> ArquivoVolumetrico* {
      if (std::strcmp(classe, "ArquivoMultiSegY") == 0)
        return new ArquivoMultiSegY(g);
      if (std::strcmp(classe, "ArquivoSegY") == 0)
        return new ArquivoSegY(g);
      if (std::strcmp(classe, "ArquivoDVP") == 0)
        return new ArquivoDVP(g);
      char servidor[Projeto::TAMANHO_TEXTO], porta[Projeto::TAMANHO_TEXTO], usuario[Projeto::TAMANHO_TEXTO],
          senha[Projeto::TAMANHO_TEXTO];
      projeto.getDadosConexao(servidor, porta, usuario, senha);
      return new ArquivoGDVP(g, projeto.getSistemaArquivos(), usuario, senha, servidor, porta);
    });
    projeto.adicionaArquivo(arquivo);
    // The project kept the file's description as it was at the save: the files may have been
    // written again since (another run of a quantisation to the same name, say).
    const std::string aviso = arquivo->confereDescricaoGuardada();
    if (!aviso.empty())
      *avisos += (avisos->empty() ? "" : "\n\n") + aviso;
  }
}

void LeituraDoProjeto::carregaLuts1D(FILE* f)
{
  int n = leContagem(f, "Numero_de_luts1d");
  for (int i = 0; i < n; ++i) {
    ArquivoAberto o = abreObjeto(leEntrada(f, "Numero_de_luts1d"));
    projeto.adicionaLut1D(constroiDe(o, [](FILE* g) { return new Lut1D(g); }));
  }
}

void LeituraDoProjeto::carregaLuts2D(FILE* f)
{
  int n = leContagem(f, "Numero_de_luts2d");
  for (int i = 0; i < n; ++i) {
    ArquivoAberto o = abreObjeto(leEntrada(f, "Numero_de_luts2d"));
    Lut2D* lut;
    try {
      lut = constroiDe(o, [](FILE* g) { return new Lut2DComEstatistica(g); });
    } catch (std::bad_alloc&) {
      throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar area para Lut2D.");
    }
    projeto.adicionaLut2D(lut);
  }
}

void LeituraDoProjeto::carregaVolumes(FILE* f)
{
  const Lista& arquivos = *projeto.getArquivos();
  int n = leContagem(f, "Numero_de_volumes");
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, "Numero_de_volumes");
    std::string nomeArquivo = leEntrada(f, "Numero_de_volumes");
    int k = arquivos.indiceDoNome(Item::nomeGuardavel(nomeArquivo.c_str()).c_str());
    if (k < 0)
      throw ExcecaoBase(formataComValor("Volume faz referência a arquivo não associado: %s.", nomeArquivo).c_str());
    ArquivoAberto o = abreObjeto(linha);
    VolumeUChar* v;
    try {
      v = constroiDe(o, [&](FILE* g) { return new VolumeUChar(g, static_cast<ArquivoVolumetrico*>(arquivos.get(k))); });
    } catch (std::bad_alloc&) {
      std::string caminho = Item::getVersaoCarga() >= 8 ? GravacaoPasta::junta(pasta, linha) : linha;
      throw ExcecaoMemoriaInsuficiente(
          formataComValor("Nao conseguiu alocar memoria para volume a partir do arquivo %s.", caminho).c_str());
    }
    projeto.adicionaVolume(v);
  }
}

// The three lines of a slice or polygonal slice: its object file (opened), its volume and its
// table, both required.
LeituraDoProjeto::ArquivoAberto LeituraDoProjeto::leEntradaDeFatia(FILE* f, const char* chave, VolumeUChar** volume,
                                                                   Lut1D** lut)
{
  std::string linha = leEntrada(f, chave);
  std::string nomeVolume = leEntrada(f, chave);
  std::string nomeLut = leEntrada(f, chave);
  *volume = volumeDoNome(nomeVolume);
  if (*volume == nullptr)
    throw ExcecaoBase(formataComValor("Fatia faz referência a volume não associado: %s.", nomeVolume).c_str());
  *lut = lutDoNome(nomeLut);
  if (*lut == nullptr)
    throw ExcecaoBase(formataComValor("Fatia faz referência a Lut1D não associada: %s.", nomeLut).c_str());
  return abreObjeto(linha);
}

void LeituraDoProjeto::carregaFatias(FILE* f)
{
  int n = leContagem(f, "Numero_de_fatias");
  for (int i = 0; i < n; ++i) {
    VolumeUChar* v;
    Lut1D* lut;
    ArquivoAberto o = leEntradaDeFatia(f, "Numero_de_fatias", &v, &lut);
    projeto.adicionaFatia(constroiDe(o, [&](FILE* g) { return new Fatia(g, v, lut); }));
  }
}

void LeituraDoProjeto::carregaHorizontes(FILE* f)
{
  int n = leContagem(f, "Numero_de_horizontes");
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, "Numero_de_horizontes");
    std::string nomeVolume = leEntrada(f, "Numero_de_horizontes");
    std::string nomeLut = leEntrada(f, "Numero_de_horizontes");
    VolumeUChar* v = volumeDoNome(nomeVolume);
    // A horizon saved without a table (written "NULL") takes the default one.
    Lut1D* lut = nomeLut == "NULL" && lutDoNome(nomeLut) == nullptr ? projeto.getLut1DPadrao() : lutDoNome(nomeLut);
    if (lut == nullptr)
      throw ExcecaoBase(formataComValor("Horizonte faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    ArquivoAberto o = abreObjeto(linha);
    projeto.adicionaHorizonte(constroiDe(o, [&](FILE* g) { return new Horizonte(g, v, lut); }));
  }
}

void LeituraDoProjeto::carregaSementes(FILE*)
{
  std::string caminho = GravacaoPasta::junta(pasta, "sementes.ocq");
  ArquivoAberto o(fonte.abre(caminho));
  if (!o)
    throw ExcecaoBase(fonte.textoDeAbertura(caminho, errno).c_str());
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
      projeto.adicionaSemente(new Semente(o.get()));
    } catch (ExcecaoBase& e) {
      // The line where the damaged seed begins.
      e.acrescentaMensagem(
          textoFormatado("\nArquivo: %s, linha %ld", caminho.c_str(), linhaDoTexto(caminho, inicio)).c_str());
      throw;
    }
  }
}

void LeituraDoProjeto::carregaRaios(FILE* f)
{
  int n = leContagem(f, "Numero_de_raios", true);
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, "Numero_de_raios");
    std::string nomeLut = leEntrada(f, "Numero_de_raios");
    // Rays may have no table; they are saved with "NULL" and come back without one.
    Lut1D* lut = lutDoNome(nomeLut);
    if (lut == nullptr && nomeLut != "NULL")
      throw ExcecaoBase(formataComValor("Raio faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    ArquivoAberto o = abreObjeto(linha);
    Raios* r = constroiDe(o, [&](FILE* g) { return new Raios(g, lut); });
    projeto.adicionaRaios(r);
    r->recarregaFrentes();
  }
}

void LeituraDoProjeto::carregaPoligonais(FILE* f)
{
  int n = leContagem(f, "Numero_de_poligonais", true);
  for (int i = 0; i < n; ++i) {
    VolumeUChar* v;
    Lut1D* lut;
    ArquivoAberto o = leEntradaDeFatia(f, "Numero_de_poligonais", &v, &lut);
    projeto.adicionaPoligonal(constroiDe(o, [&](FILE* g) { return new Poligonal(g, v, lut); }));
  }
}

void LeituraDoProjeto::carregaProbes(FILE* f)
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
      throw ExcecaoBase(formataComValor("Probe faz referência a volume não associado: %s.", nomeVolume).c_str());
    Lut1D* lut = lutDoNome(nomeLut);
    if (lut == nullptr)
      throw ExcecaoBase(formataComValor("Probe faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    ArquivoAberto o = abreObjeto(linha);
    projeto.adicionaProbe(constroiDe(o, [&](FILE* g) { return new Probe(g, v, lut); }));
  }
}

void LeituraDoProjeto::carregaPocos(FILE* f)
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
  GridVolumetrico& grid = *projeto.getGrid();
  for (int i = 0; i < n; ++i) {
    ArquivoAberto o = abreObjeto(leEntrada(f, "Numero_de_pocos"));
    projeto.adicionaPoco(constroiDe(o, [&](FILE* g) { return new Poco(g, grid); }));
  }
}
