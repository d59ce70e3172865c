// The ".msy" description reader of multi-part SEG-Y volume files, then a reading over the parts
// it names (whole grid and a decimated sub-grid), the check of its parts, the reading dialog's
// count of their whole traces, and its project text; also the multi-part file's project text
// reader. The parts are fixtures in one folder: "d.parte001" (inlines 1-2), "d.parte002"
// (inlines 3-4), "d.parte003" (inlines 5-6, cut short inside its last trace), "d.parte004"
// (inlines 7-8, with bytes after its last trace) and "d" (the one part of a description without
// an index).
// Input: one mode byte (bits 0-1: 0 the raw description, 1 its values in a well-formed
// description, 2 or 3 the values of a project text; bit 2: the description is named ".msy"
// rather than ".MSY"), then the text. The seed corpus (seeds/fuzz_msy_descricao) holds valid
// descriptions of these parts, so that readings start.
#include "ArquivoMultiSegY.h"
#include "ContagemTracosSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "LeituraDeVolume.h"
#include "PastaDoProcesso.h"
#include "SegY.h"
#include "TextoComValores.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string pasta;

// Inlines il0..il1 x crosslines 1..3 x 6 samples of reals, keys at the reader's default places.
void gravaParte(const std::string& nome, int il0, int il1)
{
  char bin[400] = {};
  grava16(bin + 16, 4000);
  grava16(bin + 20, 6);
  grava16(bin + 24, 5);
  SegY s((pasta + "/" + nome).c_str(), std::string(3200, ' ').c_str(), bin);
  for (int il = il0; il <= il1; ++il)
    for (int xl = 1; xl <= 3; ++xl) {
      char h[240] = {};
      grava16(h + 114, 6);
      grava16(h + 116, 4000);
      s.setLine(h, il);
      s.setCrossline(h, xl);
      float t[6];
      for (int i = 0; i < 6; ++i)
        t[i] = static_cast<float>(il * 10 + xl + i);
      s.gravaTraco(h, t);
    }
}

// A description whose values come from the input.
const char* const LINHAS_DESCRICAO[] = {"%s",
                                        "%s",
                                        "%s",
                                        "%s",
                                        "%s",
                                        "Incremento inline : %s",
                                        "Incremento xline  : %s",
                                        "P1                : (%s",
                                        "P2                : (%s",
                                        "P3                : (%s",
                                        "P4                : (%s",
                                        "AmplMin=%s",
                                        "Indice:%s",
                                        "d.parte00%s",
                                        "%s",
                                        "%s",
                                        "d.parte00%s",
                                        "%s",
                                        "%s"};

// The multi-part lines of the project text (after the SEG-Y volume file's).
const char* const LINHAS_TEXTO[] = {"_linha1HeaderGrid = %s",
                                    "_linha2HeaderGrid = %s",
                                    "_linha3HeaderGrid = %s",
                                    "_linha4HeaderGrid = %s",
                                    "_linha5HeaderGrid = %s",
                                    "_linha1HeaderIndice = %s",
                                    "_indice.Size = %s",
                                    "_indice[0].nomeArquivo = %s",
                                    "_indice[0].cdpInicial_linhaInicial = %s",
                                    "_indice[0].cdpFinal_linhaInicial = %s",
                                    "_indice[0].cdpInicial_linhaFinal = %s",
                                    "_indice[0].cdpFinal_linhaFinal = %s",
                                    "inline_inicial = %s",
                                    "inline_final = %s",
                                    "inline_incremento = %s",
                                    "crossline_inicial = %s",
                                    "crossline_final = %s",
                                    "crossline_incremento = %s",
                                    "tempo_inicial = %s",
                                    "tempo_final = %s",
                                    "tempo_incremento = %s"};

std::string textoSegY;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_msy");
  if (pasta.empty())
    return 0;
  gravaParte("d.parte001", 1, 2);
  gravaParte("d.parte002", 3, 4);
  gravaParte("d.parte003", 5, 6);
  gravaParte("d.parte004", 7, 8);
  gravaParte("d", 1, 4);
  truncate((pasta + "/d.parte003").c_str(), 3600 + 6 * (240 + 24) - 10);
  if (FILE* f = std::fopen((pasta + "/d.parte004").c_str(), "ab")) {
    std::fputs("sobra", f);
    std::fclose(f);
  }

  // The lines a multi-part file's project text starts with, from a description of the parts.
  const std::string descricao =
      "a\nb\nc\nd\ne\nIncremento inline : 1 \nIncremento xline  : 1 \n"
      "P1                : (0.0, 0.0) Inline:     1  Xline:     1 \n"
      "P2                : (2.0, 0.0) Inline:     1  Xline:     3 \n"
      "P3                : (0.0, 3.0) Inline:     4  Xline:     1 \n"
      "P4                : (2.0, 3.0) Inline:     4  Xline:     3 \nAmplMin=0.0 AmplMax=50.0 RmsMed=1.0\nIndice:\n"
      "d.parte001\n 1 1 0 0 3 2 0\n 2 1 0 1 3 2 1\nd.parte002\n 3 1 0 2 3 2 2\n 4 1 0 3 3 2 3\n";
  gravaArquivo(pasta + "/d.msy", descricao);
  try {
    ArquivoMultiSegY m((pasta + "/d.msy").c_str());
    FILE* t = std::tmpfile();
    static_cast<ArquivoSegY&>(m).ArquivoSegY::imprime(t);
    std::rewind(t);
    textoSegY = restoDe(t);
    std::fclose(t);
  } catch (ExcecaoBase&) {
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  const uint8_t modo = dados[0];
  std::string texto;
  if ((modo & 3) == 0)
    texto.assign(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  else if ((modo & 3) == 1)
    texto = textoComValores(LINHAS_DESCRICAO, sizeof LINHAS_DESCRICAO / sizeof LINHAS_DESCRICAO[0], dados + 1,
                            tamanho - 1);
  else
    texto = textoSegY + textoComValores(LINHAS_TEXTO, sizeof LINHAS_TEXTO / sizeof LINHAS_TEXTO[0], dados + 1,
                                        tamanho - 1);
  // Part names stay inside the fixtures' folder.
  std::replace(texto.begin(), texto.end(), '/', '_');
  std::replace(texto.begin(), texto.end(), '\\', '_');

  FILE* nulo = std::fopen("/dev/null", "w");
  if ((modo & 3) >= 2) {
    Item::setVersaoCarga(5);
    FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
    if (f != nullptr) {
      try {
        ArquivoMultiSegY m(f);
        m.imprime(nulo);
      } catch (ExcecaoBase&) {
      }
      std::fclose(f);
    }
    std::fclose(nulo);
    return 0;
  }

  const std::string caminho = pasta + ((modo & 4) ? "/d.msy" : "/d.MSY");
  if (!gravaArquivo(caminho, texto)) {
    std::fclose(nulo);
    return 0;
  }
  try {
    ArquivoMultiSegY m(caminho.c_str());
    m.imprime(nulo);
    const GridVolumetrico g(*m.getGrid());
    leTracos(m, g, 4, 8);
    leTracos(m, gridDecimado(g, 2, 2), 4, 8);
    // The threads' reading over the parts gives what the reading in order gives.
    comparaLeituraPosicional(m, g, 1 + static_cast<int>(tamanho % 4), static_cast<uint32_t>(tamanho));
    std::vector<std::string> partes;
    for (int i = 0; i < m.getNumPartes(); ++i)
      partes.push_back(m.getEntrada(i).nomeArquivo);
    if (!partes.empty()) {
      SegY leitor(partes[0].c_str());
      const ContagemTracosSegY inteiros(leitor, partes);
      volatile int64_t tracos = inteiros.getTracos() + inteiros.getParteTruncada() + inteiros.getBytesRestantes();
      (void)tracos;
    }
    volatile size_t aviso = m.verificaPartes().size();
    (void)aviso;
  } catch (ExcecaoBase&) {
  }
  std::remove((pasta + "/d.MSY").c_str());
  std::fclose(nulo);
  return 0;
}
