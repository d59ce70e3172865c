// The well update process stepped by the scheduler on a clock driven by hand: automatic checks
// every interval, requested checks once at the next step, the times it keeps, the waits it
// tells the scheduler between checks, and a failing well ending the process.
#include "ApoioProcesso.h"
#include "AtualizacaoPoco.h"
#include "ExcecaoBase.h"
#include "Poco.h"
#include "Relogio.h"
#include "processos.h"

#include <gtest/gtest.h>

namespace {

int64_t segundos = 0;
int64_t milissegundos = 0;
int64_t agoraSegundos() { return segundos; }
int64_t agoraMs() { return milissegundos; }

// A well whose refresh answers what the test says, counting the calls.
class PocoFalso : public Poco {
public:
  bool novosDados = false;
  bool falha = false;
  int chamadas = 0;
  bool atualizaDados() override
  {
    ++chamadas;
    if (falha)
      throw ExcecaoBase("poco inacessivel");
    return novosDados;
  }
};

class AtualizacaoPocoTeste : public ::testing::Test {
protected:
  void SetUp() override
  {
    segundos = 1000000;
    milissegundos = 50000;
    Relogio::defineFonteSegundos(agoraSegundos);
    Relogio::defineFonteMs(agoraMs);
  }
  void TearDown() override
  {
    esvaziaProcessos();
    Relogio::defineFonteSegundos(nullptr);
    Relogio::defineFonteMs(nullptr);
  }
  // Advances both clocks.
  static void passa(int s)
  {
    segundos += s;
    milissegundos += 1000LL * s;
  }
  static std::pair<int64_t, int64_t> horarios(const AtualizacaoPoco& a)
  {
    std::pair<int64_t, int64_t> h;
    a.getHorarios(&h.first, &h.second);
    return h;
  }

  GravadorMensagens mensagens;
};

TEST_F(AtualizacaoPocoTeste, ConstrucaoEConfiguracao)
{
  AtualizacaoPoco vazio;
  char nome[Processo::TAMANHO_NOME];
  vazio.getNome(nome);
  EXPECT_STREQ(nome, "Atualizacao de dados de Poco ");
  Poco* p = reinterpret_cast<Poco*>(1);
  bool automatico = true;
  int intervalo = -1;
  vazio.getConfiguracao(&p, &automatico, &intervalo);
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(automatico);
  EXPECT_EQ(intervalo, 0);
  EXPECT_EQ(horarios(vazio), (std::pair<int64_t, int64_t>(0, 0)));

  PocoFalso poco;
  AtualizacaoPoco a(&poco);
  a.getConfiguracao(&p, &automatico, &intervalo);
  EXPECT_EQ(p, &poco);
  EXPECT_TRUE(automatico);
  EXPECT_EQ(intervalo, 60);
  a.configura(false, 15);
  a.getConfiguracao(nullptr, &automatico, nullptr); // null outputs are skipped
  EXPECT_FALSE(automatico);
  a.getConfiguracao(nullptr, nullptr, &intervalo);
  EXPECT_EQ(intervalo, 15);

  // Without a well a step does nothing and waits for something from outside.
  ASSERT_TRUE(vazio.inicia());
  processos_executa_passo();
  EXPECT_TRUE(vazio.soAguardou());
  EXPECT_EQ(vazio.getPrazo(), Processo::SEM_PRAZO);
  vazio.solicitaAtualizacao();
  processos_executa_passo();
  EXPECT_EQ(horarios(vazio), (std::pair<int64_t, int64_t>(0, 0)));
}

TEST_F(AtualizacaoPocoTeste, VerificaNoPrimeiroPassoEDepoisACadaIntervalo)
{
  PocoFalso poco;
  AtualizacaoPoco a(&poco);
  Vigia vigia;
  a.adicionaObservador(&vigia);
  ASSERT_TRUE(a.inicia());
  vigia.estados.clear();
  const int64_t inicio = segundos;

  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 1);
  EXPECT_EQ(horarios(a), std::make_pair(inicio, int64_t{0})); // no new data: only the check moved
  EXPECT_EQ(vigia.estados.size(), 1u);

  // Until the interval has passed the steps only wait, without a notification, and tell the
  // scheduler when the next check is due.
  passa(59);
  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 1);
  EXPECT_EQ(vigia.estados.size(), 1u);
  int64_t prazo = 0;
  ASSERT_TRUE(processos_aguardam(&prazo));
  EXPECT_EQ(prazo, milissegundos + 1000);

  passa(1);
  poco.novosDados = true;
  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 2);
  EXPECT_EQ(horarios(a), std::make_pair(inicio + 60, inicio + 60));
  EXPECT_FALSE(processos_aguardam(nullptr));
  passa(60);
  poco.novosDados = false;
  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 3);
  EXPECT_EQ(horarios(a), std::make_pair(inicio + 120, inicio + 60));
}

TEST_F(AtualizacaoPocoTeste, PedidoAtendidoUmaVezMesmoSemModoAutomatico)
{
  PocoFalso poco;
  poco.novosDados = true;
  AtualizacaoPoco a(&poco);
  a.configura(false, 60);
  ASSERT_TRUE(a.inicia());
  passa(500);
  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 0);
  EXPECT_EQ(a.getPrazo(), Processo::SEM_PRAZO);

  a.solicitaAtualizacao();
  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 1);
  EXPECT_EQ(horarios(a), std::make_pair(segundos, segundos));
  processos_executa_passo();
  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 1);

  // In automatic mode a request is served at once too, not at the interval.
  a.configura(true, 3600);
  a.solicitaAtualizacao();
  passa(1);
  processos_executa_passo();
  EXPECT_EQ(poco.chamadas, 2);
}

TEST_F(AtualizacaoPocoTeste, PocoQueFalhaEncerraOProcesso)
{
  PocoFalso poco;
  poco.falha = true;
  AtualizacaoPoco a(&poco);
  ASSERT_TRUE(a.inicia());
  processos_executa_passo();
  EXPECT_EQ(a.getEstado(), Processo::ENCERRADO);
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na execucao de Processo.");
  EXPECT_EQ(GravadorMensagens::lista()[0].second, "poco inacessivel");
  // The check had begun: its time is kept.
  EXPECT_EQ(horarios(a).first, segundos);
}

} // namespace
