// Slice animation and comparison: the processes stepped by the scheduler on a clock driven by
// hand (moves and changes only once the period has passed, the waits they tell the scheduler
// in between, wrap-around both ways, ranges of lines), and the commands that set them up with
// their windows, answered on Xvfb.
#include "AnimacaoFatia.h"
#include "ApoioComandos.h"
#include "ApoioFatia.h"
#include "ApoioProcesso.h"
#include "CmdAnimarFatia.h"
#include "CmdCompararFatia.h"
#include "ComparacaoFatia.h"
#include "ExcecaoBase.h"
#include "Lista.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(LinhasDoEixo, NumerosDoEixoOuNosQuandoOIncrementoNaoEInteiro)
{
  struct Caso {
    float inicial, final, incremento;
    int n, passo;
  } casos[] = {
      {100, 300, 2, 201, 2},     // inlines every 2: lines 1, 3, ... 201
      {0, 1000, 4, 1001, 4},     // times in milliseconds
      {7, 7, 1, 1, 1},           // a single line
      {0, 0.2f, 0.004f, 51, 1},  // times in seconds: the 51 nodes, one line each
      {0, 4.0f, 2.5f, 2, 1},     // a fractional increment above 1: nodes too
      {5, 5, 0, 1, 1},           // no increment: one node
  };
  for (const Caso& c : casos) {
    int n = -1, passo = -1;
    CmdAnimarFatia::linhasDoEixo(c.inicial, c.final, c.incremento, &n, &passo);
    EXPECT_EQ(n, c.n) << c.inicial << " " << c.final << " " << c.incremento;
    EXPECT_EQ(passo, c.passo) << c.incremento;
  }
}

class Players : public FixturePlayers {
protected:

  // Positions of the slice after each of n periods.
  std::vector<int> anda(AnimacaoFatia& a, int n, int periodo)
  {
    std::vector<int> r;
    for (int i = 0; i < n; ++i) {
      relogio->passa(periodo);
      a.executaPasso();
      r.push_back(cena->fatia->getPosicao());
    }
    return r;
  }

  // Names of the volumes shown after each of n periods.
  std::vector<std::string> troca(ComparacaoFatia& c, int n)
  {
    std::vector<std::string> r;
    for (int i = 0; i < n; ++i) {
      relogio->passa(300);
      c.executaPasso();
      r.push_back(c.getNomeVolumeExibido());
    }
    return r;
  }

  static Lista* listaDe(std::initializer_list<VolumeUChar*> vs)
  {
    auto* l = new Lista();
    for (VolumeUChar* v : vs)
      l->adiciona(v);
    return l;
  }

};

TEST_F(Players, AnimacaoAndaNoRelogioEEsperaEntreQuadros)
{
  AnimacaoFatia a;
  int n = 0, passo = 0;
  CmdAnimarFatia::linhasDoEixo(100, 300, 2, &n, &passo);
  a.configura(n / 5, 1, 1, n, passo);
  int p, l, f, u, s;
  a.getConfiguracao(&p, &l, &f, &u, &s);
  EXPECT_EQ(p, 40);
  EXPECT_EQ(std::vector<int>({l, f, u, s}), std::vector<int>({1, 1, 201, 2}));
  Vigia vigia;
  a.adicionaObservador(&vigia);
  a.iniciaAnimacao(cena->fatia, n);
  EXPECT_EQ(a.getEstado(), Processo::EXECUTANDO);
  EXPECT_EQ(a.getNumLinhas(), 201);
  EXPECT_EQ(a.getPosicao(), 10); // inside the range: kept
  char nome[Processo::TAMANHO_NOME];
  a.getNome(nome);
  EXPECT_STREQ(nome, "Animação Fatia  - fatia_inline");

  // Before the period the steps only wait, telling the scheduler until when, yet notify.
  const int redesenhos = cena->redesenhos.vezes;
  vigia.estados.clear();
  relogio->passa(39);
  processos_executa_passo();
  EXPECT_FALSE(a.moveu());
  EXPECT_EQ(cena->fatia->getPosicao(), 10);
  int64_t prazo = 0;
  ASSERT_TRUE(processos_aguardam(&prazo));
  EXPECT_EQ(prazo, RelogioManual::agora() + 1);
  EXPECT_EQ(vigia.estados.size(), 1u);
  EXPECT_EQ(cena->redesenhos.vezes, redesenhos);
  relogio->passa(1);
  processos_executa_passo();
  EXPECT_TRUE(a.moveu());
  EXPECT_EQ(cena->fatia->getPosicao(), 11);
  EXPECT_EQ(cena->redesenhos.vezes, redesenhos + 1);
  EXPECT_FALSE(processos_aguardam(nullptr));

  // The whole axis of 101 positions loops; backwards from the first wraps to the last.
  a.vaiParaFim();
  EXPECT_EQ(cena->fatia->getPosicao(), 100);
  EXPECT_EQ(anda(a, 2, 40), std::vector<int>({0, 1}));
  a.vaiParaInicio();
  a.setDirecao(-1);
  EXPECT_EQ(anda(a, 2, 40), std::vector<int>({100, 99}));
  a.setDirecao(0); // anything but -1 is forwards
  EXPECT_EQ(anda(a, 1, 40), std::vector<int>({100}));
}

TEST_F(Players, AnimacaoNumIntervaloDeLinhas)
{
  struct Caso {
    int primeira, ultima, passo, linhasPorPasso, direcao;
    std::vector<int> posicoes;
    int primeiraLida, ultimaLida;
  } casos[] = {
      // Lines 5 to 9 every 2 are the indices 2 to 4; the slice, outside, starts at 2.
      {5, 9, 2, 1, 1, {3, 4, 2, 3}, 5, 9},
      {5, 9, 2, 2, 1, {4, 3, 2, 4}, 5, 9},
      {5, 9, 2, 1, -1, {4, 3, 2, 4}, 5, 9},
      // More lines per move than positions, backwards: still inside the range.
      {1, 7, 2, 9, -1, {3, 2, 1, 0}, 1, 7},
      // A step below one line counts as one; a last line before the first gives one position.
      {3, 5, 0, 1, 1, {3, 4, 2, 3}, 3, 5},
      {9, 5, 2, 1, 1, {4, 4}, 9, 5},
  };
  for (const Caso& c : casos) {
    cena->fatia->setPosicao(50);
    AnimacaoFatia a;
    a.configura(0, c.linhasPorPasso, c.primeira, c.ultima, c.passo);
    a.iniciaAnimacao(cena->fatia, 201);
    a.setDirecao(c.direcao);
    EXPECT_EQ(anda(a, static_cast<int>(c.posicoes.size()), 0), c.posicoes) << c.primeira << ".." << c.ultima;
    int f = 0, u = 0;
    a.getConfiguracao(nullptr, nullptr, &f, &u, nullptr);
    EXPECT_EQ(f, c.primeiraLida);
    EXPECT_EQ(u, c.ultimaLida);
    a.termina();
  }
}

TEST_F(Players, ComparacaoTrocaOsVolumesNaOrdemEVolta)
{
  ComparacaoFatia c;
  EXPECT_EQ(c.configura(300, listaDe({cena->a, cena->b, cena->c})), 3);
  int periodo = 0, n = 0;
  std::vector<const char*> nomes;
  c.getConfiguracao(&periodo, &nomes, &n);
  EXPECT_EQ(periodo, 300);
  EXPECT_EQ(n, 3);
  ASSERT_EQ(nomes.size(), 3u);
  EXPECT_STREQ(nomes[2], "c");
  c.iniciaComparacao(cena->fatia);
  char nome[Processo::TAMANHO_NOME];
  c.getNome(nome);
  EXPECT_STREQ(nome, "Comparação Fatia  - fatia_inline");

  // The slice shows its own volume until the first change; forward from the first is the second.
  relogio->passa(299);
  processos_executa_passo();
  EXPECT_FALSE(c.mudou());
  EXPECT_STREQ(c.getNomeVolumeExibido(), "a");
  int64_t prazo = 0;
  ASSERT_TRUE(processos_aguardam(&prazo));
  EXPECT_EQ(prazo, RelogioManual::agora() + 1);
  relogio->passa(1);
  processos_executa_passo();
  EXPECT_TRUE(c.mudou());
  EXPECT_EQ(cena->fatia->getVolumeExibido(), cena->b);
  EXPECT_EQ(troca(c, 4), std::vector<std::string>({"c", "a", "b", "c"}));

  c.vaiParaPrimeiro();
  c.avanca(-1);
  EXPECT_STREQ(c.getNomeVolumeExibido(), "c");
  c.avanca(1);
  EXPECT_STREQ(c.getNomeVolumeExibido(), "a");
  c.vaiParaUltimo();
  EXPECT_STREQ(c.getNomeVolumeExibido(), "c");
  c.setDirecao(-1);
  EXPECT_EQ(troca(c, 3), std::vector<std::string>({"b", "a", "c"}));

  // Indexes outside the list change nothing.
  for (int i : {-1, 3, 1000}) {
    c.exibeVolume(i);
    EXPECT_STREQ(c.getNomeVolumeExibido(), "c") << i;
  }
  const int redesenhos = cena->redesenhos.vezes;
  c.restauraVolume();
  EXPECT_EQ(cena->fatia->getVolumeExibido(), cena->a);
  EXPECT_EQ(cena->redesenhos.vezes, redesenhos + 1); // the views redraw it
}

TEST_F(Players, ComparacaoSemVolumesSoEspera)
{
  ComparacaoFatia c;
  EXPECT_EQ(c.configura(0, new Lista()), 0);
  c.iniciaComparacao(cena->fatia);
  relogio->passa(1000);
  processos_executa_passo();
  c.avanca(1);
  c.vaiParaUltimo();
  EXPECT_FALSE(c.mudou());
  EXPECT_EQ(cena->fatia->getVolumeExibido(), cena->a);
  int64_t prazo = 0;
  EXPECT_TRUE(processos_aguardam(&prazo));
  EXPECT_EQ(prazo, Processo::SEM_PRAZO);
}

TEST_F(Players, PassoSemFatiaEncerraEInicioRecusadoFalha)
{
  AnimacaoFatia a;
  ComparacaoFatia c;
  a.configura(0, 1, 1, 10, 1);
  a.iniciaAnimacao(nullptr, 10);
  c.configura(0, listaDe({cena->a}));
  c.iniciaComparacao(nullptr);
  processos_executa_passo();
  processos_executa_passo(); // a failed step leaves the next process to the next pass
  EXPECT_EQ(a.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(c.getEstado(), Processo::ENCERRADO);
  ASSERT_EQ(GravadorMensagens::lista().size(), 2u);
  EXPECT_EQ(GravadorMensagens::lista()[0], std::make_pair(std::string("Erro na execucao de Processo."), std::string()));

  // A full table refuses the start: the process stays ready and the start throws.
  std::vector<std::unique_ptr<ProcessoTeste>> cheios;
  while (processos_numero() < PROCESSOS_MAXIMO) {
    cheios.emplace_back(new ProcessoTeste());
    ASSERT_TRUE(cheios.back()->inicia());
  }
  AnimacaoFatia recusada;
  recusada.configura(0, 1, 1, 10, 1);
  EXPECT_THROW(recusada.iniciaAnimacao(cena->fatia, 10), ExcecaoBase);
  EXPECT_EQ(recusada.getEstado(), Processo::PRONTO);
  ComparacaoFatia recusada2;
  recusada2.configura(0, listaDe({cena->a}));
  EXPECT_THROW(recusada2.iniciaComparacao(cena->fatia), ExcecaoBase);
  EXPECT_EQ(recusada2.getEstado(), Processo::PRONTO);
}

TEST_F(Players, FatiaOuVolumeApagadosPeloProjetoSaoLargados)
{
  // A compared volume removed from the project is passed over; the others still play.
  ComparacaoFatia c;
  c.configura(300, listaDe({cena->a, cena->b, cena->c}));
  c.iniciaComparacao(cena->fatia);
  cena->projeto->removeVolume(cena->b);
  EXPECT_EQ(troca(c, 3), std::vector<std::string>({"a", "c", "a"}));
  std::vector<const char*> nomes;
  c.getConfiguracao(nullptr, &nomes, nullptr);
  EXPECT_STREQ(nomes[1], "");

  // The project closed under running players: their next step ends them without a message.
  AnimacaoFatia a;
  a.configura(0, 1, 1, 201, 2);
  a.iniciaAnimacao(cena->fatia, 201);
  Vigia vigia;
  a.adicionaObservador(&vigia);
  cena.reset();
  a.vaiParaFim();
  c.avanca(1);
  c.restauraVolume();
  char nome[Processo::TAMANHO_NOME];
  a.getNome(nome);
  EXPECT_STREQ(nome, "Animação Fatia  - ");
  processos_executa_passo();
  processos_executa_passo(); // a process that ends in its step leaves the next to the next pass
  EXPECT_EQ(a.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(c.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(vigia.estados, std::vector<int>{Processo::ENCERRADO});
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

// The player window the command opened, once it is on screen.
GtkWidget* janelaDeTitulo(const char* titulo)
{
  GtkWidget* achada = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    if (t != nullptr && std::string(t) == titulo && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      achada = GTK_WIDGET(l->data);
  }
  g_list_free(tops);
  return achada;
}

// Ends the registered process and lets the loop release it and its window of the title.
void encerraELibera(Processo* p, const char* titulo)
{
  p->termina();
  const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while ((processos_numero() > 0 || janelaDeTitulo(titulo)) && g_get_monotonic_time() < limite) {
    KelLoopStep();
    g_usleep(1000);
  }
  EXPECT_EQ(processos_numero(), 0);
}

TEST_F(Players, ComandoDeAnimacaoAbreAJanelaEIniciaOuMostraAFalha)
{
  Comando::executaUmaVez([&] { return new CmdAnimarFatia(cena->fatia); });
  ASSERT_EQ(processos_numero(), 1);
  auto* a = dynamic_cast<AnimacaoFatia*>(processos_processo(0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getEstado(), Processo::EXECUTANDO);
  int p, l, f, u, s;
  a->getConfiguracao(&p, &l, &f, &u, &s);
  EXPECT_EQ(std::vector<int>({p, l, f, u, s}), std::vector<int>({40, 1, 1, 201, 2}));
  EXPECT_EQ(a->getNumLinhas(), 201);
  EXPECT_NE(janelaDeTitulo("Animação"), nullptr);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
  encerraELibera(a, "Animação");
  EXPECT_EQ(janelaDeTitulo("Animação"), nullptr);

  // A full table: the failure is shown and neither window nor process stays.
  std::vector<std::unique_ptr<ProcessoTeste>> cheios;
  while (processos_numero() < PROCESSOS_MAXIMO) {
    cheios.emplace_back(new ProcessoTeste());
    ASSERT_TRUE(cheios.back()->inicia());
  }
  Comando::executaUmaVez([&] { return new CmdAnimarFatia(cena->fatia); });
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro em Animacao da Fatia");
  EXPECT_FALSE(GravadorMensagens::lista()[0].second.empty());
  EXPECT_EQ(janelaDeTitulo("Animação"), nullptr);
}

TEST_F(Players, ComandoDeComparacaoOfereceOsVolumesDoMesmoGrid)
{
  // "outro" has another grid: only a, b and c are offered; b and c are marked.
  std::string titulo;
  std::vector<std::string> oferecidos;
  encadeia({{"lista", [&]() {
               KelElement* d = keltest::shownPopup();
               KelElement* l = d ? keltest::findOfClass(d, KEL_CLASS_LIST) : nullptr;
               if (!l || !clicaLinha(l, 1))
                 return false;
               KelSetAttribute(l, "VALUE", "-++"); // c marked as well
               titulo = str(KelGetAttribute(d, "TITLE"));
               for (int i = 1; KelGetAttribute(l, std::to_string(i).c_str()); ++i)
                 oferecidos.push_back(KelGetAttribute(l, std::to_string(i).c_str()));
               fotografa(d, "cmd_comparar_fatia_volumes.png");
               clicaBotao(KelGetHandle("KelListOkButton"));
               return true;
             }}});
  Comando::executaUmaVez([&] { return new CmdCompararFatia(cena->fatia, cena->projeto.get()); });
  EXPECT_EQ(titulo, "Volumes para Comparação");
  EXPECT_EQ(oferecidos, std::vector<std::string>({"a", "b", "c"}));
  ASSERT_EQ(processos_numero(), 1);
  auto* c = dynamic_cast<ComparacaoFatia*>(processos_processo(0));
  ASSERT_NE(c, nullptr);
  int periodo = 0, n = 0;
  std::vector<const char*> nomes;
  c->getConfiguracao(&periodo, &nomes, &n);
  EXPECT_EQ(periodo, 300);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(nomes[0], "b");
  EXPECT_STREQ(nomes[1], "c");
  EXPECT_NE(janelaDeTitulo("Comparação"), nullptr);
  encerraELibera(c, "Comparação");

  // Nothing marked: nothing starts.
  encadeia({ComandoFixture::lista(&titulo, false, nullptr)});
  Comando::executaUmaVez([&] { return new CmdCompararFatia(cena->fatia, cena->projeto.get()); });
  EXPECT_EQ(processos_numero(), 0);

  // A slice whose volume has no match in the project (it is not there itself).
  std::unique_ptr<VolumeUChar> fora(CenaFatia::volume("fora", 5, GridVolumetrico(1, 9, 1, 1, 3, 1, 0, 12, 4)));
  std::unique_ptr<Fatia> sozinha(new Fatia(fora.get(), cena->projeto->getLut1DPadrao(), Fatia::TEMPO, 0));
  Comando::executaUmaVez([&] { return new CmdCompararFatia(sozinha.get(), cena->projeto.get()); });
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0],
            std::make_pair(std::string("Erro"), std::string("Não há volumes com a mesma dimensão do volume desta fatia")));
  EXPECT_EQ(processos_numero(), 0);
  sozinha.reset();
}

} // namespace
