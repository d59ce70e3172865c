// The project: its default tables, the removal rules, its folder written and read back (exact
// texts, version rules, every load error), and saves stopped at every step.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioSegY.h"
#include "ApoioTexto.h"
#include "ArquivoDVP.h"
#include "ArquivoLocal.h"
#include "ArquivoSegY.h"
#include "AvisoDados.h"
#include "AvisoObjeto.h"
#include "ContextoGL.h"
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "GeneroDeObjeto.h"
#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "Fatia.h"
#include "GravacaoPasta.h"
#include "Horizonte.h"
#include "LasArquivo.h"
#include "LeituraAcompanhada.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Observador.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Poligono.h"
#include "PreenchimentoDeHorizonte.h"
#include "Retangulo.h"
#include "Probe.h"
#include "Processo.h"
#include "Raios.h"
#include "Semente.h"
#include "SubPoligonal.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "TravaProjeto.h"
#include "processos.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string pastaLimpa(const std::string& nome)
{
  std::string p = pastaDeTeste("projeto_" + nome);
  std::system(("rm -rf '" + p + "'/*").c_str());
  return p;
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> conteudo(const std::string& pasta)
{
  std::map<std::string, std::string> m;
  DIR* d = opendir(pasta.c_str());
  while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
    std::string n = e->d_name;
    if (n != "." && n != "..")
      m[n] = leArquivo(pasta + "/" + n);
  }
  if (d != nullptr)
    closedir(d);
  return m;
}

// The folder's files as a save leaves them: without the lock's file, which names the process.
std::map<std::string, std::string> salvos(const std::string& pasta)
{
  auto m = conteudo(pasta);
  m.erase(TravaProjeto::ARQUIVO);
  return m;
}

Lut1D* lut(Projeto& p, const std::string& nome)
{
  int i = p.getLuts1D()->indiceDoNome(nome.c_str());
  return i < 0 ? nullptr : static_cast<Lut1D*>(p.getLuts1D()->get(i));
}

Lut1D* novaLut(const char* nome, int marca)
{
  Lut1D* l = new Lut1D(256);
  l->setNome(nome);
  l->insereMarca(marca, 0.25f, 0.5f, 0.75f);
  return l;
}

// A new 2D table as the project window makes it, with one colour mark and a few opacities.
Lut2DComEstatistica* novaLut2D(const char* nome)
{
  Lut2DComEstatistica* t = new Lut2DComEstatistica(256, 256);
  t->setNome(nome);
  t->getMarcas1().adiciona(MarcaCor{90, 255.0f, 0.0f, 64.5f});
  t->recalculaCores(1);
  t->setOpacidadeByte(3, 200, 2);
  t->setOpacidadeByte(255, 0, 254);
  return t;
}

// A small 2D table (32 x 16) with statistics, a rectangle and a polygon.
Lut2DComEstatistica* novaLut2DComEstatistica(const char* nome)
{
  Lut2DComEstatistica* t = new Lut2DComEstatistica(32, 16);
  t->setNome(nome);
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 16; ++j)
      t->setOpacidadeByte(i, j, static_cast<unsigned char>((i * 7 + j * 13) % 256));
  t->setNomesSequencias("amplitude", "impedancia");
  t->setTipo(Lut2DComEstatistica::AVO);
  t->setNumMaxDesvios(3);
  int32_t* freq = t->alocaFrequencias();
  for (int k = 0; k < 32 * 16; ++k)
    freq[k] = k % 5;
  t->setReta(1, 2, 30, 14);
  t->setCorBytes(7, 9, 1, 2, 3);
  Retangulo* r = new Retangulo(32, 16, 2, 3, 20, 12);
  r->setAltura(0.75f);
  r->setFracao(0.5f);
  r->setModo(Regiao::MULTIPLICA);
  t->getRegioes().adiciona(r);
  Poligono* p = new Poligono(32, 16, 1, 1);
  p->adicionaPonto(25, 2);
  p->adicionaPonto(10, 14.5);
  t->getRegioes().adiciona(p);
  return t;
}

// The message of what a load throws, marked "carga: " when it is the object-load exception.
std::string falhaDaCarga(const std::string& caminho)
{
  try {
    Projeto p(caminho.c_str());
  } catch (ExcecaoCargaObjetoPersistente& e) {
    return std::string("carga: ") + e.getMensagem();
  } catch (ExcecaoBase& e) {
    return e.getMensagem();
  }
  return "(nada lancado)";
}

// A horizon of 3 x 4 nodes on the grid of the fixtures' volume.
Horizonte* novoHorizonte(const char* nome, VolumeUChar* volume, Lut1D* tabela)
{
  Horizonte* h = new Horizonte();
  h->setNome(nome);
  h->setGrid(GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 20.0f, 4.0f));
  h->alocaNos(4, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      h->setAtributo(r, c, 127);
      h->setAltura(r, c, static_cast<float>(4 * (r + c)));
    }
  h->setLut1D(tabela);
  if (volume != nullptr)
    h->setVolume(volume);
  return h;
}

struct Escuta : Observador {
  std::vector<std::pair<int, Objeto*>> avisos;
  void atualiza(Observavel*, Aviso* aviso) override
  {
    if (auto* a = dynamic_cast<AvisoObjeto*>(aviso))
      avisos.emplace_back(a->getCodigo(), a->getObjeto());
  }
};

} // namespace

// A file or table leaving the project is announced by name (code 7, AvisoDados SAI) once, while
// it is still in its list, so that the observers take out its entry alone; a refused removal (a
// default table) and an entry of no project announce nothing.
TEST(ProjetoTabelas, SaidaDeDadoAnunciadaPeloNomeAntesDeSair)
{
  Projeto p("campo", pastaLimpa("saida_de_dado").c_str(), "Tempo", GridVolumetrico());
  struct Visto {
    int codigo;
    AvisoDados::Mudanca mudanca;
    Item* item;
    int indice;
  };
  struct EscutaDados : Observador {
    Projeto* p = nullptr;
    std::vector<Visto> vistos;
    void atualiza(Observavel*, Aviso* aviso) override
    {
      auto* d = dynamic_cast<AvisoDados*>(aviso);
      ASSERT_NE(d, nullptr);
      const Lista* lista = d->getItem()->getTipo() == Item::LUT2D   ? p->getLuts2D()
                     : d->getItem()->getTipo() == Item::LUT1D ? p->getLuts1D()
                                                              : p->getArquivos();
      vistos.push_back({d->getCodigo(), d->getMudanca(), d->getItem(), lista->indiceDe(d->getItem())});
    }
  } escuta;
  escuta.p = &p;
  ArquivoDVP* arquivo = new ArquivoDVP();
  arquivo->setNome("arquivo");
  p.adicionaArquivo(arquivo);
  Lut1D* tabela = new Lut1D(256);
  tabela->setNome("tabela");
  p.adicionaLut1D(tabela);
  Lut2DComEstatistica* plano = novaLut2D("plano");
  p.adicionaLut2D(plano);
  p.adicionaObservador(&escuta);
  const int tabelas = p.getLuts1D()->getNumero();
  Lut1D estranha(256);
  Lut2DComEstatistica estranha2D(4, 4);
  ArquivoDVP estranho;
  const struct {
    const char* nome;
    std::function<void()> remove;
    Item* item;
    int indice;
  } casos[] = {
      {"tabela padrao recusada", [&] { p.removeLut1D(p.getLut1DPadrao()); }, nullptr, -1},
      {"tabela de outro projeto", [&] { p.removeLut1D(&estranha); }, nullptr, -1},
      {"plano de outro projeto", [&] { p.removeLut2D(&estranha2D); }, nullptr, -1},
      {"arquivo de outro projeto", [&] { p.removeArquivo(&estranho); }, nullptr, -1},
      {"tabela", [&] { p.removeLut1D(tabela); }, tabela, tabelas - 1},
      {"plano", [&] { p.removeLut2D(plano); }, plano, 0},
      {"arquivo", [&] { p.removeArquivo(arquivo); }, arquivo, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    escuta.vistos.clear();
    c.remove();
    if (!c.item) {
      EXPECT_TRUE(escuta.vistos.empty());
      continue;
    }
    ASSERT_EQ(escuta.vistos.size(), 1u);
    EXPECT_EQ(escuta.vistos[0].codigo, 7);
    EXPECT_EQ(escuta.vistos[0].mudanca, AvisoDados::SAI);
    EXPECT_EQ(escuta.vistos[0].item, c.item);
    EXPECT_EQ(escuta.vistos[0].indice, c.indice) << "announced while still in its list";
  }
  EXPECT_EQ(p.getLuts1D()->getNumero(), tabelas - 1);
  EXPECT_EQ(p.getLuts2D()->getNumero(), 0);
  EXPECT_EQ(p.getArquivos()->getNumero(), 0);
  p.removeObservador(&escuta);
}

TEST(ProjetoTabelas, UmProjetoNovoTemAsDezTabelasPadrao)
{
  Projeto p("campo", "/tmp", "Tempo", GridVolumetrico());
  const char* nomes[] = {"Lut1D_Padrao",           "Lut1D_Padrao_Inv",         "Lut1D_Padrao_Positivos",
                         "Lut1D_Padrao_Positivos_2", "Lut1D_Padrao_Negativos", "Lut1D_Padrao_Negativos_2",
                         "Lut1D_Padrao_Alturas",   "Lut1D_Padrao_Alturas_2",   "Lut1D_Padrao_Simetrica",
                         "Lut1D_Padrao_MathLab"};
  ASSERT_EQ(p.getLuts1D()->getNumero(), 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_STREQ(p.getLuts1D()->get(i)->getNome(), nomes[i]);
  EXPECT_EQ(p.getLut1DPadrao(), p.getLuts1D()->get(0));

  // (table, entry, red, green, blue bytes, opacity)
  struct Caso {
    const char* tabela;
    int i;
    int r, g, b;
    float opacidade;
  } casos[] = {
      {"Lut1D_Padrao", 0, 0, 0, 255, 1.0f},           {"Lut1D_Padrao", 127, 255, 255, 255, 1.0f},
      {"Lut1D_Padrao", 255, 255, 0, 0, 1.0f},         {"Lut1D_Padrao_Inv", 0, 255, 0, 0, 1.0f},
      {"Lut1D_Padrao_Positivos", 128, -1, 0, 0, 0.0f}, {"Lut1D_Padrao_Positivos", 129, -1, 0, 0, 0.005171f},
      {"Lut1D_Padrao_Positivos", 155, -1, 0, 0, 0.994829f}, {"Lut1D_Padrao_Positivos", 156, -1, 0, 0, 1.0f},
      {"Lut1D_Padrao_Positivos_2", 223, 255, 0, 0, 1.0f},   {"Lut1D_Padrao_Negativos", 99, -1, 0, 0, 1.0f},
      {"Lut1D_Padrao_Negativos", 100, -1, 0, 0, 0.994829f}, {"Lut1D_Padrao_Negativos", 126, -1, 0, 0, 0.005171f},
      {"Lut1D_Padrao_Negativos", 127, 255, 255, 255, 0.0f}, {"Lut1D_Padrao_Negativos_2", 64, 191, 191, 0, 1.0f},
      {"Lut1D_Padrao_Alturas", 84, 0, 255, 0, 1.0f},        {"Lut1D_Padrao_Alturas_2", 255, 0, 0, 127, 1.0f},
      {"Lut1D_Padrao_Simetrica", 191, 0, 0, 0, 1.0f},       {"Lut1D_Padrao_MathLab", 156, 255, 255, 0, 1.0f},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tabela) + " " + std::to_string(c.i));
    Lut1D* l = lut(p, c.tabela);
    ASSERT_NE(l, nullptr);
    unsigned char r, g, b, a;
    l->getCorOpacidadeBytes(c.i, &r, &g, &b, &a);
    if (c.r >= 0) {
      EXPECT_NEAR(r, c.r, 1);
      EXPECT_NEAR(g, c.g, 1);
      EXPECT_NEAR(b, c.b, 1);
    }
    EXPECT_NEAR(l->getOpacidade(c.i), c.opacidade, 1e-6);
  }
}

TEST(ProjetoTabelas, UmaLut2DRemovidaSaiDaListaEDaPasta)
{
  std::string pasta = pastaLimpa("lut2d_remocao");
  Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico());
  Lut2DComEstatistica* a = novaLut2D("primeira");
  Lut2DComEstatistica* b = novaLut2DComEstatistica("segunda");
  p.adicionaLut2D(a);
  p.adicionaLut2D(b);
  p.salva();
  EXPECT_NE(leArquivo(pasta + "/campo.pcq").find("Numero_de_luts2d = 2\nlut2d_001.ocq\nlut2d_002.ocq\n"),
            std::string::npos);

  p.removeLut2D(a);
  ASSERT_EQ(p.getLuts2D()->getNumero(), 1);
  EXPECT_EQ(p.getLuts2D()->get(0), b);
  // A table of no project is neither removed nor deleted.
  Lut2DComEstatistica estranha(4, 4);
  p.removeLut2D(&estranha);
  EXPECT_EQ(p.getLuts2D()->getNumero(), 1);
  EXPECT_EQ(estranha.getTamanho1(), 4);

  // The next save numbers the tables again and drops the file of the removed one.
  p.salva();
  auto arquivos = conteudo(pasta);
  EXPECT_EQ(arquivos.count("lut2d_002.ocq"), 0u);
  EXPECT_EQ(arquivos["lut2d_001.ocq"], textoEscrito([&](FILE* f) { b->imprime(f); }));
  EXPECT_NE(arquivos["campo.pcq"].find("Numero_de_luts2d = 1\nlut2d_001.ocq\nNumero_de_volumes"), std::string::npos);
  // p still holds the folder: read back read-only.
  Projeto q((pasta + "/campo.pcq").c_str(), "", Projeto::LEITURA);
  ASSERT_EQ(q.getLuts2D()->getNumero(), 1);
  EXPECT_STREQ(q.getLuts2D()->get(0)->getNome(), "segunda");
}

// A damaged 2D table is left out, named; the project opens without it.
TEST(ProjetoPasta, UmaLut2DDanificadaFicaDeFora)
{
  std::string pasta = pastaLimpa("lut2d_danificada");
  {
    Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico());
    Lut2DComEstatistica* t = new Lut2DComEstatistica(4, 2);
    t->setNome("pequena");
    p.adicionaLut2D(t);
    p.adicionaLut2D(novaLut2DComEstatistica("estatistica"));
    p.salva();
  }
  const std::string pcq = leArquivo(pasta + "/campo.pcq");
  const std::string estatistica = leArquivo(pasta + "/lut2d_002.ocq");
  const std::string corpo = estatistica.substr(0, estatistica.find("lut2d_com_estatistica"));
  const std::string nada = "(nada lancado)";
  const std::string carga = "Arquivo do projeto ilegível ou danificado: " + pasta +
                            "/lut2d_002.ocq\nErro em carga de projeto:\nfalha na carga do atributo ";
  struct {
    std::string projeto, objeto, falha;
  } casos[] = {
      {pcq, estatistica, nada},
      // Without its statistics block the object file is a table without statistics.
      {pcq, corpo, nada},
      {pcq, "", carga},
      {pcq, estatistica.substr(0, estatistica.size() / 3), carga},
      {pcq, corpo + "lut2d_com_estatistica = 1\nnome_sequencia_1 = amplitude\n", carga},
      {pcq, substitui(estatistica, "x_fim_reta = 30", "x_fim_reta = trinta"), carga},
      {substitui(pcq, "lut2d_002.ocq", "lut2d_007.ocq"), estatistica,
       "Arquivo \"" + pasta + "/lut2d_007.ocq\" nao encontrado."},
      {substitui(pcq, "Numero_de_luts2d = 2", "Numero_de_luts_2d = 2"), estatistica,
       "Arquivo de projeto corrompido.\nNao encontrada referência a Numero_de_luts2d.\nArquivo: " + pasta +
           "/campo.pcq, linha 5"},
  };
  for (const auto& c : casos) {
    escreveArquivo(pasta + "/campo.pcq", c.projeto);
    escreveArquivo(pasta + "/lut2d_002.ocq", c.objeto);
    if (c.falha == carga) {
      Projeto p((pasta + "/campo.pcq").c_str(), "", Projeto::LEITURA);
      EXPECT_EQ(p.getLuts2D()->getNumero(), 1);
      EXPECT_EQ(p.getAvisosCarga().rfind(carga, 0), 0u) << p.getAvisosCarga() << "\n" << c.objeto.substr(0, 200);
    } else {
      EXPECT_EQ(falhaDaCarga(pasta + "/campo.pcq"), c.falha) << c.objeto.substr(0, 200);
    }
  }
  escreveArquivo(pasta + "/campo.pcq", pcq);
  escreveArquivo(pasta + "/lut2d_002.ocq", corpo);
  Projeto p((pasta + "/campo.pcq").c_str());
  ASSERT_EQ(p.getLuts2D()->getNumero(), 2);
  auto* t = dynamic_cast<Lut2DComEstatistica*>(p.getLuts2D()->get(1));
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->temEstatistica());
  EXPECT_EQ(t->getNumMaxDesvios(), 4);
  EXPECT_EQ(t->getRegioes().getNumero(), 2);
  Item::setVersaoCarga(0);
}

TEST(ProjetoCaminho, PastaENomeDoArquivoDeProjeto)
{
  struct {
    const char* caminho;
    const char* pasta;
    const char* nome;
  } casos[] = {
      {"E:\\dados\\proj\\campo.alfa.pcq", "E:\\dados\\proj\\", "campo.alfa"},
      {"/home/u/proj/campo.pcq", "/home/u/proj/", "campo"},
      {"misto\\a/b.pcq", "misto\\a/", "b"},
      {"campo.pcq", "", "campo"},
      {"semextensao", "", "semextensao"},
  };
  for (const auto& c : casos) {
    std::string pasta, nome;
    Projeto::separaCaminho(c.caminho, &pasta, &nome);
    EXPECT_EQ(pasta, c.pasta) << c.caminho;
    EXPECT_EQ(nome, c.nome) << c.caminho;
  }
}

TEST(ProjetoConexao, CabecaDoArquivoDeProjeto)
{
  std::string pasta = pastaLimpa("cabeca");
  struct {
    const char* texto;
    bool remoto;
  } casos[] = {
      {"versao = 8\ngalmora\nservidor.local\n2809\nana\neixo_x = Tempo\n", true},
      {"VERSAO = 8\r\ngalmora\r\nservidor.local\r\n2809\r\nana\r\n", true},
      {"versao = 8\neixo_x = Tempo\nNumero_de_arquivos = 0\n", false},
      {"projeto = 8\ngalmora\nservidor.local\n2809\nana\n", false},
      {"", false},
  };
  for (const auto& c : casos) {
    escreveArquivo(pasta + "/c.pcq", c.texto);
    char s[256] = "x", po[256] = "x", u[256] = "x";
    EXPECT_EQ(Projeto::leDadosConexao((pasta + "/c.pcq").c_str(), s, po, u), c.remoto) << c.texto;
    if (c.remoto) {
      EXPECT_STREQ(s, "servidor.local");
      EXPECT_STREQ(po, "2809");
      EXPECT_STREQ(u, "ana");
    }
  }
  char s[256], po[256], u[256];
  EXPECT_FALSE(Projeto::leDadosConexao((pasta + "/nao_existe.pcq").c_str(), s, po, u));
}

TEST(ProjetoConexao, UmaConexaoRecusadaDeixaOProjetoLocal)
{
  Projeto p("campo", "/tmp", "Tempo", GridVolumetrico());
  // Nothing listens on port 1 of the loopback.
  EXPECT_NE(mensagemDe([&] { p.conecta("127.0.0.1", "1", "ana", "segredo"); }), "(nada lancado)");
  EXPECT_FALSE(p.isRemoto());
  EXPECT_EQ(p.getConexao(), nullptr);
  EXPECT_EQ(p.getSistemaArquivos(), nullptr);
  char s[256], po[256], u[256], se[256];
  p.getDadosConexao(s, po, u, se);
  EXPECT_STREQ(s, "127.0.0.1");
  EXPECT_STREQ(se, "segredo");
}

TEST(ProjetoPasta, UmProjetoVazioEscreveOTextoExato)
{
  std::string pasta = pastaLimpa("vazio");
  GridVolumetrico g(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);
  {
    Projeto p("vazio", pasta.c_str(), "Profundidade", g);
    p.salva();
  }
  EXPECT_EQ(leArquivo(pasta + "/vazio.pcq"), "versao = 8\neixo_x = Profundidade\nNumero_de_arquivos = 0\n"
                                             "Numero_de_luts1d = 0\nNumero_de_luts2d = 0\nNumero_de_volumes = 0\n"
                                             "Numero_de_fatias = 0\nNumero_de_horizontes = 0\nNumero_de_raios = 0\n"
                                             "Numero_de_poligonais = 0\nNumero_de_probes = 0\n"
                                             "Numero_de_pocos = 0\n");
  EXPECT_EQ(leArquivo(pasta + "/sementes.ocq"), "Numero_de_sementes = 0\n");
  EXPECT_EQ(leArquivo(pasta + "/vazio.grid"), textoEscrito([&](FILE* f) { g.imprime(f); }));
  auto arquivos = conteudo(pasta);
  EXPECT_EQ(arquivos.size(), 3u) << "only the project, grid and seeds files";

  Projeto q((pasta + "/vazio.pcq").c_str());
  EXPECT_EQ(q.getLuts1D()->getNumero(), 10);
  EXPECT_STREQ(q.getEixoX(), "Profundidade");
  EXPECT_STREQ(q.getNome(), "vazio");
  EXPECT_EQ(q.getDiretorio(), pasta + "/");
  EXPECT_EQ(q.getGrid()->getCrosslineFinal(), 4);
  EXPECT_EQ(q.getVersao(), 8);
}

TEST(ProjetoPasta, UmaPastaQueNaoAceitaArquivosLanca)
{
  Projeto p("campo", "/nao/existe", "Tempo", GridVolumetrico());
  bool lancou = false;
  try {
    p.salva();
  } catch (ExcecaoAbrirArquivoGravacao& e) {
    lancou = std::string(e.getMensagem()).find("/nao/existe/campo.pcq") != std::string::npos;
  }
  EXPECT_TRUE(lancou);
}

TEST(ProjetoPasta, UmArquivoDeProjetoQueNaoAbreLanca)
{
  bool lancou = false;
  try {
    Projeto p("/nao/existe/campo.pcq");
  } catch (ExcecaoAbrirArquivoLeitura& e) {
    lancou = std::string(e.getMensagem()).find("/nao/existe/campo.pcq") != std::string::npos;
  }
  EXPECT_TRUE(lancou);
}

// Projects with volumes and slices: a DVP file of 3 inlines x 4 crosslines x 8 times.
class ProjetoGL : public ContextoGL {
protected:
  void SetUp() override
  {
    ContextoGL::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    Fatia::forcaCaminho(1);
  }
  void TearDown() override
  {
    Fatia::forcaCaminho(-1);
    SubPoligonal::liberaPaleta();
    ContextoGL::TearDown();
  }

  GridVolumetrico grid() const { return GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f); }

  // The DVP description and samples in the folder, as a volume file named "sismica.dvp".
  ArquivoDVP* arquivoDVP(const std::string& pasta)
  {
    GridVolumetrico g = grid();
    std::string dados(3 * 4 * 8, '\0');
    for (size_t i = 0; i < dados.size(); ++i)
      dados[i] = static_cast<char>(i * 7);
    escreveArquivo(pasta + "/sismica.dat", dados);
    escreveArquivo(pasta + "/sismica.dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                               "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = "
                                               "char\ndados = sismica.dat\n");
    ArquivoDVP* a = new ArquivoDVP((pasta + "/sismica.dvp").c_str());
    a->setNome("sismica.dvp");
    return a;
  }

  // A project holding every kind built so far.
  Projeto* projetoCompleto(const std::string& pasta, const char* nome)
  {
    Projeto* p = new Projeto(nome, pasta.c_str(), "Tempo", grid());
    ArquivoDVP* dvp = arquivoDVP(pasta);
    p->adicionaArquivo(dvp);
    apoio_segy::Cubo c;
    c.grade(1, 3, 1, 1, 4, 1, 0);
    c.grava(pasta + "/externo.sgy");
    ArquivoSegY* sgy = c.arquivo(pasta + "/externo.sgy", c.grid(1, 3, 1, 1, 4, 1), 0);
    sgy->setNome("externo.sgy");
    p->adicionaArquivo(sgy);
    VolumeUChar* v = new VolumeUChar(dvp, grid());
    v->setNome("amplitude");
    p->adicionaVolume(v);
    Lut1D* a = novaLut("minha", 40);
    p->adicionaLut1D(a);
    p->adicionaLut1D(novaLut("outra", 90));
    p->adicionaLut2D(novaLut2D("lut2d_nova"));
    p->adicionaLut2D(novaLut2DComEstatistica("lut2d_avo"));
    Fatia* f1 = new Fatia(v, a, Fatia::INLINE, 2);
    f1->setNome("fatia_inline");
    p->adicionaFatia(f1);
    Fatia* f2 = new Fatia(v, p->getLut1DPadrao(), Fatia::TEMPO, 8);
    f2->setNome("fatia_tempo");
    p->adicionaFatia(f2);
    p->adicionaHorizonte(novoHorizonte("com_volume", v, a));
    p->adicionaHorizonte(novoHorizonte("sem_volume", nullptr, p->getLut1DPadrao()));
    Poligonal* poligonal = new Poligonal(v, a);
    poligonal->setNome("secao");
    poligonal->adicionaPonto(1.5, 1.0);
    poligonal->adicionaPonto(2.0, 3.5);
    poligonal->adicionaPonto(3.0, 4.0);
    p->adicionaPoligonal(poligonal);
    Semente* semente = new Semente(2, 3, 8.0f);
    semente->setCor(0.5f, 0.25f, 1.0f);
    p->adicionaSemente(semente);
    p->adicionaSemente(new Semente(1, 1, 0.0f));
    // Partly outside the volume.
    Probe* probe = new Probe(v, a, 0, 1, -1, 2, 3, 9);
    probe->setNome("caixa");
    p->adicionaProbe(probe);
    p->adicionaRaios(raios(pasta));
    return p;
  }

  // Rays of 2 lines x 2 rays x 3 samples going down, loaded whole, without a table.
  Raios* raios(const std::string& pasta)
  {
    std::string b;
    for (int l = 0; l < 2; ++l)
      for (int r = 0; r < 2; ++r)
        for (int eixo = 0; eixo < 3; ++eixo)
          for (int s = 0; s < 3; ++s) {
            const float v = eixo == 0 ? 10.0f * (1 + l) : eixo == 1 ? 2.0f * (1 + r) : 4.0f * (s + 1);
            uint32_t w;
            std::memcpy(&w, &v, 4);
            for (int k = 3; k >= 0; --k)
              b.push_back(static_cast<char>((w >> (8 * k)) & 0xff));
          }
    escreveArquivo(pasta + "/tracado.bin", b);
    escreveArquivo(pasta + "/tracado.raio", "arq_raios = " + pasta + "/tracado.bin\nn_raios_por_linha = 2\n"
                   "n_amostras_por_raio = 3\nposicao_inicialX = 0\nposicao_inicialY = 0\nn1 = 20\nd1 = 4\n"
                   "n2 = 20\nd2 = 2\nn3 = 20\nd3 = 10\n");
    Raios* r = new Raios((pasta + "/tracado.raio").c_str());
    GridVolumetrico g;
    r->calculaGrid(&g);
    r->carregaFrentes(g);
    return r;
  }
};

TEST_F(ProjetoGL, RemoverMantemAsReferenciasCoerentes)
{
  std::string pasta = pastaLimpa("remocoes");
  std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
  Lut1D* minha = lut(*p, "minha");
  Fatia* f1 = static_cast<Fatia*>(p->getFatias()->get(0));
  Horizonte* h = static_cast<Horizonte*>(p->getHorizontes()->get(0));
  Poligonal* poligonal = static_cast<Poligonal*>(p->getPoligonais()->get(0));

  p->removeLut1D(lut(*p, "Lut1D_Padrao_Alturas"));
  EXPECT_EQ(p->getLuts1D()->getNumero(), 12) << "a default table is never removed";

  p->removeLut1D(minha);
  EXPECT_EQ(lut(*p, "minha"), nullptr);
  EXPECT_EQ(f1->getLut1D(), p->getLut1DPadrao());
  EXPECT_EQ(h->getLut1D(), p->getLut1DPadrao());
  EXPECT_EQ(poligonal->getLut1D(), p->getLut1DPadrao());
  Probe* probe = static_cast<Probe*>(p->getProbes()->get(0));
  EXPECT_EQ(probe->getLut1D(), p->getLut1DPadrao());
  Raios* raios = static_cast<Raios*>(p->getRaios()->get(0));
  raios->setLut1D(lut(*p, "outra"));
  p->removeLut1D(lut(*p, "outra"));
  EXPECT_EQ(raios->getLut1D(), p->getLut1DPadrao());

  // An object of no project is neither removed nor deleted.
  Fatia* estranha = new Fatia(static_cast<VolumeUChar*>(p->getVolumes()->get(0)), p->getLut1DPadrao(), Fatia::INLINE, 1);
  p->removeFatia(estranha);
  EXPECT_EQ(estranha->getTipo(), Fatia::INLINE);
  delete estranha;
  EXPECT_EQ(p->getFatias()->getNumero(), 2);

  VolumeUChar* v = static_cast<VolumeUChar*>(p->getVolumes()->get(0));
  p->removeArquivo(static_cast<ArquivoVolumetrico*>(p->getArquivos()->get(0)));
  EXPECT_EQ(p->getArquivos()->getNumero(), 1);
  EXPECT_EQ(v->getArquivo(), nullptr);

  // The save drops the volume without file and its slices, announcing each before it goes.
  Escuta escuta;
  p->adicionaObservador(&escuta);
  p->salva();
  ASSERT_EQ(escuta.avisos.size(), 5u);
  EXPECT_EQ(escuta.avisos[0], std::make_pair(2, static_cast<Objeto*>(f1)));
  EXPECT_EQ(escuta.avisos[2], std::make_pair(2, static_cast<Objeto*>(poligonal)));
  EXPECT_EQ(escuta.avisos[3], std::make_pair(2, static_cast<Objeto*>(probe)));
  EXPECT_EQ(escuta.avisos[4], std::make_pair(2, static_cast<Objeto*>(v)));
  EXPECT_EQ(p->getVolumes()->getNumero(), 0);
  EXPECT_EQ(p->getFatias()->getNumero(), 0);
  EXPECT_EQ(p->getPoligonais()->getNumero(), 0);
  EXPECT_EQ(p->getProbes()->getNumero(), 0);
  EXPECT_EQ(p->getSementes()->getNumero(), 2);
  EXPECT_EQ(p->getRaios()->getNumero(), 1);
  EXPECT_EQ(h->getVolume(), nullptr);
  EXPECT_EQ(p->getHorizontes()->getNumero(), 2);
}

TEST_F(ProjetoGL, SalvarCarregarESalvarNoutraPastaDaOsMesmosBytes)
{
  std::string a = pastaLimpa("ida"), b = pastaLimpa("volta");
  {
    std::unique_ptr<Projeto> p(projetoCompleto(a, "campo"));
    p->salva();
  }
  auto primeira = conteudo(a);
  EXPECT_NE(primeira.count("lut1d_011.ocq"), 0u);
  EXPECT_NE(primeira.count("lut1d_012.ocq"), 0u);
  EXPECT_NE(primeira["campo.pcq"].find("Numero_de_luts1d = 2\nlut1d_011.ocq\nlut1d_012.ocq\n"), std::string::npos);
  EXPECT_NE(primeira["campo.pcq"].find("\nNumero_de_luts2d = 2\nlut2d_001.ocq\nlut2d_002.ocq\nNumero_de_volumes"),
            std::string::npos);
  EXPECT_NE(primeira["lut2d_002.ocq"].find("\nlut2d_com_estatistica = 1\nnome_sequencia_1 = amplitude\n"),
            std::string::npos);
  EXPECT_NE(primeira["campo.pcq"].find("arquivo = ArquivoDVP\narquivo_001.ocq\narquivo = ArquivoSegY\n"),
            std::string::npos);
  EXPECT_NE(primeira["campo.pcq"].find("horizonte_002.ocq\nNULL\nLut1D_Padrao\n"), std::string::npos);
  EXPECT_NE(primeira["campo.pcq"].find("Numero_de_poligonais = 1\npoligonal_001.ocq\namplitude\nminha\n"),
            std::string::npos);
  EXPECT_NE(primeira["campo.pcq"].find("Numero_de_raios = 1\nraio_001.ocq\nNULL\n"), std::string::npos);
  EXPECT_NE(primeira["campo.pcq"].find("Numero_de_probes = 1\nprobe_001.ocq\namplitude\nminha\n"),
            std::string::npos);
  EXPECT_EQ(primeira["sementes.ocq"].rfind("Numero_de_sementes = 2\n", 0), 0u);
  for (const auto& [nome, bytes] : primeira)
    escreveArquivo(b + "/" + nome, bytes);
  {
    Projeto q((b + "/campo.pcq").c_str());
    EXPECT_EQ(q.getArquivos()->getNumero(), 2);
    EXPECT_EQ(q.getVolumes()->getNumero(), 1);
    EXPECT_EQ(q.getLuts1D()->getNumero(), 12);
    ASSERT_EQ(q.getLuts2D()->getNumero(), 2);
    EXPECT_STREQ(q.getLuts2D()->get(0)->getNome(), "lut2d_nova");
    auto* avo = dynamic_cast<Lut2DComEstatistica*>(q.getLuts2D()->get(1));
    ASSERT_NE(avo, nullptr);
    EXPECT_TRUE(avo->temEstatistica());
    EXPECT_EQ(avo->getTipo(), Lut2DComEstatistica::AVO);
    EXPECT_EQ(avo->getRegioes().getNumero(), 2);
    unsigned char r, g, b, o;
    avo->getCorOpacidadeBytes(7, 9, &r, &g, &b, &o);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({1, 2, 3})) << "colours of the statistics block";
    EXPECT_EQ(q.getFatias()->getNumero(), 2);
    ASSERT_EQ(q.getHorizontes()->getNumero(), 2);
    EXPECT_EQ(static_cast<Horizonte*>(q.getHorizontes()->get(0))->getVolume(), q.getVolumes()->get(0));
    EXPECT_EQ(static_cast<Horizonte*>(q.getHorizontes()->get(1))->getVolume(), nullptr);
    EXPECT_EQ(static_cast<Fatia*>(q.getFatias()->get(0))->getLut1D(), lut(q, "minha"));
    ASSERT_EQ(q.getPoligonais()->getNumero(), 1);
    EXPECT_EQ(static_cast<Poligonal*>(q.getPoligonais()->get(0))->getNumeroPecas(), 2);
    ASSERT_EQ(q.getSementes()->getNumero(), 2);
    float cor[3];
    static_cast<Semente*>(q.getSementes()->get(0))->getCor(&cor[0], &cor[1], &cor[2]);
    EXPECT_EQ(cor[2], 1.0f);
    ASSERT_EQ(q.getProbes()->getNumero(), 1);
    Probe* probe = static_cast<Probe*>(q.getProbes()->get(0));
    EXPECT_EQ(probe->getVolume(), q.getVolumes()->get(0));
    EXPECT_EQ(probe->getLut1D(), lut(q, "minha"));
    EXPECT_EQ(probe->getFace(Probe::FACE_CROSSLINE_INICIAL)->getPosicao(), 0);
    ASSERT_EQ(q.getRaios()->getNumero(), 1);
    Raios* raios = static_cast<Raios*>(q.getRaios()->get(0));
    EXPECT_EQ(raios->getLut1D(), nullptr);
    EXPECT_EQ(raios->getNumRaiosCarregados(), 4);
    EXPECT_EQ(raios->getVisualizacao(), Raios::RAIOS);
    q.salva();
  }
  EXPECT_EQ(conteudo(b), primeira);
}

// Each kind of object the project saves, with values that no decimal text holds exactly (heights
// off the samples on a late start time and on a fine step, an undefined node, a seed's time and
// colour, a section's points, tables' marks and opacities, 2D regions and statistics, volume files'
// histograms and quantisers, a volume's scale, slices, probes, rays, the project's grid), saved,
// then opened: what the project would write now is byte for byte what it read, file by file. A
// project opened and left as it was has nothing unsaved, and keeps no recovery copy.
TEST_F(ProjetoGL, CadaTipoDeObjetoLeDeVoltaOTextoQueEscreveu)
{
  auto horizonte = [](const char* nome, GridVolumetrico g, const std::vector<float>& alturas) {
    Horizonte* h = new Horizonte();
    h->setNome(nome);
    h->setGrid(g);
    h->alocaNos(4, 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        const float a = alturas[static_cast<size_t>(r * 4 + c) % alturas.size()];
        h->setAtributo(r, c, std::isnan(a) ? -1 : 100 + r);
        if (!std::isnan(a))
          h->setAltura(r, c, a);
      }
    return h;
  };
  const struct {
    const char* caso;
    std::function<void(Projeto&, const std::string&)> adiciona;
  } casos[] = {
      {"a horizon's heights off the samples, late start",
       [&](Projeto& p, const std::string&) {
         Horizonte* h = horizonte("tardio", GridVolumetrico(1, 3, 1, 1, 4, 1, 1500.125f, 1528.125f, 4.0f),
                                  {1501.2345f, 1527.9999f, 1500.1f, 1513.3334f, std::nanf(""), 1520.0f / 3.0f * 3.0f,
                                   1509.87654f});
         h->setLut1D(p.getLut1DPadrao());
         p.adicionaHorizonte(h);
       }},
      {"a horizon's heights on a fine step",
       [&](Projeto& p, const std::string&) {
         Horizonte* h = horizonte("fino", GridVolumetrico(1, 3, 1, 1, 4, 1, 0.001f, 3.501f, 0.5f),
                                  {0.1f, 1.0f / 3.0f, 2.7182817f, 3.1415927f, 0.0001f, 3.4999998f});
         h->setLut1D(p.getLut1DPadrao());
         p.adicionaHorizonte(h);
       }},
      {"a seed's time and colour",
       [&](Projeto& p, const std::string&) {
         Semente* s = new Semente(2, 3, 8.1234567f);
         s->setCor(1.0f / 3.0f, 2.0f / 3.0f, 0.123456f);
         p.adicionaSemente(s);
         p.adicionaSemente(new Semente(1, 1, 27.999998f));
       }},
      {"a section's points",
       [&](Projeto& p, const std::string& pasta) {
         ArquivoDVP* dvp = arquivoDVP(pasta);
         p.adicionaArquivo(dvp);
         VolumeUChar* v = new VolumeUChar(dvp, grid());
         v->setNome("amplitude");
         p.adicionaVolume(v);
         Poligonal* poligonal = new Poligonal(v, p.getLut1DPadrao());
         poligonal->setNome("secao");
         poligonal->adicionaPonto(1.0 / 3.0, 2.0 / 3.0);
         poligonal->adicionaPonto(2.0000001, 3.1415927);
         poligonal->adicionaPonto(2.7182818, 0.1);
         p.adicionaPoligonal(poligonal);
       }},
      {"a horizon of two attributes a node, in depth beyond the float's whole numbers",
       [&](Projeto& p, const std::string&) {
         Horizonte* h = horizonte("profundo", GridVolumetrico(1, 3, 1, 1, 4, 1, 16777.217f, 20000.5f, 0.25f),
                                  {16777.3f, 19999.876f, 18000.0f / 7.0f * 7.0f, 17500.0625f});
         h->setNumeroDeAtributos(2);
         h->setLut1D(p.getLut1DPadrao());
         p.adicionaHorizonte(h);
       }},
      {"a 1D table's marks and opacities",
       [&](Projeto& p, const std::string&) {
         Lut1D* l = new Lut1D(300);
         l->setNome("fracionaria");
         l->insereMarca(17, 1.0f / 3.0f, 0.1234567f, 0.9999f);
         l->insereMarca(211, 0.0005f, 2.0f / 3.0f, 0.3335f);
         for (int i = 0; i < 256; ++i)
           l->setOpacidade(i, static_cast<float>(i) / 7.0f - std::floor(static_cast<float>(i) / 7.0f));
         p.adicionaLut1D(l);
       }},
      {"2D tables: marks, opacities, regions, statistics",
       [&](Projeto& p, const std::string&) {
         Lut2DComEstatistica* t = novaLut2DComEstatistica("estatistica");
         t->getMarcas2().adiciona(MarcaCor{5, 1.0f / 3.0f, 254.99f, 0.0001f});
         t->recalculaCores(2);
         Retangulo* r = new Retangulo(32, 16, 1.0 / 3.0, 2.7182818, 20.123456789, 12.5);
         r->setAltura(1.0f / 3.0f);
         r->setFracao(0.6666667f);
         t->getRegioes().adiciona(r);
         p.adicionaLut2D(t);
         p.adicionaLut2D(novaLut2D("simples"));
       }},
      {"a volume file's histogram and quantiser, a volume's scale and quantiser",
       [&](Projeto& p, const std::string& pasta) {
         ArquivoDVP* dvp = arquivoDVP(pasta);
         const int classes[4] = {1, 20000, 3, 0};
         ASSERT_TRUE(dvp->setHistogramaSalvo(classes, 4));
         const Quantizador q(-12345.678f, 9876.5432f, -23456.789f, 34567.891f, 1);
         dvp->setQuantizador(&q);
         p.adicionaArquivo(dvp);
         VolumeUChar* v = new VolumeUChar(dvp, grid());
         v->setNome("amplitude");
         v->setEscala(1.0f / 3.0f, 2.5f, 1234.5678f);
         const Quantizador qv(-0.0001f, 1.0f / 3.0f, -7.25f, 1e6f / 3.0f, 0);
         v->setQuantizador(&qv);
         p.adicionaVolume(v);
       }},
      {"slices of every direction, a probe",
       [&](Projeto& p, const std::string& pasta) {
         ArquivoDVP* dvp = arquivoDVP(pasta);
         p.adicionaArquivo(dvp);
         VolumeUChar* v = new VolumeUChar(dvp, grid());
         v->setNome("amplitude");
         p.adicionaVolume(v);
         const int posicoes[3] = {2, 3, 12};
         for (int tipo : {Fatia::INLINE, Fatia::CROSSLINE, Fatia::TEMPO}) {
           Fatia* f = new Fatia(v, p.getLut1DPadrao(), tipo, posicoes[tipo]);
           f->setNome(("fatia_" + std::to_string(tipo)).c_str());
           p.adicionaFatia(f);
         }
         Probe* probe = new Probe(v, p.getLut1DPadrao(), 1, 2, 1, 3, 4, 20);
         probe->setNome("caixa");
         p.adicionaProbe(probe);
       }},
      {"rays",
       [&](Projeto& p, const std::string& pasta) {
         Raios* r = raios(pasta);
         r->setIncrementos(2, 1, 1);
         p.adicionaRaios(r);
       }},
      {"the project's grid: a late start, a fine step, map corners",
       [&](Projeto& p, const std::string&) {
         GridVolumetrico* g = p.getGrid();
         g->setTempoInicial(1500.1234f);
         g->setTempoFinal(1527.9876f);
         g->setCantos(523456.789012, 7456789.123456, 523556.7, 7456789.1, 523556.7, 7456889.3, 523456.7, 7456889.3);
       }},
      {"every kind of a full project", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string pasta = pastaLimpa("le_de_volta");
    const std::string nome = "campo";
    {
      std::unique_ptr<Projeto> p(c.adiciona ? new Projeto(nome.c_str(), pasta.c_str(), "Tempo", grid())
                                            : projetoCompleto(pasta, nome.c_str()));
      if (c.adiciona)
        c.adiciona(*p, pasta);
      p->salva();
    }
    const auto salvo = conteudo(pasta);
    Projeto q((pasta + "/" + nome + ".pcq").c_str());
    for (const CopiaDeRecuperacao::Pedaco& a : q.instantaneo()) {
      const auto s = salvo.find(a.nome);
      ASSERT_NE(s, salvo.end()) << a.nome << " is written but was not saved";
      EXPECT_EQ(a.conteudo(), s->second) << a.nome << " does not read back as it was written";
    }
    std::string mensagem;
    EXPECT_TRUE(q.guardaRecuperacao(&mensagem)) << mensagem;
    EXPECT_EQ(mensagem, "") << "a copy of a project nobody changed";
    EXPECT_EQ(conteudo(pasta).count(nome + ".pcq.recuperacao"), 0u);
  }
}

// A damaged object file, whichever object it holds, is left out with the objects that refer to
// it: the project opens with the rest and its notice names the file. A save lists the entries
// again in their places and leaves their files as they are, so that the file put right brings
// every object back.
// Only the seeds, all in one file, still stop the load, at their line.
TEST_F(ProjetoGL, ObjetoDanificadoFicaDeForaComOsQueDependemDele)
{
  std::string pasta = pastaLimpa("danificado");
  {
    std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
    p->salva();
  }
  const auto inteiro = salvos(pasta);
  const std::string fatia = inteiro.at("fatia_001.ocq");
  const auto contagens = [](Projeto& p) {
    std::string r;
    for (const Lista* l : {p.getArquivos(), p.getLuts1D(), p.getLuts2D(), p.getVolumes(), p.getFatias(), p.getHorizontes(),
                     p.getRaios(), p.getPoligonais(), p.getProbes()})
      r += std::to_string(l->getNumero()) + " ";
    return r;
  };
  std::string todos;
  {
    Projeto p((pasta + "/campo.pcq").c_str());
    todos = contagens(p);
  }
  ASSERT_EQ(todos, "2 12 2 1 2 2 1 1 1 ");
  struct {
    const char* arquivo;
    std::string texto;
    // Files, 1D tables, 2D tables, volumes, slices, horizons, rays, polygonal slices, probes.
    const char* restantes;
  } casos[] = {
      {"fatia_001.ocq", substitui(fatia, "tipo = ", "tipo = DIAGONAL\nnada = "), "2 12 2 1 1 2 1 1 1 "},
      {"fatia_001.ocq", "", "2 12 2 1 1 2 1 1 1 "},
      {"horizonte_002.ocq", "id = 1\n", "2 12 2 1 2 1 1 1 1 "},
      {"probe_001.ocq", "", "2 12 2 1 2 2 1 1 0 "},
      {"poligonal_001.ocq", "", "2 12 2 1 2 2 1 0 1 "},
      {"raio_001.ocq", "", "2 12 2 1 2 2 0 1 1 "},
      {"lut2d_002.ocq", "", "2 12 1 1 2 2 1 1 1 "},
      // The slices, the horizon, the polygonal slice and the probe of "minha" wait for it.
      {"lut1d_011.ocq", "", "2 11 2 1 1 1 1 0 0 "},
      // Everything drawn from the volume waits for it; the horizon without a volume does not.
      {"volume_001.ocq", "", "2 12 2 0 0 1 1 0 0 "},
      {"arquivo_001.ocq", "", "1 12 2 0 0 1 1 0 0 "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const std::string caminho = pasta + "/" + c.arquivo;
    escreveArquivo(caminho, c.texto);
    {
      Projeto p((pasta + "/campo.pcq").c_str());
      EXPECT_EQ(contagens(p), c.restantes);
      const std::string aviso = "Arquivo do projeto ilegível ou danificado: " + caminho + "\n";
      EXPECT_EQ(p.getAvisosCarga().rfind(aviso, 0), 0u) << p.getAvisosCarga();
      EXPECT_NE(p.getAvisosCarga().find("cópia de segurança"), std::string::npos) << "what to do";
      ASSERT_FALSE(p.getDeixadas().empty());
      EXPECT_EQ(p.getDeixadas()[0].arquivo, c.arquivo);
      p.salva();
    }
    auto depois = salvos(pasta);
    EXPECT_EQ(depois.at(c.arquivo), c.texto) << "the damaged file is kept as it is";
    // Every other file as it was, the project file's entries in their places.
    depois[c.arquivo] = inteiro.at(c.arquivo);
    EXPECT_EQ(depois, inteiro);
    escreveArquivo(caminho, inteiro.at(c.arquivo));
    Projeto p((pasta + "/campo.pcq").c_str());
    EXPECT_EQ(contagens(p), todos) << "the file put right brings every object back";
    EXPECT_TRUE(p.getDeixadas().empty());
    EXPECT_EQ(p.getAvisosCarga(), "");
    p.salva();
  }
  const std::string caminho = pasta + "/sementes.ocq";
  escreveArquivo(caminho, "Numero_de_sementes = 2\nid = x\n");
  const std::string m = mensagemDe([&] { Projeto p((pasta + "/campo.pcq").c_str()); });
  const std::string nome = "\nArquivo: " + caminho + ", linha 2";
  EXPECT_TRUE(m.size() > nome.size() && m.compare(m.size() - nome.size(), nome.size(), nome) == 0) << m;
  Item::setVersaoCarga(0);
}

// A load given up (its reading stopped, a "Cancela") ends at the read that failed: the files it
// could no longer read are not damaged ones, to be left out while the load goes on.
TEST_F(ProjetoGL, UmaCargaParadaTerminaSemDeixarObjetosDeFora)
{
  std::string pasta = pastaLimpa("carga_parada");
  {
    std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
    p->salva();
  }
  // Stopped once the project file, the grid and the first object file have been read.
  struct Para : LeituraAcompanhada::Observador {
    LeituraAcompanhada* leitura = nullptr;
    int64_t depoisDe = 0;
    void antesDeLer(int64_t lidos) override
    {
      if (lidos > depoisDe)
        leitura->para();
    }
  } para;
  para.depoisDe = static_cast<int64_t>(leArquivo(pasta + "/campo.pcq").size() + leArquivo(pasta + "/campo.grid").size());
  LeituraAcompanhada::setObservadorPadrao(&para);
  LeituraAcompanhada leitura;
  LeituraAcompanhada::setObservadorPadrao(nullptr);
  para.leitura = &leitura;
  std::string m;
  {
    LeituraAcompanhada::Vigencia vigencia(&leitura);
    m = mensagemDe([&] { Projeto p((pasta + "/campo.pcq").c_str()); });
  }
  EXPECT_TRUE(leitura.parada());
  EXPECT_NE(m, "(nada lancado)");
  // Left out one by one, the objects would have let the load go on to the seeds.
  EXPECT_EQ(m.find("sementes"), std::string::npos) << m;
  Item::setVersaoCarga(0);
}

TEST_F(ProjetoGL, CasosDeCarga)
{
  std::string pasta = pastaLimpa("casos");
  {
    std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
    p->salva();
  }
  const std::string t = leArquivo(pasta + "/campo.pcq");
  // The project files below are named "caso" and "antigo": each has the project's grid.
  for (const char* nome : {"/caso.grid", "/antigo.grid"})
    escreveArquivo(pasta + nome, leArquivo(pasta + "/campo.grid"));
  const std::string nada = "(nada lancado)";
  // A damaged project file is named with the line where its reading stopped (the end of the
  // file: no trecho).
  const auto corrompido = [&](const std::string& texto, const char* chave, const std::string& trecho) {
    const size_t fim = trecho.empty() ? texto.size() : texto.find(trecho);
    return "Arquivo de projeto corrompido.\nNao encontrada referência a " + std::string(chave) + ".\nArquivo: " + pasta +
           "/caso.pcq, linha " + std::to_string(1 + std::count(texto.begin(), texto.begin() + static_cast<long>(fim), '\n'));
  };
  const std::string rayos = substitui(t, "Numero_de_raios", "Numero_de_rayos");
  const std::string volume = substitui(t, "Numero_de_volumes = 1", "Numero_de_volume = 1");
  const std::string raios2 = substitui(t.substr(0, t.find("Numero_de_poligonais")), "Numero_de_raios = 1", "Numero_de_raios = 2");
  const std::string poligonais2 =
      substitui(t.substr(0, t.find("Numero_de_probes")), "Numero_de_poligonais = 1", "Numero_de_poligonais = 2");
  const std::string probes2 = substitui(t, "Numero_de_probes = 1", "Numero_de_probes = 2");
  struct {
    std::string texto;
    std::string mensagem;
  } casos[] = {
      {t, nada},
      {substitui(t, "versao", "VERSAO"), nada},
      {substitui(t, "versao", "versione"), "Projeto sem identificação de versão\n" + pasta + "/caso.pcq"},
      {"", "Projeto sem identificação de versão\n" + pasta + "/caso.pcq"},
      {substitui(t, "eixo_x = Tempo\n", ""), nada},
      {rayos, corrompido(rayos, "Numero_de_raios", "Numero_de_rayos")},
      {volume, corrompido(volume, "Numero_de_volumes", "Numero_de_volume =")},
      {t.substr(0, t.find("Numero_de_raios")), nada},
      {t.substr(0, t.find("Numero_de_probes")), nada},
      {substitui(t, "Numero_de_probes = 1\nprobe_001.ocq\namplitude\nminha\n", ""), nada},
      {substitui(t, "fatia_001.ocq\namplitude\nminha\n", "fatia_001.ocq\namplitude\nnenhuma\n"),
       "Fatia faz referência a Lut1D não associada: nenhuma."},
      {substitui(t, "fatia_001.ocq\namplitude\n", "fatia_001.ocq\nfantasma\n"),
       "Fatia faz referência a volume não associado: fantasma."},
      {substitui(t, "volume_001.ocq\nsismica.dvp\n", "volume_001.ocq\nfantasma.dvp\n"),
       "Volume faz referência a arquivo não associado: fantasma.dvp."},
      {substitui(t, "horizonte_002.ocq\nNULL\nLut1D_Padrao\n", "horizonte_002.ocq\nNULL\nNULL\n"), nada},
      {substitui(t, "horizonte_002.ocq\nNULL\nLut1D_Padrao\n", "horizonte_002.ocq\nNULL\nfalta\n"),
       "Horizonte faz referência a Lut1D não associada: falta."},
      {substitui(t, "arquivo = ArquivoSegY", "arquivo = ArquivoZ"), "Tipo de arquivo nao identificado."},
      {substitui(t, "fatia_002.ocq", "falta.ocq"), "Arquivo \"" + pasta + "/falta.ocq\" nao encontrado."},
      {substitui(t, "lut2d_002.ocq\nNumero_de_volumes", "lut2d_003.ocq\nNumero_de_volumes"), "Arquivo \"" + pasta + "/lut2d_003.ocq\" nao encontrado."},
      {substitui(t, "raio_001.ocq\nNULL\n", "raio_001.ocq\nfalta\n"), "Raio faz referência a Lut1D não associada: falta."},
      {raios2, corrompido(raios2, "Numero_de_raios", "")},
      {substitui(t, "poligonal_001.ocq\namplitude\nminha", "poligonal_001.ocq\namplitude\nalheia"),
       "Fatia faz referência a Lut1D não associada: alheia."},
      {substitui(t, "poligonal_001.ocq\namplitude", "poligonal_001.ocq\nnenhum"),
       "Fatia faz referência a volume não associado: nenhum."},
      {poligonais2, corrompido(poligonais2, "Numero_de_poligonais", "")},
      {substitui(t, "probe_001.ocq\namplitude\n", "probe_001.ocq\nfantasma\n"),
       "Probe faz referência a volume não associado: fantasma."},
      {substitui(t, "probe_001.ocq\namplitude\nminha\n", "probe_001.ocq\namplitude\nnenhuma\n"),
       "Probe faz referência a Lut1D não associada: nenhuma."},
      {probes2, corrompido(probes2, "Numero_de_probes", "")},
  };
  for (const auto& c : casos) {
    for (bool crlf : {false, true}) {
      std::string convertido;
      for (char ch : c.texto) {
        if (crlf && ch == '\n')
          convertido += '\r';
        convertido += ch;
      }
      escreveArquivo(pasta + "/caso.pcq", convertido);
      std::string m = mensagemDe([&] { Projeto p((pasta + "/caso.pcq").c_str()); });
      if (c.mensagem.rfind("Projeto::", 0) == 0)
        EXPECT_NE(m.find(c.mensagem), std::string::npos) << m;
      else
        EXPECT_EQ(m, c.mensagem) << (crlf ? "CRLF " : "") << c.texto;
    }
  }

  // A version 1 file has neither polygonal nor probe sections.
  std::string v1 = substitui(t, "versao = 8", "versao = 1");
  v1 = v1.substr(0, v1.find("Numero_de_poligonais"));
  // (SEG-Y files of those versions had other keys: this one leaves its SEG-Y file out.)
  v1 = substitui(substitui(v1, "Numero_de_arquivos = 2", "Numero_de_arquivos = 1"), "arquivo = ArquivoSegY\narquivo_002.ocq\n", "");
  // Before version 8 the name lines are paths: written on another machine, they are found by
  // their last component in the project folder.
  for (const char* objeto : {"arquivo_001.ocq", "volume_001.ocq", "fatia_001.ocq", "lut1d_011.ocq"})
    v1 = substitui(v1, std::string(objeto) + "\n", std::string("C:\\Projetos\\campo\\") + objeto + "\n");
  escreveArquivo(pasta + "/antigo.pcq", v1);
  EXPECT_EQ(mensagemDe([&] {
              Projeto p((pasta + "/antigo.pcq").c_str());
              EXPECT_EQ(p.getVersao(), 1);
              EXPECT_EQ(p.getFatias()->getNumero(), 2);
            }),
            nada);
  Item::setVersaoCarga(0);
}

// A save stopped at every step (the process ends there) or by a file size limit leaves a
// folder that loads as the old or the new project, with exactly one of their file sets.
class ProjetoInterrompido : public ::testing::Test {
protected:
  static std::string fotografia(const std::string& pasta)
  {
    Projeto p((pasta + "/campo.pcq").c_str());
    std::string r = std::to_string(p.getLuts1D()->getNumero()) + ":" + std::to_string(p.getHorizontes()->getNumero());
    for (const auto& [nome, bytes] : conteudo(pasta))
      r += "|" + nome + "=" + bytes;
    return r;
  }

  // The old project: one user table and two horizons; the new one: two tables, one horizon.
  static void antigo(const std::string& pasta)
  {
    Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f));
    p.adicionaLut1D(novaLut("velha", 30));
    p.adicionaHorizonte(novoHorizonte("h1", nullptr, p.getLut1DPadrao()));
    p.adicionaHorizonte(novoHorizonte("h2", nullptr, p.getLut1DPadrao()));
    p.salva();
  }
  static void novo(const std::string& pasta, GravacaoConjunto::Observador* observador = nullptr)
  {
    Projeto p((pasta + "/campo.pcq").c_str());
    p.setObservadorGravacao(observador);
    p.adicionaLut1D(novaLut("nova", 60));
    p.removeHorizonte(static_cast<Horizonte*>(p.getHorizontes()->get(0)));
    p.salva();
  }

  // Runs the new save in a child; answers whether the child finished it.
  static bool salvaNoFilho(const std::string& pasta, int passo, rlim_t limite)
  {
    pid_t pid = fork();
    if (pid == 0) {
      struct Sai : GravacaoConjunto::Observador {
        int alvo = 0;
        void aposPasso(int n) override
        {
          if (n == alvo)
            _exit(7);
        }
      } sai;
      sai.alvo = passo;
      if (limite > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limite, limite};
        setrlimit(RLIMIT_FSIZE, &r);
      }
      try {
        novo(pasta, passo > 0 ? &sai : nullptr);
      } catch (...) {
        _exit(8);
      }
      _exit(0);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
  }
};

TEST_F(ProjetoInterrompido, CarregaComoOAntigoOuONovo)
{
  std::string ref = pastaLimpa("ref"), pasta = pastaLimpa("interrompido");
  antigo(ref);
  const std::string velho = fotografia(ref);
  novo(ref);
  const std::string esperadoNovo = fotografia(ref);
  ASSERT_NE(velho, esperadoNovo);

  bool viuVelho = false, viuNovo = false;
  for (int passo = 1;; ++passo) {
    pastaLimpa("interrompido");
    antigo(pasta);
    bool terminou = salvaNoFilho(pasta, passo, 0);
    std::string f = fotografia(pasta);
    EXPECT_TRUE(f == velho || f == esperadoNovo) << "stopped after step " << passo;
    viuVelho |= f == velho;
    viuNovo |= f == esperadoNovo;
    if (terminou)
      break;
    ASSERT_LT(passo, 200);
  }
  EXPECT_TRUE(viuVelho && viuNovo);

  for (rlim_t limite : {1, 40, 200, 1000}) {
    pastaLimpa("interrompido");
    antigo(pasta);
    EXPECT_FALSE(salvaNoFilho(pasta, 0, limite));
    EXPECT_EQ(fotografia(pasta), velho) << "file size limit " << limite;
  }
}

// A list of a save left in a received folder that is not provably this user's own stops the load
// and the save with the list's name, and nothing inside or outside the folder is touched.
TEST(ProjetoPasta, UmaListaDeGravacaoQueSaiDaPastaNaoTocaNada)
{
  std::string raiz = pastaLimpa("lista_fora");
  std::string pasta = raiz + "/campo";
  std::system(("mkdir -p '" + pasta + "'").c_str());
  GridVolumetrico g(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);
  {
    Projeto p("campo", pasta.c_str(), "Tempo", g);
    p.salva();
  }
  const auto salvo = conteudo(pasta);
  const std::string linhas[] = {"-../fora_da_pasta.txt", "../fora_da_pasta.txt", "-" + raiz + "/fora_da_pasta.txt",
                                "-sub\\fora.ocq", "-..", "-.", "-vizinho.txt", "campo.pcq\n-../fora.ocq"};
  for (const std::string& linha : linhas) {
    escreveArquivo(raiz + "/fora_da_pasta.txt", "do usuario");
    escreveArquivo(raiz + "/fora_da_pasta.txt.novo", "outro");
    escreveArquivo(raiz + "/fora.ocq", "objeto alheio");
    escreveArquivo(pasta + "/vizinho.txt", "vizinho");
    escreveArquivo(pasta + "/campo.pcq.lista", "campo.grid\n" + linha + "\n");
    const std::string m = mensagemDe([&] { Projeto p((pasta + "/campo.pcq").c_str()); });
    EXPECT_NE(m.find(pasta + "/campo.pcq.lista"), std::string::npos) << linha << ": " << m;
    EXPECT_EQ(leArquivo(raiz + "/fora_da_pasta.txt"), "do usuario") << linha;
    EXPECT_EQ(leArquivo(raiz + "/fora_da_pasta.txt.novo"), "outro") << linha;
    EXPECT_EQ(leArquivo(raiz + "/fora.ocq"), "objeto alheio") << linha;
    EXPECT_EQ(leArquivo(pasta + "/vizinho.txt"), "vizinho") << linha;
    // The project's own files and the list are as they were.
    auto agora = conteudo(pasta);
    agora.erase("campo.pcq.lista");
    agora.erase("vizinho.txt");
    EXPECT_EQ(agora, salvo) << linha;
    EXPECT_EQ(mensagemDe([&] { Projeto p("campo", pasta.c_str(), "Tempo", g); p.salva(); }), m) << "the save too";
  }
  // Nor is a list of plain names without the mark and checksum a save of this user writes (one
  // of an older version, or cut short): it is named, and nothing is removed.
  std::remove((pasta + "/vizinho.txt").c_str());
  escreveArquivo(pasta + "/velho.ocq", "velho");
  escreveArquivo(pasta + "/campo.pcq.lista", "campo.grid\n-velho.ocq\n");
  const std::string m = mensagemDe([&] { Projeto p((pasta + "/campo.pcq").c_str()); });
  EXPECT_NE(m.find(pasta + "/campo.pcq.lista"), std::string::npos) << m;
  EXPECT_EQ(leArquivo(pasta + "/velho.ocq"), "velho");
  EXPECT_EQ(conteudo(pasta).count("campo.pcq.lista"), 1u);
}

// A grid file that is present but not whole stops the load with its name, and so does a missing
// one (the next save would write an empty grid).
TEST(ProjetoPasta, UmGridDanificadoParaACargaComONomeDoArquivo)
{
  std::string pasta = pastaLimpa("grid_danificado");
  GridVolumetrico g(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);
  {
    Projeto p("campo", pasta.c_str(), "Tempo", g);
    p.salva();
  }
  const std::string t = leArquivo(pasta + "/campo.grid");
  const std::string caminho = pasta + "/campo.grid";
  const std::string danificado = "Arquivo de grid do projeto ilegível ou danificado: " + caminho;
  struct {
    std::string texto;
    bool bom;
  } casos[] = {
      {t, true},
      {substitui(t, "\n", "\r\n"), true},
      {t + "\n\n", true},
      {t.substr(0, t.size() / 2), false},
      {t.substr(0, t.size() - 3), false},
      {t.substr(0, t.size() - 1), true},
      {"", false},
      {substitui(t, "inline_final = 3", "inline_final = 3x"), false},
      {substitui(t, "inline_final = 3", "inline_final = "), false},
      {substitui(t, "inline_final = 3", "inline_finl = 3"), false},
      {substitui(t, "crossline_final = 4", "crossline_final = 99999999999"), false},
      {substitui(t, "tempo_final = 28.000", "tempo_final = 28.0\x01\x02"), false},
      {substitui(t, "P3 = ( ", "P3 = ( x"), false},
      {t + "lixo\n", false},
      {std::string(t).replace(t.find("tempo"), 5, "\xff\xfe\xfd\xfc\xfb"), false},
  };
  for (const auto& c : casos) {
    escreveArquivo(caminho, c.texto);
    const std::string m = mensagemDe([&] {
      Projeto p((pasta + "/campo.pcq").c_str());
      EXPECT_EQ(p.getGrid()->getCrosslineFinal(), 4);
    });
    EXPECT_EQ(m, c.bom ? "(nada lancado)" : danificado) << c.texto;
  }
  std::remove(caminho.c_str());
  EXPECT_EQ(mensagemDe([&] { Projeto p((pasta + "/campo.pcq").c_str()); }),
            "Arquivo de grid do projeto não encontrado: " + caminho);
}

// Every name the program keeps comes back identical after save and open, up to the longest
// name and with the characters the files hold; names from outside arrive already cleaned of
// what the files cannot hold.
TEST_F(ProjetoGL, TodoNomeAceitoVoltaIdentico)
{
  std::string pasta = pastaLimpa("nomes");
  const std::string longo(255, 'v');
  // 127 two-byte characters and one more: the cut falls inside it and drops it whole.
  std::string acentos;
  for (int i = 0; i < 128; ++i)
    acentos += "ç";
  const std::string nomes[] = {longo, "  espaços\tno meio ", "Sismica 'bruta'", "NULL_nao", "ação/ç\\x"};
  std::vector<std::string> guardados;
  {
    std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
    Item* itens[] = {p->getVolumes()->get(0), lut(*p, "minha"), p->getFatias()->get(0), p->getHorizontes()->get(0),
                     p->getPoligonais()->get(0)};
    for (size_t i = 0; i < std::size(itens); ++i)
      itens[i]->setNome(nomes[i].c_str());
    // Names from outside: a quote, a line end, and more bytes than the files take.
    p->getHorizontes()->get(1)->setNome("Sismica \"bruta\"\r\nlinha");
    p->getProbes()->get(0)->setNome((acentos + "fim").c_str());
    for (Item* i : itens)
      guardados.push_back(i->getNome());
    EXPECT_STREQ(p->getHorizontes()->get(1)->getNome(), "Sismica 'bruta'  linha");
    EXPECT_EQ(std::string(p->getProbes()->get(0)->getNome()), acentos.substr(0, 254));
    guardados.push_back(p->getHorizontes()->get(1)->getNome());
    guardados.push_back(p->getProbes()->get(0)->getNome());
    p->salva();
  }
  Projeto q((pasta + "/campo.pcq").c_str());
  std::vector<std::string> lidos = {q.getVolumes()->get(0)->getNome(), q.getLuts1D()->get(10)->getNome(),
                                    q.getFatias()->get(0)->getNome(), q.getHorizontes()->get(0)->getNome(),
                                    q.getPoligonais()->get(0)->getNome(), q.getHorizontes()->get(1)->getNome(),
                                    q.getProbes()->get(0)->getNome()};
  EXPECT_EQ(lidos, guardados);
  EXPECT_EQ(static_cast<Fatia*>(q.getFatias()->get(0))->getVolume(), q.getVolumes()->get(0));
  EXPECT_EQ(static_cast<Fatia*>(q.getFatias()->get(0))->getLut1D(), q.getLuts1D()->get(10));
}

// A project written before quotes were refused, with a quoted name in its texts, still opens.
TEST_F(ProjetoGL, UmNomeComAspasDeUmProjetoAntigoAbre)
{
  std::string pasta = pastaLimpa("aspas_antigas");
  {
    std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
    p->getVolumes()->get(0)->setNome("Sismica bruta");
    p->salva();
  }
  for (const char* arquivo : {"/campo.pcq", "/volume_001.ocq"}) {
    std::string t = leArquivo(pasta + arquivo);
    for (size_t p = t.find("Sismica bruta"); p != std::string::npos; p = t.find("Sismica bruta", p))
      t.replace(p, 13, "Sismica \"bruta\"");
    escreveArquivo(pasta + arquivo, t);
  }
  std::string m = mensagemDe([&] {
    Projeto q((pasta + "/campo.pcq").c_str());
    EXPECT_STREQ(q.getVolumes()->get(0)->getNome(), "Sismica 'bruta'");
    EXPECT_EQ(static_cast<Fatia*>(q.getFatias()->get(0))->getVolume(), q.getVolumes()->get(0));
  });
  EXPECT_EQ(m, "(nada lancado)");
}

// Values read and written unchanged give the same text: save, open and save again is byte for
// byte the same with fractional horizon heights and polygonal points.
TEST_F(ProjetoGL, SalvarAbrirESalvarDeNovoComValoresFracionarios)
{
  std::string a = pastaLimpa("fracao_ida"), b = pastaLimpa("fracao_volta");
  {
    std::unique_ptr<Projeto> p(projetoCompleto(a, "campo"));
    Horizonte* h = new Horizonte();
    h->setNome("fracionario");
    h->setGrid(GridVolumetrico(1, 3, 1, 1, 4, 1, 2.004f, 4.0f, 0.002f));
    h->alocaNos(4, 3);
    const float alturas[12] = {3.42877889f, 3.14877057f, 3.28920197f, 3.79521298f, 3.20432258f, 3.25969148f,
                               3.22374701f, 3.67597079f, 3.856426f,   3.58619332f, 3.47560811f, 3.76814389f};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        h->setAtributo(r, c, 100);
        h->setAltura(r, c, alturas[4 * r + c]);
      }
    // The time range follows the heights, as after a tracking or a load.
    h->atualizaFaixaTempo();
    h->setLut1D(p->getLut1DPadrao());
    p->adicionaHorizonte(h);
    p->salva();
  }
  // A point as a user's file may hold it, with more digits than a float keeps.
  escreveArquivo(a + "/poligonal_001.ocq",
                 substitui(leArquivo(a + "/poligonal_001.ocq"), "1.500000\t1.000000", "101.300000\t17.123457"));
  for (int volta = 0; volta < 2; ++volta) {
    const std::string de = volta == 0 ? a : b, para = volta == 0 ? b : a;
    auto antes = conteudo(de);
    std::system(("rm -rf '" + para + "'/*").c_str());
    for (const auto& [nome, bytes] : antes)
      escreveArquivo(para + "/" + nome, bytes);
    {
      Projeto q((para + "/campo.pcq").c_str());
      q.salva();
    }
    auto depois = conteudo(para);
    EXPECT_EQ(depois["horizonte_003.ocq"], antes["horizonte_003.ocq"]);
    EXPECT_EQ(depois["poligonal_001.ocq"], antes["poligonal_001.ocq"]);
    EXPECT_NE(depois["poligonal_001.ocq"].find("101.300000\t17.123457"), std::string::npos);
    EXPECT_EQ(depois, antes);
  }
}

namespace {

// A run that reads one object of the project until it is told to end.
class ProcessoQueUsa : public Processo {
public:
  explicit ProcessoQueUsa(const Item* objeto) : objeto(objeto) {}
  void executaPasso() override {}
  bool usa(const Item* o) const override { return o == objeto; }

private:
  const Item* objeto;
};

} // namespace

// The state a save would write, kept in the recovery copy when the program ends without a save,
// comes back whole: the recovered project, saved, gives the same bytes as the project it was
// taken from. The saved files are never touched before that save, and nothing is kept when
// nothing changed.
TEST_F(ProjetoGL, AsAlteracoesNaoSalvasVoltamDaCopiaDeRecuperacao)
{
  const std::string a = pastaLimpa("recuperacao");
  std::unique_ptr<Projeto> p(projetoCompleto(a, "campo"));
  p->salva();
  const auto salvo = salvos(a);
  std::string mensagem;
  ASSERT_TRUE(p->guardaRecuperacao(&mensagem)) << mensagem;
  EXPECT_EQ(mensagem, "") << "nothing unsaved";
  EXPECT_EQ(salvos(a), salvo) << "no copy";

  // Changed: a table and a seed more, a slice less, and a volume without a file (a filter's
  // result) with a slice on it, which no save can write.
  p->adicionaLut1D(novaLut("nova", 70));
  p->adicionaSemente(new Semente(3, 4, 12.0f));
  p->removeFatia(static_cast<Fatia*>(p->getFatias()->get(1)));
  VolumeUChar* semArquivo = new VolumeUChar(2, 2, 2);
  semArquivo->setNome("resultado");
  p->adicionaVolume(semArquivo);
  Fatia* fatiaSemArquivo = new Fatia(semArquivo, p->getLut1DPadrao(), Fatia::INLINE, 0);
  fatiaSemArquivo->setNome("no_resultado");
  p->adicionaFatia(fatiaSemArquivo);
  static_cast<Horizonte*>(p->getHorizontes()->get(0))->setVolume(semArquivo);
  ASSERT_TRUE(p->guardaRecuperacao(&mensagem)) << mensagem;
  const std::string copia = a + "/campo.pcq.recuperacao";
  EXPECT_NE(mensagem.find(copia), std::string::npos) << mensagem;
  auto depois = salvos(a);
  EXPECT_EQ(depois.count("campo.pcq.recuperacao"), 1u);
  depois.erase("campo.pcq.recuperacao");
  EXPECT_EQ(depois, salvo) << "the saved files are as they were";
  EXPECT_EQ(p->getVolumes()->getNumero(), 2) << "the project itself is not changed";
  // The program ends: its lock goes.
  p->soltaTrava();
  EXPECT_EQ(salvos(a).count(TravaProjeto::ARQUIVO), 0u);

  std::map<std::string, std::string> recuperado;
  {
    Projeto aberto((a + "/campo.pcq").c_str());
    EXPECT_FALSE(aberto.isRecuperado());
    CopiaDeRecuperacao c;
    ASSERT_EQ(c.le(a, "campo"), CopiaDeRecuperacao::VALIDA) << c.getMotivo();
    Projeto r(aberto, c);
    EXPECT_TRUE(r.isRecuperado());
    EXPECT_EQ(r.getLuts1D()->getNumero(), 13);
    EXPECT_EQ(r.getSementes()->getNumero(), 3);
    EXPECT_EQ(r.getVolumes()->getNumero(), 1);
    ASSERT_EQ(r.getFatias()->getNumero(), 1);
    EXPECT_STREQ(r.getFatias()->get(0)->getNome(), "fatia_inline");
    EXPECT_EQ(static_cast<Horizonte*>(r.getHorizontes()->get(0))->getVolume(), nullptr);
    EXPECT_STREQ(r.getNome(), "campo");
    EXPECT_EQ(salvos(a).count("campo.pcq.recuperacao"), 1u);
    // The recovered project holds the folder: another writer is kept out.
    EXPECT_EQ(TravaProjeto(a).getEstado(), TravaProjeto::OCUPADA);
    EXPECT_TRUE(c.descarta());
    r.salva();
    EXPECT_FALSE(r.isRecuperado());
    recuperado = salvos(a);
  }
  EXPECT_EQ(TravaProjeto(a).getEstado(), TravaProjeto::OBTIDA) << "the lock went with the project";
  // The project it came from, saved now (its volume without a file dropped), writes the same.
  p->salva();
  EXPECT_EQ(salvos(a), recuperado);
  EXPECT_NE(recuperado["campo.pcq"].find("Numero_de_luts1d = 3\n"), std::string::npos);
}

// A volume without a file that a run still reads stays in the project, unsaved, until the run
// ends: a save in the meantime writes the rest of the project and leaves it out (it used to read
// the missing file's name, and the program ended).
TEST_F(ProjetoGL, UmVolumeSemArquivoLidoPorUmaExecucaoFicaForaDoSalvamento)
{
  const std::string a = pastaLimpa("volume_em_uso");
  std::unique_ptr<Projeto> p(projetoCompleto(a, "campo"));
  VolumeUChar* semArquivo = new VolumeUChar(2, 2, 2);
  semArquivo->setNome("resultado");
  p->adicionaVolume(semArquivo);
  Fatia* fatia = new Fatia(semArquivo, p->getLut1DPadrao(), Fatia::TEMPO, 1);
  fatia->setNome("no_resultado");
  p->adicionaFatia(fatia);
  ProcessoQueUsa execucao(semArquivo);
  ASSERT_TRUE(execucao.inicia());
  p->salva();
  processos_remove(&execucao);
  EXPECT_EQ(p->getVolumes()->getNumero(), 2) << "the volume stays while it is read";
  EXPECT_EQ(p->getFatias()->getNumero(), 3);
  const auto arquivos = salvos(a);
  EXPECT_NE(arquivos.at("campo.pcq").find("Numero_de_volumes = 1\nvolume_001.ocq\nsismica.dvp\n"),
            std::string::npos);
  EXPECT_EQ(arquivos.at("campo.pcq").find("resultado"), std::string::npos);
  p.reset();
  Projeto q((a + "/campo.pcq").c_str());
  EXPECT_EQ(q.getVolumes()->getNumero(), 1);
  EXPECT_EQ(q.getFatias()->getNumero(), 2);
}

namespace {

using Pedacos = std::vector<CopiaDeRecuperacao::Pedaco>;

// What a snapshot that keeps no text holds: every object written again now.
Pedacos instantaneoCompleto(Projeto& p)
{
  DestinoMemoria memoria;
  EscritaDoProjeto::escreve(p, memoria);
  return std::move(memoria.escritos);
}

// The files whose bytes differ between two snapshots, or that only one holds.
std::string diferencas(const Pedacos& a, const Pedacos& b)
{
  std::map<std::string, std::string> ma, mb;
  for (const auto& x : a)
    ma[x.nome] = x.conteudo();
  for (const auto& x : b)
    mb[x.nome] = x.conteudo();
  std::string d;
  for (const auto& x : ma)
    if (mb.count(x.first) == 0 || mb[x.first] != x.second)
      d += x.first + " ";
  for (const auto& x : mb)
    if (ma.count(x.first) == 0)
      d += x.first + " ";
  return d;
}

// The snapshot's copy (its bytes as written, checksum included) is the one of a snapshot that
// writes every object again.
void esperaIgualAoCompleto(Projeto& p, const Pedacos& agora)
{
  const Pedacos completo = instantaneoCompleto(p);
  EXPECT_EQ(diferencas(agora, completo), "");
  EXPECT_EQ(CopiaDeRecuperacao::codifica("campo", agora), CopiaDeRecuperacao::codifica("campo", completo));
  EXPECT_EQ(CopiaContinua::somaDoTexto(agora), CopiaContinua::somaDoTexto(completo));
}

Horizonte* horizonte(Projeto& p, const char* nome)
{
  const int i = p.getHorizontes()->indiceDoNome(nome);
  return i < 0 ? nullptr : static_cast<Horizonte*>(p.getHorizontes()->get(i));
}

} // namespace

// A snapshot writes again only the objects whose mark moved and shares the others' texts with the
// snapshot before: after each change below its copy is, byte for byte, the one of a snapshot that
// writes every object again.
TEST_F(ProjetoGL, OInstantaneoDepoisDeCadaMudancaEOCompleto)
{
  const std::string pasta = pastaLimpa("instantaneo_mudancas");
  std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
  Horizonte* h = horizonte(*p, "com_volume");
  ASSERT_NE(h, nullptr);
  float original = 0;
  const std::pair<const char*, std::function<void()>> mudancas[] = {
      {"nothing", [] {}},
      {"horizon attribute", [&] { h->setAtributo(1, 2, 33); }},
      {"horizon edited", [&] {
         h->setAtributo(1, 1, -1);
         h->setAltura(1, 1, -1.0f);
         PreenchimentoDeHorizonte::preenche(*h, 1, 2);
         h->atualizaFaixaTempo();
       }},
      {"horizon steps", [&] { h->setIncrementos(2, 1); }},
      {"table added", [&] { p->adicionaLut1D(novaLut("nova", 10)); }},
      {"horizon added", [&] { p->adicionaHorizonte(novoHorizonte("novo", nullptr, lut(*p, "nova"))); }},
      {"horizon removed", [&] { p->removeHorizonte(horizonte(*p, "sem_volume")); }},
      {"table renamed", [&] { lut(*p, "minha")->setNome("renomeada"); }},
      {"table removed", [&] { p->removeLut1D(lut(*p, "outra")); }},
      {"table changed", [&] { lut(*p, "nova")->setOpacidade(4, 0.125f); }},
      {"seed added", [&] { p->adicionaSemente(new Semente(1, 2, 4.0f)); }},
      {"height changed", [&] {
         original = h->getAltura(0, 0);
         h->setAltura(0, 0, original + 4.0f);
       }},
      {"height changed back", [&] { h->setAltura(0, 0, original); }},
      {"nothing again", [] {}},
  };
  Pedacos antes = p->instantaneo();
  for (const auto& m : mudancas) {
    SCOPED_TRACE(m.first);
    m.second();
    const Pedacos agora = p->instantaneo();
    esperaIgualAoCompleto(*p, agora);
    if (std::string(m.first).rfind("nothing", 0) == 0) {
      // Nothing moved: not one object's text was made again, and each is the one before.
      EXPECT_EQ(p->getTextosRefeitos(), 0);
      ASSERT_EQ(agora.size(), antes.size());
      for (size_t i = 0; i < agora.size(); ++i)
        if (agora[i].nome.rfind("lut1d_", 0) == 0 || agora[i].nome.rfind("horizonte_", 0) == 0) {
          EXPECT_EQ(agora[i].texto.get(), antes[i].texto.get()) << agora[i].nome;
        }
    }
    antes = agora;
  }
}

// Whatever kind of object changes, through any of its own operations, the next snapshot holds the
// change: an object that did not mark itself changed would leave its old text in the copy. The
// changes are grouped by kind, and every kind of the kinds' table has its own: a new kind without
// one fails here.
TEST_F(ProjetoGL, AMudancaDeQualquerGeneroEstaNoInstantaneo)
{
  const std::string pasta = pastaLimpa("instantaneo_generos");
  std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
  auto de = [&](const Lista* l, int i) { return l->get(i); };
  auto* dvp = static_cast<ArquivoVolumetrico*>(de(p->getArquivos(), 0));
  auto* v = static_cast<VolumeUChar*>(de(p->getVolumes(), 0));
  Lut1D* minha = lut(*p, "minha");
  auto* t2 = static_cast<Lut2D*>(de(p->getLuts2D(), 0));
  auto* f = static_cast<Fatia*>(de(p->getFatias(), 0));
  Horizonte* h = horizonte(*p, "com_volume");
  Horizonte* s = horizonte(*p, "sem_volume");
  auto* pol = static_cast<Poligonal*>(de(p->getPoligonais(), 0));
  auto* sem = static_cast<Semente*>(de(p->getSementes(), 0));
  auto* probe = static_cast<Probe*>(de(p->getProbes(), 0));
  auto* r = static_cast<Raios*>(de(p->getRaios(), 0));
  auto* poco = new Poco();
  poco->setNome("poco");
  p->adicionaPoco(poco);
  escreveArquivo(pasta + "/poco.las", "~V\n WRAP. NO :\n~W\n STRT.M 0 :\n STOP.M 100 :\n STEP.M 50 :\n NULL. -999 :\n"
                                      " WELL. POCO-9 :\n~C\n DEPT.M :\n GR.API :\n~A\n0 10\n50 20\n100 30\n");
  auto* sgy = static_cast<ArquivoVolumetrico*>(de(p->getArquivos(), 1));
  const struct {
    int tipo;
    const char* nome;
    std::function<void()> faz;
  } mudancas[] = {
      {Item::ARQUIVO_VOLUMETRICO, "file name", [&] { dvp->setNome("renomeado.dvp"); }},
      {Item::VOLUME, "volume name", [&] { v->setNome("outra_amplitude"); }},
      {Item::LUT1D, "1D table opacity", [&] { minha->setOpacidade(30, 0.5f); }},
      {Item::LUT1D, "1D table opacity byte", [&] { minha->setOpacidadeByte(31, 9); }},
      {Item::LUT1D, "1D table colour and opacity", [&] { minha->setCorOpacidadeBytes(32, 1, 2, 3, 4); }},
      {Item::LUT1D, "1D table read from a file", [&] {
         Lut1D outra(256);
         outra.setOpacidade(33, 0.25f);
         ASSERT_EQ(outra.salva((pasta + "/outra.lut").c_str()), 1);
         ASSERT_EQ(minha->carrega((pasta + "/outra.lut").c_str()), 1);
       }},
      {Item::LUT1D, "1D table mark", [&] { minha->insereMarca(120, 0.1f, 0.2f, 0.3f); }},
      {Item::LUT1D, "1D table mark removed", [&] { minha->removeMarca(0); }},
      {Item::LUT1D, "1D table id", [&] { minha->setId(minha->getId() + 5); }},
      {Item::LUT2D, "2D table opacity", [&] { t2->setOpacidadeByte(4, 5, 77); }},
      {Item::FATIA, "slice position", [&] { f->setPosicao(1); }},
      {Item::HORIZONTE, "horizon height", [&] { h->setAltura(2, 3, 13.0f); }},
      {Item::HORIZONTE, "horizon attribute", [&] { h->setAtributo(2, 2, 5); }},
      {Item::HORIZONTE, "horizon sampled from the volume", [&] { s->setVolume(v); }},
      {Item::HORIZONTE, "horizon nodes again", [&] { s->alocaNos(2, 2); }},
      // The grid's time range is not the horizon's to keep: a load takes it from the heights.
      {Item::HORIZONTE, "horizon grid", [&] { s->getGrid()->setCantos(0, 0, 10, 0, 10, 10, 0, 10); }},
      {Item::HORIZONTE, "horizon level", [&] { h->criaCurvaDeNivel(3, 8.0f); }},
      {Item::HORIZONTE, "horizon display", [&] { h->setVisualizacao(1); }},
      {Item::HORIZONTE, "horizon grid shown", [&] { h->mostraGrid(); }},
      {Item::FATIA_POLIGONAL, "polygonal point", [&] { pol->adicionaPonto(3.5, 1.5); }},
      {Item::SEMENTE, "seed colour", [&] { sem->setCor(0.125f, 0.5f, 0.75f); }},
      {Item::SEMENTE, "seed place", [&] { sem->setPosicao(1, 2, 12.0f); }},
      {Item::PROBE, "probe bounds", [&] { probe->setLimites(0, 2, 0, 3, 1, 6); }},
      {Item::RAIO, "rays steps", [&] { r->setIncrementos(2, 1, 1); }},
      {Item::RAIO, "rays hidden", [&] { r->esconde(); }},
      {Item::RAIO, "rays table", [&] { r->setLut1D(minha); }},
      {Item::ARQUIVO_VOLUMETRICO, "file histogram", [&] {
         const int classes[3] = {4, 5, 6};
         ASSERT_TRUE(dvp->setHistogramaSalvo(classes, 3));
       }},
      {Item::ARQUIVO_VOLUMETRICO, "file quantiser", [&] {
         const Quantizador q(-1.5f, 2.25f, -3.0f, 4.0f, 1);
         dvp->setQuantizador(&q);
       }},
      {Item::VOLUME, "volume scale", [&] { v->setEscala(2.0f, 1.0f, 0.5f); }},
      {Item::VOLUME, "volume quantiser", [&] {
         const Quantizador q(-0.5f, 0.25f, -1.0f, 1.0f, 0);
         v->setQuantizador(&q);
       }},
      {Item::VOLUME, "volume grid", [&] { v->getGrid()->setCantos(0, 0, 20, 0, 20, 20, 0, 20); }},
      {Item::VOLUME, "volume shown or hidden", [&] { v->isVisivel() ? v->esconde() : v->mostra(); }},
      {Item::LUT2D, "2D table mark", [&] { t2->getMarcas2().adiciona(MarcaCor{12, 1.0f, 2.0f, 3.0f}); }},
      {Item::LUT2D, "2D table region", [&] { t2->getRegioes().adiciona(new Retangulo(256, 256, 1, 2, 30, 40)); }},
      {Item::LUT2D, "2D table statistics line", [&] { static_cast<Lut2DComEstatistica*>(de(p->getLuts2D(), 1))->setReta(3, 4, 20, 10); }},
      {Item::LUT2D, "2D table renamed", [&] { t2->setNome("outra_2d"); }},
      {Item::FATIA, "slice table", [&] { f->setLut1D(p->getLut1DPadrao()); }},
      {Item::FATIA, "slice hidden", [&] { f->esconde(); }},
      {Item::HORIZONTE, "horizon table", [&] { h->setLut1D(p->getLut1DPadrao()); }},
      {Item::HORIZONTE, "horizon steps", [&] { h->setIncrementos(1, 2); }},
      {Item::HORIZONTE, "horizon level moved", [&] { h->setNivelCurvaDeNivel(3, 9.0f); }},
      {Item::HORIZONTE, "horizon level removed", [&] { h->removeCurvaDeNivel(3); }},
      {Item::HORIZONTE, "horizon node filled", [&] {
         h->setAtributo(1, 1, -1);
         PreenchimentoDeHorizonte::preenche(*h, 1, 1);
       }},
      {Item::HORIZONTE, "horizon renamed", [&] { h->setNome("renomeado"); }},
      {Item::FATIA_POLIGONAL, "polygonal point moved", [&] { ASSERT_TRUE(pol->movePonto(2.5, 2.5, 1)); }},
      {Item::FATIA_POLIGONAL, "polygonal point removed", [&] { ASSERT_TRUE(pol->removePonto(3)); }},
      {Item::FATIA_POLIGONAL, "polygonal table", [&] { pol->setLut1D(p->getLut1DPadrao()); }},
      {Item::PROBE, "probe real bounds", [&] { probe->setLimitesReais(0.5, 2.5, 0.5, 3.5, 0.0, 8.0); }},
      {Item::PROBE, "probe table", [&] { probe->setLut1D(p->getLut1DPadrao()); }},
      {Item::SEMENTE, "seed hidden", [&] { sem->esconde(); }},
      {Item::LUT1D, "1D table renamed", [&] { minha->setNome("minha_de_novo"); }},
      {Item::NENHUM, "project axis", [&] { p->setEixoX("Profundidade"); }},
      {Item::NENHUM, "project grid", [&] { p->getGrid()->setCantos(1, 1, 11, 1, 11, 11, 1, 11); }},
      {Item::POCO, "well log added",
       [&] { poco->adicionaLas(new LasArquivo(new ArquivoLocal((pasta + "/poco.las").c_str()))); }},
      {Item::POCO, "well renamed", [&] { poco->setNome("poco_de_novo"); }},
      // The project file names the volume's file: the project's list is told, not only the volume.
      {Item::VOLUME, "volume file", [&] { v->setArquivo(sgy); }},
  };
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela())
    EXPECT_TRUE(std::any_of(std::begin(mudancas), std::end(mudancas),
                            [&](const auto& m) { return m.tipo == genero.tipo; }))
        << "no change of the kind of " << genero.chave;
  p->instantaneo();
  for (const auto& m : mudancas) {
    SCOPED_TRACE(m.nome);
    const Pedacos antes = instantaneoCompleto(*p);
    m.faz();
    const Pedacos agora = p->instantaneo();
    EXPECT_NE(diferencas(antes, agora), "") << "the change shows in no file";
    esperaIgualAoCompleto(*p, agora);
    // One object changed: its own text, at most, is written again.
    EXPECT_LE(p->getTextosRefeitos(), 1);
  }
}

// An object deleted lets its address go: a new object that the allocator puts at the same address
// (the usual case for one of the same size freed just before) is written as itself, never given
// the text kept for the one deleted.
TEST_F(ProjetoGL, UmObjetoNoEnderecoDeUmApagadoEscreveOProprioTexto)
{
  const std::string pasta = pastaLimpa("instantaneo_endereco");
  std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
  int mesmoEndereco = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    p->instantaneo();
    Horizonte* velho = horizonte(*p, "sem_volume");
    ASSERT_NE(velho, nullptr);
    const void* endereco = velho;
    p->removeHorizonte(velho);
    Horizonte* novo = novoHorizonte("sem_volume", nullptr, p->getLut1DPadrao());
    novo->setAltura(2, 2, static_cast<float>(i + 1));
    mesmoEndereco += static_cast<const void*>(novo) == endereco ? 1 : 0;
    p->adicionaHorizonte(novo);
    esperaIgualAoCompleto(*p, p->instantaneo());
  }
  RecordProperty("mesmo_endereco", mesmoEndereco);
}

// The snapshot costs what changed: with nothing changed it writes no object's text and hands the
// very texts of the one before; a change of one object among a thousand writes that one's text
// alone; an object added writes its own, however many there are.
TEST_F(ProjetoGL, OInstantaneoEscreveSoOQueMudou)
{
  const std::string pasta = pastaLimpa("instantaneo_proporcional");
  std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
  for (int i = 0; i < 500; ++i) {
    p->adicionaLut1D(novaLut(("tabela_" + std::to_string(i)).c_str(), i % 256));
    p->adicionaHorizonte(novoHorizonte(("h_" + std::to_string(i)).c_str(), nullptr, p->getLut1DPadrao()));
  }
  const Pedacos primeiro = p->instantaneo();
  EXPECT_GT(p->getTextosRefeitos(), 1000);
  Horizonte* h = horizonte(*p, "h_250");
  const struct {
    const char* caso;
    std::function<void()> muda;
    int refeitos;
  } casos[] = {
      {"nothing", [] {}, 0},
      {"one horizon's height", [&] { h->setAltura(1, 1, 2.0f); }, 1},
      {"the same horizon twice", [&] {
         h->setAltura(1, 1, 3.0f);
         h->setAtributo(0, 0, 12);
       },
       1},
      {"a table's opacity", [&] { lut(*p, "tabela_7")->setOpacidade(3, 0.5f); }, 1},
      {"a horizon added", [&] { p->adicionaHorizonte(novoHorizonte("novo", nullptr, p->getLut1DPadrao())); }, 1},
      {"a horizon removed", [&] { p->removeHorizonte(horizonte(*p, "h_3")); }, 0},
      {"nothing again", [] {}, 0},
  };
  Pedacos antes = primeiro;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    c.muda();
    const Pedacos agora = p->instantaneo();
    EXPECT_EQ(p->getTextosRefeitos(), c.refeitos);
    esperaIgualAoCompleto(*p, agora);
    if (c.refeitos == 0 && agora.size() == antes.size()) {
      size_t partilhados = 0;
      for (size_t i = 0; i < agora.size(); ++i)
        partilhados += agora[i].texto == antes[i].texto ? 1 : 0;
      EXPECT_EQ(partilhados, agora.size()) << "every file is the one before, shared";
    }
    antes = agora;
  }
}

// The snapshot taken as the recovery copy starts (within the wait of opening the project) is the
// base of the next: the first one the loop takes after the opening makes no object's text again.
TEST_F(ProjetoGL, OPrimeiroInstantaneoDepoisDeAbrirNaoRefazNada)
{
  const std::string pasta = pastaLimpa("instantaneo_abrir");
  {
    std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
    p->salva();
  }
  Projeto q((pasta + "/campo.pcq").c_str());
  q.mantemRecuperacao();
  const Pedacos primeiro = q.instantaneo();
  EXPECT_EQ(q.getTextosRefeitos(), 0);
  esperaIgualAoCompleto(q, primeiro);
  q.desisteDaRecuperacao();
}

// The 2D tables and the volume files, as the user meets them with the recovery copy kept: the
// table's editor writes through the cells, marks, regions and frequencies it is handed, its
// drawing keeps asking for them and writes nothing; volume files are added, renamed, removed,
// and change along paths that tell no one (a scan finds the values' range). Every change reaches
// the copy the writer puts on disk, byte for byte what a save would write; what only asked or
// read makes no text again.
TEST_F(ProjetoGL, AsTabelas2DEOsArquivosChegamACopia)
{
  const std::string pasta = pastaLimpa("instantaneo_copia_2d_arquivos");
  std::unique_ptr<Projeto> p(projetoCompleto(pasta, "campo"));
  p->salva();
  p->mantemRecuperacao();
  ASSERT_NE(p->getCopiaContinua(), nullptr);
  // Unsaved from the start: every copy is written, none is the saved state.
  p->adicionaSemente(new Semente(3, 3, 4.0f));
  CopiaContinua* copia = p->getCopiaContinua();
  auto* t2 = static_cast<Lut2DComEstatistica*>(p->getLuts2D()->get(0));
  auto* avo = static_cast<Lut2DComEstatistica*>(p->getLuts2D()->get(1));
  auto* dvp = static_cast<ArquivoVolumetrico*>(p->getArquivos()->get(0));
  ArquivoVolumetrico* segundo = nullptr;
  const struct {
    const char* caso;
    std::function<void()> muda;
    // 1 the saved text changes, 0 it does not, -1 it may (the file decides).
    int muda_texto;
  } casos[] = {
      {"2D table cells read by its drawing", [&] {
         const unsigned char* c = t2->getBufferRGBA();
         const int32_t* f = avo->getFrequencias();
         ASSERT_NE(c, nullptr);
         ASSERT_NE(f, nullptr);
         t2->getMarcas1();
         t2->getRegioes();
       },
       0},
      {"2D table opacity written through its cells", [&] { t2->getBufferRGBA()[4 * (5 + 6 * 256) + 3] = 99; }, 1},
      {"2D table colour written through its cells", [&] { avo->getBufferRGBA()[4 * 7] = 200; }, 1},
      {"2D table mark added through its list", [&] {
         t2->getMarcas1().adiciona(MarcaCor{200, 1.0f, 2.0f, 3.0f});
         t2->recalculaCores(1);
       },
       1},
      {"2D table region dragged through its list", [&] {
         Regiao* r = avo->getRegioes()[0];
         ASSERT_TRUE(r->iniciaArraste(10, 8));
         r->arrasta(12, 10);
         r->terminaArraste(12, 10);
       },
       1},
      {"2D table frequency written through its array", [&] { avo->getFrequencias()[9] += 4; }, 1},
      {"2D table opacity set to what it was", [&] { t2->setOpacidadeByte(3, 200, 2); }, 0},
      {"volume file added", [&] {
         segundo = new ArquivoDVP((pasta + "/sismica.dvp").c_str());
         segundo->setNome("segundo.dvp");
         p->adicionaArquivo(segundo);
       },
       1},
      {"volume file renamed", [&] { segundo->setNome("renomeado.dvp"); }, 1},
      {"volume file's range found by a scan", [&] {
         dvp->getMenorValor();
         dvp->getMaiorValor();
       },
       -1},
      {"volume file's grid handed out and written", [&] { dvp->getGrid()->setCantos(0, 0, 9, 0, 9, 9, 0, 9); }, 1},
      {"a volume's quantiser changed", [&] {
         auto* v = static_cast<VolumeUChar*>(p->getVolumes()->get(0));
         const Quantizador q(-2.5f, 2.5f, -3.0f, 3.0f, 1);
         v->setQuantizador(&q);
       },
       1},
      {"volume file removed", [&] { p->removeArquivo(segundo); }, 1},
      {"nothing", [] {}, 0},
  };
  Pedacos antes = p->instantaneo();
  uint64_t escritas = copia->getEstado().escritas;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Pedacos completoAntes = instantaneoCompleto(*p);
    c.muda();
    const Pedacos agora = p->instantaneo();
    esperaIgualAoCompleto(*p, agora);
    const bool mudou = diferencas(completoAntes, agora) != "";
    if (c.muda_texto >= 0) {
      EXPECT_EQ(mudou, c.muda_texto == 1) << diferencas(completoAntes, agora);
    }
    if (!mudou) {
      EXPECT_EQ(p->getTextosRefeitos(), 0) << "only asked or read: no text made again";
      ASSERT_EQ(agora.size(), antes.size());
      for (size_t i = 0; i < agora.size(); ++i)
        EXPECT_EQ(agora[i].texto.get(), antes[i].texto.get()) << agora[i].nome;
      antes = agora;
      continue;
    }
    antes = agora;
    // The writer puts it on disk: the copy read back holds every file as a save would write it.
    copia->tira();
    for (int espera = 0; espera < 1200 && copia->getEstado().escritas == escritas; ++espera)
      usleep(50000);
    ASSERT_GT(copia->getEstado().escritas, escritas) << copia->getEstado().erro;
    escritas = copia->getEstado().escritas;
    CopiaDeRecuperacao lida;
    ASSERT_EQ(lida.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA) << lida.getMotivo();
    Pedacos naCopia;
    for (const auto& a : lida.getArquivos())
      naCopia.emplace_back(a.nome, a.conteudo);
    EXPECT_EQ(diferencas(naCopia, instantaneoCompleto(*p)), "");
  }
  p->desisteDaRecuperacao();
}
