// A damaged project met as a user meets it, in the real program on an X server of the test's own
// under openbox, "Projeto" > "Abrir" on a saved project of two wells:
// - one well's file cut short: the project opens with the rest, the message names the file; the
//   save on the way out keeps that file as it is and the project still lists it;
// - the wells' count line damaged ("Numero_de_pocos = um"): the project is refused, the message
//   names the line's key and the project's file, and the folder is byte-identical after the
//   program has ended.
// The message's text is what the project's reader says of the folder (read here, where it is
// checked to name the file): the program's message box shows the same pixels as a message box of
// that text and title shown by this process on the same screen.
#include "ApoioExcecao.h"
#include "ProgramaSobOpenbox.h"

#include "ArquivoLocal.h"
#include "Poco.h"
#include "TrajetoriaArquivo.h"

#include <string>
#include <vector>

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kTrajetoria[] = "# POCO-7 teste\n"
                           "MD INC Z X Y DX DY\n"
                           "* 0 0 -10 5010.5 7020.25 0 0\n"
                           "* 100 15.5 -90.125 5040.75 7050.5 0 0\n"
                           "* 200 30 -180.0625 5080.0 7080.0 0 0\n";

class ProjetoDanificado : public ProgramaSobOpenbox {
protected:
  // A saved project of two wells in the folder.
  std::string projetoDePocos(const std::string& nome)
  {
    const std::string pasta = pastaDeProjetoLimpa(nome);
    GridVolumetrico g(100, 110, 1, 200, 210, 1, 0.0f, 2000.0f, 4.0f);
    g.setCantos(5000.0, 7000.0, 5100.0, 7000.0, 5100.0, 7100.0, 5000.0, 7100.0);
    const std::string trajetoria = pastaDeProjetoLimpa(nome + "_entrada") + "/poco.txt";
    escreveArquivo(trajetoria, kTrajetoria);
    Projeto p("campo", pasta.c_str(), "Tempo", g);
    for (int i = 0; i < 2; ++i)
      p.adicionaPoco(new Poco(new TrajetoriaArquivo(new ArquivoLocal(trajetoria.c_str())), g));
    p.salva();
    return pasta;
  }

  // The text's area of the message box of the title (its button's row left out: it is drawn as
  // the window has the focus or not), as the screen shows it, the pointer away from it.
  std::vector<unsigned> quadroDaMensagem(const std::string& titulo)
  {
    xdo("mousemove --sync 0 0");
    const Window w = x->janela(titulo);
    if (w == None)
      return {};
    xdo("windowactivate --sync " + id(w));
    XSync(dpy, False);
    const Retangulo c = x->cliente(w);
    return x->tela({c.x + areaDoTexto.x, c.y + areaDoTexto.y, areaDoTexto.largura, areaDoTexto.altura});
  }

  // The message box of the title and text as this process shows it, with the toolkit's own call.
  std::vector<unsigned> mensagemDaqui(const std::string& titulo, const std::string& texto)
  {
    std::vector<unsigned> quadro, anterior;
    keltest::answerLater("the message drawn here", [&]() {
      if (x->janela(titulo) == None)
        return false;
      esvazia();
      GList* janelas = gtk_window_list_toplevels();
      GtkWidget* caixa = nullptr;
      for (GList* l = janelas; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && titulo == gtk_window_get_title(GTK_WINDOW(l->data)))
          caixa = GTK_WIDGET(l->data);
      g_list_free(janelas);
      if (!caixa)
        return false;
      GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(caixa));
      gtk_widget_translate_coordinates(area, caixa, 0, 0, &areaDoTexto.x, &areaDoTexto.y);
      areaDoTexto.largura = gtk_widget_get_allocated_width(area);
      areaDoTexto.altura = gtk_widget_get_allocated_height(area);
      // Drawn when two looks agree.
      anterior = quadro;
      quadro = quadroDaMensagem(titulo);
      if (quadro.empty() || quadro != anterior)
        return false;
      gtk_dialog_response(GTK_DIALOG(caixa), GTK_RESPONSE_OK);
      return true;
    });
    KelMessage(titulo.c_str(), texto.c_str());
    keltest::endPendingSteps();
    esvazia();
    return quadro;
  }

  // Whether the program's message box of the title comes showing what the text's box shows.
  bool mostraAMensagem(const std::string& titulo, const std::vector<unsigned>& esperado)
  {
    return !esperado.empty() && espera(titulo, 30) != None &&
           esperaAte([&] { return quadroDaMensagem(titulo) == esperado; }, 30);
  }

  Retangulo areaDoTexto; // in the message box's client area
};

TEST_F(ProjetoDanificado, UmPocoDanificadoFicaDeForaEONomeDoArquivoEDito)
{
  const std::string pasta = projetoDePocos("danificado_poco");
  const std::string caminho = pasta + "/poco_002.ocq";
  const std::string inteiro = leArquivo(caminho);
  ASSERT_GT(inteiro.size(), 100u);
  const std::string cortado = inteiro.substr(0, inteiro.size() / 2);
  escreveArquivo(caminho, cortado);
  const auto antes = arquivosDoProjeto(pasta);
  std::string aviso;
  {
    Projeto p((pasta + "/campo.pcq").c_str(), "", Projeto::LEITURA);
    aviso = p.getAvisosCarga();
  }
  ASSERT_EQ(aviso.rfind("Arquivo do projeto ilegível ou danificado: " + caminho + "\n", 0), 0u) << aviso;
  const std::vector<unsigned> esperado = mensagemDaqui(kQuestao, aviso);
  ASSERT_TRUE(arquivosDoProjeto(pasta) == antes);
  saidaDoPrograma = pasta + "/../danificado_poco_tarn.txt";
  inicia(pasta);
  ASSERT_TRUE(abre(pasta, "campo.pcq")) << "the project did not open";
  EXPECT_TRUE(mostraAMensagem(kQuestao, esperado)) << "the message does not say: " << aviso;
  ASSERT_TRUE(seguraATrava(pasta)) << "the project is not open";
  teclas(x->janela(kQuestao), "Return");
  ASSERT_TRUE(some(kQuestao)) << "the message stayed";
  // The save on the way out keeps the damaged file where it is, and the project lists it.
  ASSERT_TRUE(fechaEResponde(medidas.sim)) << "no save question";
  EXPECT_EQ(fim(), 0) << leArquivo(saidaDoPrograma);
  const auto depois = arquivosDoProjeto(pasta);
  EXPECT_TRUE(depois.count("poco_002.ocq") && depois.at("poco_002.ocq") == cortado) << "the damaged file changed";
  EXPECT_TRUE(depois.count("poco_001.ocq") && depois.at("poco_001.ocq") == antes.at("poco_001.ocq"));
  EXPECT_NE(depois.at("campo.pcq").find("\nNumero_de_pocos = 2\n"), std::string::npos) << depois.at("campo.pcq");
}

TEST_F(ProjetoDanificado, UmaLinhaDeContaDanificadaERecusadaENadaSeApaga)
{
  const std::string pasta = projetoDePocos("danificada_conta");
  const std::string pcq = pasta + "/campo.pcq";
  std::string texto = leArquivo(pcq);
  const size_t k = texto.find("\nNumero_de_pocos = 2\n");
  ASSERT_NE(k, std::string::npos) << texto;
  texto.replace(k, 21, "\nNumero_de_pocos = um\n");
  escreveArquivo(pcq, texto);
  const auto antes = conteudoDaPasta(pasta);
  const std::string recusa = mensagemDe([&] { Projeto p(pcq.c_str(), "", Projeto::LEITURA); });
  ASSERT_NE(recusa.find("Nao encontrada referência a Numero_de_pocos.\nArquivo: " + pcq + ", linha "), std::string::npos)
      << recusa;
  const std::vector<unsigned> esperado = mensagemDaqui("Erro na carga de projeto", recusa);
  ASSERT_TRUE(conteudoDaPasta(pasta) == antes);
  saidaDoPrograma = pasta + "/../danificada_conta_tarn.txt";
  inicia(pasta);
  const Window chooser = menuProjeto(3, "Abrir projeto");
  ASSERT_NE(chooser, None);
  ASSERT_TRUE(escolheArquivo(chooser, "Abrir projeto", pcq));
  EXPECT_TRUE(mostraAMensagem("Erro na carga de projeto", esperado)) << "the message does not say: " << recusa;
  EXPECT_FALSE(seguraATrava(pasta)) << "the damaged project was opened";
  teclas(x->janela("Erro na carga de projeto"), "Return");
  ASSERT_TRUE(some("Erro na carga de projeto")) << "the message stayed";
  // With no project the close asks nothing.
  x->fecha(x->janela(kProjeto));
  EXPECT_EQ(fim(), 0) << leArquivo(saidaDoPrograma);
  EXPECT_TRUE(conteudoDaPasta(pasta) == antes) << "the folder changed";
}

} // namespace
