// The 2D transfer function's text: a small body's sizes, mark counts and first lines from the
// input, then its rest (opacities, regions, statistics block), read through the ".l2d" reader
// and the project object file's; a table that reads is used as the editor uses one (regions
// painted, dragged, moved by keys, written again).
#include "ExcecaoBase.h"
#include "Lut2DComEstatistica.h"
#include "Regiao.h"
#include "TextoComValores.h"
#include "gr.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include "PastaTemporaria.h"

// The RGB canvas the regions draw on opens fontconfig, whose caches live until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig\n";
}

namespace {

const char* const LINHAS[] = {"%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s"};

void usa(Lut2D& t, FILE* nulo)
{
  t.restauraOpacidadeBase();
  TVector<Regiao*>& regioes = t.getRegioes();
  for (int k = 0; k < regioes.getNumero(); ++k) {
    Regiao* r = regioes[k];
    if (r->getModo() == Regiao::MULTIPLICA)
      r->multiplicaOpacidade(&t);
    else
      r->aplicaOpacidade(&t);
    r->contem(10, 10);
    r->pertoDaBorda(10, 10);
    if (r->iniciaArraste(5, 5)) {
      r->arrasta(20, 30);
      r->terminaArraste(400, -3);
    }
    for (int tecla : {328, 331, 333, 336})
      r->teclado(tecla);
    r->desenha();
  }
  t.recalculaCores(1);
  t.recalculaCores(2);
  t.escreveCorpo(nulo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho > 100000)
    return 0;
  const std::string texto = textoComValores(LINHAS, sizeof LINHAS / sizeof LINHAS[0], dados, tamanho);
  FILE* nulo = std::fopen("/dev/null", "w");
  // The regions draw on a small canvas, as they do on the editor's.
  GrCanvas* canvas = grCreateCanvasFormatted(grDriverImageRGB(), "%dx%d", 64, 64);
  grActivateCanvas(canvas);
  grSetWindow(0, 256, 0, 256);
  grSetViewport(0, 64, 0, 64);

  std::string modelo = pastaTemporaria() + "/fuzz_lut2d_XXXXXX";
  char* caminho = modelo.data();
  const int fd = mkstemp(caminho);
  if (fd >= 0) {
    if (write(fd, texto.data(), texto.size()) == static_cast<ssize_t>(texto.size())) {
      try {
        Lut2DComEstatistica t(caminho);
        usa(t, nulo);
        Lut2DComEstatistica copia(t);
        copia.escreve(nulo);
      } catch (ExcecaoBase&) {
      }
    }
    close(fd);
    unlink(caminho);
  }
  const std::string objeto = "id = 1\nnome = \"t\"\n" + texto;
  FILE* f = fmemopen(const_cast<char*>(objeto.data()), objeto.size(), "r");
  if (f != nullptr) {
    try {
      Lut2DComEstatistica lida(f);
      usa(lida, nulo);
      lida.imprime(nulo);
    } catch (ExcecaoBase&) {
    }
    std::fclose(f);
  }
  grDestroyCanvas(canvas);
  std::fclose(nulo);
  return 0;
}
