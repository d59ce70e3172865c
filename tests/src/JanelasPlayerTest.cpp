// The slice player windows driven by real clicks and typing on Xvfb: the animation's
// parameters accepted or refused, the toggles, jumps and steps of both players, the comparison's
// exposure typed keystroke by keystroke, texts cut to their buffers, the release of window and
// process once the process ends (by "Cancela", the close box or a failed step), the loop asleep
// while a player is paused or between frames, and a picture of each window.
#include "AnimacaoFatia.h"
#include "ApoioComandos.h"
#include "ApoioFatia.h"
#include "ApoioProcesso.h"
#include "ComparacaoFatia.h"
#include "JanelaAnimacao.h"
#include "JanelaComparacao.h"
#include "Lista.h"
#include "imagensPlayer.h"
#include "processos.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Processes that count their destruction and their steps.
class AnimacaoContada : public AnimacaoFatia {
public:
  int* destruidos = nullptr;
  int passos = 0;
  ~AnimacaoContada() override
  {
    if (destruidos != nullptr)
      ++*destruidos;
  }
  void executaPasso() override
  {
    ++passos;
    AnimacaoFatia::executaPasso();
  }
};

class ComparacaoContada : public ComparacaoFatia {
public:
  int* destruidos = nullptr;
  ~ComparacaoContada() override
  {
    if (destruidos != nullptr)
      ++*destruidos;
  }
};

class JanelasPlayer : public FixturePlayers {
protected:

  static KelElement* elemento(KelElement* d, const char* classe, const char* titulo)
  {
    for (KelElement* e : todos(d, classe))
      if (str(KelGetAttribute(e, "TITLE")) == titulo)
        return e;
    ADD_FAILURE() << "no " << classe << " " << titulo;
    return nullptr;
  }
  static KelElement* toggle(KelElement* d, const char* titulo) { return elemento(d, KEL_CLASS_TOGGLE, titulo); }
  static std::string valor(KelElement* e) { return str(KelGetAttribute(e, "VALUE")); }
  // The name, state and position lines.
  static std::vector<std::string> linhas(KelElement* d)
  {
    std::vector<KelElement*> r = todos(d, KEL_CLASS_LABEL);
    return {str(KelGetAttribute(r[0], "TITLE")), str(KelGetAttribute(r[1], "TITLE")),
            str(KelGetAttribute(r[2], "TITLE"))};
  }
  // The values of the six toggles: Volta, Pausa, Continua, inicio, fim, Cancela.
  static std::string toggles(KelElement* d)
  {
    std::string r;
    for (const char* t : {"Volta", "Pausa", "Continua", "inicio", "fim", "Cancela"})
      r += valor(toggle(d, t)) == "ON" ? '1' : '0';
    return r;
  }
  // The field's text replaced by typing (empty: erased).
  static void digita(KelElement* dialogo, KelElement* campo, const char* texto)
  {
    gtk_widget_grab_focus(kelgtkWidget(campo));
    keltest::retype(kelgtkWidget(dialogo), texto);
  }
  // Loop passes until the condition holds (at most 30 s, for a loaded machine).
  template <class C>
  static bool espera(C condicao)
  {
    const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!condicao() && g_get_monotonic_time() < limite) {
      KelLoopStep();
      g_usleep(2000);
    }
    return condicao();
  }
  static bool visivel(KelElement* d) { return gtk_widget_get_visible(kelgtkWidget(d)); }

  AnimacaoContada* animacao(int periodo, int linhas, int primeira, int ultima, int passo, int numLinhas)
  {
    auto* a = new AnimacaoContada();
    a->destruidos = &destruidos;
    a->configura(periodo, linhas, primeira, ultima, passo);
    a->iniciaAnimacao(cena->fatia, numLinhas);
    return a;
  }
  ComparacaoContada* comparacao(std::initializer_list<VolumeUChar*> volumes)
  {
    auto* c = new ComparacaoContada();
    c->destruidos = &destruidos;
    auto* l = new Lista();
    for (VolumeUChar* v : volumes)
      l->adiciona(v);
    c->configura(300, l);
    c->iniciaComparacao(cena->fatia);
    return c;
  }

  int destruidos = 0;
};

TEST(ImagensPlayer, FigurasUsamAsQuatroCoresComFundoNasBordas)
{
  unsigned char px[LADO_IMAGEM_PLAYER * LADO_IMAGEM_PLAYER];
  for (int f = FIGURA_VOLTA; f <= FIGURA_PROXIMO; ++f) {
    desenhaFiguraPlayer(static_cast<FiguraPlayer>(f), px);
    int usadas[4] = {0, 0, 0, 0};
    for (unsigned char c : px) {
      ASSERT_LT(c, 4);
      ++usadas[c];
    }
    EXPECT_GT(usadas[0], 0) << f;
    EXPECT_GT(usadas[1], 0) << f;
    EXPECT_GT(usadas[3], 0) << f;
    for (int i = 0; i < LADO_IMAGEM_PLAYER; ++i) // a background frame around every shape
      EXPECT_EQ(px[i] + px[i * LADO_IMAGEM_PLAYER], 0) << f;
  }
  // Play and play-backwards mirror each other.
  unsigned char volta[sizeof px];
  desenhaFiguraPlayer(FIGURA_VOLTA, volta);
  desenhaFiguraPlayer(FIGURA_CONTINUA, px);
  int iguais = 0;
  for (int y = 0; y < LADO_IMAGEM_PLAYER; ++y)
    for (int x = 0; x < LADO_IMAGEM_PLAYER; ++x)
      iguais += (volta[y * LADO_IMAGEM_PLAYER + x] != 0) == (px[y * LADO_IMAGEM_PLAYER + 23 - x] != 0);
  EXPECT_EQ(iguais, LADO_IMAGEM_PLAYER * LADO_IMAGEM_PLAYER);
}

TEST_F(JanelasPlayer, AnimacaoMostraOProcessoEAPosicaoComoLinha)
{
  std::unique_ptr<AnimacaoContada> parada(new AnimacaoContada());
  auto* janela = new JanelaAnimacao(parada.get()); // not started: the texts wait
  KelElement* d = janela->getDialogo();
  EXPECT_EQ(str(janela->getNome()), "Animacao");
  EXPECT_EQ(str(KelGetAttribute(d, "TITLE")), "Animação");
  EXPECT_EQ(linhas(d)[1], "Estado:");
  delete janela; // leaves the observers first
  parada.reset();

  AnimacaoContada* a = animacao(40, 1, 1, 201, 2, 201);
  janela = new JanelaAnimacao(a);
  d = janela->getDialogo();
  EXPECT_EQ(janela->getProcesso(), a);
  EXPECT_EQ(valor(janela->getCampo(0)), "40");
  EXPECT_EQ(valor(janela->getCampo(3)), "201");
  EXPECT_EQ(linhas(d), std::vector<std::string>({"Nome:", "Estado:", "POSIÇÃO: 1"}));
  EXPECT_EQ(toggles(d), "001000");
  showAndWait(d);
  // The first notification shows the running state; every move the position as a line number.
  relogio->passa(40);
  processos_executa_passo();
  EXPECT_EQ(linhas(d), std::vector<std::string>({"Nome: Animação Fatia  - fatia_inline", "Estado: EXECUTANDO",
                                                 "POSIÇÃO: 23"})); // index 11
  EXPECT_EQ(janela->getEstadoProcesso(), Processo::EXECUTANDO);
  fotografa(d, "janela_animacao.png");

  // "fim" while playing: the last position, paused, "Pausa" on.
  clicaBotao(toggle(d, "fim"));
  EXPECT_EQ(cena->fatia->getPosicao(), 100);
  EXPECT_EQ(toggles(d), "010010");
  EXPECT_EQ(linhas(d)[1], "Estado: SUSPENSO");
  EXPECT_EQ(linhas(d)[2], "POSIÇÃO: 201");
  clicaBotao(toggle(d, "inicio"));
  EXPECT_EQ(cena->fatia->getPosicao(), 0);
  EXPECT_EQ(toggles(d), "010100");
  // "inicio" clicked again (turning off) jumps to the first position again.
  cena->fatia->setPosicao(60);
  clicaBotao(toggle(d, "inicio"));
  EXPECT_EQ(cena->fatia->getPosicao(), 0);

  // "Volta" plays backwards from the first: it wraps to the last.
  clicaBotao(toggle(d, "Volta"));
  EXPECT_EQ(valor(toggle(d, "Volta")), "ON");
  EXPECT_EQ(a->getEstado(), Processo::EXECUTANDO);
  relogio->passa(40);
  processos_executa_passo();
  EXPECT_EQ(cena->fatia->getPosicao(), 100);
  clicaBotao(toggle(d, "Pausa"));
  EXPECT_EQ(a->getEstado(), Processo::SUSPENSO);
  EXPECT_EQ(linhas(d)[1], "Estado: SUSPENSO");
  clicaBotao(toggle(d, "Continua"));
  EXPECT_EQ(a->getEstado(), Processo::EXECUTANDO);
  relogio->passa(40);
  processos_executa_passo();
  EXPECT_EQ(cena->fatia->getPosicao(), 0);

  // "Cancela" ends it and leaves the slice; window and process go at a later pass.
  cena->fatia->setPosicao(33);
  clicaBotao(toggle(d, "Cancela"));
  EXPECT_EQ(a->getEstado(), Processo::ENCERRADO);
  EXPECT_FALSE(visivel(d));
  EXPECT_EQ(destruidos, 0);
  EXPECT_TRUE(espera([&] { return destruidos == 1; }));
  EXPECT_EQ(cena->fatia->getPosicao(), 33);
  EXPECT_EQ(processos_numero(), 0);
}

TEST_F(JanelasPlayer, AnimacaoAceitaOuRecusaOsParametrosDigitados)
{
  struct Caso {
    int p, i, f, l, s, n;
    std::vector<const char*> textos; // null: the field is left as it is
    std::vector<std::string> esperado;
  } casos[] = {
      {10, 1, 1, 100, 1, 100, {nullptr, "50", nullptr, nullptr}, {"10", "50", "1", "100"}},
      {10, 1, 1, 100, 1, 100, {nullptr, "51", nullptr, nullptr}, {"10", "1", "1", "100"}},
      {10, 1, 1, 100, 1, 100, {nullptr, "-3", nullptr, nullptr}, {"10", "1", "1", "100"}},
      {10, 1, 1, 9, 2, 9, {nullptr, nullptr, "4", "8"}, {"10", "1", "1", "9"}},
      {10, 1, 1, 9, 2, 9, {nullptr, nullptr, "5", "7"}, {"10", "1", "5", "7"}},
      // A first position beyond the last in force is refused, even with a larger last typed.
      {10, 1, 1, 9, 1, 20, {nullptr, nullptr, "12", "15"}, {"10", "1", "1", "15"}},
      {10, 1, 5, 9, 1, 20, {nullptr, nullptr, nullptr, "5"}, {"10", "1", "5", "9"}},
      {10, 1, 1, 9, 1, 9, {nullptr, nullptr, nullptr, "11"}, {"10", "1", "1", "9"}},
      // An empty exposure is 0 ms; leading blanks and a sign are read, the rest ignored; a
      // number beyond an int saturates.
      {10, 1, 1, 9, 1, 9, {"", " +3", "x", "  7ms"}, {"0", "3", "1", "7"}},
      {10, 1, 1, 9, 1, 9, {"99999999999999999999", nullptr, nullptr, nullptr}, {"2147483647", "1", "1", "9"}},
  };
  for (const Caso& c : casos) {
    AnimacaoContada* a = animacao(c.p, c.i, c.f, c.l, c.s, c.n);
    auto* janela = new JanelaAnimacao(a);
    KelElement* d = janela->getDialogo();
    showAndWait(d);
    for (int k = 0; k < 4; ++k)
      if (c.textos[k] != nullptr)
        digita(d, janela->getCampo(k), c.textos[k]);
    clicaBotao(elemento(d, KEL_CLASS_BUTTON, "Atualizar"));
    std::vector<std::string> campos;
    for (int k = 0; k < 4; ++k)
      campos.push_back(valor(janela->getCampo(k)));
    EXPECT_EQ(campos, c.esperado) << c.textos[1] << " " << c.textos[2] << " " << c.textos[3];
    int p, i, f, l, s;
    a->getConfiguracao(&p, &i, &f, &l, &s);
    EXPECT_EQ(std::to_string(p), c.esperado[0]);
    EXPECT_EQ(std::to_string(f), c.esperado[2]);
    EXPECT_EQ(std::to_string(l), c.esperado[3]);
    EXPECT_EQ(linhas(d)[2], "POSIÇÃO: " + c.esperado[2]);
    // The close box ends it; both go at a later pass.
    const int antes = destruidos;
    keltest::closeBox(kelgtkWidget(d));
    EXPECT_EQ(a->getEstado(), Processo::ENCERRADO);
    EXPECT_TRUE(espera([&] { return destruidos == antes + 1; }));
  }
}

TEST_F(JanelasPlayer, PassoQueFalhaLiberaAJanelaUmaVez)
{
  auto* a = new AnimacaoContada();
  a->destruidos = &destruidos;
  a->configura(0, 1, 1, 10, 1);
  auto* janela = new JanelaAnimacao(a);
  a->iniciaAnimacao(nullptr, 10);
  showAndWait(janela->getDialogo());
  processos_executa_passo();
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na execucao de Processo.");
  EXPECT_EQ(linhas(janela->getDialogo())[1], "Estado: ENCERRADO");
  EXPECT_TRUE(espera([&] { return destruidos == 1; }));
}

TEST_F(JanelasPlayer, ProjetoFechadoDuranteOsPlayersLiberaAsJanelas)
{
  AnimacaoContada* a = animacao(40, 1, 1, 201, 2, 201);
  auto* animacaoJanela = new JanelaAnimacao(a);
  ComparacaoContada* c = comparacao({cena->a, cena->b});
  auto* comparacaoJanela = new JanelaComparacao(c);
  showAndWait(animacaoJanela->getDialogo());
  showAndWait(comparacaoJanela->getDialogo());
  cena.reset(); // the slice and the volumes go with the project
  // The buttons touch nothing that is gone.
  clicaBotao(toggle(animacaoJanela->getDialogo(), "fim"));
  clicaBotao(elemento(comparacaoJanela->getDialogo(), KEL_CLASS_BUTTON, "proximo"));
  clicaBotao(toggle(comparacaoJanela->getDialogo(), "Continua"));
  clicaBotao(toggle(animacaoJanela->getDialogo(), "Continua"));
  EXPECT_TRUE(espera([&] {
    processos_executa_passo();
    return destruidos == 2;
  }));
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

TEST_F(JanelasPlayer, NomesLongosCortadosNumCaractereInteiro)
{
  // 200 characters of two bytes each: the lines keep whole characters within their buffers.
  std::string nome;
  for (int i = 0; i < 200; ++i)
    nome += "ç";
  cena->fatia->setNome(nome.substr(0, 255 - 1).c_str()); // an item keeps 255 bytes
  cena->b->setNome(nome.c_str());
  ComparacaoContada* c = comparacao({cena->a, cena->b});
  auto* janela = new JanelaComparacao(c);
  KelElement* d = janela->getDialogo();
  showAndWait(d);
  clicaBotao(elemento(d, KEL_CLASS_BUTTON, "proximo"));
  const std::vector<std::string> l = linhas(d);
  EXPECT_LE(l[0].size(), 255u);
  EXPECT_LE(l[2].size(), 63u);
  EXPECT_EQ(l[2].rfind("POSIÇÃO: ççç", 0), 0u);
  for (const std::string& s : l)
    EXPECT_TRUE(g_utf8_validate(s.c_str(), -1, nullptr)) << s;
  janela->fecha();
  EXPECT_TRUE(espera([&] { return destruidos == 1; }));
}

TEST_F(JanelasPlayer, ComparacaoControlesEExposicao)
{
  ComparacaoContada* c = comparacao({cena->a, cena->b, cena->c});
  auto* janela = new JanelaComparacao(c);
  KelElement* d = janela->getDialogo();
  EXPECT_EQ(str(janela->getNome()), "Comparacao");
  EXPECT_EQ(str(KelGetAttribute(d, "TITLE")), "Comparação");
  EXPECT_EQ(valor(janela->getCampoExposicao()), "300");
  EXPECT_EQ(linhas(d)[2], "POSIÇÃO: 0");
  KelElement* lista = janela->getLista();
  EXPECT_EQ(str(KelGetAttribute(lista, "1")), "a");
  EXPECT_EQ(str(KelGetAttribute(lista, "3")), "c");
  EXPECT_EQ(KelGetAttribute(lista, "4"), nullptr);
  EXPECT_EQ(toggles(d), "001000");
  showAndWait(d);
  relogio->passa(300);
  processos_executa_passo();
  EXPECT_EQ(linhas(d), std::vector<std::string>({"Nome: Comparação Fatia  - fatia_inline", "Estado: EXECUTANDO",
                                                 "POSIÇÃO: b"}));
  fotografa(d, "janela_comparacao.png");

  // Typing the exposure: "-" alone reads as 0 and is taken; "-5" is refused and "-" stays.
  KelElement* campo = janela->getCampoExposicao();
  digita(d, campo, "");
  digita(d, campo, "-");
  EXPECT_EQ(valor(campo), "-");
  int periodo = -1;
  c->getConfiguracao(&periodo, nullptr, nullptr);
  EXPECT_EQ(periodo, 0);
  keltest::type(kelgtkWidget(d), "5");
  EXPECT_EQ(valor(campo), "-");
  // 0 ms: the volume changes at every pass.
  processos_executa_passo();
  processos_executa_passo();
  EXPECT_STREQ(c->getNomeVolumeExibido(), "a");
  digita(d, campo, "250");
  c->getConfiguracao(&periodo, nullptr, nullptr);
  EXPECT_EQ(periodo, 250);

  // "fim" leaves "fim" and "Pausa" on; "proximo" on the last shows the first; "anterior" on
  // the first the last.
  clicaBotao(toggle(d, "fim"));
  EXPECT_EQ(toggles(d), "010010");
  EXPECT_EQ(c->getEstado(), Processo::SUSPENSO);
  EXPECT_EQ(linhas(d)[2], "POSIÇÃO: c");
  clicaBotao(elemento(d, KEL_CLASS_BUTTON, "proximo"));
  EXPECT_EQ(linhas(d)[2], "POSIÇÃO: a");
  EXPECT_EQ(toggles(d), "010000");
  clicaBotao(elemento(d, KEL_CLASS_BUTTON, "anterior"));
  EXPECT_EQ(linhas(d)[2], "POSIÇÃO: c");
  // "Pausa" clicked while on stays on and does nothing else.
  clicaBotao(toggle(d, "Pausa"));
  EXPECT_EQ(toggles(d), "010000");
  EXPECT_EQ(c->getEstado(), Processo::SUSPENSO);

  // Item 3 of the list: the third volume, paused.
  clicaBotao(toggle(d, "Continua"));
  EXPECT_EQ(c->getEstado(), Processo::EXECUTANDO);
  EXPECT_EQ(toggles(d), "001000");
  ASSERT_TRUE(clicaLinha(lista, 2));
  EXPECT_EQ(cena->fatia->getVolumeExibido(), cena->c);
  EXPECT_EQ(linhas(d)[2], "POSIÇÃO: c");
  EXPECT_EQ(toggles(d), "010000");
  EXPECT_EQ(c->getEstado(), Processo::SUSPENSO);
  clicaBotao(toggle(d, "Volta"));
  EXPECT_EQ(toggles(d), "100000");
  relogio->passa(250);
  processos_executa_passo();
  EXPECT_EQ(linhas(d)[2], "POSIÇÃO: b");

  // The close box while a compared volume is shown: the slice gets its own back.
  keltest::closeBox(kelgtkWidget(d));
  EXPECT_EQ(cena->fatia->getVolumeExibido(), cena->a);
  EXPECT_EQ(c->getEstado(), Processo::ENCERRADO);
  EXPECT_TRUE(espera([&] { return destruidos == 1; }));

  // "Cancela" the same, the dialog off the screen at once.
  c = comparacao({cena->b, cena->c});
  janela = new JanelaComparacao(c);
  d = janela->getDialogo();
  showAndWait(d);
  clicaBotao(elemento(d, KEL_CLASS_BUTTON, "proximo"));
  EXPECT_EQ(cena->fatia->getVolumeExibido(), cena->c);
  clicaBotao(toggle(d, "Cancela"));
  EXPECT_FALSE(visivel(d));
  EXPECT_EQ(cena->fatia->getVolumeExibido(), cena->a);
  EXPECT_TRUE(espera([&] { return destruidos == 2; }));
}

int chamadasIdle = 0;
int idleContado()
{
  ++chamadasIdle;
  return processos_idle_cb();
}

struct Medida {
  int idle = 0, passos = 0;
  double parede = 0;
};

TEST_F(JanelasPlayer, LacoDormeEntreQuadrosEEmPausa)
{
  relogio.reset(); // the real clock
  AnimacaoContada* a = animacao(100, 1, 1, 201, 2, 201);
  auto* janela = new JanelaAnimacao(a);
  KelElement* d = janela->getDialogo();
  showAndWait(d);
  KelSetFunction("kel-idle", KelToCallback(idleContado));

  // Playing for 600 ms at 10 frames a second (longer, until a frame was shown, when a loaded
  // machine ran the loop that late), then paused for 400 ms, in the toolkit's loop.
  struct Roteiro {
    AnimacaoContada* a;
    KelElement* d;
    Fatia* fatia;
    int posicao0;
    Medida tocando, pausado;
    gint64 t0 = 0;
    int idle0 = 0, passos0 = 0;
    int ocioso = KEL_RESULT_DEFAULT;
    void marca()
    {
      t0 = g_get_monotonic_time();
      idle0 = chamadasIdle;
      passos0 = a->passos;
    }
    void mede(Medida* m) const
    {
      m->idle = chamadasIdle - idle0;
      m->passos = a->passos - passos0;
      m->parede = 1e-6 * static_cast<double>(g_get_monotonic_time() - t0);
    }
  } roteiro{a, d, cena->fatia, cena->fatia->getPosicao(), {}, {}};
  g_timeout_add(600,
                [](gpointer p) -> gboolean {
                  auto* r = static_cast<Roteiro*>(p);
                  if (r->fatia->getPosicao() == r->posicao0)
                    return G_SOURCE_CONTINUE;
                  r->mede(&r->tocando);
                  r->a->pausa();
                  r->marca();
                  g_timeout_add(400,
                                [](gpointer p) -> gboolean {
                                  auto* r = static_cast<Roteiro*>(p);
                                  r->mede(&r->pausado);
                                  r->ocioso = processos_idle_cb(); // what the loop hears: nothing to do, sleep
                                  KelHide(r->d);
                                  return G_SOURCE_REMOVE;
                                },
                                r);
                  return G_SOURCE_REMOVE;
                },
                &roteiro);
  const int posicao0 = roteiro.posicao0;
  roteiro.marca();
  chamadasIdle = 0;
  KelMainLoop();
  const int quadros = cena->fatia->getPosicao() - posicao0;
  std::printf("tocando: %d quadros, %d passos, %d passagens ociosas em %.3f s\n", quadros, roteiro.tocando.passos,
              roteiro.tocando.idle, roteiro.tocando.parede);
  std::printf("em pausa: %d passos, %d passagens ociosas em %.3f s\n", roteiro.pausado.passos, roteiro.pausado.idle,
              roteiro.pausado.parede);
  // A frame every 100 ms of the time it played (however late a loaded machine ran the loop),
  // each woken by the timer: a polling loop would step thousands of times.
  EXPECT_GE(quadros, 1);
  EXPECT_LE(quadros, static_cast<int>(roteiro.tocando.parede / 0.1) + 1);
  EXPECT_LT(roteiro.tocando.passos, 8 * quadros + 10);
  EXPECT_LT(roteiro.tocando.idle, 12 * quadros + 20);
  // Paused, nothing is stepped and the loop sleeps: the idle function is called only for the
  // few events that arrive, and it answers that it has nothing to do, with no clock to wake it.
  EXPECT_EQ(roteiro.pausado.passos, 0);
  EXPECT_LT(roteiro.pausado.idle, 5);
  EXPECT_EQ(roteiro.ocioso, KEL_RESULT_WAIT);
  KelSetFunction("kel-idle", nullptr);
  a->termina();
  EXPECT_TRUE(espera([&] { return destruidos == 1; }));
}

} // namespace
