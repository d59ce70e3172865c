// Shared pieces of the slice player tests: an OpenGL context for the slices, a project with
// volumes of one geometry (inlines 100 to 300 every 2, crosslines 1 to 3, times 0 to 12 every 4)
// and one of another, a slice of the first, and a millisecond clock driven by hand.
#ifndef APOIOFATIA_H
#define APOIOFATIA_H

#include "ApoioComandos.h"
#include "ApoioProcesso.h"
#include "ContextoGL.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Lut1D.h"
#include "Observador.h"
#include "Projeto.h"
#include "Relogio.h"
#include "VolumeUChar.h"

#include <memory>
#include <string>

namespace {

// The off-screen context of the drawing tests, opened and closed by hand inside other fixtures.
class ContextoGLAvulso : public ContextoGL {
public:
  void TestBody() override {}
  void liga() { SetUp(); }
  void desliga() { TearDown(); }
};

// The hand-driven clock: Relogio::agoraMs answers RelogioManual::agora while one lives.
struct RelogioManual {
  static int64_t& agora()
  {
    static int64_t t = 0;
    return t;
  }
  static int64_t le() { return agora(); }
  RelogioManual()
  {
    agora() = 1000000;
    Relogio::defineFonteMs(le);
  }
  ~RelogioManual() { Relogio::defineFonteMs(nullptr); }
  void passa(int64_t ms) { agora() += ms; }
};

// Counts the notifications of an object (the slice's redraw requests).
struct Contador : Observador {
  int vezes = 0;
  void atualiza(Observavel*, Aviso*) override { ++vezes; }
};

// The project of the player tests, built with a context current.
struct CenaFatia {
  static const int NX = 4, NY = 3, NZ = 101;

  static GridVolumetrico grid() { return GridVolumetrico(100, 300, 2, 1, 3, 1, 0.0f, 12.0f, 4.0f); }

  // A volume of the grid whose every byte is the given code.
  static VolumeUChar* volume(const char* nome, unsigned char codigo, const GridVolumetrico& g = grid())
  {
    auto* v = new VolumeUChar(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
    v->setGrid(g);
    v->setNome(nome);
    unsigned char* b = v->getAmostras();
    for (int64_t k = 0; k < static_cast<int64_t>(g.getNumTempos()) * g.getNumCrosslines() * g.getNumInlines(); ++k)
      b[k] = codigo;
    return v;
  }

  // Volumes "a" (the slice's), "b", "c" of the grid and "outro" of another, an inline slice of
  // "a" at index posicao.
  explicit CenaFatia(int posicao = 10)
  {
    projeto.reset(new Projeto("campo", TARN_TEST_OUTPUT, "Tempo", grid()));
    a = volume("a", 10);
    b = volume("b", 20);
    c = volume("c", 30);
    outro = volume("outro", 40, GridVolumetrico(100, 200, 2, 1, 3, 1, 0.0f, 12.0f, 4.0f));
    for (VolumeUChar* v : {a, b, c, outro})
      projeto->adicionaVolume(v);
    fatia = new Fatia(a, projeto->getLut1DPadrao(), Fatia::INLINE, posicao);
    fatia->setNome("fatia_inline");
    projeto->adicionaFatia(fatia);
    fatia->adicionaObservador(&redesenhos);
  }
  ~CenaFatia() { fatia->removeObservador(&redesenhos); }

  std::unique_ptr<Projeto> projeto;
  VolumeUChar *a, *b, *c, *outro;
  Fatia* fatia;
  Contador redesenhos;
};

// The toolkit on Xvfb, an OpenGL context, the hand-driven clock and the scene; the scheduler
// emptied and the message boxes recorded.
class FixturePlayers : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    gl.liga();
    if (IsSkipped() || HasFatalFailure())
      return;
    relogio.reset(new RelogioManual());
    cena.reset(new CenaFatia());
  }
  void TearDown() override
  {
    esvaziaProcessos();
    cena.reset();
    relogio.reset();
    gl.desliga();
    ComandoFixture::TearDown();
  }

  ContextoGLAvulso gl;
  std::unique_ptr<RelogioManual> relogio;
  std::unique_ptr<CenaFatia> cena;
  GravadorMensagens mensagens;
};

} // namespace

#endif
