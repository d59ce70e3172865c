// The program's own containers and the sample iterator.
#include "ApoioSanitizador.h"
#include "ExcecaoIterador.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "IteradorSequencia.h"
#include "Lista.h"
#include "Sequencia.h"
#include "lista/tvector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Exercises growth, insertion, search and removal in Lista and TVector, and the walk of
// IteradorSequencia over a Sequencia up to the exception at its end. Exact capacities are
// compared, so a changed growth rule fails here even if no element is lost. Lista receives
// pointers to items the tests own, while TVector holds its elements by value and so must also move
// records and survive a failed allocation. Checks that end the process run in a child process.
TEST(Lista, CresceMetadeAMetadeSemPerderItens)
{
  std::vector<std::unique_ptr<Item>> itens;
  Lista lista;
  EXPECT_EQ(lista.getCapacidade(), 128);
  std::vector<int> capacidades;
  for (int i = 0; i < 433; ++i) {
    itens.push_back(std::make_unique<Item>());
    itens.back()->setId(i);
    lista.adiciona(itens.back().get());
    if (capacidades.empty() || capacidades.back() != lista.getCapacidade())
      capacidades.push_back(lista.getCapacidade());
  }
  EXPECT_EQ(capacidades, (std::vector<int>{128, 192, 288, 432, 648}));
  ASSERT_EQ(lista.getNumero(), 433);
  for (int i = 0; i < 433; ++i)
    ASSERT_EQ(lista.get(i)->getId(), i);

  lista.limpa();
  EXPECT_EQ(lista.getNumero(), 0);
  EXPECT_EQ(lista.getCapacidade(), 648);
}

TEST(Lista, BuscasERemocoes)
{
  // The list stores the addresses of these stack objects, so it must not delete them. It becomes
  // [a, b, c, a]; fora is never added.
  Item a, b, c, fora;
  a.setNome("vol");
  a.setId(10);
  b.setNome("vol");
  b.setId(20);
  c.setNome("lut");
  Lista lista;
  lista.adiciona(&a);
  lista.adiciona(&b);
  lista.adiciona(&c);
  lista.adiciona(&a);
  // Both a and b are named "vol", so the lowest index has to win.
  EXPECT_EQ(lista.indiceDoNome("vol"), 0);
  EXPECT_EQ(lista.indiceDoNome("lut"), 2);
  EXPECT_EQ(lista.indiceDoNome("VOL"), -1);
  EXPECT_EQ(lista.indiceDoId(20), 1);
  EXPECT_EQ(lista.indiceDoId(99), -1);
  EXPECT_EQ(lista.indiceDe(&c), 2);

  lista.remove(&fora);
  EXPECT_EQ(lista.getNumero(), 4);
  lista.remove(&a); // the first occurrence only
  ASSERT_EQ(lista.getNumero(), 3);
  EXPECT_EQ(lista.get(0), &b);
  EXPECT_EQ(lista.get(2), &a);
  lista.removeIndice(1);
  ASSERT_EQ(lista.getNumero(), 2);
  EXPECT_EQ(lista.get(1), &a);
}

TEST(TVector, CapacidadesEInsercoes)
{
  TVector<int> v;
  EXPECT_EQ(v.getNumero(), 0);
  EXPECT_EQ(v.getCapacidade(), 0);
  std::vector<int> capacidades;
  for (int i = 0; i < 31; ++i) {
    ASSERT_TRUE(v.adiciona(i));
    if (capacidades.empty() || capacidades.back() != v.getCapacidade())
      capacidades.push_back(v.getCapacidade());
  }
  // Each growth goes from n to 2n + 1 places, so 31 elements fill the last block exactly: 2 * 15 +
  // 1 = 31.
  EXPECT_EQ(capacidades, (std::vector<int>{1, 3, 7, 15, 31}));

  TVector<int> w;
  w.adiciona(1);
  w.adiciona(3);
  // The second argument is the index to insert after: -1 means the front, and the last index (3 of
  // four elements) means the end.
  ASSERT_TRUE(w.insereApos(2, 0)); // [1, 2, 3]
  ASSERT_TRUE(w.insereApos(0, -1)); // [0, 1, 2, 3]
  ASSERT_TRUE(w.insereApos(4, 3)); // appends
  ASSERT_EQ(w.getNumero(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(w[i], i);

  // Room for both counts exactly, also when a vector appends itself.
  TVector<int> x;
  x.adiciona(7);
  ASSERT_TRUE(x.adicionaTodos(w));
  EXPECT_EQ(x.getCapacidade(), 6);
  ASSERT_TRUE(x.adicionaTodos(x));
  // The six elements [7, 0, 1, 2, 3, 4] now stand twice, so index 6 starts the second copy.
  ASSERT_EQ(x.getNumero(), 12);
  EXPECT_EQ(x[6], 7);
  EXPECT_EQ(x[11], 4);

  // An element of the vector itself appended while the block moves.
  TVector<int> y;
  y.adiciona(41);
  // One element fills the capacity of 1, so this call must grow; the argument has to be read
  // before the old block is released.
  ASSERT_TRUE(y.adiciona(y[0]));
  EXPECT_EQ(y[1], 41);

  // The current index stands on the value 3. Removing an element before it shifts the index to 2,
  // still on 3; removing one after it leaves the index alone.
  w.setIndiceCorrente(3);
  EXPECT_TRUE(w.remove(1)); // [0, 2, 3, 4]
  EXPECT_EQ(w.getIndiceCorrente(), 2);
  EXPECT_TRUE(w.remove(3));
  EXPECT_EQ(w.getIndiceCorrente(), 2);
  EXPECT_EQ(w.getNumero(), 3);
  EXPECT_EQ(w[2], 3);

  w.libera();
  EXPECT_EQ(w.getNumero(), 0);
  EXPECT_EQ(w.getCapacidade(), 0);
}

TEST(TVector, RegistrosComCopiaPropria)
{
  // Records that hold a survey grid (a class with a virtual destructor), like the part index of
  // a multi-part SEG-Y file, are moved between blocks, not bit-copied.
  struct Parte {
    char nome[256];
    GridVolumetrico grid;
  };
  TVector<Parte> partes;
  for (int i = 0; i < 20; ++i) {
    Parte p;
    std::snprintf(p.nome, sizeof p.nome, "parte%d.sgy", i);
    p.grid.setLimites(i, i + 10, 1, 0, 5, 1, 0, 100, 4);
    ASSERT_TRUE(partes.adiciona(p));
  }
  Parte extra{};
  extra.grid.setInlineInicial(-1);
  // The extra record lands at index 5 and moves to 4 once the first is removed; parte5, pushed to
  // 6, returns to 5. The last record is parte19, whose final inline is 19 + 10 = 29.
  ASSERT_TRUE(partes.insereApos(extra, 4));
  ASSERT_TRUE(partes.remove(0));
  ASSERT_EQ(partes.getNumero(), 20);
  EXPECT_EQ(partes[4].grid.getInlineInicial(), -1);
  EXPECT_STREQ(partes[5].nome, "parte5.sgy");
  EXPECT_EQ(partes[19].grid.getInlineFinal(), 29);
}

TEST(TVector, IndiceForaDosLimitesEncerraOPrograma)
{
  TVector<int> v;
  v.adiciona(1);
  // The pattern is matched against the child's error output, so rewording the asserted condition
  // breaks this test.
  EXPECT_DEATH(v[1], "n >= 0 && n < _NumElem");
  EXPECT_DEATH(v.remove(-1), "n >= 0 && n < _NumElem");
}

// An address-space limit and AddressSanitizer's shadow memory do not mix.
#ifndef TARN_COM_ASAN
namespace {

// Grows a vector of 1 MB records under an address-space limit until a growth fails, then checks
// that every element is still there. Runs in a child process (the limit stays there).
void cresceAteFaltarMemoria()
{
  struct Mega {
    unsigned char b[1 << 20];
  };
  auto elemento = std::make_unique<Mega>();
  long paginas = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr || std::fscanf(f, "%ld", &paginas) != 1)
    _exit(3);
  std::fclose(f);
  rlimit limite;
  // Leaves 48 MB above what the process already maps. Growing from 31 to 63 records asks for 63
  // MB, so adiciona fails at i = 31 at the latest.
  limite.rlim_cur = limite.rlim_max = static_cast<rlim_t>(paginas) * sysconf(_SC_PAGESIZE) + (48 << 20);
  if (setrlimit(RLIMIT_AS, &limite) != 0)
    _exit(4);
  TVector<Mega> v;
  for (int i = 0; i < 1000; ++i) {
    // The first and last bytes get different tags, so a record copied only in part is noticed.
    elemento->b[0] = static_cast<unsigned char>(i);
    elemento->b[(1 << 20) - 1] = static_cast<unsigned char>(i + 1);
    int capacidade = v.getCapacidade();
    if (!v.adiciona(*elemento)) {
      // Nothing lost: every element and the capacity as they were.
      if (v.getNumero() != i || v.getCapacidade() != capacidade)
        _exit(5);
      for (int k = 0; k < i; ++k) {
        if (v[k].b[0] != static_cast<unsigned char>(k) ||
            v[k].b[(1 << 20) - 1] != static_cast<unsigned char>(k + 1))
          _exit(6);
      }
      _exit(0);
    }
  }
  _exit(7); // never ran out of memory
}

} // namespace

TEST(TVector, CrescimentoQueFalhaGuardaOsElementos)
{
  // Code 0 is reached only after a failed growth with the contents intact; codes 3 to 7 tell the
  // failures apart.
  EXPECT_EXIT(cresceAteFaltarMemoria(), ::testing::ExitedWithCode(0), "");
}
#endif

namespace {

// Each real value is half its code, so mixing up getByte and getValor would show. getCodigo does
// not check its index: the range check has to come from the iterator.
class SequenciaTeste : public Sequencia {
public:
  explicit SequenciaTeste(std::vector<unsigned char> c) : codigos(std::move(c)) {}
  int getTamanho() override { return static_cast<int>(codigos.size()); }
  unsigned char getCodigo(int i) override { return codigos[i]; }
  float* getValoresReais() override { return nullptr; }
  float getValorReal(int i) override { return codigos[i] * 0.5f; }

private:
  std::vector<unsigned char> codigos;
};

} // namespace

TEST(IteradorSequencia, PercorreELancaNoFim)
{
  SequenciaTeste s({3, 4, 5});
  IteradorSequencia it(&s);
  std::vector<int> lidos;
  for (; !it.fim(); it.avanca()) {
    lidos.push_back(it.getByte());
    EXPECT_FLOAT_EQ(it.getValor(), lidos.back() * 0.5f);
  }
  EXPECT_EQ(lidos, (std::vector<int>{3, 4, 5}));
  try {
    it.getValor();
    ADD_FAILURE() << "read past the end";
  } catch (ExcecaoIterador& e) {
    EXPECT_STREQ(e.getMensagem(), "Iterador fora de limites:\nposicao 3\ntamanho: 3");
  }
  it.inicio();
  EXPECT_EQ(it.getByte(), 3);

  SequenciaTeste vazia({});
  IteradorSequencia nada(&vazia);
  EXPECT_TRUE(nada.fim());
  try {
    nada.getByte();
    ADD_FAILURE() << "read of an empty sequence";
  } catch (ExcecaoIterador& e) {
    EXPECT_STREQ(e.getMensagem(), "Iterador fora de limites:\nposicao 0\ntamanho: 0");
  }
}
