// The road from a path to a volume file: the extension rule, DVP and multi-part files opened
// directly (and their faults reported), and SEG-Y files through the reading-parameters dialog
// and the geometry scan in a process window, driven by real clicks on a cube segyio wrote: the
// file's geometry against segyio's, a wrong key byte and its correction, "Cancela" during the
// scan, cancelling the dialog, and a signed copy opened without any scan.
#include "ApoioArquivos.h"
#include "ApoioCuboSegyio.h"
#include "ApoioDialogos.h"
#include "ApoioLevantamentoPartes.h"
#include "KelCtlLeakSuppressions.h"
#include "ApoioProcesso.h"
#include "ApoioPython.h"
#include "ApoioSegY.h"
#include "ReceitasSegY.h"
#include "VarreduraRetida.h"

#include "ArquivoDVP.h"
#include "ArquivoSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "criaArquivoVolumetrico.h"
#include "ApoioRequisitos.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The cube, written once per run.
const std::string& cubo(Geometria* g)
{
  return cuboSegyio(pastaDeTeste("fabrica") + "/cubo.sgy", g);
}

class CriaArquivoVolumetricoTest : public DialogoFixture {
protected:
  // Steps run one after another from the loops of the dialogs: each is tried again until it
  // reports that it has done its part.
  void roteiro(std::vector<std::function<bool()>> passos)
  {
    auto indice = std::make_shared<size_t>(0);
    auto lista = std::make_shared<std::vector<std::function<bool()>>>(std::move(passos));
    keltest::answerLater("roteiro", [indice, lista]() {
      while (*indice < lista->size() && (*lista)[*indice]())
        ++*indice;
      return *indice == lista->size();
    });
  }

  // The reading-parameters dialog on screen (its modal run), else null.
  static KelElement* dialogoSegY()
  {
    KelElement* d = keltest::shownPopup();
    const char* t = d ? KelGetAttribute(d, "TITLE") : nullptr;
    return t != nullptr && std::string(t) == "Parâmetros de Leitura de Arquivo SEGY" ? d : nullptr;
  }

  // Types the inline byte then presses a button of the dialog ("Ok" 0, "Cancelar" 2).
  static std::function<bool()> responde(int botao, const char* byteInline = nullptr)
  {
    return [=]() {
      KelElement* d = dialogoSegY();
      if (d == nullptr)
        return false;
      if (byteInline != nullptr) {
        KelElement* campo = keltest::findOfClass(d, KEL_CLASS_TEXT, 0);
        KelSetFocus(campo);
        drain();
        keltest::retype(kelgtkWidget(d), byteInline);
        drain();
        EXPECT_EQ(str(KelGetAttribute(campo, "VALUE")), byteInline);
      }
      clicaBotao(keltest::findOfClass(d, KEL_CLASS_BUTTON, botao));
      return true;
    };
  }

  // The process window of the scan, once on screen: photographed when named, its "Cancela"
  // pressed when asked. Polled from every flush of the scan's loop.
  struct Processo {
    bool visto = false;
    bool soCancela = false;
    guint fonte = 0;
    // The watch ends once the factory has returned.
    void para()
    {
      if (fonte != 0 && g_main_context_find_source_by_id(nullptr, fonte) != nullptr)
        g_source_remove(fonte);
      fonte = 0;
    }
    ~Processo() { para(); }
  };
  // retida, when given, is let go and the scan cancelled.
  static void vigiaProcesso(Processo* p, VarreduraRetida* retida, const char* foto)
  {
    struct Dados {
      Processo* p;
      VarreduraRetida* retida;
      const char* foto;
    };
    p->fonte = g_timeout_add_full(G_PRIORITY_HIGH, 0, [](gpointer d) -> gboolean {
      Dados* dados = static_cast<Dados*>(d);
      KelElement* painel = KelGetHandle("hbox2");
      KelElement* janela = painel ? KelGetDialog(painel) : nullptr;
      GtkWidget* w = janela ? kelgtkWidget(janela) : nullptr;
      if (w == nullptr || !gtk_widget_get_mapped(w))
        return G_SOURCE_CONTINUE;
      gtk_container_check_resize(GTK_CONTAINER(w));
      dados->p->visto = true;
      dados->p->soCancela = str(KelGetAttribute(KelGetParent(painel), "VALUE")) == "hbox2";
      if (dados->foto)
        fotografa(janela, dados->foto);
      if (dados->retida) {
        // Let go first: the press ends the scan at once, waiting for its thread.
        dados->retida->solta();
        clicaBotao(keltest::findOfClass(painel, KEL_CLASS_BUTTON, 0));
      }
      dados->p->fonte = 0;
      return G_SOURCE_REMOVE;
    }, new Dados{p, retida, foto}, [](gpointer d) { delete static_cast<Dados*>(d); });
  }

  static void confereGeometria(ArquivoVolumetrico* a, const Geometria& g)
  {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getInlineInicial(), g.il0);
    EXPECT_EQ(a->getInlineFinal(), g.il1);
    EXPECT_EQ(a->getInlineIncremento(), g.ilInc);
    EXPECT_EQ(a->getCrosslineInicial(), g.xl0);
    EXPECT_EQ(a->getCrosslineFinal(), g.xl1);
    EXPECT_EQ(a->getCrosslineIncremento(), g.xlInc);
    EXPECT_EQ(a->getGrid()->getNumTempos(), g.amostras);
    EXPECT_NEAR(a->getTempoIncremento(), g.intervalo, 1e-6);
    EXPECT_NEAR(a->getTempoInicial(), g.inicio, 1e-6);
  }

  // No dialog of the toolkit left on screen.
  static int janelasVisiveis()
  {
    int n = 0;
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next)
      if (gtk_widget_get_visible(GTK_WIDGET(l->data)))
        ++n;
    g_list_free(tops);
    return n;
  }
};

} // namespace

TEST_F(CriaArquivoVolumetricoTest, ExtensaoEscolheOCaminho)
{
  const std::string dir = pastaDeTeste("fabrica_extensao");
  // Two DVP volumes the program writes, with the extension in either case.
  const GridVolumetrico g(1, 3, 1, 10, 12, 1, 0.0f, 8.0f, 4.0f);
  for (const char* nome : {"/vol.DVP", "/vol.dvp"}) {
    ArquivoDVP escrito;
    escrito.setNomeArquivo((dir + nome).c_str());
    escrito.setTipoAtributo("float");
    escrito.setGrid(g);
    ASSERT_TRUE(escrito.iniciaEscrita());
    std::vector<float> traco(3, 1.5f);
    for (int i = 0; i < 9; ++i)
      ASSERT_TRUE(escrito.gravaTraco(traco.data()));
    ASSERT_TRUE(escrito.terminaEscrita());
  }
  escreveArquivo(dir + "/.dvp", "DVP2.0\n");
  escreveArquivo(dir + "/vol.sgy.bak", "x");
  GravadorMensagens mensagens;
  struct Caso {
    std::string caminho;
    bool abre;
  } casos[] = {
      {dir + "/vol.DVP", true},           {dir + "/vol.dvp", true},
      {".dvp", false},                    {dir + "/.dvp", false}, // the dot after the folder's slash counts
      {"vol.sgy.bak", false},             {"C:\\proj.d\\volume", false},
      {"semextensao", false},             {"", false},
      {"vol.", false},
  };
  for (const Caso& c : casos) {
    std::unique_ptr<ArquivoVolumetrico> a(criaArquivoVolumetrico(c.caminho.c_str()));
    if (c.caminho == dir + "/.dvp") {
      // "/.dvp" has its dot past position 0: it is a DVP path, and a bad description.
      EXPECT_EQ(a, nullptr);
      continue;
    }
    EXPECT_EQ(a != nullptr, c.abre) << c.caminho;
    if (a) {
      EXPECT_EQ(a->getInlineFinal(), 3) << c.caminho;
      EXPECT_EQ(a->getCrosslineInicial(), 10) << c.caminho;
    }
  }
  EXPECT_EQ(criaArquivoVolumetrico(nullptr), nullptr);
  // Only the bad description spoke.
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro em Arquivo Volumetrico");
}

TEST_F(CriaArquivoVolumetricoTest, DescricaoRuimDeDVPOuMSYRelatada)
{
  const std::string dir = pastaDeTeste("fabrica_ruins");
  escreveArquivo(dir + "/ruim.dvp", "isto nao e um volume\n");
  GravadorMensagens mensagens;
  for (const std::string& c : {dir + "/ruim.dvp", dir + "/faltando.DVP", dir + "/faltando.msy"}) {
    GravadorMensagens::lista().clear();
    EXPECT_EQ(criaArquivoVolumetrico(c.c_str()), nullptr) << c;
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u) << c;
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro em Arquivo Volumetrico") << c;
    EXPECT_FALSE(GravadorMensagens::lista()[0].second.empty()) << c;
  }
}

TEST_F(CriaArquivoVolumetricoTest, ExtensoesSegYVaoAoDialogo)
{
  // A missing SEG-Y file fails in the dialog's constructor, whose exception reaches the caller:
  // so each of these extensions took the SEG-Y road.
  for (const char* c : {"faltando.sgy", "faltando.SEGY", "vol.parte001", "vol.PARTE12x"}) {
    bool lancou = false;
    try {
      delete criaArquivoVolumetrico(c);
    } catch (const ExcecaoBase&) {
      lancou = true;
    }
    EXPECT_TRUE(lancou) << c;
  }
}

TEST_F(CriaArquivoVolumetricoTest, CuboDoSegyioConfirmadoComOkVarreEDaOArquivo)
{
  Geometria g;
  const std::string caminho = cubo(&g);
  if (caminho.empty())
    FALTA_REQUISITO("python3-segyio");
  Processo processo;
  roteiro({[]() {
             if (KelElement* d = dialogoSegY()) {
               fotografa(d, "fabrica_dialogo_segy.png");
               return true;
             }
             return false;
           },
           [&processo]() {
             vigiaProcesso(&processo, nullptr, "fabrica_processo.png");
             return true;
           },
           responde(0)});
  std::unique_ptr<ArquivoVolumetrico> a(criaArquivoVolumetrico(caminho.c_str()));
  processo.para();
  EXPECT_TRUE(processo.visto) << "the scan showed its window";
  EXPECT_TRUE(processo.soCancela) << "with only its \"Cancela\"";
  confereGeometria(a.get(), g);
  drain();
  EXPECT_EQ(janelasVisiveis(), 0);

  // The program's signed copy opens at once: no scan, no process window.
  ArquivoSegY* segy = dynamic_cast<ArquivoSegY*>(a.get());
  ASSERT_NE(segy, nullptr);
  const std::string copia = arquivoDeTeste("fabrica_assinado.sgy");
  std::unique_ptr<ArquivoVolumetrico> gravavel(segy->criaCopiaGravavel());
  ASSERT_NE(gravavel, nullptr);
  gravavel->setNomeArquivo(copia.c_str());
  ASSERT_TRUE(a->iniciaLeitura());
  ASSERT_TRUE(gravavel->iniciaEscrita());
  std::vector<float> traco(static_cast<size_t>(g.amostras));
  std::vector<unsigned char> header(a->getTamanhoHeaderTraco());
  while (a->leTraco(header.data(), traco.data()))
    ASSERT_TRUE(gravavel->gravaTraco(header.data(), traco.data()));
  a->terminaLeitura();
  ASSERT_TRUE(gravavel->terminaEscrita());
  gravavel.reset();

  Processo semProcesso;
  roteiro({[&semProcesso]() {
             vigiaProcesso(&semProcesso, nullptr, nullptr);
             return true;
           },
           responde(0)});
  std::unique_ptr<ArquivoVolumetrico> b(criaArquivoVolumetrico(copia.c_str()));
  semProcesso.para();
  confereGeometria(b.get(), g);
  EXPECT_FALSE(semProcesso.visto);
}

TEST_F(CriaArquivoVolumetricoTest, ByteErradoMostraOErroEODialogoDeNovo)
{
  Geometria g;
  const std::string caminho = cubo(&g);
  if (caminho.empty())
    FALTA_REQUISITO("python3-segyio");
  GravadorMensagens mensagens;
  int dialogos = 0;
  roteiro({responde(0, "1"),
           [&dialogos]() {
             // The dialog again, after the error.
             if (dialogoSegY() == nullptr || GravadorMensagens::lista().empty())
               return false;
             ++dialogos;
             return true;
           },
           responde(0, "193")});
  std::unique_ptr<ArquivoVolumetrico> a(criaArquivoVolumetrico(caminho.c_str()));
  EXPECT_EQ(dialogos, 1);
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na criacao do arquivo SegY");
  confereGeometria(a.get(), g);
}

TEST_F(CriaArquivoVolumetricoTest, CancelaNaVarreduraVoltaAoDialogoECancelarDaNulo)
{
  Geometria g;
  const std::string caminho = cubo(&g);
  if (caminho.empty())
    FALTA_REQUISITO("python3-segyio");
  GravadorMensagens mensagens;
  // A scan of this small file would end before the window could be answered.
  VarreduraRetida retida;
  Processo processo;
  roteiro({[&processo, &retida]() {
             vigiaProcesso(&processo, &retida, nullptr);
             return true;
           },
           responde(0),
           // "Cancela" in the process window brings the dialog back; then it is cancelled.
           responde(2)});
  ArquivoVolumetrico* a = criaArquivoVolumetrico(caminho.c_str(), &retida);
  processo.para();
  EXPECT_EQ(a, nullptr);
  delete a;
  EXPECT_TRUE(processo.visto);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
  drain();
  EXPECT_EQ(janelasVisiveis(), 0) << "no window is left";
  EXPECT_EQ(KelGetHandle("hbox2"), nullptr) << "the process window is gone";

  // The close box of the dialog cancels as well.
  roteiro({[]() {
    KelElement* d = dialogoSegY();
    if (d == nullptr)
      return false;
    keltest::closeBox(kelgtkWidget(d));
    return true;
  }});
  EXPECT_EQ(criaArquivoVolumetrico(caminho.c_str()), nullptr);
}

// A file with no sample count anywhere (binary header and traces say 0) cannot show its traces:
// "Criar de arquivo" says so, naming both counts, instead of doing nothing.
TEST_F(CriaArquivoVolumetricoTest, SemNumeroDeAmostrasDizPorQue)
{
  receitas_segy::Receita r = receitas_segy::cubo("sem_amostras");
  r.amostrasBinario = 0;
  r.amostrasTraco = 0;
  const std::string caminho = pastaDeTeste("fabrica") + "/sem_amostras.sgy";
  ASSERT_TRUE(r.grava(caminho));
  GravadorMensagens mensagens;
  EXPECT_EQ(criaArquivoVolumetrico(caminho.c_str()), nullptr);
  EXPECT_EQ(dialogoSegY(), nullptr);
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na criacao do arquivo SegY");
  const std::string texto = GravadorMensagens::lista()[0].second;
  EXPECT_NE(texto.find("Numero de amostras por traco nulo: o cabecalho binario diz 0 (bytes 3221-3222) e o "
                       "primeiro traco diz 0"),
            std::string::npos)
      << texto;
}

// A survey segyio wrote in five parts, opened from its description with the keys typed at 189
// and 193. With its third part cut short inside its last trace, "Ok" is refused as the scan
// refuses a single file cut short, naming the part and where it is cut, and the dialog comes
// back; with the part whole again and 100 bytes after the fourth part's last trace, the volume
// opens, the bytes passed over are told by part, and the whole grid reads.
TEST_F(CriaArquivoVolumetricoTest, LevantamentoComParteTruncadaRecusadoNomeandoAParte)
{
  const std::string pasta = pastaDeTeste("fabrica_parte_truncada");
  std::string saida;
  if (!levantamentoEmPartes(pasta, &saida))
    FALTA_REQUISITO("python3-segyio: " + saida);
  const std::string descricao = pasta + "/levantamento.msy";
  const std::string terceira = pasta + "/levantamento.parte003";
  const std::string inteira = leArquivo(terceira);
  ASSERT_EQ(inteira.size(), static_cast<size_t>(3600 + 21 * BYTES_TRACO_LEVANTAMENTO));
  escreveArquivo(terceira, inteira.substr(0, inteira.size() - 40));

  // Types both keys and presses "Ok".
  auto okComChaves = []() -> bool {
    KelElement* d = dialogoSegY();
    if (d == nullptr)
      return false;
    for (int i = 0; i < 2; ++i) {
      KelElement* campo = keltest::findOfClass(d, KEL_CLASS_TEXT, i);
      KelSetFocus(campo);
      drain();
      keltest::retype(kelgtkWidget(d), i == 0 ? "189" : "193");
      drain();
    }
    clicaBotao(keltest::findOfClass(d, KEL_CLASS_BUTTON, 0));
    return true;
  };
  GravadorMensagens mensagens;
  int dialogos = 0;
  roteiro({okComChaves,
           [&dialogos]() {
             if (dialogoSegY() == nullptr || GravadorMensagens::lista().empty())
               return false;
             ++dialogos;
             return true;
           },
           responde(2)});
  EXPECT_EQ(criaArquivoVolumetrico(descricao.c_str()), nullptr);
  EXPECT_EQ(dialogos, 1) << "the dialog came back after the refusal";
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro em Arquivo Volumetrico");
  const std::string esperado = "A parte " + terceira + " (3 de 5) esta truncada: as amostras do traco em " +
                               std::to_string(inteira.size() - BYTES_TRACO_LEVANTAMENTO) +
                               " terminam depois do fim do arquivo.\nO arquivo (" +
                               std::to_string(inteira.size() - 40) + " bytes) é mais curto do que seu cabeçalho promete.";
  EXPECT_NE(GravadorMensagens::lista()[0].second.find(esperado), std::string::npos)
      << GravadorMensagens::lista()[0].second;
  drain();
  EXPECT_EQ(janelasVisiveis(), 0);

  escreveArquivo(terceira, inteira);
  const std::string quarta = pasta + "/levantamento.parte004";
  escreveArquivo(quarta, leArquivo(quarta) + std::string(100, 'z'));
  GravadorMensagens::lista().clear();
  roteiro({okComChaves});
  std::unique_ptr<ArquivoVolumetrico> a(criaArquivoVolumetrico(descricao.c_str()));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Arquivo SegY");
  EXPECT_NE(GravadorMensagens::lista()[0].second.find("A parte " + quarta +
                                                      " (4 de 5) tem 100 bytes depois do ultimo traco inteiro"),
            std::string::npos)
      << GravadorMensagens::lista()[0].second;
  const GridVolumetrico* g = a->getGrid();
  EXPECT_EQ(g->getNumTracos(), 120);
  std::vector<float> bloco(static_cast<size_t>(g->getNumTracos()) * g->getNumTempos());
  ASSERT_TRUE(a->iniciaLeitura());
  EXPECT_TRUE(a->leBloco(bloco.data()));
  a->terminaLeitura();
  // Inline 109, crossline 11, sample 5, as segyio wrote it.
  EXPECT_NEAR(bloco[(9 * 12 + 10) * 20 + 5], 5.0 + 109.0 + 11.0 / 100.0, 1e-4);
}
