// Client side of the remote tests: the broker started once per test process with the
// program's own timeouts, and the checks of a client exception.
#ifndef APOIOZEP_H
#define APOIOZEP_H

#include "../src/ApoioArquivos.h"
#include "ServidorZep.h"
#include "zepOrb.h"
#include "zepapi/Exception.h"

#include <omniORB4/CORBA.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>

// The call timeout of a test of a reply the server holds, in milliseconds, set for those calls
// alone (TimeoutCurto): every other call keeps the program's own, so that a loaded machine that
// answers late still answers.
const int TIMEOUT_TESTE_MS = 1500;
// How long the server holds such a reply: far longer than that timeout, so that the call ends
// by its timeout however late a loaded machine runs either side.
const int RESPOSTA_RETIDA_MS = 30000;

// While it lives, calls end after TIMEOUT_TESTE_MS; then the program's timeout again.
struct TimeoutCurto {
  TimeoutCurto() { omniORB::setClientCallTimeout(TIMEOUT_TESTE_MS); }
  ~TimeoutCurto() { omniORB::setClientCallTimeout(ZEP_TEMPO_CHAMADA_MS); }
  TimeoutCurto(const TimeoutCurto&) = delete;
  TimeoutCurto& operator=(const TimeoutCurto&) = delete;
};

// A folder of the running test's own under the test output. The tests of one program run side
// by side, each in its own process, and each empties its folder as it begins: a folder shared
// by name would be emptied under a test that is still reading it. In a suite's own setup the
// first of its tests that this process runs names the folder.
inline std::string pastaDoTeste(const std::string& nome)
{
  testing::UnitTest* u = testing::UnitTest::GetInstance();
  const testing::TestInfo* t = u->current_test_info();
  const testing::TestSuite* suite = u->current_test_suite();
  for (int i = 0; t == nullptr && suite != nullptr && i < suite->total_test_count(); ++i)
    if (suite->GetTestInfo(i)->should_run())
      t = suite->GetTestInfo(i);
  return pastaDeTeste(t != nullptr ? nome + "_" + t->test_suite_name() + "." + t->name() : nome);
}

// The tree the tests serve: user "ana" (password "s1") with projects "alfa" and "beta", user
// "bruno" ("s2") with project "gama". "alfa" holds a few texts and a folder.
inline std::string arvoreZep(const std::string& nome)
{
  std::string raiz = pastaDoTeste(nome);
  std::string cmd = "rm -rf '" + raiz + "'/*";
  if (std::system(cmd.c_str()) != 0)
    ADD_FAILURE() << cmd;
  for (const char* p : {"/ana", "/ana/alfa", "/ana/alfa/dir", "/ana/alfa/dir/sub", "/ana/alfa/vazia", "/ana/beta",
                        "/bruno", "/bruno/gama"})
    ::mkdir((raiz + p).c_str(), 0777);
  escreveArquivo(raiz + "/ana/.senha", "s1\n");
  escreveArquivo(raiz + "/bruno/.senha", "s2\n");
  escreveArquivo(raiz + "/ana/alfa/dez.txt", "0123456789");
  escreveArquivo(raiz + "/ana/alfa/dir/b.txt", "b\n");
  escreveArquivo(raiz + "/ana/alfa/dir/c.txt", "c\n");
  escreveArquivo(raiz + "/bruno/gama/g.txt", "g\n");
  return raiz;
}

inline void iniciaOrbDeTeste()
{
  if (zepGetOrb() == nullptr) {
    limpaVariaveisOrb();
    ASSERT_NE(zepOrbInit(0, nullptr), nullptr);
  }
}

// The texts of the client exception that f throws (it is deleted); where "" when none is
// thrown.
struct TextosExcecao {
  std::string onde, cliente, servidor;
  bool lancou = false;
};

inline TextosExcecao excecaoDe(const std::function<void()>& f)
{
  TextosExcecao t;
  try {
    f();
  } catch (zepapi::Exception* e) {
    t.onde = e->getWhere();
    t.cliente = e->getClientMessage();
    t.servidor = e->getServerMessage();
    t.lancou = true;
    delete e;
  }
  return t;
}

inline std::string enderecoDe(const ServidorZep& s)
{
  char* c = zepMakeCorbaloc("127.0.0.1", s.getPortaTexto().c_str());
  std::string r = c;
  delete[] c;
  return r;
}

#endif
