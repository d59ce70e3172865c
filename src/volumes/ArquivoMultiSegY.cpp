/*
 * Handles a volume split over several SEG-Y parts that a small text description lists in inline
 * order. Building from a path parses the description into the grid, the amplitude limits and the
 * index of parts, then takes the sampling from the first part. A reading keeps two parts open, the
 * current one and the next one waiting at its first trace, and carregaTraco passes from one to the
 * other. A writing runs iniciaEscrita, gravaTraco and terminaEscrita, and puts the parts and the
 * description in one GravacaoConjunto that is confirmed at the end. Both directions share
 * parteAtual, numeroParte and the layout, so an object is either reading or writing.
 */
#include "ArquivoMultiSegY.h"

#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoBase.h"
#include "ExcecaoArquivoMultiSegY.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "GravacaoArquivo.h"
#include "LeituraConjunto.h"
#include "LocalidadeC.h"
#include "MarcaDoTexto.h"
#include "Quantizador.h"
#include "SegY.h"
#include "TextoPersistente.h"
#include "abreParaLeitura.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include <sys/stat.h>
#include <typeinfo>

// One limit shared by the objects of the class: setLimiteBytesParte changes it for a writing
// already under way too, as it is consulted before each trace.
int64_t ArquivoMultiSegY::limiteBytesParte = ArquivoMultiSegY::LIMITE_BYTES_PARTE;

namespace {

const char* const CLASSE_MULTISEGY = "ArquivoMultiSegY";

// The position in a description path of its ".MSY" or ".msy" (npos when neither).
size_t posicaoSufixoDe(const std::string& caminho)
{
  // The last occurrence counts, so a folder with the suffix does not mislead: in "/x.msy/vol.MSY"
  // the positions are 10 and 2, and 10 is returned. Mixed case such as ".Msy" is not found.
  const size_t a = caminho.rfind(".MSY");
  const size_t b = caminho.rfind(".msy");
  // npos is the largest size_t, so std::max would pick it when just one of the spellings is
  // present; both cases have to be settled first.
  if (a == std::string::npos)
    return b;
  if (b == std::string::npos)
    return a;
  return std::max(a, b);
}
// imprime writes these keys in this order. The project constructor uses their lengths to find
// where the value begins, so a key changed here shifts the text cut from projects already saved.
const char* const CHAVES_LINHAS[6] = {"_linha1HeaderGrid", "_linha2HeaderGrid", "_linha3HeaderGrid",
                                      "_linha4HeaderGrid", "_linha5HeaderGrid", "_linha1HeaderIndice"};
// Trace-header fields.
const int TR_ATRASO_MULTISEGY = 108;
const int TR_INTERVALO_MULTISEGY = 116;
// Offset inside the binary header, not the trace header: the interval used when the first trace
// carries zero.
const int BIN_INTERVALO_MULTISEGY = 16;

// Closes a stream when it goes out of scope.
struct Fecha {
  // Owned from the moment the guard is built, so the description is closed also when leDescricao
  // throws halfway.
  FILE* f;
  ~Fecha()
  {
    if (f != nullptr)
      std::fclose(f);
  }
};

// Brings a line loaded from a project to the length that the buffer in leDescricao allows; null
// becomes an empty string.
std::string cortaLinha(const char* texto)
{
  std::string s(texto != nullptr ? texto : "");
  if (s.size() > static_cast<size_t>(ArquivoMultiSegY::TAMANHO_LINHA))
    s.resize(ArquivoMultiSegY::TAMANHO_LINHA);
  return s;
}

// The text after the last '/' or '\'.
std::string semPasta(const std::string& caminho)
{
  // The description lists parts without their folder, and leDescricao puts the description's own
  // folder before them, so a set can be moved as a whole.
  size_t b = caminho.find_last_of("/\\");
  return b == std::string::npos ? caminho : caminho.substr(b + 1);
}

[[noreturn]] void linhaInvalida(int linha)
{
  char texto[96];
  std::snprintf(texto, sizeof texto, "Nao conseguiu ler a linha %d do arquivo de cabecalho MSY.", linha);
  throw ExcecaoArquivoMultiSegY(texto);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction.

ArquivoMultiSegY::ArquivoMultiSegY(const char* caminho) : ArquivoSegY()
{
  // The one order iniciaLeitura accepts; another value makes it throw.
  _ordem = 0;
  const std::string c = caminho != nullptr ? caminho : "";
  std::string extensao;
  separaCaminho(c, nullptr, nullptr, &extensao);
  if (extensao != "msy")
    throw ExcecaoArquivoMultiSegY("Sufixo do nome do arquivo diferente de \".MSY\" ou \".msy\".");
  // Must be set before leDescricao, which finds the single part of a description without an index
  // through posicaoSufixo, and that looks at nome_arquivo.
  nome_arquivo = c;
  verificaConjunto(c);
  struct stat st;
  FILE* f = abreStreamParaLeituraOuFalha(c, &st);
  {
    Fecha fecha{f};
    try {
      leDescricao(f, c);
    } catch (const ExcecaoArquivoMultiSegY& e) {
      // What is wrong is told with the file it is in (a name may hold anything another user
      // left there).
      const std::string prefixo = ExcecaoArquivoMultiSegY("").getMensagem();
      std::string texto = e.getMensagem();
      // The exception class puts its own prefix before the text. Without this cut the message
      // thrown below would carry the prefix twice, once in the middle.
      if (texto.compare(0, prefixo.size(), prefixo) == 0)
        texto.erase(0, prefixo.size());
      throw ExcecaoArquivoMultiSegY((c + "\n\n" + texto).c_str());
    }
  }
  // The description and the parts it lists, as they are now, are the ones every reading reads.
  identidadeArquivo = IdentidadeArquivo(st);
  // Comes before the sampling is read, because leAmostragemDaPrimeiraParte checks the opened part
  // against the identity recorded here.
  registraPartes();
  leAmostragemDaPrimeiraParte();
  const int n = indice.getNumero();
  amostragemNasPartes();
  // leDescricao accepts a last part that ends beyond the volume. It is brought back here: with a
  // volume ending at inline 500 and a last part listed up to 520, the entry ends at 500.
  GridVolumetrico& ultima = indice[n - 1].grid;
  ultima.setInlineFinal(grid.getInlineFinal());
  ultima.setCrosslineFinal(grid.getCrosslineFinal());
  calculaLayoutArquivo();
}

// Reads in the order terminaEscrita writes: five free lines, seven value lines (6 to 12), a title
// line for the index and then the entries. The numbers given to le and linhaInvalida serve the
// error message; they do not move the stream, so the calls must stay in file order.
void ArquivoMultiSegY::leDescricao(FILE* f, const std::string& caminho)
{
  // Numbers in the description use a decimal point, so they are parsed under the C locale whatever
  // the user's own is.
  LocalidadeC localidade;
  char linha[TAMANHO_LINHA + 1];
  // The line buffer of the value lines: long enough for any value a writer puts there.
  char valor[1024];
  if (TextoPersistente::leLinha(f, linha, sizeof linha) == nullptr)
    throw ExcecaoArquivoMultiSegY("Nao identificou primeira linha do arquivo de cabecalho MSY.");
  linhas[0] = linha;
  for (int i = 1; i < 5; ++i)
    linhas[i] = TextoPersistente::leLinha(f, linha, sizeof linha) != nullptr ? linha : "";

  auto le = [&](int numero) {
    if (TextoPersistente::leLinha(f, valor, sizeof valor) == nullptr)
      linhaInvalida(numero);
    return valor;
  };
  int incInline = 0, incCrossline = 0;
  // Two words are skipped before the colon, so "Incremento inline : 2" gives 2. A blank in the
  // format matches a run of blanks of any length, none included, which lets the writer pad its
  // columns.
  if (std::sscanf(le(6), "%*s %*s : %d", &incInline) != 1)
    linhaInvalida(6);
  if (std::sscanf(le(7), "%*s %*s : %d", &incCrossline) != 1)
    linhaInvalida(7);
  double x[4], y[4];
  int ilInicial = 0, xlInicial = 0, ilFinal = 0, xlFinal = 0;
  if (std::sscanf(le(8), "P1 : ( %lf, %lf) Inline: %d Xline: %d", &x[0], &y[0], &ilInicial, &xlInicial) != 4)
    linhaInvalida(8);
  // The inline and crossline of P2 and P3 are matched but not stored, as P1 and P4 already give
  // the ranges; values under %*d are not counted, hence 2 and not 4.
  if (std::sscanf(le(9), "P2 : ( %lf, %lf) Inline: %*d Xline: %*d", &x[1], &y[1]) != 2)
    linhaInvalida(9);
  if (std::sscanf(le(10), "P3 : ( %lf, %lf) Inline: %*d Xline: %*d", &x[2], &y[2]) != 2)
    linhaInvalida(10);
  if (std::sscanf(le(11), "P4 : ( %lf, %lf) Inline: %d Xline: %d", &x[3], &y[3], &ilFinal, &xlFinal) != 4)
    linhaInvalida(11);
  float menor = 0.0f, maior = 0.0f;
  if (std::sscanf(le(12), "AmplMin=%f AmplMax=%f", &menor, &maior) != 2)
    linhaInvalida(12);
  // The time range stays at zero here: the description has no sampling, and leAmostragem fills it
  // from the first part.
  grid.setLimites(ilInicial, ilFinal, incInline, xlInicial, xlFinal, incCrossline, 0.0f, 0.0f, 0.0f);
  grid.setCantos(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
  menor_valor = menor;
  maior_valor = maior;

  std::string pasta;
  separaCaminho(caminho, &pasta, nullptr, nullptr);
  if (TextoPersistente::leLinha(f, linha, sizeof linha) != nullptr) {
    linhas[5] = linha;
    for (;;) {
      char nome[TAMANHO_NOME_PARTE + 1];
      int il1, xl11, xl12, il2, xl21, xl22;
      double px[4], py[4];
      // An entry is fifteen values, written over three lines: the name, the first inline and the
      // last inline. The first entry that does not give all fifteen, the end of the file included,
      // ends the list without an error; if that leaves the volume's last inline out, the check at
      // the end refuses the description.
      if (std::fscanf(f, "%255s %d %d %lf %lf %d %lf %lf %d %d %lf %lf %d %lf %lf", nome, &il1, &xl11, &px[0],
                      &py[0], &xl12, &px[1], &py[1], &il2, &xl21, &px[2], &py[2], &xl22, &px[3], &py[3]) != 15)
        break;
      EntradaIndice e;
      e.nomeArquivo = pasta.empty() ? std::string(nome) : pasta + "/" + nome;
      // The entry's grid takes the volume's whole crossline range, even when the part begins or
      // ends in the middle of an inline. The real ends are kept in the four cdp fields.
      e.grid.setLimites(il1, il2, incInline, xlInicial, xlFinal, incCrossline, 0.0f, 0.0f, 0.0f);
      e.grid.setCantos(px[0], py[0], px[1], py[1], px[2], py[2], px[3], py[3]);
      e.cdpInicial_linhaInicial = xl11;
      e.cdpFinal_linhaInicial = xl12;
      e.cdpInicial_linhaFinal = xl21;
      e.cdpFinal_linhaFinal = xl22;
      if (!indice.adiciona(e))
        throw ExcecaoMemoriaInsuficiente("ArquivoMultiSegY::ArquivoMultiSegY");
    }
  } else {
    linhas[5] = "Indice:";
    // Without an index the volume is a single part whose path is the description's without the
    // suffix: "/d/vol.msy" stands for the part "/d/vol".
    const size_t p = posicaoSufixo();
    if (p == std::string::npos)
      throw ExcecaoArquivoMultiSegY("Nao conseguiu identificar arquivo contendo a unica parte segy do dado MSY.");
    EntradaIndice e;
    e.nomeArquivo = caminho.substr(0, p);
    e.grid.copia(grid);
    e.cdpInicial_linhaInicial = e.cdpInicial_linhaFinal = grid.getCrosslineInicial();
    e.cdpFinal_linhaInicial = e.cdpFinal_linhaFinal = grid.getCrosslineFinal();
    if (!indice.adiciona(e))
      throw ExcecaoMemoriaInsuficiente("ArquivoMultiSegY::ArquivoMultiSegY");
  }

  const int n = indice.getNumero();
  // The test for no parts comes first, so the index is not accessed when empty. Only the two ends
  // are compared: gaps between parts are accepted, and a reading delivers their nodes as dummies.
  if (n == 0 || indice[0].grid.getInlineInicial() != grid.getInlineInicial() ||
      indice[n - 1].grid.getInlineFinal() < grid.getInlineFinal())
    throw ExcecaoArquivoMultiSegY("Grid do dado MSY nao esta todo coberto pelas partes identificadas.");
}

void ArquivoMultiSegY::registraPartes()
{
  for (int i = 0; i < indice.getNumero(); ++i) {
    struct stat st;
    // A part that cannot be found is not refused here; it gets a default identity.
    indice[i].identidade = ::stat(indice[i].nomeArquivo.c_str(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  }
}

IdentidadeArquivo ArquivoMultiSegY::getIdentidadeParteLeitura(int parte) const { return indice[parte].identidade; }

void ArquivoMultiSegY::leAmostragemDaPrimeiraParte()
{
  SegY leitor(indice[0].nomeArquivo.c_str());
  // The check is made on the descriptor already open, so it speaks of the very file the sampling
  // is read from, even if the name changes hands meanwhile.
  confereAberto(leitor.getDescritor(), indice[0].nomeArquivo, indice[0].identidade);
  // A part written by the program says in its block how it is to be read; other parts are read
  // with the reader's defaults until the user chooses others (aplicaLeitor).
  aplicaBlocoPrivado(&leitor);
  // The reader must already have the block's settings, since the volume's parameters and then the
  // sampling are taken from it.
  parametrosDoLeitor(&leitor);
  leAmostragem(leitor);
}

// Copies the volume's time range into the entries and leaves their inlines and crosslines alone.
// Needed after each change of the grid's sampling or of the index, and before
// calculaLayoutArquivo.
void ArquivoMultiSegY::amostragemNasPartes()
{
  const int n = indice.getNumero();
  for (int i = 0; i < n; ++i) {
    GridVolumetrico& g = indice[i].grid;
    g.setLimites(g.getInlineInicial(), g.getInlineFinal(), g.getInlineIncremento(), g.getCrosslineInicial(),
                 g.getCrosslineFinal(), g.getCrosslineIncremento(), grid.getTempoInicial(), grid.getTempoFinal(),
                 grid.getTempoIncremento());
  }
}

void ArquivoMultiSegY::aplicaLeitor(SegY* leitor)
{
  if (leitor == nullptr)
    return;
  parametrosDoLeitor(leitor);
  // The order matters: the sampling depends on the parameters just taken (the samples are divided
  // by atributos_por_amostra), the parts copy the sampling, and the layout is computed from the
  // result.
  leAmostragem(*leitor);
  amostragemNasPartes();
  calculaLayoutArquivo();
  // leAmostragem has read a trace header, so the caller's reader is put back at the first trace.
  leitor->posicionaPrimeiroTraco();
}

// Opens the parts one by one. A part that cannot serve the volume ends the check with an
// exception; bytes left over at a part's end are only told, in the text returned, which is empty
// when there is nothing to tell.
std::string ArquivoMultiSegY::verificaPartes() const
{
  std::string aviso;
  const int n = indice.getNumero();
  for (int i = 0; i < n; ++i) {
    const EntradaIndice& e = indice[i];
    std::unique_ptr<SegY> leitor(abreLeitor(e.nomeArquivo));
    char h[SegY::TAMANHO_HEADER_TRACO];
    leitor->posicionaPrimeiroTraco();
    char texto[TAMANHO_NOME_PARTE + 400];
    if (leitor->leHeaderTraco(h) != 0) {
      std::snprintf(texto, sizeof texto, "A parte %s nao tem nenhum traco.", e.nomeArquivo.c_str());
      throw ExcecaoArquivoMultiSegY(texto);
    }
    // The position comes from the header bytes chosen for the volume. A first trace outside the
    // grid usually means wrong byte positions, which is why the message shows both bytes and the
    // grid's limits.
    const int il = leitor->getLine(h), xl = leitor->getCrossline(h);
    if (!grid.contemTraco(il, xl)) {
      std::snprintf(texto, sizeof texto,
                    "A parte %s nao tem tracos no grid do volume: seu primeiro traco tem inline %d e crossline %d "
                    "(lidas nos bytes %d e %d do cabecalho do traco),\nfora do grid (inlines %d a %d, crosslines "
                    "%d a %d).",
                    e.nomeArquivo.c_str(), il, xl, _byteLineNumber, _byteCDPNumber, grid.getInlineInicial(),
                    grid.getInlineFinal(), grid.getCrosslineInicial(), grid.getCrosslineFinal());
      throw ExcecaoArquivoMultiSegY(texto);
    }
    // A part that ends inside a trace is refused, as a single file is by its scan; fewer bytes
    // than a trace header after the last whole trace are passed over and told.
    const long long tamanho = leitor->getBytesArquivo();
    const long long truncado = leitor->getTracoTruncado();
    // Zero or more is the byte where the cut trace begins; a negative value means that no trace is
    // cut.
    if (truncado >= 0) {
      std::snprintf(texto, sizeof texto,
                    "A parte %s (%d de %d) esta truncada: as amostras do traco em %lld terminam depois do fim do "
                    "arquivo.\nO arquivo (%lld bytes) é mais curto do que seu cabeçalho promete.",
                    e.nomeArquivo.c_str(), i + 1, n, truncado, tamanho);
      throw ExcecaoArquivoMultiSegY(texto);
    }
    // The leftover starts at the size minus these bytes: in a part of 10100 bytes with 100 left
    // over, the text says from byte 10000.
    const long long restantes = leitor->getBytesRestantes();
    if (restantes > 0) {
      std::snprintf(texto, sizeof texto,
                    "A parte %s (%d de %d) tem %lld bytes depois do ultimo traco inteiro (a partir do byte %lld), "
                    "menos que um cabecalho de traco: foram ignorados.",
                    e.nomeArquivo.c_str(), i + 1, n, restantes, tamanho - restantes);
      if (!aviso.empty())
        aviso += "\n\n";
      aviso += texto;
    }
  }
  return aviso;
}

void ArquivoMultiSegY::leAmostragem(SegY& leitor)
{
  const char* bin = leitor.getCabecalhoBinario();

  char h[SegY::TAMANHO_HEADER_TRACO];
  leitor.posicionaPrimeiroTraco();
  if (leitor.leHeaderTraco(h) != 0)
    throw ExcecaoArquivoMultiSegY("Nao conseguiu ler o primeiro traco da primeira parte.");
  const int16_t atraso = le16(h + TR_ATRASO_MULTISEGY);
  // Read without sign, so that intervals above 32767 microseconds do not turn negative. Zero in
  // the trace header means not filled, and the binary header answers instead.
  uint16_t intervalo = leU16(h + TR_INTERVALO_MULTISEGY);
  if (intervalo == 0)
    intervalo = leU16(bin + BIN_INTERVALO_MULTISEGY);
  // The trace counts values, not times: 3000 values with 3 attributes per sample are 1000 times.
  // The max keeps an unset attribute count from dividing by zero.
  const int tempos = leitor.getNumAmostrasTraco(h) / std::max(1, atributos_por_amostra);
  // The delay is in milliseconds and the interval in microseconds. With a delay of 100, an
  // interval of 4000 and 1001 times, the range runs from 100 to 100 + 4000 * 1000 / 1000 = 4100
  // ms, in steps of 4. The product is made in double so that long traces do not overflow an int.
  grid.setLimites(grid.getInlineInicial(), grid.getInlineFinal(), grid.getInlineIncremento(),
                  grid.getCrosslineInicial(), grid.getCrosslineFinal(), grid.getCrosslineIncremento(), atraso,
                  static_cast<float>(atraso + static_cast<double>(intervalo) * (tempos - 1) / 1000.0),
                  static_cast<float>(intervalo / 1000.0));
  adotaQuantizador(criaQuantizadorDoBloco(bin));
}

// Loads from a project's text in the order imprime writes it. The parts are not opened here and
// their entries keep the default identity until confereDescricaoGuardada visits the disk.
ArquivoMultiSegY::ArquivoMultiSegY(FILE* f) : ArquivoSegY(f)
{
  LocalidadeC localidade;
  char linha[TextoPersistente::TAMANHO_PALAVRA];
  for (int i = 0; i < 6; ++i) {
    if (TextoPersistente::leLinha(f, linha, sizeof linha) == nullptr)
      throw ExcecaoCargaObjetoPersistente(CLASSE_MULTISEGY, CHAVES_LINHAS[i]);
    // The value follows the key and " = "; the key is not compared.
    const size_t inicio = std::strlen(CHAVES_LINHAS[i]) + 3;
    // For "_linha1HeaderGrid = ABC" the key has 17 characters, so the value starts at 20. A line
    // no longer than that has an empty value.
    linhas[i] = std::strlen(linha) > inicio ? cortaLinha(linha + inicio) : "";
  }
  const int n = TextoPersistente::leInteiro(f, CLASSE_MULTISEGY, "npartes");
  for (int i = 0; i < n; ++i) {
    EntradaIndice e;
    // The part's path (with its folder) is the rest of the line, kept whole.
    int lido = -1;
    // %n is not counted as a conversion, so success returns 0. A key that stops matching halfway
    // returns 0 as well, and what tells the two apart is lido, still at -1. The index in brackets
    // is skipped: entries are taken in file order.
    if (std::fscanf(f, " _indice[%*d].nomeArquivo =%n", &lido) != 0 || lido < 0)
      throw ExcecaoCargaObjetoPersistente(CLASSE_MULTISEGY, "_indice.nomeArquivo");
    int ch;
    // Blanks after the '=' are dropped, while those inside the path are kept; a %s would have cut
    // the path at the first one.
    while ((ch = std::fgetc(f)) == ' ' || ch == '\t') {
    }
    for (; ch != EOF && ch != '\n'; ch = std::fgetc(f))
      e.nomeArquivo.push_back(static_cast<char>(ch));
    // A project saved with "\r\n" would otherwise leave the '\r' as part of the file name.
    if (!e.nomeArquivo.empty() && e.nomeArquivo.back() == '\r')
      e.nomeArquivo.pop_back();
    if (e.nomeArquivo.empty())
      throw ExcecaoCargaObjetoPersistente(CLASSE_MULTISEGY, "_indice.nomeArquivo");
    e.cdpInicial_linhaInicial = TextoPersistente::leInteiro(f, CLASSE_MULTISEGY, "_indice.cdpInicial_linhaInicial");
    e.cdpFinal_linhaInicial = TextoPersistente::leInteiro(f, CLASSE_MULTISEGY, "_indice.cdpFinal_linhaInicial");
    e.cdpInicial_linhaFinal = TextoPersistente::leInteiro(f, CLASSE_MULTISEGY, "_indice.cdpInicial_linhaFinal");
    e.cdpFinal_linhaFinal = TextoPersistente::leInteiro(f, CLASSE_MULTISEGY, "_indice.cdpFinal_linhaFinal");
    if (!e.grid.carrega(f))
      throw ExcecaoCargaObjetoPersistente(CLASSE_MULTISEGY, "_indice.grid");
    if (!indice.adiciona(e))
      throw ExcecaoMemoriaInsuficiente("ArquivoMultiSegY::ArquivoMultiSegY");
  }
}

ArquivoMultiSegY::ArquivoMultiSegY(const ArquivoMultiSegY& o) : ArquivoSegY(o)
{
  // A copy takes the grid, the lines and the index, but not a reading or writing in progress.
  _tipo = 1;
  if (o.indice.getNumero() > 0) {
    // The model for the parts to be written, with the parameters of the original's first part.
    // criaParteEscrita copies it for each new part; a copy of a volume without parts gets no
    // model, and iniciaEscrita then returns false.
    const EntradaIndice& e = o.indice[0];
    parteModelo.reset(new ArquivoSegY(e.nomeArquivo.c_str(), e.grid, o.codigo_do_tipo_do_atributo,
                                      o.bytes_por_atributo, o.atributos_por_amostra, o._byteLineNumber,
                                      o._byteCDPNumber, o._byteXCoord, o._byteYCoord, o._trataFatorCoord, o._ordem,
                                      o.menor_valor, o.maior_valor, o._flagSwapBytes));
  }
  for (int i = 0; i < 6; ++i)
    linhas[i] = o.linhas[i];
  for (int i = 0; i < o.indice.getNumero(); ++i)
    if (!indice.adiciona(o.indice[i]))
      throw std::bad_alloc();
  numeroParte = o.numeroParte;
  novaParte = o.novaParte;
}

ArquivoMultiSegY::~ArquivoMultiSegY() = default;

ArquivoMultiSegY* ArquivoMultiSegY::criaCopia()
{
  // Only lack of memory becomes null; other exceptions go on to the caller.
  try {
    return new ArquivoMultiSegY(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Project text.

bool ArquivoMultiSegY::marcaDoTexto(MarcaDoTexto& m)
{
  // Feeds the mark with the values imprime writes, in the same order. A value added to one must be
  // added to the other, or a change in it would go unnoticed by the mark.
  ArquivoSegY::marcaDoTexto(m);
  for (const std::string& l : linhas)
    m.texto(l.c_str());
  m.valor(indice.getNumero());
  for (int i = 0; i < indice.getNumero(); ++i) {
    const EntradaIndice& e = indice[i];
    m.texto(e.nomeArquivo.c_str());
    for (int v : {e.cdpInicial_linhaInicial, e.cdpFinal_linhaInicial, e.cdpInicial_linhaFinal, e.cdpFinal_linhaFinal})
      m.valor(v);
    e.grid.marca(m);
  }
  // A derived class may write more than what was marked here, so the mark is declared complete
  // just for this exact class.
  return typeid(*this) == typeid(ArquivoMultiSegY);
}

void ArquivoMultiSegY::imprime(FILE* f)
{
  LocalidadeC localidade;
  // The base's text comes first because the loading constructor lets the base read first. The
  // order of the lines below is the format itself: the constructor reads them in sequence.
  ArquivoSegY::imprime(f);
  for (int i = 0; i < 6; ++i)
    std::fprintf(f, "%s = %s\n", CHAVES_LINHAS[i], linhas[i].c_str());
  std::fprintf(f, "_indice.Size = %d\n", indice.getNumero());
  for (int i = 0; i < indice.getNumero(); ++i) {
    const EntradaIndice& e = indice[i];
    std::fprintf(f, "_indice[%d].nomeArquivo = %s\n", i, e.nomeArquivo.c_str());
    std::fprintf(f, "_indice[%d].cdpInicial_linhaInicial = %d\n", i, e.cdpInicial_linhaInicial);
    std::fprintf(f, "_indice[%d].cdpFinal_linhaInicial = %d\n", i, e.cdpFinal_linhaInicial);
    std::fprintf(f, "_indice[%d].cdpInicial_linhaFinal = %d\n", i, e.cdpInicial_linhaFinal);
    std::fprintf(f, "_indice[%d].cdpFinal_linhaFinal = %d\n", i, e.cdpFinal_linhaFinal);
    e.grid.imprime(f);
  }
}

// Reads the description again from the disk and compares it with what the project kept. Where they
// differ the disk's version is adopted, and the text returned tells what changed. When the files
// cannot be read, the return comes before any member is touched.
std::string ArquivoMultiSegY::confereDescricaoGuardada()
{
  if (nome_arquivo.empty())
    return std::string();
  std::unique_ptr<ArquivoMultiSegY> lido;
  std::unique_ptr<Quantizador> doBloco;
  try {
    lido.reset(new ArquivoMultiSegY(nome_arquivo.c_str()));
    SegY leitor(lido->indice[0].nomeArquivo.c_str());
    // The quantizer is not in the description but in the first part's binary header, so that part
    // is opened too.
    doBloco.reset(criaQuantizadorDoBloco(leitor.getCabecalhoBinario()));
  } catch (const ExcecaoBase& e) {
    return textoNaoRelido(e);
  }
  lido->setQuantizador(doBloco.get());
  // The description's values are read as it keeps them; the project's, where the user chose the
  // reading parameters, stay.
  lido->atributos_por_amostra = atributos_por_amostra;
  std::vector<std::string> diferencas = diferencasDe(*lido);
  bool partes = indice.getNumero() != lido->indice.getNumero();
  // The loop is entered only with equal counts, so the same index is valid in both lists; it stops
  // at the first difference.
  for (int i = 0; !partes && i < indice.getNumero(); ++i) {
    const EntradaIndice& a = indice[i];
    const EntradaIndice& b = lido->indice[i];
    partes = a.nomeArquivo != b.nomeArquivo || a.grid.getInlineInicial() != b.grid.getInlineInicial() ||
             a.grid.getInlineFinal() != b.grid.getInlineFinal() ||
             a.cdpInicial_linhaInicial != b.cdpInicial_linhaInicial || a.cdpFinal_linhaFinal != b.cdpFinal_linhaFinal;
  }
  if (partes)
    diferencas.push_back("as partes");
  if (!diferencas.empty()) {
    // adotaDescricaoDe brings the values of the description just read, so the project's attribute
    // type and size are held aside and put back. The bytes per sample derive from them and are
    // computed again.
    const int codigo = codigo_do_tipo_do_atributo, bytes = bytes_por_atributo;
    adotaDescricaoDe(*lido);
    codigo_do_tipo_do_atributo = codigo;
    bytes_por_atributo = bytes;
    recalculaBytesPorAmostra();
    for (int i = 0; i < 6; ++i)
      linhas[i] = lido->linhas[i];
    indice.libera();
    for (int i = 0; i < lido->indice.getNumero(); ++i)
      if (!indice.adiciona(lido->indice[i]))
        throw ExcecaoMemoriaInsuficiente("ArquivoMultiSegY::confereDescricaoGuardada");
    // Follows the replacement of the index, whose entries must get the adopted grid's sampling
    // before the layout is computed.
    amostragemNasPartes();
    calculaLayoutArquivo();
  } else {
    // Even with nothing changed, the entries loaded from a project need the identities of the
    // files as they are now, since criaParte hands them to the parts.
    for (int i = 0; i < indice.getNumero(); ++i)
      indice[i].identidade = lido->indice[i].identidade;
  }
  identidadeArquivo = lido->identidadeArquivo;
  return textoMudouDesdeOProjeto(diferencas);
}

int ArquivoMultiSegY::getNumPartes() const { return indice.getNumero(); }
const ArquivoMultiSegY::EntradaIndice& ArquivoMultiSegY::getEntrada(int i) const { return indice[i]; }
const char* ArquivoMultiSegY::getLinhaCabecalho(int i) const { return i >= 0 && i < 6 ? linhas[i].c_str() : ""; }
int ArquivoMultiSegY::getNumeroParte() const { return numeroParte; }
void ArquivoMultiSegY::setLimiteBytesParte(int64_t bytes) { limiteBytesParte = bytes; }
int64_t ArquivoMultiSegY::getLimiteBytesParte() { return limiteBytesParte; }

size_t ArquivoMultiSegY::posicaoSufixo() const
{
  return posicaoSufixoDe(nome_arquivo);
}

// Builds the test that tells which names in the folder belong to the set. For "vol.MSY" the prefix
// is "vol.parte" (part 1's name without its three digits): "vol.MSY", "vol.parte007" and
// "vol.parte1000" are accepted, "vol.parte" and "vol.parte1a" are not.
GravacaoConjunto::Aceita ArquivoMultiSegY::aceitaDoConjunto(const std::string& descricao)
{
  const std::string nome = GravacaoArquivo::nomeDe(descricao);
  const std::string parte = caminhoParte(nome, 1);
  const std::string prefixo = parte.empty() ? std::string() : parte.substr(0, parte.size() - 3);
  // The strings are captured by value because the function outlives this call.
  return [nome, prefixo](const std::string& n) {
    return n == nome || (!prefixo.empty() && n.size() > prefixo.size() && n.compare(0, prefixo.size(), prefixo) == 0 &&
                         n.find_first_not_of("0123456789", prefixo.size()) == std::string::npos);
  };
}

void ArquivoMultiSegY::verificaConjunto(const std::string& descricao)
{
  // Resolved as in iniciaEscrita, so that reader and writer look at the same folder and the same
  // names.
  const std::string alvo = GravacaoArquivo::destino(descricao);
  LeituraConjunto::verificaLeitura(GravacaoArquivo::pastaDe(alvo), GravacaoArquivo::nomeDe(alvo),
                                    aceitaDoConjunto(alvo));
}

// Numbers start at 1: "/d/vol.msy" and 7 give "/d/vol.parte007", with the dot kept by p + 1. Three
// digits are a minimum, so 1000 gives "parte1000". A path without the suffix gives an empty
// string, which callers test.
std::string ArquivoMultiSegY::caminhoParte(const std::string& descricao, int numero)
{
  const size_t p = posicaoSufixoDe(descricao);
  if (p == std::string::npos)
    return "";
  char sufixo[32];
  std::snprintf(sufixo, sizeof sufixo, "parte%03d", numero);
  return descricao.substr(0, p + 1) + sufixo;
}

int64_t ArquivoMultiSegY::getTamanhoArquivo()
{
  // The sum of the parts alone; the description's own bytes are not included.
  int64_t soma = 0;
  for (int i = 0; i < indice.getNumero(); ++i)
    soma += tamanhoDoArquivo(indice[i].nomeArquivo.c_str());
  return soma;
}

std::vector<std::string> ArquivoMultiSegY::getArquivosLidos() const
{
  std::vector<std::string> lidos = ArquivoVolumetrico::getArquivosLidos();
  for (int i = 0; i < indice.getNumero(); ++i)
    lidos.push_back(indice[i].nomeArquivo);
  return lidos;
}

// ---------------------------------------------------------------------------------------------
// Reading.

// A part is read over the volume's whole grid and the whole reading grid: the nodes it lacks come
// as dummies until the next part takes over, so that gaps between parts and parts without a node
// of the reading are delivered too.
ArquivoSegY* ArquivoMultiSegY::criaParte(int k, const char* textoMemoria) const
{
  const EntradaIndice& e = indice[k];
  // nothrow turns lack of memory into the program's own exception, with textoMemoria naming the
  // operation that asked for the part.
  ArquivoSegY* p = new (std::nothrow)
      ArquivoSegY(e.nomeArquivo.c_str(), grid, codigo_do_tipo_do_atributo, bytes_por_atributo, atributos_por_amostra,
                  _byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord, _trataFatorCoord, _ordem, menor_valor,
                  maior_valor, _flagSwapBytes);
  if (p == nullptr)
    throw ExcecaoMemoriaInsuficiente(textoMemoria);
  p->ehParte = true;
  p->parteLeitura = k;
  // Each part is read only while it is the file listed when the description was read.
  p->identidadeArquivo = e.identidade;
  p->descricaoLida = nome_arquivo;
  return p;
}

bool ArquivoMultiSegY::iniciaLeitura(const GridVolumetrico& g)
{
  // Drops the parts of an earlier reading first, since they were positioned for another grid.
  terminaLeitura();
  gridLeitura.copia(g);
  calculaLayoutLeitura(gridLeitura);
  if (!grid.contemSubGrid(gridLeitura))
    return false;
  if (_ordem != 0)
    throw ExcecaoArquivoMultiSegY("Ordem invalida");
  // Another description at the name lists another set: its parts are not read with this one.
  struct stat st;
  // The check needs a known identity and a name that still answers: a description removed in the
  // meantime does not by itself stop the reading of its parts.
  if (identidadeArquivo.isConhecida() && ::stat(nome_arquivo.c_str(), &st) == 0 && !identidadeArquivo.confere(st))
    throw ExcecaoLerArquivo(identidadeArquivo.textoMudanca(nome_arquivo, nome_arquivo, st).c_str());
  const int n = indice.getNumero();
  int k = 0;
  // Passes over the parts that end before the first node asked for. If a part ends at inline 120,
  // crossline 40, a reading from (120, 41) skips it, while one from (120, 40) starts in it.
  while (k < n && (indice[k].grid.getInlineFinal() < g.getInlineInicial() ||
                   (indice[k].grid.getInlineFinal() == g.getInlineInicial() &&
                    indice[k].cdpFinal_linhaFinal < g.getCrosslineInicial())))
    ++k;
  if (k >= n)
    return false;

  parteAtual.reset(criaParte(k, "ArquivoMultiSegY::iniciaLeitura"));
  numeroParte = k;
  if (!parteAtual->iniciaLeitura(gridLeitura)) {
    parteAtual.reset();
    throw ExcecaoArquivoMultiSegY("Grid selecionado nao possui intersecao com o arquivo.");
  }
  preparaProxima(k + 1, "ArquivoMultiSegY::iniciaLeitura");
  lidoEmOrdem = false;
  preparaLeituraPosicional(false);
  return true;
}

// On return, proximaParte is either empty or stands at a trace of the reading grid, with
// indiceProxima as its place in the index. carregaTraco relies on this to know when to change
// parts.
void ArquivoMultiSegY::preparaProxima(int k, const char* textoMemoria)
{
  proximaParte.reset();
  // The next part that holds a trace of the reading grid waits at that trace; parts without
  // one are passed over.
  for (; k < indice.getNumero(); ++k) {
    // The search can stop here because the parts are in increasing inline order.
    if (indice[k].grid.getInlineInicial() > gridLeitura.getInlineFinal())
      break;
    proximaParte.reset(criaParte(k, textoMemoria));
    if (proximaParte->iniciaLeitura(gridLeitura)) {
      // Moves the part to its first trace inside the reading grid; if it ends without finding one,
      // the part is dropped and the next is tried.
      proximaParte->sincronizaEsperado();
      if (!proximaParte->isLeituraEncerrada()) {
        indiceProxima = k;
        return;
      }
    }
    proximaParte.reset();
  }
  indiceProxima = k;
}

// The current part walks the whole reading grid and would go on delivering dummies past its own
// end, so its last node is compared with the one where the next part waits. With the next at (110,
// 57), nodes (110, 57) and (111, 1) have reached it, and (110, 56) has not.
bool ArquivoMultiSegY::alcancouProxima() const
{
  const int il = parteAtual->getInlineEntregue();
  const int xl = parteAtual->getCrosslineEntregue();
  const int ilProx = proximaParte->getInlineEsperada();
  const int xlProx = proximaParte->getCrosslineEsperada();
  return (il == ilProx && xl >= xlProx) || ilProx < il;
}

bool ArquivoMultiSegY::carregaTraco(unsigned char* header, void* traco)
{
  if (!parteAtual)
    return false;
  // Only a call that delivers traces counts as reading in order; a walk that just locates them
  // does not.
  if (localizando == nullptr)
    lidoEmOrdem = true;
  // The walk of a reading at the traces' places locates in the parts.
  parteAtual->localizando = localizando;
  bool r = parteAtual->carregaTraco(header, traco);
  if (proximaParte && (!r || alcancouProxima())) {
    // What the finished part delivered last is the next part's first node (or nothing): the
    // next part delivers it instead.
    parteAtual = std::move(proximaParte);
    // Must be taken before preparaProxima, which moves indiceProxima on to the part after this
    // one.
    numeroParte = indiceProxima;
    preparaProxima(indiceProxima + 1, "ArquivoMultiSegY::carregaTraco");
    parteAtual->localizando = localizando;
    r = parteAtual->carregaTraco(header, traco);
  }
  // The pointer is lent for this call only, so the part does not keep it after the walk ends.
  parteAtual->localizando = nullptr;
  return r;
}

int ArquivoMultiSegY::getNumPartesLeitura() const { return indice.getNumero(); }

std::string ArquivoMultiSegY::getNomeParteLeitura(int parte) const { return indice[parte].nomeArquivo; }

bool ArquivoMultiSegY::terminaLeitura()
{
  // The positional reading is ended before the parts are released.
  encerraLeituraPosicional();
  parteAtual.reset();
  proximaParte.reset();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing.

bool ArquivoMultiSegY::iniciaEscrita()
{
  // The model comes from the copy constructor, so a volume is written through a copy of an
  // existing one.
  if (!parteModelo)
    return false;
  terminaLeitura();
  abandonaEscrita();
  if (posicaoSufixo() == std::string::npos) {
    std::string texto = "Nome do arquivo (" + nome_arquivo + ") deveria ter sufixo .MSY ou .msy.";
    throw ExcecaoArquivoMultiSegY(texto.c_str());
  }
  // The description and every part are written beside the old ones and put in place as one at
  // the end; one writer of the set at a time (a second is refused here, before any work).
  const std::string alvo = GravacaoArquivo::destino(nome_arquivo);
  // The description names its parts after the last '/' or '\' (descriptions of another system
  // separate folders so): a part named with a backslash would be read back as another file.
  if (GravacaoArquivo::nomeDe(alvo).find('\\') != std::string::npos) {
    std::string texto = alvo + "\n\nO nome tem uma barra invertida (\\), que a descricao MSY toma por separador de "
                               "pastas ao nomear suas partes: escolha outro nome.";
    throw ExcecaoArquivoMultiSegY(texto.c_str());
  }
  std::unique_ptr<GravacaoConjunto> novo(new GravacaoConjunto(
      GravacaoArquivo::pastaDe(alvo), GravacaoArquivo::nomeDe(alvo), aceitaDoConjunto(alvo), observadorGravacao));
  // The folder checked when the output was chosen, when it is held: the set goes there.
  novo->usaPasta(pastaSaida);
  // Started before it becomes the member: if the start is refused, conjunto stays empty and the
  // object has no writing open.
  novo->inicia();
  conjunto = std::move(novo);
  // The limits start inverted so that the first part closed replaces both. The lower end is
  // -FLT_MAX because FLT_MIN is the smallest positive normal number, not the most negative one.
  menor_valor = FLT_MAX;
  maior_valor = -FLT_MAX;
  amostrasGravadas = 0;
  somaQuadrados = 0.0;
  indice.libera();
  numeroParte = 0;
  // The parts are written big-endian.
  _flagSwapBytes = true;
  // The model gets the output's grid before the first part is copied from it.
  parteModelo->setGrid(grid);
  calculaLayoutArquivo();
  calculaLayoutLeitura(grid);
  criaParteEscrita();
  return true;
}

void ArquivoMultiSegY::criaParteEscrita()
{
  const size_t p = posicaoSufixo();
  if (p == std::string::npos) {
    std::string texto = "Nome do arquivo (" + nome_arquivo + ") deveria ter sufixo .MSY ou .msy.";
    throw ExcecaoArquivoMultiSegY(texto.c_str());
  }
  parteAtual.reset();
  std::unique_ptr<ArquivoSegY> parte(parteModelo->criaCopia());
  if (!parte)
    throw ExcecaoMemoriaInsuficiente("ArquivoMultiSegY::criaParte");
  // numeroParte counts from zero and the file names from one.
  const std::string nome = caminhoParte(nome_arquivo, numeroParte + 1);
  parte->setNome(nome.c_str());
  parte->setNomeArquivo(nome.c_str());
  // The settings may have changed since the model was made, so the volume's current ones are given
  // to each part before its writing starts.
  parte->setCodigoTipoAtributo(codigo_do_tipo_do_atributo);
  parte->setAtributosPorAmostra(atributos_por_amostra);
  parte->setQuantizador(getQuantizador());
  // Must precede iniciaEscrita, so that the part is written inside the set. The part receives a
  // plain pointer: conjunto has to outlive it.
  parte->setConjuntoEscrita(conjunto.get());
  parte->iniciaEscrita();

  EntradaIndice e;
  e.nomeArquivo = nome;
  // A provisional entry covering the whole volume. gravaTracoNaParte corrects its start at the
  // first trace, and fechaParteEscrita its end.
  e.grid.copia(grid);
  e.cdpInicial_linhaInicial = grid.getCrosslineInicial();
  e.cdpFinal_linhaInicial = grid.getCrosslineFinal();
  e.cdpInicial_linhaFinal = grid.getCrosslineInicial();
  e.cdpFinal_linhaFinal = grid.getCrosslineFinal();
  if (!indice.adiciona(e))
    throw ExcecaoMemoriaInsuficiente("ArquivoMultiSegY::criaParte");
  parteAtual = std::move(parte);
  novaParte = true;
}

void ArquivoMultiSegY::fechaParteEscrita()
{
  EntradaIndice& e = indice[indice.getNumero() - 1];
  // Records where the part really ended: a part closed after (180, 57) gets 180 as last inline and
  // 57 as that inline's last crossline. A part without samples keeps the provisional entry and
  // does not touch the limits.
  if (parteAtual->getAmostrasGravadas() > 0) {
    e.grid.setInlineFinal(parteAtual->getInlineGravada());
    e.cdpFinal_linhaFinal = parteAtual->getCrosslineGravada();
    // The part's corners: where its first inline and its last inline run in the volume.
    double c[8];
    grid.getCantos(e.grid.getInlineInicial(), e.grid.getInlineFinal(), grid.getCrosslineInicial(),
                   grid.getCrosslineFinal(), &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    e.grid.setCantos(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    menor_valor = std::min(menor_valor, parteAtual->getMenorValor());
    maior_valor = std::max(maior_valor, parteAtual->getMaiorValor());
  }
  ++numeroParte;
  // Samples and squares are added up, not averaged by part, so the RMS in the description weighs
  // each sample equally. They are read before the part is released.
  amostrasGravadas += parteAtual->getAmostrasGravadas();
  somaQuadrados += parteAtual->getSomaQuadrados();
  // Closed, the part waits in the set for the others.
  parteAtual->fechaEscrita();
  parteAtual.reset();
}

template <class T>
bool ArquivoMultiSegY::gravaTracoNaParte(unsigned char* header, T* traco)
{
  if (!parteAtual)
    return false;
  // A part holds at least one trace, however large.
  if (parteAtual->getAmostrasGravadas() > 0 &&
      parteAtual->getBytesGravados() + parteAtual->getBytesTracoGravado() > limiteBytesParte) {
    // Reached when the next trace would pass the limit. With a limit of 1000 and traces of 240
    // bytes, a part holding 760 still takes one (exactly 1000), while one holding 900 is closed
    // and the trace goes to a new part.
    fechaParteEscrita();
    criaParteEscrita();
  }
  if (!parteAtual->gravaTraco(header, traco))
    return false;
  // The part's start is known only after its first trace is written, because the position is asked
  // from the part. A trace that failed returns above and leaves novaParte set for the next one.
  if (novaParte) {
    EntradaIndice& e = indice[indice.getNumero() - 1];
    e.grid.setInlineInicial(parteAtual->getInlineGravada());
    e.cdpInicial_linhaInicial = parteAtual->getCrosslineGravada();
    novaParte = false;
  }
  return true;
}

bool ArquivoMultiSegY::gravaTraco(unsigned char* header, unsigned char* traco)
{
  return gravaTracoNaParte(header, traco);
}

bool ArquivoMultiSegY::gravaTraco(unsigned char* header, float* traco)
{
  return gravaTracoNaParte(header, traco);
}

// Without a header there is no position to file the trace under a part, so the forms that take
// samples alone are refused.
bool ArquivoMultiSegY::gravaTraco(unsigned char*)
{
  throw ExcecaoFuncionalidadeNaoImplementada("ArquivoMultiSegY::gravaTraco(float *traco)");
}

bool ArquivoMultiSegY::gravaTraco(float*)
{
  throw ExcecaoFuncionalidadeNaoImplementada("ArquivoMultiSegY::gravaTraco(float *traco)");
}

bool ArquivoMultiSegY::terminaEscrita()
{
  if (!parteAtual || !conjunto)
    return false;
  // Closing the last part completes its entry, the amplitude limits and the sums, which are
  // written below.
  fechaParteEscrita();

  GravacaoArquivo descricao(nome_arquivo, conjunto.get());
  FILE* f = nullptr;
  std::string motivo;
  try {
    f = descricao.abre();
  } catch (const ExcecaoBase& e) {
    motivo = e.getMensagem();
  }
  // The file and the system's reason follow the text.
  if (f == nullptr)
    throw ExcecaoGravarArquivo(("Nao conseguiu abrir para gravacao o arquivo cabecalho MSY.\n" + motivo).c_str());
  LocalidadeC localidade;
  // Only five of the six lines are written here; the sixth is the index title, written as
  // "Indice:" further down.
  for (int i = 0; i < 5; ++i)
    std::fprintf(f, "%s\n", linhas[i].c_str());
  // From here to the index the texts must keep matching the formats in leDescricao, which reads
  // them by line number.
  std::fprintf(f, "Incremento inline : %-d \n", grid.getInlineIncremento());
  std::fprintf(f, "Incremento xline  : %-d \n", grid.getCrosslineIncremento());
  double x[4], y[4];
  grid.getCantosGrid(&x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]);
  // The corners run P1 (first inline, first crossline), P2 (first, last), P3 (last, first) and P4
  // (last, last). leDescricao takes the volume's ranges from P1 and P4.
  const int il[4] = {grid.getInlineInicial(), grid.getInlineInicial(), grid.getInlineFinal(), grid.getInlineFinal()};
  const int xl[4] = {grid.getCrosslineInicial(), grid.getCrosslineFinal(), grid.getCrosslineInicial(),
                     grid.getCrosslineFinal()};
  for (int i = 0; i < 4; ++i)
    std::fprintf(f, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d \n", i + 1, x[i], y[i], il[i], xl[i]);
  const double rms = amostrasGravadas > 0 ? std::sqrt(somaQuadrados / static_cast<double>(amostrasGravadas)) : 0.0;
  std::fprintf(f, "AmplMin=%f AmplMax=%f RmsMed=%f\n", menor_valor, maior_valor, rms);
  std::fprintf(f, "Indice:\n");
  for (int i = 0; i < indice.getNumero(); ++i) {
    const EntradaIndice& e = indice[i];
    double c[8];
    e.grid.getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    std::fprintf(f, "%s\n", semPasta(e.nomeArquivo).c_str());
    // With the name line, this line and the next make the fifteen values leDescricao expects:
    // inline, first crossline and its corner, last crossline and its corner, for the first and
    // then the last inline.
    std::fprintf(f, "%9d %9d %lf %lf %9d %lf %lf\n", e.grid.getInlineInicial(), e.cdpInicial_linhaInicial, c[0], c[1],
                 e.cdpFinal_linhaInicial, c[2], c[3]);
    std::fprintf(f, "%9d %9d %lf %lf %9d %lf %lf\n", e.grid.getInlineFinal(), e.cdpInicial_linhaFinal, c[4], c[5],
                 e.cdpFinal_linhaFinal, c[6], c[7]);
  }
  const int erro = GravacaoArquivo::fecha(f, false);
  // Taken out of the member before anything can throw: on a failure the local pointer drops the
  // set, and the object is left without an open writing.
  std::unique_ptr<GravacaoConjunto> feito = std::move(conjunto);
  if (erro != 0)
    throw ExcecaoGravarArquivo(nome_arquivo.c_str(), erro);
  // Every file whole: the parts and the description that lists them take their places as one
  // (a crash or a power cut leaves the old set or the new one); the parts of an old set past the
  // new one's last go with it.
  std::vector<std::string> sobras;
  // Looks for the parts of a longer old set: if the new one has 3 and the old had 5, parts 4 and 5
  // are listed and the search ends at the missing 6. lstat examines the name itself, so a link
  // whose target is gone still counts.
  for (int n = indice.getNumero() + 1;; ++n) {
    const std::string parte = caminhoParte(nome_arquivo, n);
    struct stat s;
    if (parte.empty() || ::lstat(parte.c_str(), &s) != 0)
      break;
    sobras.push_back(GravacaoArquivo::nomeDe(parte));
  }
  feito->confirma(sobras);
  struct stat st;
  // Taken after the confirmation, when the new files are at their names; before it, the names
  // would still lead to the old set. A later reading is checked against these identities.
  identidadeArquivo = ::stat(nome_arquivo.c_str(), &st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  registraPartes();
  return true;
}

void ArquivoMultiSegY::abandonaEscrita()
{
  if (parteAtual)
    parteAtual->abandonaEscrita();
  // The part goes before the set because it holds a plain pointer to it.
  parteAtual.reset();
  // Every temporary of the set goes with it: the parts closed and the one open.
  conjunto.reset();
}
