// The real program ends when the user says so, and only then: it runs on an X server of this
// test's own under openbox and is driven from outside (xdotool, the window manager's close
// request _NET_CLOSE_WINDOW); its state is read from the X server (the windows on the screen,
// the process running or its exit status) and the project's folder is compared before and after.
//
// - The project window's close request while a modal dialog runs (the SEG-Y reading dialog, the
//   quantisation dialog, the about box, the save question itself) or while the geometry scan of
//   "Criar de arquivo" steps: answered "leave", the program ends with status 0, the project
//   saved or left as the answer says; a second close request while the question shows opens
//   no second question.
// - Escape at "Salvar o projeto?" keeps the program, its window and the work.
// - The close box of the "Atributo" list cancels: no output chooser follows.
//
// Where to click in the project window and in the question is measured on the same windows built
// in this process before the program starts.
#include "ProgramaSobOpenbox.h"

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

class SaidaDoPrograma : public ProgramaSobOpenbox {};

// With a changed project open, a modal dialog on the screen: the project window's close request
// and the answer. "Não" ends the program and leaves the files as saved; "Sim" saves and ends.
TEST_F(SaidaDoPrograma, FechoDuranteUmDialogoModalTerminaQuandoConfirmado)
{
  struct Caso {
    const char* nome;
    const char* pasta;
    const char* dialogo; // the modal dialog's title
    bool sim;            // the answer: "Sim", or "Não"
  };
  const Caso casos[] = {
      {"the SEG-Y reading dialog", "saida_leitura_segy", "Parâmetros de Leitura de Arquivo SEGY", false},
      {"the quantisation dialog", "saida_quantizacao", "Quantizacao", true},
      {"the save question itself (a second close request)", "saida_questao", kQuestao, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string segy;
    const std::string pasta = projetoSalvo(c.pasta, &segy);
    const auto salvo = arquivosDoProjeto(pasta);
    inicia(pasta);
    ASSERT_TRUE(abre(pasta, "campo.pcq"));
    ASSERT_TRUE(mudaProjeto());

    if (std::string(c.dialogo) == "Quantizacao") {
      ASSERT_NE(botaoArquivos(medidas.quantizar, c.dialogo), None);
    } else if (std::string(c.dialogo) == kQuestao) {
      x->fecha(x->janela(kProjeto));
      ASSERT_NE(espera(kQuestao), None);
    } else {
      const Window chooser = menuProjeto(1, "Criar projeto a partir de arquivo");
      ASSERT_NE(chooser, None);
      ASSERT_TRUE(escolheArquivo(chooser, "Criar projeto a partir de arquivo", segy));
      ASSERT_NE(espera(c.dialogo), None);
    }
    x->fecha(x->janela(kProjeto));
    // One question, over the project window.
    const Window q = espera(kQuestao);
    ASSERT_NE(q, None);
    XSync(dpy, False);
    EXPECT_EQ(quantas(kQuestao), 1) << "a second question";
    clica(q, c.sim ? medidas.sim : medidas.nao);
    EXPECT_EQ(fim(), 0) << "the program did not end after the confirmed close";
    if (rodando())
      continue;
    std::map<std::string, std::string> depois = conteudoDaPasta(pasta);
    EXPECT_EQ(depois.count(".projeto.trava"), 0u) << "the lock was left behind";
    if (c.sim) {
      EXPECT_NE(depois, salvo) << "\"Sim\" saved nothing";
      EXPECT_EQ(depois.count("lut1d_011.ocq"), 1u) << "the new table was not saved";
    } else
      EXPECT_EQ(depois, salvo) << "\"Não\" changed the project";
  }
}

// Without a project the close request asks nothing: the program ends from inside the about box
// and from inside the geometry scan of "Criar de arquivo".
TEST_F(SaidaDoPrograma, FechoSemProjetoDuranteSobreOuVarreduraTermina)
{
  const std::string pasta = pastaDeProjetoLimpa("saida_sem_projeto");
  apoio_segy::Cubo cubo;
  cubo.grade(1, 12, 1, 1, 10, 1, 0);
  const std::string segy = pasta + "/dados.sgy";
  cubo.grava(segy);

  // "Ajuda" > "Sobre...": the last menu of the bar, its one entry.
  inicia(pasta);
  Window sobre = None;
  for (int tentativa = 0; tentativa < 4 && sobre == None; ++tentativa) {
    teclas(x->janela(kProjeto), "Escape Escape F10");
    xdo("key Left Down Return");
    sobre = espera("Tarn", 10 + 10 * tentativa);
  }
  ASSERT_NE(sobre, None) << "the about box never came";
  x->fecha(x->janela(kProjeto));
  EXPECT_EQ(fim(), 0) << "the program did not end from the about box";

  // The reading dialog's Ok and the close request reach the program together, while it is held
  // still, as on a busy machine: the close is handled between the scan's steps.
  inicia(pasta);
  const Window chooser = menuProjeto(1, "Criar projeto a partir de arquivo");
  ASSERT_NE(chooser, None);
  ASSERT_TRUE(escolheArquivo(chooser, "Criar projeto a partir de arquivo", segy));
  const Window leitura = espera("Parâmetros de Leitura de Arquivo SEGY");
  ASSERT_NE(leitura, None);
  xdo("windowactivate --sync " + id(leitura));
  ASSERT_EQ(kill(tarn, SIGSTOP), 0);
  xdo("key Return");
  XSync(dpy, False);
  x->fecha(x->janela(kProjeto));
  XSync(dpy, False);
  ASSERT_EQ(kill(tarn, SIGCONT), 0);
  EXPECT_EQ(fim(), 0) << "the program did not end from the scan";
  EXPECT_EQ(conteudoDaPasta(pasta).size(), 1u) << "only the SEG-Y file";
}

// Escape at "Salvar o projeto?", asked by the close request and by "Sair", keeps the program,
// its window and the work; then "Não" ends it with the files as saved.
TEST_F(SaidaDoPrograma, EscapeNaQuestaoFicaComOTrabalho)
{
  std::string segy;
  const std::string pasta = projetoSalvo("saida_escape", &segy);
  const auto salvo = arquivosDoProjeto(pasta);
  inicia(pasta);
  ASSERT_TRUE(abre(pasta, "campo.pcq"));
  ASSERT_TRUE(mudaProjeto());
  for (int vez = 0; vez < 2; ++vez) {
    if (vez == 0)
      x->fecha(x->janela(kProjeto));
    else
      ASSERT_NE(menuProjeto(6, kQuestao), None);
    const Window q = espera(kQuestao);
    ASSERT_NE(q, None);
    if (vez == 0) {
      g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
      std::system(("import -window " + id(q) + " " TARN_TEST_OUTPUT "/saida_questao.png").c_str());
    }
    teclas(q, "Escape");
    EXPECT_TRUE(some(kQuestao)) << vez;
    XSync(dpy, False);
    EXPECT_TRUE(rodando()) << vez;
    EXPECT_NE(x->janela(kProjeto), None) << "the project window is gone (" << vez << ")";
    EXPECT_EQ(arquivosDoProjeto(pasta), salvo) << vez;
  }
  ASSERT_TRUE(fechaEResponde(medidas.nao));
  EXPECT_EQ(fim(), 0);
  EXPECT_EQ(conteudoDaPasta(pasta), salvo);
}

// The "Atributo" list closed by its box: nothing is computed and no output chooser comes; the
// project window's close request is then the next thing the program answers.
TEST_F(SaidaDoPrograma, FecharAListaDeAtributosCancela)
{
  std::string segy;
  const std::string pasta = projetoSalvo("saida_atributo", &segy);
  const auto salvo = arquivosDoProjeto(pasta);
  inicia(pasta);
  ASSERT_TRUE(abre(pasta, "campo.pcq"));
  const Window lista = botaoArquivos(medidas.atributo, "Atributo");
  ASSERT_NE(lista, None);
  x->fecha(lista);
  EXPECT_TRUE(some("Atributo"));
  // The next request is answered by the question, not by a chooser in front of it.
  x->fecha(x->janela(kProjeto));
  const Window q = espera(kQuestao);
  ASSERT_NE(q, None);
  EXPECT_EQ(x->janela("Selecionar arquivo de atributo"), None) << "the close box chose the highlighted attribute";
  clica(q, medidas.nao);
  EXPECT_EQ(fim(), 0);
  EXPECT_EQ(conteudoDaPasta(pasta), salvo);
}

} // namespace
