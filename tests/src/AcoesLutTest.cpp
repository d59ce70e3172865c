// The create, load, save and copy steps of the transfer functions, answered dialog by dialog on
// Xvfb: names typed into the forms, paths into the file chooser, the overwrite and copy questions
// answered. A table saved, loaded and saved again gives the same bytes; unreadable files and
// failed writes are reported and add nothing. Pictures of the dialogs are saved.
#include "ApoioComandos.h"
#include "ApoioPassos.h"

#include "AcoesLut.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Projeto.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "KelCtlLeakSuppressions.h"

namespace {

std::string conteudo(const std::string& caminho)
{
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class AcoesLutTest : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    pasta = std::string(TARN_TEST_OUTPUT) + "/acoes_lut";
    ::mkdir(TARN_TEST_OUTPUT, 0777);
    ::mkdir(pasta.c_str(), 0777);
    projeto.reset(new Projeto("tabelas", pasta.c_str(), "Tempo", GridVolumetrico(1, 4, 1, 1, 4, 1, 0.0f, 12.0f, 4.0f)));
  }
  void TearDown() override
  {
    projeto.reset();
    ComandoFixture::TearDown();
  }

  // The file chooser: the name it proposes noted, its picture saved when named, then the path.
  static PassoDeComando arquivo(const std::string& caminho, std::string* proposto = nullptr, const char* foto = nullptr)
  {
    auto feito = std::make_shared<bool>(false);
    PassoDeComando digita = salvarComo(caminho, nullptr);
    return {"arquivo", [=]() {
              GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
              if (!*feito) {
                if (!d)
                  return false;
                if (proposto) {
                  gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(d));
                  *proposto = n ? n : "";
                  g_free(n);
                }
                if (foto) {
                  GdkPixbuf* p = keltest::grabWidget(d);
                  keltest::savePng(p, foto);
                  g_object_unref(p);
                }
                *feito = true;
              }
              return digita.faz();
            }};
  }
  // The file chooser of an open dialog: the path typed in its location field.
  static PassoDeComando abre(const std::string& caminho) { return {"abre", passos::arquivo(caminho)}; }

  int numero1D() const { return projeto->getLuts1D()->getNumero(); }
  int numero2D() const { return projeto->getLuts2D()->getNumero(); }
  Lut1D* lut1D(int i) const { return static_cast<Lut1D*>(projeto->getLuts1D()->get(i)); }

  std::string pasta;
  std::unique_ptr<Projeto> projeto;
};

} // namespace

TEST_F(AcoesLutTest, CriaComNomeOuNada)
{
  ASSERT_EQ(numero1D(), 10);
  std::vector<std::string> visto;
  encadeia({formulario({"Minha"}, &visto, "acoes_lut_nome.png")});
  Lut1D* lut = AcoesLut::criaLut1D(projeto.get());
  ASSERT_NE(lut, nullptr);
  EXPECT_EQ(visto, std::vector<std::string>{"Nome = "});
  EXPECT_STREQ(lut->getNome(), "Minha");
  EXPECT_EQ(lut->getTamanho(), 256);
  EXPECT_EQ(lut1D(10), lut);

  encadeia({formulario({"X"}, &visto, nullptr, false)});
  EXPECT_EQ(AcoesLut::criaLut1D(projeto.get()), nullptr);
  EXPECT_EQ(numero1D(), 11);

  encadeia({formulario({"Duas"}, &visto, nullptr)});
  Lut2DComEstatistica* l2 = AcoesLut::criaLut2D(projeto.get());
  ASSERT_NE(l2, nullptr);
  EXPECT_STREQ(l2->getNome(), "Duas");
  EXPECT_EQ(numero2D(), 1);
  encadeia({formulario({}, &visto, nullptr, false)});
  EXPECT_EQ(AcoesLut::criaLut2D(projeto.get()), nullptr);
  EXPECT_EQ(numero2D(), 1);
  EXPECT_EQ(AcoesLut::criaLut1D(nullptr), nullptr);
}

TEST_F(AcoesLutTest, SalvaCarregaESalvaOsMesmosBytes)
{
  Lut1D* original = lut1D(3);
  original->setNome("arco");
  const std::string primeiro = pasta + "/primeiro.lut", segundo = pasta + "/segundo.lut";
  std::remove(primeiro.c_str());
  std::remove(segundo.c_str());
  std::string proposto;
  encadeia({arquivo(primeiro, &proposto, "acoes_lut_salvar.png")});
  EXPECT_TRUE(AcoesLut::salvaLut1D(projeto.get(), original));
  EXPECT_EQ(proposto, "arco.lut");

  encadeia({abre(primeiro)});
  Lut1D* lido = AcoesLut::carregaLut1D(projeto.get(), "Arquivo inválido");
  ASSERT_NE(lido, nullptr);
  EXPECT_EQ(std::string(lido->getNome()), primeiro) << "named by its full path";
  EXPECT_EQ(lut1D(numero1D() - 1), lido);
  encadeia({arquivo(segundo)});
  EXPECT_TRUE(AcoesLut::salvaLut1D(projeto.get(), lido));
  EXPECT_FALSE(conteudo(primeiro).empty());
  EXPECT_EQ(conteudo(segundo), conteudo(primeiro));

  // The 2D table the same way, statistics included.
  std::vector<std::string> visto;
  encadeia({formulario({"plano"}, &visto, nullptr)});
  Lut2DComEstatistica* l2 = AcoesLut::criaLut2D(projeto.get());
  ASSERT_NE(l2, nullptr);
  const std::string p2 = pasta + "/primeiro.l2d", s2 = pasta + "/segundo.l2d";
  std::remove(p2.c_str());
  std::remove(s2.c_str());
  encadeia({arquivo(p2, &proposto)});
  EXPECT_TRUE(AcoesLut::salvaLut2D(projeto.get(), l2));
  EXPECT_EQ(proposto, "plano.l2d");
  encadeia({abre(p2)});
  Lut2DComEstatistica* l2lido = AcoesLut::carregaLut2D(projeto.get());
  ASSERT_NE(l2lido, nullptr);
  EXPECT_EQ(std::string(l2lido->getNome()), p2);
  encadeia({arquivo(s2)});
  EXPECT_TRUE(AcoesLut::salvaLut2D(projeto.get(), l2lido));
  EXPECT_EQ(conteudo(s2), conteudo(p2));
}

TEST_F(AcoesLutTest, SobrescritaEFalhasDeGravacao)
{
  Lut1D* lut = lut1D(0);
  const std::string caminho = pasta + "/existe.lut";
  {
    std::ofstream f(caminho);
    f << "antigo\n";
  }
  // "Não" to the overwrite question writes nothing.
  std::vector<std::string> alarme;
  encadeia({arquivo(caminho), ComandoFixture::alarme(2, &alarme, nullptr)});
  EXPECT_FALSE(AcoesLut::salvaLut1D(projeto.get(), lut));
  EXPECT_EQ(conteudo(caminho), "antigo\n");
  ASSERT_FALSE(alarme.empty());
  EXPECT_EQ(alarme[0], "Arquivo");
  EXPECT_EQ(alarme[1], "O arquivo [" + caminho + "] já existe.");
  EXPECT_EQ(alarme[2], "Sobrescrever?");
  encadeia({arquivo(caminho), ComandoFixture::alarme(1, &alarme, nullptr)});
  EXPECT_TRUE(AcoesLut::salvaLut1D(projeto.get(), lut));
  EXPECT_NE(conteudo(caminho), "antigo\n");

  // A write that fails is reported, never taken for a success: the name (a link, so it is
  // asked about) leads into a folder that does not exist.
  const std::string semPasta = pasta + "/quebrado.lut";
  std::remove(semPasta.c_str());
  ASSERT_EQ(::symlink((pasta + "/nao/existe/tabela.lut").c_str(), semPasta.c_str()), 0);
  std::string titulo, texto;
  encadeia({arquivo(semPasta), ComandoFixture::alarme(1, &alarme, nullptr), caixa(&titulo, &texto, nullptr)});
  EXPECT_FALSE(AcoesLut::salvaLut1D(projeto.get(), lut));
  EXPECT_EQ(titulo, "Lut1D");
  EXPECT_EQ(texto, "Erro na abertura de arquivo para gravacao.\n" + semPasta +
                       "\n\nMensagem do sistema operacional:\n\"" + std::strerror(ENOENT) + "\"");
  std::vector<std::string> visto;
  encadeia({formulario({"d"}, &visto, nullptr)});
  Lut2DComEstatistica* l2 = AcoesLut::criaLut2D(projeto.get());
  ASSERT_NE(l2, nullptr);
  encadeia({arquivo(semPasta), ComandoFixture::alarme(1, &alarme, nullptr), caixa(&titulo, &texto, nullptr)});
  EXPECT_FALSE(AcoesLut::salvaLut2D(projeto.get(), l2));
  EXPECT_EQ(titulo, "Lut2D");
}

TEST_F(AcoesLutTest, ArquivosIlegiveisNaoAcrescentamNada)
{
  const std::string ruim = pasta + "/ruim.lut", ruim2 = pasta + "/ruim.l2d", vazio2 = pasta + "/vazio.l2d";
  {
    std::ofstream f(ruim);
    f << "isto nao e uma tabela\n";
    std::ofstream g(ruim2);
    g << "3\nlixo\n";
    std::ofstream h(vazio2);
  }
  // The page and the popup word the refusal differently.
  for (const char* t : {"Arquivo inválido", "Arquivo Inválido"}) {
    std::string titulo, texto;
    encadeia({abre(ruim), caixa(&titulo, &texto, nullptr)});
    EXPECT_EQ(AcoesLut::carregaLut1D(projeto.get(), t), nullptr);
    EXPECT_EQ(titulo + "|" + texto, std::string("Lut1D|") + t);
    EXPECT_EQ(numero1D(), 10);
  }
  for (const std::string& c : {ruim2, vazio2}) {
    std::string titulo, texto;
    encadeia({abre(c), caixa(&titulo, &texto, nullptr)});
    EXPECT_EQ(AcoesLut::carregaLut2D(projeto.get()), nullptr) << c;
    EXPECT_EQ(titulo, "Erro na criacao de Lut2D");
    EXPECT_NE(texto.find(c), std::string::npos) << texto;
    EXPECT_EQ(numero2D(), 0);
  }
}

TEST_F(AcoesLutTest, TabelaPadraoSoPorCopia)
{
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(AcoesLut::ehPadrao(projeto.get(), lut1D(i))) << i;
  // A copy is not a default table, even with the same entries.
  Lut1D copiaSolta(*lut1D(0));
  EXPECT_FALSE(AcoesLut::ehPadrao(projeto.get(), &copiaSolta));

  // " Não ": nothing to edit, nothing added.
  std::vector<std::string> alarme;
  encadeia({ComandoFixture::alarme(2, &alarme, "acoes_lut_padrao.png")});
  EXPECT_EQ(AcoesLut::tabelaEditavel(projeto.get(), lut1D(2)), nullptr);
  // The message's lines, and no third button.
  EXPECT_EQ(alarme, (std::vector<std::string>{lut1D(2)->getNome(), "Esta Lut é padrão e não pode ser editada.", "",
                                              "Deseja criar uma cópia?", "(null)"}));
  EXPECT_EQ(numero1D(), 10);

  // " Sim ", then the name form cancelled: the copy is dropped.
  std::vector<std::string> visto;
  encadeia({ComandoFixture::alarme(1, &alarme, nullptr), formulario({}, &visto, nullptr, false)});
  EXPECT_EQ(AcoesLut::tabelaEditavel(projeto.get(), lut1D(2)), nullptr);
  EXPECT_EQ(numero1D(), 10);

  // " Sim " and the proposed name kept: "Cópia de <name>" is added and is the table to edit.
  std::string proposto;
  encadeia({ComandoFixture::alarme(1, &alarme, nullptr), {"nome", [&]() {
                                                            KelElement* d = keltest::shownPopup();
                                                            KelElement* ok = KelGetHandle("kelDataEntryOkButton");
                                                            if (!d || !ok || KelGetDialog(ok) != d)
                                                              return false;
                                                            proposto = str(KelGetAttribute(
                                                                todos(d, KEL_CLASS_TEXT)[0], "VALUE"));
                                                            clicaBotao(ok);
                                                            return true;
                                                          }}});
  Lut1D* copia = AcoesLut::tabelaEditavel(projeto.get(), lut1D(2));
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(proposto, std::string("Cópia de ") + lut1D(2)->getNome());
  EXPECT_EQ(std::string(copia->getNome()), proposto);
  EXPECT_EQ(lut1D(10), copia);
  EXPECT_FALSE(AcoesLut::ehPadrao(projeto.get(), copia));
  // Any other table is edited in place, without a question.
  EXPECT_EQ(AcoesLut::tabelaEditavel(projeto.get(), copia), copia);
}
