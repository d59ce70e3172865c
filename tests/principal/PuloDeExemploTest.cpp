// A program whose one test skips: under CI the tests' main must fail it (the test of that rule
// runs it with CI=true and expects the failure, and without CI expects a pass).
#include <gtest/gtest.h>

TEST(PuloDeExemplo, PulaSemDizerQueFalhou)
{
  GTEST_SKIP() << "o pulo que sob CI deve falhar o programa";
}
