#include "LeituraDoProjeto.h"

#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivoVolumetrico.h"
#include "GeneroDeObjeto.h"
#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Fatia.h"
#include "FonteDoProjeto.h"
#include "GravacaoPasta.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Item.h"
#include "LeituraAcompanhada.h"
#include "Lista.h"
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
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <utility>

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

// What the user may do about an object file left out.
const char* const O_QUE_FAZER =
    "O projeto foi aberto sem o objeto deste arquivo. O arquivo fica na pasta como está: salvar o projeto não o "
    "regrava nem o apaga. Para ter o objeto de volta, ponha no lugar do arquivo uma cópia em bom estado (de uma "
    "cópia de segurança) e abra o projeto de novo.";

// The next line that is not blank, without its line end, and where it begins; false at the end
// of the file.
bool proximaLinha(FILE* f, std::string* linha, long* inicio = nullptr)
{
  char texto[1024];
  for (long posicao = std::ftell(f); TextoPersistente::leLinha(f, texto, sizeof texto) != nullptr;
       posicao = std::ftell(f)) {
    const char* p = texto;
    while (*p == ' ' || *p == '\t' || *p == '\r')
      ++p;
    if (*p != '\0') {
      *linha = texto;
      if (inicio != nullptr)
        *inicio = posicao;
      return true;
    }
  }
  if (inicio != nullptr)
    *inicio = std::ftell(f);
  return false;
}

// A whole "key = number" line with a number of at least 0 and nothing after it.
bool ehContagem(const std::string& linha, std::string* chave, int* valor)
{
  char palavra[TextoPersistente::TAMANHO_PALAVRA];
  int fim = 0;
  if (std::sscanf(linha.c_str(), "%255s = %d %n", palavra, valor, &fim) != 2 || fim <= 0 ||
      linha[static_cast<size_t>(fim)] != '\0' || *valor < 0)
    return false;
  *chave = palavra;
  return true;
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

// The line (from 1) of an open text where a byte position is; the stream is left where it was.
long linhaNoTexto(FILE* f, long posicao)
{
  const long atual = std::ftell(f);
  long linha = 1;
  std::rewind(f);
  int c;
  for (long i = 0; i < posicao && (c = std::fgetc(f)) != EOF; ++i)
    if (c == '\n')
      ++linha;
  std::fseek(f, atual, SEEK_SET);
  return linha;
}

// One entry line (at most 1023 characters) without its line end.
bool leLinhaDeEntrada(FILE* f, std::string* linha)
{
  char texto[1024];
  if (TextoPersistente::leLinha(f, texto, sizeof texto) == nullptr)
    return false;
  *linha = texto;
  return true;
}

// The whole of an object file, from where it stands (its start); with a read error, what was read
// before it (inteiro false).
std::shared_ptr<const std::string> textoDoArquivo(FILE* f, bool* inteiro)
{
  auto texto = std::make_shared<std::string>();
  char bloco[65536];
  size_t lidos;
  while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0)
    texto->append(bloco, lidos);
  *inteiro = std::ferror(f) == 0;
  return texto;
}

// The reading in force on this thread was stopped (a load given up): what fails from then on is
// the stop, not a damaged file.
bool leituraParada()
{
  const LeituraAcompanhada* leitura = LeituraAcompanhada::vigente();
  return leitura != nullptr && leitura->parada();
}

} // namespace

LeituraDoProjeto::LeituraDoProjeto(ConteudoDoProjeto& projeto, FonteDoProjeto& fonte, const std::string& arquivoProjeto)
    : projeto(projeto), fonte(fonte), pasta(projeto.getDiretorio()), arquivoProjeto(arquivoProjeto)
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
    if (TextoPersistente::leLinha(f, valor, ConteudoDoProjeto::TAMANHO_TEXTO) == nullptr)
      valor[0] = '\0';
  }
  return true;
}

void LeituraDoProjeto::leEixoX(FILE* f, char* eixo)
{
  long posicao = std::ftell(f);
  std::string linha;
  char chave[TextoPersistente::TAMANHO_PALAVRA], valor[ConteudoDoProjeto::TAMANHO_EIXO];
  if (proximaLinha(f, &linha) && std::sscanf(linha.c_str(), "%255s = %15s", chave, valor) == 2 &&
      std::strcmp(chave, "eixo_x") == 0)
    copiaTextoLimitado(eixo, valor, ConteudoDoProjeto::TAMANHO_EIXO);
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
  // Every section in the table's order, from the version it came in: the kinds that make
  // textures only keep their files' bytes here (adia), built by leCena.
  const int versao = Item::getVersaoCarga();
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela())
    if (versao >= genero.desdeVersao)
      leSecao(f, genero);
  verificaFim(f);
}

void LeituraDoProjeto::leCena(FILE*, int)
{
  std::vector<Adiada> aFazer;
  aFazer.swap(adiadas);
  for (Adiada& a : aFazer) {
    ArquivoAberto lido(fmemopen(const_cast<char*>(a.texto->data()), a.texto->size(), "r"));
    if (!lido)
      throw ExcecaoMemoriaInsuficiente(
          formataComValor("Nao conseguiu alocar memoria para o arquivo %s.", a.caminho).c_str());
    VolumeUChar* v = a.volume;
    Lut1D* lut = a.lut;
    const std::string chave = a.entrada.chave;
    if (chave == "Numero_de_fatias") {
      if (Fatia* fatia = constroiOuDeixa(lido, a.caminho, a.entrada, [&](FILE* g) { return new Fatia(g, v, lut); },
                                         a.inteiro ? a.texto : nullptr))
        projeto.adicionaFatia(fatia);
    } else if (chave == "Numero_de_poligonais") {
      if (Poligonal* p = constroiOuDeixa(lido, a.caminho, a.entrada,
                                         [&](FILE* g) { return new Poligonal(g, v, lut); }, a.inteiro ? a.texto : nullptr))
        projeto.adicionaPoligonal(p);
    } else if (Probe* p = constroiOuDeixa(lido, a.caminho, a.entrada, [&](FILE* g) { return new Probe(g, v, lut); },
                                          a.inteiro ? a.texto : nullptr)) {
      projeto.adicionaProbe(p);
    }
  }
}

void LeituraDoProjeto::adia(ArquivoAberto o, const std::string& caminho, const Entrada& entrada, VolumeUChar* volume,
                            Lut1D* lut)
{
  Adiada a;
  a.entrada = entrada;
  a.caminho = caminho;
  a.volume = volume;
  a.lut = lut;
  // A read error leaves what was read before it, which the object's reader then finds cut
  // short: the entry is left out as a damaged file's. (A reading stopped gives the load up.)
  bool inteiro = false;
  a.texto = textoDoArquivo(o.get(), &inteiro);
  a.inteiro = inteiro;
  adiadas.push_back(std::move(a));
}

void LeituraDoProjeto::leSecao(FILE* f, const GeneroDeObjeto& genero)
{
  // Each kind's reader: the objects' constructors take what the entries' lines name.
  using Leitor = void (LeituraDoProjeto::*)(FILE*);
  static const std::map<int, Leitor> leitores = {
      {Item::ARQUIVO_VOLUMETRICO, &LeituraDoProjeto::carregaArquivos},
      {Item::LUT1D, &LeituraDoProjeto::carregaLuts1D},
      {Item::LUT2D, &LeituraDoProjeto::carregaLuts2D},
      {Item::VOLUME, &LeituraDoProjeto::carregaVolumes},
      {Item::FATIA, &LeituraDoProjeto::carregaFatias},
      {Item::HORIZONTE, &LeituraDoProjeto::carregaHorizontes},
      {Item::SEMENTE, &LeituraDoProjeto::carregaSementes},
      {Item::RAIO, &LeituraDoProjeto::carregaRaios},
      {Item::FATIA_POLIGONAL, &LeituraDoProjeto::carregaPoligonais},
      {Item::PROBE, &LeituraDoProjeto::carregaProbes},
      {Item::POCO, &LeituraDoProjeto::carregaPocos},
  };
  const auto leitor = leitores.find(genero.tipo);
  if (leitor == leitores.end())
    throw ExcecaoBase(textoFormatado("Sem leitura para a seção %s.", genero.chave).c_str());
  (this->*leitor->second)(f);
}

void LeituraDoProjeto::corrompido(FILE* f, const char* chave, long inicio)
{
  throw ExcecaoBase(textoFormatado("Arquivo de projeto corrompido.\nNao encontrada referência a %s.\nArquivo: %s, "
                                   "linha %ld",
                                   chave, arquivoProjeto.c_str(), linhaNoTexto(f, inicio))
                        .c_str());
}

int LeituraDoProjeto::leContagem(FILE* f, const char* chave)
{
  std::string linha, lida;
  long inicio = 0;
  int n = 0;
  if (!proximaLinha(f, &linha, &inicio) || !ehContagem(linha, &lida, &n) || lida != chave)
    corrompido(f, chave, inicio);
  return n;
}

int LeituraDoProjeto::leContagemOpcional(FILE* f, const char* chave)
{
  const long posicao = std::ftell(f);
  std::string linha, lida;
  long inicio = 0;
  int n = 0;
  if (!proximaLinha(f, &linha, &inicio))
    return -1;
  if (ehContagem(linha, &lida, &n)) {
    if (lida == chave)
      return n;
    // The count line of a later section older files may lack: this one is not in the file.
    const std::vector<GeneroDeObjeto>& generos = GeneroDeObjeto::tabela();
    const auto secao = std::find_if(generos.begin(), generos.end(),
                                    [&](const GeneroDeObjeto& e) { return std::strcmp(e.chave, chave) == 0; });
    if (secao != generos.end() &&
        std::any_of(secao + 1, generos.end(), [&](const GeneroDeObjeto& e) { return e.opcional && lida == e.chave; })) {
      std::fseek(f, posicao, SEEK_SET);
      return -1;
    }
  }
  corrompido(f, chave, inicio);
}

void LeituraDoProjeto::verificaFim(FILE* f)
{
  std::string linha;
  long inicio = 0;
  if (proximaLinha(f, &linha, &inicio))
    throw ExcecaoBase(textoFormatado("Arquivo de projeto corrompido.\nHá texto depois da última seção.\nArquivo: %s, "
                                     "linha %ld",
                                     arquivoProjeto.c_str(), linhaNoTexto(f, inicio))
                          .c_str());
}

std::string LeituraDoProjeto::leEntrada(FILE* f, const char* chave)
{
  std::string linha;
  const long inicio = std::ftell(f);
  if (!leLinhaDeEntrada(f, &linha))
    corrompido(f, chave, inicio);
  return linha;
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
LeituraDoProjeto::ArquivoAberto LeituraDoProjeto::abreObjeto(const std::string& linha, std::string* caminho)
{
  *caminho = Item::getVersaoCarga() >= 8 ? GravacaoPasta::junta(pasta, linha) : linha;
  FILE* f = fonte.abre(*caminho);
  if (f == nullptr && Item::getVersaoCarga() < 8) {
    *caminho = GravacaoPasta::junta(pasta, ultimoComponenteDoCaminho(linha));
    f = fonte.abre(*caminho);
  }
  if (f == nullptr)
    throw ExcecaoBase(fonte.textoDeAbertura(*caminho, errno).c_str());
  return ArquivoAberto(f);
}

template <class F>
auto LeituraDoProjeto::constroiOuDeixa(const ArquivoAberto& o, const std::string& caminho, Entrada entrada,
                                       F constroi, std::shared_ptr<const std::string> lido)
    -> decltype(constroi(o.get()))
{
  try {
    // For a project opened for writing, the object is built from its file's bytes, which the
    // recovery copy's first snapshot then takes as its text: written again on the loop right
    // after the load, every object would cost the open a second time. Only a file of this
    // version's text (a copy holds what this version writes) and not a volume file (whose mark
    // every snapshot takes again).
    if (projeto.isSomenteLeitura() || Item::getVersaoCarga() != ConteudoDoProjeto::VERSAO ||
        std::strcmp(entrada.chave, "Numero_de_arquivos") == 0)
      return constroi(o.get());
    if (lido)
      return guardaTexto(constroi(o.get()), std::move(lido));
    bool inteiro = false;
    std::shared_ptr<const std::string> texto = textoDoArquivo(o.get(), &inteiro);
    if (!inteiro) {
      // Its reader meets the error, from the start.
      std::clearerr(o.get());
      std::rewind(o.get());
      return constroi(o.get());
    }
    ArquivoAberto lido(fmemopen(const_cast<char*>(texto->data()), texto->size(), "r"));
    if (!lido)
      throw ExcecaoMemoriaInsuficiente(formataComValor("Nao conseguiu alocar memoria para o arquivo %s.", caminho).c_str());
    return guardaTexto(constroi(lido.get()), std::move(texto));
  } catch (ExcecaoCargaObjetoPersistente& e) {
    // Only the object file's own text: a file it names that cannot be read (a volume's samples
    // cut short, a SEG-Y file gone) still ends the load, as it says why.
    if (leituraParada())
      throw;
    // Written back as the name of the file in the folder: a save writes names, not paths.
    if (Item::getVersaoCarga() < 8)
      entrada.nome = ultimoComponenteDoCaminho(caminho);
    deixa(entrada, textoFormatado("Arquivo do projeto ilegível ou danificado: %s\n%s\n%s", caminho.c_str(),
                                  e.getMensagem(), O_QUE_FAZER));
    return nullptr;
  }
}

bool LeituraDoProjeto::deixaDependente(const Entrada& entrada, const char* chaveDoNome, const std::string& nome)
{
  if (std::find(secoesComDeixados.begin(), secoesComDeixados.end(), chaveDoNome) == secoesComDeixados.end())
    return false;
  Entrada e = entrada;
  e.nome = ultimoComponenteDoCaminho(entrada.nome);
  deixa(e, textoFormatado("Arquivo do projeto deixado de fora: %s\nO objeto dele faz referência a \"%s\", que ficou "
                          "de fora com o seu arquivo ilegível ou danificado.\nO projeto foi aberto sem ele; o arquivo "
                          "fica na pasta como está e o objeto volta quando aquele de que depende voltar.",
                          GravacaoPasta::junta(pasta, e.nome).c_str(), nome.c_str()));
  return true;
}

void LeituraDoProjeto::deixa(const Entrada& entrada, const std::string& aviso)
{
  EntradaDeixada d;
  d.chave = entrada.chave;
  d.linhas = entrada.antes + entrada.nome + "\n" + entrada.depois;
  d.arquivo = ultimoComponenteDoCaminho(entrada.nome);
  d.aviso = aviso;
  // Its place among the section's objects: after those read so far (the program's own, which
  // the section does not list, apart).
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela())
    if (d.chave == genero.chave)
      d.posicao = projeto.getLista(genero)->getNumero() - genero.primeiro;
  projeto.deixaDeFora(d);
  if (std::find(secoesComDeixados.begin(), secoesComDeixados.end(), entrada.chave) == secoesComDeixados.end())
    secoesComDeixados.push_back(entrada.chave);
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
  const char* const chave = "Numero_de_arquivos";
  int n = leContagem(f, chave);
  for (int i = 0; i < n; ++i) {
    std::string linhaClasse = leEntrada(f, chave);
    char classe[TextoPersistente::TAMANHO_PALAVRA] = "";
    std::sscanf(linhaClasse.c_str(), " arquivo = %255s", classe);
    std::string linha = leEntrada(f, chave);
    const char* const classes[] = {"ArquivoMultiSegY", "ArquivoSegY", "ArquivoDVP", "ArquivoGDVP"};
    if (std::none_of(std::begin(classes), std::end(classes), [&](const char* c) { return std::strcmp(classe, c) == 0; }))
      throw ExcecaoBase("Tipo de arquivo nao identificado.");
    std::string caminho;
    ArquivoAberto o = abreObjeto(linha, &caminho);
    const Entrada entrada{chave, linhaClasse + "\n", linha, ""};
    ArquivoVolumetrico* arquivo = constroiOuDeixa(o, caminho, entrada, [&](FILE* g) -> ArquivoVolumetrico* {
      if (std::strcmp(classe, "ArquivoMultiSegY") == 0)
        return new ArquivoMultiSegY(g);
      if (std::strcmp(classe, "ArquivoSegY") == 0)
        return new ArquivoSegY(g);
      if (std::strcmp(classe, "ArquivoDVP") == 0)
        return new ArquivoDVP(g);
      const int N = ConteudoDoProjeto::TAMANHO_TEXTO;
      char servidor[N], porta[N], usuario[N], senha[N];
      projeto.getDadosConexao(servidor, porta, usuario, senha);
      return new ArquivoGDVP(g, projeto.getSistemaArquivos(), usuario, senha, servidor, porta);
    });
    if (arquivo == nullptr)
      continue;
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
  const char* const chave = "Numero_de_luts1d";
  int n = leContagem(f, chave);
  for (int i = 0; i < n; ++i) {
    const std::string linha = leEntrada(f, chave);
    std::string caminho;
    ArquivoAberto o = abreObjeto(linha, &caminho);
    if (Lut1D* lut = constroiOuDeixa(o, caminho, Entrada{chave, "", linha, ""}, [](FILE* g) { return new Lut1D(g); }))
      projeto.adicionaLut1D(lut);
  }
}

void LeituraDoProjeto::carregaLuts2D(FILE* f)
{
  const char* const chave = "Numero_de_luts2d";
  int n = leContagem(f, chave);
  for (int i = 0; i < n; ++i) {
    const std::string linha = leEntrada(f, chave);
    std::string caminho;
    ArquivoAberto o = abreObjeto(linha, &caminho);
    Lut2D* lut;
    try {
      lut = constroiOuDeixa(o, caminho, Entrada{chave, "", linha, ""},
                            [](FILE* g) -> Lut2D* { return new Lut2DComEstatistica(g); });
    } catch (std::bad_alloc&) {
      throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar area para Lut2D.");
    }
    if (lut != nullptr)
      projeto.adicionaLut2D(lut);
  }
}

void LeituraDoProjeto::carregaVolumes(FILE* f)
{
  const char* const chave = "Numero_de_volumes";
  const Lista& arquivos = *projeto.getArquivos();
  int n = leContagem(f, chave);
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, chave);
    std::string nomeArquivo = leEntrada(f, chave);
    const Entrada entrada{chave, "", linha, nomeArquivo + "\n"};
    int k = arquivos.indiceDoNome(Item::nomeGuardavel(nomeArquivo.c_str()).c_str());
    if (k < 0) {
      if (deixaDependente(entrada, "Numero_de_arquivos", nomeArquivo))
        continue;
      throw ExcecaoBase(formataComValor("Volume faz referência a arquivo não associado: %s.", nomeArquivo).c_str());
    }
    std::string caminho;
    ArquivoAberto o = abreObjeto(linha, &caminho);
    VolumeUChar* v;
    try {
      v = constroiOuDeixa(o, caminho, entrada, [&](FILE* g) {
        return new VolumeUChar(g, static_cast<ArquivoVolumetrico*>(arquivos.get(k)));
      });
    } catch (std::bad_alloc&) {
      throw ExcecaoMemoriaInsuficiente(
          formataComValor("Nao conseguiu alocar memoria para volume a partir do arquivo %s.", caminho).c_str());
    }
    if (v != nullptr)
      projeto.adicionaVolume(v);
  }
}

// The three lines of a slice or polygonal slice: its object file (opened), its volume and its
// table, both required. Null (nothing opened, the entry left out) when one of them was left out.
LeituraDoProjeto::ArquivoAberto LeituraDoProjeto::leEntradaDeFatia(FILE* f, const char* chave, VolumeUChar** volume,
                                                                   Lut1D** lut, Entrada* entrada, std::string* caminho)
{
  std::string linha = leEntrada(f, chave);
  std::string nomeVolume = leEntrada(f, chave);
  std::string nomeLut = leEntrada(f, chave);
  *entrada = Entrada{chave, "", linha, nomeVolume + "\n" + nomeLut + "\n"};
  *volume = volumeDoNome(nomeVolume);
  if (*volume == nullptr) {
    if (deixaDependente(*entrada, "Numero_de_volumes", nomeVolume))
      return nullptr;
    throw ExcecaoBase(formataComValor("Fatia faz referência a volume não associado: %s.", nomeVolume).c_str());
  }
  *lut = lutDoNome(nomeLut);
  if (*lut == nullptr) {
    if (deixaDependente(*entrada, "Numero_de_luts1d", nomeLut))
      return nullptr;
    throw ExcecaoBase(formataComValor("Fatia faz referência a Lut1D não associada: %s.", nomeLut).c_str());
  }
  return abreObjeto(linha, caminho);
}

void LeituraDoProjeto::carregaFatias(FILE* f)
{
  int n = leContagem(f, "Numero_de_fatias");
  for (int i = 0; i < n; ++i) {
    VolumeUChar* v;
    Lut1D* lut;
    Entrada entrada;
    std::string caminho;
    ArquivoAberto o = leEntradaDeFatia(f, "Numero_de_fatias", &v, &lut, &entrada, &caminho);
    if (o)
      adia(std::move(o), caminho, entrada, v, lut);
  }
}

void LeituraDoProjeto::carregaHorizontes(FILE* f)
{
  const char* const chave = "Numero_de_horizontes";
  int n = leContagem(f, chave);
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, chave);
    std::string nomeVolume = leEntrada(f, chave);
    std::string nomeLut = leEntrada(f, chave);
    const Entrada entrada{chave, "", linha, nomeVolume + "\n" + nomeLut + "\n"};
    VolumeUChar* v = volumeDoNome(nomeVolume);
    // A horizon may have no volume; one whose volume was left out waits for it rather than lose
    // it at the next save.
    if (v == nullptr && nomeVolume != "NULL" && deixaDependente(entrada, "Numero_de_volumes", nomeVolume))
      continue;
    // A horizon saved without a table (written "NULL") takes the default one.
    Lut1D* lut = nomeLut == "NULL" && lutDoNome(nomeLut) == nullptr ? projeto.getLut1DPadrao() : lutDoNome(nomeLut);
    if (lut == nullptr) {
      if (deixaDependente(entrada, "Numero_de_luts1d", nomeLut))
        continue;
      throw ExcecaoBase(formataComValor("Horizonte faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    }
    std::string caminho;
    ArquivoAberto o = abreObjeto(linha, &caminho);
    if (Horizonte* h = constroiOuDeixa(o, caminho, entrada, [&](FILE* g) { return new Horizonte(g, v, lut); }))
      projeto.adicionaHorizonte(h);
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
  const char* const chave = "Numero_de_raios";
  int n = leContagemOpcional(f, chave);
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, chave);
    std::string nomeLut = leEntrada(f, chave);
    const Entrada entrada{chave, "", linha, nomeLut + "\n"};
    // Rays may have no table; they are saved with "NULL" and come back without one.
    Lut1D* lut = lutDoNome(nomeLut);
    if (lut == nullptr && nomeLut != "NULL") {
      if (deixaDependente(entrada, "Numero_de_luts1d", nomeLut))
        continue;
      throw ExcecaoBase(formataComValor("Raio faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    }
    std::string caminho;
    ArquivoAberto o = abreObjeto(linha, &caminho);
    Raios* r = constroiOuDeixa(o, caminho, entrada, [&](FILE* g) { return new Raios(g, lut); });
    if (r == nullptr)
      continue;
    projeto.adicionaRaios(r);
    r->recarregaFrentes();
  }
}

void LeituraDoProjeto::carregaPoligonais(FILE* f)
{
  const char* const chave = "Numero_de_poligonais";
  int n = leContagemOpcional(f, chave);
  for (int i = 0; i < n; ++i) {
    VolumeUChar* v;
    Lut1D* lut;
    Entrada entrada;
    std::string caminho;
    ArquivoAberto o = leEntradaDeFatia(f, chave, &v, &lut, &entrada, &caminho);
    if (o)
      adia(std::move(o), caminho, entrada, v, lut);
  }
}

void LeituraDoProjeto::carregaProbes(FILE* f)
{
  const char* const chave = "Numero_de_probes";
  int n = leContagemOpcional(f, chave);
  for (int i = 0; i < n; ++i) {
    std::string linha = leEntrada(f, chave);
    std::string nomeVolume = leEntrada(f, chave);
    std::string nomeLut = leEntrada(f, chave);
    const Entrada entrada{chave, "", linha, nomeVolume + "\n" + nomeLut + "\n"};
    VolumeUChar* v = volumeDoNome(nomeVolume);
    if (v == nullptr) {
      if (deixaDependente(entrada, "Numero_de_volumes", nomeVolume))
        continue;
      throw ExcecaoBase(formataComValor("Probe faz referência a volume não associado: %s.", nomeVolume).c_str());
    }
    Lut1D* lut = lutDoNome(nomeLut);
    if (lut == nullptr) {
      if (deixaDependente(entrada, "Numero_de_luts1d", nomeLut))
        continue;
      throw ExcecaoBase(formataComValor("Probe faz referência a Lut1D não associada: %s.", nomeLut).c_str());
    }
    std::string caminho;
    adia(abreObjeto(linha, &caminho), caminho, entrada, v, lut);
  }
}

// Projects saved before wells were kept have no wells section: they open as they were.
void LeituraDoProjeto::carregaPocos(FILE* f)
{
  const char* const chave = "Numero_de_pocos";
  int n = leContagemOpcional(f, chave);
  GridVolumetrico& grid = *projeto.getGrid();
  for (int i = 0; i < n; ++i) {
    const std::string linha = leEntrada(f, chave);
    std::string caminho;
    ArquivoAberto o = abreObjeto(linha, &caminho);
    if (Poco* p = constroiOuDeixa(o, caminho, Entrada{chave, "", linha, ""}, [&](FILE* g) { return new Poco(g, grid); }))
      projeto.adicionaPoco(p);
  }
}
