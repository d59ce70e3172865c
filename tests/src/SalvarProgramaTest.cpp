// An end from outside while "Salvar" of a large project (10,000 objects) is under way, met as a
// user meets it: the real program on an X server of the test's own with openbox, the project
// opened and changed (a new seed), "Projeto" > "Salvar", and SIGTERM (a desktop's logout) once
// the save's process window is up. The program ends by the signal with the recovery copy
// written, nothing of the interrupted save left in the folder (no temporary, no list) and the
// saved project whole; the next "Abrir" offers the copy, and "Sim" brings the change back (a
// "Salvar" let go to its end then writes it).
#include "ApoioRequisitos.h"
#include "ApoioSessaoPrograma.h"

#include "ApoioProjetoGrande.h"
#include "Projeto.h"

#include <memory>
#include <string>

// Mesa's driver keeps a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kCopiaDoSalvar[] = "medida.pcq.recuperacao";

// The names an unfinished save of the set would leave: a named temporary or a commit's list.
std::string restosDoSalvamento(const std::string& pasta)
{
  std::string restos;
  for (const auto& a : conteudoDaPasta(pasta))
    if (a.first.find(".tmp-") != std::string::npos || a.first.find(".lista") != std::string::npos)
      restos += a.first + "\n";
  return restos;
}

int contaDaSecao(const std::string& pcq, const std::string& chave)
{
  const size_t k = pcq.find("\n" + chave + " = ");
  return k == std::string::npos ? -1 : std::atoi(pcq.c_str() + k + chave.size() + 4);
}

class SalvarNoPrograma : public SessaoDoPrograma {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    REQUER(preparaSessao(), "Xvfb, openbox e xdotool");
    pasta = pastaDoTesteLimpa("salvar_no_programa");
    std::unique_ptr<Projeto> p(projetoGrande(pasta));
    p->salva();
    p.reset();
    salvo = arquivosDoProjeto(pasta);
  }

  std::string pasta;
  std::map<std::string, std::string> salvo;
};

TEST_F(SalvarNoPrograma, UmFimDeForaDuranteOSalvarGuardaACopia)
{
  iniciaTela();
  iniciaPrograma();
  abreProjeto(pasta + "/medida.pcq");
  ASSERT_TRUE(projetoAberto(pasta));
  mudaProjeto();
  // "Salvar" (the fifth entry): the save's process window.
  ASSERT_TRUE(menuProjeto(5, "Processo")) << "no process window for the save; on the screen:\n" << janelasNaTela();
  kill(programa, SIGTERM);
  const int estado = fimDoPrograma();
  ASSERT_NE(estado, -1) << "the program did not end";
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGTERM) << "status " << estado;
  EXPECT_EQ(restosDoSalvamento(pasta), "") << "left by the interrupted save";
  // The signal came a moment after the save began, long before its thousands of files could be
  // written: the saved project is as it was, and the copy holds the change.
  EXPECT_EQ(sementesDaCopia(pasta + "/" + kCopiaDoSalvar, "medida"), 1) << "the copy does not hold the change";
  const std::map<std::string, std::string> agora = arquivosDoProjeto(pasta);
  EXPECT_TRUE(agora == salvo) << "the saved project changed: the save went on after the signal";

  iniciaPrograma();
  abreProjeto(pasta + "/medida.pcq");
  respondeRecuperacao(true, "salvar_interrompido");
  ASSERT_TRUE(projetoAberto(pasta));
  // Saved again, to its end: the change is in the project the program opened.
  ASSERT_TRUE(menuProjeto(5, "Processo")) << "no process window for the save; on the screen:\n" << janelasNaTela();
  const std::string sementes = pasta + "/sementes.ocq";
  EXPECT_TRUE(esperaAte(
      [&] {
        return contaDaSecao("\n" + leArquivo(sementes), "Numero_de_sementes") == 1 && restosDoSalvamento(pasta).empty();
      },
      600))
      << "the change made before Salvar did not come back";
  const std::string pcq = leArquivo(pasta + "/medida.pcq");
  EXPECT_EQ(contaDaSecao(pcq, "Numero_de_luts1d"), TABELAS_GRANDE);
  EXPECT_EQ(contaDaSecao(pcq, "Numero_de_horizontes"), HORIZONTES_GRANDE);
}

} // namespace
