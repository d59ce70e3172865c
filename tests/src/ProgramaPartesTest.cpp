// A survey in three SEG-Y files as a user meets it in the real program, on an X server of the
// test's own with openbox: segyio writes the files (inlines 1-4, 5-8 and 9-12, keys at 189 and
// 193); "Projeto" > "Criar de arquivo" with the three chosen at once in the file chooser; the
// reading dialog's inline and crossline typed at 189 and 193; the summary of the parts answered
// "Sim". While another writer (this test) holds the description's set, the writing is refused
// and nothing is written; once it lets go, the same steps write the description, and the new
// project's volume file reads every sample as segyio reads the three files. Where to click is
// measured on the same dialogs built here.
#include "ApoioPartesSegyio.h"
#include "ApoioRequisitos.h"
#include "ProgramaSobOpenbox.h"

#include "ArquivoMultiSegY.h"
#include "GravacaoConjunto.h"
#include "JanelaArquivoSegY.h"
#include "JanelaNovoProjeto.h"
#include "SegY.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kLeitura[] = "Parâmetros de Leitura de Arquivo SEGY";
const char kEscolha[] = "Criar projeto a partir de arquivo";
const char kPartes[] = "Levantamento em partes";

const std::vector<ParteSegyio> kTres = {
    {"cubo1.sgy", 1, 4, 1, 10},
    {"cubo2.sgy", 5, 8, 1, 10},
    {"cubo3.sgy", 9, 12, 1, 10},
};

class NovoProjetoMedido : public JanelaNovoProjeto {
public:
  KelElement* dialogo() const { return Janela::dialogo; }
};

std::vector<std::string> nomes(const std::string& pasta)
{
  std::vector<std::string> r;
  if (DIR* d = opendir(pasta.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
        r.push_back(e->d_name);
    closedir(d);
  }
  r.erase(std::remove_if(r.begin(), r.end(), [](const std::string& n) { return n == "." || n == ".."; }), r.end());
  std::sort(r.begin(), r.end());
  return r;
}

class ProgramaPartes : public ProgramaSobOpenbox {
protected:
  // The reading dialog over the parts and the new-project dialog, measured here.
  void medeDialogos(const std::vector<std::string>& partes)
  {
    {
      JanelaArquivoSegY janela(partes);
      std::unique_ptr<SegY> leitor(janela.getSegY());
      keltest::answerLater("the reading dialog measured", [&]() {
        KelElement* d = keltest::shownPopup();
        if (!d)
          return false;
        esvazia();
        GtkWidget* w = kelgtkWidget(d);
        const int altura = gtk_widget_get_allocated_height(w);
        campoInline = centro(kelgtkWidget(keltest::findOfClass(d, KEL_CLASS_TEXT, 0)));
        campoCrossline = centro(kelgtkWidget(keltest::findOfClass(d, KEL_CLASS_TEXT, 1)));
        const Ponto2 ok = centro(kelgtkWidget(keltest::findOfClass(d, KEL_CLASS_BUTTON, 0)));
        okLeitura = {ok.first, altura - ok.second};
        janela.esconde();
        return true;
      });
      janela.executa();
      keltest::endPendingSteps();
    }
    {
      NovoProjetoMedido novo;
      KelShowAt(novo.dialogo(), KEL_POS_CENTER, KEL_POS_CENTER);
      esperaAte([&] {
        esvazia();
        return gtk_widget_get_mapped(kelgtkWidget(novo.dialogo()));
      });
      esvazia();
      nomeNovo = centro(kelgtkWidget(keltest::findOfClass(novo.dialogo(), KEL_CLASS_TEXT, 0)));
      caminhoNovo = centro(kelgtkWidget(keltest::findOfClass(novo.dialogo(), KEL_CLASS_TEXT, 1)));
      okNovo = centro(kelgtkWidget(botaoDe(novo.dialogo(), "Ok")));
      KelHide(novo.dialogo());
      esvazia();
    }
  }

  // The whole screen as it is now.
  std::vector<unsigned> telaInteira()
  {
    return x->tela({0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy))});
  }

  // The window's place on the screen saved once it is drawn (the screen's pixels, read from the
  // root window: what the user sees, over whatever lies below it); whether it was. Drawn is more
  // than one colour and, given the screen from before the window came, other pixels than the
  // screen had there over one hundredth of the window at least: a window that never paints shows
  // what was there before it (a caret's blink aside).
  bool fotografa(Window w, const std::string& nome, const std::vector<unsigned>* antes = nullptr)
  {
    const int larguraTela = DisplayWidth(dpy, DefaultScreen(dpy));
    if (antes && antes->size() != static_cast<size_t>(larguraTela) * DisplayHeight(dpy, DefaultScreen(dpy)))
      return false;
    g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
    const std::string caminho = std::string(TARN_TEST_OUTPUT) + "/" + nome;
    return esperaAte([&] {
      const Retangulo r = x->cliente(w);
      const std::vector<unsigned> pixels = x->tela(r);
      if (pixels.empty())
        return false;
      GdkPixbuf* foto = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, r.largura, r.altura);
      guchar* base = gdk_pixbuf_get_pixels(foto);
      const int passo = gdk_pixbuf_get_rowstride(foto);
      size_t mudados = 0;
      for (int y = 0; y < r.altura; ++y)
        for (int k = 0; k < r.largura; ++k) {
          const unsigned v = pixels[static_cast<size_t>(y) * r.largura + k];
          guchar* c = base + y * passo + k * 3;
          c[0] = static_cast<guchar>(v >> 16);
          c[1] = static_cast<guchar>(v >> 8);
          c[2] = static_cast<guchar>(v);
          mudados += antes && (*antes)[static_cast<size_t>(r.y + y) * larguraTela + r.x + k] != v;
        }
      gdk_pixbuf_save(foto, caminho.c_str(), "png", nullptr, nullptr);
      const bool mudou = !antes || mudados * 100 >= pixels.size();
      const bool d = mudou && desenhada(foto);
      g_object_unref(foto);
      return d;
    }, 10);
  }

  // Types the text into the field of the window, over what it held.
  void digita(Window w, Ponto2 campo, const std::string& texto)
  {
    xdo("windowactivate --sync " + id(w));
    clica(w, campo);
    xdo("key ctrl+a");
    xdo("type --delay 20 '" + texto + "'");
  }

  // "Criar de arquivo", every file of the folder the program started in chosen at once, the
  // reading dialog's keys typed and "Ok", then the summary answered "Sim" (its picture saved).
  void escolheAsPartes(const std::string& caso)
  {
    const Window chooser = menuProjeto(1, kEscolha);
    ASSERT_NE(chooser, None) << caso << ": the chooser never came";
    Window leitura = None;
    for (int tentativa = 0; tentativa < 4 && leitura == None; ++tentativa) {
      if (x->janela(kEscolha) != None) {
        // The chooser opens on the folder, its list focused: every file, then "Abrir".
        teclas(chooser, "ctrl+a");
        xdo("key Return");
      }
      leitura = espera(kLeitura, 10 + 10 * tentativa);
    }
    ASSERT_NE(leitura, None) << caso << ": the reading dialog never came";
    ASSERT_TRUE(fotografa(leitura, "programa_partes_leitura_" + caso + ".png")) << caso << ": the reading dialog is not drawn";
    digita(leitura, campoInline, "189");
    digita(leitura, campoCrossline, "193");
    // What the screen showed before the summary came (the reading dialog where it will lie).
    const std::vector<unsigned> antesDoResumo = telaInteira();
    for (int tentativa = 0; tentativa < 4 && x->janela(kLeitura) != None; ++tentativa) {
      const Retangulo r = x->cliente(leitura);
      clica(leitura, {okLeitura.first, r.altura - okLeitura.second});
      some(kLeitura, 10 + 10 * tentativa);
    }
    ASSERT_EQ(x->janela(kLeitura), None) << caso << ": the reading dialog stayed";
    const Window resumo = espera(kPartes);
    ASSERT_NE(resumo, None) << caso << ": no summary of the parts";
    // The dialog that follows the reading dialog is drawn, not left black.
    ASSERT_TRUE(fotografa(resumo, "programa_partes_resumo_" + caso + ".png", &antesDoResumo))
        << caso << ": the summary is not drawn";
    antesDoNovo = telaInteira();
    // Enter presses the first button, "Sim".
    for (int tentativa = 0; tentativa < 4 && x->janela(kPartes) == resumo; ++tentativa) {
      teclas(resumo, "Return");
      esperaAte([&] { return x->janela(kPartes) != resumo; }, 10);
    }
    ASSERT_NE(x->janela(kPartes), resumo) << caso << ": the summary stayed";
  }

  Ponto2 campoInline, campoCrossline, okLeitura; // okLeitura: x, and height above the bottom
  std::vector<unsigned> antesDoNovo; // the screen with the summary drawn, before it is answered
  Ponto2 nomeNovo, caminhoNovo, okNovo;
};

} // namespace

TEST_F(ProgramaPartes, TresArquivosEscolhidosJuntosFazemOLevantamentoQueSegyioLe)
{
  REQUER(temSegyio(), "python3-segyio");
  const std::string raiz = pastaDeProjetoLimpa("programa_partes");
  const std::string dados = raiz + "/dados", leituras = raiz + "/segyio", projetos = raiz + "/projetos";
  for (const std::string& p : {dados, leituras, projetos})
    ASSERT_EQ(::mkdir(p.c_str(), 0755), 0) << p;
  std::string saida;
  ASSERT_TRUE(gravaPartesSegyio(dados, leituras, kTres, &saida)) << saida;
  std::vector<std::string> partes;
  for (const ParteSegyio& p : kTres)
    partes.push_back(dados + "/" + p.nome);
  medeDialogos(partes);
  ASSERT_GT(campoInline.first, 0);
  ASSERT_GT(okNovo.first, 0);
  const std::string msy = dados + "/cubo.msy";
  const std::vector<std::string> antes = nomes(dados);

  // The program starts in the data's folder, where its file chooser opens.
  inicia(dados);
  {
    // Another writer holds the description's set: refused, named, nothing written.
    GravacaoConjunto outro(dados, "cubo.msy", ArquivoMultiSegY::aceitaDoConjunto(msy));
    outro.inicia();
    escolheAsPartes("travado");
    const Window recusa = espera(kPartes);
    ASSERT_NE(recusa, None) << "the refusal was not shown";
    fotografa(recusa, "programa_partes_recusa.png");
    teclas(recusa, "Return");
    ASSERT_TRUE(some(kPartes)) << "the refusal stayed";
    // Beside the parts only the other writer's own lock.
    std::vector<std::string> comTrava = antes;
    comTrava.push_back("cubo.msy.trava");
    std::sort(comTrava.begin(), comTrava.end());
    EXPECT_EQ(nomes(dados), comTrava) << "written under another writer's lock";
  }

  escolheAsPartes("livre");
  const Window novo = espera("Novo Projeto");
  ASSERT_NE(novo, None) << "the new-project dialog never came";
  fotografa(novo, "programa_partes_novo.png");
  digita(novo, nomeNovo, "partes");
  digita(novo, caminhoNovo, projetos);
  clica(novo, okNovo);
  ASSERT_TRUE(some("Novo Projeto")) << "the new-project dialog stayed";
  // The grid and the corners as the survey gives them.
  for (const char* forma : {"Grid do projeto", "Posicionamento do Grid"}) {
    const Window w = espera(forma);
    ASSERT_NE(w, None) << forma;
    teclas(w, "Return");
    ASSERT_TRUE(some(forma)) << forma;
  }
  // The saved project reads the description, with the keys where the files keep them.
  const std::string pcq = projetos + "/partes/partes.pcq";
  ASSERT_TRUE(esperaAte([&] { return leArquivo(pcq).find("ArquivoMultiSegY") != std::string::npos; }))
      << leArquivo(pcq);
  ASSERT_NE(leArquivo(pcq).find("arquivo = ArquivoMultiSegY\narquivo_001.ocq\n"), std::string::npos) << leArquivo(pcq);
  const std::string projeto = leArquivo(projetos + "/partes/arquivo_001.ocq");
  EXPECT_NE(projeto.find(msy), std::string::npos) << projeto;
  EXPECT_NE(projeto.find("_byteLineNumber = 189\n"), std::string::npos) << projeto;
  EXPECT_NE(projeto.find("_byteCDPNumber = 193\n"), std::string::npos) << projeto;

  // Beside the parts only their description: nothing of the set writer is left.
  std::vector<std::string> depois = antes;
  depois.push_back("cubo.msy");
  std::sort(depois.begin(), depois.end());
  EXPECT_EQ(nomes(dados), depois);

  // What the description makes, read as the project reads it, equals segyio's reading.
  ArquivoMultiSegY m(msy.c_str());
  SegY leitor(partes[0].c_str());
  leitor.setParametrosLeitura(189, 193, leitor.getByteCoordX(), leitor.getByteCoordY(), leitor.getTrataFatorCoord());
  m.aplicaLeitor(&leitor);
  const GridVolumetrico g(*m.getGrid());
  ASSERT_EQ(g.getNumInlines(), 12);
  ASSERT_EQ(g.getNumCrosslines(), 10);
  ASSERT_EQ(g.getNumTempos(), 25);
  ASSERT_TRUE(m.iniciaLeitura(g));
  std::vector<float> bloco(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos());
  ASSERT_TRUE(m.leBloco(bloco.data()));
  m.terminaLeitura();
  const auto segyio = leituraSegyio(leituras, kTres);
  size_t k = 0, diferentes = 0;
  for (int il = 1; il <= 12; ++il)
    for (int xl = 1; xl <= 10; ++xl)
      for (int t = 0; t < 25; ++t, ++k)
        diferentes += bloco[k] != segyio.at({il, xl})[static_cast<size_t>(t)];
  EXPECT_EQ(diferentes, 0u);
  // A few positions spelled out: inline, crossline, time.
  for (const auto& p : {std::make_tuple(1, 1, 0), std::make_tuple(4, 10, 24), std::make_tuple(5, 1, 12),
                        std::make_tuple(8, 7, 3), std::make_tuple(9, 2, 20), std::make_tuple(12, 10, 24)}) {
    const int il = std::get<0>(p), xl = std::get<1>(p), t = std::get<2>(p);
    EXPECT_EQ(bloco[(static_cast<size_t>(il - 1) * 10 + (xl - 1)) * 25 + t], segyio.at({il, xl})[t])
        << il << " " << xl << " " << t;
  }
}

// Under a window manager, the toolkit's dialogs that come after the reading dialog (the summary
// of the parts, then "Novo Projeto") show their contents on the screen. They lie over the main
// view, a window of the same visual below them whose own pixels there are black: read from the
// root window, the screen shows the dialogs.
TEST_F(ProgramaPartes, OsDialogosDepoisDaLeituraSaoDesenhados)
{
  REQUER(temSegyio(), "python3-segyio");
  const std::string raiz = pastaDeProjetoLimpa("programa_partes_desenho");
  const std::string dados = raiz + "/dados", leituras = raiz + "/segyio";
  for (const std::string& p : {dados, leituras})
    ASSERT_EQ(::mkdir(p.c_str(), 0755), 0) << p;
  std::string saida;
  ASSERT_TRUE(gravaPartesSegyio(dados, leituras, kTres, &saida)) << saida;
  std::vector<std::string> partes;
  for (const ParteSegyio& p : kTres)
    partes.push_back(dados + "/" + p.nome);
  medeDialogos(partes);
  ASSERT_GT(campoInline.first, 0);
  inicia(dados);
  escolheAsPartes("desenho");
  const Window novo = espera("Novo Projeto");
  ASSERT_NE(novo, None) << "the new-project dialog never came";
  EXPECT_TRUE(fotografa(novo, "programa_partes_desenho_novo.png", &antesDoNovo)) << "the new-project dialog is not drawn";
}
