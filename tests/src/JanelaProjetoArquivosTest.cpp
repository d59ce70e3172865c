// The project window's Arquivos page driven as a user drives it (the page's buttons clicked, every
// dialog answered from inside its loop by real clicks and keys), the background runs it starts
// handed over to the project, and the hand-over of the runs of other kinds. Pictures of every
// dialog are saved.
#include "ApoioArquivos.h"
#include "ApoioComandos.h"
#include "ApoioPassos.h"
#include "ApoioProcesso.h"
#include "ApoioPython.h"
#include "ApoioTexto.h"
#include "ArquivoMemoria.h"

#include "AnimacaoFatia.h"
#include "ArquivoDVP.h"
#include "ComparacaoFatia.h"
#include "CopiaDeRecuperacao.h"
#include "FiltroVolumetrico.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "JanelaAnimacao.h"
#include "JanelaComparacao.h"
#include "JanelaLut1D.h"
#include "JanelaLut2D.h"
#include "JanelaProcesso.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/AbaArquivos.h"
#include "janelaprojeto/AbaVolumes.h"
#include "janelaprojeto/Execucoes.h"
#include "JanelaQuantizacao.h"
#include "JanelaVV.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "Rastreador.h"
#include "ScnHandler.h"
#include "ScnKelCanvas.h"
#include "ScnKelView.h"
#include "VolumeUChar.h"
#include "janela_visualizacao.h"
#include "kelgauge.h"
#include "objbrowser.h"
#include "keltabs.h"
#include "processos.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// In sanitizer builds the leak check looks at every block of the program's own; only the system
// libraries (fonts, D-Bus, GLib, Mesa) keep theirs to the end.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libgobject\nleak:libgtk\nleak:libgdk\n"
         "leak:libpango\nleak:libcairo\nleak:libGL\nleak:libgallium\nleak:libLLVM\nleak:libX11\nleak:libglapi\n"
         "leak:libEGL\nleak:libxcb\nleak:libharfbuzz\nleak:dri\n";
}

namespace {

class JanelaProjetoDeTeste : public JanelaProjeto {
public:
  using JanelaProjeto::abaCorrente;
  using JanelaProjeto::abas;
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::janelaLut1D;
  using JanelaProjeto::janelaLut2D;
  using JanelaProjeto::janelaVV;
  using JanelaProjeto::mensagem;
  using JanelaProjeto::projeto;
  KelElement* getDialogo() const { return dialogo; }
};

// A volume file of the test: the description and its samples, trace t's sample i given by valor.
std::string escreveVolume(const std::string& pasta, const std::string& nome, const GridVolumetrico& g,
                          const char* tipo, const std::function<float(int, int)>& valor, const char* versao = "DVP2.0")
{
  const int nt = g.getNumTempos(), tracos = g.getNumInlines() * g.getNumCrosslines();
  std::string dados;
  const bool bytes = std::string(tipo) == "char";
  dados.reserve(static_cast<size_t>(tracos) * nt * (bytes ? 1 : 4));
  for (int t = 0; t < tracos; ++t)
    for (int i = 0; i < nt; ++i) {
      const float v = valor(t, i);
      if (bytes)
        dados.push_back(static_cast<char>(static_cast<unsigned char>(v)));
      else
        dados.append(reinterpret_cast<const char*>(&v), 4);
    }
  escreveArquivo(pasta + "/" + nome + ".dat", dados);
  const std::string caminho = pasta + "/" + nome + ".dvp";
  escreveArquivo(caminho, std::string(versao) + "\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                              "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = " + tipo + "\ndados = " +
                              nome + ".dat\n");
  return caminho;
}

// The open chooser: the path typed in its location field.
PassoDeComando abrir(const std::string& caminho)
{
  return {"abrir", passos::arquivo(caminho)};
}

// The process window on screen (the newest), or null.
KelElement* janelaDeProcesso()
{
  for (const char* painel : {"hbox", "hbox2"}) {
    KelElement* h = KelGetHandle(painel);
    KelElement* d = h ? KelGetDialog(h) : nullptr;
    if (d && kelgtkWidget(d) && gtk_widget_get_mapped(kelgtkWidget(d)))
      return d;
  }
  return nullptr;
}

// The gauge of a process window (a canvas that holds the gauge's record).
KelElement* medidorDe(KelElement* e)
{
  for (KelElement* k = e ? e->firstChild : nullptr; k; k = k->nextSibling) {
    if (kelGaugeData(k))
      return k;
    if (KelElement* m = medidorDe(k))
      return m;
  }
  return nullptr;
}

// The message box on screen: "title|text", then Enter.
PassoDeComando caixaDeMensagem(std::string* vista, const char* foto = nullptr)
{
  return {"mensagem", [=]() {
            GtkWidget* c = keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
            if (!c)
              return false;
            if (foto) {
              GdkPixbuf* p = keltest::grabWidget(c);
              keltest::savePng(p, foto);
              g_object_unref(p);
            }
            return passos::mensagem(vista)();
          }};
}

// The alarm of the title: its button n pressed (1 to 3), its text noted.
PassoDeComando alarmeDe(const std::string& titulo, int n, std::string* texto = nullptr, const char* foto = nullptr)
{
  return {"alarme " + titulo, [=]() {
            KelElement* d = passos::popupDeTitulo(titulo);
            if (!d || !KelGetHandle("KelAlarmButton1"))
              return false;
            if (texto) {
              texto->clear();
              for (KelElement* l : passos::doTipo(d, KEL_CLASS_LABEL))
                *texto += (texto->empty() ? "" : "\n") + passos::texto(KelGetAttribute(l, "TITLE"));
            }
            if (foto) {
              GdkPixbuf* p = keltest::grabWidget(kelgtkWidget(d));
              keltest::savePng(p, foto);
              g_object_unref(p);
            }
            passos::clica(KelGetHandle(("KelAlarmButton" + std::to_string(n)).c_str()));
            return true;
          }};
}

// The quantisation window on screen: "Ok".
PassoDeComando okDaQuantizacao()
{
  return PassoDeComando{"ok", [] {
                 KelElement* d = passos::popupDeTitulo("Quantizacao");
                 if (!d)
                   return false;
                 passos::clica(reinterpret_cast<JanelaQuantizacao*>(KelGetAttribute(d, "THIS"))->getBotao("Ok"));
                 return true;
               }};
}

class JanelaProjetoArquivosTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    processos_inicia();
    pasta = pastaDeTeste("janela_projeto_arquivos");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    janela = std::make_unique<JanelaProjetoDeTeste>();
    GridVolumetrico g(10, 40, 1, 100, 140, 1, 0.0f, 4000.0f, 4.0f);
    g.setCantos(0, 0, 10, 0, 10, 10, 0, 10);
    janela->instalaProjeto(new Projeto("arquivos", pasta.c_str(), "Tempo", g));
    janela->atualizaAbaProjeto();
    janela->mostra();
    showAndWait(janela->getDialogo());
    // The Arquivos page, by a click on its tab.
    KelTabsData* d = kelTabsData(janela->abas);
    keltest::click(kelgtkWidget(janela->abas), d->thickness / 2, d->tabs[0].length + d->tabs[1].length / 2);
    settle();
    ASSERT_EQ(janela->abaCorrente, janela->aba<AbaArquivos>()->getPagina());
  }
  void TearDown() override
  {
    janela.reset();
    esvaziaProcessos();
    DialogoFixture::TearDown();
  }

  // The attribute list on screen: the line of the prototype (from 0) chosen, then OK.
  static PassoDeComando escolheAtributo(int linha)
  {
    return PassoDeComando{"lista", [linha] {
                   KelElement* d = passos::popupDeTitulo("Atributo");
                   if (!d || !clicaLinha(keltest::findOfClass(d, KEL_CLASS_LIST), linha))
                     return false;
                   clicaBotao(KelGetHandle("KelListOkButton"));
                   return true;
                 }};
  }

  // The line of the attribute list that holds the prototype of the name; -1 when none.
  int prototipo(const char* nome)
  {
    for (int i = 0; i < janela->getExecucoes().getPrototiposAtributo()->getNumero(); ++i)
      if (std::string(janela->getExecucoes().getPrototiposAtributo()->get(i)->getNome()) == nome)
        return i;
    return -1;
  }

  KelElement* botao(const char* titulo)
  {
    for (KelElement* b : todos(janela->aba<AbaArquivos>()->getPagina(), KEL_CLASS_BUTTON))
      if (passos::texto(KelGetAttribute(b, "TITLE")) == titulo)
        return b;
    ADD_FAILURE() << titulo;
    return nullptr;
  }

  void clica(const char* titulo)
  {
    clicaBotao(botao(titulo));
    keltest::endPendingSteps();
  }

  // The file of the list's line (from 1) selected by a click.
  void seleciona(int linha)
  {
    settle();
    ASSERT_TRUE(clicaLinha(janela->aba<AbaArquivos>()->getLista(), linha - 1));
    ASSERT_EQ(KelGetInt(janela->aba<AbaArquivos>()->getLista(), "VALUE"), linha);
  }

  std::vector<std::string> nomesDosArquivos()
  {
    std::vector<std::string> nomes;
    const Lista* l = janela->projeto->getArquivos();
    for (int i = 0; i < l->getNumero(); ++i)
      nomes.push_back(l->get(i)->getNome());
    return nomes;
  }

  // Attaches a file of the test through "Associar" (nothing else asked).
  void associa(const std::string& caminho)
  {
    encadeia({abrir(caminho)});
    clica("Associar");
  }

  // The main view shown, in its isometric position.
  JanelaVisualizacao* mostraVista()
  {
    janela->mostraVisualizacao();
    showAndWait(janela->getJanelaVisualizacao()->getDialogo());
    return janela->getJanelaVisualizacao();
  }

  // The toolkit's loop turned until the condition holds (at most 60 s).
  static bool rodaAte(const std::function<bool()>& condicao) { return stepUntil(condicao, 60); }

  std::string pasta;
  std::unique_ptr<JanelaProjetoDeTeste> janela;
};

// A DVP file whose reading copies (a scan reads through one) hold the reading of trace 1 at a
// gate: a scan that cannot end before the test lets it, on any machine, however loaded.
class ArquivoDVPRetido : public ArquivoDVP {
public:
  explicit ArquivoDVPRetido(const char* caminho) : ArquivoDVP(caminho) {}
  ArquivoVolumetrico* criaCopia() override { return new Copia(*this, portao); }
  PortaoLeitura portao{1};

private:
  // A local file of reals is read at the traces' places.
  class Copia : public ArquivoDVP {
  public:
    Copia(const ArquivoDVP& o, PortaoLeitura& p) : ArquivoDVP(o), portao(p) {}
    int leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha) override
    {
      if (primeiro <= 1 && primeiro + n > 1)
        portao.antesDe(1);
      return ArquivoDVP::leTracosEm(primeiro, n, tracos, passo, falha);
    }

  private:
    PortaoLeitura& portao;
  };
};

// While a run goes on, the watcher stands in for the loop's idle function, which the loop calls
// once at the end of every pass: between two steps of a scan its caller runs
// (executaComJanelaCancela), and as the scheduler's own pass for the runs the project holds. At
// every pass it notes the gauge of the process window on screen, before and after the
// scheduler's pass, so it sees every value the gauge shows however fast the machine is; the
// first time it sees the window it does what it was given.
class VigiaProcesso {
public:
  explicit VigiaProcesso(std::function<void(KelElement*)> primeiraVez) : primeiraVez(std::move(primeiraVez))
  {
    ativo = this;
    KelSetFunction("kel-idle", KelToCallback(&VigiaProcesso::passo));
  }
  // The first time: the window's picture saved, then a click on the project window's "Luts 1D"
  // tab (the run lets the window answer).
  VigiaProcesso(JanelaProjetoDeTeste* janela, const std::string& foto)
      : VigiaProcesso([janela, foto](KelElement* e) {
          GdkPixbuf* p = keltest::grabWidget(kelgtkWidget(e));
          keltest::savePng(p, foto.c_str());
          g_object_unref(p);
          KelTabsData* t = kelTabsData(janela->abas);
          int ao = 0;
          for (int i = 0; i < 7; ++i)
            ao += t->tabs[i].length;
          keltest::click(kelgtkWidget(janela->abas), t->thickness / 2, ao + t->tabs[7].length / 2);
        })
  {
  }
  VigiaProcesso(const VigiaProcesso&) = delete;
  VigiaProcesso& operator=(const VigiaProcesso&) = delete;
  ~VigiaProcesso()
  {
    processos_inicia();
    ativo = nullptr;
  }

  std::set<std::string> valores;
  bool clicou = false; // the first-time action was done
  bool janelaVista = false;

private:
  // Until the window has been seen, the loop is kept calling: a scheduler with nothing to run
  // answers that it waits, and the loop then calls it again only after an event. A scan run in
  // its own loop (executaComJanelaCancela) shows its window and starts its threads before its
  // first flush; on a loaded machine the X server's answers to the showing may come only after
  // that flush, and the window, mapped since it was shown, would first be looked at after the
  // threads had finished.
  static int passo()
  {
    ativo->olha();
    const int r = processos_idle_cb();
    ativo->olha();
    return ativo->clicou ? r : KEL_RESULT_DEFAULT;
  }

  void olha()
  {
    KelElement* e = janelaDeProcesso();
    if (!e)
      return;
    janelaVista = true;
    if (KelElement* medidor = medidorDe(e))
      valores.insert(passos::texto(KelGetAttribute(medidor, "VALUE")));
    if (!clicou) {
      clicou = true;
      primeiraVez(e);
    }
  }

  static inline VigiaProcesso* ativo = nullptr;
  std::function<void(KelElement*)> primeiraVez;

public:
  // The values the gauge showed.
  std::string vistos() const
  {
    std::string t;
    for (const std::string& v : valores)
      t += v + " ";
    return t;
  }
};

} // namespace

// "Associar": a file beside the project's grid and one that overlaps it by a
// single node; the attached file is named after its path and listed.
TEST_F(JanelaProjetoArquivosTest, AssociarPeloGrid)
{
  const std::string fora = escreveVolume(pasta, "fora", GridVolumetrico(41, 45, 1, 100, 140, 1, 0.0f, 40.0f, 4.0f),
                                         "float", [](int, int) { return 1.0f; });
  const std::string canto = escreveVolume(pasta, "canto", GridVolumetrico(40, 45, 1, 140, 150, 1, 0.0f, 40.0f, 4.0f),
                                          "float", [](int, int) { return 1.0f; });
  struct Caso {
    std::string caminho;
    std::string mensagem;
  };
  // (A missing file never leaves GTK's open chooser: that message cannot be reached from it.)
  const Caso casos[] = {{fora, "Arquivo|O arquivo está fora do Grid do Projeto"},
                        {canto, ""}};
  for (const Caso& c : casos) {
    std::string vista;
    std::vector<PassoDeComando> passos = {abrir(c.caminho)};
    if (!c.mensagem.empty())
      passos.push_back(caixaDeMensagem(&vista, "arquivos_erro_associar.png"));
    encadeia(passos);
    clica("Associar");
    EXPECT_EQ(vista, c.mensagem) << c.caminho;
  }
  EXPECT_EQ(nomesDosArquivos(), std::vector<std::string>{canto});
  EXPECT_EQ(passos::texto(KelGetAttribute(janela->aba<AbaArquivos>()->getLista(), "1")), canto);
  fotografaTela(janela->getDialogo(), "arquivos_pagina.png");
}

// A FIFO that no one writes at the name picked for "Associar": refused at once, by its name and
// what it is; the window waits on nothing and the list stays empty.
TEST_F(JanelaProjetoArquivosTest, AssociarFIFORecusadoPeloNome)
{
  const std::string fifo = pasta + "/fifo.dvp";
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string vista;
  encadeia({abrir(fifo), caixaDeMensagem(&vista, "arquivos_fifo_associar.png")});
  clica("Associar");
  EXPECT_EQ(vista, "Arquivo|" + fifo + "\n\nNão é um arquivo comum: é um FIFO.");
  EXPECT_TRUE(nomesDosArquivos().empty());
  std::remove(fifo.c_str());
}

// The save chooser pointed at a folder and a new name (one that no typing reaches: a line
// feed in the folder's name), then accepted once it holds them.
PassoDeComando salvaNaPasta(const std::string& pasta, const std::string& nome)
{
  auto etapa = std::make_shared<int>(0);
  return {"salvar na pasta", [=]() {
            GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
            if (!d)
              return *etapa > 0;
            GtkFileChooser* seletor = GTK_FILE_CHOOSER(d);
            if (*etapa == 0) {
              if (!gtk_file_chooser_set_current_folder(seletor, pasta.c_str()))
                return false;
              gtk_file_chooser_set_current_name(seletor, nome.c_str());
              *etapa = 1;
              return false;
            }
            gchar* escolhido = gtk_file_chooser_get_filename(seletor);
            const bool pronto = escolhido && std::string(escolhido) == pasta + "/" + nome;
            g_free(escolhido);
            if (pronto && (*etapa)++ % 40 == 1)
              gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
            return false;
          }};
}

// A file whose folder name holds a line feed never enters the project, whose file could not be
// opened again: "Associar" and the output of "Quantizar" refuse it by its path, and the list and
// that folder stay as they were.
TEST_F(JanelaProjetoArquivosTest, CaminhoComQuebraDeLinhaNaoEntra)
{
  const std::string estranha = pasta + "/dados\nnovos";
  ASSERT_EQ(::mkdir(estranha.c_str(), 0777), 0);
  const GridVolumetrico g(10, 14, 1, 100, 109, 1, 0.0f, 40.0f, 4.0f);
  const std::string dentro = escreveVolume(estranha, "vol", g, "float", [](int, int) { return 1.0f; });
  const std::string fora = escreveVolume(pasta, "vol", g, "float", [](int, int) { return 1.0f; });
  auto recusa = [](const std::string& caminho) {
    return "Caminho de arquivo recusado: \"" + caminho +
           "\".\nO caminho tem uma quebra de linha, que o arquivo do projeto não pode guardar: o projeto não "
           "abriria de novo.";
  };
  std::string vista;
  encadeia({abreArquivo(dentro, nullptr), caixaDeMensagem(&vista)});
  clica("Associar");
  EXPECT_EQ(vista, "Arquivo|" + recusa(dentro));
  EXPECT_TRUE(nomesDosArquivos().empty());

  associa(fora);
  const std::string antes = leArquivo(estranha + "/vol.dvp") + leArquivo(estranha + "/vol.dat");
  seleciona(1);
  encadeia({okDaQuantizacao(), salvaNaPasta(estranha, "saida.dvp"), caixaDeMensagem(&vista), cancelaEscolha()});
  clica("Quantizar");
  EXPECT_EQ(vista, "Erro na Quantização|" + recusa(estranha + "/saida.dvp"));
  EXPECT_TRUE(janela->getExecucoes().emCurso().empty());
  EXPECT_EQ(tamanhoArquivo(estranha + "/saida.dvp"), -1);
  EXPECT_EQ(leArquivo(estranha + "/vol.dvp") + leArquivo(estranha + "/vol.dat"), antes);
  EXPECT_EQ(nomesDosArquivos(), std::vector<std::string>{fora});
}

// A one-byte file without a quantiser: "Simetrica" keeps the interval symmetric as the minimum is
// typed (-50 gives 50; a positive minimum is refused), "Assimetrica" keeps the minimum below the
// maximum (200 against 150 gives 201); "Cancelar", or cancelling the dialog, attaches nothing.
TEST_F(JanelaProjetoArquivosTest, IntervaloDeUmArquivoDeBytes)
{
  const GridVolumetrico g(10, 12, 1, 100, 102, 1, 0.0f, 40.0f, 4.0f);
  const std::string bytes = escreveVolume(pasta, "bytes", g, "char", [](int, int i) { return float(i); });
  // Types into the field of the parameter (0 minimum, 1 maximum): all of it replaced by the
  // text, key by key; notes both fields after each key.
  auto digita = [](KelElement* d, int parametro, const char* texto, std::vector<std::string>* vistos) {
    KelElement* campo = reinterpret_cast<KelElement*>(
        KelGetAttribute(reinterpret_cast<KelElement*>(KelGetAttribute(d, parametro ? "PARAM1" : "PARAM0")), "CONTROL"));
    KelSetFocus(campo);
    GtkWidget* w = kelgtkWidget(d);
    keltest::key(w, GDK_KEY_Home);
    keltest::key(w, GDK_KEY_End, GDK_SHIFT_MASK);
    for (const char* c = texto; *c; ++c) {
      const char letra[2] = {*c, 0};
      keltest::type(w, letra);
      KelElement* r0 = reinterpret_cast<KelElement*>(KelGetAttribute(d, "PARAM0"));
      KelElement* r1 = reinterpret_cast<KelElement*>(KelGetAttribute(d, "PARAM1"));
      vistos->push_back(passos::texto(KelGetAttribute(reinterpret_cast<KelElement*>(KelGetAttribute(r0, "CONTROL")), "VALUE")) +
                        "/" +
                        passos::texto(KelGetAttribute(reinterpret_cast<KelElement*>(KelGetAttribute(r1, "CONTROL")), "VALUE")));
    }
  };
  auto dialogo = [](const char* titulo, std::function<void(KelElement*)> faz, bool ok, const char* foto) {
    return PassoDeComando{titulo, [=]() {
                   KelElement* d = passos::popupDeTitulo(titulo);
                   if (!d)
                     return false;
                   faz(d);
                   if (foto)
                     fotografa(d, foto);
                   KelElement* b = reinterpret_cast<KelElement*>(KelGetAttribute(d, ok ? "OK" : "CANCEL"));
                   clicaBotao(b);
                   return true;
                 }};
  };

  std::vector<std::string> simetrico, assimetrico;
  std::string alarme;
  encadeia({abrir(bytes), alarmeDe("Associar Arquivo", 1, &alarme, "arquivos_alarme_quantizador.png"),
            dialogo(
                "Definir Quantização Simétrica",
                [&](KelElement* d) {
                  digita(d, 0, "-50", &simetrico);
                  digita(d, 0, "1", &simetrico);
                },
                true, "arquivos_quantizacao_simetrica.png")});
  clica("Associar");
  EXPECT_EQ(alarme, "O arquivo possui quantizador desconhecido. \nSelecione a quantizacao");
  EXPECT_EQ(simetrico, (std::vector<std::string>{"-/0", "-5/5", "-50/50", "-50/50"}));
  ASSERT_EQ(nomesDosArquivos().size(), 1u);
  ArquivoVolumetrico* a = static_cast<ArquivoVolumetrico*>(janela->projeto->getArquivos()->get(0));
  ASSERT_NE(a->getQuantizador(), nullptr);
  EXPECT_TRUE(a->getQuantizador()->isSimetrico());
  EXPECT_EQ(a->getQuantizador()->getLimiarInferior(), -50.0f);
  EXPECT_EQ(a->getQuantizador()->getLimiarSuperior(), 50.0f);
  EXPECT_EQ(a->getQuantizador()->getMaiorValorOriginal(), 50.0f);

  encadeia({abrir(bytes), alarmeDe("Associar Arquivo", 2),
            dialogo(
                "Definir Quantização Assimétrica",
                [&](KelElement* d) {
                  digita(d, 1, "150", &assimetrico);
                  digita(d, 0, "200", &assimetrico);
                },
                true, "arquivos_quantizacao_assimetrica.png")});
  clica("Associar");
  EXPECT_EQ(assimetrico.back(), "200/201");
  ASSERT_EQ(nomesDosArquivos().size(), 2u);
  a = static_cast<ArquivoVolumetrico*>(janela->projeto->getArquivos()->get(1));
  ASSERT_NE(a->getQuantizador(), nullptr);
  EXPECT_FALSE(a->getQuantizador()->isSimetrico());
  EXPECT_EQ(a->getQuantizador()->getLimiarInferior(), 200.0f);
  EXPECT_EQ(a->getQuantizador()->getLimiarSuperior(), 201.0f);

  encadeia({abrir(bytes), alarmeDe("Associar Arquivo", 3)});
  clica("Associar");
  encadeia({abrir(bytes), alarmeDe("Associar Arquivo", 2),
            dialogo("Definir Quantização Assimétrica", [](KelElement*) {}, false, nullptr)});
  clica("Associar");
  EXPECT_EQ(nomesDosArquivos().size(), 2u);
}

// "Propriedades" shows the file's description; "Remover" asks, "Cancelar" keeps the file and
// "Ok" removes it from the project and the list.
TEST_F(JanelaProjetoArquivosTest, PropriedadesERemover)
{
  const std::string caminho = escreveVolume(pasta, "vol", GridVolumetrico(10, 12, 1, 100, 102, 1, 0.0f, 40.0f, 4.0f),
                                            "float", [](int, int) { return 2.0f; });
  associa(caminho);
  ASSERT_EQ(nomesDosArquivos().size(), 1u);
  seleciona(1);
  char descricao[ArquivoVolumetrico::TAMANHO_DESCRICAO_ARQUIVO];
  static_cast<ArquivoVolumetrico*>(janela->projeto->getArquivos()->get(0))->getDescricao(descricao, sizeof descricao);
  std::string vista;
  encadeia({caixaDeMensagem(&vista, "arquivos_propriedades.png")});
  clica("Propriedades");
  EXPECT_EQ(vista, std::string("Propriedades do arquivo|") + descricao);

  std::string pergunta;
  encadeia({alarmeDe("Arquivo", 2, &pergunta, "arquivos_remover.png")});
  clica("Remover");
  EXPECT_EQ(pergunta, "Remover o arquivo " + caminho + " do projeto?");
  EXPECT_EQ(nomesDosArquivos().size(), 1u);
  encadeia({alarmeDe("Arquivo", 1)});
  clica("Remover");
  EXPECT_TRUE(nomesDosArquivos().empty());
  EXPECT_EQ(passos::texto(KelGetAttribute(janela->aba<AbaArquivos>()->getLista(), "1")), "");
}

// "Quantizar" of files of reals whose range is not stored: the values are scanned step by step in
// a process window while the project window answers; the quantisation window opens symmetric
// (0, 3.5) for -3.5..2.0 and uniform (1, 9) for 1..9. A one-byte file is refused, and
// "Cancela" during the scan ends the action without a word.
TEST_F(JanelaProjetoArquivosTest, QuantizarComecaPelaFaixaVarrida)
{
  // 96 x 96 traces of 1000 samples. The scan's first steps read at least 127 traces on the loop's
  // thread (in blocks of 1, 2, 4 ... 64) before its threads take over, so the gauge shows 1% on
  // the way whatever the machine, and the watcher looks at every pass; the extremes lie where
  // the threads read.
  const GridVolumetrico grande(10, 105, 1, 100, 195, 1, 0.0f, 3996.0f, 4.0f);
  const std::string simetrico = escreveVolume(pasta, "simetrico", grande, "float", [](int t, int i) {
    return t == 4000 && i == 10 ? -3.5f : (t == 9000 && i == 999 ? 2.0f : 0.25f * std::sin(0.01f * (t + i)));
  });
  const std::string uniforme = escreveVolume(pasta, "uniforme", GridVolumetrico(10, 12, 1, 100, 102, 1, 0.0f, 40.0f, 4.0f),
                                             "float", [](int t, int i) { return 1.0f + float((t * 11 + i) % 9); });
  const std::string bytes = escreveVolume(pasta, "bytes", GridVolumetrico(10, 12, 1, 100, 102, 1, 0.0f, 40.0f, 4.0f),
                                          "char", [](int, int) { return 7.0f; }, "DVP2.0");
  for (const std::string& c : {simetrico, uniforme, bytes}) {
    if (c == bytes)
      encadeia({abrir(c), alarmeDe("Associar Arquivo", 2), PassoDeComando{"intervalo", [] {
                                                             KelElement* d =
                                                                 passos::popupDeTitulo("Definir Quantização Assimétrica");
                                                             if (!d)
                                                               return false;
                                                             clicaBotao(reinterpret_cast<KelElement*>(KelGetAttribute(d, "OK")));
                                                             return true;
                                                           }}});
    else
      encadeia({abrir(c)});
    clica("Associar");
  }
  ASSERT_EQ(nomesDosArquivos().size(), 3u);

  // The quantisation window on screen: its thresholds and symmetry noted, then "Cancelar".
  struct Visto {
    float inferior = NAN, superior = NAN;
    bool simetrico = false;
  };
  auto quantizacao = [](Visto* v, const char* foto) {
    return PassoDeComando{"quantizacao", [=]() {
                   KelElement* d = passos::popupDeTitulo("Quantizacao");
                   if (!d)
                     return false;
                   JanelaQuantizacao* j = reinterpret_cast<JanelaQuantizacao*>(KelGetAttribute(d, "THIS"));
                   v->inferior = j->getLimiarInferior();
                   v->superior = j->getLimiarSuperior();
                   v->simetrico = passos::texto(KelGetAttribute(j->getToggle(0), "VALUE")) == "ON";
                   if (foto)
                     fotografaTela(d, foto);
                   clicaBotao(j->getBotao("Cancelar"));
                   return true;
                 }};
  };

  Visto visto;
  {
    VigiaProcesso vigia(janela.get(), "arquivos_processo_varredura.png");
    encadeia({quantizacao(&visto, "arquivos_janela_quantizacao.png")});
    seleciona(1);
    clica("Quantizar");
    EXPECT_TRUE(vigia.janelaVista);
    // The gauge was shown; the threads may end a run this small within the step's first wait,
    // so a value between the start and the end is not required.
    EXPECT_TRUE(vigia.janelaVista);
    EXPECT_FALSE(vigia.valores.empty()) << vigia.vistos();
    EXPECT_TRUE(vigia.clicou);
  }
  EXPECT_NE(janela->abaCorrente, janela->aba<AbaArquivos>()->getPagina()) << "the tab click during the scan was handled";
  EXPECT_TRUE(visto.simetrico);
  EXPECT_EQ(visto.inferior, 0.0f);
  EXPECT_EQ(visto.superior, 3.5f);
  EXPECT_EQ(processos_numero(), 0);

  // Back on the page; the uniform file.
  KelTabsData* t = kelTabsData(janela->abas);
  keltest::click(kelgtkWidget(janela->abas), t->thickness / 2, t->tabs[0].length + t->tabs[1].length / 2);
  settle();
  visto = Visto();
  encadeia({quantizacao(&visto, nullptr)});
  seleciona(2);
  clica("Quantizar");
  EXPECT_FALSE(visto.simetrico);
  EXPECT_EQ(visto.inferior, 1.0f);
  EXPECT_EQ(visto.superior, 9.0f);

  std::string vista;
  encadeia({caixaDeMensagem(&vista, "arquivos_ja_quantizado.png")});
  seleciona(3);
  clica("Quantizar");
  EXPECT_EQ(vista, "Erro na quantizacao|Arquivo \"" + bytes + "\" já está quantizado.");

  // A scan cancelled: no quantisation window, no message. "Cancela" is clicked at the first pass
  // of the loop that sees the window, the scan held at its second trace until then (let go just
  // before the click: only the loop's own steps end a scan, so it still ends cancelled).
  const std::string longo = escreveVolume(pasta, "longo", GridVolumetrico(10, 40, 1, 100, 140, 1, 0.0f, 3996.0f, 4.0f),
                                          "float", [](int t, int i) { return 0.25f * std::sin(0.01f * (t + i)); });
  ArquivoDVPRetido* retido = new ArquivoDVPRetido(longo.c_str());
  janela->projeto->adicionaArquivo(retido);
  janela->atualizaListas();
  bool cancelou = false;
  // Had the scan ended before the click, the quantisation window would wait for an answer.
  keltest::answerLater("a varredura cancelada", [&] {
    if (KelElement* d = passos::popupDeTitulo("Quantizacao")) {
      ADD_FAILURE() << "the scan ended before it could be cancelled";
      clicaBotao(reinterpret_cast<JanelaQuantizacao*>(KelGetAttribute(d, "THIS"))->getBotao("Cancelar"));
      return true;
    }
    return cancelou;
  });
  {
    VigiaProcesso vigia([&](KelElement* e) {
      KelElement* painel = KelGetHandle("hbox2");
      ASSERT_NE(painel, nullptr);
      fotografa(e, "arquivos_varredura.png");
      retido->portao.esperaChegada();
      retido->portao.abre();
      clicaBotao(keltest::findOfClass(painel, KEL_CLASS_BUTTON));
      cancelou = true;
    });
    seleciona(4);
    clica("Quantizar");
  }
  EXPECT_TRUE(cancelou);
  EXPECT_EQ(keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG), nullptr);
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(nomesDosArquivos().size(), 4u);
}

// A whole quantisation: the output named without an extension gets the input's, the run is
// watched while the window answers, and the quantised file joins the project, equal to numpy's
// quantisation of the samples with the thresholds chosen; the process window is gone. The same
// path again is refused as the project's, existing files of another name are asked about ("Não"
// ends); the input's own path is refused.
TEST_F(JanelaProjetoArquivosTest, QuantizarEntregaOArquivo)
{
  const GridVolumetrico g(10, 39, 1, 100, 139, 1, 0.0f, 796.0f, 4.0f);
  const std::string entrada = escreveVolume(pasta, "entrada", g, "float", [](int t, int i) {
    return t == 5 && i == 3 ? -3.5f : (t == 7 && i == 9 ? 2.0f : 1.9f * std::sin(0.37f * t + 0.11f * i));
  });
  associa(entrada);
  seleciona(1);
  const PassoDeComando okQuantizacao = okDaQuantizacao();
  const std::string saida = pasta + "/quantizado";
  {
    VigiaProcesso vigia(janela.get(), "arquivos_processo_quantizacao.png");
    encadeia({okQuantizacao, salvarComo(saida, "arquivos_salvar_quantizado.png")});
    clica("Quantizar");
    ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
    ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
    // The gauge was shown; the threads may end a run this small within the step's first wait,
    // so a value between the start and the end is not required.
    EXPECT_TRUE(vigia.janelaVista);
    EXPECT_FALSE(vigia.valores.empty()) << vigia.vistos();
    EXPECT_TRUE(vigia.clicou);
  }
  EXPECT_NE(janela->abaCorrente, janela->aba<AbaArquivos>()->getPagina());
  EXPECT_EQ(nomesDosArquivos(), (std::vector<std::string>{entrada, saida + ".dvp"}));
  EXPECT_EQ(processos_numero(), 0);

  const char* script = R"(
import sys, numpy as np
x = np.fromfile(sys.argv[1], '<f4').astype(np.float64)
u = 3.5
g = 127.0 / u
c = 127 + np.trunc(np.clip(x, -u, u) * g)
np.clip(c, 0, 254).astype(np.uint8).tofile(sys.argv[2])
)";
  ASSERT_TRUE(executaPython(pasta + "/quantiza.py", script, pasta + "/entrada.dat " + pasta + "/numpy.u8", nullptr));
  const std::string nosso = leArquivo(saida + ".dat"), deles = leArquivo(pasta + "/numpy.u8");
  ASSERT_EQ(nosso.size(), static_cast<size_t>(30 * 40 * 200));
  EXPECT_TRUE(nosso == deles);

  // The same path again is now a file of the project: refused by name. Existing files of
  // another name are asked about, "Não" ends; the input itself is refused before anything else.
  std::string pergunta, vista;
  KelTabsData* t = kelTabsData(janela->abas);
  keltest::click(kelgtkWidget(janela->abas), t->thickness / 2, t->tabs[0].length + t->tabs[1].length / 2);
  settle();
  seleciona(1);
  encadeia({okQuantizacao, salvarComo(saida + ".dvp", nullptr), caixaDeMensagem(&vista, "arquivos_erro_do_projeto.png"),
            cancelaEscolha()});
  clica("Quantizar");
  EXPECT_EQ(vista, "Erro na Quantização|O arquivo de saida nao pode ser um arquivo do projeto.\nO arquivo [" + saida +
                       ".dvp] é usado pelo projeto arquivos.");
  const std::string outra = pasta + "/outra";
  escreveArquivo(outra + ".dvp", "do usuario");
  escreveArquivo(outra + ".dat", "do usuario");
  encadeia({okQuantizacao, salvarComo(outra + ".dvp", nullptr),
            alarmeDe("Arquivo", 2, &pergunta, "arquivos_sobrescrever.png"), cancelaEscolha()});
  clica("Quantizar");
  EXPECT_EQ(pergunta, "Os arquivos\n[" + outra + ".dvp]\n[" + outra + ".dat]\njá existem.\nSobrescrever?");
  // A path longer than the window's scratch text is shown whole.
  std::string funda = pasta;
  for (int i = 0; i < 8; ++i) {
    funda += "/" + std::string(150, char('a' + i));
    ::mkdir(funda.c_str(), 0777);
  }
  escreveArquivo(funda + "/longo.dvp", "x");
  encadeia({okQuantizacao, salvarComo(funda + "/longo.dvp", nullptr), alarmeDe("Arquivo", 2, &pergunta),
            cancelaEscolha()});
  clica("Quantizar");
  EXPECT_GT(funda.size(), static_cast<size_t>(JanelaProjeto::TAMANHO_MENSAGEM));
  EXPECT_EQ(pergunta, "O arquivo [" + funda + "/longo.dvp] já existe.\nSobrescrever?");
  encadeia({okQuantizacao, salvarComo(entrada, nullptr), caixaDeMensagem(&vista, "arquivos_erro_entrada.png"),
            cancelaEscolha()});
  clica("Quantizar");
  EXPECT_EQ(vista, "Erro na Quantização|O arquivo de saida nao pode ser o arquivo de entrada.\nO arquivo [" + entrada +
                       "] é lido pela entrada.");
  std::string inicio;
  encadeia({okQuantizacao, salvarComo(pasta + "/x.sgy", nullptr), caixaDeMensagem(&vista, "arquivos_erro_sufixo.png"),
            cancelaEscolha(&inicio)});
  clica("Quantizar");
  EXPECT_EQ(vista, "Erro na Quantização|Nome do arquivo quantizado deve ter mesmo sufixo do arquivo de entrada.");
  EXPECT_EQ(inicio, pasta + "/x.sgy");
  EXPECT_TRUE(janela->getExecucoes().emCurso().empty());
  EXPECT_EQ(nomesDosArquivos().size(), 2u);
}

// The main view's side tabs follow the project as the project window's pages do: "Projeto"
// shows the open project's summary, "Dados" lists the files the Arquivos page lists (a quantised
// file made after the project was opened included) and the tables; after "Fechar" both are as
// without a project.
TEST_F(JanelaProjetoArquivosTest, AbasDaVistaSeguemOProjeto)
{
  ObjectBrowser* b = janela->getJanelaVisualizacao()->getBrowser();
  auto resumo = [b] { return passos::texto(KelGetAttribute(b->getRotulo(), "TITLE")); };
  auto dados = [b] {
    std::vector<std::string> nomes;
    for (int id = 0;; ++id) {
      const char* n = KelGetAttribute(b->getArvoreDados(), ("NAME" + std::to_string(id)).c_str());
      if (!n)
        break;
      nomes.push_back(n);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  };
  auto esperados = [&] {
    std::vector<std::string> nomes = {"Dados", "Arquivos", "Luts 1D", "Luts 2D"};
    if (janela->projeto)
      for (const Lista* l :
           {janela->projeto->getArquivos(), janela->projeto->getLuts1D(), janela->projeto->getLuts2D()})
        for (int i = 0; i < l->getNumero(); ++i)
          nomes.push_back(l->get(i)->getNome());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  };
  EXPECT_EQ(resumo().rfind("Informações do Projeto:\nProjeto: arquivos\nCaminho: " + pasta + "\n", 0), 0u) << resumo();

  const GridVolumetrico g(10, 19, 1, 100, 119, 1, 0.0f, 396.0f, 4.0f);
  const std::string entrada =
      escreveVolume(pasta, "entrada", g, "float", [](int t, int i) { return 1.5f * std::sin(0.3f * t + 0.2f * i); });
  associa(entrada);
  EXPECT_EQ(dados(), esperados());
  seleciona(1);
  encadeia({okDaQuantizacao(), salvarComo(pasta + "/quantizado", nullptr)});
  clica("Quantizar");
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  ASSERT_EQ(nomesDosArquivos(), (std::vector<std::string>{entrada, pasta + "/quantizado.dvp"}));
  EXPECT_EQ(dados(), esperados());

  passos::roteiro({passos::alarme("Projeto", 1)});
  ASSERT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  EXPECT_EQ(resumo(), "Informações do Projeto:\n<sem projeto>");
  EXPECT_EQ(dados(), esperados());
  EXPECT_EQ(dados().size(), 4u);
}

// A name the quantisation refuses (another suffix) is said why and the chooser comes back with
// the name kept: the flow goes on from there, with the thresholds chosen in the quantisation
// window, to the quantised file.
TEST_F(JanelaProjetoArquivosTest, NomeRecusadoVoltaAEscolha)
{
  const GridVolumetrico g(10, 19, 1, 100, 119, 1, 0.0f, 396.0f, 4.0f);
  const std::string entrada =
      escreveVolume(pasta, "entrada", g, "float", [](int t, int i) { return 1.5f * std::sin(0.3f * t + 0.2f * i); });
  associa(entrada);
  seleciona(1);
  float inferior = -1.0f, superior = -1.0f;
  const PassoDeComando ok{"quantizacao", [&] {
                   KelElement* d = passos::popupDeTitulo("Quantizacao");
                   if (!d)
                     return false;
                   JanelaQuantizacao* j = reinterpret_cast<JanelaQuantizacao*>(KelGetAttribute(d, "THIS"));
                   inferior = j->getLimiarInferior();
                   superior = j->getLimiarSuperior();
                   clicaBotao(j->getBotao("Ok"));
                   return true;
                 }};
  std::string vista, inicio;
  encadeia({ok, salvarComo(pasta + "/saida.sgy", nullptr), caixaDeMensagem(&vista), notaEscolha(&inicio, false),
            salvarComo(pasta + "/saida", nullptr)});
  clica("Quantizar");
  EXPECT_EQ(vista, "Erro na Quantização|Nome do arquivo quantizado deve ter mesmo sufixo do arquivo de entrada.");
  EXPECT_EQ(inicio, pasta + "/saida.sgy");
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  ASSERT_EQ(nomesDosArquivos(), (std::vector<std::string>{entrada, pasta + "/saida.dvp"}));
  const Quantizador* q = static_cast<ArquivoVolumetrico*>(janela->projeto->getArquivos()->get(1))->getQuantizador();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->getLimiarInferior(), inferior);
  EXPECT_EQ(q->getLimiarSuperior(), superior);
}

// The output of "Quantizar" and "Atributo" never writes a file the input reads, whatever the
// spelling (case, a hard link, the input's samples under another description), and an existing
// file the output would write (its description or its samples) is replaced only after one
// question; the input's files keep their bytes.
TEST_F(JanelaProjetoArquivosTest, SaidaNaoDestroiAEntrada)
{
  const GridVolumetrico g(10, 14, 1, 100, 109, 1, 0.0f, 1196.0f, 4.0f);
  auto valor = [](int t, int i) { return 0.5f * std::sin(0.3f * i + 0.1f * t); };
  const std::string vol = escreveVolume(pasta, "vol", g, "float", valor);
  // b.dvp reads its samples from a.dat.
  escreveVolume(pasta, "a", g, "float", valor);
  escreveArquivo(pasta + "/b.dvp", leArquivo(pasta + "/a.dvp"));
  std::remove((pasta + "/a.dvp").c_str());
  ASSERT_EQ(::link((pasta + "/vol.dat").c_str(), (pasta + "/elo.dat").c_str()), 0);
  associa(vol);
  associa(pasta + "/b.dvp");
  const std::string bytesVol = leArquivo(pasta + "/vol.dat"), bytesA = leArquivo(pasta + "/a.dat");
  ASSERT_EQ(bytesVol.size(), 60000u);

  const struct {
    int linha; // 1: vol.dvp, 2: b.dvp
    std::string saida;
    std::string recusado; // the written file the input reads
  } recusas[] = {
      {1, pasta + "/vol.DVP", pasta + "/vol.DVP"},
      {1, pasta + "/VOL", pasta + "/VOL.dvp"},
      {1, pasta + "/elo.dvp", pasta + "/elo.dat"},
      {2, pasta + "/a.dvp", pasta + "/a.dat"},
  };
  const int envelope = prototipo("Envelope");
  ASSERT_GE(envelope, 0);
  for (const auto& r : recusas)
    for (const char* botao : {"Quantizar", "Atributo"}) {
      std::string vista;
      seleciona(r.linha);
      if (std::string(botao) == "Quantizar")
        encadeia({okDaQuantizacao(), salvarComo(r.saida, nullptr), caixaDeMensagem(&vista), cancelaEscolha()});
      else
        encadeia({escolheAtributo(envelope), salvarComo(r.saida, nullptr), caixaDeMensagem(&vista), cancelaEscolha()});
      clica(botao);
      const std::string titulo = std::string(botao) == "Quantizar" ? "Erro na Quantização" : "Erro no Calculo de Atributo";
      EXPECT_EQ(vista, titulo + "|O arquivo de saida nao pode ser o arquivo de entrada.\nO arquivo [" + r.recusado +
                           "] é lido pela entrada.")
          << botao << " " << r.saida;
      EXPECT_TRUE(janela->getExecucoes().emCurso().empty());
      EXPECT_TRUE(leArquivo(pasta + "/vol.dat") == bytesVol) << botao << " " << r.saida;
      EXPECT_TRUE(leArquivo(pasta + "/a.dat") == bytesA) << botao << " " << r.saida;
    }

  // x.dat exists without x.dvp: the output would replace it, so it is asked once; "Não" leaves it.
  escreveArquivo(pasta + "/x.dat", "do usuario");
  for (const char* botao : {"Quantizar", "Atributo"}) {
    std::string pergunta;
    seleciona(1);
    if (std::string(botao) == "Quantizar")
      encadeia({okDaQuantizacao(), salvarComo(pasta + "/x", nullptr), alarmeDe("Arquivo", 2, &pergunta),
                cancelaEscolha()});
    else
      encadeia({escolheAtributo(envelope), salvarComo(pasta + "/x", nullptr), alarmeDe("Arquivo", 2, &pergunta),
                cancelaEscolha()});
    clica(botao);
    EXPECT_EQ(pergunta, "O arquivo [" + pasta + "/x.dat] já existe.\nSobrescrever?") << botao;
    EXPECT_EQ(leArquivo(pasta + "/x.dat"), "do usuario");
    EXPECT_TRUE(janela->getExecucoes().emCurso().empty());
  }
  EXPECT_EQ(nomesDosArquivos().size(), 2u);
}

// The output's folder checked when the output was chosen is the one the run writes into,
// whatever is put at its path while the overwrite question waits: at the question of "Quantizar"
// and of "Atributo", the folder is renamed away and a link to another folder put at its name.
// The run writes into the folder checked (under its new name); the folder the link leads to
// keeps its file of the same name, and gets no new one.
TEST_F(JanelaProjetoArquivosTest, SaidaFicaNaPastaVerificadaNaPergunta)
{
  const GridVolumetrico g(10, 14, 1, 100, 109, 1, 0.0f, 1196.0f, 4.0f);
  const std::string vol =
      escreveVolume(pasta, "vol", g, "float", [](int t, int i) { return 0.5f * std::sin(0.3f * i + 0.1f * t); });
  associa(vol);
  const int envelope = prototipo("Envelope");
  ASSERT_GE(envelope, 0);
  const std::string saidas = pasta + "/saidas", velha = pasta + "/saidas.velha", outra = pasta + "/outra";
  ASSERT_EQ(::mkdir(saidas.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(outra.c_str(), 0755), 0);
  for (const char* botao : {"Quantizar", "Atributo"}) {
    SCOPED_TRACE(botao);
    const std::string nome = std::string(botao) == "Quantizar" ? "q" : "a";
    // An old samples file at the output's name: the question is asked.
    escreveArquivo(saidas + "/" + nome + ".dat", "antigo");
    escreveArquivo(outra + "/" + nome + ".dat", "da outra pasta");
    const PassoDeComando trocaNaPergunta{"troca na pergunta", [=] {
                                  KelElement* d = passos::popupDeTitulo("Arquivo");
                                  if (!d || !KelGetHandle("KelAlarmButton1"))
                                    return false;
                                  if (::rename(saidas.c_str(), velha.c_str()) != 0 ||
                                      ::symlink(outra.c_str(), saidas.c_str()) != 0)
                                    ADD_FAILURE() << "the folder could not be swapped";
                                  passos::clica(KelGetHandle("KelAlarmButton1"));
                                  return true;
                                }};
    seleciona(1);
    encadeia({std::string(botao) == "Quantizar" ? okDaQuantizacao() : escolheAtributo(envelope),
              salvarComo(saidas + "/" + nome, nullptr), trocaNaPergunta});
    clica(botao);
    ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
    EXPECT_TRUE(leArquivo(outra + "/" + nome + ".dat") == "da outra pasta") << "the folder the link leads to was written";
    EXPECT_EQ(tamanhoArquivo(outra + "/" + nome + ".dvp"), -1);
    EXPECT_GT(tamanhoArquivo(velha + "/" + nome + ".dvp"), 0);
    EXPECT_GT(tamanhoArquivo(velha + "/" + nome + ".dat"), 100);
    // The folder back at its name for the next run.
    ASSERT_EQ(std::remove(saidas.c_str()), 0);
    ASSERT_EQ(::rename(velha.c_str(), saidas.c_str()), 0);
  }
}

// Nor a file the project holds: another file of the Arquivos page (by its name, without the
// extension, or through a link) or, through a link, the project's own file. The folder keeps
// every byte and the page lists each file once.
TEST_F(JanelaProjetoArquivosTest, SaidaNaoEscreveArquivoDoProjeto)
{
  const GridVolumetrico g(10, 14, 1, 100, 109, 1, 0.0f, 1196.0f, 4.0f);
  auto valor = [](int t, int i) { return 0.5f * std::sin(0.3f * i + 0.1f * t); };
  const std::string vol = escreveVolume(pasta, "vol", g, "float", valor);
  const std::string outro = escreveVolume(pasta, "outro", g, "float", valor);
  associa(vol);
  associa(outro);
  janela->projeto->salva();
  ASSERT_GT(tamanhoArquivo(pasta + "/arquivos.pcq"), 0);
  ASSERT_EQ(::symlink(outro.c_str(), (pasta + "/elo.dvp").c_str()), 0);
  ASSERT_EQ(::symlink((pasta + "/arquivos.pcq").c_str(), (pasta + "/projeto.dvp").c_str()), 0);
  // The recovery copy is not an output: the range Quantizar finds is a change of the project
  // (the file's histogram), which the copy keeps a few seconds later, dialog open or not.
  auto bytesDaPasta = [this] {
    std::map<std::string, std::string> m;
    if (DIR* d = opendir(pasta.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.' && std::string(e->d_name) != "arquivos.pcq.recuperacao")
          m[e->d_name] = leArquivo(pasta + "/" + e->d_name);
      closedir(d);
    }
    return m;
  };
  const auto antes = bytesDaPasta();

  const struct {
    std::string saida;
    std::string recusado;
  } recusas[] = {
      {outro, outro},
      {pasta + "/outro", outro},
      {pasta + "/elo.dvp", pasta + "/elo.dvp"},
      {pasta + "/projeto.dvp", pasta + "/projeto.dvp"},
  };
  const int envelope = prototipo("Envelope");
  ASSERT_GE(envelope, 0);
  for (const auto& r : recusas)
    for (const char* botao : {"Quantizar", "Atributo"}) {
      std::string vista;
      seleciona(1);
      if (std::string(botao) == "Quantizar")
        encadeia({okDaQuantizacao(), salvarComo(r.saida, nullptr), caixaDeMensagem(&vista), cancelaEscolha()});
      else
        encadeia({escolheAtributo(envelope), salvarComo(r.saida, nullptr), caixaDeMensagem(&vista), cancelaEscolha()});
      clica(botao);
      const std::string titulo = std::string(botao) == "Quantizar" ? "Erro na Quantização" : "Erro no Calculo de Atributo";
      EXPECT_EQ(vista, titulo + "|O arquivo de saida nao pode ser um arquivo do projeto.\nO arquivo [" + r.recusado +
                           "] é usado pelo projeto arquivos.")
          << botao << " " << r.saida;
      EXPECT_TRUE(janela->getExecucoes().emCurso().empty());
      EXPECT_TRUE(bytesDaPasta() == antes) << botao << " " << r.saida;
      EXPECT_EQ(nomesDosArquivos(), (std::vector<std::string>{vol, outro}));
    }
}

// "Atributo" → "Envelope": the output named without an extension gets ".dvp", the run hands the
// file over, and its samples match scipy's analytic-signal magnitude. A run cancelled from its
// window adds nothing and frees what it made.
TEST_F(JanelaProjetoArquivosTest, AtributoEnvelopeEntregueECancelado)
{
  const GridVolumetrico g(10, 33, 1, 100, 123, 1, 0.0f, 508.0f, 4.0f);
  const std::string entrada = escreveVolume(pasta, "sismica", g, "float", [](int t, int i) {
    return std::sin(0.2f * i + 0.05f * t) * std::exp(-0.004f * i) + 0.1f * std::cos(0.9f * i);
  });
  associa(entrada);
  seleciona(1);
  const int envelope = prototipo("Envelope");
  ASSERT_GE(envelope, 0);
  std::string titulo;
  const std::string saida = pasta + "/envelope";
  {
    VigiaProcesso vigia(janela.get(), "arquivos_processo_atributo.png");
    encadeia({PassoDeComando{"lista", [&, envelope] {
                      KelElement* d = passos::popupDeTitulo("Atributo");
                      if (!d)
                        return false;
                      titulo = "Atributo";
                      if (!clicaLinha(keltest::findOfClass(d, KEL_CLASS_LIST), envelope))
                        return false;
                      fotografa(d, "arquivos_atributo_lista.png");
                      clicaBotao(KelGetHandle("KelListOkButton"));
                      return true;
                    }},
              salvarComo(saida, "arquivos_salvar_atributo.png")});
    clica("Atributo");
    ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
    fotografaTela(janela->getDialogo(), "arquivos_durante_atributo.png");
    ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
    // The gauge was shown; the threads may end a run this small within the step's first wait,
    // so a value between the start and the end is not required.
    EXPECT_TRUE(vigia.janelaVista);
    EXPECT_FALSE(vigia.valores.empty()) << vigia.vistos();
    EXPECT_TRUE(vigia.clicou);
  }
  EXPECT_EQ(nomesDosArquivos(), (std::vector<std::string>{entrada, saida + ".dvp"}));

  const char* script = R"(
import sys, numpy as np, scipy.signal
n = int(sys.argv[3])
x = np.fromfile(sys.argv[1], '<f4').astype(np.float64).reshape(-1, n)
e = np.abs(scipy.signal.hilbert(x, axis=-1))
y = np.fromfile(sys.argv[2], '<f4').astype(np.float64).reshape(-1, n)
d = np.max(np.abs(y - e) / np.maximum(np.abs(e), 1e-3))
print(d)
sys.exit(0 if d < 1e-4 else 1)
)";
  std::string diferenca;
  EXPECT_TRUE(executaPython(pasta + "/envelope.py", script,
                            pasta + "/sismica.dat " + saida + ".dat " + std::to_string(g.getNumTempos()), &diferenca))
      << diferenca;

  // Cancelled from its window: nothing joins the project; ASAN sees what is freed.
  KelTabsData* t = kelTabsData(janela->abas);
  keltest::click(kelgtkWidget(janela->abas), t->thickness / 2, t->tabs[0].length + t->tabs[1].length / 2);
  settle();
  seleciona(1);
  encadeia({PassoDeComando{"lista", [envelope] {
                    KelElement* d = passos::popupDeTitulo("Atributo");
                    if (!d || !clicaLinha(keltest::findOfClass(d, KEL_CLASS_LIST), envelope))
                      return false;
                    clicaBotao(KelGetHandle("KelListOkButton"));
                    return true;
                  }},
            salvarComo(pasta + "/cancelado.dvp", nullptr)});
  clica("Atributo");
  ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
  // No idle pass has run since: the run waits for its first step when "Cancela" is clicked.
  for (const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
       !janelaDeProcesso() && g_get_monotonic_time() < limite;) {
    drain();
    g_usleep(2000);
  }
  ASSERT_NE(janelaDeProcesso(), nullptr);
  settle();
  clicaBotao(keltest::findOfClass(KelGetHandle("hbox"), KEL_CLASS_BUTTON, 2));
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  EXPECT_EQ(nomesDosArquivos().size(), 2u);
  EXPECT_EQ(processos_numero(), 0);
  // The partial output goes with the run.
  EXPECT_NE(::access((pasta + "/cancelado.dvp").c_str(), F_OK), 0);
  EXPECT_NE(::access((pasta + "/cancelado.dat").c_str(), F_OK), 0);
}

// What a run makes reaches the recovery copy: once the output of "Quantizar" and of every
// attribute "Atributo" offers has been handed over to the project, the project's next snapshot (the copy's content) is, file for
// file, what "Salvar" then writes. An output put into the project's list without the project
// knowing would leave the snapshot with the list it had before the run.
TEST_F(JanelaProjetoArquivosTest, ProdutoDeExecucaoChegaAoInstantaneo)
{
  const GridVolumetrico g(10, 19, 1, 100, 119, 1, 0.0f, 396.0f, 4.0f);
  const std::string entrada =
      escreveVolume(pasta, "entrada", g, "float", [](int t, int i) { return std::sin(0.3f * i + 0.07f * t); });
  associa(entrada);
  // The files a save writes: the project's own two and the objects'; not the volume files.
  auto salvos = [this] {
    std::map<std::string, std::string> m;
    if (DIR* d = opendir(pasta.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "arquivos.pcq" || n == "arquivos.grid" ||
            (n.size() > 4 && n.compare(n.size() - 4, 4, ".ocq") == 0))
          m[n] = leArquivo(pasta + "/" + n);
      }
      closedir(d);
    }
    return m;
  };
  struct Execucao {
    const char* botao;
    int atributo; // the line of the attribute list ("Atributo")
    std::string saida;
  };
  // Every attribute the window offers, from its own list: one it comes to offer is a row here.
  std::vector<Execucao> execucoes{{"Quantizar", -1, pasta + "/quantizado.dvp"}};
  const Lista* atributos = janela->getExecucoes().getPrototiposAtributo();
  for (int i = 0; i < atributos->getNumero(); ++i)
    execucoes.push_back({"Atributo", i, pasta + "/atributo_" + std::to_string(i) + ".dvp"});
  // The input's range is known by now: nothing but the output changes.
  execucoes.push_back({"Quantizar", -1, pasta + "/de_novo.dvp"});
  // The snapshot the next one continues: only what told of a change since is written again.
  janela->projeto->instantaneo();
  for (const Execucao& e : execucoes) {
    SCOPED_TRACE(std::string(e.botao) + (e.atributo >= 0 ? std::string(" ") + atributos->get(e.atributo)->getNome() : ""));
    seleciona(1);
    const bool quantizar = e.atributo < 0;
    encadeia({quantizar ? okDaQuantizacao() : escolheAtributo(e.atributo), salvarComo(e.saida, nullptr)});
    clica(e.botao);
    ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
    ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
    ASSERT_EQ(nomesDosArquivos().back(), e.saida);
    std::map<std::string, std::string> copia;
    for (const CopiaDeRecuperacao::Pedaco& p : janela->projeto->instantaneo())
      copia[p.nome] = p.conteudo();
    janela->projeto->salva();
    const std::map<std::string, std::string> gravados = salvos();
    std::string diferentes;
    for (const auto& a : gravados)
      if (!copia.count(a.first) || copia.at(a.first) != a.second)
        diferentes += a.first + " ";
    for (const auto& c : copia)
      if (!gravados.count(c.first))
        diferentes += c.first + " ";
    EXPECT_EQ(diferentes, "");
    EXPECT_TRUE(std::any_of(copia.begin(), copia.end(),
                            [&](const auto& c) { return c.second.find(e.saida) != std::string::npos; }))
        << "the output is in the copy";
  }
}

namespace {

// A filter that ends at its first step, completed or not, with one result volume; its runs are
// new filters of the same kind, whose deletions it counts.
class FiltroDeTeste : public FiltroVolumetrico {
public:
  FiltroDeTeste(bool conclui, int* apagados) : conclui(conclui), apagados(apagados) { nomeia("Teste"); }
  ~FiltroDeTeste() override { ++*apagados; }
  FiltroVolumetrico* novaInstancia() override { return new FiltroDeTeste(conclui, apagados); }
  void configura(VolumeUChar* volume) override { preparaResultado(volume, "teste_"); }
  void setParametros(int, int) override {}
  int getNumResultados() override { return 1; }
  void getResultados(Volume*** volumes) override { *volumes = resultados.get(); }
  bool concluido() override { return conclui; }
  void executaPasso() override { termina(); }
  bool conclui;
  int* apagados;
};

// A tracker that ends at its first step; it notes its deletion.
class RastreadorDeTeste : public Rastreador {
public:
  RastreadorDeTeste(Horizonte* h, bool* apagado) : apagado(apagado) { horizonte = h; }
  ~RastreadorDeTeste() override { *apagado = true; }
  void executaPasso() override { termina(); }
  bool* apagado;
};

// A kind of run the window does not know: it makes a volume, hands it over once it completed,
// and is deleted by the window that watches it. It notes its deletion and its volume's.
class RunDeTeste : public Processo {
public:
  RunDeTeste(bool conclui, bool* apagado, const GridVolumetrico& grid) : conclui(conclui), apagado(apagado)
  {
    volume = new VolumeUChar(2, 2, 2);
    volume->setGrid(grid);
    volume->setNome("feito_pelo_run");
  }
  ~RunDeTeste() override { *apagado = true; }
  void executaPasso() override { termina(); }
  void entregaProdutos(std::vector<Item*>* itens) override
  {
    if (conclui && volume) {
      itens->push_back(volume);
      volume = nullptr;
    }
  }
  void soltaProdutos(std::vector<Item*>* itens) override
  {
    if (volume)
      itens->push_back(volume);
    volume = nullptr;
  }
  bool isDeQuemObserva() const override { return true; }
  bool conclui;
  bool* apagado;
  VolumeUChar* volume;
};

} // namespace

// A new kind of run answers for itself: watched for the project window, its end deletes it with
// its window, and what a completed run made joins the project through the page of its kind
// (the Volumes list shows it); what a run that did not complete made is freed.
TEST_F(JanelaProjetoArquivosTest, NovoTipoDeExecucaoEntregaPorSiMesmo)
{
  GridVolumetrico g(10, 12, 1, 100, 102, 1, 0.0f, 8.0f, 4.0f);
  for (bool conclui : {true, false}) {
    bool apagado = false;
    RunDeTeste* run = new RunDeTeste(conclui, &apagado, g);
    const std::weak_ptr<bool> vidaDoVolume = run->volume->getVida();
    VolumeUChar* feito = run->volume;
    const int antes = janela->projeto->getVolumes()->getNumero();
    (new JanelaProcesso(run, janela.get()))->mostra();
    run->Processo::inicia();
    ASSERT_TRUE(rodaAte([&] { return KelGetHandle("hbox") == nullptr; })) << conclui;
    EXPECT_TRUE(apagado) << "the run goes with its window";
    EXPECT_EQ(janela->projeto->getVolumes()->getNumero(), antes + (conclui ? 1 : 0)) << conclui;
    if (conclui) {
      EXPECT_EQ(janela->projeto->getVolumes()->indiceDe(feito), antes);
      KelElement* lista = janela->aba<AbaVolumes>()->getLista();
      EXPECT_STREQ(KelGetAttribute(lista, std::to_string(antes + 1).c_str()), "feito_pelo_run");
    } else {
      EXPECT_FALSE(Observavel::existe(vidaDoVolume)) << "what an unfinished run made is freed";
    }
  }
}

// Reports of other windows: a finished filter run adds its result volume only when it
// completed, and its window and its filter go in both cases while the prototype stays; a
// finished tracker goes with its window; a window of another name changes nothing.
TEST_F(JanelaProjetoArquivosTest, NotificacoesDeFiltroEDeOutrasJanelas)
{
  GridVolumetrico g(10, 12, 1, 100, 102, 1, 0.0f, 8.0f, 4.0f);
  for (bool conclui : {false, true}) {
    VolumeUChar* entrada = new VolumeUChar(3, 3, 3);
    entrada->setGrid(g);
    janela->projeto->adicionaVolume(entrada);
    int apagados = 0;
    FiltroDeTeste prototipo(conclui, &apagados);
    const int antes = janela->projeto->getVolumes()->getNumero();
    janela->getExecucoes().iniciaFiltro(&prototipo, entrada);
    // The hand-over deletes the window: its panel's name goes with it.
    ASSERT_TRUE(rodaAte([&] { return KelGetHandle("hbox") == nullptr; })) << conclui;
    EXPECT_EQ(apagados, 1) << "the run's filter, once";
    EXPECT_EQ(prototipo.getEstado(), Processo::PRONTO) << "the prototype never runs";
    EXPECT_EQ(janela->projeto->getVolumes()->getNumero(), antes + (conclui ? 1 : 0)) << conclui;
  }

  // A tracking run watched for the project window: its end deletes the window and the tracker,
  // and leaves the horizon.
  Horizonte horizonte;
  bool apagado = false;
  RastreadorDeTeste* rastreador = new RastreadorDeTeste(&horizonte, &apagado);
  (new JanelaProcesso(rastreador, janela.get()))->mostra();
  rastreador->Processo::inicia();
  ASSERT_TRUE(rodaAte([&] { return KelGetHandle("hbox") == nullptr; }));
  EXPECT_TRUE(apagado);

  class Editor : public Janela {
  public:
    Editor() { setNome("EditorHorizonte"); }
  } editor;
  const int arquivos = janela->projeto->getArquivos()->getNumero();
  janela->notifica(&editor);
  janela->notifica(nullptr);
  EXPECT_EQ(janela->projeto->getArquivos()->getNumero(), arquivos);
}

namespace {

// Counts the main view's redraws while it lives.
class ContaDesenhos : public ScnHandler {
public:
  explicit ContaDesenhos(JanelaVisualizacao* vista) : vista(vista)
  {
    vista->getCanvas3D()->addHandler(this);
    novos();
  }
  ~ContaDesenhos() override { vista->getCanvas3D()->removeHandler(this); }
  const char* className() const override { return "ContaDesenhos"; }
  int drawAfter() override
  {
    ++desenhos;
    return 1;
  }
  // The redraws of the idle passes until nothing is left, counted from the last call.
  int novos()
  {
    for (int n = 0; scnIdleRedraw() != KEL_RESULT_WAIT && n < 100; ++n) {
    }
    const int d = desenhos;
    desenhos = 0;
    return d;
  }

private:
  JanelaVisualizacao* vista;
  int desenhos = 0;
};

} // namespace

// The slice players' reports: the main view redraws when the slice moved, the shown volume
// changed or the process ended, and not otherwise; the player then releases itself and its
// process once (nothing is deleted twice).
TEST_F(JanelaProjetoArquivosTest, NotificacoesDosPlayers)
{
  ContaDesenhos conta(mostraVista());
  auto desenhos = [&conta]() { return conta.novos(); };
  desenhos();
  AnimacaoFatia* animacao = new AnimacaoFatia();
  JanelaAnimacao* janelaAnimacao = new JanelaAnimacao(animacao);
  ComparacaoFatia* comparacao = new ComparacaoFatia();
  JanelaComparacao* janelaComparacao = new JanelaComparacao(comparacao);
  const std::weak_ptr<bool> vidaAnimacao = animacao->getVida(), vidaComparacao = comparacao->getVida();
  janela->notifica(janelaAnimacao);
  janela->notifica(janelaComparacao);
  EXPECT_EQ(desenhos(), 0);
  animacao->termina();
  janela->notifica(janelaAnimacao);
  EXPECT_EQ(desenhos(), 1);
  comparacao->termina();
  janela->notifica(janelaComparacao);
  EXPECT_EQ(desenhos(), 1);
  // The players' own release, on later passes of the loop: each deletes its process.
  EXPECT_TRUE(rodaAte([&] { return !Observavel::existe(vidaAnimacao) && !Observavel::existe(vidaComparacao); }));
}

// A quantisation in which a trace cannot be read (the input cut short while it runs) tells so,
// adds nothing to the project, and its window, input copy and process go.
TEST_F(JanelaProjetoArquivosTest, QuantizacaoComTracoRuimNaoEntrega)
{
  const GridVolumetrico g(10, 39, 1, 100, 139, 1, 0.0f, 396.0f, 4.0f);
  const std::string entrada =
      escreveVolume(pasta, "curto", g, "float", [](int t, int i) { return std::sin(0.1f * t + 0.2f * i); });
  associa(entrada);
  seleciona(1);
  encadeia({okDaQuantizacao(),
            salvarComo(pasta + "/curto_q", nullptr)});
  clica("Quantizar");
  ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
  ASSERT_EQ(::truncate((pasta + "/curto.dat").c_str(), 100 * 100 * 4), 0);
  std::string vista;
  encadeia({caixaDeMensagem(&vista, "arquivos_erro_quantizacao.png")});
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  keltest::endPendingSteps();
  // The reading's own failure, naming the input, follows the message.
  const std::string mensagem = "QuantizaProcesso|Ocorreu algum erro durante a quantização \n\n";
  EXPECT_EQ(vista.substr(0, mensagem.size()), mensagem) << vista;
  EXPECT_NE(vista.find(pasta + "/curto.dat"), std::string::npos) << vista;
  EXPECT_EQ(nomesDosArquivos(), std::vector<std::string>{entrada});
  EXPECT_EQ(janelaDeProcesso(), nullptr);
  EXPECT_EQ(processos_numero(), 0);
  // The partial output goes with the failed run.
  EXPECT_NE(::access((pasta + "/curto_q.dvp").c_str(), F_OK), 0);
  EXPECT_NE(::access((pasta + "/curto_q.dat").c_str(), F_OK), 0);
}

// An attribute run whose samples fail only when they are closed (a full disk) is a failed run:
// it tells so, adds nothing, and leaves no partial output.
TEST_F(JanelaProjetoArquivosTest, AtributoQueFalhaAoFecharNaoEntrega)
{
  // 5 x 10 traces of 16 samples: fewer bytes than the stream's buffer, so every write succeeds
  // and the failure comes at the close.
  const GridVolumetrico g(10, 14, 1, 100, 109, 1, 0.0f, 60.0f, 4.0f);
  const std::string entrada =
      escreveVolume(pasta, "cheio", g, "float", [](int t, int i) { return std::sin(0.1f * t + 0.2f * i); });
  associa(entrada);
  seleciona(1);
  ASSERT_EQ(::symlink("/dev/full", (pasta + "/disco_cheio.dat").c_str()), 0);
  const int envelope = prototipo("Envelope");
  ASSERT_GE(envelope, 0);
  std::string pergunta, vista;
  encadeia({escolheAtributo(envelope), salvarComo(pasta + "/disco_cheio", nullptr),
            alarmeDe("Arquivo", 1, &pergunta)});
  clica("Atributo");
  // The question names the file the writing replaces: where the user's own link leads.
  EXPECT_EQ(pergunta, "O arquivo [/dev/full] já existe.\nSobrescrever?");
  ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
  encadeia({caixaDeMensagem(&vista)});
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  keltest::endPendingSteps();
  // The samples file and the system's reason follow the message.
  EXPECT_EQ(vista, "AtributoProcesso|Erro na finalização do processo\nErro na gravacao de arquivo.\n" + pasta +
                       "/disco_cheio.dat\n\nMensagem do sistema operacional:\n\"" + std::strerror(ENOSPC) + "\"");
  EXPECT_EQ(nomesDosArquivos(), std::vector<std::string>{entrada});
  EXPECT_EQ(processos_numero(), 0);
  // The description was never put in place; the old samples file, a link to the device, stays.
  EXPECT_NE(::access((pasta + "/disco_cheio.dvp").c_str(), F_OK), 0);
  struct stat elo;
  ASSERT_EQ(::lstat((pasta + "/disco_cheio.dat").c_str(), &elo), 0);
  EXPECT_TRUE(S_ISLNK(elo.st_mode));
  EXPECT_EQ(temporariosEm(pasta), std::vector<std::string>{});
}

// Outputs that replace existing files, on a disk that fills up during the run (a file-size
// limit that the new samples pass, set once the run has started): "Envelope", "Conversor (DVP)"
// and "Quantizar" each tell the failure, add nothing, and leave the old description and samples
// byte for byte with no temporary beside them. Without the limit the same output replaces them
// whole.
TEST_F(JanelaProjetoArquivosTest, DiscoCheioGuardaOArquivoAntigo)
{
  // 1271 traces of 500 samples: 2,542,000 bytes of reals, 635,500 quantised.
  const GridVolumetrico g(10, 40, 1, 100, 140, 1, 0.0f, 1996.0f, 4.0f);
  const std::string entrada =
      escreveVolume(pasta, "grande", g, "float", [](int t, int i) { return std::sin(0.05f * i + 0.01f * t); });
  associa(entrada);
  const std::string saida = pasta + "/antigo";
  escreveVolume(pasta, "antigo", GridVolumetrico(10, 14, 1, 100, 119, 1, 0.0f, 1020.0f, 4.0f), "float",
                [](int t, int i) { return float(t * 1000 + i); });
  const std::string antigoDvp = leArquivo(saida + ".dvp"), antigoDat = leArquivo(saida + ".dat");
  ASSERT_EQ(antigoDat.size(), 102400u);
  const std::string falhaDeGravacao =
      "Erro na execucao de Processo.|Erro na gravacao de arquivo.\n" + saida + ".dat\n\n";
  const struct {
    const char* botao;
    const char* atributo; // the prototype chosen, for "Atributo"
    std::string inicio;   // the message begins so
    const char* foto;
  } casos[] = {
      {"Atributo", "Envelope", falhaDeGravacao, "arquivos_disco_cheio_envelope.png"},
      {"Atributo", "Conversor (DVP)", falhaDeGravacao, "arquivos_disco_cheio_conversor.png"},
      {"Quantizar", nullptr, "QuantizaProcesso|Ocorreu algum erro durante a quantização ",
       "arquivos_disco_cheio_quantizacao.png"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.atributo ? c.atributo : c.botao);
    std::string pergunta, vista;
    seleciona(1);
    encadeia({c.atributo ? escolheAtributo(prototipo(c.atributo)) : okDaQuantizacao(), salvarComo(saida, nullptr),
              alarmeDe("Arquivo", 1, &pergunta)});
    clica(c.botao);
    EXPECT_EQ(pergunta, "Os arquivos\n[" + saida + ".dvp]\n[" + saida + ".dat]\njá existem.\nSobrescrever?");
    ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
    {
      LimiteDeTamanho limite(200000);
      encadeia({caixaDeMensagem(&vista, c.foto)});
      ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
      keltest::endPendingSteps();
    }
    EXPECT_EQ(vista.substr(0, c.inicio.size()), c.inicio) << vista;
    // The samples file and the system's reason are told, the quantisation's too.
    EXPECT_NE(vista.find(saida + ".dat"), std::string::npos) << vista;
    EXPECT_NE(vista.find(std::strerror(EFBIG)), std::string::npos) << vista;
    EXPECT_EQ(nomesDosArquivos(), std::vector<std::string>{entrada});
    EXPECT_EQ(processos_numero(), 0);
    EXPECT_TRUE(leArquivo(saida + ".dvp") == antigoDvp);
    EXPECT_TRUE(leArquivo(saida + ".dat") == antigoDat);
    EXPECT_EQ(temporariosEm(pasta), std::vector<std::string>{});
  }

  seleciona(1);
  encadeia({okDaQuantizacao(), salvarComo(saida, nullptr), alarmeDe("Arquivo", 1)});
  clica("Quantizar");
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  EXPECT_EQ(nomesDosArquivos(), (std::vector<std::string>{entrada, saida + ".dvp"}));
  EXPECT_EQ(tamanhoArquivo(saida + ".dat"), g.getNumTracos() * g.getNumTempos());
  ArquivoDVP quantizado((saida + ".dvp").c_str());
  EXPECT_STREQ(quantizado.getTipoAtributo(), "char");
  EXPECT_EQ(std::string(quantizado.getCaminhoDados()), saida + ".dat");
  EXPECT_EQ(temporariosEm(pasta), std::vector<std::string>{});
}

// The transfer-function editors' reports: a 1D table redraws the main view and goes to the
// volume rendering again only when it is the one the rendering uses; a 2D table never redraws
// the main view.
TEST_F(JanelaProjetoArquivosTest, NotificacoesDosEditores)
{
  ContaDesenhos conta(mostraVista());
  auto desenhos = [&conta]() { return conta.novos(); };
  JanelaVV* vv = dynamic_cast<JanelaVV*>(janela->janelaVV);
  JanelaLut1D* editor1 = dynamic_cast<JanelaLut1D*>(janela->janelaLut1D);
  JanelaLut2D* editor2 = dynamic_cast<JanelaLut2D*>(janela->janelaLut2D);
  ASSERT_NE(vv, nullptr);
  ASSERT_NE(editor1, nullptr);
  ASSERT_NE(editor2, nullptr);
  // The windows keep the tables to the end of the program.
  static Lut1D emUso, outra;
  static Lut2DComEstatistica tabela2D;
  vv->setLut1D(&emUso);
  vv->setLut2D(&tabela2D);
  desenhos();

  editor1->setLut1D(&outra);
  janela->notifica(editor1);
  EXPECT_EQ(vv->getLut1D(), &emUso);
  EXPECT_EQ(desenhos(), 1);
  editor1->setLut1D(&emUso);
  janela->notifica(editor1);
  EXPECT_EQ(vv->getLut1D(), &emUso);
  EXPECT_EQ(desenhos(), 1);

  editor2->setLut2D(&tabela2D);
  janela->notifica(editor2);
  EXPECT_EQ(vv->getLut2D(), &tabela2D);
  EXPECT_EQ(desenhos(), 0);
}

// "Conversor (DVP)" of a file of another extension: an output named with ".DVP" in capitals is
// accepted as it stands (extensions compare in lower case), one named ".sgy" is refused.
TEST_F(JanelaProjetoArquivosTest, ConversorDVPComparaSufixosEmMinusculas)
{
  const GridVolumetrico g(10, 12, 1, 100, 102, 1, 0.0f, 40.0f, 4.0f);
  escreveVolume(pasta, "conv", g, "float", [](int t, int i) { return float(t - i); });
  // The same description under another extension: the attribute's input keeps its own name.
  const std::string entrada = pasta + "/conv.DVP";
  ASSERT_EQ(std::rename((pasta + "/conv.dvp").c_str(), entrada.c_str()), 0);
  associa(entrada);
  ASSERT_EQ(nomesDosArquivos().size(), 1u);
  int conversor = -1;
  for (int i = 0; i < janela->getExecucoes().getPrototiposAtributo()->getNumero(); ++i)
    if (std::string(janela->getExecucoes().getPrototiposAtributo()->get(i)->getNome()) == "Conversor (DVP)")
      conversor = i;
  ASSERT_GE(conversor, 0);
  auto escolhe = [conversor] {
    return PassoDeComando{"lista", [conversor] {
                   KelElement* d = passos::popupDeTitulo("Atributo");
                   if (!d || !clicaLinha(keltest::findOfClass(d, KEL_CLASS_LIST), conversor))
                     return false;
                   clicaBotao(KelGetHandle("KelListOkButton"));
                   return true;
                 }};
  };
  std::string vista;
  seleciona(1);
  encadeia({escolhe(), salvarComo(pasta + "/convertido.sgy", nullptr), caixaDeMensagem(&vista), cancelaEscolha()});
  clica("Atributo");
  EXPECT_EQ(vista, "Erro no Calculo de Atributo|Nome do arquivo de saida deve ter sufixo \".dvp\".");
  seleciona(1);
  encadeia({escolhe(), salvarComo(pasta + "/convertido.DVP", nullptr)});
  clica("Atributo");
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  EXPECT_EQ(nomesDosArquivos(), (std::vector<std::string>{entrada, pasta + "/convertido.DVP"}));
}

// A run's window keeps its place when its close box is pressed while the run goes on, and says
// why (nothing else would show it again, and its buttons pause and cancel the run); the run is handed over
// at its end, the window deleted then.
TEST_F(JanelaProjetoArquivosTest, JanelaFechadaAindaEntrega)
{
  const GridVolumetrico g(10, 29, 1, 100, 129, 1, 0.0f, 396.0f, 4.0f);
  const std::string entrada =
      escreveVolume(pasta, "fechada", g, "float", [](int t, int i) { return 1.0f + float((t + i) % 7); });
  associa(entrada);
  seleciona(1);
  encadeia({okDaQuantizacao(),
            salvarComo(pasta + "/fechada_q", nullptr)});
  clica("Quantizar");
  ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
  for (const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
       !janelaDeProcesso() && g_get_monotonic_time() < limite;) {
    drain();
    g_usleep(2000);
  }
  KelElement* dialogo = janelaDeProcesso();
  ASSERT_NE(dialogo, nullptr);
  // Held still, so that the close box surely comes while the run goes on.
  Processo* processo = janela->getExecucoes().emCurso()[0].processo;
  processo->pausa();
  ASSERT_EQ(processo->getEstado(), Processo::SUSPENSO);
  // It says why it stays.
  std::string porque;
  encadeia({caixaDeMensagem(&porque)});
  keltest::closeBox(kelgtkWidget(dialogo));
  settle();
  EXPECT_EQ(porque.rfind("Processo|O processo", 0), 0u) << porque;
  EXPECT_EQ(janelaDeProcesso(), dialogo);
  ASSERT_EQ(janela->getExecucoes().emCurso().size(), 1u);
  processo->continua();
  ASSERT_TRUE(rodaAte([&] { return janela->getExecucoes().emCurso().empty(); }));
  EXPECT_EQ(nomesDosArquivos(), (std::vector<std::string>{entrada, pasta + "/fechada_q.dvp"}));
  EXPECT_EQ(KelGetHandle("hbox"), nullptr);
}
