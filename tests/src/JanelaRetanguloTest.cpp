// The trapezoid dialog driven on Xvfb by real drags and clicks: the labels follow a held
// valuator in red and turn black on release, "Aplicar" and "Multiplicar" write the values and
// the mode into the region and tell the owner, "Cancelar" and the close box leave the region as
// it was; pictures of the dialog are saved.
#include "ApoioDialogos.h"

#include "JanelaRetangulo.h"
#include "Poligono.h"
#include "Retangulo.h"
#include "kelvaluator.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class Dono : public Janela {
public:
  void notifica(Janela* origem) override
  {
    ++avisos;
    ultimaOrigem = origem;
  }
  int avisos = 0;
  Janela* ultimaOrigem = nullptr;
};

class JanelaRetanguloTeste : public JanelaRetangulo {
public:
  explicit JanelaRetanguloTeste(Janela* dono) : JanelaRetangulo(dono) {}
  KelElement* caixa() const { return dialogo; }
};

class JanelaRetanguloTest : public DialogoFixture {
protected:
  // The valuators are controls of the controls library: found by their record.
  static KelElement* valuator(KelElement* d, int i) { return d != nullptr ? valuatorAbaixo(d, &i) : nullptr; }
  static KelElement* valuatorAbaixo(KelElement* e, int* i)
  {
    for (KelElement* k = e->firstChild; k != nullptr; k = k->nextSibling) {
      if (kelValuatorData(k) != nullptr && (*i)-- == 0)
        return k;
      if (KelElement* f = valuatorAbaixo(k, i))
        return f;
    }
    return nullptr;
  }
  static KelElement* rotulo(KelElement* d, int i) { return keltest::findOfClass(d, KEL_CLASS_LABEL, i); }
  static std::string titulo(KelElement* e) { return str(KelGetAttribute(e, "TITLE")); }
  static std::string cor(KelElement* e) { return str(KelGetAttribute(e, "FGCOLOR")); }
  static KelElement* botao(KelElement* d, const char* texto)
  {
    for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
      if (titulo(b) == texto)
        return b;
    ADD_FAILURE() << "no button " << texto;
    return nullptr;
  }
  static std::string rotuloDe(const char* nome, double v)
  {
    char texto[64];
    std::snprintf(texto, sizeof texto, "%s = %.2f", nome, v);
    return texto;
  }

  // Drags valuator i of the dialog from its handle by dx pixels; checks its label while held and
  // after the release; the value it ended at.
  static double arrasta(KelElement* d, int i, int dx)
  {
    KelElement* v = valuator(d, i);
    KelElement* r = rotulo(d, i);
    GtkWidget* w = kelgtkWidget(v);
    const int x = 13 + static_cast<int>(98 * KelGetFloat(v, "VALUE"));
    keltest::button(w, GDK_BUTTON_PRESS, 1, x, 14);
    EXPECT_EQ(cor(r), "255 0 0");
    keltest::motion(w, x + dx / 2, 14, GDK_BUTTON1_MASK);
    keltest::motion(w, x + dx, 14, GDK_BUTTON1_MASK);
    const double valor = KelGetFloat(v, "VALUE");
    EXPECT_EQ(titulo(r), rotuloDe(i == 0 ? "altura" : "fracao", valor));
    EXPECT_EQ(cor(r), "255 0 0");
    keltest::button(w, GDK_BUTTON_RELEASE, 1, x + dx, 14, GDK_BUTTON1_MASK);
    EXPECT_EQ(cor(r), "0 0 0");
    return valor;
  }

  // Opens the dialog for the region and, once it is on screen, runs passo on it.
  void abre(JanelaRetanguloTeste& j, Regiao* regiao, const std::function<void(KelElement*)>& passo)
  {
    bool feito = false;
    keltest::answerLater("trapezio", [&]() {
      KelElement* d = keltest::shownPopup();
      if (d == nullptr || d != j.caixa())
        return false;
      passo(d);
      feito = true;
      return true;
    });
    regiao->editaParametros(&j);
    EXPECT_TRUE(feito);
    EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(j.caixa())));
  }
};

TEST_F(JanelaRetanguloTest, ArrasteEmVermelhoEAplicar)
{
  Dono dono;
  JanelaRetanguloTeste j(&dono);
  Retangulo r(256, 256, 0, 0, 10, 10);
  r.setAltura(0.3f);
  r.setFracao(0.8f);
  r.setModo(Regiao::MULTIPLICA);
  double altura = 0, fracao = 0;
  abre(j, &r, [&](KelElement* d) {
    EXPECT_EQ(titulo(d), "Parametros da Função Trapézio");
    EXPECT_EQ(titulo(rotulo(d, 0)), "altura = 0.30");
    EXPECT_EQ(titulo(rotulo(d, 1)), "fracao = 0.80");
    EXPECT_EQ(str(KelGetAttribute(valuator(d, 0), "TIPO")), "1");
    EXPECT_EQ(str(KelGetAttribute(valuator(d, 1), "TIPO")), "2");
    altura = arrasta(d, 0, 40);
    fracao = arrasta(d, 1, -30);
    EXPECT_GT(altura, 0.5);
    EXPECT_LT(fracao, 0.7);
    // Nothing reaches the region before a button.
    EXPECT_EQ(r.getAltura(), 0.3f);
    EXPECT_EQ(dono.avisos, 0);
    fotografa(d, "janela_retangulo.png");
    clicaBotao(botao(d, "Aplicar"));
  });
  EXPECT_EQ(r.getAltura(), static_cast<float>(altura));
  EXPECT_EQ(r.getFracao(), static_cast<float>(fracao));
  EXPECT_EQ(r.getModo(), Regiao::SUBSTITUI);
  EXPECT_EQ(dono.avisos, 1);
  EXPECT_EQ(dono.ultimaOrigem, &j);
}

TEST_F(JanelaRetanguloTest, BotoesDefinemOModo)
{
  Dono dono;
  JanelaRetanguloTeste j(&dono);
  struct Caso {
    const char* botao;
    int modoAntes, modoDepois, avisos;
  } casos[] = {{"Multiplicar", Regiao::SUBSTITUI, Regiao::MULTIPLICA, 1},
               {"Aplicar", Regiao::MULTIPLICA, Regiao::SUBSTITUI, 2},
               {"Cancelar", Regiao::MULTIPLICA, Regiao::MULTIPLICA, 2}};
  Retangulo r(256, 256, 0, 0, 10, 10);
  r.setAltura(0.5f);
  r.setFracao(0.5f);
  for (const Caso& c : casos) {
    r.setModo(c.modoAntes);
    abre(j, &r, [&](KelElement* d) { clicaBotao(botao(d, c.botao)); });
    EXPECT_EQ(r.getModo(), c.modoDepois) << c.botao;
    EXPECT_EQ(dono.avisos, c.avisos) << c.botao;
  }
}

TEST_F(JanelaRetanguloTest, CancelarEFecharNaoTocamARegiao)
{
  Dono dono;
  JanelaRetanguloTeste j(&dono);
  Retangulo r(256, 256, 0, 0, 10, 10);
  r.setAltura(0.25f);
  r.setFracao(0.75f);
  // "Cancelar": the next opening shows the region's own values.
  abre(j, &r, [&](KelElement* d) {
    arrasta(d, 0, 50);
    clicaBotao(botao(d, "Cancelar"));
  });
  abre(j, &r, [&](KelElement* d) {
    EXPECT_EQ(str(KelGetAttribute(valuator(d, 0), "VALUE")), "0.250000");
    EXPECT_EQ(titulo(rotulo(d, 0)), "altura = 0.25");
    // The close box: nothing applied, and the dragged value stays for the next opening.
    arrasta(d, 0, 50);
    keltest::closeBox(kelgtkWidget(d));
  });
  EXPECT_EQ(r.getAltura(), 0.25f);
  EXPECT_EQ(r.getFracao(), 0.75f);
  EXPECT_EQ(dono.avisos, 0);
  abre(j, &r, [&](KelElement* d) {
    EXPECT_GT(KelGetFloat(valuator(d, 0), "VALUE"), 0.5f);
    EXPECT_NE(titulo(rotulo(d, 0)), "altura = 0.25");
    keltest::closeBox(kelgtkWidget(d));
  });
}

TEST_F(JanelaRetanguloTest, RegiaoSemAlturaMostraMenosUm)
{
  JanelaRetanguloTeste j(nullptr);
  Poligono p(256, 256, 5, 5);
  abre(j, &p, [&](KelElement* d) {
    EXPECT_EQ(titulo(rotulo(d, 0)), "altura = -1.00");
    EXPECT_EQ(titulo(rotulo(d, 1)), "fracao = -1.00");
    EXPECT_EQ(str(KelGetAttribute(valuator(d, 0), "VALUE")), "0.000000");
    fotografa(d, "janela_retangulo_sem_altura.png");
    // Without an owner "Aplicar" still writes the region.
    clicaBotao(botao(d, "Aplicar"));
  });
  EXPECT_EQ(p.getAltura(), 0.0f);
  EXPECT_EQ(p.getModo(), Regiao::SUBSTITUI);
}

} // namespace
