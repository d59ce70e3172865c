// What a test needs of the machine beyond the build: the superuser (to act as other users with
// setpriv, to give files away), loop devices, /dev/fuse, mount and process namespaces, mounts.
// On a developer's machine a test that lacks one is skipped, saying what it lacks. Under CI
// (CI=true) it fails naming it: a guard that did not run never reads as "passed".
//
//   REQUER(condicao, "o superusuario");            // at the top of a test
//   CASO_SEM_REQUISITO(caso, "o superusuario");    // one case of a table, the others go on
//   REQUER_ISOLADO(resposta);                      // after isolado(): "PULA: <why>" when it could not
#ifndef APOIOREQUISITOS_H
#define APOIOREQUISITOS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Whether the tests run under continuous integration (.ci/run sets CI=true).
inline bool emIntegracaoContinua()
{
  const char* ci = std::getenv("CI");
  return ci != nullptr && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

// Ends the test for want of falta: a failure under CI, a skip elsewhere.
#define FALTA_REQUISITO(falta)                                                                                         \
  do {                                                                                                                 \
    if (emIntegracaoContinua())                                                                                        \
      GTEST_FAIL() << "falta " << (falta) << " (sob CI o teste nao pode ser pulado)";                                 \
    else                                                                                                               \
      GTEST_SKIP() << "falta " << (falta);                                                                             \
  } while (0)

#define REQUER(condicao, falta)                                                                                        \
  do {                                                                                                                 \
    if (!(condicao))                                                                                                   \
      FALTA_REQUISITO(falta);                                                                                          \
  } while (0)

// For one case of a table that cannot run here (the test goes on with the others): a failure
// under CI, a line saying what it lacks elsewhere.
#define CASO_SEM_REQUISITO(caso, falta)                                                                                \
  do {                                                                                                                 \
    if (emIntegracaoContinua())                                                                                        \
      ADD_FAILURE() << (caso) << ": falta " << (falta) << " (sob CI o caso nao pode ser pulado)";                     \
    else                                                                                                               \
      std::printf("  (%s: pulado, falta %s)\n", std::string(caso).c_str(), std::string(falta).c_str());              \
  } while (0)

// Answers of work run apart (mount namespaces and the like) that could not be had start so.
inline bool faltouRequisito(const std::string& resposta) { return resposta.compare(0, 5, "PULA:") == 0; }

#define REQUER_ISOLADO(resposta)                                                                                       \
  do {                                                                                                                 \
    if (faltouRequisito(resposta))                                                                                     \
      FALTA_REQUISITO(std::string(resposta).substr(6));                                                                \
  } while (0)

#endif
