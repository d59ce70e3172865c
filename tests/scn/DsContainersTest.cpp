// The list and growable array of the 3D view library.
#include "DsArray.h"
#include "DsList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// In sanitizer builds a request the heap cannot meet answers null, as the plain heap does.
extern "C" const char* __asan_default_options()
{
  return "allocator_may_return_null=1";
}

namespace {

template <typename T>
std::vector<T> valores(const DsList<T>& l)
{
  std::vector<T> v;
  for (DsListIterator<T> it = l.begin(); it.valid(); it.advance())
    v.push_back(it.value());
  return v;
}

// Counts the nodes it hands out and takes back through its two slots.
class ListaContada : public DsList<int> {
public:
  int vivos = 0;
  ~ListaContada() override { clear(); }

protected:
  DsListNode<int>* allocNode(const int& v) override
  {
    ++vivos;
    return DsList<int>::allocNode(v);
  }
  void releaseNode(DsListNode<int>* n) override
  {
    --vivos;
    DsList<int>::releaseNode(n);
  }
};

TEST(DsList, InsereNaCabecaRemoveEAnda)
{
  ListaContada l;
  EXPECT_EQ(l.removeHead(), 0);
  EXPECT_EQ(l.getTail(), nullptr);
  DsListIterator<int> primeiro = l.insertHead(1);
  EXPECT_EQ(l.getTail(), primeiro.getNode());
  l.insertHead(2);
  l.insertHead(3);
  l.insertHead(2);
  EXPECT_EQ(valores(l), (std::vector<int>{2, 3, 2, 1}));
  EXPECT_EQ(l.vivos, 4);
  EXPECT_EQ(l.remove(2), 1); // the first one only
  EXPECT_EQ(valores(l), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(l.remove(9), 0);
  EXPECT_TRUE(l.contains(1));
  EXPECT_EQ(l.remove(1), 1); // the tail: the node before becomes the tail
  EXPECT_EQ(l.getTail()->value, 2);
  EXPECT_EQ(l.removeAfter(l.begin()), 1);
  EXPECT_EQ(l.getTail(), l.getHead());
  EXPECT_EQ(l.removeAfter(l.begin()), 0); // nothing after the last node
  EXPECT_EQ(l.removeAfter(DsListIterator<int>()), 1); // a null position: the head
  EXPECT_EQ(l.getHead(), nullptr);
  EXPECT_EQ(l.getTail(), nullptr);
  l.insertHead(5);
  l.insertHead(6);
  EXPECT_EQ(l.vivos, 2);
  l.clear();
  EXPECT_EQ(l.vivos, 0);
  EXPECT_TRUE(valores(l).empty());
}

TEST(DsList, InsereNaCauda)
{
  ListaContada l;
  DsListIterator<int> primeiro = l.insertTail(1);
  EXPECT_EQ(l.getHead(), primeiro.getNode());
  l.insertTail(2);
  l.insertHead(0);
  l.insertTail(3);
  EXPECT_EQ(valores(l), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(l.getTail()->value, 3);
  EXPECT_EQ(l.remove(3), 1); // the tail goes: the next one goes after the node before it
  l.insertTail(4);
  EXPECT_EQ(valores(l), (std::vector<int>{0, 1, 2, 4}));
  l.clear();
  l.insertTail(7); // an emptied list starts again from the head
  EXPECT_EQ(valores(l), (std::vector<int>{7}));
  EXPECT_EQ(l.getHead(), l.getTail());
  l.clear();
  EXPECT_EQ(l.vivos, 0);
}

TEST(DsArray, CresceMultiplicandoAteCaber)
{
  struct Caso {
    float fator;
    std::vector<int> pedidos;
    std::vector<int> capacidades;
  };
  const Caso casos[] = {
    {2.0f, {1, 3, 4, 5, 17}, {2, 4, 4, 8, 32}},
    {1.5f, {3, 4, 5}, {3, 4, 6}},
    // A factor that truncates to no growth still makes progress.
    {1.2f, {3, 4}, {3, 4}},
    {0.5f, {3, 5}, {3, 5}},
  };
  for (const Caso& c : casos) {
    DsArray<int> a(c.fator);
    for (size_t i = 0; i < c.pedidos.size(); ++i) {
      ASSERT_TRUE(a.grow(c.pedidos[i]));
      EXPECT_EQ(a.getCapacity(), c.capacidades[i]) << c.fator << " for " << c.pedidos[i];
      EXPECT_EQ(a.getSize(), c.pedidos[i]);
    }
  }
  DsArray<int> a(2.0f);
  for (int i = 0; i < 10; ++i)
    a.at(i) = i * i;
  EXPECT_EQ(a.getSize(), 10);
  EXPECT_EQ(a.getCapacity(), 16);
  EXPECT_EQ(a[9], 81);
  a.grow(3); // never shrinks
  EXPECT_EQ(a.getSize(), 10);
  ASSERT_TRUE(a.setSize(3));
  EXPECT_EQ(a.getSize(), 3);
  EXPECT_EQ(a.getCapacity(), 16);
  EXPECT_EQ(a[2], 4);
}

TEST(DsArray, NomeDeDepuracaoImprimeCadaCrescimento)
{
  DsArray<double> a(2.0f);
  a.setDebugName("pilha");
  testing::internal::CaptureStdout();
  a.grow(3);
  a.grow(4);
  a.grow(9);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DS: realloc(pilha,0->4)\nDS: realloc(pilha,4->16)\n");
}

// Items so large that no heap gives two of them (a terabyte each).
struct Enorme {
  char bytes[1ull << 40];
};

TEST(DsArray, MemoriaRecusadaDeixaOArrayComoEstava)
{
  DsArray<Enorme> a(2.0f);
  EXPECT_FALSE(a.grow(1));
  EXPECT_EQ(a.getCapacity(), 0);
  EXPECT_EQ(a.getSize(), 0);
  EXPECT_EQ(a.getItems(), nullptr);
  EXPECT_THROW(a.at(0), std::bad_alloc);
  EXPECT_FALSE(a.setSize(3));
  EXPECT_EQ(a.getSize(), 0);

  DsArray<int> b(2.0f);
  b.at(0) = 7;
  EXPECT_FALSE(b.setSize(-1));
  EXPECT_THROW(b.at(-1), std::bad_alloc);
  EXPECT_EQ(b.getSize(), 1);
  EXPECT_EQ(b[0], 7);
}

} // namespace
