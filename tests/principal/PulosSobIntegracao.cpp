/*
 * Appends "Suite.Name" as each skipped test ends, so names stay in run order.
 */
#include "PulosSobIntegracao.h"

void PulosSobIntegracao::OnTestEnd(const ::testing::TestInfo& teste)
{
  if (teste.result() != nullptr && teste.result()->Skipped())
    nomes.push_back(std::string(teste.test_suite_name()) + "." + teste.name());
}
