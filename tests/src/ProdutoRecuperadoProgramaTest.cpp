// A run's output is the user's work like any change: met as a user meets it, in the real program
// on an X server of the test's own under openbox. A saved project opened, a run started from the
// window (the first file's "Quantizar", its dialog's "Ok" and "Salvar arquivo quantizado"; or
// "Atributo" > Envelope and its output's chooser) and let finish, until its output shows on the
// Arquivos page; then the program ended from outside (SIGKILL once the recovery copy was seen to
// list the output, or SIGTERM at once: its end writes the copy). Started again, "Abrir" offers
// the copy, "Sim" takes it back: the output is on the Arquivos page, and the save on the way out
// lists it in the project's file.
//
// Where to click in the quantisation dialog is measured on the same dialog built here over the
// same file before the program starts.
#include "ProgramaSobOpenbox.h"

#include "ArquivoSegY.h"
#include "CopiaDeRecuperacao.h"
#include "JanelaQuantizacao.h"
#include "Quantizador.h"
#include "processos.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kCopia[] = "campo.pcq.recuperacao";

// The kinds of run, each with its output's name.
enum Execucao { QUANTIZAR, ENVELOPE };
const struct {
  Execucao execucao;
  const char* nome;
  const char* saida;
} execucoes[] = {{QUANTIZAR, "Quantizar", "vq.sgy"}, {ENVELOPE, "Envelope", "envelope.sgy"}};

// Whether the project's files, as the project file lists them, hold a volume file whose entry
// names the output: the count line of the files and an entry naming it.
bool listaASaida(const std::map<std::string, std::string>& arquivos, const std::string& saida)
{
  const auto pcq = arquivos.find("campo.pcq");
  if (pcq == arquivos.end() || pcq->second.find("\nNumero_de_arquivos = 2\n") == std::string::npos)
    return false;
  for (const auto& [nome, conteudo] : arquivos)
    if (nome.rfind("arquivo_", 0) == 0 && pcq->second.find("\n" + nome + "\n") != std::string::npos &&
        conteudo.find("/" + saida) != std::string::npos)
      return true;
  return false;
}

// The copy's files, or none when there is no whole copy at the path.
std::map<std::string, std::string> daCopia(const std::string& caminho)
{
  std::map<std::string, std::string> arquivos;
  CopiaDeRecuperacao c;
  if (c.leEm(caminho, "campo") == CopiaDeRecuperacao::VALIDA)
    for (const CopiaDeRecuperacao::Arquivo& a : c.getArquivos())
      arquivos[a.nome] = a.conteudo;
  return arquivos;
}

class ProdutoRecuperado : public ProgramaSobOpenbox {
protected:
  static void SetUpTestSuite()
  {
    ProgramaSobOpenbox::SetUpTestSuite();
    // The state folder, where an end may put its copy, is the test's, as a user's own.
    setenv("XDG_STATE_HOME", pastaDeProjetoLimpa("produto_recuperado_estado").c_str(), 1);
    if (!pronto)
      return;
    // The quantisation dialog over the file the projects hold, measured from inside its loop.
    const std::string pasta = pastaDeProjetoLimpa("produto_recuperado_medida");
    apoio_segy::Cubo cubo;
    cubo.grade(1, 12, 1, 1, 10, 1, 0);
    cubo.grava(pasta + "/dados.sgy");
    GridVolumetrico g(1, 12, 1, 1, 10, 1, 100.0f, 122.0f, 2.0f);
    processos_inicia();
    {
      std::unique_ptr<ArquivoSegY> arquivo(cubo.arquivo(pasta + "/dados.sgy", g, 0));
      const float menor = arquivo->getMenorValor(), maior = arquivo->getMaiorValor();
      Quantizador q(menor, maior, menor, maior, 0);
      JanelaQuantizacao janela(&q, arquivo.get(), *arquivo->getGrid());
      keltest::answerLater("the quantisation dialog measured", [&janela]() {
        GtkWidget* w = kelgtkWidget(janela.getDialogo());
        if (!w || !gtk_widget_get_mapped(w))
          return false;
        esvazia();
        okQuantizacao = centro(kelgtkWidget(janela.getBotao("Ok")));
        kelgtkCloseLoop(nullptr);
        return true;
      });
      janela.executa();
      keltest::endPendingSteps();
    }
    while (processos_numero() > 0)
      processos_remove_indice(0);
    processos_finaliza();
    esvazia();
    pronto = okQuantizacao.first > 0;
  }

  // The row of the Arquivos list (1: the first) as the screen shows it, the project window
  // raised: whether it holds more than one colour (a name written in it).
  bool linhaEscrita(int linha)
  {
    const Window p = x->janela(kProjeto);
    if (p == None)
      return false;
    xdo("windowraise " + id(p));
    XSync(dpy, False);
    const Retangulo c = x->cliente(p);
    Retangulo r = medidas.segundoArquivo;
    r.x += c.x;
    r.y += c.y + (linha - 2) * r.altura;
    const std::vector<unsigned> px = x->tela(r);
    return !px.empty() && static_cast<size_t>(std::count(px.begin(), px.end(), px.front())) != px.size();
  }

  // The Arquivos page's tab clicked, and the pointer taken away from it: a move with --sync to
  // where the pointer already is waits for a motion that never comes.
  void mostraArquivos()
  {
    clica(x->janela(kProjeto), medidas.abaArquivos);
    xdo("mousemove --sync 0 0");
  }

  // The Arquivos page on show, and its second row written once no process window is left.
  bool saidaNaPagina()
  {
    mostraArquivos();
    return esperaAte([&] { return x->janela("Processo") == None && linhaEscrita(2); }, 60);
  }

  // The output's chooser of the title answered with the path; the question of a replacement is
  // not expected (the output is new). The typed path may open the entry's completion first,
  // which a Return takes: Return is pressed again while the chooser stays.
  bool escolheSaida(const std::string& titulo, const std::string& caminho)
  {
    const Window chooser = espera(titulo, 30);
    if (chooser == None)
      return false;
    for (int tentativa = 0; tentativa < 8; ++tentativa) {
      if (x->janela(titulo) == None)
        return true;
      xdo("windowactivate --sync " + id(chooser));
      if (tentativa % 2 == 0) {
        xdo("key --window " + id(chooser) + " ctrl+l");
        xdo("key ctrl+a");
        xdo("type --delay 20 '" + caminho + "'");
      }
      xdo("key Return");
      some(titulo, 2 + 5 * tentativa);
    }
    return x->janela(titulo) == None;
  }

  // The run started from the window on the first file, its output in the folder.
  void iniciaExecucao(Execucao e, const std::string& caminho)
  {
    if (e == QUANTIZAR) {
      const Window dialogo = botaoArquivos(medidas.quantizar, "Quantizacao");
      ASSERT_NE(dialogo, None) << "the quantisation dialog never came";
      for (int tentativa = 0; tentativa < 4 && x->janela("Quantizacao") != None; ++tentativa) {
        xdo("windowactivate --sync " + id(dialogo));
        clica(dialogo, okQuantizacao);
        some("Quantizacao", 10 + 10 * tentativa);
      }
      ASSERT_EQ(x->janela("Quantizacao"), None) << "\"Ok\" did not close the quantisation dialog";
      ASSERT_TRUE(escolheSaida("Salvar arquivo quantizado", caminho)) << "the output's chooser stayed";
    } else {
      const Window lista = botaoArquivos(medidas.atributo, "Atributo");
      ASSERT_NE(lista, None) << "the attribute list never came";
      // Envelope is the fourth name of the list.
      teclas(lista, "Home Down Down Down Return");
      ASSERT_TRUE(escolheSaida("Selecionar arquivo de atributo", caminho)) << "the output's chooser stayed";
    }
  }

  // A saved project of a float SEG-Y file, named by its path as "Criar de arquivo" names it (a
  // run's output takes the input's suffix from the name).
  std::string projetoDoArquivo(const std::string& nome)
  {
    const std::string pasta = pastaDeProjetoLimpa(nome);
    apoio_segy::Cubo cubo;
    cubo.grade(1, 12, 1, 1, 10, 1, 0);
    const std::string segy = pasta + "/dados.sgy";
    cubo.grava(segy);
    GridVolumetrico g(1, 12, 1, 1, 10, 1, 100.0f, 122.0f, 2.0f);
    Projeto p("campo", pasta.c_str(), "Tempo", g);
    ArquivoSegY* arquivo = cubo.arquivo(segy, g, 0);
    arquivo->setNome(segy.c_str());
    p.adicionaArquivo(arquivo);
    p.salva();
    return pasta;
  }

  static inline Ponto2 okQuantizacao;
};

// Each run's output, each end: the output is back in the project after "Sim".
TEST_F(ProdutoRecuperado, ASaidaDeUmaExecucaoVoltaDepoisDoFim)
{
  const struct {
    const char* nome;
    int sinal;
  } fins[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}};
  for (const auto& ex : execucoes)
    for (const auto& f : fins) {
      SCOPED_TRACE(std::string(ex.nome) + ", " + f.nome);
      const std::string pasta = projetoDoArquivo(std::string("produto_") + ex.nome + "_" + f.nome);
      const std::string copia = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
      if (!copia.empty())
        std::remove(copia.c_str());
      const std::string saida = pasta + "/" + ex.saida;
      saidaDoPrograma = pasta + "/../produto_" + ex.nome + "_" + f.nome + "_tarn.txt";
      inicia(pasta);
      ASSERT_TRUE(abre(pasta, "campo.pcq")) << "the project did not open";
      mostraArquivos();
      ASSERT_TRUE(esperaAte([&] { return linhaEscrita(1); })) << "the Arquivos page never showed its file";
      ASSERT_FALSE(linhaEscrita(2)) << "a second file listed before the run";
      iniciaExecucao(ex.execucao, saida);
      if (HasFatalFailure())
        return;
      ASSERT_TRUE(saidaNaPagina()) << "the run's output never showed on the Arquivos page";

      if (f.sinal == SIGKILL) {
        // What a kill keeps is what the copy held: it is given the time a copy takes.
        ASSERT_TRUE(esperaAte([&] { return listaASaida(daCopia(pasta + "/" + kCopia), ex.saida); }, 60))
            << "the output never reached the recovery copy";
      }
      kill(tarn, f.sinal);
      ASSERT_EQ(fim(), 128 + f.sinal) << leArquivo(saidaDoPrograma);
      EXPECT_TRUE(listaASaida(daCopia(pasta + "/" + kCopia), ex.saida) ||
                  listaASaida(daCopia(CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo")), ex.saida))
          << "no copy lists the output\n"
          << leArquivo(saidaDoPrograma);
      EXPECT_FALSE(listaASaida(arquivosDoProjeto(pasta), ex.saida)) << "the saved project changed";

      // Started again: "Sim" to the copy brings the output back to the page and to the save.
      inicia(pasta);
      const Window chooser = menuProjeto(3, "Abrir projeto");
      ASSERT_NE(chooser, None);
      ASSERT_TRUE(escolheArquivo(chooser, "Abrir projeto", pasta + "/campo.pcq"));
      const Window pergunta = espera(kQuestao, 30);
      ASSERT_NE(pergunta, None) << "the copy was not offered";
      // "Sim" holds the focus.
      teclas(pergunta, "Return");
      ASSERT_TRUE(some(kQuestao)) << "the question stayed";
      ASSERT_TRUE(esperaAbertura(pasta)) << "the recovered project did not open";
      EXPECT_TRUE(saidaNaPagina()) << "the output is not on the Arquivos page after \"Sim\"";
      ASSERT_TRUE(fechaEResponde(medidas.sim)) << "no save question";
      EXPECT_EQ(fim(), 0) << leArquivo(saidaDoPrograma);
      EXPECT_TRUE(listaASaida(arquivosDoProjeto(pasta), ex.saida))
          << "the save does not list the output:\n"
          << leArquivo(pasta + "/campo.pcq");
      if (HasFailure())
        return;
    }
}

} // namespace
