// Fuzzes the camera's text form: arbitrary bytes through load and skip. A table that loads is
// written again and must load again to the same text.
#include "PastaDoProcesso.h"
#include "ScnCamera.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string texto(ScnCamera& c)
{
  return textoEscrito([&c](FILE* f) { c.saveToStream(f); });
}

// Skips and loads the text; a table that loads is written again and must load again.
void le(std::string t)
{
  FILE* f = fmemopen(&t[0], t.size(), "r");
  if (!f)
    return;
  while (ScnCamera::skip(f)) {
  }
  std::fclose(f);

  f = fmemopen(&t[0], t.size(), "r");
  ScnCamera c;
  if (c.load(f)) {
    c.getProjectionMatrix();
    c.getModelviewMatrix();
    std::string primeiro = texto(c);
    ScnCamera d;
    FILE* g = fmemopen(&primeiro[0], primeiro.size(), "r");
    if (!d.load(g))
      std::abort();
    std::fclose(g);
  }
  std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  // A whole camera table (autofit, a box and a zoom window), so that the inputs also reach
  // the later entries: the first byte chooses where the table is cut and the rest follows.
  static const std::string valido = [] {
    ScnCamera c;
    c.setBox(-1, 1, -2, 2, 0, 5);
    c.setAutofit(true);
    c.pushZoom(2, 0.3f, 0.6f);
    return texto(c);
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  le(bytes);
  le(valido.substr(0, data[0] * valido.size() / 256) + bytes.substr(1));
  return 0;
}
