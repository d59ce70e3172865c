/*
 * Holds the description of a volume file (name, grid, sample type, value range, histogram,
 * quantiser), saves it as keyed text, loads it back, and compares it with a fresh reading of the
 * file. It also drives the making of a one-byte quantised copy: quantiza sets up buffers and the
 * copy, the step calls read, quantise and write traces, and terminaQuantizacao closes the copy and
 * frees the buffers. Steps run either trace by trace or through blocoQuantizacao, whose jobs share
 * the same buffers. Reading and writing of several traces fall back here on the one-trace calls,
 * and positional access does nothing. Path splitting helpers close the code.
 */
#include "ArquivoVolumetrico.h"

#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "LocalidadeC.h"
#include "MarcaDoTexto.h"
#include "Quantizador.h"
#include "TextoPersistente.h"
#include "abreParaLeitura.h"
#include "arquivo64.h"
#include "limitaInt.h"
#include "textoFormatado.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char* const CLASSE = "ArquivoVolumetrico";

// Width in bytes and display text of one sample type code.
struct TipoAtributo {
  int bytes;
  const char* texto;
};

// Type codes start at 1 and the table at 0, so code 6 is TIPOS[5], the one-byte integer. The codes
// are saved in projects: reordering the entries would change what a saved code means.
const TipoAtributo TIPOS[] = {
    {4, "Ponto flutuante padrao IBM BIG_ENDIAN (4 bytes)"},
    {4, "Inteiro de 4 bytes BIG_ENDIAN"},
    {2, "Inteiro de 2 bytes BIG_ENDIAN"},
    {4, "Inteiro de 4 bytes com ganho"},
    {4, "Ponto flutuante padrao IEEE (4 bytes)"},
    {1, "Inteiro com 1 byte"},
    {2, "Inteiro IBM_PC 2 bytes LITTLE_ENDIAN"},
    {4, "Ponto flutuante IBM_PC LITTLE_ENDIAN (4 bytes)"},
};

// Skips blanks (not line ends) and takes one expected character.
bool consome(FILE* f, char esperado)
{
  // An int, not a char, so that EOF stays distinct from every byte that can be read.
  int c;
  do {
    c = std::fgetc(f);
  } while (c == ' ' || c == '\t');
  if (c == esperado)
    return true;
  // The unexpected character goes back to the stream for the next reader; the blanks before it are
  // gone. EOF cannot be pushed back.
  if (c != EOF)
    std::ungetc(c, f);
  return false;
}

// The rest of the current line, its end included.
void fimDaLinha(FILE* f)
{
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '\n') {
  }
}

} // namespace

ArquivoVolumetrico::ArquivoVolumetrico() : Item(ARQUIVO_VOLUMETRICO) {}

// A null name becomes an empty one, as in setNomeArquivo.
ArquivoVolumetrico::ArquivoVolumetrico(const char* nome)
    : Item(ARQUIVO_VOLUMETRICO), nome_arquivo(nome != nullptr ? nome : "")
{
}

// Loads the fields in the exact order imprime writes them, after the Item part. The text is read
// strictly forward, so a field added or moved here must be added or moved in imprime too, and a
// new field needs a version check like the quantiser's.
ArquivoVolumetrico::ArquivoVolumetrico(FILE* f) : Item(f, ARQUIVO_VOLUMETRICO)
{
  LocalidadeC c;
  // The path whole, however long its folder.
  TextoPersistente::leCaminho(f, &nome_arquivo, CLASSE, "nome_arquivo");
  char valor[TextoPersistente::TAMANHO_PALAVRA];
  if (!grid.carrega(f))
    throw ExcecaoCargaObjetoPersistente(CLASSE, "grid");

  char chave[TextoPersistente::TAMANHO_PALAVRA];
  // The key is compared, not just the value taken, so a grid block that ended at the wrong place
  // is caught here instead of shifting every later field.
  if (!TextoPersistente::leChaveValor(f, chave, valor) || std::strcmp(chave, "atributos_por_amostra") != 0)
    throw ExcecaoCargaObjetoPersistente(CLASSE, "atributos_por_amosta");
  atributos_por_amostra = TextoPersistente::inteiroDoTexto(valor);
  bytes_por_atributo = TextoPersistente::leInteiro(f, CLASSE, "bytes_por_atributo");
  // The bytes per sample are not in the text; they are derived once both factors are known.
  recalculaBytesPorAmostra();
  codigo_do_tipo_do_atributo = TextoPersistente::leInteiro(f, CLASSE, "codigo_do_tipo_do_atributo");
  menor_valor = TextoPersistente::leReal(f, CLASSE, "menor_valor");
  maior_valor = TextoPersistente::leReal(f, CLASSE, "maior_valor");
  int n = TextoPersistente::leInteiro(f, CLASSE, "n_classes_histograma_salvo");
  // imprime writes no histogram line for a count of zero, so none is looked for then.
  if (n > 0 && !leHistograma(f, n))
    throw ExcecaoCargaObjetoPersistente(CLASSE, "histograma_salvo");

  // Text of version 0 has no quantiser line. Looking for one there would take whatever follows
  // this object in the stream, so the quantiser simply stays unset.
  if (Item::getVersaoCarga() >= 1) {
    if (!TextoPersistente::leChaveValor(f, chave, valor) || std::strcmp(chave, "tem_quantizador") != 0)
      throw ExcecaoCargaObjetoPersistente("ArquivoVolumetrco", "tem_quantizador");
    if (TextoPersistente::inteiroDoTexto(valor) != 0)
      quantizador = std::make_shared<Quantizador>(f);
  }
}

// Reads the histogram line of n classes. False means a malformed or short line; only a failed
// allocation throws.
bool ArquivoVolumetrico::leHistograma(FILE* f, int n)
{
  // "histograma_salvo = a, b, c": the classes are taken one by one as they are found, so a
  // count that the line does not back up fails without reserving room for it first.
  char chave[TextoPersistente::TAMANHO_PALAVRA];
  // The width leaves room for the terminator, so chave must hold at least 256 characters. The word
  // ends at a blank, which is why the writer's space before the equals sign matters: without it
  // the sign would be read as part of the key. The key's text is not compared.
  if (std::fscanf(f, "%255s", chave) != 1 || !consome(f, '='))
    return false;
  std::vector<int> classes;
  try {
    for (int i = 0; i < n; ++i) {
      int v;
      // The comma comes before each class but the first: with n = 3, "3, 0, 7" is taken as 3, then
      // comma and 0, then comma and 7. With n = 4 the same line fails at the missing fourth comma.
      if (i > 0 && !consome(f, ','))
        return false;
      if (std::fscanf(f, "%d", &v) != 1)
        return false;
      classes.push_back(v);
    }
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar histograma_salvo");
  }
  // Drops whatever is left on the line, so the next key is read from the start of a line.
  fimDaLinha(f);
  // The member changes only now, with all n classes read; a failure above leaves it as it was.
  histograma_salvo.swap(classes);
  return true;
}

// Copies the description and the non-finite counts, but neither the saved histogram nor the
// quantiser, nor anything of a quantisation in progress. The buffers are owned by raw pointers, so
// copying those would free them twice.
ArquivoVolumetrico::ArquivoVolumetrico(const ArquivoVolumetrico& o)
    : Item(o), nome_arquivo(o.nome_arquivo), identidadeArquivo(o.identidadeArquivo), grid(o.grid), gridLeitura(o.gridLeitura),
      atributos_por_amostra(o.atributos_por_amostra), bytes_por_atributo(o.bytes_por_atributo),
      codigo_do_tipo_do_atributo(o.codigo_do_tipo_do_atributo), bytesPorAmostra(o.bytesPorAmostra),
      menor_valor(o.menor_valor), maior_valor(o.maior_valor), amostrasNaN(o.amostrasNaN),
      amostrasMaisInfinito(o.amostrasMaisInfinito), amostrasMenosInfinito(o.amostrasMenosInfinito)
{
}

ArquivoVolumetrico::~ArquivoVolumetrico()
{
  // The block's jobs use the buffers, so its threads must end before the buffers are freed. The
  // quantised copy is not deleted here: it belongs to whoever asked for it.
  blocoQuantizacao.encerra();
  liberaBuffersQuantizacao();
}

// Writes the text that the constructor from a stream reads back; the order and the key names are
// the contract between the two.
void ArquivoVolumetrico::imprime(FILE* f)
{
  LocalidadeC c;
  Item::imprime(f);
  TextoPersistente::escreveNome(f, "nome_arquivo", nome_arquivo.c_str());
  grid.imprime(f);
  TextoPersistente::escreveInteiro(f, "atributos_por_amostra", atributos_por_amostra);
  TextoPersistente::escreveInteiro(f, "bytes_por_atributo", bytes_por_atributo);
  TextoPersistente::escreveInteiro(f, "codigo_do_tipo_do_atributo", codigo_do_tipo_do_atributo);
  TextoPersistente::escreveReal(f, "menor_valor", menor_valor);
  TextoPersistente::escreveReal(f, "maior_valor", maior_valor);
  int n = static_cast<int>(histograma_salvo.size());
  TextoPersistente::escreveInteiro(f, "n_classes_histograma_salvo", n);
  if (n > 0) {
    // The first class goes without a comma and each later one with its own in front, the form
    // leHistograma expects.
    std::fprintf(f, "histograma_salvo = %d", histograma_salvo[0]);
    for (int i = 1; i < n; ++i)
      std::fprintf(f, ", %d", histograma_salvo[i]);
    std::fprintf(f, "\n");
  }
  // The flag is written even without a quantiser, because a load of version 1 or later requires
  // the line.
  if (quantizador) {
    std::fprintf(f, "tem_quantizador = 1\n");
    quantizador->imprime(f);
  } else {
    std::fprintf(f, "tem_quantizador = 0\n");
  }
}

// Feeds the mark with the values imprime would save, straight from memory and without making the
// text. A field added to imprime should be added here as well, or a change in it would leave the
// mark the same.
void ArquivoVolumetrico::marcaArquivo(MarcaDoTexto& m) const
{
  marcaItem(m);
  m.texto(nome_arquivo.c_str());
  grid.marca(m);
  m.valor(atributos_por_amostra);
  m.valor(bytes_por_atributo);
  m.valor(codigo_do_tipo_do_atributo);
  m.valor(menor_valor);
  m.valor(maior_valor);
  // The count goes in before the classes, so an empty histogram contributes a value too; likewise
  // the presence flag goes before the quantiser's values below.
  m.valor(histograma_salvo.size());
  if (!histograma_salvo.empty())
    m.bytes(histograma_salvo.data(), histograma_salvo.size() * sizeof histograma_salvo[0]);
  const Quantizador* q = quantizador.get();
  m.valor(q != nullptr);
  if (q != nullptr) {
    m.valor(q->getLimiarInferior());
    m.valor(q->getLimiarSuperior());
    m.valor(q->getMenorValorOriginal());
    m.valor(q->getMaiorValorOriginal());
    m.valor(q->isSimetrico());
  }
}

const char* ArquivoVolumetrico::getNomeArquivo() const { return nome_arquivo.c_str(); }
int ArquivoVolumetrico::getBytesPorAmostra() const { return bytesPorAmostra; }
int ArquivoVolumetrico::getAtributosPorAmostra() const { return atributos_por_amostra; }
int ArquivoVolumetrico::getInlineInicial() const { return grid.getInlineInicial(); }
int ArquivoVolumetrico::getInlineFinal() const { return grid.getInlineFinal(); }
int ArquivoVolumetrico::getInlineIncremento() const { return grid.getInlineIncremento(); }
int ArquivoVolumetrico::getCrosslineInicial() const { return grid.getCrosslineInicial(); }
int ArquivoVolumetrico::getCrosslineFinal() const { return grid.getCrosslineFinal(); }
int ArquivoVolumetrico::getCrosslineIncremento() const { return grid.getCrosslineIncremento(); }
float ArquivoVolumetrico::getTempoInicial() const { return grid.getTempoInicial(); }
float ArquivoVolumetrico::getTempoFinal() const { return grid.getTempoFinal(); }
float ArquivoVolumetrico::getTempoIncremento() const { return grid.getTempoIncremento(); }

void ArquivoVolumetrico::getP1(double* x, double* y) const
{
  // getCantosGrid gives the four corners at once; c receives the three not wanted. getP2, getP3
  // and getP4 do the same with x and y moved along by one pair each.
  double c[6];
  grid.getCantosGrid(x, y, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
}

void ArquivoVolumetrico::getP2(double* x, double* y) const
{
  double c[6];
  grid.getCantosGrid(&c[0], &c[1], x, y, &c[2], &c[3], &c[4], &c[5]);
}

void ArquivoVolumetrico::getP3(double* x, double* y) const
{
  double c[6];
  grid.getCantosGrid(&c[0], &c[1], &c[2], &c[3], x, y, &c[4], &c[5]);
}

void ArquivoVolumetrico::getP4(double* x, double* y) const
{
  double c[6];
  grid.getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], x, y);
}

// Gives the object's own grid, not a copy: changes made through the pointer change this file's
// description, and the pointer lasts only as long as the object.
GridVolumetrico* ArquivoVolumetrico::getGrid() { return &grid; }

void ArquivoVolumetrico::getLimites(int* ii, int* if_, int* iinc, int* ci, int* cf, int* cinc, float* ti, float* tf,
                                    float* tinc) const
{
  grid.getLimites(ii, if_, iinc, ci, cf, cinc, ti, tf, tinc);
}

float ArquivoVolumetrico::getMenorValor() { return menor_valor; }
float ArquivoVolumetrico::getMaiorValor() { return maior_valor; }

// A negative NaN count marks that no counts are held: the answer is then false and the outputs are
// left untouched. Any output may be null.
bool ArquivoVolumetrico::getNaoFinitos(int64_t* nan, int64_t* mais, int64_t* menos) const
{
  if (amostrasNaN < 0)
    return false;
  if (nan != nullptr)
    *nan = amostrasNaN;
  if (mais != nullptr)
    *mais = amostrasMaisInfinito;
  if (menos != nullptr)
    *menos = amostrasMenosInfinito;
  return true;
}

// Stores the counts unchecked; a negative nan makes getNaoFinitos answer that there are none.
void ArquivoVolumetrico::setNaoFinitos(int64_t nan, int64_t mais, int64_t menos)
{
  amostrasNaN = nan;
  amostrasMaisInfinito = mais;
  amostrasMenosInfinito = menos;
}
VarreduraValores* ArquivoVolumetrico::criaVarreduraValores() { return nullptr; }
int ArquivoVolumetrico::getCodigoTipoAtributo() const { return codigo_do_tipo_do_atributo; }
// Null says that no copy can be made; criaCopiaGravavel passes it on, and quantiza by name then
// throws.
ArquivoVolumetrico* ArquivoVolumetrico::criaCopia() { return nullptr; }

// Ends the writing the normal way but swallows an ExcecaoBase, since the result is being given up
// anyway. Exceptions of other types still get out.
void ArquivoVolumetrico::abandonaEscrita()
{
  try {
    terminaEscrita();
  } catch (const ExcecaoBase&) {
  }
}

std::vector<std::string> ArquivoVolumetrico::getArquivosLidos() const
{
  if (nome_arquivo.empty())
    return {};
  return {nome_arquivo};
}

ArquivoVolumetrico* ArquivoVolumetrico::criaCopiaGravavel() { return criaCopia(); }
bool ArquivoVolumetrico::ehRemoto() const { return false; }

int64_t ArquivoVolumetrico::getTamanhoArquivo()
{
  return tamanhoDoArquivo(nome_arquivo.c_str());
}

// A file that cannot be opened measures 0, the same as an empty one; a file that opens but cannot
// be measured throws, with the system's message added.
int64_t ArquivoVolumetrico::tamanhoDoArquivo(const char* nome)
{
  // A FIFO at the name is not waited on, nor measured.
  FILE* f = abreStreamParaLeitura(nome);
  if (f == nullptr)
    return 0;
  int64_t tamanho = 0;
  int erro = 0;
  int r = tamanho64(f, &tamanho, &erro);
  // Closed before the result is looked at, so the stream is released on the throwing path too. The
  // error code was already kept in erro, out of reach of what fclose does to errno.
  std::fclose(f);
  if (r != 0) {
    ExcecaoBase e("Nao conseguiu obter o tamanho do arquivo.\n");
    e.acrescentaMensagemSistema(erro);
    throw e;
  }
  return tamanho;
}

void ArquivoVolumetrico::setGrid(const GridVolumetrico& g) { grid.copia(g); }

void ArquivoVolumetrico::setAtributosPorAmostra(int n)
{
  atributos_por_amostra = n;
  recalculaBytesPorAmostra();
}

void ArquivoVolumetrico::setCodigoTipoAtributo(int codigo)
{
  codigo_do_tipo_do_atributo = codigo;
  // An unknown code gives 0 bytes and leaves the current width alone. Code 6 with 3 attributes per
  // sample gives 1 byte per attribute and 3 per sample.
  int bytes = getBytesDoTipo(codigo);
  if (bytes > 0)
    bytes_por_atributo = bytes;
  recalculaBytesPorAmostra();
}

void ArquivoVolumetrico::setNomeArquivo(const char* nome)
{
  nome_arquivo = nome != nullptr ? nome : "";
  // The identity belonged to the file of the former name, so it is reset along with the name.
  identidadeArquivo = IdentidadeArquivo();
}

std::string ArquivoVolumetrico::confereDescricaoGuardada() { return ""; }

namespace {

// The grid as its text block (the form both descriptions keep it in).
std::string textoDoGrid(const GridVolumetrico& g)
{
  // open_memstream allocates the text and leaves it to the caller, hence the free below.
  char* dados = nullptr;
  size_t tamanho = 0;
  FILE* f = open_memstream(&dados, &tamanho);
  if (f == nullptr)
    return std::string();
  {
    LocalidadeC c;
    g.imprime(f);
  }
  // The pointer and the size are only sure to be current after a flush or close, so the string is
  // made after this call.
  std::fclose(f);
  std::string texto(dados, tamanho);
  std::free(dados);
  return texto;
}

// Values a description keeps with six decimals are the same within that rounding.
bool mesmoValor(float a, float b)
{
  // The tolerance is 1e-5 of the larger magnitude, and never under 1e-5. So 0.5 and 0.500004 are
  // the same, and so are 2000 and 2000.01, whose tolerance is about 0.02, while 2000 and 2000.1
  // differ. A NaN equals nothing, not even another NaN.
  return std::fabs(static_cast<double>(a) - b) <= 1e-5 * std::max({1.0, std::fabs(static_cast<double>(a)),
                                                                     std::fabs(static_cast<double>(b))});
}

bool mesmoQuantizador(const Quantizador* a, const Quantizador* b)
{
  // With at least one null, the pointers are equal only when both are: two absent quantisers
  // match, one absent does not.
  if (a == nullptr || b == nullptr)
    return a == b;
  return a->isSimetrico() == b->isSimetrico() && mesmoValor(a->getLimiarInferior(), b->getLimiarInferior()) &&
         mesmoValor(a->getLimiarSuperior(), b->getLimiarSuperior()) &&
         mesmoValor(a->getMenorValorOriginal(), b->getMenorValorOriginal()) &&
         mesmoValor(a->getMaiorValorOriginal(), b->getMaiorValorOriginal());
}

std::string textoQuantizador(const Quantizador* q)
{
  if (q == nullptr)
    return "nenhum";
  return textoFormatado("%s, limiares %g e %g, valores originais de %g a %g", q->isSimetrico() ? "simétrico" : "uniforme",
                        static_cast<double>(q->getLimiarInferior()), static_cast<double>(q->getLimiarSuperior()),
                        static_cast<double>(q->getMenorValorOriginal()),
                        static_cast<double>(q->getMaiorValorOriginal()));
}

} // namespace

// This object is the description kept and lido the one just read. Each entry is a Portuguese noun
// phrase that textoMudouDesdeOProjeto joins into a sentence, so a new entry needs its article and
// no capital or full stop.
std::vector<std::string> ArquivoVolumetrico::diferencasDe(const ArquivoVolumetrico& lido) const
{
  std::vector<std::string> diferencas;
  // The grids are compared through their saved text, so a difference too small to show in the
  // printed digits does not count as a change.
  if (textoDoGrid(grid) != textoDoGrid(lido.grid))
    diferencas.push_back("o grid");
  if (atributos_por_amostra != lido.atributos_por_amostra)
    diferencas.push_back(textoFormatado("os atributos por amostra (%d, antes %d)", lido.atributos_por_amostra,
                                        atributos_por_amostra));
  // A file that says nothing of its quantiser keeps the one the user chose for it.
  if (lido.getQuantizador() != nullptr && !mesmoQuantizador(getQuantizador(), lido.getQuantizador()))
    diferencas.push_back("o quantizador (" + textoQuantizador(lido.getQuantizador()) + "; antes " +
                         textoQuantizador(getQuantizador()) + ")");
  return diferencas;
}

// Takes over the description in lido. The file name, its identity, gridLeitura and the non-finite
// counts stay as they are.
void ArquivoVolumetrico::adotaDescricaoDe(const ArquivoVolumetrico& lido)
{
  grid.copia(lido.grid);
  atributos_por_amostra = lido.atributos_por_amostra;
  bytes_por_atributo = lido.bytes_por_atributo;
  codigo_do_tipo_do_atributo = lido.codigo_do_tipo_do_atributo;
  // Both factors must already be the new ones here.
  recalculaBytesPorAmostra();
  // A description without a quantiser keeps the current one, the same rule diferencasDe follows.
  // setQuantizador makes a copy, so lido can be destroyed afterwards.
  if (lido.getQuantizador() != nullptr)
    setQuantizador(lido.getQuantizador());
  menor_valor = lido.menor_valor;
  maior_valor = lido.maior_valor;
  // The saved histogram is dropped rather than carried over to the new description.
  setHistogramaSalvo(nullptr, 0);
}

std::string ArquivoVolumetrico::textoMudouDesdeOProjeto(const std::vector<std::string>& diferencas) const
{
  // No differences, no message: callers can test the text for being empty.
  if (diferencas.empty())
    return std::string();
  std::string lista;
  // The last entry is joined with " e " and the middle ones with a comma: two entries give "A e
  // B", three give "A, B e C". The first test must stay first, or a single entry would start with
  // " e ".
  for (size_t i = 0; i < diferencas.size(); ++i)
    lista += (i == 0 ? "" : i + 1 == diferencas.size() ? " e " : ", ") + diferencas[i];
  return textoFormatado("%s\n\nO volume mudou desde que o projeto foi salvo: %s %s. O projeto passa a ler o volume "
                        "com a descrição que ele tem agora.",
                        nome_arquivo.c_str(), diferencas.size() == 1 ? "mudou" : "mudaram", lista.c_str());
}

std::string ArquivoVolumetrico::textoNaoRelido(const ExcecaoBase& erro) const
{
  return textoFormatado("%s\n\nA descrição do volume não pôde ser lida de novo; o projeto usa a que guardou.\n\n%s",
                        nome_arquivo.c_str(), erro.getMensagem());
}

void ArquivoVolumetrico::recalculaBytesPorAmostra()
{
  // Values read from a file may be anything; the product stays an int.
  int64_t n = static_cast<int64_t>(atributos_por_amostra) * bytes_por_atributo;
  bytesPorAmostra = limitaInt(n);
}

int ArquivoVolumetrico::getBytesPorAtributo() const { return bytes_por_atributo; }
const GridVolumetrico& ArquivoVolumetrico::getGridLeitura() const { return gridLeitura; }

// The raw pointer is good only until the quantiser is replaced; a caller that must keep it longer
// takes the shared one below, since setQuantizador replaces the object instead of altering it.
Quantizador* ArquivoVolumetrico::getQuantizador() const { return quantizador.get(); }
std::shared_ptr<Quantizador> ArquivoVolumetrico::getQuantizadorCompartilhado() const { return quantizador; }

void ArquivoVolumetrico::setQuantizador(const Quantizador* q)
{
  // The copy is made before the current one goes, so q may be the file's own.
  quantizador = q != nullptr ? std::make_shared<Quantizador>(*q) : nullptr;
}

// Takes ownership without copying: q must come from new and belong to nobody else, as the shared
// pointer will delete it.
void ArquivoVolumetrico::adotaQuantizador(Quantizador* q) { quantizador.reset(q); }

// Shares the same object, so a change made to it through one file is seen by the others.
void ArquivoVolumetrico::compartilhaQuantizador(const std::shared_ptr<Quantizador>& q) { quantizador = q; }

// The old histogram goes first, so a false answer always means that none is held. For the same
// reason classes must not point into the current histogram.
bool ArquivoVolumetrico::setHistogramaSalvo(const int* classes, int n)
{
  histograma_salvo.clear();
  histograma_salvo.shrink_to_fit();
  if (classes == nullptr || n < 1)
    return false;
  try {
    histograma_salvo.assign(classes, classes + n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The caller provides room for getNClassesHistogramaSalvo() ints. On false nothing is written.
bool ArquivoVolumetrico::getHistogramaSalvo(int* classes) const
{
  if (histograma_salvo.empty())
    return false;
  std::memcpy(classes, histograma_salvo.data(), histograma_salvo.size() * sizeof(int));
  return true;
}

int ArquivoVolumetrico::getNClassesHistogramaSalvo() const { return static_cast<int>(histograma_salvo.size()); }

// Codes outside 1 to 8 get a text of their own instead of an index outside the table;
// getBytesDoTipo answers 0 for them.
const char* ArquivoVolumetrico::getTextoTipoAtributo(int codigo)
{
  if (codigo < 1 || codigo > 8)
    return "Desconhecido";
  return TIPOS[codigo - 1].texto;
}

int ArquivoVolumetrico::getBytesDoTipo(int codigo)
{
  if (codigo < 1 || codigo > 8)
    return 0;
  return TIPOS[codigo - 1].bytes;
}

void ArquivoVolumetrico::getDescricao(char* descricao, int capacidade)
{
  if (descricao == nullptr || capacidade <= 0)
    return;
  LocalidadeC c;
  // The virtual getters, so that each kind reports its own name, size and grid.
  int64_t tamanho = getTamanhoArquivo();
  int n = std::snprintf(
      descricao, capacidade,
      "Nome: %s\nTamanho do Arquivo de Amostras em Bytes: %" PRId64 "\nGrid do Arquivo:\n\tInline inicial = %d\n"
      "\tInline final = %d\n\tInline incremento = %d\n\tCrossline inicial = %d\n\tCrossline final = %d\n"
      "\tCrossline incremento = %d\n\tTempo inicial = %.2f\n\tTempo final = %.2f\n\tTempo incremento = %.2f\n"
      "Atributos por Amostra: %d\nBytes por Atributo: %d\nCódigo tipo Atributo: %s\nBytes por Amostra: %d\n"
      "Menor Valor: %.2f\nMaior Valor: %.2f\n",
      getNomeArquivo(), tamanho, getInlineInicial(), getInlineFinal(), getInlineIncremento(),
      getCrosslineInicial(), getCrosslineFinal(), getCrosslineIncremento(), getTempoInicial(), getTempoFinal(),
      getTempoIncremento(), atributos_por_amostra, bytes_por_atributo,
      getTextoTipoAtributo(codigo_do_tipo_do_atributo), bytesPorAmostra, menor_valor, maior_valor);
  // snprintf returns the length the whole text needed. At capacidade or more it was cut, though
  // still terminated, and there is no room to append the rest.
  if (n < 0 || n >= capacidade)
    return;
  // Samples left out of the range, when a scan found some.
  if (amostrasNaN + amostrasMaisInfinito + amostrasMenosInfinito > 0) {
    const int m = std::snprintf(descricao + n, capacidade - n,
                                "Amostras NaN: %" PRId64 "\nAmostras +inf: %" PRId64 "\nAmostras -inf: %" PRId64 "\n",
                                amostrasNaN, amostrasMaisInfinito, amostrasMenosInfinito);
    // The same test against what was left: with a capacity of 1000 and 700 used, a piece of 300 or
    // more was cut, because the terminator needs the last place.
    if (m < 0 || m >= capacidade - n)
      return;
    n += m;
  }
  char* resto = descricao + n;
  int livre = capacidade - n;
  if (!quantizador) {
    // Nothing is appended after this last piece, so being cut here needs no check.
    std::snprintf(resto, livre, " Arquivo não Quantizado!!");
  } else {
    std::snprintf(resto, livre,
                  "Arquivo com Quantizador Associado\nPropriedades do Quantizador:\n\tLimiar Inferior: %.2f\n"
                  "\tLimiar Superior: %.2f\n\tMaior Valor Original: %.2f\n\tMenor Valor Original: %.2f\n"
                  "\tSimetrico: %s\n",
                  quantizador->getLimiarInferior(), quantizador->getLimiarSuperior(),
                  quantizador->getMaiorValorOriginal(), quantizador->getMenorValorOriginal(),
                  quantizador->isSimetrico() ? "SIM" : "NÃO");
  }
}

// ---- Several traces at once ----

namespace {

// Each trace through the one-trace call until one fails: the traces done, a thrown failure
// kept in *falha.
template <class Uma>
int tracoATraco(int n, std::exception_ptr* falha, Uma uma)
{
  // i grows only after uma succeeds, so it is both the index of the failed trace and the number
  // done. *falha is set only by a throw; a plain false ends the loop with *falha untouched, which
  // lets callers tell the two endings apart.
  int i = 0;
  try {
    while (i < n && uma(i))
      ++i;
  } catch (...) {
    *falha = std::current_exception();
  }
  return i;
}

// The header of trace i of a block laid out passoHeader bytes apart (none without headers).
unsigned char* cabecalhoDe(unsigned char* headers, int i, size_t passoHeader)
{
  return headers != nullptr ? headers + static_cast<size_t>(i) * passoHeader : nullptr;
}

} // namespace

// The base works in order only. While these two answer false, the quantisation uses leTracos and
// gravaTracos; the positional calls below report zero traces done.
bool ArquivoVolumetrico::leituraPosicional() const { return false; }
bool ArquivoVolumetrico::escritaPosicional() const { return false; }
int ArquivoVolumetrico::leTracosEm(int64_t, int, float*, size_t, std::exception_ptr*) { return 0; }

int ArquivoVolumetrico::leTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t, float* tracos,
                                   size_t passo, std::exception_ptr* falha)
{
  // With headers asked for, zero traces are reported rather than traces whose headers were never
  // filled. gravaTracosEm with headers follows the same rule.
  return headers == nullptr ? leTracosEm(primeiro, n, tracos, passo, falha) : 0;
}
int ArquivoVolumetrico::gravaTracosEm(int64_t, int, const float*, size_t, std::exception_ptr*) { return 0; }
int ArquivoVolumetrico::gravaTracosEm(int64_t, int, const unsigned char*, size_t, std::exception_ptr*) { return 0; }

int ArquivoVolumetrico::gravaTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t,
                                      const unsigned char* tracos, size_t passo, std::exception_ptr* falha)
{
  return headers == nullptr ? gravaTracosEm(primeiro, n, tracos, passo, falha) : 0;
}

// Reads the next n traces in order. passo counts samples between trace starts and passoHeader
// bytes between headers; both may be larger than what a trace uses.
int ArquivoVolumetrico::leTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                                 std::exception_ptr* falha)
{
  return tracoATraco(n, falha, [&](int i) {
    return leTraco(cabecalhoDe(headers, i, passoHeader), tracos + static_cast<size_t>(i) * passo);
  });
}

int ArquivoVolumetrico::gravaTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                                    std::exception_ptr* falha)
{
  return tracoATraco(n, falha, [&](int i) {
    return gravaTraco(cabecalhoDe(headers, i, passoHeader), tracos + static_cast<size_t>(i) * passo);
  });
}

int ArquivoVolumetrico::gravaTracos(int n, unsigned char* headers, size_t passoHeader, unsigned char* tracos,
                                    size_t passo, std::exception_ptr* falha)
{
  return tracoATraco(n, falha, [&](int i) {
    return gravaTraco(cabecalhoDe(headers, i, passoHeader), tracos + static_cast<size_t>(i) * passo);
  });
}

// ---- The quantised copy ----

bool ArquivoVolumetrico::quantiza(Quantizador* q, const char* nome)
{
  ArquivoVolumetrico* copia = criaCopiaGravavel();
  if (copia == nullptr)
    throw ExcecaoMemoriaInsuficiente("ArquivoVolumetrico::quantiza, Erro criando copia do arquivo");
  copia->setNome(nome);
  copia->setNomeArquivo(nome);
  // The copy was made here, so it is handed over as owned: if the setup fails it is deleted. If it
  // succeeds, the caller finds it through getCopiaQuantizada and becomes responsible for it.
  return preparaQuantizacao(q, copia, true);
}

// Quantises into a copy supplied by the caller, which stays the caller's: a failed setup does not
// delete it.
bool ArquivoVolumetrico::quantiza(Quantizador* q, ArquivoVolumetrico* copia)
{
  if (copia == nullptr)
    return false;
  return preparaQuantizacao(q, copia, false);
}

// Sets up a run, in a fixed order: describe the copy, size the block, allocate by its capacity,
// open the copy for writing, then give the block its jobs. quantizando turns true only at the very
// end, so after any failure the step calls and terminaQuantizacao do nothing.
bool ArquivoVolumetrico::preparaQuantizacao(Quantizador* q, ArquivoVolumetrico* copia, bool copiaPropria)
{
  // A quantisation still held is given up first (its copy stays with whoever owns it).
  liberaBuffersQuantizacao();
  quantizando = false;
  copiaQuantizada = nullptr;
  // Undoes a setup that failed. The pointer to the copy is cleared so that getCopiaQuantizada
  // cannot return one just deleted.
  auto desiste = [&]() {
    liberaBuffersQuantizacao();
    if (copiaPropria)
      delete copia;
    copiaQuantizada = nullptr;
  };
  if (q == nullptr) {
    desiste();
    return false;
  }
  try {
    // Code 6 is the one-byte integer, one code for each attribute value.
    copia->setCodigoTipoAtributo(6);
    copia->setAtributosPorAmostra(atributos_por_amostra);
    // The copy covers the grid being read, which is the one its traces will come from, and not the
    // whole grid of the file.
    copia->setGrid(gridLeitura);
    copia->setQuantizador(q);

    // The run quantises with the caller's own object, while the copy got a duplicate from
    // setQuantizador. So q must outlive the run.
    quantizadorCopia = q;
    // Multiplied in 64 bits; a product that does not fit an int, or a negative one, becomes 0
    // samples per trace. porTraco below keeps the sizes at one or more.
    int64_t amostras = static_cast<int64_t>(gridLeitura.getNumTempos()) * atributos_por_amostra;
    if (amostras < 0 || amostras > INT32_MAX)
      amostras = 0;
    amostrasPorTraco = static_cast<int>(amostras);
    const int64_t porTraco = std::max<int64_t>(1, amostrasPorTraco);
    // Must come before getCapacidade, since the buffers are sized from the block as restarted for
    // this run.
    blocoQuantizacao.reinicia(gridLeitura.getNumTracos(), porTraco);
    tamanhoHeaderQuantizacao = std::max(0, getTamanhoHeaderTraco());
    const int capacidade = blocoQuantizacao.getCapacidade();
    bufferHeader = alocaVetorHeader(capacidade);
    // One slot of porTraco values for each trace the block can hold: 500 samples and a capacity of
    // 64 give 32000 floats and as many codes.
    size_t n = static_cast<size_t>(porTraco) * static_cast<size_t>(capacidade);
    bufferCodigos = new (std::nothrow) unsigned char[n];
    if (bufferCodigos == nullptr)
      throw ExcecaoMemoriaInsuficiente("ArquivoVolumetrico::quantiza, Erro criando buffer para o traco quantizado");
    bufferReais = new (std::nothrow) float[n];
    if (bufferReais == nullptr)
      throw ExcecaoMemoriaInsuficiente("ArquivoVolumetrico::quantiza, Erro criando o buffer para o traco");
    tracosAQuantizar = gridLeitura.getNumTracos();
    copiaQuantizada = copia;
    // The copy must be open before the jobs are set: preparaBlocoQuantizacao asks it whether it
    // can write at offsets, and ArquivoSegY, for one, says no while it is not writing.
    if (!copia->iniciaEscrita()) {
      desiste();
      return false;
    }
    preparaBlocoQuantizacao();
  } catch (...) {
    desiste();
    throw;
  }
  tracosQuantizados = 0;
  erroQuantizacao = false;
  mensagemErroQuantizacao.clear();
  quantizando = true;
  return true;
}

ArquivoVolumetrico* ArquivoVolumetrico::getCopiaQuantizada() const { return copiaQuantizada; }

// Does one trace, using only the first slot of the buffers and the in-order calls. False means
// either the end or a failure; getErroQuantizacao tells which. The block knows nothing of traces
// done this way, so a run should keep to this call or to quantizaProximosTracos.
bool ArquivoVolumetrico::quantizaProximoTraco()
{
  if (!quantizando || erroQuantizacao || tracosQuantizados >= tracosAQuantizar)
    return false;
  try {
    if (!leTraco(bufferHeader, bufferReais)) {
      erroQuantizacao = true;
      return false;
    }
    quantizadorCopia->quantiza(bufferReais, bufferCodigos, amostrasPorTraco);
    if (!copiaQuantizada->gravaTraco(bufferHeader, bufferCodigos)) {
      erroQuantizacao = true;
      return false;
    }
  } catch (const ExcecaoBase& e) {
    erroQuantizacao = true;
    mensagemErroQuantizacao = e.getMensagem();
    return false;
  }
  // Counted only once written, so the count never includes a trace the copy lacks.
  ++tracosQuantizados;
  return true;
}

// Advances the run by one step of the block and returns how many traces it gained. Zero means the
// end or a failure, told apart by getErroQuantizacao.
int ArquivoVolumetrico::quantizaProximosTracos()
{
  if (!quantizando || erroQuantizacao || tracosQuantizados >= tracosAQuantizar)
    return 0;
  const int antes = tracosQuantizados;
  try {
    // passo returns the total done so far, not the gain, so it replaces the count instead of being
    // added to it.
    tracosQuantizados = static_cast<int>(blocoQuantizacao.passo());
  } catch (const ExcecaoBase& e) {
    // Traces finished before the failure are still counted.
    tracosQuantizados = static_cast<int>(blocoQuantizacao.getFeitos());
    erroQuantizacao = true;
    mensagemErroQuantizacao = e.getMensagem();
    return 0;
  }
  if (blocoQuantizacao.terminado() && tracosQuantizados == antes) {
    // A reading that ends before the grid does is a failed trace too.
    if (tracosQuantizados < tracosAQuantizar)
      erroQuantizacao = true;
    return 0;
  }
  // Never 0 while the run goes on, because callers stop at 0: from 128 to 192 traces gives 64, and
  // a step that gained none in an unfinished run gives 1.
  return std::max(1, tracosQuantizados - antes);
}

void ArquivoVolumetrico::setThreadsQuantizacao(int threads) { blocoQuantizacao.setThreads(threads); }
void ArquivoVolumetrico::pausaQuantizacao() { blocoQuantizacao.pausa(); }
void ArquivoVolumetrico::continuaQuantizacao() { blocoQuantizacao.continua(); }
// Ends only the threads. The buffers and the open copy remain, so terminaQuantizacao must still be
// called.
void ArquivoVolumetrico::paraQuantizacao() { blocoQuantizacao.encerra(); }

// Gives the block its three jobs: read traces de to ate into the buffers, quantise one trace in
// its slot, and write traces de to ate to the copy. The two flags passed at the end tell it
// whether reading and writing go by position.
void ArquivoVolumetrico::preparaBlocoQuantizacao()
{
  // Trace i of the run lives at posicao(i) of the buffers; a piece's traces side by side.
  const size_t a = static_cast<size_t>(amostrasPorTraco);
  // Without a header buffer the step is 0 and every header pointer is null, which the trace calls
  // take as no headers.
  const size_t h = bufferHeader != nullptr ? static_cast<size_t>(tamanhoHeaderQuantizacao) : 0;
  const bool lePosicional = leituraPosicional();
  const bool gravaPosicional = copiaQuantizada->escritaPosicional();
  auto lugar = [this](int64_t i) { return static_cast<size_t>(blocoQuantizacao.posicao(i)); };
  auto cabecalho = [this, h, lugar](int64_t i) { return bufferHeader != nullptr ? bufferHeader + lugar(i) * h : nullptr; };
  // The jobs capture the sizes and flags by value but reach the buffers, the quantiser and the
  // copy through this, when they run. Those members must therefore stay in place until the threads
  // have ended.
  blocoQuantizacao.setTrabalho(
      [=](int64_t de, int64_t ate, std::exception_ptr& falha) -> int64_t {
        // ate is one past the last trace: de = 64 and ate = 96 make 32 traces.
        const int n = static_cast<int>(ate - de);
        float* reais = bufferReais + lugar(de) * a;
        // A reading that ends before the grid does stops the run; quantizaProximosTracos tells it.
        return lePosicional ? leTracosEm(de, n, cabecalho(de), h, reais, a, &falha)
                            : leTracos(n, cabecalho(de), h, reais, a, &falha);
      },
      [=](int, int64_t i) {
        // The same offset serves both buffers, since there is one code for each real.
        const size_t k = lugar(i) * a;
        quantizadorCopia->quantiza(bufferReais + k, bufferCodigos + k, amostrasPorTraco);
      },
      [=](int64_t de, int64_t ate) {
        std::exception_ptr falha;
        const int n = static_cast<int>(ate - de);
        unsigned char* codigos = bufferCodigos + lugar(de) * a;
        const int gravados = gravaPosicional
                                 ? copiaQuantizada->gravaTracosEm(de, n, cabecalho(de), h, codigos, a, &falha)
                                 : copiaQuantizada->gravaTracos(n, cabecalho(de), h, codigos, a, &falha);
        // The original failure goes first, to keep its message for mensagemErroQuantizacao.
        if (falha)
          std::rethrow_exception(falha);
        // Fewer traces written without an exception is a failure as well; it has to be thrown, as
        // this job has no return value to tell it.
        if (gravados < n)
          throw ExcecaoBase();
      },
      lePosicional, gravaPosicional);
}

// Closes the run, whole or not. A second call, or one without a run, returns false and touches
// nothing. copiaQuantizada stays set, so the copy can still be fetched afterwards.
bool ArquivoVolumetrico::terminaQuantizacao()
{
  if (!quantizando)
    return false;
  quantizando = false;
  // The threads first: nothing reads or writes once the copy is closed.
  blocoQuantizacao.encerra();
  // The larger count is right in both modes: the block may have finished traces since the last
  // step, and it has counted none if the run went trace by trace.
  tracosQuantizados = std::max(tracosQuantizados, static_cast<int>(blocoQuantizacao.getFeitos()));
  try {
    bool ok = true;
    // Only a run that wrote every trace is closed as complete; otherwise the writing is abandoned
    // and ok stays true. That is why quantizaTudo also looks at erroQuantizacao.
    if (!erroQuantizacao && tracosQuantizados >= tracosAQuantizar)
      ok = copiaQuantizada->terminaEscrita();
    else
      copiaQuantizada->abandonaEscrita();
    liberaBuffersQuantizacao();
    return ok;
  } catch (...) {
    liberaBuffersQuantizacao();
    throw;
  }
}

// Each pointer is cleared after its delete, so calling this again is harmless: terminaQuantizacao,
// a new setup and the destructor may all do it.
void ArquivoVolumetrico::liberaBuffersQuantizacao()
{
  delete[] bufferCodigos;
  bufferCodigos = nullptr;
  delete[] bufferReais;
  bufferReais = nullptr;
  delete[] bufferHeader;
  bufferHeader = nullptr;
}

float ArquivoVolumetrico::getProgressoQuantizacao() const
{
  // Before any setup, or with an empty grid, the progress is 0 and nothing is divided by zero.
  if (tracosAQuantizar <= 0)
    return 0.0f;
  return static_cast<float>(tracosQuantizados) / static_cast<float>(tracosAQuantizar);
}

bool ArquivoVolumetrico::getErroQuantizacao() const { return erroQuantizacao; }
const std::string& ArquivoVolumetrico::getMensagemErroQuantizacao() const { return mensagemErroQuantizacao; }

// Runs the whole quantisation and returns the copy, which the caller must delete. Null means that
// it failed; the partial copy object is then already deleted.
ArquivoVolumetrico* ArquivoVolumetrico::quantizaTudo(Quantizador* q, const char* nome)
{
  if (!quantiza(q, nome))
    return nullptr;
  // Kept aside so that each failing path below can delete the copy and also clear the member,
  // which would otherwise point to a deleted object.
  ArquivoVolumetrico* copia = copiaQuantizada;
  while (quantizaProximoTraco()) {
  }
  bool ok = false;
  try {
    ok = terminaQuantizacao() && !erroQuantizacao;
  } catch (...) {
    delete copia;
    copiaQuantizada = nullptr;
    throw;
  }
  if (!ok) {
    delete copia;
    copiaQuantizada = nullptr;
    return nullptr;
  }
  return copia;
}

// The same run into the caller's copy, which is not deleted on failure.
bool ArquivoVolumetrico::quantizaTudo(Quantizador* q, ArquivoVolumetrico* copia)
{
  if (!quantiza(q, copia))
    return false;
  while (quantizaProximoTraco()) {
  }
  return terminaQuantizacao() && !erroQuantizacao;
}

// ---- Paths ----

void separaCaminho(const std::string& caminho, std::string* pasta, std::string* nome, std::string* extensao)
{
  // Only a dot after the last separator starts an extension: "dir.d/vol" has none.
  size_t barra = caminho.find_last_of("/\\");
  // For "/dados/vol.sgy" barra is 6, the name starts at 7 and the dot is at 10, giving "/dados",
  // "vol" and "sgy". Without a separator the name starts at 0.
  size_t inicioNome = barra == std::string::npos ? 0 : barra + 1;
  size_t ponto = caminho.find_last_of('.');
  // A dot inside a folder's name is discarded. Of several dots in the file name the last one
  // counts: "a.b.SGY" gives "a.b" and "sgy".
  if (ponto != std::string::npos && ponto < inicioNome)
    ponto = std::string::npos;
  // The folder comes without its separator, so "/vol" and "vol" both give an empty one. caminho
  // must not be one of the output strings, because the later parts are still cut from it.
  if (pasta != nullptr)
    *pasta = barra == std::string::npos ? std::string() : caminho.substr(0, barra);
  if (nome != nullptr)
    *nome = caminho.substr(inicioNome, ponto == std::string::npos ? std::string::npos : ponto - inicioNome);
  if (extensao != nullptr) {
    *extensao = ponto == std::string::npos ? std::string() : caminho.substr(ponto + 1);
    // Lower case, so that extensions compare regardless of how they were typed. The cast to
    // unsigned char is needed because tolower is undefined for negative values, which accented
    // bytes would be where char is signed.
    for (char& c : *extensao)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
}

// No sizes are passed, so each buffer must hold its part and the terminator; the length of caminho
// plus one is enough for any of them. A null path counts as empty, and a null output is skipped.
void separaCaminho(const char* caminho, char* pasta, char* nome, char* extensao)
{
  std::string p, n, e;
  separaCaminho(std::string(caminho != nullptr ? caminho : ""), &p, &n, &e);
  if (pasta != nullptr)
    std::memcpy(pasta, p.c_str(), p.size() + 1);
  if (nome != nullptr)
    std::memcpy(nome, n.c_str(), n.size() + 1);
  if (extensao != nullptr)
    std::memcpy(extensao, e.c_str(), e.size() + 1);
}
