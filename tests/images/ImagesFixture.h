// The toolkit open on the X display; the named images a test defines are destroyed after it. Colours as the toolkit reads them back, 0x00BBGGRR.
#pragma once

#include "KelGuiFixture.h"
#include "criaImagens.h"

#include <cstdio>
#include <string>

inline unsigned rgb(unsigned r, unsigned g, unsigned b)
{
  return r | (g << 8) | (b << 16);
}

// A colour text "%d %d %d" as 0x00BBGGRR; the background colour for "BGCOLOR".
inline unsigned colourOf(const char* text, unsigned background)
{
  if (std::string(text) == "BGCOLOR")
    return background;
  unsigned r = 0, g = 0, b = 0;
  std::sscanf(text, "%u %u %u", &r, &g, &b);
  return rgb(r, g, b);
}

// The definition of the image with that handle name, or null.
inline const DefinicaoImagem* definition(const std::string& name)
{
  int n = 0;
  const DefinicaoImagem* all = definicoesImagens(&n);
  for (int i = 0; i < n; ++i)
    if (name == all[i].nome)
      return &all[i];
  return nullptr;
}

class ImagesFixture : public KelGuiFixture
{
protected:
  void TearDown() override
  {
    // The windows first, so that no paint looks for an image already gone.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
      KelDestroy(*it);
    owned.clear();
    drain();
    int n = 0;
    const DefinicaoImagem* all = definicoesImagens(&n);
    for (int i = 0; i < n; ++i)
      if (KelElement* image = KelGetHandle(all[i].nome))
        KelDestroy(image);
    KelGuiFixture::TearDown();
  }
};
