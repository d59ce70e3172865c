/*
 * Stores and recovers a program's own settings in the tail of a SEG-Y binary header, working
 * directly on the caller's raw bytes. Every read starts from the signature check, and its state
 * decides how much of the block is believed: the older form yields just the attribute count, the
 * current one everything. Numbers are kept as fixed-width text, flags as single characters and
 * reals as four raw bytes. The functions share no state, so the header buffer carries everything
 * between writing and reading.
 */
#include "BlocoPrivadoSegY.h"

#include "Quantizador.h"
#include "SegY.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The private block, by binary-header offset.
const int BLOCO_LIMIAR_SUPERIOR = 356;
const int BLOCO_LIMIAR_INFERIOR = 360;
const int BLOCO_MAIOR = 364;
const int BLOCO_MENOR = 368;
const int BLOCO_QUANTIZACAO = 372;
const int BLOCO_SWAP = 373;
const int BLOCO_FATOR_COORD = 374;
// The four positions are three-character fields packed back to back (375-377, 378-380, 381-383,
// 384-386), so one character too many would spill into the next field.
const int BLOCO_BYTE_LINE = 375;
const int BLOCO_BYTE_CDP = 378;
const int BLOCO_BYTE_X = 381;
const int BLOCO_BYTE_Y = 384;
const int BLOCO_ATRIBUTOS = 387;
const int BLOCO_ASSINATURA = 391;
const char ASSINATURA[] = "Tarn_1";
// The older signature was the text "Gerado pelo Tarn.", of which only the first nine characters
// fit before the end of the binary header.
const char ASSINATURA_ANTIGA[] = "Gerado pelo Tarn.";
const int TAMANHO_ASSINATURA_ANTIGA = SegY::TAMANHO_CABECALHO_BINARIO - BLOCO_ASSINATURA;

// The block's reals are little-endian IEEE single precision whatever the machine.
float leRealBloco(const char* h, int deslocamento)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(h) + deslocamento;
  // Unsigned bytes joined by shifts give the same word on any host: 00 00 80 3F becomes
  // 0x3F800000, which is 1.0.
  uint32_t w = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

void gravaRealBloco(char* h, int deslocamento, float v)
{
  uint32_t w;
  std::memcpy(&w, &v, 4);
  unsigned char* p = reinterpret_cast<unsigned char*>(h) + deslocamento;
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>(w >> (8 * i));
}

// A number of a fixed-width field without terminator ("%3d", "%4d").
bool leCampoInteiro(const char* h, int deslocamento, int largura, int* valor)
{
  // The zeroed buffer supplies the terminator the field lacks, so sscanf cannot run on into the
  // neighbouring field. It holds widths up to 7.
  char texto[8] = {};
  std::memcpy(texto, h + deslocamento, static_cast<size_t>(largura));
  const char* formato = largura == 3 ? "%3d" : "%4d";
  return std::sscanf(texto, formato, valor) == 1;
}

// The formatted number cut to the field's width, without terminator.
void gravaCampoInteiro(char* h, int deslocamento, int largura, int valor)
{
  char texto[32];
  std::snprintf(texto, sizeof texto, largura == 3 ? "%03d" : "%04d", valor);
  std::memcpy(h + deslocamento, texto, static_cast<size_t>(largura));
}

} // namespace

int BlocoPrivadoSegY::verificaAssinatura(const char* h)
{
  if (h == nullptr)
    return -1;
  // Six characters are compared, without the terminator, because grava stores none.
  if (std::memcmp(h + BLOCO_ASSINATURA, ASSINATURA, sizeof ASSINATURA - 1) == 0)
    return 1;
  if (std::memcmp(h + BLOCO_ASSINATURA, ASSINATURA_ANTIGA, TAMANHO_ASSINATURA_ANTIGA) == 0)
    return 0;
  return -1;
}

bool BlocoPrivadoSegY::aplica(SegY* leitor)
{
  if (leitor == nullptr || verificaAssinatura(leitor->getCabecalhoBinario()) != 1)
    return false;
  // The fields are parsed from a copy, so nothing the setters do to the reader can change the
  // bytes still to be parsed.
  char bloco[SegY::TAMANHO_CABECALHO_BINARIO];
  std::memcpy(bloco, leitor->getCabecalhoBinario(), sizeof bloco);
  const bool swap = bloco[BLOCO_SWAP] == '1';
  if (leitor->getSwap() != swap)
    leitor->setSwap(swap);
  leitor->setTrataFatorCoord(bloco[BLOCO_FATOR_COORD] == '1');
  int p;
  // A field without a number leaves the reader's current position as it is. If a setter throws,
  // the settings applied before it remain.
  if (leCampoInteiro(bloco, BLOCO_BYTE_LINE, 3, &p))
    leitor->setByteLine(p);
  if (leCampoInteiro(bloco, BLOCO_BYTE_CDP, 3, &p))
    leitor->setByteCrossline(p);
  if (leCampoInteiro(bloco, BLOCO_BYTE_X, 3, &p))
    leitor->setByteCoordX(p);
  if (leCampoInteiro(bloco, BLOCO_BYTE_Y, 3, &p))
    leitor->setByteCoordY(p);
  return true;
}

int BlocoPrivadoSegY::getAtributos(const char* h)
{
  int n = 0;
  // The signature test comes first, so a null header is never parsed. "0003" gives 3, while "0000"
  // or unreadable text gives 1.
  if (verificaAssinatura(h) == -1 || !leCampoInteiro(h, BLOCO_ATRIBUTOS, 4, &n) || n <= 0)
    return 1;
  return n;
}

Quantizador* BlocoPrivadoSegY::criaQuantizador(const char* h)
{
  if (verificaAssinatura(h) != 1 || h[BLOCO_QUANTIZACAO] == '0')
    return nullptr;
  // The lower threshold is passed first although the upper one has the lower offset. Any kind
  // other than '0' and 'S' counts as not symmetric.
  return new Quantizador(leRealBloco(h, BLOCO_LIMIAR_INFERIOR), leRealBloco(h, BLOCO_LIMIAR_SUPERIOR),
                         leRealBloco(h, BLOCO_MENOR), leRealBloco(h, BLOCO_MAIOR), h[BLOCO_QUANTIZACAO] == 'S');
}

bool BlocoPrivadoSegY::getMenor(const char* h, float* menor)
{
  if (verificaAssinatura(h) != 1)
    return false;
  *menor = h[BLOCO_QUANTIZACAO] == '0' ? leRealBloco(h, BLOCO_MENOR) : 0.0f;
  return true;
}

bool BlocoPrivadoSegY::getMaior(const char* h, float* maior)
{
  if (verificaAssinatura(h) != 1)
    return false;
  *maior = h[BLOCO_QUANTIZACAO] == '0' ? leRealBloco(h, BLOCO_MAIOR) : 255.0f;
  return true;
}

void BlocoPrivadoSegY::grava(const Conteudo& c, char* h)
{
  std::memcpy(h + BLOCO_ASSINATURA, ASSINATURA, sizeof ASSINATURA - 1);
  gravaCampoInteiro(h, BLOCO_ATRIBUTOS, 4, c.atributosPorAmostra);
  h[BLOCO_SWAP] = c.swap ? '1' : '0';
  h[BLOCO_FATOR_COORD] = c.trataFatorCoord ? '1' : '0';
  gravaCampoInteiro(h, BLOCO_BYTE_LINE, 3, c.byteLine);
  gravaCampoInteiro(h, BLOCO_BYTE_CDP, 3, c.byteCDP);
  gravaCampoInteiro(h, BLOCO_BYTE_X, 3, c.byteX);
  gravaCampoInteiro(h, BLOCO_BYTE_Y, 3, c.byteY);
  const Quantizador* q = c.quantizador;
  // With a quantiser, the range comes from it and the menor and maior of c are ignored.
  if (q != nullptr) {
    h[BLOCO_QUANTIZACAO] = q->isSimetrico() ? 'S' : 'N';
    gravaRealBloco(h, BLOCO_MENOR, q->getMenorValorOriginal());
    gravaRealBloco(h, BLOCO_MAIOR, q->getMaiorValorOriginal());
    gravaRealBloco(h, BLOCO_LIMIAR_INFERIOR, q->getLimiarInferior());
    gravaRealBloco(h, BLOCO_LIMIAR_SUPERIOR, q->getLimiarSuperior());
  } else {
    // The threshold bytes keep whatever the header held; criaQuantizador returns null on this '0'
    // before reading them.
    h[BLOCO_QUANTIZACAO] = '0';
    gravaRealBloco(h, BLOCO_MENOR, c.menor);
    gravaRealBloco(h, BLOCO_MAIOR, c.maior);
  }
}
