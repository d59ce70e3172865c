// The remote trajectory command over the loopback service, answered by real clicks under Xvfb:
// the well read from the repository equals the one read from the same text on disk; a cancelled
// choice makes nothing.
#include "ApoioDialogoZep.h"
#include "ArquivoLocal.h"
#include "Aviso.h"
#include "CmdCarregarTrajetoriaGM.h"
#include "Curva3D.h"
#include "GridVolumetrico.h"
#include "Lista.h"
#include "Observador.h"
#include "Poco.h"
#include "Projeto.h"
#include "Trajetoria.h"
#include "TrajetoriaArquivo.h"

#include <gtest/gtest.h>

namespace {

const char TRAJETORIA[] = "# POCO-R\r\nMD INC Z X Y\r\n* 0 0 0 100.5 200 0 0\r\n* 100 0 -100 101 202 0 0\r\n"
                          "* 200 0 -190 110 205.25 0 0\r\n";

class CmdTrajetoriaGMZep : public ZepGuiFixture {
protected:
  const char* nomeArvore() const override { return "zep_cmd_trajetoria"; }
  void preparaArvore() override { escreveArquivo(raiz + "/ana/alfa/dir/a_poco.txt", TRAJETORIA); }

  struct Observa : Observador {
    std::vector<int> codigos;
    void atualiza(Observavel*, Aviso* aviso) override { codigos.push_back(aviso ? aviso->getCodigo() : 0); }
  };
};

KelElement* popup() { return keltest::shownPopup(); }
bool ehDialogoRemoto(KelElement* d) { return d != nullptr && textoDe(d, "TITLE") == "ZEP - File Dialog"; }

bool escolheProjeto()
{
  KelElement* d = popup();
  if (d == nullptr || ehDialogoRemoto(d) || !clicaLinha(keltest::findOfClass(d, KEL_CLASS_LIST), 0))
    return false;
  clicaBotao(KelGetHandle("KelListOkButton"));
  return true;
}

TEST_F(CmdTrajetoriaGMZep, PocoRemotoIgualAoLocalECancelarNaoCriaNada)
{
  const GridVolumetrico grid(100, 110, 1, 200, 210, 1, 0.0f, 1000.0f, 4.0f);
  Projeto projeto("remoto", pastaDoTeste("zep_cmd_trajetoria_projeto").c_str(), "Tempo", grid);
  projeto.conecta("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "s1");
  Observa observa;
  projeto.adicionaObservador(&observa);

  roteiro("trajetoria remota",
          {escolheProjeto,
           [&] {
             KelElement* d = popup();
             return ehDialogoRemoto(d) && duploClique(keltest::findOfClass(d, KEL_CLASS_LIST, 0), 0);
           },
           [&] { return clicaLinha(keltest::findOfClass(popup(), KEL_CLASS_LIST, 1), 0); },
           [&] {
             clicaBotao(KelGetHandle("Open"));
             return true;
           }});
  CmdCarregarTrajetoriaGM cmd(&projeto);
  cmd.executa();
  ASSERT_EQ(projeto.getPocos()->getNumero(), 1);
  Poco* remoto = cmd.getPoco();
  ASSERT_NE(remoto, nullptr);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});

  const std::string local = raiz + "/ana/alfa/dir/a_poco.txt";
  Poco doDisco(new TrajetoriaArquivo(new ArquivoLocal(local.c_str())), grid);
  EXPECT_STREQ(remoto->getNome(), "POCO-R");
  EXPECT_STREQ(remoto->getNome(), doDisco.getNome());
  const Trajetoria* a = remoto->getTrajetoria();
  const Trajetoria* b = doDisco.getTrajetoria();
  ASSERT_EQ(a->getNumeroPontos(), 3);
  ASSERT_EQ(a->getNumeroPontos(), b->getNumeroPontos());
  for (int i = 0; i < a->getNumeroPontos(); ++i) {
    EXPECT_EQ(a->getColuna1(i), b->getColuna1(i));
    EXPECT_EQ(a->getColuna2(i), b->getColuna2(i));
    EXPECT_EQ(a->getZ(i), b->getZ(i));
    EXPECT_EQ(a->getX(i), b->getX(i));
    EXPECT_EQ(a->getY(i), b->getY(i));
  }
  const Curva3D* ca = remoto->getCaminho();
  const Curva3D* cb = doDisco.getCaminho();
  ASSERT_EQ(ca->getTamanho(), cb->getTamanho());
  for (unsigned i = 0; i < ca->getTamanho(); ++i) {
    EXPECT_EQ(ca->x[i], cb->x[i]);
    EXPECT_EQ(ca->y[i], cb->y[i]);
    EXPECT_EQ(ca->z[i], cb->z[i]);
  }

  // The remote file dialog cancelled: nothing is read, nothing announced.
  roteiro("cancela", {escolheProjeto, [&] {
                        if (!ehDialogoRemoto(popup()))
                          return false;
                        clicaBotao(KelGetHandle("Cancel"));
                        return true;
                      }});
  CmdCarregarTrajetoriaGM cancelado(&projeto);
  cancelado.executa();
  EXPECT_EQ(cancelado.getPoco(), nullptr);
  EXPECT_EQ(projeto.getPocos()->getNumero(), 1);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
  projeto.removeObservador(&observa);
  projeto.desconecta();
}

} // namespace
