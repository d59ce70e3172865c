// SegY: the reading of the traces, header by header and sample by sample, and the moves of the
// stream between them.
#include "SegY.h"

#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "ExcecaoSegYPosicaoInvalida.h"
#include "arquivo64.h"

#include <cerrno>
#include <cstring>
#include <new>

// A read that came short: a system error carries its description, the end of the file only the
// name.
void SegY::falhaLeitura(FILE* arquivo, const char* texto, int erro)
{
  // A stream error that left no errno is reported as EIO, so the exception still carries a system
  // description.
  if (std::ferror(arquivo))
    throw ExcecaoLerArquivo(texto, erro != 0 ? erro : EIO);
  throw ExcecaoLerArquivo(texto);
}

// The buffer only grows, and growing drops its old contents, so a returned pointer holds only
// until a larger request. The new block is obtained before the old one is freed: when memory runs
// out, the old buffer and its size stay valid. formato must take one int, the byte count.
char* SegY::bufferAuxiliar(int bytes, const char* formato)
{
  if (bytes > tamanhoBuffer) {
    char* novo = new (std::nothrow) char[static_cast<size_t>(bytes)];
    if (novo == nullptr) {
      char texto[160];
      std::snprintf(texto, sizeof texto, formato, bytes);
      throw ExcecaoMemoriaInsuficiente(texto);
    }
    delete[] buffer;
    buffer = novo;
    tamanhoBuffer = bytes;
  }
  return buffer;
}

// Moves forward from the current position; zero or a negative count leaves the stream where it is.
void SegY::avanca(int64_t bytes)
{
  int erro = 0;
  if (bytes > 0 && posiciona64(stream, bytes, 1, &erro) != 0)
    throw ExcecaoSegYPosicaoInvalida("falha no fseek");
}

// noHeader tells where the stream stands: true at the start of a trace, false just after its
// header, at the samples. Returns -1 when the file ends before a whole header, even if part of one
// was there.
int SegY::leHeaderTraco(char* header)
{
  exigeArquivo();
  if (!noHeader)
    throw ExcecaoSegYPosicaoInvalida();
  // Read into a local array first, so the caller's header is untouched at the end of the file or
  // on a failure.
  char lido[TAMANHO_HEADER_TRACO];
  errno = 0;
  if (std::fread(lido, 1, sizeof lido, stream) != sizeof lido) {
    if (std::feof(stream) && !std::ferror(stream))
      return -1;
    throw ExcecaoLerArquivo(nomeArquivo.c_str(), errno != 0 ? errno : EIO);
  }
  std::memcpy(header, lido, sizeof lido);
  noHeader = false;
  if (swap)
    trocaHeaderTraco(header);
  return 0;
}

// Needs the header that leHeaderTraco has just filled, already in machine order, because the
// sample count comes from it.
void SegY::leAmostras(char* header, float* amostras)
{
  exigeArquivo();
  if (noHeader)
    throw ExcecaoSegYPosicaoInvalida();
  if (getBytesTraco(header) <= 0)
    throw ExcecaoSegY("Leitura de amostras com cabecalho invalido.");
  // The code is checked before anything is read, so that a refused trace writes nothing into
  // the caller's array.
  const int codigo = getCodigoFormato();
  if (codigo == 4)
    throw ExcecaoFuncionalidadeNaoImplementada("Leitura de arquivo SegY com codigo 4");
  if (codigo < 1 || codigo > 8)
    throw ExcecaoSegY("Arquivo SegY com codigo invalido");
  leConverte(amostras, getNumAmostrasTraco(header));
  // Set only after the read succeeds; an exception before this leaves the object still expecting
  // samples.
  noHeader = true;
}

void SegY::verificaJanela(const char* header, int primeira, int quantidade) const
{
  exigeArquivo();
  if (noHeader)
    throw ExcecaoSegYPosicaoInvalida();
  const int b = getBytesPorAmostra();
  const int n = getBytesTraco(header);
  if (n <= 0)
    throw ExcecaoSegY("Tentativa de ler amostras com cabecalho invalido.");
  // Summed in 64 bits so that large arguments cannot overflow. With 1000 samples of 4 bytes, first
  // 990 and count 10 give 4000 and pass; count 11 gives 4004 and is refused.
  if (primeira < 0 || quantidade < 0 ||
      (static_cast<int64_t>(primeira) + quantidade) * b > static_cast<int64_t>(n))
    throw ExcecaoSegY("Tentativa de ler amostra inexistente.");
  const int codigo = getCodigoFormato();
  if (codigo == 4)
    throw ExcecaoFuncionalidadeNaoImplementada("Leitura de arquivo SegY com codigo 4");
  if (codigo < 1 || codigo > 8)
    throw ExcecaoSegY("Codigo invalido");
}

void SegY::leAmostras(char* header, float* amostras, int primeira, int quantidade)
{
  verificaJanela(header, primeira, quantidade);
  const int b = getBytesPorAmostra();
  avanca(static_cast<int64_t>(primeira) * b);
  leConverte(amostras, quantidade);
  // The tail is skipped too, so the stream ends at the next trace's header: of 1000 samples, first
  // 200 and count 300 leave 500 to skip.
  avanca(static_cast<int64_t>(getNumAmostrasTraco(header) - primeira - quantidade) * b);
  noHeader = true;
}

int64_t SegY::localizaAmostras(char* header, int primeira, int quantidade)
{
  verificaJanela(header, primeira, quantidade);
  // Computed while noHeader is still false, since posicao() then gives the trace's start and the
  // header length is added back. For a trace at 3600 with a 240-byte header, sample 10 of 4 bytes
  // lies at 3880.
  const int64_t inicio = posicao() + TAMANHO_HEADER_TRACO + static_cast<int64_t>(primeira) * getBytesPorAmostra();
  noHeader = true;
  avanca(getBytesTraco(header));
  return inicio;
}

// Reads quantidade samples at the stream's position and converts them into the caller's array:
// in place for the 4- and 1-byte formats, from the auxiliary buffer for the 2-byte ones.
void SegY::leConverte(float* amostras, int quantidade)
{
  const int codigo = getCodigoFormato();
  const int b = getBytesPorAmostra();
  const size_t bytes = static_cast<size_t>(quantidade) * static_cast<size_t>(b);
  char* bruto = reinterpret_cast<char*>(amostras);
  if (b == 2)
    bruto = bufferAuxiliar(static_cast<int>(bytes), "Alocacao de buffer para leitura de traco SegY (%d bytes).");
  // Cleared so that a short read does not report an error left by an earlier call.
  errno = 0;
  if (bytes > 0 && std::fread(bruto, 1, bytes, stream) != bytes)
    falhaLeitura(stream, nomeArquivo.c_str(), errno);
  converteAmostras(codigo, swap, bruto, amostras, quantidade);
}

// Works only on its arguments, with no member state, so the scan's threads can call it at once on
// separate arrays. Callers check the code beforehand, because the default branch would take any
// unknown one as bytes.
void SegY::converteAmostras(int codigo, bool troca, const void* origem, void* destino, int quantidade)
{
  const bool ordemMaquina = !troca;
  float* reais = static_cast<float*>(destino);
  switch (codigo) {
  case 1:
    if (converte_ibm_ieee(origem, reais, quantidade, ordemMaquina) != 0)
      throw ExcecaoSegY("Arquivo corrompido:\nencontrado valor de amostra invalido segundo codificacao FLOAT-IBM.");
    break;
  case 2:
    converte_int32_float(origem, reais, quantidade, ordemMaquina);
    break;
  case 3:
  case 7:
    converte_int16_float(origem, reais, quantidade, ordemMaquina);
    break;
  case 5:
    if (troca)
      inverte32s(static_cast<const char*>(origem), static_cast<char*>(destino), quantidade);
    else if (origem != destino && quantidade > 0)
      std::memcpy(destino, origem, 4 * static_cast<size_t>(quantidade));
    break;
  case 8:
    converte_int8_float(origem, reais, quantidade);
    break;
  default: // 6: the bytes stay as read, one per sample
    if (origem != destino && quantidade > 0)
      std::memmove(destino, origem, static_cast<size_t>(quantidade));
    break;
  }
}

int SegY::leTraco(char* header, int capacidadeBytes, float* amostras, int* numAmostras)
{
  if (leHeaderTraco(header) != 0)
    return -1;
  const int n = getNumAmostrasTraco(header);
  // Stored before the checks below, so a caller whose array is too small learns the count. The
  // stream then still stands at the samples, which can be read or skipped.
  if (numAmostras != nullptr)
    *numAmostras = n;
  if (n <= 0)
    throw ExcecaoSegY("Tentativa de ler com numero de amostras negativo.");
  // The capacity is compared with what the conversion writes into the array, which is wider
  // than the file's samples for the 1- and 2-byte integer formats.
  if (static_cast<int64_t>(capacidadeBytes) < static_cast<int64_t>(n) * getBytesPorAmostraLida())
    throw ExcecaoSegYBuffInsuficiente();
  leAmostras(header, amostras);
  return 0;
}

int SegY::pulaTraco(char* header)
{
  if (leHeaderTraco(header) != 0)
    return -1;
  noHeader = true;
  avanca(getBytesTraco(header));
  return 0;
}

void SegY::pulaAmostras(char* header)
{
  exigeArquivo();
  if (noHeader)
    throw ExcecaoSegYPosicaoInvalida();
  noHeader = true;
  avanca(getBytesTraco(header));
}

// With no open file the result is -1, which makes montaParalela leave the scan to one thread.
int SegY::getDescritor() const
{
  return stream != nullptr ? fileno(stream) : -1;
}

int64_t SegY::posicao() const
{
  int64_t p = 0;
  int erro = 0;
  if (stream == nullptr || posicao64(stream, &p, &erro) != 0)
    return -1;
  // Once the header is read the stream is past it, so its length is taken off: the result is the
  // start of the current trace in both states.
  return noHeader ? p : p - TAMANHO_HEADER_TRACO;
}

// The offset must be the start of a trace, or the end of the file, where the next leHeaderTraco
// returns -1; only a negative one is refused here.
void SegY::posiciona(int64_t deslocamento)
{
  exigeArquivo();
  if (deslocamento < 0)
    throw ExcecaoSegYPosicaoInvalida();
  int erro = 0;
  if (posiciona64(stream, deslocamento, 0, &erro) != 0)
    throw ExcecaoSegYPosicaoInvalida("falha no fseek");
  noHeader = true;
}

void SegY::posicionaPrimeiroTraco()
{
  exigeArquivo();
  int erro = 0;
  if (posiciona64(stream, inicioTracos, 0, &erro) != 0)
    throw ExcecaoSegYPosicaoInvalida("Nao conseguiu posicionar no primeiro traco.");
  noHeader = true;
}

// True only after a read has run into the end; standing exactly at the end is not enough.
bool SegY::fimDeArquivo() const
{
  return stream != nullptr && std::feof(stream) != 0;
}
