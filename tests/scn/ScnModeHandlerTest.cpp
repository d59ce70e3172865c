// The mode handler on a GL canvas under Xvfb with real key events: bindings, switching, the
// current handler's key pressed again, releases and unbound keys passed on to older handlers,
// and a switch whose old handler the owner deletes inside the same key dispatch.
#include "ScnInteracao.h"

#include "ScnModeHandler.h"

using namespace scnteste;

namespace {

using Linhas = std::vector<std::string>;

class ScnModeHandlerTest : public ScnInteracao {
protected:
  // Pressed and released, and what was heard in between.
  Linhas teclaInteira(guint keyval)
  {
    registro().clear();
    tecla(keyval, true);
    tecla(keyval, false);
    return registro();
  }
};

TEST_F(ScnModeHandlerTest, TeclasLigadasTrocamOManipulador)
{
  mostra();
  Gravador antigo("antigo"), a("a"), b("b");
  ScnModeHandler modo(canvas);
  EXPECT_STREQ(modo.className(), "ModeHandler");
  canvas->addHandler(&antigo);
  canvas->addHandler(&modo);
  EXPECT_TRUE(modo.addBinding(&a, '1'));
  EXPECT_FALSE(modo.addBinding(&b, '1')) << "a key bound twice: the first binding stays";
  EXPECT_TRUE(modo.addBinding(&b, '2'));
  EXPECT_EQ(modo.getCurrent(), nullptr);

  struct Caso {
    guint tecla;
    Linhas ouvido;
    ScnHandler* atual;
  };
  const Caso casos[] = {
    // The first switch detaches nothing; the press is consumed, its release goes on.
    {GDK_KEY_1, {"a attach", "a key 49 0 0.50 0.50", "antigo key 49 0 0.50 0.50"}, &a},
    // The current handler's key again: no detach and no attach, and the key goes on.
    {GDK_KEY_1,
     {"a key 49 1 0.50 0.50", "antigo key 49 1 0.50 0.50", "a key 49 0 0.50 0.50", "antigo key 49 0 0.50 0.50"},
     &a},
    {GDK_KEY_2,
     {"a key 50 1 0.50 0.50", "a detach", "b attach", "b key 50 0 0.50 0.50", "antigo key 50 0 0.50 0.50"}, &b},
    // An unbound key changes nothing and reaches every handler.
    {GDK_KEY_x,
     {"b key 120 1 0.50 0.50", "antigo key 120 1 0.50 0.50", "b key 120 0 0.50 0.50", "antigo key 120 0 0.50 0.50"},
     &b},
  };
  for (const Caso& k : casos) {
    EXPECT_EQ(teclaInteira(k.tecla), k.ouvido) << k.tecla;
    EXPECT_EQ(modo.getCurrent(), k.atual) << k.tecla;
  }
  // A release of a bound key alone does nothing.
  registro().clear();
  tecla(GDK_KEY_1, false);
  EXPECT_EQ(modo.getCurrent(), &b);
  EXPECT_EQ(registro(), (Linhas{"b key 49 0 0.50 0.50", "antigo key 49 0 0.50 0.50"}));
  EXPECT_FALSE(modo.selectByKey('9'));
  EXPECT_TRUE(modo.selectByKey('2'));
  EXPECT_EQ(b.getView(), vista());
  EXPECT_EQ(a.getView(), nullptr);

  // The mode handler's own removal leaves the handler it attached in place.
  canvas->removeHandler(&modo);
  EXPECT_EQ(b.getView(), vista());
  canvas->removeHandler(&b);
  canvas->removeHandler(&antigo);
}

// The owner deletes the handler that a key switched off, in its keyboard callback of the same
// dispatch: nothing touches it afterwards (checked under the sanitizers).
TEST_F(ScnModeHandlerTest, TrocaDentroDoDespachoComOAntigoApagado)
{
  mostra();
  struct Dono {
    Gravador* apagar = nullptr;
    ScnModeHandler* modo = nullptr;
  } dono;
  Gravador* a = new Gravador("a");
  Gravador b("b");
  ScnModeHandler modo(canvas);
  dono.modo = &modo;
  canvas->addHandler(&modo);
  modo.addBinding(a, 'a');
  modo.addBinding(&b, 'b');
  modo.selectByKey('a');
  canvas->setKeyboardCallback(
    [](int, int pressed, float, float, void* data) {
      Dono* d = static_cast<Dono*>(data);
      if (pressed && d->modo->getCurrent() != d->apagar) {
        delete d->apagar;
        d->apagar = nullptr;
      }
      return 0;
    },
    &dono);
  dono.apagar = a;
  EXPECT_EQ(teclaInteira(GDK_KEY_b), (Linhas{"a key 98 1 0.50 0.50", "a detach", "b attach", "b key 98 0 0.50 0.50"}));
  EXPECT_EQ(dono.apagar, nullptr);
  EXPECT_EQ(modo.getCurrent(), &b);
  EXPECT_EQ(teclaInteira(GDK_KEY_b), (Linhas{"b key 98 1 0.50 0.50", "b key 98 0 0.50 0.50"}));
  canvas->setKeyboardCallback(nullptr, nullptr);
  canvas->removeHandler(&b);
}

} // namespace
