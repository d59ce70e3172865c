// The by-id and newest-first container of a 3D view's scene objects.
#include "ManipulavelVazio.h"
#include "ScnManipulatable.h"
#include "ScnManipulatableContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Objeto = ManipulavelVazio;

// Objects with every id from the first one made here up to at least `ate`.
std::vector<std::unique_ptr<Objeto>> objetosAte(int ate)
{
  std::vector<std::unique_ptr<Objeto>> v;
  do
    v.push_back(std::make_unique<Objeto>());
  while (v.back()->getId() < ate);
  return v;
}

std::vector<ScnManipulatable*> percorre(ScnManipulatableContainer& c)
{
  std::vector<ScnManipulatable*> v;
  for (ScnManipulatable* o = c.first(); o; o = c.next())
    v.push_back(o);
  return v;
}

Objeto* comId(std::vector<std::unique_ptr<Objeto>>& v, int id)
{
  for (auto& o : v)
    if (o->getId() == id)
      return o.get();
  return nullptr;
}

} // namespace

TEST(ScnManipulatableContainer, CrescimentoPorIdDuplicadosEOrdem)
{
  std::vector<std::unique_ptr<Objeto>> objs = objetosAte(1500);
  struct Caso {
    int inicial;
    int id;
    int tamanho; // after adding the id
  };
  const Caso casos[] = {
    {512, 700, 1400}, // beyond the size: twice the id
    {512, 512, 513}, // equal to the size: one more
    {512, 511, 512}, // inside: unchanged
    {512, 1001, 2002},
    {0, 7, 14},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << k.inicial << " + " << k.id);
    ScnManipulatableContainer c(k.inicial);
    EXPECT_EQ(c.getSize(), k.inicial);
    Objeto* baixo = comId(objs, 5);
    Objeto* alvo = comId(objs, k.id);
    ASSERT_NE(alvo, nullptr);
    if (5 < k.inicial && k.id != 5)
      c.add(baixo);
    c.add(alvo);
    EXPECT_EQ(c.getSize(), k.tamanho);
    EXPECT_EQ(c.get(static_cast<unsigned>(k.id)), alvo);
    if (5 < k.inicial && k.id != 5) {
      EXPECT_EQ(c.get(5), baixo); // what was below the old size stays in place
    }
    // Lookups at and beyond the size answer null and grow nothing.
    EXPECT_EQ(c.get(static_cast<unsigned>(k.tamanho)), nullptr);
    EXPECT_EQ(c.get(4000000000u), nullptr);
    EXPECT_EQ(c.getSize(), k.tamanho);
    // The same object again: no second node, no growth.
    c.add(alvo);
    EXPECT_EQ(c.getSize(), k.tamanho);
    std::vector<ScnManipulatable*> esperado{alvo};
    if (5 < k.inicial && k.id != 5)
      esperado.push_back(baixo);
    EXPECT_EQ(percorre(c), esperado);
  }
}

TEST(ScnManipulatableContainer, RemoveLimpaEPercorreDoMaisNovo)
{
  std::vector<std::unique_ptr<Objeto>> objs = objetosAte(0);
  for (int i = 0; i < 4; ++i)
    objs.push_back(std::make_unique<Objeto>());
  Objeto* a = objs[objs.size() - 4].get();
  Objeto* b = objs[objs.size() - 3].get();
  Objeto* d = objs[objs.size() - 2].get();
  Objeto* fora = objs.back().get();

  ScnManipulatableContainer c(512);
  EXPECT_EQ(c.first(), nullptr);
  EXPECT_EQ(c.next(), nullptr);
  c.add(a);
  c.add(b);
  c.add(d);
  EXPECT_EQ(percorre(c), (std::vector<ScnManipulatable*>{d, b, a}));

  // Starting again restarts the one cursor.
  EXPECT_EQ(c.first(), d);
  EXPECT_EQ(c.next(), b);
  EXPECT_EQ(c.first(), d);

  c.remove(fora); // not held: nothing happens
  EXPECT_FALSE(c.removeById(static_cast<unsigned>(fora->getId())));
  EXPECT_FALSE(c.removeById(100000));
  EXPECT_EQ(percorre(c), (std::vector<ScnManipulatable*>{d, b, a}));

  // A loop that removes its current object still visits every other one.
  std::vector<ScnManipulatable*> vistos;
  for (ScnManipulatable* o = c.first(); o; o = c.next()) {
    vistos.push_back(o);
    if (o == b)
      c.remove(b);
  }
  EXPECT_EQ(vistos, (std::vector<ScnManipulatable*>{d, b, a}));
  EXPECT_EQ(c.get(static_cast<unsigned>(b->getId())), nullptr);
  EXPECT_TRUE(c.removeById(static_cast<unsigned>(a->getId())));
  EXPECT_EQ(percorre(c), (std::vector<ScnManipulatable*>{d}));

  c.add(a);
  c.add(b);
  const int tamanho = c.getSize();
  c.clear();
  EXPECT_EQ(c.getSize(), tamanho); // the slots stay
  for (Objeto* o : {a, b, d})
    EXPECT_EQ(c.get(static_cast<unsigned>(o->getId())), nullptr);
  EXPECT_EQ(c.first(), nullptr);
  c.add(b);
  c.add(a);
  EXPECT_EQ(percorre(c), (std::vector<ScnManipulatable*>{a, b}));
  EXPECT_EQ(c.get(static_cast<unsigned>(b->getId())), b);
}
