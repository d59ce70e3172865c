// Shared steps of the transfer-function editor tests: a stand-in owner that counts the reports
// and answers the volume choice from its own list of volumes, the colour dialog answered by the
// test, byte volumes made in code, and a canvas's pixels read back.
#ifndef APOIO_EDITORES_LUT_H
#define APOIO_EDITORES_LUT_H

#include "ApoioDialogos.h"

#include "Janela.h"
#include "Quantizador.h"
#include "ServicosEditorLut.h"
#include "VolumeUChar.h"
#include "kelgetcolor.h"
#include "pedeCor.h"

#include <algorithm>
#include <memory>
#include <vector>

class DonoFalso : public Janela, public ServicosEditorLut {
public:
  void notifica(Janela* origem) override
  {
    ++avisos;
    ultimaOrigem = origem;
  }
  VolumeUChar* escolheVolume() override
  {
    ++escolhas;
    return escolha;
  }
  bool contemVolume(const VolumeUChar* v) override
  {
    return std::find(volumes.begin(), volumes.end(), v) != volumes.end();
  }

  int avisos = 0;
  Janela* ultimaOrigem = nullptr;
  int escolhas = 0;
  VolumeUChar* escolha = nullptr;       // the next choice (null: cancelled)
  std::vector<VolumeUChar*> volumes;    // the project's volumes
};

// The colour dialog answered by the test: each call is counted, and the colour given (or a
// cancel) comes back.
struct RespostaCorTeste {
  static int& chamadas()
  {
    static int n = 0;
    return n;
  }
  static int& confirma()
  {
    static int c = 1;
    return c;
  }
  static unsigned char* cor()
  {
    static unsigned char c[3] = {0, 0, 0};
    return c;
  }
  static int responde(int, int, unsigned char* r, unsigned char* g, unsigned char* b)
  {
    ++chamadas();
    if (!confirma())
      return 0;
    *r = cor()[0];
    *g = cor()[1];
    *b = cor()[2];
    return 1;
  }
  // Installs the answer: confirmed with the colour, or cancelled.
  static void instala(bool confirmar, unsigned char r = 0, unsigned char g = 0, unsigned char b = 0)
  {
    chamadas() = 0;
    confirma() = confirmar ? 1 : 0;
    cor()[0] = r;
    cor()[1] = g;
    cor()[2] = b;
    setRespostaCor(responde);
  }
};

// A byte volume of nx x ny x nz codes from a function of the sample index, with a uniform
// quantiser over [inferior, superior] unless those are equal.
template <typename F>
std::unique_ptr<VolumeUChar> volumeDe(int nx, int ny, int nz, F codigo, float inferior = 0.0f, float superior = 0.0f)
{
  std::unique_ptr<VolumeUChar> v(new VolumeUChar(nx, ny, nz));
  unsigned char* c = v->getAmostras();
  for (int k = 0; k < nx * ny * nz; ++k)
    c[k] = static_cast<unsigned char>(codigo(k));
  if (inferior != superior) {
    Quantizador q(inferior, superior, inferior, superior, 0);
    v->setQuantizador(&q);
  }
  return v;
}

// An editor of type J with a stand-in owner, shown on screen; real button and motion events on
// its canvas, whose size (W x H) the editor was given.
template <class J>
class EditorLutFixture : public DialogoFixture {
protected:
  void mostraEditor()
  {
    janela->mostra();
    showAndWait(janela->getDialogo());
    canvas = kelgtkWidget(janela->getCanvas());
    drain();
    W = janela->getLargura();
    H = janela->getAltura();
  }
  void TearDown() override
  {
    janela.reset();
    setRespostaCor(nullptr);
    // The colour dialog goes while the toolkit is still open (the fixture closes the controls
    // after the toolkit).
    KelGetColorClose();
    DialogoFixture::TearDown();
  }

  void pressiona(int botao, int x, int y) { keltest::button(canvas, GDK_BUTTON_PRESS, static_cast<guint>(botao), x, y); }
  void solta(int botao, int x, int y)
  {
    keltest::button(canvas, GDK_BUTTON_RELEASE, static_cast<guint>(botao), x, y, GDK_BUTTON1_MASK << (botao - 1));
  }
  void move(int x, int y, guint estado = 0) { keltest::motion(canvas, x, y, estado); }

  DonoFalso dono;
  std::unique_ptr<J> janela;
  GtkWidget* canvas = nullptr;
  int W = 0, H = 0;
};

// The pixels of a canvas as it shows them, read by row from the top.
class PixelsCanvas {
public:
  explicit PixelsCanvas(KelElement* canvas) : p(keltest::grabWidget(kelgtkWidget(canvas))) {}
  ~PixelsCanvas() { g_object_unref(p); }
  PixelsCanvas(const PixelsCanvas&) = delete;
  PixelsCanvas& operator=(const PixelsCanvas&) = delete;

  int largura() const { return gdk_pixbuf_get_width(p); }
  int altura() const { return gdk_pixbuf_get_height(p); }
  // 0xRRGGBB at column x, row y counted from the top.
  unsigned rgb(int x, int y) const
  {
    const guchar* q = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
    return static_cast<unsigned>(q[0]) << 16 | static_cast<unsigned>(q[1]) << 8 | q[2];
  }
  // The same with y counted from the bottom, as the drawing library counts it.
  unsigned rgbDeBaixo(int x, int y) const { return rgb(x, altura() - 1 - y); }
  void salva(const char* nome) const { keltest::savePng(p, nome); }

private:
  GdkPixbuf* p;
};

#endif
