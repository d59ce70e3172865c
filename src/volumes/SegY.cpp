#include "SegY.h"
#include "CamposSegY.h"
#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoBase.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "ExcecaoSegYPosicaoInvalida.h"
#include "GravacaoArquivo.h"
#include "abreParaLeitura.h"
#include "arquivo64.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// A new file of the name, open for writing; ExcecaoAbrirArquivoGravacao when it cannot be made.
FILE* abreParaGravar(const char* nome)
{
  const char* n = nome != nullptr ? nome : "";
  FILE* f = std::fopen(n, "wb");
  if (f == nullptr)
    throw ExcecaoAbrirArquivoGravacao(n, errno);
  return f;
}

// A write of the headers that failed: the file's name, what was being written and the system's
// reason (a failed write whose number is lost counts as EIO).
[[noreturn]] void falhaCabecalho(const std::string& nome, const char* texto, int erro)
{
  throw ExcecaoGravarArquivo((nome + "\n" + texto).c_str(), erro != 0 ? erro : EIO);
}

// Stream buffer of the files the reader opens itself: large enough that a sequential read of
// traces costs few system calls, small enough that a jump to a far trace does not read much
// that is then thrown away. (The C library takes a size only together with a buffer.)
const size_t TAMANHO_BUFFER_STREAM = 64 * 1024;

// Runs of standard words that the byte order reverses: first offset, count, width.
struct Faixa {
  int inicio;
  int quantidade;
  int largura;
};
const Faixa FAIXAS_BINARIO[] = {{0, 3, 4}, {12, 24, 2}};
const Faixa FAIXAS_TRACO[] = {{0, 7, 4},  {28, 4, 2},  {36, 8, 4},  {68, 2, 2},
                              {72, 4, 4}, {88, 13, 2}, {114, 2, 2}, {118, 31, 2}};

template <size_t N>
void trocaFaixas(char* bytes, const Faixa (&faixas)[N])
{
  // Word by word (every header of a long run passes here).
  for (const Faixa& f : faixas) {
    char* p = bytes + f.inicio;
    if (f.largura == 4) {
      for (int k = 0; k < f.quantidade; ++k, p += 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        w = inverte32(w);
        std::memcpy(p, &w, 4);
      }
    } else {
      for (int k = 0; k < f.quantidade; ++k, p += 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        w = inverte16(w);
        std::memcpy(p, &w, 2);
      }
    }
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SegY.

SegY::SegY()
    : stream(nullptr), donoStream(false), gravacao(false), swap(false), byteLine(193), byteCrossline(197),
      byteCoordX(181), byteCoordY(185), trataFatorCoord(true), buffer(nullptr), tamanhoBuffer(0), noHeader(true),
      bytesArquivo(0), inicioTracos(INICIO_TRACOS), cabecalhosEstendidos(0), amostrasPrimeiroTraco(0),
      amostrasFixas(0), conflitoAmostras(false), tracoDiscordante(0), contagemDiscordante(0),
      bufferStream(nullptr)
{
  std::memset(cabecalhoTexto, 0, sizeof cabecalhoTexto);
  std::memset(cabecalhoBinario, 0, sizeof cabecalhoBinario);
}

// The constructors below delegate to the default one first, so that a failure after the file is
// open runs the destructor, which closes it.
SegY::SegY(const char* nome) : SegY()
{
  const char* n = nome != nullptr ? nome : "";
  // Without waiting on what is at the name, and only a regular file (a FIFO would hold the
  // program, a device or a folder is no SEG-Y file).
  std::string motivo;
  stream = abreStreamParaLeitura(n, &motivo);
  if (stream == nullptr)
    throw ExcecaoAbrirArquivoLeitura(textoRecusaLeitura(n, motivo).c_str());
  bufferStream = new (std::nothrow) char[TAMANHO_BUFFER_STREAM];
  if (bufferStream != nullptr)
    std::setvbuf(stream, bufferStream, _IOFBF, TAMANHO_BUFFER_STREAM);
  nomeArquivo = n;
  donoStream = true;
  iniciaPadroes();
  leCabecalhos();
  // The format code tells the byte order: a code that is no code one way and a valid one the
  // other way gives the file's order (a little-endian file would otherwise read as garbage).
  const int16_t codigo = static_cast<int16_t>(getCodigoFormato());
  int16_t trocado = codigo;
  troca2Bytes(&trocado);
  if (!formatoPlausivel(codigo) && formatoPlausivel(trocado))
    setSwap(false);
}

SegY::SegY(const char* nome, const char* texto, const char* cabecalho)
    : SegY(abreParaGravar(nome), nome, texto, cabecalho)
{
}

SegY::SegY(FILE* s, const char* nome, const char* texto, const char* cabecalho) : SegY()
{
  const char* n = nome != nullptr ? nome : "";
  stream = s;
  donoStream = true;
  if (stream == nullptr)
    throw ExcecaoAbrirArquivoGravacao(n, EBADF);
  bufferStream = new (std::nothrow) char[TAMANHO_BUFFER_STREAM];
  if (bufferStream != nullptr)
    std::setvbuf(stream, bufferStream, _IOFBF, TAMANHO_BUFFER_STREAM);
  nomeArquivo = n;
  gravacao = true;
  if (texto != nullptr)
    std::strncpy(cabecalhoTexto, texto, TAMANHO_CABECALHO_TEXTO);
  cabecalhoTexto[TAMANHO_CABECALHO_TEXTO] = '\0';
  if (cabecalho != nullptr)
    std::memcpy(cabecalhoBinario, cabecalho, TAMANHO_CABECALHO_BINARIO);
  iniciaPadroes();

  int erro = 0;
  if (posiciona64(stream, 0, 0, &erro) != 0)
    falhaCabecalho(nomeArquivo, "Falha no posicionamento para gravar cabecalho EBCDIC.", erro);
  if (std::fwrite(cabecalhoTexto, 1, TAMANHO_CABECALHO_TEXTO, stream) != TAMANHO_CABECALHO_TEXTO)
    falhaCabecalho(nomeArquivo, "Nao conseguiu gravar cabecalho ebcdic.", errno);
  gravaCabecalhoBinario();
  noHeader = true;
  bytesArquivo = 0;
}

SegY::SegY(FILE* s, bool trocaBytes) : SegY()
{
  stream = s;
  iniciaPadroes();
  swap = trocaBytes;
  exigeArquivo();
  leCabecalhos();
}

SegY::~SegY()
{
  fechaSeDono(); // before its buffer goes
  delete[] bufferStream;
  delete[] buffer;
}

void SegY::iniciaPadroes()
{
  byteLine = 193;
  byteCrossline = 197;
  byteCoordX = 181;
  byteCoordY = 185;
  trataFatorCoord = true;
  swap = true;
}

int SegY::fecha()
{
  if (stream == nullptr || !donoStream)
    return 0;
  const int erro = GravacaoArquivo::fecha(stream, false);
  stream = nullptr;
  return erro;
}

void SegY::fechaSeDono()
{
  if (stream != nullptr && donoStream)
    std::fclose(stream);
  stream = nullptr;
}

void SegY::exigeArquivo() const
{
  if (stream == nullptr)
    throw ExcecaoSegY();
}

void SegY::leBloco(FILE* arquivo, int64_t deslocamento, char* destino, size_t tamanho, const char* texto)
{
  int erro = 0;
  if (posiciona64(arquivo, deslocamento, 0, &erro) != 0)
    throw ExcecaoLerArquivo(texto, erro);
  errno = 0;
  if (std::fread(destino, 1, tamanho, arquivo) != tamanho)
    falhaLeitura(arquivo, texto, errno);
}

void SegY::leCabecalhos()
{
  int erro = 0;
  if (posiciona64(stream, 0, 2, &erro) != 0)
    throw ExcecaoSegY("Nao conseguiu posicionar no final do arquivo.", erro);
  if (posicao64(stream, &bytesArquivo, &erro) != 0)
    throw ExcecaoSegY("Nao conseguiu obter tamanho do arquivo.", erro);

  // A file cut short (a copy stopped, a power cut after the file was made) is named.
  const std::string nome = nomeArquivo.empty() ? "" : nomeArquivo + "\n";
  leBloco(stream, 0, cabecalhoTexto, TAMANHO_CABECALHO_TEXTO, (nome + "Nao conseguiu ler cabecalho ebcdic.").c_str());
  // A text header written in ASCII is shown as one line: its line ends and NULs become blanks
  // (carriage returns too, for headers written on Windows). Any other header stays as stored.
  if (std::memcmp(cabecalhoTexto, "C 1", 3) == 0 || std::memcmp(cabecalhoTexto, "C01", 3) == 0 ||
      std::memcmp(cabecalhoTexto, "C1 ", 3) == 0) {
    for (int i = 0; i < TAMANHO_CABECALHO_TEXTO; ++i)
      if (cabecalhoTexto[i] == '\n' || cabecalhoTexto[i] == '\0' || cabecalhoTexto[i] == '\r')
        cabecalhoTexto[i] = ' ';
  }
  cabecalhoTexto[TAMANHO_CABECALHO_TEXTO] = '\0';

  leBloco(stream, TAMANHO_CABECALHO_TEXTO, cabecalhoBinario, TAMANHO_CABECALHO_BINARIO,
          (nome + "Nao conseguiu ler cabecalho binario.").c_str());
  if (swap)
    trocaFaixas(cabecalhoBinario, FAIXAS_BINARIO);
  analisaTracos();
  noHeader = true;
}

int SegY::campoBinario16(int deslocamento) const
{
  int16_t v = le16(cabecalhoBinario + deslocamento);
  if (swap)
    troca2Bytes(&v);
  return v;
}

void SegY::analisaTracos()
{
  amostrasPrimeiroTraco = 0;
  amostrasFixas = 0;
  conflitoAmostras = false;
  tracoDiscordante = 0;
  contagemDiscordante = 0;
  if (stream == nullptr || gravacao)
    return;
  const int estendidos = campoBinario16(CamposSegY::BIN_ESTENDIDOS);
  if (estendidos == -1) {
    char texto[200];
    std::snprintf(texto, sizeof texto,
                  "Arquivo com numero variavel de cabecalhos textuais estendidos (%d nos bytes 3505-3506 do "
                  "cabecalho binario): leitura nao suportada.",
                  estendidos);
    throw ExcecaoSegY(texto);
  }
  // A count whose headers do not fit in the file is not one (files before revision 1 may hold
  // anything there).
  cabecalhosEstendidos = estendidos > 0 ? estendidos : 0;
  inicioTracos = INICIO_TRACOS + static_cast<int64_t>(cabecalhosEstendidos) * TAMANHO_CABECALHO_ESTENDIDO;
  if (inicioTracos > bytesArquivo) {
    cabecalhosEstendidos = 0;
    inicioTracos = INICIO_TRACOS;
  }

  // The sample count of the trace header at an offset, read without moving the stream (-1 where
  // the file holds no whole header there).
  auto contagemEm = [&](int64_t deslocamento) {
    int n = -1;
    if (deslocamento < inicioTracos || deslocamento > bytesArquivo - TAMANHO_HEADER_TRACO)
      return n;
    int erro = 0;
    int64_t onde = 0;
    char h[TAMANHO_HEADER_TRACO];
    if (posicao64(stream, &onde, &erro) == 0 && posiciona64(stream, deslocamento, 0, &erro) == 0) {
      if (std::fread(h, 1, sizeof h, stream) == sizeof h) {
        uint16_t c = leU16(h + CamposSegY::TR_AMOSTRAS);
        if (swap)
          c = inverte16(c);
        n = c;
      }
      std::clearerr(stream);
      posiciona64(stream, onde, 0, &erro);
    }
    return n;
  };
  amostrasPrimeiroTraco = std::max(0, contagemEm(inicioTracos));

  // Where the binary and the trace headers disagree, the file's size tells which count the
  // traces have: the binary header's when it fits, else the traces' own. The binary header's
  // count is taken for every trace only when the headers at the places it gives (the second
  // trace's and the last one's) carry the first trace's count or its own: traces whose lengths
  // vary (the first one longer than the rest, say) may add up to that size too, and there those
  // places fall among samples.
  const int binario = getNumAmostrasBinario();
  const int primeiro = amostrasPrimeiroTraco;
  if (binario > 0 && primeiro > 0 && binario != primeiro) {
    const int64_t dados = bytesArquivo - inicioTracos;
    auto traco = [&](int n) { return TAMANHO_HEADER_TRACO + static_cast<int64_t>(n) * getBytesPorAmostra(); };
    auto cabe = [&](int n) { return dados > 0 && dados % traco(n) == 0; };
    // The first place whose header says neither count (its trace's number and what it says),
    // else 0.
    int64_t discordante = 0;
    if (cabe(binario)) {
      const int64_t t = traco(binario);
      const int64_t tracos = dados / t;
      for (int64_t k : {int64_t{2}, tracos}) {
        const int n = k >= 2 && k <= tracos ? contagemEm(inicioTracos + (k - 1) * t) : primeiro;
        if (discordante == 0 && n != primeiro && n != binario) {
          discordante = k;
          contagemDiscordante = n;
        }
      }
      if (discordante == 0)
        amostrasFixas = binario;
    }
    if (amostrasFixas == 0 && !cabe(primeiro)) {
      conflitoAmostras = true;
      tracoDiscordante = discordante;
    }
  }
}

void SegY::gravaCabecalhoBinario()
{
  exigeArquivo();
  char copia[TAMANHO_CABECALHO_BINARIO];
  std::memcpy(copia, cabecalhoBinario, sizeof copia);
  if (swap)
    trocaFaixas(copia, FAIXAS_BINARIO);
  int erro = 0;
  int64_t onde = 0;
  if (posicao64(stream, &onde, &erro) != 0 || posiciona64(stream, TAMANHO_CABECALHO_TEXTO, 0, &erro) != 0)
    falhaCabecalho(nomeArquivo, "Falha no posicionamento para gravar cabecalho binario.", erro);
  if (std::fwrite(copia, 1, sizeof copia, stream) != sizeof copia)
    falhaCabecalho(nomeArquivo, "Nao conseguiu gravar cabecalho binario.", errno);
  if (onde > TAMANHO_CABECALHO_TEXTO && posiciona64(stream, onde, 0, &erro) != 0)
    falhaCabecalho(nomeArquivo, "Falha no posicionamento para gravar cabecalho binario.", erro);
}

// ---------------------------------------------------------------------------------------------
// Headers and parameters.

const char* SegY::getCabecalhoTexto() const { return cabecalhoTexto; }
const char* SegY::getCabecalhoBinario() const { return cabecalhoBinario; }

void SegY::setCabecalhoBinario(const char* cabecalho)
{
  if (cabecalho != nullptr)
    std::memmove(cabecalhoBinario, cabecalho, TAMANHO_CABECALHO_BINARIO);
}

const char* SegY::getNomeArquivo() const { return nomeArquivo.c_str(); }
int64_t SegY::getBytesArquivo() const { return bytesArquivo; }
int SegY::getCodigoFormato() const { return le16(cabecalhoBinario + CamposSegY::BIN_FORMATO); }

void SegY::setCodigoFormato(int codigo)
{
  const bool mudou = getCodigoFormato() != codigo;
  grava16(cabecalhoBinario + CamposSegY::BIN_FORMATO, static_cast<int16_t>(codigo));
  // The bytes per sample decide which count the file's size fits.
  if (mudou)
    analisaTracos();
}

const char* SegY::nomeFormato(int codigo)
{
  switch (codigo) {
  case 1:
    return "IBM ponto flutuante, 4 bytes";
  case 2:
    return "inteiro, 4 bytes";
  case 3:
    return "inteiro, 2 bytes";
  case 4:
    return "ponto fixo com ganho, 4 bytes";
  case 5:
    return "IEEE ponto flutuante, 4 bytes";
  case 6:
    return "IEEE ponto flutuante, 8 bytes, rev. 2";
  case 7:
    return "inteiro, 3 bytes, rev. 2";
  case 8:
    return "inteiro, 1 byte";
  case 9:
    return "inteiro, 8 bytes, rev. 2";
  case 10:
    return "inteiro sem sinal, 4 bytes, rev. 2";
  case 11:
    return "inteiro sem sinal, 2 bytes, rev. 2";
  case 12:
    return "inteiro sem sinal, 8 bytes, rev. 2";
  case 15:
    return "inteiro sem sinal, 3 bytes, rev. 2";
  case 16:
    return "inteiro sem sinal, 1 byte, rev. 2";
  default:
    return "invalido";
  }
}

bool SegY::formatoPlausivel(int codigo)
{
  return codigo >= 1 && codigo <= 16;
}

int SegY::getBytesPorAmostra() const
{
  switch (getCodigoFormato()) {
  case 3:
  case 7:
    return 2;
  case 6:
  case 8:
    return 1;
  default:
    return 4;
  }
}

int SegY::getBytesPorAmostraLida() const
{
  return getCodigoFormato() == 6 ? 1 : 4;
}

int SegY::getNumAmostras() const
{
  int n = getNumAmostrasBinario();
  if (n > 0)
    return n;
  n = leU16(cabecalhoBinario + CamposSegY::BIN_AMOSTRAS_ORIGINAL);
  return n > 0 ? n : amostrasPrimeiroTraco;
}

int SegY::getNumAmostrasBinario() const { return leU16(cabecalhoBinario + CamposSegY::BIN_AMOSTRAS); }
int SegY::getNumAmostrasPrimeiroTraco() const { return amostrasPrimeiroTraco; }
int SegY::getAmostrasFixas() const { return amostrasFixas; }

int SegY::getNumAmostrasTraco(const char* header) const
{
  if (amostrasFixas > 0)
    return amostrasFixas;
  int n = leU16(header + CamposSegY::TR_AMOSTRAS);
  return n != 0 ? n : getNumAmostras();
}

int SegY::getCabecalhosEstendidos() const { return cabecalhosEstendidos; }
int64_t SegY::getInicioTracos() const { return inicioTracos; }

int64_t SegY::getNumTracosInteiros() const
{
  const int n = amostrasFixas > 0 ? amostrasFixas : (amostrasPrimeiroTraco > 0 ? amostrasPrimeiroTraco : getNumAmostras());
  const int64_t traco = TAMANHO_HEADER_TRACO + static_cast<int64_t>(n) * getBytesPorAmostra();
  const int64_t dados = bytesArquivo - inicioTracos;
  return dados > 0 ? dados / traco : 0;
}

int64_t SegY::getBytesRestantes() const
{
  const int n = amostrasFixas > 0 ? amostrasFixas : (amostrasPrimeiroTraco > 0 ? amostrasPrimeiroTraco : getNumAmostras());
  const int64_t traco = TAMANHO_HEADER_TRACO + static_cast<int64_t>(n) * getBytesPorAmostra();
  const int64_t dados = bytesArquivo - inicioTracos;
  return dados > 0 ? dados % traco : 0;
}

int64_t SegY::getTracoTruncado() const
{
  const int64_t restantes = getBytesRestantes();
  if (restantes < TAMANHO_HEADER_TRACO)
    return -1;
  return bytesArquivo - restantes;
}

void SegY::verificaAmostras() const
{
  if (!conflitoAmostras)
    return;
  char texto[600];
  const int binario = getNumAmostrasBinario();
  if (tracoDiscordante > 0) {
    const int64_t t = TAMANHO_HEADER_TRACO + static_cast<int64_t>(binario) * getBytesPorAmostra();
    char diz[48] = "nao tem cabecalho inteiro";
    if (contagemDiscordante >= 0)
      std::snprintf(diz, sizeof diz, "diz %d", contagemDiscordante);
    std::snprintf(texto, sizeof texto,
                  "Numero de amostras por traco inconsistente: o cabecalho binario diz %d (bytes 3221-3222) e o "
                  "primeiro traco diz %d (bytes 115-116).\nO tamanho do arquivo (%lld bytes) corresponde a tracos "
                  "de %d amostras, mas o cabecalho do traco %lld nessa conta (byte %lld do arquivo) %s:\nos tracos "
                  "tem comprimentos diferentes, a partir do primeiro.",
                  binario, amostrasPrimeiroTraco, static_cast<long long>(bytesArquivo), binario,
                  static_cast<long long>(tracoDiscordante),
                  static_cast<long long>(inicioTracos + (tracoDiscordante - 1) * t), diz);
    throw ExcecaoSegY(texto);
  }
  std::snprintf(texto, sizeof texto,
                "Numero de amostras por traco inconsistente: o cabecalho binario diz %d (bytes 3221-3222) e o "
                "primeiro traco diz %d (bytes 115-116),\nmas o tamanho do arquivo (%lld bytes) nao corresponde a "
                "tracos inteiros de nenhum dos dois.",
                binario, amostrasPrimeiroTraco, static_cast<long long>(bytesArquivo));
  throw ExcecaoSegY(texto);
}

int SegY::getBytesTraco(const char* header) const
{
  return getNumAmostrasTraco(header) * getBytesPorAmostra();
}

void SegY::validaPosicao(int posicao, const char* nome) const
{
  char texto[256];
  if (posicao >= 26 && posicao <= 30) {
    std::snprintf(texto, sizeof texto,
                  "Uso incorreto do byte %d para identificacao de %s: \nbytes %d e %d utilizadas como "
                  "\"codigo de identificacao do traco\".",
                  posicao, nome, 29, 30);
    throw ExcecaoBase(texto);
  }
  if (posicao > TAMANHO_HEADER_TRACO - 4) {
    std::snprintf(texto, sizeof texto,
                  "Uso incorreto do byte %d para identificacao de %s: \navanca sobre final do cabecalho.", posicao,
                  nome);
    throw ExcecaoBase(texto);
  }
  if (posicao < 1) {
    std::snprintf(texto, sizeof texto,
                  "Uso incorreto do byte %d para identificacao de %s: \nantecede o inicio do cabecalho.", posicao,
                  nome);
    throw ExcecaoBase(texto);
  }
}

int SegY::getByteLine() const { return byteLine; }
int SegY::getByteCrossline() const { return byteCrossline; }
int SegY::getByteCoordX() const { return byteCoordX; }
int SegY::getByteCoordY() const { return byteCoordY; }

void SegY::setByteLine(int posicao)
{
  validaPosicao(posicao, "Line");
  byteLine = posicao;
}

void SegY::setByteCrossline(int posicao)
{
  validaPosicao(posicao, "Crossline");
  byteCrossline = posicao;
}

void SegY::setByteCoordX(int posicao)
{
  validaPosicao(posicao, "CoordX");
  byteCoordX = posicao;
}

void SegY::setByteCoordY(int posicao)
{
  validaPosicao(posicao, "CoordY");
  byteCoordY = posicao;
}

bool SegY::getTrataFatorCoord() const { return trataFatorCoord; }
void SegY::setTrataFatorCoord(bool trata) { trataFatorCoord = trata; }

void SegY::setParametrosLeitura(int line, int crossline, int coordX, int coordY, bool trata)
{
  // All four are checked before any is stored, so that a refused set changes nothing.
  validaPosicao(line, "Line");
  validaPosicao(crossline, "Crossline");
  validaPosicao(coordX, "CoordX");
  validaPosicao(coordY, "CoordY");
  setByteLine(line);
  setByteCrossline(crossline);
  setByteCoordX(coordX);
  setByteCoordY(coordY);
  setTrataFatorCoord(trata);
}

bool SegY::getSwap() const { return swap; }

void SegY::setSwap(bool trocaBytes)
{
  swap = trocaBytes;
  if (stream == nullptr)
    return;
  if (gravacao) {
    gravaCabecalhoBinario();
  } else {
    leBloco(stream, TAMANHO_CABECALHO_TEXTO, cabecalhoBinario, TAMANHO_CABECALHO_BINARIO,
            "Nao conseguiu ler cabecalho binario.");
    if (swap)
      trocaFaixas(cabecalhoBinario, FAIXAS_BINARIO);
    analisaTracos();
    posicionaPrimeiroTraco();
  }
  noHeader = true;
}

// ---------------------------------------------------------------------------------------------
// Trace-header values.

namespace {

double coordenada(const char* header, int posicao, bool trata)
{
  double v = le32(header + posicao - 1);
  const int s = le16(header + CamposSegY::TR_FATOR_COORD);
  if (trata && s != 0 && s != 1)
    v = s > 0 ? v * s : v / -s;
  return v;
}

void gravaCoordenada(char* header, int posicao, bool trata, double valor)
{
  const int s = le16(header + CamposSegY::TR_FATOR_COORD);
  if (trata && s != 0 && s != 1)
    valor = s > 0 ? valor / s : valor * -s;
  // Truncated toward zero; a value beyond the 32-bit range is kept at its end, NaN becomes 0.
  int32_t r = 0;
  if (valor >= 2147483647.0)
    r = std::numeric_limits<int32_t>::max();
  else if (valor <= -2147483648.0)
    r = std::numeric_limits<int32_t>::min();
  else if (valor == valor)
    r = static_cast<int32_t>(valor);
  grava32(header + posicao - 1, r);
}

} // namespace

int SegY::getLine(const char* header) const { return le32(header + byteLine - 1); }
int SegY::getCrossline(const char* header) const { return le32(header + byteCrossline - 1); }
double SegY::getCoordX(const char* header) const { return coordenada(header, byteCoordX, trataFatorCoord); }
double SegY::getCoordY(const char* header) const { return coordenada(header, byteCoordY, trataFatorCoord); }
void SegY::setLine(char* header, int valor) const { grava32(header + byteLine - 1, valor); }
void SegY::setCrossline(char* header, int valor) const { grava32(header + byteCrossline - 1, valor); }

void SegY::setCoordX(char* header, double valor) const
{
  gravaCoordenada(header, byteCoordX, trataFatorCoord, valor);
}

void SegY::setCoordY(char* header, double valor) const
{
  gravaCoordenada(header, byteCoordY, trataFatorCoord, valor);
}

void SegY::trocaHeaderTraco(char* header) const
{
  trocaHeader(header, byteLine, byteCrossline, byteCoordX, byteCoordY);
}

void SegY::trocaHeader(char* header, int byteLine, int byteCrossline, int byteCoordX, int byteCoordY)
{
  trocaFaixas(header, FAIXAS_TRACO);
  // Bytes 181-240 are not standard words: only the keys placed there are reversed, each
  // position once even when two keys share it.
  const int posicoes[4] = {byteLine, byteCrossline, byteCoordX, byteCoordY};
  for (int i = 0; i < 4; ++i) {
    if (posicoes[i] < 181)
      continue;
    bool repetida = false;
    for (int j = 0; j < i; ++j)
      repetida = repetida || posicoes[j] == posicoes[i];
    if (!repetida)
      troca4Bytes(header + posicoes[i] - 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Writing.

void SegY::gravaTraco(char* header, void* amostras)
{
  exigeArquivo();
  const int codigo = getCodigoFormato();
  // A refused format is refused before the header is written, so the file stays whole.
  if (codigo == 2 || codigo == 3 || codigo == 4 || codigo == 7) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "Gravacao de SegY codigo %d", codigo);
    throw ExcecaoFuncionalidadeNaoImplementada(texto);
  }
  if (codigo < 1 || codigo > 8)
    throw ExcecaoSegY("Gravacao de SegY com codigo invalido");

  const int n = getBytesTraco(header);
  const int q = getNumAmostrasTraco(header);
  const char* formatoBuffer = "Alocacao de buffer auxiliar para gravacao de traco SegY (%d bytes).";
  char* dados = static_cast<char*>(amostras);
  if (codigo == 8) {
    // Reals to the standard's signed bytes, rounded and kept inside -128..127.
    dados = bufferAuxiliar(n, formatoBuffer);
    const float* v = static_cast<const float*>(amostras);
    for (int i = 0; i < q; ++i) {
      float x = v[i];
      x = x == x ? std::fmax(-128.0f, std::fmin(127.0f, x)) : 0.0f;
      dados[i] = static_cast<char>(static_cast<signed char>(std::lround(x)));
    }
  } else if (swap && getBytesPorAmostra() > 1 && n > 0) {
    // A trace without samples may come without a buffer: only its header is written.
    dados = bufferAuxiliar(n, formatoBuffer);
    std::memcpy(dados, amostras, static_cast<size_t>(n));
  }

  char copia[TAMANHO_HEADER_TRACO];
  const char* cabecalho = header;
  if (swap) {
    std::memcpy(copia, header, sizeof copia);
    trocaHeaderTraco(copia);
    cabecalho = copia;
  }
  if (std::fwrite(cabecalho, 1, TAMANHO_HEADER_TRACO, stream) != TAMANHO_HEADER_TRACO)
    throw ExcecaoGravarArquivo(nomeArquivo.c_str(), errno);
  bytesArquivo += TAMANHO_HEADER_TRACO + n;

  switch (codigo) {
  case 1:
    converte_ieee_ibm(reinterpret_cast<const float*>(dados), dados, q, !swap);
    break;
  case 5:
    if (swap)
      for (int i = 0; i < q; ++i)
        troca4Bytes(dados + 4 * static_cast<size_t>(i));
    break;
  default: // 6 and 8: bytes as they are
    break;
  }
  if (n > 0 && std::fwrite(dados, 1, static_cast<size_t>(n), stream) != static_cast<size_t>(n))
    throw ExcecaoGravarArquivo(nomeArquivo.c_str(), errno);
}
