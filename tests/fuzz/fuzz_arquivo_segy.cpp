// Opening a SEG-Y volume file as the factory does (the private block and the regular geometry
// of signed files, the geometry scan of the others), then reading it whole and as a decimated
// sub-grid (in order, and at the traces' places in pieces asked in a shuffled order, which must
// give the same traces and failure), its histogram, a one-byte copy of it reopened through its block, and the volume
// file's project text. Inputs are a signed file with fuzzed bytes patched in, a file whose
// binary header and traces are the input, or a project text.
#include "ArquivoSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "LeituraDeVolume.h"
#include "PastaDoProcesso.h"
#include "Quantizador.h"
#include "SegY.h"
#include "TextoComValores.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string pasta;
// Signed files the program wrote: reals (format 5) and one-byte codes (format 6).
std::string modeloReais, modeloBytes;

// 3 inlines x 4 crosslines x 8 samples, unsigned, then signed copies of it.
void criaModelos()
{
  const std::string fonte = pasta + "/fonte.sgy";
  {
    char bin[400] = {};
    grava16(bin + 16, 2000);
    grava16(bin + 20, 8);
    grava16(bin + 24, 5);
    SegY s(fonte.c_str(), std::string(3200, ' ').c_str(), bin);
    for (int il = 1; il <= 3; ++il)
      for (int xl = 10; xl <= 13; ++xl) {
        char h[240] = {};
        grava16(h + 108, 40);
        grava16(h + 114, 8);
        grava16(h + 116, 2000);
        s.setLine(h, il);
        s.setCrossline(h, xl);
        s.setCoordX(h, 1000.0 + 10 * xl);
        s.setCoordY(h, 2000.0 + 20 * il);
        float t[8];
        for (int i = 0; i < 8; ++i)
          t[i] = static_cast<float>(il * 100 + xl - i * 7);
        s.gravaTraco(h, t);
      }
  }
  GridVolumetrico g(1, 3, 1, 10, 13, 1, 40.0f, 54.0f, 2.0f, 1100, 2020, 1130, 2020, 1100, 2060, 1130, 2060);
  ArquivoSegY a(fonte.c_str(), g, 5, 4, 1, 193, 197, 181, 185, true, 0, -100.0f, 400.0f);
  std::unique_ptr<ArquivoSegY> copia(a.criaCopia());
  modeloReais = pasta + "/reais.sgy";
  copia->setNomeArquivo(modeloReais.c_str());
  copia->iniciaEscrita();
  a.iniciaLeitura();
  std::vector<float> bloco(12 * 8);
  std::vector<unsigned char> headers(12 * 240);
  a.leBloco(headers.data(), bloco.data());
  copia->gravaBloco(headers.data(), bloco.data());
  copia->terminaEscrita();
  a.terminaLeitura();

  Quantizador q(-50.0f, 350.0f, -100.0f, 400.0f, 0);
  modeloBytes = pasta + "/bytes.sgy";
  a.iniciaLeitura();
  delete a.quantizaTudo(&q, modeloBytes.c_str());
  a.terminaLeitura();
}

// The block reading (every trace of the grid at once, with its headers) against the reading
// trace by trace: where the block is read, it holds the traces the reading gives, each with its
// header; where a trace is refused, so is the block.
void comparaBloco(ArquivoSegY& a, const GridVolumetrico& g)
{
  const int64_t n = g.getNumTracos();
  const int64_t v = static_cast<int64_t>(g.getNumTempos()) * a.getAtributosPorAmostra();
  if (a.getBytesPorAtributo() != 4 || n <= 0 || n > 512 || v <= 0 || v > 4096)
    return;
  std::vector<float> tracos(static_cast<size_t>(n * v), -7.0f), bloco(static_cast<size_t>(n * v), -9.0f);
  std::vector<unsigned char> headers(static_cast<size_t>(n) * 240, 0xEE), hBloco(static_cast<size_t>(n) * 240, 0xDD);
  bool todos = false;
  try {
    if (a.iniciaLeitura(g)) {
      int64_t k = 0;
      while (k < n && a.leTraco(headers.data() + k * 240, tracos.data() + k * v))
        ++k;
      todos = k == n;
    }
  } catch (ExcecaoBase&) {
  }
  a.terminaLeitura();
  bool lido = false;
  try {
    lido = a.iniciaLeitura(g) && a.leBloco(hBloco.data(), bloco.data());
  } catch (ExcecaoBase&) {
  }
  a.terminaLeitura();
  if (lido && !todos)
    std::abort(); // the block read what the traces refused
  if (!lido)
    return;
  // The block holds the grid's traces in the grid's order, the reading trace by trace gives them in
  // the file's: the same traces, each with its header, in either order.
  auto tracosDe = [&](const std::vector<unsigned char>& hs, const std::vector<float>& vs) {
    std::vector<std::string> r;
    for (int64_t k = 0; k < n; ++k)
      r.push_back(std::string(reinterpret_cast<const char*>(hs.data() + k * 240), 240) +
                  std::string(reinterpret_cast<const char*>(vs.data() + k * v), static_cast<size_t>(v) * sizeof(float)));
    std::sort(r.begin(), r.end());
    return r;
  };
  if (tracosDe(headers, tracos) != tracosDe(hBloco, bloco))
    std::abort();
}

// Every traces of a grid, if it is small, then a decimated sub-grid, the histogram of a few
// traces and, for reals, a one-byte copy reopened through its block.
void exercita(ArquivoSegY& a, bool copia)
{
  FILE* nulo = std::fopen("/dev/null", "w");
  a.imprime(nulo);
  std::fclose(nulo);
  try {
    char descricao[ArquivoVolumetrico::TAMANHO_DESCRICAO_ARQUIVO];
    a.getDescricao(descricao, sizeof descricao);
  } catch (ExcecaoBase&) {
  }

  GridVolumetrico g(*a.getGrid());
  const int64_t valores = static_cast<int64_t>(g.getNumTempos()) * a.getAtributosPorAmostra();
  if (valores <= 0 || valores > 70000 || g.getNumTracos() <= 0)
    return;
  leTracos(a, g, 8, 16);
  leTracos(a, gridDecimado(g, 2, 3), 8, 16);
  // The threads' reading at the traces' places gives what the reading in order gives, damaged
  // headers included, whatever order its pieces come in.
  const uint32_t semente = static_cast<uint32_t>(g.getNumTracos()) * 31u + static_cast<uint32_t>(valores);
  comparaLeituraPosicional(a, g, 1 + static_cast<int>(semente % 5), semente);
  comparaLeituraPosicional(a, gridDecimado(g, 2, 3), 2, semente + 1);
  comparaBloco(a, g);
  comparaBloco(a, gridDecimado(g, 2, 3));

  if (!copia || a.getBytesPorAtributo() == 1 || g.getNumTracos() > 256)
    return;
  const std::string nome = pasta + "/copia.sgy";
  try {
    if (a.iniciaLeitura()) {
      Quantizador q(-10.0f, 10.0f, a.getMenorValor(), a.getMaiorValor(), 1);
      std::unique_ptr<ArquivoVolumetrico> c(a.quantizaTudo(&q, nome.c_str()));
      a.terminaLeitura();
      if (c) {
        SegY* s = new SegY(nome.c_str());
        std::unique_ptr<ArquivoSegY> r;
        try {
          r.reset(new ArquivoSegY(s));
        } catch (ExcecaoBase&) {
          delete s;
        }
        if (r)
          exercita(*r, false);
      }
    }
  } catch (ExcecaoBase&) {
  }
  a.terminaLeitura();
}

// The project text of a SEG-Y volume file.
const char* const LINHAS_TEXTO[] = {"id = %s",
                                    "nome = \"%s\"",
                                    "nome_arquivo = \"x\"",
                                    LINHAS_GRID,
                                    "atributos_por_amostra = %s",
                                    "bytes_por_atributo = %s",
                                    "codigo_do_tipo_do_atributo = %s",
                                    "menor_valor = %s",
                                    "maior_valor = %s",
                                    "n_classes_histograma_salvo = 0",
                                    "tem_quantizador = 0",
                                    "_flagSwapBytes = %s",
                                    "_byteLineNumber = %s",
                                    "_byteCDPNumber = %s",
                                    "_byteXCoord = %s",
                                    "_byteYCoord = %s",
                                    "_trataFatorCoord = %s",
                                    "_ordem = %s",
                                    "_tipo = %s",
                                    "_zInicialArq = %s",
                                    "_zFinalArq = %s",
                                    "_zIncArq = %s",
                                    "_yInicialArq = %s",
                                    "_yFinalArq = %s",
                                    "_yIncArq = %s",
                                    "_nxArq = %s",
                                    "_nyArq = %s",
                                    "_nzArq = %s",
                                    "_flagArquivoRegular = %s"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_arquivo_segy");
  if (pasta.empty())
    return 0;
  criaModelos();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 2)
    return 0;
  const uint8_t modo = dados[0];
  const std::string caminho = pasta + "/f.sgy";

  if ((modo & 3) == 3) {
    // The project text, read as one of the project versions, then read on a signed file.
    Item::setVersaoCarga((modo >> 2) % 7);
    const std::string texto = textoComValores(LINHAS_TEXTO, sizeof LINHAS_TEXTO / sizeof LINHAS_TEXTO[0], dados + 1,
                                              tamanho - 1);
    FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
    if (f == nullptr)
      return 0;
    try {
      ArquivoSegY a(f);
      a.setNomeArquivo((modo & 0x40) ? modeloBytes.c_str() : modeloReais.c_str());
      // As the project's opening: the description the project kept against the file as it is.
      try {
        a.confereDescricaoGuardada();
      } catch (ExcecaoBase&) {
      }
      exercita(a, false);
    } catch (ExcecaoBase&) {
    }
    std::fclose(f);
    return 0;
  }

  std::string arquivo;
  if ((modo & 3) == 0) {
    // The text header, then the input as binary header and traces.
    arquivo.assign(3200, ' ');
    arquivo.append(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  } else {
    // A signed file with (offset, byte) patches: two offset bytes, one value byte each.
    arquivo = leArquivo((modo & 3) == 1 ? modeloReais : modeloBytes);
    if (arquivo.empty())
      return 0;
    for (size_t i = 1; i + 2 < tamanho; i += 3) {
      // Half the patches fall on the binary header's block and standard fields.
      size_t deslocamento = static_cast<size_t>(dados[i]) << 8 | dados[i + 1];
      deslocamento = (dados[i] & 0x80) ? 3200 + deslocamento % 400 : deslocamento % arquivo.size();
      arquivo[deslocamento] = static_cast<char>(dados[i + 2]);
    }
    // Some inputs shorten the file.
    if (modo & 0x80)
      arquivo.resize(arquivo.size() - (modo & 0x7F) * 3 % arquivo.size());
  }
  gravaArquivo(caminho, arquivo);

  SegY* s = nullptr;
  try {
    s = new SegY(caminho.c_str());
    if (modo & 4)
      s->setSwap(false);
    // The keys where SEG-Y rev1 keeps them, as a user types them in the reading dialog.
    if ((modo & 3) == 0 && (modo & 0x10))
      s->setParametrosLeitura(189, 193, 181, 185, true);
  } catch (ExcecaoBase&) {
    delete s;
    return 0;
  }
  // As the factory: the signed form, or a scan for a file without the signature. The file
  // takes the reader over only when it is built.
  std::unique_ptr<ArquivoSegY> a;
  try {
    a.reset(new ArquivoSegY(s));
  } catch (ExcecaoBase&) {
    delete s;
    return 0;
  }
  try {
    exercita(*a, (modo & 8) != 0);
  } catch (ExcecaoBase&) {
  }
  return 0;
}
