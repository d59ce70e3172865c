// Items, scene objects, observers, the notices of their drawings' changes and the key/value text
// they are saved in.
#include "ApoioTexto.h"

#include "AvisoObjeto.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "Item.h"
#include "MudancasDoDesenho.h"
#include "Objeto.h"
#include "Observador.h"
#include "ScnMatrix4.h"
#include "TextoPersistente.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Objeto made concrete with an empty desenha. The base constructor, which in the second form reads
// the stream, has finished before possuiGrid takes the value asked for, so that flag comes from
// the test and not from the text.
class ObjetoTeste : public Objeto {
public:
  explicit ObjetoTeste(bool comGrid = false) : Objeto(Item::FATIA) { possuiGrid = comGrid; }
  ObjetoTeste(FILE* f, bool comGrid) : Objeto(f, Item::FATIA) { possuiGrid = comGrid; }
  void desenha(OpcoesDesenho*) override {}
};

// Keeps the process-wide load-time version at 0 around each test.
class Versao : public ::testing::Test {
protected:
  void TearDown() override { Item::setVersaoCarga(0); }
};

// Builds the expected message with the exception class itself, so the tests compare which class
// and attribute were blamed without fixing the wording.
std::string mensagemCarga(const char* classe, const char* atributo)
{
  return ExcecaoCargaObjetoPersistente(classe, atributo).getMensagem();
}

} // namespace

TEST(Item, PadroesECopia)
{
  Item a;
  EXPECT_EQ(a.getId(), 0);
  EXPECT_STREQ(a.getNome(), "(sem nome)");
  EXPECT_EQ(a.getTipo(), Item::NENHUM);
  EXPECT_FALSE(a.isMarcado());

  Item b(Item::VOLUME);
  b.setId(42);
  b.setNome("sismica");
  b.marca();
  // The copy takes name, type and mark but not the identity: id 42 in b becomes 0 in c.
  Item c(b);
  EXPECT_EQ(c.getId(), 0);
  EXPECT_STREQ(c.getNome(), "sismica");
  EXPECT_EQ(c.getTipo(), Item::VOLUME);
  EXPECT_TRUE(c.isMarcado());

  char descricao[Item::TAMANHO_DESCRICAO];
  // No size is passed, so the caller's buffer must have TAMANHO_DESCRICAO bytes.
  b.getDescricao(descricao);
  EXPECT_STREQ(descricao, "Nome: sismica\n");
}

TEST(Item, NomeLongoECortado)
{
  Item a;
  a.setNome(std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(a.getNome()), std::string(255, 'x'));
  // Source and destination are the same buffer here, so setNome has to cope with being handed its
  // own name.
  a.setNome(a.getNome());
  EXPECT_EQ(std::string(a.getNome()).size(), 255u);
}

TEST(Item, BlocoDeTextoIdaEVolta)
{
  Item a(Item::LUT1D);
  a.setId(7);
  a.setNome("nome com  brancos");
  std::string texto = textoEscrito([&](FILE* f) { a.imprime(f); });
  EXPECT_EQ(texto, "id = 7\nnome = \"nome com  brancos\"\n");

  FILE* f = streamDe(texto);
  // The saved block holds only id and name; the type has to be given again by whoever reads it.
  Item b(f, Item::LUT1D);
  std::fclose(f);
  EXPECT_EQ(b.getId(), 7);
  EXPECT_STREQ(b.getNome(), "nome com  brancos");
  EXPECT_EQ(b.getTipo(), Item::LUT1D);
}

TEST(Item, LinhasDeNome)
{
  // Here resto is what must still be in the stream after the item's two lines; the x shows whether
  // the reader took too much or too little.
  struct Caso {
    const char* texto;
    const char* nome;
    const char* resto;
  };
  // Besides the quote handling, the rows fix that a carriage return never enters the name, that a
  // missing closing quote ends the name at the end of the line, that a value without quotes gives
  // an empty name, and that the second line is taken by position, whatever its key.
  const Caso casos[] = {
      {"id = 1\nnome = \"\"\nx", "", "x"},
      // An old file's name with quotes in it: up to the last quote, the inner ones made harmless.
      {"id = 1\nnome = \"abc\" depois \"z\"\nx", "abc' depois 'z", "x"},
      {"id = 1\r\nnome = \"abc\"\r\nx", "abc", "x"},
      {"id = 1\nnome = \"sem fecho\r\nx", "sem fecho", "x"},
      {"id = 1\nnome = sem aspas\nx", "", "x"},
      {"id = 1\nqualquer = \"chave ignorada\"\nx", "chave ignorada", "x"},
  };
  for (const Caso& c : casos) {
    FILE* f = streamDe(c.texto);
    Item a(f);
    EXPECT_STREQ(a.getNome(), c.nome) << c.texto;
    EXPECT_EQ(restoDe(f), c.resto) << c.texto;
    std::fclose(f);
  }

  // A line longer than a name stays within the name field (255 bytes) and is consumed whole.
  std::string longa = "id = 1\nnome = \"" + std::string(400, 'n') + "\"\nx";
  FILE* f = streamDe(longa);
  Item a(f);
  EXPECT_EQ(std::string(a.getNome()), std::string(255, 'n'));
  EXPECT_EQ(restoDe(f), "x");
  std::fclose(f);
}

TEST(Item, FalhasDeLeitura)
{
  struct Caso {
    const char* texto;
    const char* atributo;
  };
  // An id that is no number and an id that is absent are blamed alike; a missing second line is
  // reported as nome_do_item, not by the key nome used in the text.
  const Caso casos[] = {
      {"id = x\nnome = \"a\"\n", "id"},
      {"", "id"},
      {"id = 3\n", "nome_do_item"},
  };
  for (const Caso& c : casos) {
    FILE* f = streamDe(c.texto);
    try {
      Item a(f);
      ADD_FAILURE() << "no exception for " << c.texto;
    } catch (ExcecaoCargaObjetoPersistente& e) {
      EXPECT_EQ(e.getMensagem(), mensagemCarga("Item", c.atributo));
    }
    // The stream belongs to the test even when the constructor throws, so it is closed after the
    // try block, on both paths.
    std::fclose(f);
  }
}

TEST_F(Versao, ObjetoVersao0LinhaVisivelOpcional)
{
  Item::setVersaoCarga(0);
  {
    FILE* f = streamDe("id = 1\nnome = \"f\"\nproxima = 5\n");
    ObjetoTeste o(f, true);
    EXPECT_TRUE(o.isVisivel());
    EXPECT_FALSE(o.isGridVisivel());
    // The line that followed is left for the next reader unchanged.
    EXPECT_EQ(TextoPersistente::leInteiro(f, "Teste", "proxima"), 5);
    std::fclose(f);
  }
  {
    // Version 0 knows only the visivel line: the grid line stays in the stream and the grid stays
    // hidden, although the text says SIM and the object has a grid.
    FILE* f = streamDe("id = 1\nnome = \"f\"\nvisivel = NAO\ngrid_visivel = SIM\n");
    ObjetoTeste o(f, true);
    EXPECT_FALSE(o.isVisivel());
    EXPECT_FALSE(o.isGridVisivel());
    EXPECT_EQ(restoDe(f), "grid_visivel = SIM\n");
    std::fclose(f);
  }
}

TEST_F(Versao, ObjetoVersao1LeAsDuasLinhas)
{
  Item::setVersaoCarga(1);
  // The keys v and g are deliberately foreign: from version 1 both lines are expected and read by
  // position, so only their values count.
  FILE* f = streamDe("id = 9\nnome = \"fatia 1\"\nv = NAO\ng = SIM\n");
  ObjetoTeste o(f, true);
  std::fclose(f);
  // The call is qualified because Objeto inherits one getId from Item and another from
  // ScnManipulatable.
  EXPECT_EQ(o.Item::getId(), 9);
  EXPECT_FALSE(o.isVisivel());
  EXPECT_TRUE(o.isGridVisivel());
  o.mostra();
  EXPECT_TRUE(o.isVisivel());

  // Any word other than SIM is false.
  f = streamDe("id = 9\nnome = \"x\"\nvisivel = sim\ngrid_visivel = NAO\n");
  ObjetoTeste p(f, false);
  std::fclose(f);
  EXPECT_FALSE(p.isVisivel());

  // Unlike version 0, a line missing here is an error, and it is blamed on Objeto, since the
  // item's own two lines were read without trouble.
  f = streamDe("id = 9\nnome = \"x\"\nvisivel = SIM\n");
  try {
    ObjetoTeste q(f, false);
    ADD_FAILURE() << "missing grid_visivel line accepted";
  } catch (ExcecaoCargaObjetoPersistente& e) {
    EXPECT_EQ(e.getMensagem(), mensagemCarga("Objeto", "grid_visivel"));
  }
  std::fclose(f);
}

TEST_F(Versao, ObjetoImprimeELeDeVolta)
{
  ObjetoTeste o(true);
  o.setId(3);
  o.setNome("horizonte a");
  o.esconde();
  o.mostraGrid();
  std::string texto = textoEscrito([&](FILE* f) { o.imprime(f); });
  EXPECT_EQ(texto, "id = 3\nnome = \"horizonte a\"\nvisivel = NAO\ngrid_visivel = SIM\n");

  // The version must be one that reads both visibility lines; at 0 the grid line would be left
  // unread and the SIM lost on the way back.
  Item::setVersaoCarga(8);
  FILE* f = streamDe(texto);
  ObjetoTeste lido(f, true);
  std::fclose(f);
  // Printing the object read and comparing whole texts checks every saved field at once.
  EXPECT_EQ(textoEscrito([&](FILE* g) { lido.imprime(g); }), texto);
}

TEST(Objeto, GridSoQuandoHaContorno)
{
  ObjetoTeste sem(false);
  sem.mostraGrid();
  EXPECT_FALSE(sem.isGridVisivel());
  EXPECT_FALSE(sem.temGrid());

  ObjetoTeste com(true);
  EXPECT_FALSE(com.isGridVisivel());
  com.mostraGrid();
  EXPECT_TRUE(com.isGridVisivel());
  com.escondeGrid();
  EXPECT_FALSE(com.isGridVisivel());
}

TEST(Objeto, PadroesDeManipulacaoEDesenho)
{
  ObjetoTeste o;
  EXPECT_FALSE(o.translate(1, 2, 3));
  EXPECT_FALSE(o.setBox(0, 0, 0, 1, 1, 1));
  EXPECT_FALSE(o.scale(2, 2, 2));
  EXPECT_FALSE(o.accepts(0, true, true, true));
  // The nines are markers: the default getBox must leave all six outputs as they were.
  double b[6] = {9, 9, 9, 9, 9, 9};
  o.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  for (double v : b)
    EXPECT_EQ(v, 9);
  ScnMatrix4 m;
  // Filled with a value no identity has, so the check below passes only if getTransform really
  // writes the matrix.
  for (float& v : m.m)
    v = 5;
  EXPECT_EQ(o.getTransform(&m), &m);
  EXPECT_TRUE(m.isIdentity());

  double c[6];
  // Unlike getBox, this one does answer by default, with a unit box whose limits come in pairs per
  // axis: 0 and 1 at positions 0 and 1, and again at 4 and 5.
  o.caixaEnvolvente(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 1.0);
  EXPECT_EQ(c[4], 0);
  EXPECT_EQ(c[5], 1.0);
  double x = 7, y = 7, z = 7, t = 7;
  EXPECT_FALSE(o.interceptaSegmento(0, 0, 0, 1, 1, 1, &x, &y, &z, &t));
  // Four sevens add up to 28, so a miss has left the outputs untouched.
  EXPECT_EQ(x + y + z + t, 28);
}

TEST(Objeto, IdsUnicosEDestruicaoPorQualquerBase)
{
  auto a = std::make_unique<ObjetoTeste>();
  auto b = std::make_unique<ObjetoTeste>();
  EXPECT_EQ(a->Item::getId(), 0);
  // Ownership leaves the unique_ptrs because each object is deleted below through a different
  // base, which is sound only while both ScnManipulatable and Observavel have virtual destructors.
  ScnManipulatable* ma = a.release();
  ScnManipulatable* mb = b.release();
  EXPECT_EQ(mb->getId(), ma->getId() + 1);
  // A copy draws a fresh id of its own from the sequence instead of sharing the one of its source.
  ObjetoTeste copia(*static_cast<ObjetoTeste*>(mb));
  EXPECT_GT(copia.ScnManipulatable::getId(), mb->getId());
  delete ma;
  Observavel* ob = static_cast<ObjetoTeste*>(mb);
  delete ob;
}

namespace {

// Keeps the origin and notice of each call. Observers that share one list through comum also
// append their numbero to it, which shows the order of calls between them.
struct Registro : Observador {
  std::vector<std::pair<Observavel*, Aviso*>> chamadas;
  std::vector<int> ordem;
  std::vector<int>* comum = nullptr;
  int numero = 0;
  void atualiza(Observavel* origem, Aviso* aviso) override
  {
    chamadas.emplace_back(origem, aviso);
    if (comum)
      comum->push_back(numero);
  }
};

} // namespace

TEST(Observavel, NotificaEmOrdemEComRepeticoes)
{
  ObjetoTeste o;
  std::vector<int> ordem;
  Registro r1, r2;
  r1.comum = r2.comum = &ordem;
  r1.numero = 1;
  r2.numero = 2;
  o.adicionaObservador(&r2);
  o.adicionaObservador(&r1);
  o.adicionaObservador(&r2);
  AvisoObjeto aviso(1, &o);
  o.notificaObservadores(&aviso);
  // Calls follow the order of registration, and an observer added twice is called twice: r2, r1,
  // r2 gives 2, 1, 2.
  EXPECT_EQ(ordem, (std::vector<int>{2, 1, 2}));
  ASSERT_EQ(r1.chamadas.size(), 1u);
  EXPECT_EQ(r1.chamadas[0].first, static_cast<Observavel*>(&o));
  EXPECT_EQ(r1.chamadas[0].second, &aviso);
  EXPECT_EQ(static_cast<AvisoObjeto*>(r1.chamadas[0].second)->getObjeto(), &o);
  EXPECT_EQ(r1.chamadas[0].second->getCodigo(), 1);

  // Removing an observer added twice removes both entries; an absent one changes nothing.
  o.removeObservador(&r2);
  Registro ausente;
  o.removeObservador(&ausente);
  ordem.clear();
  // A null notice is allowed and reaches the observers as null, so an observer must not assume
  // there is one to read.
  o.notificaObservadores(nullptr);
  EXPECT_EQ(ordem, (std::vector<int>{1}));
  EXPECT_EQ(r1.chamadas.back().second, nullptr);
}

TEST(Observavel, ObservadorPodeApagarOObservado)
{
  // The first observer deletes the object it is told of; the walk ends there.
  struct Apagador : Observador {
    void atualiza(Observavel* origem, Aviso*) override { delete origem; }
  } apagador;
  Registro depois;
  // On the heap and never deleted here: the first observer does that, and a second delete would
  // free it twice.
  ObjetoTeste* o = new ObjetoTeste;
  // The order matters: with apagador first, any step of the walk after its call would touch a list
  // that died with the object.
  o->adicionaObservador(&apagador);
  o->adicionaObservador(&depois);
  o->notificaObservadores(nullptr);
  EXPECT_TRUE(depois.chamadas.empty());
}

// The drawings that keep what they drew of an object (the main view's plan, its kept horizons)
// hear of each change of it: every keeper that follows it, at each change after it took the notice
// before, even while another keeper has not taken its own; an object a keeper let go, or a copy,
// tells that keeper nothing; an object that ends is named as ended, once.
TEST(MudancasDoDesenho, CadaGuardiaoOuveCadaMudancaDepoisDeTomarAAnterior)
{
  std::unique_ptr<ObjetoTeste> a(new ObjetoTeste(true));
  ObjetoTeste b(true);
  MudancasDoDesenho plano, serie;
  std::vector<const Objeto*> mudados, terminados;
  // Each retira replaces the contents of both lists, so toma returns a copy of the changed ones
  // and the result survives the next call.
  auto toma = [&](MudancasDoDesenho& m) {
    m.retira(&mudados, &terminados);
    return mudados;
  };
  using Lista = std::vector<const Objeto*>;
  plano.segue({a.get(), &b});
  serie.segue({a.get()});
  EXPECT_EQ(toma(plano), Lista{});
  // The return value tells whether there was anything to report: false here, true below when an
  // object has ended.
  EXPECT_FALSE(plano.retira(&mudados, &terminados));

  a->esconde();
  a->mostra();
  a->mostraGrid();
  // Three changes between two takings give a single entry; the list says which objects changed,
  // not how often.
  EXPECT_EQ(toma(plano), Lista{a.get()});
  EXPECT_EQ(toma(plano), Lista{});
  // Taken by one keeper: the next change reaches both again.
  a->escondeGrid();
  EXPECT_EQ(toma(plano), Lista{a.get()});
  EXPECT_EQ(toma(serie), Lista{a.get()});
  a->esconde();
  EXPECT_EQ(toma(serie), Lista{a.get()});
  EXPECT_EQ(toma(plano), Lista{a.get()});

  // Let go by one keeper, and a copy followed by none.
  serie.segue({});
  ObjetoTeste copia(b);
  b.mostra();
  copia.esconde();
  a->mostra();
  EXPECT_EQ(toma(serie), Lista{});
  Lista ambos = toma(plano);
  // The order in which retira lists several objects is not relied on, so both lists are sorted by
  // address before they are compared.
  std::sort(ambos.begin(), ambos.end());
  Lista esperados{a.get(), &b};
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(ambos, esperados);

  // A keeper that comes after an untaken notice hears the next change.
  a->esconde();
  serie.segue({a.get()});
  a->mostra();
  EXPECT_EQ(toma(serie), Lista{a.get()});

  // Kept only to compare addresses; after the reset it must not be dereferenced.
  const Objeto* fim = a.get();
  a.reset();
  EXPECT_TRUE(plano.retira(&mudados, &terminados));
  EXPECT_EQ(terminados, Lista{fim});
  // The hide and show just above were still untaken by plano, yet the ended object appears only in
  // terminados, so a keeper never gets a dead object among those to redraw.
  EXPECT_TRUE(mudados.empty());
  plano.retira(&mudados, &terminados);
  EXPECT_TRUE(terminados.empty());
}

TEST(TextoPersistente, LinhaOpcionalVoltaAoLugar)
{
  FILE* f = streamDe("eixo_x = Profundidade\nNumero_de_probes = 2\n");
  char valor[TextoPersistente::TAMANHO_PALAVRA];
  EXPECT_FALSE(TextoPersistente::leOpcional(f, "galmora", valor));
  EXPECT_TRUE(TextoPersistente::leOpcional(f, "eixo_x", valor));
  EXPECT_STREQ(valor, "Profundidade");
  EXPECT_FALSE(TextoPersistente::leOpcional(f, "eixo_x", valor));
  EXPECT_EQ(TextoPersistente::leInteiro(f, "Projeto", "Numero_de_probes"), 2);
  // At the end of the input an optional line is simply absent.
  EXPECT_FALSE(TextoPersistente::leOpcional(f, "eixo_x", valor));
  std::fclose(f);

  char linha[8];
  f = streamDe("abc\r\n0123456789\nfim");
  EXPECT_STREQ(TextoPersistente::leLinha(f, linha, sizeof linha), "abc");
  // Eight bytes hold seven characters and the terminator: 0123456 is kept, 789 is dropped with its
  // line, and the next read starts at fim.
  EXPECT_STREQ(TextoPersistente::leLinha(f, linha, sizeof linha), "0123456");
  EXPECT_STREQ(TextoPersistente::leLinha(f, linha, sizeof linha), "fim");
  EXPECT_EQ(TextoPersistente::leLinha(f, linha, sizeof linha), nullptr);
  std::fclose(f);
}

TEST(TextoPersistente, ConversoesDefinidasParaTodaEntrada)
{
  EXPECT_EQ(TextoPersistente::inteiroDoTexto("12abc"), 12);
  EXPECT_EQ(TextoPersistente::inteiroDoTexto("abc"), 0);
  // Text beyond the range of int stops at the nearest limit instead of wrapping, and text without
  // leading digits gives 0.
  EXPECT_EQ(TextoPersistente::inteiroDoTexto("99999999999999"), INT_MAX);
  EXPECT_EQ(TextoPersistente::inteiroDoTexto("-99999999999999"), INT_MIN);
  EXPECT_EQ(TextoPersistente::truncaInteiro(-2.7), -2);
  // Converting an out-of-range double or a NaN straight to int is undefined in C++, so
  // truncaInteiro settles these first: the limit for 1e300, 0 for NaN. Ordinary values are cut
  // towards zero, -2.7 to -2.
  EXPECT_EQ(TextoPersistente::truncaInteiro(1e300), INT_MAX);
  EXPECT_EQ(TextoPersistente::truncaInteiro(std::nan("")), 0);
}
