// The multi-part SEG-Y writer: a copy of a volume of 4 x 3 traces of 6 samples written over an old
// copy, its parts of as many traces as the input says, its samples and headers from the input,
// given up after as many traces as the input says or written to its end. Given up, the old copy
// stays byte for byte and nothing else is left in the folder; written, it reads back with one part
// for each run of that many traces, every trace's samples as written, and only its own files in
// the folder.
//
// Input: one byte of traces a part (1 to 12), one byte of traces written before the copy is given
// up (12 or more: written whole), then bytes that become the samples (small whole numbers, which
// every sample format keeps) and a header byte of each trace.
#include "ArquivoMultiSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "PastaDoProcesso.h"
#include "SegY.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string pasta;
const int TRACOS = 12, AMOSTRAS = 6;
std::vector<unsigned char> headersFonte(TRACOS * 240);

// Inlines 1..4 x crosslines 1..3 x 6 samples of reals, keys at the reader's default places.
void gravaFonte()
{
  char bin[400] = {};
  grava16(bin + 16, 4000);
  grava16(bin + 20, AMOSTRAS);
  grava16(bin + 24, 5);
  {
    SegY s((pasta + "/f").c_str(), std::string(3200, ' ').c_str(), bin);
    for (int il = 1; il <= 4; ++il)
      for (int xl = 1; xl <= 3; ++xl) {
        char h[240] = {};
        grava16(h + 114, AMOSTRAS);
        grava16(h + 116, 4000);
        s.setLine(h, il);
        s.setCrossline(h, xl);
        float t[AMOSTRAS];
        for (int i = 0; i < AMOSTRAS; ++i)
          t[i] = static_cast<float>(il * 10 + xl + i);
        s.gravaTraco(h, t);
      }
  }
  const std::string descricao =
      "a\nb\nc\nd\ne\nIncremento inline : 1 \nIncremento xline  : 1 \n"
      "P1                : (0.0, 0.0) Inline:     1  Xline:     1 \n"
      "P2                : (2.0, 0.0) Inline:     1  Xline:     3 \n"
      "P3                : (0.0, 3.0) Inline:     4  Xline:     1 \n"
      "P4                : (2.0, 3.0) Inline:     4  Xline:     3 \nAmplMin=0.0 AmplMax=50.0 RmsMed=1.0\nIndice:\n"
      "f\n 1 1 0 0 3 2 0\n 4 1 0 3 3 2 3\n";
  if (FILE* f = std::fopen((pasta + "/f.msy").c_str(), "wb")) {
    std::fputs(descricao.c_str(), f);
    std::fclose(f);
  }
}

// The files of the folder whose names start with "q." and their bytes.
std::map<std::string, std::string> copias()
{
  std::map<std::string, std::string> r;
  if (DIR* d = opendir(pasta.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.compare(0, 2, "q.") != 0)
        continue;
      std::string b;
      if (FILE* f = std::fopen((pasta + "/" + n).c_str(), "rb")) {
        char bloco[4096];
        for (size_t k; (k = std::fread(bloco, 1, sizeof bloco, f)) > 0;)
          b.append(bloco, k);
        std::fclose(f);
      }
      r[n] = b;
    }
    closedir(d);
  }
  return r;
}

// Writes the copy with these traces a part, giving up after ate traces (TRACOS or more: whole).
// Whether it was written whole.
bool escreve(int porParte, int ate, const std::vector<float>& amostras, const std::vector<unsigned char>& headers)
{
  ArquivoMultiSegY::setLimiteBytesParte(int64_t{porParte} * (240 + 4 * AMOSTRAS) + 1);
  bool feito = false;
  try {
    ArquivoMultiSegY fonte((pasta + "/f.msy").c_str());
    std::unique_ptr<ArquivoVolumetrico> copia(fonte.criaCopia());
    copia->setNomeArquivo((pasta + "/q.msy").c_str());
    copia->setGrid(*fonte.getGrid());
    if (copia->iniciaEscrita()) {
      int k = 0;
      for (; k < TRACOS && k < ate; ++k)
        if (!copia->gravaTraco(const_cast<unsigned char*>(headers.data()) + 240 * k,
                               const_cast<float*>(amostras.data()) + AMOSTRAS * k))
          break;
      if (k == TRACOS)
        feito = copia->terminaEscrita();
      else
        copia->abandonaEscrita();
    }
  } catch (ExcecaoBase&) {
  }
  ArquivoMultiSegY::setLimiteBytesParte(ArquivoMultiSegY::LIMITE_BYTES_PARTE);
  return feito;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_msy_escrita");
  if (pasta.empty())
    return 0;
  gravaFonte();
  ArquivoMultiSegY fonte((pasta + "/f.msy").c_str());
  std::vector<float> amostras(TRACOS * AMOSTRAS);
  if (!fonte.iniciaLeitura(*fonte.getGrid()) || !fonte.leBloco(headersFonte.data(), amostras.data()))
    std::abort();
  fonte.terminaLeitura();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 2 || pasta.empty())
    return 0;
  const int porParte = 1 + dados[0] % TRACOS;
  const int ate = dados[1];
  std::vector<float> amostras(TRACOS * AMOSTRAS);
  std::vector<unsigned char> headers(TRACOS * 240, 0);
  for (int k = 0; k < TRACOS; ++k) {
    // The trace's header as the source gives it, one byte of its unassigned end from the input.
    std::memcpy(headers.data() + 240 * k, headersFonte.data() + 240 * k, 240);
    const size_t i = 2 + static_cast<size_t>(k) * (AMOSTRAS + 1);
    headers[240 * k + 236] = i < tamanho ? dados[i] : 0;
    for (int s = 0; s < AMOSTRAS; ++s) {
      const size_t j = i + 1 + static_cast<size_t>(s);
      amostras[static_cast<size_t>(k * AMOSTRAS + s)] = static_cast<float>(j < tamanho ? static_cast<int8_t>(dados[j]) : 0);
    }
  }
  // The old copy: two traces a part, the source's samples.
  for (const auto& c : copias())
    unlink((pasta + "/" + c.first).c_str());
  std::vector<float> velhas(TRACOS * AMOSTRAS, 1.0f);
  if (!escreve(2, TRACOS, velhas, headers))
    std::abort(); // the old copy could not be written
  const auto antes = copias();
  const bool feito = escreve(porParte, ate, amostras, headers);
  if (ate < TRACOS) {
    if (feito || copias() != antes)
      std::abort(); // a copy given up changed the old one or left something
    return 0;
  }
  if (!feito)
    std::abort();
  const auto depois = copias();
  const size_t partes = static_cast<size_t>((TRACOS + porParte - 1) / porParte);
  // The description, its parts, nothing else (the set's lock file may stay, empty).
  size_t outros = 0;
  for (const auto& c : depois)
    if (c.first != "q.msy" && c.first.compare(0, 7, "q.parte") != 0 && !(c.first == "q.msy.trava" && c.second.empty()))
      ++outros;
  if (outros != 0 || depois.count("q.msy") != 1)
    std::abort();
  try {
    ArquivoMultiSegY lida((pasta + "/q.msy").c_str());
    if (static_cast<size_t>(lida.getNumPartes()) != partes)
      std::abort();
    const GridVolumetrico g = *lida.getGrid();
    std::vector<float> b(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos());
    if (b.size() != amostras.size() || !lida.iniciaLeitura(g) || !lida.leBloco(b.data()))
      std::abort();
    lida.terminaLeitura();
    if (b != amostras)
      std::abort();
  } catch (ExcecaoBase& e) {
    std::fprintf(stderr, "the copy written does not read back: %s\n", e.getMensagem());
    std::abort();
  }
  return 0;
}
