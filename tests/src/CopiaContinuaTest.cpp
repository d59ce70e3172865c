// The recovery copy kept as the user works, in the program's own process with its clock driven
// by hand: a change is in a copy once the loop has passed the date the copy's task named after
// it; a loop that nothing moves names no date and sleeps; what is unsaved goes to the copy and
// nothing else does; a save or the user giving the work up removes it, and a writing already
// under way does not land after; a copy that cannot be kept beside the project goes to the
// user's state folder.
#include "ApoioArquivos.h"
#include "ApoioDialogos.h"
#include "ApoioProcesso.h"
#include "ApoioPrograma.h"
#include "ApoioProjeto.h"
#include "ApoioRequisitos.h"
#include "ApoioTexto.h"
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "ExcecaoBase.h"
#include "GravacaoConjunto.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/SaidaERecuperacao.h"
#include "Lut1D.h"
#include "PedacosDoInstantaneo.h"
#include "Processo.h"
#include "Projeto.h"
#include "Relogio.h"
#include "Semente.h"
#include "TravaProjeto.h"
#include "kel.h"
#include "mensagem.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

int64_t agora = 0;
int64_t relogio() { return agora; }

class CopiaContinuaTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    agora = 1000000;
    Relogio::defineFonteMs(relogio);
    pasta = pastaDeProjetoLimpa("copia_continua");
    estado = pastaDeProjetoLimpa("copia_continua_estado");
    setenv("XDG_STATE_HOME", estado.c_str(), 1);
    copia = pasta + "/campo.pcq.recuperacao";
    projeto.reset(new Projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f)));
    projeto->salva();
  }

  void TearDown() override
  {
    projeto.reset();
    Relogio::defineFonteMs(nullptr);
    unsetenv("XDG_STATE_HOME");
  }

  void semente() { projeto->adicionaSemente(new Semente(3, 4, 12.0f)); }

  // A pass of the loop after the clock moved by ms: the date the tasks named.
  int64_t passa(int64_t ms = 0)
  {
    agora += ms;
    return processos_executa_tarefas();
  }

  // Waits until the writer has written n copies.
  bool escritas(uint64_t n)
  {
    return esperaAte([&] { return projeto->getCopiaContinua()->getEstado().escritas >= n; });
  }

  std::string pasta, estado, copia;
  std::unique_ptr<Projeto> projeto;
};

// A snapshot made from the one before shares its blocks of files: a change copies only the
// blocks it touches, and the snapshot it was made from (which the copy's writer may be reading)
// keeps its own bytes, however many of its files change after.
TEST(PedacosDoInstantaneo, UmaTrocaCopiaSoOBlocoENaoMudaOAnterior)
{
  std::vector<CopiaDeRecuperacao::Pedaco> lista;
  for (int i = 0; i < 200; ++i)
    lista.emplace_back("arquivo_" + std::to_string(i), "texto " + std::to_string(i));
  const PedacosDoInstantaneo antes(lista);
  ASSERT_EQ(antes.size(), 200u);
  PedacosDoInstantaneo depois(antes);
  for (size_t k : {70u, 71u, 70u, 199u})
    depois.trocaTexto(k, std::make_shared<const std::string>("novo " + std::to_string(k)));
  size_t i = 0;
  for (const auto& p : antes) {
    EXPECT_EQ(p.nome, "arquivo_" + std::to_string(i));
    EXPECT_EQ(p.conteudo(), "texto " + std::to_string(i)) << "the snapshot before is unchanged";
    const bool trocado = i == 70 || i == 71 || i == 199;
    EXPECT_EQ(depois[i].conteudo(), trocado ? "novo " + std::to_string(i) : "texto " + std::to_string(i));
    // Outside the blocks changed, the very same entries.
    const bool noBlocoTrocado = i / PedacosDoInstantaneo::BLOCO == 1 || i / PedacosDoInstantaneo::BLOCO == 3;
    EXPECT_EQ(&depois[i] == &antes[i], !noBlocoTrocado) << i;
    ++i;
  }
  EXPECT_EQ(i, 200u);
  EXPECT_EQ(depois.vetor().size(), 200u);
}

TEST_F(CopiaContinuaTest, UmaMudancaEstaNaCopiaNoPrazoEUmLacoParadoNaoTemPrazo)
{
  projeto->mantemRecuperacao();
  CopiaContinua* c = projeto->getCopiaContinua();
  ASSERT_NE(c, nullptr);
  // The loop moved: a snapshot is due within the period; nothing unsaved, nothing written.
  const int64_t inicio = agora;
  EXPECT_EQ(passa(), inicio + CopiaContinua::PRAZO_MS);
  EXPECT_EQ(passa(CopiaContinua::PRAZO_MS - 1), inicio + CopiaContinua::PRAZO_MS);
  EXPECT_EQ(passa(1), Processo::SEM_PRAZO) << "the snapshot taken, no date until the loop moves again";
  semente();
  const int64_t mudanca = agora;
  EXPECT_EQ(passa(), mudanca + CopiaContinua::PRAZO_MS) << "the pass of the change names the date";
  EXPECT_EQ(passa(CopiaContinua::PRAZO_MS - 1), mudanca + CopiaContinua::PRAZO_MS);
  EXPECT_EQ(c->getEstado().escritas, 0u) << "no copy before the date";
  EXPECT_EQ(passa(1), Processo::SEM_PRAZO);
  ASSERT_TRUE(escritas(1)) << c->getEstado().erro;
  EXPECT_EQ(sementesDaCopia(copia, "campo"), 1);
  EXPECT_EQ(c->getEstado().onde, copia);
  const auto salvo = conteudoDaPasta(pasta);

  // The same text again writes nothing; another change does.
  const int64_t depois = agora;
  EXPECT_EQ(passa(), depois + CopiaContinua::PRAZO_MS);
  EXPECT_EQ(passa(CopiaContinua::PRAZO_MS), Processo::SEM_PRAZO);
  semente();
  passa();
  passa(CopiaContinua::PRAZO_MS);
  ASSERT_TRUE(escritas(2)) << c->getEstado().erro;
  EXPECT_EQ(sementesDaCopia(copia, "campo"), 2);
  auto agoraNaPasta = conteudoDaPasta(pasta);
  agoraNaPasta.erase("campo.pcq.recuperacao");
  auto antes = salvo;
  antes.erase("campo.pcq.recuperacao");
  EXPECT_EQ(agoraNaPasta, antes) << "the saved files are never touched";

  // A save removes the copy; the next snapshot, equal to the saved files, writes none.
  projeto->salva();
  EXPECT_EQ(conteudoDaPasta(pasta).count("campo.pcq.recuperacao"), 0u);
  passa();
  passa(CopiaContinua::PRAZO_MS);
  c->para();
  EXPECT_EQ(conteudoDaPasta(pasta).count("campo.pcq.recuperacao"), 0u);
  EXPECT_EQ(c->getEstado().escritas, 2u);
}

// Each copy records the saved state it continues: the folder's save when the project opened, then
// the one each save leaves.
TEST_F(CopiaContinuaTest, ACopiaDizDeQueSalvamentoContinua)
{
  projeto.reset();
  projeto.reset(new Projeto((pasta + "/campo.pcq").c_str()));
  projeto->mantemRecuperacao();
  CopiaContinua* c = projeto->getCopiaContinua();
  const CopiaDeRecuperacao::Base aberto = CopiaDeRecuperacao::baseDoSalvo(pasta, "campo");
  ASSERT_TRUE(aberto.conhecida);
  CopiaDeRecuperacao lida;
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez == 1 ? "after the open" : "after a save");
    semente();
    passa();
    passa(CopiaContinua::PRAZO_MS);
    ASSERT_TRUE(escritas(static_cast<uint64_t>(vez))) << c->getEstado().erro;
    ASSERT_EQ(lida.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA) << lida.getMotivo();
    const CopiaDeRecuperacao::Base agoraSalvo = CopiaDeRecuperacao::baseDoSalvo(pasta, "campo");
    EXPECT_TRUE(lida.getBase().mesmaQue(agoraSalvo));
    EXPECT_EQ(lida.getBase().data, agoraSalvo.data);
    EXPECT_EQ(lida.getBase().mesmaQue(aberto), vez == 1);
    if (vez == 1)
      projeto->salva();
  }
  // The last copy, at an end from outside, too.
  semente();
  std::string mensagem;
  ASSERT_TRUE(projeto->guardaRecuperacao(&mensagem)) << mensagem;
  ASSERT_EQ(lida.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA) << lida.getMotivo();
  EXPECT_EQ(sementesDaCopia(copia, "campo"), 3);
  EXPECT_TRUE(lida.getBase().mesmaQue(CopiaDeRecuperacao::baseDoSalvo(pasta, "campo")));
}

// A project opened and not changed keeps no copy, even where an object's text does not read back
// as it was written (a horizon's heights written with more decimals than a float holds, as another
// program writes them, in a project file of the version before, whose objects' texts this version
// writes again rather than keep them as read): what is unsaved is what changed since the open. A
// change made is kept; undone, nothing is unsaved again.
TEST_F(CopiaContinuaTest, UmProjetoAbertoSemMudancasNaoGuardaCopia)
{
  Horizonte* h = new Horizonte();
  h->setNome("h");
  h->setGrid(GridVolumetrico(1, 4, 1, 1, 3, 1, 0.0f, 40.0f, 4.0f));
  h->alocaNos(3, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      h->setAtributo(r, c, 100);
      h->setAltura(r, c, 8.0f);
    }
  h->setAltura(0, 0, 0.0f); // the start: the other nodes two samples below it
  h->setLut1D(projeto->getLut1DPadrao());
  projeto->adicionaHorizonte(h);
  projeto->salva();
  projeto.reset();
  std::string texto = leArquivo(pasta + "/horizonte_001.ocq");
  int trocas = 0;
  for (size_t k = texto.find(" 2.000000 "); k != std::string::npos; k = texto.find(" 2.000000 ", k + 1), ++trocas)
    texto.replace(k, 10, " 2.0000001 ");
  ASSERT_GT(trocas, 0) << texto;
  escreveArquivo(pasta + "/horizonte_001.ocq", texto);
  std::string projetoSalvo = leArquivo(pasta + "/campo.pcq");
  ASSERT_EQ(projetoSalvo.rfind("versao = 8\n", 0), 0u) << projetoSalvo;
  escreveArquivo(pasta + "/campo.pcq", "versao = 7\n" + projetoSalvo.substr(11));
  auto salvo = conteudoDaPasta(pasta);

  projeto.reset(new Projeto((pasta + "/campo.pcq").c_str()));
  ASSERT_FALSE(CopiaContinua::igualAoSalvo(pasta, projeto->instantaneo()))
      << "the horizon reads back as it was written: the case is not made";
  projeto->mantemRecuperacao();
  std::string mensagem;
  EXPECT_TRUE(projeto->guardaRecuperacao(&mensagem));
  EXPECT_EQ(mensagem, "");
  auto agoraNaPasta = conteudoDaPasta(pasta);
  agoraNaPasta.erase(TravaProjeto::ARQUIVO);
  EXPECT_EQ(agoraNaPasta, salvo) << "a copy of a project nobody changed";

  Semente* s = new Semente(3, 4, 12.0f);
  projeto->adicionaSemente(s);
  ASSERT_TRUE(projeto->guardaRecuperacao(&mensagem)) << mensagem;
  EXPECT_NE(mensagem.find(copia), std::string::npos) << mensagem;
  EXPECT_EQ(sementesDaCopia(copia, "campo"), 1);
  projeto->removeSemente(s);
  ASSERT_TRUE(projeto->guardaRecuperacao(&mensagem)) << mensagem;
  EXPECT_EQ(mensagem, "");
  EXPECT_EQ(sementesDaCopia(copia, "campo"), -1) << "the change undone is still kept";

  // Once saved, the saved files are the reference: the text of the open no longer is.
  projeto->adicionaSemente(new Semente(3, 4, 12.0f));
  projeto->salva();
  projeto->removeSemente(static_cast<Semente*>(projeto->getSementes()->get(0)));
  ASSERT_TRUE(projeto->guardaRecuperacao(&mensagem)) << mensagem;
  EXPECT_NE(mensagem.find(copia), std::string::npos) << "the seed removed since the save is a change";
}

// The first snapshot of a project just opened for writing takes its objects' texts as they were
// read, no object written again: the saved files themselves. An object changed between the load
// and that snapshot told of it, and is written again with its change; the others stay as read.
// Among the changes, those an object tells only once until its text is marked again (a table's
// opacities, a horizon's nodes): the first one after the open tells.
TEST_F(CopiaContinuaTest, OPrimeiroInstantaneoTomaOsTextosLidos)
{
  for (int i = 0; i < 3; ++i) {
    Lut1D* l = new Lut1D(256);
    l->setNome(("tabela_" + std::to_string(i)).c_str());
    l->insereMarca(20 * i, 0.25f, 0.5f, 0.75f);
    projeto->adicionaLut1D(l);
  }
  Horizonte* h = new Horizonte();
  h->setNome("h");
  h->setGrid(GridVolumetrico(1, 4, 1, 1, 3, 1, 0.0f, 40.0f, 4.0f));
  h->alocaNos(3, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      h->setAtributo(r, c, 100);
      h->setAltura(r, c, 8.0f);
    }
  h->setLut1D(projeto->getLut1DPadrao());
  projeto->adicionaHorizonte(h);
  projeto->salva();
  projeto.reset();
  const auto salvo = conteudoDaPasta(pasta);
  const std::string pcq = pasta + "/campo.pcq";

  projeto.reset(new Projeto(pcq.c_str()));
  const std::vector<CopiaDeRecuperacao::Pedaco> primeiro = projeto->instantaneo();
  EXPECT_EQ(projeto->getTextosRefeitos(), 0);
  ASSERT_EQ(primeiro.size(), 7u) << "project, grid, three tables, a horizon, seeds";
  for (const CopiaDeRecuperacao::Pedaco& p : primeiro) {
    ASSERT_EQ(salvo.count(p.nome), 1u) << p.nome;
    EXPECT_EQ(p.conteudo(), salvo.at(p.nome)) << p.nome;
  }

  // The folder's lock let go before the next open takes it.
  projeto.reset();
  projeto.reset(new Projeto(pcq.c_str()));
  Lut1D* mudada = static_cast<Lut1D*>(projeto->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO + 1));
  mudada->insereMarca(200, 1.0f, 0.0f, 0.0f);
  Lut1D* opaca = static_cast<Lut1D*>(projeto->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO + 2));
  opaca->setOpacidade(7, 0.5f);
  Horizonte* lido = static_cast<Horizonte*>(projeto->getHorizontes()->get(0));
  lido->setAltura(1, 1, 12.0f);
  std::map<std::string, std::string> esperados;
  esperados["lut1d_012.ocq"] = textoEscrito([&](FILE* f) { mudada->imprime(f); });
  esperados["lut1d_013.ocq"] = textoEscrito([&](FILE* f) { opaca->imprime(f); });
  esperados["horizonte_001.ocq"] = textoEscrito([&](FILE* f) { lido->imprime(f); });
  for (const auto& e : esperados)
    ASSERT_NE(e.second, salvo.at(e.first)) << e.first;
  const std::vector<CopiaDeRecuperacao::Pedaco> depois = projeto->instantaneo();
  EXPECT_EQ(projeto->getTextosRefeitos(), 3);
  for (const CopiaDeRecuperacao::Pedaco& p : depois) {
    if (esperados.count(p.nome) != 0) {
      EXPECT_EQ(p.conteudo(), esperados.at(p.nome)) << p.nome;
    } else if (p.nome != "campo.pcq") {
      EXPECT_EQ(p.conteudo(), salvo.at(p.nome)) << p.nome;
    }
  }
}

// A failed step's message on the screen runs a loop that calls the scheduler: it gives no step
// there, but the copy's task goes on, so a change made before the message reaches the copy when
// its date comes while the message is up.
TEST_F(CopiaContinuaTest, AMensagemDeUmPassoQueFalhouNaoParaACopia)
{
  projeto->mantemRecuperacao();
  semente();
  passa();
  static int mensagens;
  mensagens = 0;
  const TratadorMensagem anterior = defineTratadorMensagem([](const char*, const char*) {
    // The message's loop, up past the copy's date.
    ++mensagens;
    agora += CopiaContinua::PRAZO_MS;
    processos_idle_cb();
  });
  ProcessoTeste falha, outro;
  falha.lancaNoPasso = 1;
  falha.inicia();
  outro.inicia();
  processos_executa_passo();
  defineTratadorMensagem(anterior);
  EXPECT_EQ(mensagens, 1);
  EXPECT_EQ(outro.passos, 0) << "a step given inside the failed step's message";
  EXPECT_TRUE(escritas(1)) << "the change made before the message never reached the copy";
  EXPECT_EQ(sementesDaCopia(copia, "campo"), 1);
  outro.termina();
  processos_executa_passo();
}

// At an end from outside the writer may be held by the disk (its copy being synced): the end's own
// copy does not wait for it, and the older copy it was writing, let go after, does not land over
// the end's.
TEST_F(CopiaContinuaTest, ACopiaDoFimNaoEsperaOEscritorENadaCaiDepois)
{
  projeto->mantemRecuperacao();
  CopiaContinua* c = projeto->getCopiaContinua();
  semente();
  c->tira();
  ASSERT_TRUE(escritas(1)) << c->getEstado().erro;

  // The writer of the next copy held once its temporary is made, until the test lets it go (90 s
  // at most).
  static std::mutex m;
  static std::condition_variable cv;
  static bool parado = false, solto = false;
  static std::thread::id principal;
  parado = solto = false;
  principal = std::this_thread::get_id();
  struct Retem : GravacaoConjunto::Observador {
    void aposPasso(int) override
    {
      if (std::this_thread::get_id() == principal)
        return;
      std::unique_lock<std::mutex> l(m);
      parado = true;
      cv.notify_all();
      cv.wait_for(l, std::chrono::seconds(90), [] { return solto; });
    }
  } retem;
  c->setObservador(&retem);
  semente();
  c->tira();
  {
    std::unique_lock<std::mutex> l(m);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(60), [] { return parado; })) << "the writer never started";
  }
  semente();
  // The writer is let go once the end's copy (three seeds) is on the disk, or after 30 s. The held
  // writer holds the name beside the project: the end's copy goes to the state folder.
  const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
  std::atomic<bool> antesDeSoltar{false};
  std::thread vigia([&] {
    antesDeSoltar = esperaAte(
        [&] { return sementesDaCopia(copia, "campo") == 3 || sementesDaCopia(noEstado, "campo") == 3; }, 30);
    {
      std::lock_guard<std::mutex> l(m);
      solto = true;
    }
    cv.notify_all();
  });
  std::string mensagem;
  EXPECT_TRUE(projeto->guardaRecuperacao(&mensagem)) << mensagem;
  vigia.join();
  EXPECT_TRUE(antesDeSoltar) << "the end's copy waited for the held writer";
  c->para();
  c->setObservador(nullptr);
  EXPECT_NE(sementesDaCopia(copia, "campo"), 2) << "the older copy landed after the end's";
  EXPECT_NE(mensagem.find(sementesDaCopia(copia, "campo") == 3 ? copia : noEstado), std::string::npos) << mensagem;
  EXPECT_TRUE(sementesDaCopia(copia, "campo") == 3 || sementesDaCopia(noEstado, "campo") == 3);
  // The next Abrir takes the newer of the two.
  CopiaDeRecuperacao aoLado, doEstado;
  if (aoLado.leEm(copia, "campo") == CopiaDeRecuperacao::VALIDA &&
      doEstado.leEm(noEstado, "campo") == CopiaDeRecuperacao::VALIDA) {
    EXPECT_TRUE(doEstado.maisNovaQue(aoLado)) << "the end's copy is not the newer one";
  }
}

// In the toolkit's loop: with a snapshot due, the scheduler's one-shot timer is armed for its
// date; once it is taken and nothing moves, the loop sleeps with no timer at all.
TEST_F(CopiaContinuaTest, OLacoDormeSemDespertadorQuandoNadaSeMove)
{
  ASSERT_EQ(KelOpen(), 0) << "no X display";
  KelElement* dialogo = KelDialog(KelVbox(KelFill(), nullptr));
  KelStoreAttribute(dialogo, "RASTERSIZE", "100x50");
  ASSERT_EQ(KelShowAt(dialogo, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  processos_inicia();
  projeto->mantemRecuperacao();
  semente();
  auto despertador = [] {
    KelElement* r = KelGetHandle("processos_despertador");
    const char* run = r != nullptr ? KelGetAttribute(r, "RUN") : nullptr;
    return std::string(run != nullptr ? run : "");
  };
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_WAIT);
  EXPECT_EQ(despertador(), "YES") << "the loop sleeps until the snapshot's date";
  // The timer's tick (it stops itself), then the loop's pass that it causes: the snapshot.
  KelSetAttribute(KelGetHandle("processos_despertador"), "RUN", "NO");
  agora += CopiaContinua::PRAZO_MS;
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_WAIT);
  EXPECT_NE(despertador(), "YES") << "after the snapshot, a loop that nothing moves is not woken";
  EXPECT_TRUE(escritas(1));
  projeto.reset();
  processos_finaliza();
  KelSetFunction("kel-idle", nullptr);
  KelDestroy(dialogo);
  KelClose();
}

// A writing of the copy already under way when the project is saved never lands after the save
// removed the copies: the save would otherwise leave a copy older than the saved project, which
// the next open would offer.
TEST_F(CopiaContinuaTest, UmaEscritaEmCursoNaoCaiDepoisDoSalvamento)
{
  projeto->mantemRecuperacao();
  CopiaContinua* c = projeto->getCopiaContinua();
  semente();
  c->tira();
  ASSERT_TRUE(escritas(1)) << c->getEstado().erro;
  ASSERT_EQ(sementesDaCopia(copia, "campo"), 1);

  // The writer of the next copy held once its temporary is made.
  static std::mutex m;
  static std::condition_variable cv;
  static bool parado = false, solto = false;
  static std::thread::id principal;
  parado = solto = false;
  principal = std::this_thread::get_id();
  struct Retem : GravacaoConjunto::Observador {
    void aposPasso(int) override
    {
      if (std::this_thread::get_id() == principal)
        return;
      std::unique_lock<std::mutex> l(m);
      parado = true;
      cv.notify_all();
      cv.wait(l, [] { return solto; });
    }
  } retem;
  c->setObservador(&retem);
  semente();
  c->tira();
  {
    std::unique_lock<std::mutex> l(m);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(60), [] { return parado; })) << "the writer never started";
  }
  projeto->salva();
  EXPECT_EQ(conteudoDaPasta(pasta).count("campo.pcq.recuperacao"), 0u);
  {
    std::lock_guard<std::mutex> l(m);
    solto = true;
  }
  cv.notify_all();
  c->para();
  c->setObservador(nullptr);
  EXPECT_EQ(conteudoDaPasta(pasta).count("campo.pcq.recuperacao"), 0u) << "an older copy landed after the save";
  EXPECT_EQ(c->getEstado().escritas, 1u);
}

// Where the copy cannot be kept beside the project (another user's file at its name, another
// user's file at its lock), it is kept in the user's state folder under a name of the project's
// folder, and the file in the way is left as it was; a save removes it there too; giving the work
// up removes it and keeps no more.
TEST_F(CopiaContinuaTest, ForaDoLugarACopiaVaiParaAPastaDeEstado)
{
  REQUER(geteuid() == 0, "o superusuario, que da um arquivo a outro usuario");
  const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
  ASSERT_EQ(noEstado.rfind(estado + "/tarn/campo-", 0), 0u) << noEstado;
  EXPECT_EQ(CopiaDeRecuperacao::caminhoNoEstado(pasta + "/.", "campo"), noEstado) << "one folder, one name";
  EXPECT_NE(CopiaDeRecuperacao::caminhoNoEstado(pasta + "_outra", "campo"), noEstado);
  const struct {
    const char* caso;
    std::string nome;
  } casos[] = {
      {"another user's file at its name", "campo.pcq.recuperacao"},
      {"another user's file at its lock", "campo.pcq.recuperacao.trava"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.caso);
    pastaDeProjetoLimpa("copia_continua_estado");
    std::unique_ptr<Projeto> p(new Projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f)));
    projeto.reset();
    p->salva();
    const std::string estranho = pasta + "/" + k.nome;
    escreveArquivo(estranho, "de outro usuario\n");
    ASSERT_EQ(chown(estranho.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(estranho.c_str(), 0600), 0);
    p->mantemRecuperacao();
    p->adicionaSemente(new Semente(3, 4, 12.0f));
    p->getCopiaContinua()->tira();
    ASSERT_TRUE(esperaAte([&] { return p->getCopiaContinua()->getEstado().escritas >= 1; }))
        << p->getCopiaContinua()->getEstado().erro;
    EXPECT_EQ(p->getCopiaContinua()->getEstado().onde, noEstado);
    EXPECT_EQ(sementesDaCopia(noEstado, "campo"), 1);
    struct stat st;
    ASSERT_EQ(lstat(estranho.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(leArquivo(estranho), "de outro usuario\n");
    EXPECT_EQ(sementesDaCopia(copia, "campo"), -1);

    // The end's own last copy goes there too.
    p->adicionaSemente(new Semente(5, 4, 12.0f));
    std::string mensagem;
    ASSERT_TRUE(p->guardaRecuperacao(&mensagem)) << mensagem;
    EXPECT_NE(mensagem.find(noEstado), std::string::npos) << mensagem;
    EXPECT_EQ(sementesDaCopia(noEstado, "campo"), 2);
    p->salva();
    EXPECT_EQ(sementesDaCopia(noEstado, "campo"), -1) << "the save removed it";
    EXPECT_EQ(leArquivo(estranho), "de outro usuario\n");
    std::remove(estranho.c_str());
  }

  // Given up: the copies go, and no more are kept.
  std::unique_ptr<Projeto> p(new Projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f)));
  p->salva();
  p->mantemRecuperacao();
  p->adicionaSemente(new Semente(3, 4, 12.0f));
  p->getCopiaContinua()->tira();
  ASSERT_TRUE(esperaAte([&] { return p->getCopiaContinua()->getEstado().escritas >= 1; }));
  ASSERT_EQ(sementesDaCopia(copia, "campo"), 1);
  p->desisteDaRecuperacao();
  EXPECT_EQ(sementesDaCopia(copia, "campo"), -1);
  p->getCopiaContinua()->tira();
  p->getCopiaContinua()->para();
  EXPECT_EQ(conteudoDaPasta(pasta).count("campo.pcq.recuperacao"), 0u);
}

// Where another user's files hold both places (the copy's name beside the project, and the state
// folder), no copy is kept: the user is told as it happens, at the loop's next pass, naming both
// places, whose they are and what to do; once, not at every snapshot; and again only after a copy
// was kept in between.
TEST_F(CopiaContinuaTest, SemLugarParaACopiaOUsuarioEAvisadoUmaVez)
{
  REQUER(geteuid() == 0, "o superusuario, que da arquivos a outro usuario");
  const std::string estranho = copia;
  const std::string pastaDeEstado = estado + "/tarn";
  auto planta = [&] {
    escreveArquivo(estranho, "de outro usuario\n");
    ASSERT_EQ(chown(estranho.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(estranho.c_str(), 0600), 0);
  };
  planta();
  ASSERT_EQ(mkdir(pastaDeEstado.c_str(), 0755), 0);
  ASSERT_EQ(chown(pastaDeEstado.c_str(), 65534, 65534), 0);
  static std::vector<std::string> mensagens;
  mensagens.clear();
  const TratadorMensagem anterior = defineTratadorMensagem([](const char* titulo, const char* texto) {
    mensagens.push_back(std::string(titulo) + "\n" + texto);
  });
  projeto->mantemRecuperacao();
  CopiaContinua* c = projeto->getCopiaContinua();
  // A change, its snapshot refused by both places, and the loop's next pass. The refusals are
  // counted from here: the loop takes snapshots of its own too, which may be refused meanwhile.
  auto mudaENaoGuarda = [&] {
    const uint64_t antes = c->getEstado().semLugar;
    semente();
    c->tira();
    EXPECT_TRUE(esperaAte([&] { return c->getEstado().semLugar > antes; })) << c->getEstado().erro;
    passa();
  };
  mudaENaoGuarda();
  ASSERT_EQ(mensagens.size(), 1u) << "the user was not told";
  const std::string& m = mensagens[0];
  EXPECT_EQ(m.rfind("Cópia de recuperação\n", 0), 0u) << m;
  for (const std::string& parte : {copia, pastaDeEstado, std::string("uid 65534"), std::string("Salve o projeto")})
    EXPECT_NE(m.find(parte), std::string::npos) << "the message does not say " << parte << ":\n" << m;

  mudaENaoGuarda();
  passa(CopiaContinua::PRAZO_MS);
  EXPECT_EQ(mensagens.size(), 1u) << "told again at the next snapshot";

  // A place freed: the copy is kept there; taken again, the user is told again.
  std::remove(estranho.c_str());
  semente();
  c->tira();
  ASSERT_TRUE(escritas(1)) << c->getEstado().erro;
  // The newest snapshot is the one there: no write that looked at the place before the file
  // below is planted is still on its way.
  const int sementes = projeto->getSementes()->getNumero();
  EXPECT_TRUE(esperaAte([&] { return sementesDaCopia(copia, "campo") == sementes; })) << c->getEstado().erro;
  passa();
  EXPECT_EQ(mensagens.size(), 1u);
  std::remove(copia.c_str());
  planta();
  mudaENaoGuarda();
  EXPECT_EQ(mensagens.size(), 2u) << "a new loss of both places was not told";
  defineTratadorMensagem(anterior);
  EXPECT_EQ(leArquivo(estranho), "de outro usuario\n");
  std::remove(estranho.c_str());
  rmdir(pastaDeEstado.c_str());
}

// A snapshot takes the text of an object whose mark has not changed from the one before; each
// change of what the text says changes the mark: after every change below, each file of the
// snapshot is what the object writes now.
TEST_F(CopiaContinuaTest, OTextoGuardadoEODeAgora)
{
  Horizonte* h = new Horizonte();
  h->setNome("h");
  h->setGrid(GridVolumetrico(1, 4, 1, 1, 3, 1, 0.0f, 40.0f, 4.0f));
  h->alocaNos(3, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      h->setAtributo(r, c, 100);
      h->setAltura(r, c, 8.0f);
    }
  h->setLut1D(projeto->getLut1DPadrao());
  projeto->adicionaHorizonte(h);
  Lut1D* l = novaLut1D("tabela");
  projeto->adicionaLut1D(l);
  const std::pair<const char*, std::function<void()>> mudancas[] = {
      {"nothing", [] {}},
      {"horizon name", [&] { h->setNome("h2"); }},
      {"horizon id", [&] { h->Item::setId(h->Item::getId() + 1); }},
      {"horizon hidden", [&] { h->esconde(); }},
      {"horizon steps", [&] { h->setIncrementos(2, 3); }},
      {"horizon display", [&] { h->setVisualizacao(1); }},
      {"horizon level", [&] { h->criaCurvaDeNivel(2, 12.0f); }},
      {"horizon level moved", [&] { h->setNivelCurvaDeNivel(2, 16.0f); }},
      {"horizon level removed", [&] { h->removeCurvaDeNivel(2); }},
      {"horizon height", [&] { h->setAltura(2, 1, 20.0f); }},
      {"horizon attribute", [&] { h->setAtributo(3, 2, 7); }},
      {"horizon node undefined", [&] { h->setAtributo(0, 0, -1); }},
      {"horizon attributes", [&] { h->setNumeroDeAtributos(2); }},
      {"horizon grid", [&] {
         h->setGrid(GridVolumetrico(1, 2, 1, 1, 2, 1, 4.0f, 40.0f, 4.0f));
         h->alocaNos(2, 2);
       }},
      {"table name", [&] { l->setNome("t2"); }},
      {"table mark", [&] { l->insereMarca(200, 0.5f, 0.5f, 0.5f); }},
      {"table mark removed", [&] { l->removeMarca(0); }},
      {"table opacity", [&] { l->setOpacidade(17, 0.25f); }},
      {"table colour and opacity", [&] { l->setCorOpacidade(18, 0.1f, 0.2f, 0.3f, 0.75f); }},
  };
  for (const auto& m : mudancas) {
    SCOPED_TRACE(m.first);
    m.second();
    for (const CopiaDeRecuperacao::Pedaco& a : projeto->instantaneo()) {
      Item* objeto = a.nome == "horizonte_001.ocq" ? static_cast<Item*>(h) : a.nome == "lut1d_011.ocq" ? l : nullptr;
      if (objeto == nullptr)
        continue;
      char* bytes = nullptr;
      size_t tamanho = 0;
      FILE* f = open_memstream(&bytes, &tamanho);
      objeto->imprime(f);
      std::fclose(f);
      EXPECT_EQ(a.conteudo(), std::string(bytes, tamanho)) << a.nome;
      std::free(bytes);
    }
  }
}

// The offer at Abrir, in the project window: whatever holds a copy's place and is refused is
// named with its path and reason before anything is asked; a whole copy in the state folder is
// offered, and the one taken back ("Sim") stays where it is until the work is saved.
class JanelaDaOferta : public JanelaProjeto {
public:
  JanelaDaOferta() : JanelaProjeto(JANELAS_ADIADAS) {}
  // The project the offer ends with (no copy here lists a volume held in memory: it ends before
  // it returns).
  Projeto* oferece(Projeto* aberto)
  {
    Projeto* dado = nullptr;
    getSaida().ofereceRecuperacao(std::unique_ptr<Projeto>(aberto),
                                  [&dado](std::unique_ptr<Projeto> p) { dado = p.release(); });
    return dado;
  }
};

class OfertaNaJanela : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    pasta = pastaDeProjetoLimpa("oferta_na_janela");
    estado = pastaDeProjetoLimpa("oferta_na_janela_estado");
    setenv("XDG_STATE_HOME", estado.c_str(), 1);
    Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
    p.salva();
    p.adicionaSemente(new Semente(3, 4, 12.0f));
    arquivos = p.instantaneo();
  }
  void TearDown() override
  {
    unsetenv("XDG_STATE_HOME");
    DialogoFixture::TearDown();
  }

  // The text of the message box titled "Projeto" once shown, then closed.
  void respondeMensagem(std::string* texto)
  {
    keltest::answerLater("mensagem", [texto] {
      GList* topos = gtk_window_list_toplevels();
      bool feito = false;
      for (GList* l = topos; l && !feito; l = l->next) {
        const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
        if (t && std::string(t) == "Projeto" && GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) {
          gchar* p = nullptr;
          g_object_get(l->data, "text", &p, nullptr);
          *texto = p ? p : "";
          g_free(p);
          gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
          feito = true;
        }
      }
      g_list_free(topos);
      return feito;
    });
  }

  // The recovery question once shown: its lines noted, the button pressed (1 "Sim", 2 "Não",
  // 3 "Cancelar").
  void respondePergunta(std::string* texto, int botao)
  {
    keltest::answerLater("pergunta", [texto, botao] {
      KelElement* d = keltest::shownPopup();
      if (!d)
        return false;
      texto->clear();
      for (int i = 0; KelElement* l = keltest::findOfClass(d, KEL_CLASS_LABEL, i); ++i)
        *texto += std::string(KelGetAttribute(l, "TITLE") ? KelGetAttribute(l, "TITLE") : "") + "\n";
      clicaBotao(KelGetHandle(botao == 1 ? "KelAlarmButton1" : botao == 2 ? "KelAlarmButton2" : "KelAlarmButton3"));
      return true;
    });
  }

  std::string pasta, estado;
  std::vector<CopiaDeRecuperacao::Pedaco> arquivos;
};

TEST_F(OfertaNaJanela, OQueERecusadoENomeadoEACopiaTomadaFica)
{
  const std::string copia = CopiaDeRecuperacao::caminho(pasta, "campo");
  const std::string inteira =
      CopiaDeRecuperacao::codifica("campo", arquivos, CopiaDeRecuperacao::baseDoSalvo(pasta, "campo"));
  const std::string fora = pastaDeProjetoLimpa("oferta_na_janela_fora") + "/alvo";
  const struct {
    const char* caso;
    std::function<bool()> prepara;
    const char* motivo;
  } casos[] = {
      {"cut short", [&] { escreveArquivo(copia, inteira.substr(0, inteira.size() - 10)); return true; },
       "está incompleta"},
      {"junk", [&] { escreveArquivo(copia, "lixo\n"); return true; }, "não tem a marca"},
      {"a link", [&] { escreveArquivo(fora, inteira); return symlink(fora.c_str(), copia.c_str()) == 0; },
       "é um link simbólico"},
      {"a FIFO", [&] { return mkfifo(copia.c_str(), 0600) == 0; }, "não é um arquivo comum"},
      {"another user's", [&] {
         escreveArquivo(copia, inteira);
         if (geteuid() != 0) {
           CASO_SEM_REQUISITO("another user's", "o superusuario (para dar a copia a outro usuario)");
           return false;
         }
         return chown(copia.c_str(), 65534, 65534) == 0;
       }, "é de outro usuário"},
  };
  JanelaDaOferta janela;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::remove(copia.c_str());
    if (!c.prepara())
      continue;
    std::string texto;
    respondeMensagem(&texto);
    Projeto* aberto = new Projeto((pasta + "/campo.pcq").c_str());
    Projeto* oferecido = janela.oferece(aberto);
    keltest::endPendingSteps();
    EXPECT_EQ(oferecido, aberto) << "the project opens as saved";
    EXPECT_NE(texto.find(copia), std::string::npos) << texto;
    EXPECT_NE(texto.find(c.motivo), std::string::npos) << texto;
    delete oferecido;
    struct stat st;
    EXPECT_EQ(lstat(copia.c_str(), &st), 0) << "what was found is left where it is";
  }

  // Refused beside the project, whole in the state folder: named, then offered, and taken back.
  std::remove(copia.c_str());
  escreveArquivo(copia, "lixo\n");
  std::string onde, erro;
  const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
  ASSERT_EQ(mkdir((estado + "/tarn").c_str(), 0700), 0);
  ASSERT_TRUE(CopiaDeRecuperacao::gravaEm(noEstado, inteira, &erro)) << erro;
  std::string mensagem, pergunta;
  respondeMensagem(&mensagem);
  respondePergunta(&pergunta, 1);
  Projeto* aberto = new Projeto((pasta + "/campo.pcq").c_str());
  std::unique_ptr<Projeto> recuperado(janela.oferece(aberto));
  keltest::endPendingSteps();
  ASSERT_NE(recuperado, nullptr);
  EXPECT_TRUE(recuperado->isRecuperado());
  EXPECT_EQ(recuperado->getSementes()->getNumero(), 1);
  EXPECT_NE(mensagem.find(copia), std::string::npos) << mensagem;
  EXPECT_NE(pergunta.find(noEstado), std::string::npos) << pergunta;
  EXPECT_EQ(sementesDaCopia(noEstado, "campo"), 1) << "the copy taken back went before the save";
  recuperado->salva();
  EXPECT_EQ(sementesDaCopia(noEstado, "campo"), -1) << "the save left the copy";
  EXPECT_EQ(leArquivo(copia), "lixo\n");
}

} // namespace

namespace {

std::string textoDaData(int64_t segundos)
{
  const std::time_t t = static_cast<std::time_t>(segundos);
  struct tm local;
  char data[64] = "";
  localtime_r(&t, &local);
  std::strftime(data, sizeof data, "%d/%m/%Y %H:%M:%S", &local);
  return data;
}

} // namespace

// A whole copy that does not continue the save the folder holds now (taken before a later save,
// written by an older program that does not say, or of another folder's project of the same
// name: here the folder copied whole, as a backup restored is) is never applied over the save:
// the user is told, with the dates, and chooses. "Abrir à parte": the copy opens read-only, the
// folder's lock left free, the copy where it was. "Abrir o salvo": the save opens, and the copy
// is moved aside, whole, out of the way of the session's own copies. "Cancelar": nothing opens.
// The saved files are never touched.
TEST_F(OfertaNaJanela, UmaCopiaDeOutroSalvamentoNaoEAplicadaSobreOSalvo)
{
  const CopiaDeRecuperacao::Base tirada = CopiaDeRecuperacao::baseDoSalvo(pasta, "campo");
  {
    // A later save of two seeds, by another session.
    Projeto depois((pasta + "/campo.pcq").c_str());
    depois.adicionaSemente(new Semente(1, 1, 4.0f));
    depois.adicionaSemente(new Semente(2, 2, 8.0f));
    depois.salva();
  }
  const CopiaDeRecuperacao::Base atual = CopiaDeRecuperacao::baseDoSalvo(pasta, "campo");
  ASSERT_TRUE(atual.conhecida);
  CopiaDeRecuperacao::Base anterior = tirada;
  anterior.data = atual.data - 3600;
  // The folder restored from a backup to a save older than the one the copy was taken from.
  CopiaDeRecuperacao::Base posterior = tirada;
  posterior.data = atual.data + 3600;
  const std::string outra = pastaDeProjetoLimpa("oferta_na_janela_outra");
  ASSERT_EQ(std::system(("cp -a '" + pasta + "/.' '" + outra + "/'").c_str()), 0);
  const struct {
    const char* caso;
    std::string pasta;
    std::string bytes;
    std::vector<std::string> dito;
  } casos[] = {
      {"an earlier save", pasta, CopiaDeRecuperacao::codifica("campo", arquivos, anterior),
       {textoDaData(anterior.data), textoDaData(atual.data), "foi salvo depois"}},
      {"a folder restored to an older save", pasta, CopiaDeRecuperacao::codifica("campo", arquivos, posterior),
       {textoDaData(posterior.data), textoDaData(atual.data), "foi salvo de novo"}},
      {"an older program's copy", pasta, CopiaDeRecuperacao::codifica("campo", arquivos),
       {"não diz de que salvamento", textoDaData(atual.data)}},
      {"another folder's project of the same name", outra, CopiaDeRecuperacao::codifica("campo", arquivos, atual),
       {"em outra pasta", textoDaData(atual.data)}},
  };
  JanelaDaOferta janela;
  for (const auto& c : casos)
    for (int resposta = 1; resposta <= 3; ++resposta) {
      SCOPED_TRACE(std::string(c.caso) + ", answered " + std::to_string(resposta));
      const std::string copia = CopiaDeRecuperacao::caminho(c.pasta, "campo");
      std::remove((copia + ".anterior").c_str());
      escreveArquivo(copia, c.bytes);
      const auto semCopias = [&] {
        auto m = conteudoDaPasta(c.pasta);
        for (const std::string& n : {std::string("campo.pcq.recuperacao"), std::string("campo.pcq.recuperacao.anterior"),
                                     std::string(TravaProjeto::ARQUIVO)})
          m.erase(n);
        return m;
      };
      const auto salvo = semCopias();
      std::string pergunta;
      respondePergunta(&pergunta, resposta);
      Projeto* aberto = new Projeto((c.pasta + "/campo.pcq").c_str());
      std::unique_ptr<Projeto> oferecido(janela.oferece(aberto));
      keltest::endPendingSteps();
      for (const std::string& d : c.dito)
        EXPECT_NE(pergunta.find(d), std::string::npos) << d << " not in:\n" << pergunta;
      EXPECT_NE(pergunta.find(copia), std::string::npos) << pergunta;
      EXPECT_EQ(pergunta.find("Recuperar essas alterações?"), std::string::npos) << pergunta;
      if (resposta == 1) {
        ASSERT_NE(oferecido, nullptr);
        EXPECT_TRUE(oferecido->isSomenteLeitura());
        EXPECT_EQ(oferecido->getSementes()->getNumero(), 1) << "the copy's project";
        EXPECT_THROW(oferecido->salva(), ExcecaoBase);
        EXPECT_EQ(leArquivo(copia), c.bytes) << "the copy stays where it is";
        EXPECT_NO_THROW(Projeto((c.pasta + "/campo.pcq").c_str(), "", Projeto::ESCRITA))
            << "the copy apart holds the folder's lock";
      } else if (resposta == 2) {
        ASSERT_EQ(oferecido.get(), aberto);
        EXPECT_FALSE(oferecido->isSomenteLeitura());
        EXPECT_EQ(oferecido->getSementes()->getNumero(), 2) << "the save's project";
        struct stat st;
        EXPECT_NE(lstat(copia.c_str(), &st), 0) << "the copy's name is free for the session's copies";
        EXPECT_EQ(leArquivo(copia + ".anterior"), c.bytes) << "the copy is kept aside, whole";
        EXPECT_NE(pergunta.find(".anterior"), std::string::npos) << pergunta;
      } else {
        EXPECT_EQ(oferecido, nullptr);
        EXPECT_EQ(leArquivo(copia), c.bytes);
      }
      oferecido.reset();
      EXPECT_EQ(semCopias(), salvo) << "the saved files changed";
    }
  // A copy already aside keeps its name: the next one set aside takes another.
  const std::string copia = CopiaDeRecuperacao::caminho(pasta, "campo");
  escreveArquivo(copia, casos[0].bytes);
  escreveArquivo(copia + ".anterior", "de antes");
  std::string pergunta;
  respondePergunta(&pergunta, 2);
  std::unique_ptr<Projeto> aberto(janela.oferece(new Projeto((pasta + "/campo.pcq").c_str())));
  keltest::endPendingSteps();
  ASSERT_NE(aberto, nullptr);
  EXPECT_EQ(leArquivo(copia + ".anterior"), "de antes");
  EXPECT_EQ(leArquivo(copia + ".anterior-2"), casos[0].bytes);
}
