// The real program ended from outside while a changed project is open, on an X server of the
// test's own with openbox: SIGTERM (a desktop session's logout), SIGHUP (a terminal's hang-up),
// SIGINT (Ctrl+C) and the X server stopped. Each time the program ends with the signal's status
// (1 for the display), the saved files are as they were, the project's lock is free and a
// recovery copy lies beside the project; started again and opened on the project, the program
// offers the copy: accepted, the unsaved state comes back and saves; declined, the saved project
// opens and the copy is gone.
//
// And the logout a session manager asks about (X session management, served here by a minimal
// manager written with libSM's server side): the exit question answered by its close box
// (Cancelar) cancels the logout and keeps the program and the work; answered "Sim", the project
// is saved and the program ends when the session says so.
//
// The program is driven with xdotool; where to click is measured on the same window built here.
#include "ApoioSessaoPrograma.h"

#include "GridVolumetrico.h"
#include "Projeto.h"
#include "ApoioRequisitos.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kCopia[] = "campo.pcq.recuperacao";

// A session manager of the test's own (XSMP through libSM's server side), on a thread: it takes
// one client, and at the test's word asks it to save itself for a logout that allows a question.
// A client that cancels gets ShutdownCancelled; one that lets the logout go on gets Die.
class GerenciadorDeSessao {
public:
  bool inicia()
  {
    char erro[256] = "";
    if (!SmsInitialize("tarn-teste", "1.0", novoCliente, this, aceitaMaquina, sizeof erro, erro))
      return false;
    if (!IceListenForConnections(&numeroOuvintes, &ouvintes, sizeof erro, erro) || numeroOuvintes == 0)
      return false;
    for (int i = 0; i < numeroOuvintes; ++i)
      IceSetHostBasedAuthProc(ouvintes[i], aceitaMaquina);
    char* ids = IceComposeNetworkIdList(numeroOuvintes, ouvintes);
    endereco = ids;
    std::free(ids);
    if (pipe(acorda) != 0)
      return false;
    linha = std::thread([this] { roda(); });
    return true;
  }

  ~GerenciadorDeSessao()
  {
    if (linha.joinable()) {
      fim = true;
      (void)!write(acorda[1], "x", 1);
      linha.join();
    }
    if (ouvintes)
      IceFreeListenObjs(numeroOuvintes, ouvintes);
  }

  // SaveYourself for a logout (shutdown, any interaction), sent from the manager's thread.
  void pedeSalvamento()
  {
    salvar = true;
    (void)!write(acorda[1], "x", 1);
  }

  std::string endereco;
  std::atomic<bool> registrado{false};
  std::atomic<int> respostas{0};      // SaveYourselfDone received
  std::atomic<int> cancelamentos{0};  // InteractDone that cancelled the logout
  std::atomic<int> mortes{0};         // Die sent

private:
  static Bool aceitaMaquina(char*) { return True; }

  static Status novoCliente(SmsConn conexao, SmPointer dados, unsigned long* mascara, SmsCallbacks* cb, char**)
  {
    GerenciadorDeSessao* g = static_cast<GerenciadorDeSessao*>(dados);
    g->cliente = conexao;
    *mascara = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
               SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
               SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
               SmsGetPropertiesProcMask;
    cb->register_client.callback = [](SmsConn c, SmPointer d, char* anterior) -> Status {
      std::free(anterior);
      char* id = SmsGenerateClientID(c);
      SmsRegisterClientReply(c, id);
      std::free(id);
      static_cast<GerenciadorDeSessao*>(d)->registrado = true;
      return 1;
    };
    cb->register_client.manager_data = dados;
    cb->interact_request.callback = [](SmsConn c, SmPointer, int) { SmsInteract(c); };
    cb->interact_done.callback = [](SmsConn, SmPointer d, Bool cancela) {
      GerenciadorDeSessao* g = static_cast<GerenciadorDeSessao*>(d);
      g->cancelou = cancela != 0;
      if (cancela)
        ++g->cancelamentos;
    };
    cb->interact_done.manager_data = dados;
    cb->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {};
    cb->save_yourself_phase2_request.callback = [](SmsConn, SmPointer) {};
    cb->save_yourself_done.callback = [](SmsConn c, SmPointer d, Bool) {
      GerenciadorDeSessao* g = static_cast<GerenciadorDeSessao*>(d);
      ++g->respostas;
      if (g->cancelou) {
        SmsShutdownCancelled(c);
      } else {
        ++g->mortes;
        SmsDie(c);
      }
      g->cancelou = false;
    };
    cb->save_yourself_done.manager_data = dados;
    cb->close_connection.callback = [](SmsConn c, SmPointer d, int n, char** motivos) {
      SmFreeReasons(n, motivos);
      GerenciadorDeSessao* g = static_cast<GerenciadorDeSessao*>(d);
      IceConn ice = SmsGetIceConnection(c);
      SmsCleanUp(c);
      IceSetShutdownNegotiation(ice, False);
      IceCloseConnection(ice);
      g->cliente = nullptr;
      g->ice = nullptr;
    };
    cb->close_connection.manager_data = dados;
    cb->set_properties.callback = [](SmsConn, SmPointer, int n, SmProp** p) {
      for (int i = 0; i < n; ++i)
        SmFreeProperty(p[i]);
      std::free(p);
    };
    cb->delete_properties.callback = [](SmsConn, SmPointer, int n, char** nomes) {
      for (int i = 0; i < n; ++i)
        std::free(nomes[i]);
      std::free(nomes);
    };
    cb->get_properties.callback = [](SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); };
    return 1;
  }

  void roda()
  {
    while (!fim) {
      std::vector<pollfd> fds;
      for (int i = 0; i < numeroOuvintes; ++i)
        fds.push_back({IceGetListenConnectionNumber(ouvintes[i]), POLLIN, 0});
      fds.push_back({acorda[0], POLLIN, 0});
      if (ice)
        fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
      if (poll(fds.data(), fds.size(), 1000) <= 0)
        continue;
      for (int i = 0; i < numeroOuvintes; ++i)
        if (fds[i].revents & POLLIN) {
          IceAcceptStatus estado;
          IceConn nova = IceAcceptConnection(ouvintes[i], &estado);
          if (!nova)
            continue;
          // The connection's set-up runs to its end here.
          while (IceConnectionStatus(nova) == IceConnectPending)
            if (IceProcessMessages(nova, nullptr, nullptr) == IceProcessMessagesIOError)
              break;
          if (IceConnectionStatus(nova) == IceConnectAccepted)
            ice = nova;
          else
            IceCloseConnection(nova);
        }
      if (fds[numeroOuvintes].revents & POLLIN) {
        char c;
        (void)!read(acorda[0], &c, 1);
      }
      if (ice && fds.size() > static_cast<size_t>(numeroOuvintes + 1) && (fds.back().revents & (POLLIN | POLLHUP)))
        if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) {
          if (cliente)
            SmsCleanUp(cliente);
          IceSetShutdownNegotiation(ice, False);
          IceCloseConnection(ice);
          ice = nullptr;
          cliente = nullptr;
        }
      if (salvar.exchange(false) && cliente) {
        SmsSaveYourself(cliente, SmSaveLocal, True, SmInteractStyleAny, False);
        IceFlush(SmsGetIceConnection(cliente));
      }
    }
  }

  IceListenObj* ouvintes = nullptr;
  int numeroOuvintes = 0;
  int acorda[2] = {-1, -1};
  std::thread linha;
  std::atomic<bool> fim{false};
  std::atomic<bool> salvar{false};
  SmsConn cliente = nullptr;
  IceConn ice = nullptr;
  bool cancelou = false;
};

class FimExternoTest : public SessaoDoPrograma {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    if (!preparaSessao())
      FALTA_REQUISITO("Xvfb, openbox ou xdotool");
    // A saved project: its files are what every end must leave.
    pasta = pastaDeProjetoLimpa("fim_externo");
    {
      Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
      p.salva();
    }
    salvo = conteudoDaPasta(pasta);
    ASSERT_EQ(salvo.count("campo.pcq"), 1u);
    // Most of these ends are by a signal, whose status carries no report of ThreadSanitizer's (in
    // that build): the reports go to files in a folder of their own instead, which must stay
    // empty.
    relatos = pastaDeProjetoLimpa("fim_externo_relatos");
    const char* opcoes = std::getenv("TSAN_OPTIONS");
    if (opcoes)
      opcoesAntes = opcoes;
    setenv("TSAN_OPTIONS", (opcoesAntes + ":log_path=" + relatos + "/tsan").c_str(), 1);
  }

  void TearDown() override
  {
    SessaoDoPrograma::TearDown();
    if (relatos.empty())
      return;
    if (opcoesAntes.empty())
      unsetenv("TSAN_OPTIONS");
    else
      setenv("TSAN_OPTIONS", opcoesAntes.c_str(), 1);
    for (const auto& [nome, relato] : conteudoDaPasta(relatos))
      ADD_FAILURE() << "the program's sanitizer reported (" << nome << "):\n" << relato;
  }

  void abreProjeto() { SessaoDoPrograma::abreProjeto(pasta + "/campo.pcq"); }
  bool projetoAberto() { return SessaoDoPrograma::projetoAberto(pasta); }

  // After an end from outside: the saved files as they were, the copy beside them, the lock free.
  void verificaCopiaGuardada(const char* caso)
  {
    auto agora = conteudoDaPasta(pasta);
    EXPECT_EQ(agora.count(kCopia), 1u) << caso << ": no recovery copy";
    agora.erase(kCopia);
    EXPECT_EQ(agora, salvo) << caso << ": the saved files changed";
    TravaProjeto trava(pasta);
    EXPECT_EQ(trava.getEstado(), TravaProjeto::OBTIDA) << caso << ": the lock is held";
  }

  std::string pasta;
  std::map<std::string, std::string> salvo;
  std::string relatos, opcoesAntes;
};

TEST_F(FimExternoTest, SinalOuTelaPerdidaGuardaAsAlteracoesParaOProximoAbrir)
{
  const int TELA = 0;
  const struct {
    const char* caso;
    int sinal; // TELA: the X server stopped
    bool aceita;
  } casos[] = {
      {"SIGTERM", SIGTERM, true},
      {"SIGHUP", SIGHUP, false},
      {"SIGINT", SIGINT, true},
      {"tela", TELA, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    pastaDeProjetoLimpa("fim_externo");
    for (const auto& [nome, bytes] : salvo)
      escreveArquivo(pasta + "/" + nome, bytes);

    iniciaTela();
    iniciaPrograma();
    abreProjeto();
    ASSERT_TRUE(projetoAberto());
    EXPECT_EQ(conteudoDaPasta(pasta).count(kCopia), 0u) << "no copy to offer yet";
    mudaProjeto();
    ASSERT_TRUE(rodando());

    if (c.sinal == TELA) {
      kill(servidor, SIGTERM);
      const int estado = fimDoPrograma();
      ASSERT_NE(estado, -1) << "the program outlived its display";
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 1) << "status " << estado;
      encerraTela();
    } else {
      kill(programa, c.sinal);
      const int estado = fimDoPrograma();
      ASSERT_NE(estado, -1) << "the program did not end";
      EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == c.sinal) << "status " << estado;
      encerraTela();
    }
    verificaCopiaGuardada(c.caso);

    // Started again on the project.
    iniciaTela();
    iniciaPrograma();
    abreProjeto();
    respondeRecuperacao(c.aceita, std::string("fim_externo_") + c.caso);
    ASSERT_TRUE(projetoAberto());
    // Taken back, the copy stays until the work is saved; dropped, it goes at once.
    if (c.aceita)
      EXPECT_EQ(conteudoDaPasta(pasta).count(kCopia), 1u) << "the copy went before the save";
    else
      EXPECT_TRUE(esperaAte([&] { return conteudoDaPasta(pasta).count(kCopia) == 0; }))
          << "the copy is still there to be offered again";
    salvaESai(c.caso);
    EXPECT_EQ(conteudoDaPasta(pasta).count(kCopia), 0u) << "the save left the copy";
    const std::string sementes = leArquivo(pasta + "/sementes.ocq");
    if (c.aceita)
      EXPECT_EQ(sementes.rfind("Numero_de_sementes = 1\n", 0), 0u) << "the seed came back: " << sementes;
    else
      EXPECT_EQ(conteudoDaPasta(pasta), salvo) << "the saved project, saved again";
    EXPECT_EQ(conteudoDaPasta(pasta).count(TravaProjeto::ARQUIVO), 0u);
    encerraTela();
    if (HasFatalFailure())
      return;
  }
}

TEST_F(FimExternoTest, OLogoutPerguntaAntes)
{
  GerenciadorDeSessao sessao;
  ASSERT_TRUE(sessao.inicia());
  setenv("SESSION_MANAGER", sessao.endereco.c_str(), 1);
  iniciaTela();
  iniciaPrograma();
  unsetenv("SESSION_MANAGER");
  ASSERT_TRUE(esperaAte([&] { return sessao.registrado.load(); })) << "the program did not join the session";
  abreProjeto();
  ASSERT_TRUE(projetoAberto());
  mudaProjeto();

  // The logout asks; the question closed by its box stays: the logout is cancelled.
  sessao.pedeSalvamento();
  std::string id = janela("Projeto", 30);
  ASSERT_FALSE(id.empty()) << "no question at the logout";
  GdkPixbuf* foto = fotoDaJanela(id, "fim_externo_logout.png");
  if (foto)
    g_object_unref(foto);
  {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    ServidorX x(d);
    x.fecha(std::stoul(id));
    XCloseDisplay(d);
  }
  ASSERT_TRUE(esperaAte([&] { return sessao.respostas.load() == 1; })) << "the session heard no answer";
  EXPECT_EQ(sessao.cancelamentos.load(), 1) << "the logout was not cancelled";
  EXPECT_EQ(sessao.mortes.load(), 0);
  EXPECT_TRUE(rodando());
  EXPECT_FALSE(janela(kProjeto, 10).empty()) << "the project window is gone";
  EXPECT_EQ(arquivosDoProjeto(pasta), salvo) << "the files changed";

  // Asked again and answered "Sim": saved, and ended by the session.
  sessao.pedeSalvamento();
  ASSERT_TRUE(respondeEFecha("Projeto", "Return"));
  const int estado = fimDoPrograma();
  ASSERT_NE(estado, -1) << "the session's end did not end the program";
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "status " << estado;
  EXPECT_EQ(sessao.cancelamentos.load(), 1);
  EXPECT_EQ(sessao.mortes.load(), 1);
  EXPECT_EQ(leArquivo(pasta + "/sementes.ocq").rfind("Numero_de_sementes = 1\n", 0), 0u) << "not saved";
  EXPECT_EQ(conteudoDaPasta(pasta).count(kCopia), 0u) << "nothing to recover";
  EXPECT_EQ(conteudoDaPasta(pasta).count(TravaProjeto::ARQUIVO), 0u);
}

} // namespace
