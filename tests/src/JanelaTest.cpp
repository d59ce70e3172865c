// Janela, the base of every window: its name, its cursor operations on the dialog, its owner
// and the notification a window that does not override it ignores.
#include <gtest/gtest.h>

#include "Janela.h"
#include "kel.h"

#include <string>

namespace {

// A window with a dialog of its own, as the program's windows build it.
class JanelaDeTeste : public Janela {
public:
  JanelaDeTeste() : Janela() {}
  explicit JanelaDeTeste(Janela* dono) : Janela(dono) {}
  ~JanelaDeTeste() override { KelDestroy(dialogo); }
  void criaDialogo() { dialogo = KelDialog(KelCanvas(nullptr)); }
  KelElement* getDialogo() const { return dialogo; }
  Janela* getDono() const { return dono; }
};

// An owner that notes who reported to it.
class JanelaDona : public JanelaDeTeste {
public:
  void notifica(Janela* janela) override { ultima = janela; }
  Janela* ultima = nullptr;
};

TEST(Janela, NomeVazioAteSerDefinidoEGuardadoAte255Bytes)
{
  JanelaDeTeste j;
  EXPECT_STREQ(j.getNome(), "");
  struct Caso {
    std::string nome;
    std::string guardado;
  };
  const std::string a255(255, 'a');
  // "ç" is two bytes: 254 letters and one "ç" make 256 bytes, cut before the "ç".
  const std::string corteNoMeio = std::string(254, 'b') + "\xc3\xa7";
  const Caso casos[] = {
      {"Processo", "Processo"},
      {a255, a255},
      {a255 + "xyz", a255},
      {corteNoMeio, std::string(254, 'b')},
      {std::string(253, 'c') + "\xc3\xa7", std::string(253, 'c') + "\xc3\xa7"},
      {"", ""},
  };
  for (const Caso& c : casos) {
    j.setNome(c.nome.c_str());
    EXPECT_EQ(std::string(j.getNome()), c.guardado) << c.nome.size();
  }
  j.setNome("Animacao");
  j.setNome(nullptr);
  EXPECT_STREQ(j.getNome(), "");
}

TEST(Janela, DonoDadoNaConstrucaoENotificaDaBaseNadaFaz)
{
  JanelaDona dona;
  JanelaDeTeste filha(&dona);
  JanelaDeTeste sozinha;
  EXPECT_EQ(filha.getDono(), &dona);
  EXPECT_EQ(sozinha.getDono(), nullptr);
  EXPECT_EQ(sozinha.getDialogo(), nullptr);

  // The base ignores a report; the owner that overrides it hears who reported.
  sozinha.setNome("sozinha");
  sozinha.notifica(&filha);
  EXPECT_STREQ(sozinha.getNome(), "sozinha");
  Janela* base = &dona;
  base->notifica(&filha);
  EXPECT_EQ(dona.ultima, &filha);
}

TEST(Janela, CursorOcupadoDepoisNormalDeixaArrowNoDialogo)
{
  ASSERT_EQ(KelOpen(), 0) << "no X display (run under xvfb-run)";
  {
    JanelaDeTeste j;
    j.cursorOcupado(); // no dialog yet: nothing happens
    j.cursorNormal();
    j.criaDialogo();
    j.cursorOcupado();
    EXPECT_STREQ(KelGetAttribute(j.getDialogo(), "CURSOR"), "BUSY");
    j.cursorNormal();
    EXPECT_STREQ(KelGetAttribute(j.getDialogo(), "CURSOR"), "ARROW");

    // On a dialog on screen as well.
    KelShow(j.getDialogo());
    j.cursorOcupado();
    EXPECT_STREQ(KelGetAttribute(j.getDialogo(), "CURSOR"), "BUSY");
    j.cursorNormal();
    EXPECT_STREQ(KelGetAttribute(j.getDialogo(), "CURSOR"), "ARROW");
  }
  KelClose();
}

} // namespace
