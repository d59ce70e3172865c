// "Salvar" of a large project from the project window's menu, as the user meets it: the files
// are written under a process window whose gauge moves, the window's loop turning meanwhile.
// "Cancela" leaves the project's folder byte for byte as it was, with nothing of the save left
// in it; a save let go to its end puts the new project in place.
#include "ApoioDialogos.h"
#include "ApoioJanelaProcesso.h"
#include "ApoioLeituraRetida.h"
#include "ApoioPassos.h"
#include "ApoioProjeto.h"

#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "GravacaoConjunto.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "Lut1D.h"
#include "Projeto.h"
#include "Semente.h"
#include "criaImagens.h"
#include "processos.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace passos;

class JanelaDoSalvar : public JanelaProjeto {
public:
  using JanelaProjeto::projeto;
};

// Holds the save's thread after the step given, until solta (or, for a save that wrongly runs on
// the loop, a while: the test then fails instead of waiting for good).
class SalvamentoRetido : public GravacaoConjunto::Observador {
public:
  explicit SalvamentoRetido(int passo) : noPasso(passo) {}
  void aposPasso(int passo) override
  {
    if (passo != noPasso)
      return;
    std::unique_lock<std::mutex> l(trava);
    retido = true;
    mudou.wait_for(l, std::chrono::seconds(20), [&] { return solto; });
  }
  void solta()
  {
    std::lock_guard<std::mutex> l(trava);
    solto = true;
    mudou.notify_all();
  }
  bool isRetido()
  {
    std::lock_guard<std::mutex> l(trava);
    return retido;
  }

private:
  const int noPasso;
  std::mutex trava;
  std::condition_variable mudou;
  bool retido = false;
  bool solto = false;
};

// A project of more files than a save writes with the window waiting.
const int TABELAS_DO_SALVAR = 600;

class SalvarComoProcesso : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    processos_inicia();
    criaImagens();
    pasta = pastaDoTesteLimpa("salvar_como_processo");
    {
      Projeto p("grande", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
      for (int i = 0; i < TABELAS_DO_SALVAR; ++i)
        p.adicionaLut1D(novaLut1D("tabela_" + std::to_string(i), i % 256));
      p.salva();
    }
    antes = arquivosDoProjeto(pasta);
    janela = std::make_unique<JanelaDoSalvar>();
    roteiro({arquivo(pasta + "/grande.pcq")});
    janela->abrirProjeto();
    // "Abrir" reads the project as a process: until it has ended and its window gone.
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
    keltest::endPendingSteps();
    ASSERT_NE(janela->projeto, nullptr);
    // Unsaved work: a new seed and a table renamed.
    janela->projeto->adicionaSemente(new Semente(2, 3, 8.0f));
    static_cast<Lut1D*>(janela->projeto->getLuts1D()->get(janela->projeto->getLuts1D()->getNumero() - 1))
        ->setNome("renomeada");
  }

  void TearDown() override
  {
    janela.reset();
    processos_finaliza();
    DialogoFixture::TearDown();
  }

  // The menu's "Salvar" held mid-way through its files: the process window on screen, its gauge
  // between the ends, and the window's loop turning.
  void salvaAteOMeio(SalvamentoRetido& retido)
  {
    janela->projeto->setObservadorGravacao(&retido);
    janela->salvarProjeto();
    ASSERT_TRUE(stepUntil([&] { return retido.isRetido() && processoNoMeio(); }))
        << "no process window mid-way through the save";
    EXPECT_EQ(textosDe(janelaDeProcesso())[0], "Nome: Salvar projeto grande");
    Pulso pulso;
    EXPECT_TRUE(stepUntil([&] { return pulso.n >= 5; })) << "the window's loop did not turn";
  }

  static void esperaFim()
  {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  }

  // Every file of the project as a save that writes every object again would write it now.
  std::map<std::string, std::string> textoCompleto()
  {
    DestinoMemoria memoria;
    EscritaDoProjeto::escreve(*janela->projeto, memoria);
    std::map<std::string, std::string> m;
    for (const auto& a : memoria.escritos)
      m[a.nome] = a.conteudo();
    return m;
  }

  // The files whose bytes differ between two folders' texts, or that only one holds.
  static std::string diferencas(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
  {
    std::string d;
    for (const auto& x : a)
      if (b.count(x.first) == 0 || b.at(x.first) != x.second)
        d += x.first + " ";
    for (const auto& x : b)
      if (a.count(x.first) == 0)
        d += x.first + " ";
    return d;
  }

  Lut1D* tabela(int i)
  {
    return static_cast<Lut1D*>(janela->projeto->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO + i));
  }

  std::string pasta;
  std::map<std::string, std::string> antes;
  std::unique_ptr<JanelaDoSalvar> janela;
};

TEST_F(SalvarComoProcesso, CancelaDeixaAPastaComoEstava)
{
  {
    // Past a third of the files: several hundred written to their temporaries.
    SalvamentoRetido retido(TABELAS_DO_SALVAR);
    salvaAteOMeio(retido);
    clicaBotao(botaoDoProcesso("Cancela"));
    retido.solta();
    esperaFim();
    janela->projeto->setObservadorGravacao(nullptr);
  }
  // The whole folder, hidden names too, but for the open project's lock and the recovery copy it
  // keeps as the user works: the saved files as they were, no temporary, no list.
  const std::map<std::string, std::string> agora = arquivosDoProjeto(pasta);
  EXPECT_EQ(agora.size(), antes.size());
  EXPECT_TRUE(agora == antes) << "the folder changed under a cancelled save";
  EXPECT_EQ(janela->projeto->getSementes()->getNumero(), 1) << "the work stays in the window";

  // Saved to its end, the project is the new one.
  {
    SalvamentoRetido retido(TABELAS_DO_SALVAR);
    salvaAteOMeio(retido);
    retido.solta();
    esperaFim();
    janela->projeto->setObservadorGravacao(nullptr);
  }
  Projeto lido((pasta + "/grande.pcq").c_str(), "", Projeto::LEITURA);
  EXPECT_EQ(lido.getSementes()->getNumero(), 1);
  const Lista* luts = lido.getLuts1D();
  EXPECT_STREQ(luts->get(luts->getNumero() - 1)->getNome(), "renomeada");
  for (const auto& a : arquivosDoProjeto(pasta))
    EXPECT_TRUE(a.first.find(".tmp-") == std::string::npos && a.first.find(".lista") == std::string::npos)
        << a.first << " left by the save";
}

// The save's texts are the recovery copy's snapshot, whose unchanged objects' texts are kept from
// one snapshot to the next: a change made right before "Salvar" is in the save, one made while its
// files are written is not, and is in the recovery copy and the next save; each save is, byte for
// byte, what writing every object again would give at the moment of its "Salvar", never a kept
// text of an object that changed since.
TEST_F(SalvarComoProcesso, CadaSalvarGravaOProjetoDoMomentoEOQueMudouDepoisFicaParaOSeguinte)
{
  // The snapshot the copy takes as the user works: the tables' texts are kept from here.
  janela->projeto->instantaneo();
  tabela(5)->setOpacidade(40, 0.25f);
  const std::map<std::string, std::string> doSalvar = textoCompleto();
  {
    SalvamentoRetido retido(TABELAS_DO_SALVAR / 2);
    salvaAteOMeio(retido);
    // While its files are written: the table changed again, another for the first time.
    tabela(5)->setOpacidade(41, 0.75f);
    tabela(TABELAS_DO_SALVAR - 1)->insereMarca(99, 1.0f, 0.0f, 0.5f);
    retido.solta();
    esperaFim();
    janela->projeto->setObservadorGravacao(nullptr);
  }
  const std::map<std::string, std::string> doSeguinte = textoCompleto();
  ASSERT_NE(doSeguinte, doSalvar);
  EXPECT_EQ(diferencas(arquivosDoProjeto(pasta), doSalvar), "") << "the save is not the project of its Salvar";

  // The recovery copy kept as the user works holds those changes too: the save's end, which
  // removed the copies of what it saved, let none of them go.
  CopiaContinua* copia = janela->projeto->getCopiaContinua();
  ASSERT_NE(copia, nullptr);
  copia->tira();
  std::string naCopia = "(no copy)";
  EXPECT_TRUE(stepUntil([&] {
    CopiaDeRecuperacao lida;
    if (lida.le(pasta, "grande") != CopiaDeRecuperacao::VALIDA)
      return false;
    std::map<std::string, std::string> m;
    for (const CopiaDeRecuperacao::Arquivo& a : lida.getArquivos())
      m[a.nome] = a.conteudo;
    naCopia = diferencas(m, doSeguinte);
    return naCopia.empty();
  })) << "a change made during the save did not reach the copy: " << naCopia << copia->getEstado().erro;

  janela->salvarProjeto();
  esperaFim();
  EXPECT_EQ(diferencas(arquivosDoProjeto(pasta), doSeguinte), "") << "a change made during the save was lost";
}

} // namespace
