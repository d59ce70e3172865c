// Ids of manipulatable objects and the identity matrix.
#include "ManipulavelVazio.h"
#include "ScnManipulatable.h"
#include "ScnMatrix4.h"

#include <gtest/gtest.h>

namespace {

using Caixa = ManipulavelVazio;

} // namespace

TEST(ScnManipulatable, IdsCrescemENaoSeRepetem)
{
  // This program constructs nothing else: the first object gets 0.
  Caixa* a = new Caixa;
  EXPECT_EQ(a->getId(), 0);
  Caixa b;
  EXPECT_EQ(b.getId(), 1);
  delete a;
  Caixa c;
  EXPECT_EQ(c.getId(), 2); // a deleted id is not given again
  Caixa d(c);
  EXPECT_EQ(d.getId(), 3); // a copy is a new object
  d = b;
  EXPECT_EQ(d.getId(), 3);
  EXPECT_TRUE(c.accepts(7, false, true, false)); // the default accepts everything
}

TEST(ScnMatrix4, Identidade)
{
  ScnMatrix4 m = ScnMatrix4::identity();
  EXPECT_TRUE(m.isIdentity());
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
  m.m[4] = -0.0f;
  EXPECT_TRUE(m.isIdentity());
  m.m[12] = 2.0f;
  EXPECT_FALSE(m.isIdentity());
  ScnMatrix4 n;
  n.assign(m);
  EXPECT_EQ(n.m[12], 2.0f);
  n.makeIdentity();
  EXPECT_TRUE(n.isIdentity());
  EXPECT_TRUE(ScnMatrix4::identity().isIdentity()); // the shared copy is untouched
}
