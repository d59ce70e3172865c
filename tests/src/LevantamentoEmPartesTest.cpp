// A survey gathered from several SEG-Y files that segyio wrote, as "Criar de arquivo" gathers
// the files chosen together: the reading dialog answered (inline and crossline typed at 189 and
// 193, where the files keep them), the parts ordered by their inline ranges whatever the order
// chosen, the summary before anything is written, the description written through the set
// writer and read back equal to segyio's reading of the files; parts that cannot make one survey
// are refused naming the file and why, and nothing is written; a second writer of the set holds
// its lock and the writing is refused.
#include "ApoioArquivos.h"
#include "ApoioDialogos.h"
#include "ApoioPartesSegyio.h"
#include "ApoioPassos.h"
#include "ApoioProjeto.h"
#include "ApoioProcesso.h"
#include "ApoioRequisitos.h"
#include "KelCtlLeakSuppressions.h"

#include "ArquivoMultiSegY.h"
#include "ArquivoVolumetrico.h"
#include "GravacaoConjunto.h"
#include "GridVolumetrico.h"
#include "LevantamentoEmPartes.h"
#include "SegY.h"
#include "criaLevantamentoEmPartes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const DIALOGO_SEGY = "Parâmetros de Leitura de Arquivo SEGY";

// The names in a folder.
std::vector<std::string> nomes(const std::string& pasta)
{
  std::vector<std::string> r;
  if (DIR* d = opendir(pasta.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        r.push_back(e->d_name);
    closedir(d);
  }
  std::sort(r.begin(), r.end());
  return r;
}

class LevantamentoEmPartesTest : public DialogoFixture {
protected:
  // The parts written into a clean folder; their paths.
  std::vector<std::string> escreve(const std::string& caso, const std::vector<ParteSegyio>& partes)
  {
    pasta = pastaDeProjetoLimpa("partes_" + caso);
    leituras = pastaDeProjetoLimpa("partes_" + caso + "_segyio");
    std::string saida;
    const bool feito = gravaPartesSegyio(pasta, leituras, partes, &saida);
    EXPECT_TRUE(feito) << saida;
    std::vector<std::string> caminhos;
    for (const ParteSegyio& p : partes)
      caminhos.push_back(pasta + "/" + p.nome);
    return caminhos;
  }

  // The reading dialog: inline and crossline typed over the defaults, then "Ok" (or
  // "Cancelar" when cancela).
  static passos::Passo leitura(bool cancela = false)
  {
    return [=]() {
      KelElement* d = passos::popupDeTitulo(DIALOGO_SEGY);
      if (!d)
        return false;
      if (!cancela) {
        const char* valores[2] = {"189", "193"};
        for (int i = 0; i < 2; ++i) {
          KelElement* campo = keltest::findOfClass(d, KEL_CLASS_TEXT, i);
          KelSetFocus(campo);
          drain();
          keltest::retype(kelgtkWidget(d), valores[i]);
          drain();
        }
      }
      clicaBotao(keltest::findOfClass(d, KEL_CLASS_BUTTON, cancela ? 2 : 0));
      return true;
    };
  }

  // A message of the flow, noted once it has been shown (mostraMensagem goes to the recorder).
  static passos::Passo mensagemVista()
  {
    return []() { return !GravadorMensagens::lista().empty(); };
  }

  // A step that notes the summary's text and answers it.
  static passos::Passo resumo(int botao, std::string* texto, const char* foto = nullptr)
  {
    return [=]() {
      KelElement* d = passos::popupDeTitulo("Levantamento em partes");
      if (!d || !KelGetHandle("KelAlarmButton1"))
        return false;
      GtkWidget* w = kelgtkWidget(d);
      std::function<void(GtkWidget*)> junta = [&](GtkWidget* x) {
        if (GTK_IS_LABEL(x))
          *texto += std::string(gtk_label_get_text(GTK_LABEL(x))) + "\n";
        if (GTK_IS_CONTAINER(x)) {
          GList* filhos = gtk_container_get_children(GTK_CONTAINER(x));
          for (GList* l = filhos; l; l = l->next)
            junta(GTK_WIDGET(l->data));
          g_list_free(filhos);
        }
      };
      junta(w);
      if (foto)
        fotografaTela(d, foto);
      passos::clica(KelGetHandle(("KelAlarmButton" + std::to_string(botao)).c_str()));
      return true;
    };
  }

  std::string pasta, leituras;
};

// Neither the order chosen nor the names' order is the inlines' order.
const std::vector<ParteSegyio> TRES = {
    {"centro.sgy", 5, 8, 1, 10},
    {"norte.sgy", 9, 12, 1, 10},
    {"sul.sgy", 1, 4, 1, 10},
};

} // namespace

TEST_F(LevantamentoEmPartesTest, TresArquivosFazemOLevantamentoQueSegyioLe)
{
  REQUER(temSegyio(), "python3-segyio");
  // Chosen out of order: the parts go by their inlines.
  std::vector<std::string> arquivos = escreve("tres", TRES);
  GravadorMensagens mensagens;
  std::string texto;
  passos::roteiro({leitura(), resumo(1, &texto, "levantamento_em_partes_resumo.png")});
  std::string descricao;
  std::unique_ptr<ArquivoVolumetrico> a(criaLevantamentoEmPartes(arquivos, &descricao));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
  EXPECT_EQ(descricao, pasta + "/levantamento.msy");
  // The summary: the parts in order, the survey, where it goes.
  EXPECT_NE(texto.find("3 arquivos, em ordem de inline:\n"
                       "  1. sul.sgy: inlines 1 a 4, crosslines 1 a 10, 40 tracos\n"
                       "  2. centro.sgy: inlines 5 a 8, crosslines 1 a 10, 40 tracos\n"
                       "  3. norte.sgy: inlines 9 a 12, crosslines 1 a 10, 40 tracos\n"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("Levantamento: inlines 1 a 12 (incremento 1), crosslines 1 a 10 (incremento 1)\n"
                       "Tempo: 0 a 96 ms (intervalo 4 ms), 25 amostras por traco\nTracos: 120\n"
                       "Nos do grid sem traco: 0 de 120\n"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find(pasta + "/levantamento.msy"), std::string::npos) << texto;
  // Only the description is new: nothing of the set writer is left.
  EXPECT_EQ(nomes(pasta),
            (std::vector<std::string>{"centro.sgy", "levantamento.msy", "norte.sgy", "sul.sgy"}));

  // The file the flow opened and the description read again, as the project reads it: every
  // sample equals segyio's reading of the three files.
  const auto segyio = leituraSegyio(leituras, TRES);
  ASSERT_EQ(segyio.size(), 120u);
  ArquivoMultiSegY* m = dynamic_cast<ArquivoMultiSegY*>(a.get());
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->getNumPartes(), 3);
  EXPECT_EQ(m->getEntrada(0).nomeArquivo, pasta + "/sul.sgy");
  EXPECT_EQ(m->getEntrada(1).nomeArquivo, pasta + "/centro.sgy");
  EXPECT_EQ(m->getEntrada(2).nomeArquivo, pasta + "/norte.sgy");
  const GridVolumetrico g(*m->getGrid());
  EXPECT_EQ(g.getInlineInicial(), 1);
  EXPECT_EQ(g.getInlineFinal(), 12);
  EXPECT_EQ(g.getCrosslineInicial(), 1);
  EXPECT_EQ(g.getCrosslineFinal(), 10);
  EXPECT_EQ(g.getNumTempos(), 25);
  EXPECT_NEAR(g.getTempoIncremento(), 4.0f, 1e-6);
  // The corners where the traces' coordinates put them.
  double c[8];
  g.getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  const int il[4] = {1, 1, 12, 12}, xl[4] = {1, 10, 1, 10};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(c[2 * k], coordXPartes(il[k], xl[k]), 0.01) << k;
    EXPECT_NEAR(c[2 * k + 1], coordYPartes(il[k], xl[k]), 0.01) << k;
  }
  ASSERT_TRUE(m->iniciaLeitura(g));
  std::vector<float> bloco(static_cast<size_t>(g.getNumTracos()) * g.getNumTempos());
  ASSERT_TRUE(m->leBloco(bloco.data()));
  m->terminaLeitura();
  size_t k = 0, diferentes = 0;
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 10; ++j) {
      const std::vector<float>& v = segyio.at({i, j});
      for (int t = 0; t < 25; ++t, ++k)
        if (bloco[k] != v[static_cast<size_t>(t)] && ++diferentes < 5)
          ADD_FAILURE() << "inline " << i << " crossline " << j << " sample " << t << ": " << bloco[k] << " against "
                        << v[static_cast<size_t>(t)];
    }
  EXPECT_EQ(diferentes, 0u);
}

// Parts that cannot make one survey: refused after the dialog's "Ok", naming the file and why;
// the dialog comes back (cancelled here) and nothing is written.
TEST_F(LevantamentoEmPartesTest, PartesIncoerentesSaoRecusadasSemGravarNada)
{
  REQUER(temSegyio(), "python3-segyio");
  struct Caso {
    const char* nome;
    std::vector<ParteSegyio> partes;
    const char* arquivo; // the file the refusal names
    const char* motivo;  // and its words
  };
  ParteSegyio menos{"b.sgy", 5, 8, 1, 10};
  menos.amostras = 20;
  ParteSegyio intervalo{"b.sgy", 5, 8, 1, 10};
  intervalo.intervalo = 2000;
  ParteSegyio formato{"b.sgy", 5, 8, 1, 10};
  formato.formato = 1;
  ParteSegyio passo{"b.sgy", 5, 8, 1, 9};
  passo.passoXl = 2;
  const Caso casos[] = {
      {"sobreposicao", {{"a.sgy", 1, 5, 1, 10}, {"b.sgy", 5, 8, 1, 10}}, "a.sgy", "se sobrepoem"},
      {"contida", {{"a.sgy", 1, 8, 1, 10}, {"b.sgy", 3, 4, 1, 10}}, "a.sgy", "se sobrepoem"},
      {"amostras", {{"a.sgy", 1, 4, 1, 10}, menos}, "b.sgy", "tem 20 amostras por traco"},
      {"intervalo", {{"a.sgy", 1, 4, 1, 10}, intervalo}, "b.sgy", "intervalo de amostragem de 2000 us"},
      {"formato", {{"a.sgy", 1, 4, 1, 10}, formato}, "b.sgy", "no formato 1"},
      {"crosslines", {{"a.sgy", 1, 4, 1, 10}, passo}, "b.sgy", "nao cabem no grid das crosslines"},
      {"deslocadas", {{"a.sgy", 1, 4, 1, 10, 25, 4000, 5, 2}, {"b.sgy", 5, 8, 2, 10, 25, 4000, 5, 2}}, "b.sgy",
       "nao cabem no grid das crosslines"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::vector<std::string> arquivos = escreve(c.nome, c.partes);
    const std::vector<std::string> antes = nomes(pasta);
    GravadorMensagens mensagens;
    passos::roteiro({leitura(), mensagemVista(), leitura(true)});
    std::string descricao;
    std::unique_ptr<ArquivoVolumetrico> a(criaLevantamentoEmPartes(arquivos, &descricao));
    keltest::endPendingSteps();
    EXPECT_EQ(a, nullptr);
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Levantamento em partes");
    const std::string& texto = GravadorMensagens::lista()[0].second;
    EXPECT_NE(texto.find(pasta + "/" + c.arquivo), std::string::npos) << texto;
    EXPECT_NE(texto.find(c.motivo), std::string::npos) << texto;
    EXPECT_EQ(nomes(pasta), antes) << "something was written";
  }
}

// The description is a set the program writes one writer at a time: while another holds it,
// the writing is refused with the writer's words and nothing is written; "Não" to the summary
// writes nothing either; an existing description is replaced only after the one question.
TEST_F(LevantamentoEmPartesTest, TravaResumoESubstituicao)
{
  REQUER(temSegyio(), "python3-segyio");
  const std::vector<std::string> arquivos = escreve("trava", TRES);
  const std::string msy = pasta + "/levantamento.msy";
  std::string texto, descricao;
  {
    GravadorMensagens mensagens;
    passos::roteiro({leitura(), resumo(2, &texto)});
    EXPECT_EQ(criaLevantamentoEmPartes(arquivos, &descricao), nullptr);
    EXPECT_TRUE(GravadorMensagens::lista().empty());
    EXPECT_EQ(nomes(pasta).size(), 3u) << "\"Não\" wrote something";
  }
  {
    // Another writer of the set (another copy of the program) holds its lock.
    GravacaoConjunto outro(pasta, "levantamento.msy", ArquivoMultiSegY::aceitaDoConjunto(msy));
    outro.inicia();
    GravadorMensagens mensagens;
    passos::roteiro({leitura(), resumo(1, &texto)});
    EXPECT_EQ(criaLevantamentoEmPartes(arquivos, &descricao), nullptr);
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Levantamento em partes");
    EXPECT_NE(GravadorMensagens::lista()[0].second.find("levantamento.msy"), std::string::npos)
        << GravadorMensagens::lista()[0].second;
    struct stat s;
    EXPECT_NE(::stat(msy.c_str(), &s), 0) << "written under another writer's lock";
  }
  escreveArquivo(msy, "antigo\n");
  {
    // "Não" to the replace question keeps the old file.
    passos::roteiro({leitura(), resumo(1, &texto), passos::alarme("Arquivo", 2)});
    EXPECT_EQ(criaLevantamentoEmPartes(arquivos, &descricao), nullptr);
    EXPECT_EQ(leArquivo(msy), "antigo\n");
  }
  {
    passos::roteiro({leitura(), resumo(1, &texto), passos::alarme("Arquivo", 1)});
    std::unique_ptr<ArquivoVolumetrico> a(criaLevantamentoEmPartes(arquivos, &descricao));
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(leArquivo(msy).rfind("Levantamento em 3 partes\n", 0), 0u);
  }
  for (const std::string& n : nomes(pasta))
    EXPECT_TRUE(n.find(".tmp-") == std::string::npos && n.find(".lista") == std::string::npos) << n;
}

// The proposed description's name: the parts' common start without what tells them apart.
TEST(LevantamentoEmPartes, NomeProposto)
{
  struct Caso {
    std::vector<std::string> arquivos;
    std::string esperado;
  } casos[] = {
      {{"/d/cubo1.sgy", "/d/cubo2.sgy"}, "/d/cubo.msy"},
      {{"/d/f3_il100.sgy", "/d/f3_il101.sgy"}, "/d/f3_il.msy"},
      {{"/d/norte.sgy", "/d/sul.sgy"}, "/d/levantamento.msy"},
      {{"/d/a-1.segy", "/d/a-2.segy"}, "/d/a.msy"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(LevantamentoEmPartes::caminhoProposto(c.arquivos), c.esperado);
}
