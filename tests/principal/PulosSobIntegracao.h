// Under continuous integration a skipped test is a guard that did not run: this listener keeps
// the names of the tests that skipped, and the tests' main fails the program on them under CI
// (CI=true), whatever skipped them: REQUER and its kin already fail there, a bare GTEST_SKIP or
// a fixture's would read as "passed" in ctest's summary.
#ifndef PULOSSOBINTEGRACAO_H
#define PULOSSOBINTEGRACAO_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PulosSobIntegracao : public ::testing::EmptyTestEventListener {
public:
  void OnTestEnd(const ::testing::TestInfo& teste) override;

  const std::vector<std::string>& pulados() const { return nomes; }

private:
  std::vector<std::string> nomes;
};

#endif
