// The tests' main: GoogleTest's own, and under CI a test that skipped fails the program.
#include "../src/ApoioRequisitos.h"
#include "PulosSobIntegracao.h"

#include <cstdio>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Owned by GoogleTest's list of listeners once appended, which outlives RUN_ALL_TESTS.
  auto* pulos = new PulosSobIntegracao;
  ::testing::UnitTest::GetInstance()->listeners().Append(pulos);
  const int resultado = RUN_ALL_TESTS();
  if (resultado == 0 && emIntegracaoContinua() && !pulos->pulados().empty()) {
    for (const std::string& nome : pulos->pulados())
      std::fprintf(stderr, "%s: pulado sob CI, onde nenhum teste pode ser pulado\n", nome.c_str());
    return 1;
  }
  return resultado;
}
