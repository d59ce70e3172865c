// Wells kept in the project: a well's object file (its trajectory and LAS sets themselves) read
// back into the same well, damaged or cut files refused by name, and wells saved with a project
// folder and opened again without the files they came from, beside projects written before
// wells were kept.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioProjeto.h"
#include "ApoioTexto.h"
#include "ArquivoLocal.h"
#include "CopiaDeRecuperacao.h"
#include "Curva3D.h"
#include "CurvaLas.h"
#include "ExcecaoBase.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "LasArquivo.h"
#include "MarcaDoTexto.h"
#include "Poco.h"
#include "Projeto.h"
#include "Trajetoria.h"
#include "TrajetoriaArquivo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// 11 inlines x 11 crosslines over a square of map coordinates 5000..5100 x 7000..7100.
GridVolumetrico grid()
{
  GridVolumetrico g(100, 110, 1, 200, 210, 1, 0.0f, 2000.0f, 4.0f);
  g.setCantos(5000.0, 7000.0, 5100.0, 7000.0, 5100.0, 7100.0, 5000.0, 7100.0);
  return g;
}

// The files the wells are read from, in a folder of this program's own.
std::string arquivoDeEntrada(const std::string& nome)
{
  return pastaDeTeste("poco_gravado_entrada") + "/" + nome;
}

TrajetoriaArquivo* trajetoria(const std::string& texto, const std::string& nome = "poco.txt")
{
  const std::string caminho = arquivoDeEntrada(nome);
  escreveArquivo(caminho, texto);
  return new TrajetoriaArquivo(new ArquivoLocal(caminho.c_str()));
}

LasArquivo* las(const std::string& texto, const std::string& nome = "poco.las")
{
  const std::string caminho = arquivoDeEntrada(nome);
  escreveArquivo(caminho, texto);
  return new LasArquivo(new ArquivoLocal(caminho.c_str()));
}

// Values that "%f" or "%g" would not give back: fractions of many digits, large and tiny
// magnitudes, a negative vertical value (kept as its absolute value).
const char* const TRAJETORIA = "# POÇO-7/Á\nMD INC Z X Y\n"
                               "* 0 0 -1200.5 5012.123456789012 7033.000000000001 0 0\n"
                               "* 150.25 1e-7 1350.3333333333333 5040.5 7060.25 0 0\n"
                               "* 300.125 12.5 1500.1 5080.987654321 7090.5\n";

// Two curves with nulls, quotes and accents in the texts, a value at the limit of precision.
const char* const LAS = "~V\n WRAP. NO :\n~W\n STRT.M 0 :\n STOP.M 300 :\n STEP.M 100 :\n NULL. -999.25 :\n"
                        " WELL. Poço \"A\" 12 :\n XCOORD.M 5050.5 :\n YCOORD.M 7050.25 :\n ELEV.M 12.5 :\n"
                        "~C\n DEPT.M : profundidade\n GR.GAPI : raios \"gama\" é\n"
                        "~A\n0 -999.25\n100 40.000000000000007\n200 -80.5\n300 -999.25\n";

// Everything a well shows and keeps, compared exactly.
void esperaIguais(Poco& a, Poco& b)
{
  EXPECT_STREQ(a.getNome(), b.getNome());
  EXPECT_EQ(a.isVisivel(), b.isVisivel());
  ASSERT_EQ(a.getTrajetoria() != nullptr, b.getTrajetoria() != nullptr);
  if (a.getTrajetoria() != nullptr) {
    const Trajetoria& ta = *a.getTrajetoria();
    const Trajetoria& tb = *b.getTrajetoria();
    EXPECT_STREQ(ta.getNome(), tb.getNome());
    ASSERT_EQ(ta.getNumeroPontos(), tb.getNumeroPontos());
    for (int i = 0; i < ta.getNumeroPontos(); ++i) {
      EXPECT_EQ(ta.getColuna1(i), tb.getColuna1(i)) << i;
      EXPECT_EQ(ta.getColuna2(i), tb.getColuna2(i)) << i;
      EXPECT_EQ(ta.getZ(i), tb.getZ(i)) << i;
      EXPECT_EQ(ta.getX(i), tb.getX(i)) << i;
      EXPECT_EQ(ta.getY(i), tb.getY(i)) << i;
      EXPECT_EQ(a.getCaminho()->x[i], b.getCaminho()->x[i]);
      EXPECT_EQ(a.getCaminho()->y[i], b.getCaminho()->y[i]);
      EXPECT_EQ(a.getCaminho()->z[i], b.getCaminho()->z[i]);
    }
  }
  ASSERT_EQ(a.getNumLas(), b.getNumLas());
  EXPECT_EQ(a.getNumPerfis(), b.getNumPerfis());
  for (int k = 0; k < a.getNumLas(); ++k) {
    const Las& la = *a.getLas(k);
    const Las& lb = *b.getLas(k);
    EXPECT_STREQ(la.getNome(), lb.getNome());
    EXPECT_STREQ(la.getTextoNulo(), lb.getTextoNulo());
    EXPECT_EQ(la.getNumAmostras(), lb.getNumAmostras());
    for (auto valor : {&Las::getInicio, &Las::getFim, &Las::getPasso, &Las::getX, &Las::getY, &Las::getElevacao})
      EXPECT_EQ((la.*valor)(), (lb.*valor)());
    ASSERT_EQ(la.getNumCurvas(), lb.getNumCurvas());
    for (int c = 0; c < la.getNumCurvas(); ++c) {
      const CurvaLas& ca = *la.getCurva(c);
      const CurvaLas& cb = *lb.getCurva(c);
      EXPECT_STREQ(ca.getNome(), cb.getNome());
      EXPECT_STREQ(ca.getDescricao(), cb.getDescricao());
      EXPECT_EQ(ca.getMaximo(), cb.getMaximo());
      ASSERT_EQ(ca.getNumAmostras(), cb.getNumAmostras());
      for (int i = 0; i < ca.getNumAmostras(); ++i) {
        EXPECT_EQ(ca.isNulo(i), cb.isNulo(i)) << c << " " << i;
        if (!ca.isNulo(i)) {
          EXPECT_EQ(ca.getValor(i), cb.getValor(i)) << c << " " << i;
        }
      }
    }
    for (unsigned i = 0; i < a.getCurvaLas(k)->getTamanho(); ++i)
      EXPECT_EQ(a.getCurvaLas(k)->x[i], b.getCurvaLas(k)->x[i]);
  }
}

std::string texto(Poco& p)
{
  return textoEscrito([&](FILE* f) { p.imprime(f); });
}

std::unique_ptr<Poco> lido(const std::string& t)
{
  // As the project's loader reads it.
  Item::setVersaoCarga(Projeto::VERSAO);
  FILE* f = streamDe(t);
  std::unique_ptr<Poco> p;
  try {
    p.reset(new Poco(f, grid()));
  } catch (...) {
    std::fclose(f);
    throw;
  }
  std::fclose(f);
  return p;
}

// The kinds of wells the user makes: from a trajectory, then with logs; logs on a well without a
// trajectory; a well renamed with blanks and accents; the empty well.
std::vector<std::pair<std::string, std::function<Poco*()>>> pocos()
{
  return {
      {"trajetoria", [] { return new Poco(trajetoria(TRAJETORIA), grid()); }},
      {"trajetoria e dois LAS",
       [] {
         Poco* p = new Poco(trajetoria(TRAJETORIA), grid());
         p->adicionaLas(las(LAS));
         p->adicionaLas(las(LAS, "outro.las"));
         return p;
       }},
      {"renomeado e escondido",
       [] {
         Poco* p = new Poco(trajetoria(TRAJETORIA), grid());
         p->setNome("Poço 7 – ramal norte");
         p->esconde();
         return p;
       }},
      {"LAS sem trajetoria",
       [] {
         Poco* p = new Poco(static_cast<Las*>(nullptr), grid());
         p->adicionaLas(las(LAS));
         return p;
       }},
      {"vazio", [] { return new Poco(static_cast<Las*>(nullptr), grid()); }},
  };
}

} // namespace

TEST(PocoGravado, OTextoDoPocoVoltaAoMesmoPoco)
{
  for (auto& [caso, cria] : pocos()) {
    SCOPED_TRACE(caso);
    std::unique_ptr<Poco> original(cria());
    const std::string t = texto(*original);
    std::unique_ptr<Poco> copia = lido(t);
    esperaIguais(*original, *copia);
    EXPECT_EQ(texto(*copia), t) << "the well read back writes the same text";
    MarcaDoTexto a, b;
    ASSERT_TRUE(original->marcaDoTexto(a));
    ASSERT_TRUE(copia->marcaDoTexto(b));
    EXPECT_EQ(a.get(), b.get()) << "the same values, the same mark";
  }
}

TEST(PocoGravado, OTextoGuardaOsValoresEOsNomes)
{
  std::unique_ptr<Poco> p(new Poco(trajetoria(TRAJETORIA), grid()));
  MarcaDoTexto antes;
  p->marcaDoTexto(antes);
  p->adicionaLas(las(LAS));
  MarcaDoTexto depois;
  p->marcaDoTexto(depois);
  EXPECT_NE(antes.get(), depois.get()) << "a log attached changes the mark";
  const std::string t = texto(*p);
  char ponto[256];
  // Every number as "%.17g" writes it: the same double when read back.
  std::snprintf(ponto, sizeof ponto, "\nponto = %.17g %.17g %.17g %.17g %.17g\n", 150.25, 1e-7, 1350.3333333333333,
                5040.5, 7060.25);
  char amostra[64];
  std::snprintf(amostra, sizeof amostra, "\n100 %.17g\n", 40.000000000000007);
  for (const char* linha : {"nome = \"POÇO-7/Á\"\n", "tem_trajetoria = SIM\n", "nome_da_trajetoria = \"POÇO-7/Á\"\n",
                            "numero_de_pontos = 3\n", "\nponto = 0 0 1200.5 ", static_cast<const char*>(ponto),
                            "numero_de_las = 1\n", "nome_do_las = \"Poço \"A\" 12\"\n", "nulo = \"-999.25\"\n",
                            "numero_de_curvas = 2\n", "descricao = \"raios \"gama\" é\"\n", "\n0 NULO\n",
                            static_cast<const char*>(amostra), "\n300 NULO\n"})
    EXPECT_NE(t.find(linha), std::string::npos) << linha << "\nin:\n" << t;
  EXPECT_EQ(lido(t)->getLas(0)->getCurva(1)->getMaximo(), 80.5);
}

// Every cut of a well's text before its end, and counts the rest of the text cannot hold, are
// refused by the class and the line, before any large allocation.
TEST(PocoGravado, UmTextoCortadoOuDanificadoERecusado)
{
  std::unique_ptr<Poco> p(pocos()[1].second());
  const std::string t = texto(*p);
  for (size_t fim = t.find('\n'); fim + 1 < t.size(); fim = t.find('\n', fim + 1)) {
    const std::string cortado = t.substr(0, fim + 1);
    bool recusado = false;
    try {
      lido(cortado);
    } catch (ExcecaoCargaObjetoPersistente&) {
      recusado = true;
    }
    EXPECT_TRUE(recusado) << "cut after:\n" << cortado.substr(cortado.size() > 80 ? cortado.size() - 80 : 0);
  }
  const struct {
    const char* de;
    const char* para;
    const char* chave;
  } danos[] = {
      {"numero_de_pontos = 3", "numero_de_pontos = -1", "numero_de_pontos"},
      {"numero_de_pontos = 3", "numero_de_pontos = 2000000000", "ponto"},
      {"ponto = 0 0", "ponto = 0 x", "ponto"},
      {"numero_de_las = 2", "numero_de_las = -3", "numero_de_las"},
      {"numero_de_amostras = 4", "numero_de_amostras = 10000001", "numero_de_amostras"},
      {"numero_de_amostras = 4", "numero_de_amostras = 9000000", "numero_de_amostras"},
      {"numero_de_curvas = 2", "numero_de_curvas = 2000000000", "numero_de_curvas"},
      {"\n100 ", "\n100 40x ", "amostra"},
      {"inicio = 0", "inicio = zero", "inicio"},
      // A point that is not a number would be drawn nowhere.
      {"ponto = 0 0 1200.5", "ponto = nan 0 1200.5", "ponto"},
      {"ponto = 0 0 1200.5", "ponto = 0 0 inf", "ponto"},
      {"ponto = 0 0 1200.5", "ponto = 0 0 1200.5e999", "ponto"},
      {" 5012.1234567890124 ", " -INF ", "ponto"},
      {" 7033.0000000000009\n", " NaN\n", "ponto"},
  };
  for (const auto& d : danos) {
    const std::string danificado = substitui(t, d.de, d.para);
    ASSERT_NE(danificado, t) << d.de;
    EXPECT_NE(mensagemDe([&] { lido(danificado); }).find(d.chave), std::string::npos) << d.para;
  }
}

// A project saved with its wells and opened again without the files they came from has them
// back; saved again, it writes the same bytes.
TEST(PocoGravado, OsPocosVoltamComOProjeto)
{
  const std::string a = pastaDeProjetoLimpa("pocos_ida"), b = pastaDeProjetoLimpa("pocos_volta");
  std::vector<std::unique_ptr<Poco>> esperados;
  {
    Projeto p("campo", a.c_str(), "Tempo", grid());
    for (auto& [caso, cria] : pocos()) {
      p.adicionaPoco(cria());
      esperados.emplace_back(cria());
    }
    p.salva();
  }
  for (const char* nome : {"poco.txt", "poco.las", "outro.las"})
    std::remove(arquivoDeEntrada(nome).c_str());
  auto primeira = conteudoDaPasta(a);
  EXPECT_NE(primeira["campo.pcq"].find("Numero_de_probes = 0\nNumero_de_pocos = 5\npoco_001.ocq\npoco_002.ocq\n"
                                       "poco_003.ocq\npoco_004.ocq\npoco_005.ocq\n"),
            std::string::npos)
      << primeira["campo.pcq"];
  for (const auto& [nome, bytes] : primeira)
    if (nome.find(".trava") == std::string::npos && nome[0] != '.')
      escreveArquivo(b + "/" + nome, bytes);
  {
    Projeto q((b + "/campo.pcq").c_str());
    ASSERT_EQ(q.getPocos()->getNumero(), static_cast<int>(esperados.size()));
    for (size_t i = 0; i < esperados.size(); ++i) {
      SCOPED_TRACE(pocos()[i].first);
      Poco* poco = dynamic_cast<Poco*>(q.getPocos()->get(static_cast<int>(i)));
      ASSERT_NE(poco, nullptr);
      esperaIguais(*esperados[i], *poco);
    }
    // The recovery copy holds the wells too.
    bool naCopia = false;
    for (const auto& arquivo : q.instantaneo())
      naCopia = naCopia || (arquivo.nome == "poco_002.ocq" && arquivo.conteudo() == primeira["poco_002.ocq"]);
    EXPECT_TRUE(naCopia);
    q.removePoco(static_cast<Poco*>(q.getPocos()->get(0)));
    q.salva();
  }
  auto segunda = conteudoDaPasta(b);
  EXPECT_EQ(segunda.count("poco_005.ocq"), 0u) << "a removed well's file goes";
  EXPECT_EQ(segunda["poco_001.ocq"], primeira["poco_002.ocq"]);
  EXPECT_EQ(segunda["poco_004.ocq"], primeira["poco_005.ocq"]);
}

// Projects written before wells were kept end after their probes (or earlier): they open as
// they did, without wells, and a save adds the empty section.
TEST(PocoGravado, UmProjetoSemSecaoDePocosAbreComoAntes)
{
  const std::string pasta = pastaDeProjetoLimpa("pocos_antigo");
  const std::string grade = textoEscrito([](FILE* f) { grid().imprime(f); });
  const std::string cabeca = "versao = 8\neixo_x = Tempo\nNumero_de_arquivos = 0\nNumero_de_luts1d = 0\n"
                             "Numero_de_luts2d = 0\nNumero_de_volumes = 0\nNumero_de_fatias = 0\n"
                             "Numero_de_horizontes = 0\n";
  for (const std::string& pcq :
       {cabeca + "Numero_de_raios = 0\nNumero_de_poligonais = 0\nNumero_de_probes = 0\n",
        cabeca + "Numero_de_raios = 0\nNumero_de_poligonais = 0\n", cabeca,
        std::string("versao = 1\neixo_x = Tempo\nNumero_de_arquivos = 0\nNumero_de_luts1d = 0\nNumero_de_luts2d = 0\n"
        "Numero_de_volumes = 0\nNumero_de_fatias = 0\nNumero_de_horizontes = 0\nNumero_de_raios = 0\n")}) {
    SCOPED_TRACE(pcq);
    escreveArquivo(pasta + "/campo.pcq", pcq);
    escreveArquivo(pasta + "/campo.grid", grade);
    escreveArquivo(pasta + "/sementes.ocq", "Numero_de_sementes = 0\n");
    {
      Projeto p((pasta + "/campo.pcq").c_str());
      EXPECT_EQ(p.getPocos()->getNumero(), 0);
      p.salva();
    }
    const std::string salvo = leArquivo(pasta + "/campo.pcq");
    EXPECT_EQ(salvo.substr(salvo.size() - std::string("Numero_de_probes = 0\nNumero_de_pocos = 0\n").size()),
              "Numero_de_probes = 0\nNumero_de_pocos = 0\n");
  }
  // A well's entry that names no file stops the load with the path.
  escreveArquivo(pasta + "/campo.pcq", cabeca + "Numero_de_raios = 0\nNumero_de_poligonais = 0\n"
                                                "Numero_de_probes = 0\nNumero_de_pocos = 1\npoco_001.ocq\n");
  std::remove((pasta + "/poco_001.ocq").c_str());
  EXPECT_NE(mensagemDe([&] { Projeto p((pasta + "/campo.pcq").c_str()); }).find(pasta + "/poco_001.ocq"),
            std::string::npos);
  // A damaged well's file is left out, named with the line that failed.
  escreveArquivo(pasta + "/poco_001.ocq", "id = 0\nnome = \"p\"\nvisivel = SIM\ngrid_visivel = NAO\n"
                                          "tem_trajetoria = SIM\nnome_da_trajetoria = \"p\"\nnumero_de_pontos = 2\n"
                                          "ponto = 1 2 3 4 5\n");
  Projeto p((pasta + "/campo.pcq").c_str());
  EXPECT_EQ(p.getPocos()->getNumero(), 0);
  const std::string& m = p.getAvisosCarga();
  EXPECT_NE(m.find("ponto"), std::string::npos) << m;
  EXPECT_NE(m.find(pasta + "/poco_001.ocq"), std::string::npos) << m;
}

namespace {

// A project of the five kinds of wells saved in the folder; the folder's files as it left them.
std::map<std::string, std::string> salvaPocos(const std::string& pasta)
{
  {
    Projeto p("campo", pasta.c_str(), "Tempo", grid());
    for (auto& [caso, cria] : pocos())
      p.adicionaPoco(cria());
    p.salva();
  }
  return arquivosDoProjeto(pasta);
}

} // namespace

// A count line that is there and does not read as its section's, and text after the last
// section, refuse the load with the project file and the line: read as a section that is not
// there, they made the project open without its wells, and the next save removed their files.
// Refused, the load leaves every file as it was.
TEST(PocoGravado, UmaLinhaDeSecaoDanificadaERecusadaENadaSeApaga)
{
  const std::string pasta = pastaDeProjetoLimpa("pocos_secao_danificada");
  const auto salvo = salvaPocos(pasta);
  const std::string t = salvo.at("campo.pcq");
  const std::string caminho = pasta + "/campo.pcq";
  const auto linha = [](const std::string& texto, const std::string& trecho) {
    return std::to_string(1 + std::count(texto.begin(), texto.begin() + static_cast<long>(texto.find(trecho)), '\n'));
  };
  const struct {
    std::string de, para;
    const char* chave;
  } casos[] = {
      {"Numero_de_pocos = 5", "Numero_de_pocos = um", "Numero_de_pocos"},
      {"Numero_de_pocos = 5", "Numero_de_poços = 5", "Numero_de_pocos"},
      {"Numero_de_pocos = 5", "Numero_de_pocos = 5 x", "Numero_de_pocos"},
      {"Numero_de_pocos = 5", "Numero_de_pocos = -5", "Numero_de_pocos"},
      {"Numero_de_pocos = 5", "Numero_de_pocos 5", "Numero_de_pocos"},
      {"Numero_de_probes = 0", "Numero_de_probes = O", "Numero_de_probes"},
      {"Numero_de_raios = 0", "Numero_de_raios = 0.5", "Numero_de_raios"},
      {"Numero_de_poligonais = 0", "Numero_de_poligonal = 0", "Numero_de_poligonais"},
      {"Numero_de_horizontes = 0", "Numero_de_horizontes = nenhum", "Numero_de_horizontes"},
      {"Numero_de_luts1d = 0", "numero_de_luts1d = 0", "Numero_de_luts1d"},
  };
  for (const auto& c : casos) {
    for (const char* fimDeLinha : {"\n", "\r\n"}) {
      SCOPED_TRACE(c.para + (fimDeLinha[1] != '\0' ? " CRLF" : ""));
      std::string texto;
      for (char ch : substitui(t, c.de, c.para))
        texto += ch == '\n' ? std::string(fimDeLinha) : std::string(1, ch);
      ASSERT_NE(texto.find(c.para), std::string::npos);
      escreveArquivo(caminho, texto);
      EXPECT_EQ(mensagemDe([&] { Projeto p(caminho.c_str()); }),
                "Arquivo de projeto corrompido.\nNao encontrada referência a " + std::string(c.chave) + ".\nArquivo: " +
                    caminho + ", linha " + linha(texto, c.para));
      auto depois = arquivosDoProjeto(pasta);
      EXPECT_EQ(depois.at("campo.pcq"), texto);
      depois["campo.pcq"] = t;
      EXPECT_EQ(depois, salvo) << "nothing removed or written";
    }
  }
  for (const std::string& resto : {std::string("x\n"), std::string("\n\nNumero_de_pocos = 0\n"), std::string("poco_006.ocq")}) {
    SCOPED_TRACE(resto);
    escreveArquivo(caminho, t + resto);
    EXPECT_EQ(mensagemDe([&] { Projeto p(caminho.c_str()); }),
              "Arquivo de projeto corrompido.\nHá texto depois da última seção.\nArquivo: " + caminho + ", linha " +
                  linha(t + resto, resto.substr(resto.find_first_not_of('\n'))));
    auto depois = arquivosDoProjeto(pasta);
    depois["campo.pcq"] = t;
    EXPECT_EQ(depois, salvo);
  }
  // Blank lines at the end, and the sections older files lack, are no damage.
  for (const std::string& aceito : {t + "\n \n\t\n", substitui(t, "Numero_de_probes = 0\n", ""),
                                    t.substr(0, t.find("Numero_de_pocos")), t.substr(0, t.find("Numero_de_raios"))}) {
    escreveArquivo(caminho, aceito);
    EXPECT_EQ(mensagemDe([&] { Projeto p(caminho.c_str(), "", Projeto::LEITURA); }), "(nada lancado)") << aceito;
  }
}

// A well's file cut short (or holding a point that is not a number) is left out: the project
// opens with the rest, and its notice names the file and what to do. No save of the project
// without it writes over the file or removes it, whatever the other wells do meanwhile, nor does
// the recovery copy's; put right, the file brings the well back.
TEST(PocoGravado, UmPocoDanificadoFicaDeForaEOSalvarOGuarda)
{
  const std::string pasta = pastaDeProjetoLimpa("pocos_um_danificado");
  const auto salvo = salvaPocos(pasta);
  const std::string caminho = pasta + "/poco_002.ocq";
  const std::string inteiro = salvo.at("poco_002.ocq");
  ASSERT_GT(inteiro.size(), 400u);
  for (const std::string& danificado :
       {inteiro.substr(0, 400), substitui(inteiro, "ponto = 0 0 1200.5", "ponto = 0 0 nan")}) {
    escreveArquivo(caminho, danificado);
    {
      Projeto p((pasta + "/campo.pcq").c_str());
      ASSERT_EQ(p.getPocos()->getNumero(), 4);
      const std::string& aviso = p.getAvisosCarga();
      EXPECT_EQ(aviso.rfind("Arquivo do projeto ilegível ou danificado: " + caminho + "\nErro em carga de projeto:\n", 0),
                0u)
          << aviso;
      EXPECT_NE(aviso.find("abra o projeto de novo"), std::string::npos) << aviso;
      p.salva();
      auto depois = arquivosDoProjeto(pasta);
      EXPECT_EQ(depois.at("poco_002.ocq"), danificado);
      depois["poco_002.ocq"] = inteiro;
      EXPECT_EQ(depois, salvo) << "the well kept in its place, the others as they were";
      // The first well removed, one added: the others are numbered again around the one kept.
      p.removePoco(static_cast<Poco*>(p.getPocos()->get(0)));
      p.adicionaPoco(pocos()[0].second());
      p.salva();
      depois = arquivosDoProjeto(pasta);
      EXPECT_EQ(depois.at("poco_002.ocq"), danificado);
      EXPECT_EQ(depois.at("poco_001.ocq"), salvo.at("poco_003.ocq"));
      EXPECT_EQ(depois.at("poco_005.ocq"), salvo.at("poco_001.ocq")) << "the well added, as the first was";
      EXPECT_EQ(depois.count("poco_006.ocq"), 0u);
      // A change kept in the recovery copy, taken back: the copy lists the file and holds none
      // of its bytes; the project taken back leaves it out again, read from the folder.
      p.adicionaPoco(pocos()[4].second());
      std::string mensagem;
      ASSERT_TRUE(p.guardaRecuperacao(&mensagem)) << mensagem;
      p.soltaTrava();
    }
    {
      Projeto aberto((pasta + "/campo.pcq").c_str());
      CopiaDeRecuperacao c;
      ASSERT_EQ(c.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA) << c.getMotivo();
      for (const CopiaDeRecuperacao::Arquivo& a : c.getArquivos())
        EXPECT_NE(a.nome, "poco_002.ocq");
      Projeto r(aberto, c);
      EXPECT_EQ(r.getPocos()->getNumero(), 5);
      ASSERT_EQ(r.getDeixadas().size(), 1u);
      EXPECT_EQ(r.getDeixadas()[0].arquivo, "poco_002.ocq");
      c.descarta();
      r.salva();
    }
    auto depois = arquivosDoProjeto(pasta);
    EXPECT_EQ(depois.at("poco_002.ocq"), danificado);
    EXPECT_NE(depois.at("campo.pcq").find("Numero_de_pocos = 6\n"), std::string::npos) << depois.at("campo.pcq");
    // Put right, the file brings its well back beside the others.
    escreveArquivo(caminho, inteiro);
    {
      Projeto p((pasta + "/campo.pcq").c_str());
      EXPECT_EQ(p.getPocos()->getNumero(), 6);
      EXPECT_TRUE(p.getDeixadas().empty());
      EXPECT_EQ(p.getAvisosCarga(), "");
    }
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    ASSERT_EQ(salvaPocos(pasta), salvo);
  }
  Item::setVersaoCarga(0);
}
