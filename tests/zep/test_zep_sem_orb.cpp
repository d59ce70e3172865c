// A process that never started the broker: the file-system client refuses to be built.
#include "ApoioZep.h"
#include "zepapi/ZEPFileSystem.h"

namespace {

TEST(SemOrb, SistemaDeArquivosAntesDoBrokerLancaOrbNulo)
{
  ASSERT_EQ(zepGetOrb(), nullptr);
  testing::internal::CaptureStderr();
  TextosExcecao e = excecaoDe([] { delete zepOpenFileSystem("corbaloc::127.0.0.1:1/ZEPMgr/ZEPMgrPOA/ZEPFileSystem"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(e.onde, "ZEPFileSystem::ZEPFileSystem");
  EXPECT_EQ(e.cliente, "ORB nulo!");
  EXPECT_EQ(e.servidor, "Não houve chamada ao servidor.");
  // Shutting down a broker that never started does nothing.
  EXPECT_TRUE(zepOrbShutdown());
  EXPECT_EQ(zepGetOrb(), nullptr);
}

} // namespace
