// The table writer's exact texts, indentation and sticky error; the stopwatch's states.
#include "ScnFileWriter.h"
#include "ScnTableWriter.h"
#include "Stopwatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// What the writer wrote into a memory stream.
std::string escreve(ScnFileWriter& w, const std::function<void(ScnFileWriter&)>& passos)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  w.setFile(f);
  passos(w);
  w.close();
  std::string s(buf, len);
  std::free(buf);
  return s;
}

TEST(ScnFileWriter, TextosExatos)
{
  struct Caso {
    const char* nome;
    std::function<void(ScnFileWriter&)> passos;
    const char* esperado;
  };
  const Caso casos[] = {
    {"table", [](ScnFileWriter& w) {
       w.setIndentStep(1);
       w.beginTable("a");
       w.writeInt("n", 3);
       w.endTable();
     },
     "a{\n n = 3,\n}\n"},
    {"float 0.1", [](ScnFileWriter& w) { w.writeFloat("f", 0.1f); }, "f = 0.1,\n"},
    {"floats", [](ScnFileWriter& w) { w.writeFloat("g", 1234567.0f); }, "g = 1.23457e+06,\n"},
    {"bool", [](ScnFileWriter& w) {
       w.writeBool("t", true);
       w.writeBool("f", false);
     },
     "t = true,\nf = false,\n"},
    {"string and raw", [](ScnFileWriter& w) {
       w.writeString("s", "a \"b\"");
       w.writeRaw("r", "{1, 2}");
     },
     "s = \"a \"b\"\",\nr = {1, 2},\n"},
    {"empty array", [](ScnFileWriter& w) { w.writeFloatArray("v", 0); }, "v = { },\n"},
    {"array", [](ScnFileWriter& w) { w.writeFloatArray("v", 3, 1.0, 0.5, static_cast<double>(2.25f)); },
     "v = { 1, 0.5, 2.25, },\n"},
    {"long string in a table", [](ScnFileWriter& w) {
       w.setIndentStep(2);
       w.beginTable("t");
       w.writeLongString("x", "um\ndois");
       w.writeLine("linha");
       w.endTable();
     },
     "t{\n  x = [[\num\ndois\n]],\n  linha\n}\n"},
    {"nested", [](ScnFileWriter& w) {
       w.setIndentStep(1);
       w.beginTable("a");
       w.beginTable("b");
       w.writeInt("n", 1);
       w.endTable();
       w.endTable();
     },
     "a{\n b{\n  n = 1,\n }\n}\n"},
    // Closing below indent 0: no indent until enough tables bring it back above 0.
    {"negative indent", [](ScnFileWriter& w) {
       w.setIndentStep(1);
       w.endTable();
       w.writeInt("a", 1);
       w.beginTable("t");
       w.writeInt("b", 2);
       w.beginTable("u");
       w.writeInt("c", 3);
     },
     "}\na = 1,\nt{\nb = 2,\nu{\n c = 3,\n"},
  };
  for (const Caso& c : casos) {
    ScnFileWriter w;
    EXPECT_EQ(escreve(w, c.passos), c.esperado) << c.nome;
    EXPECT_FALSE(w.takeError()) << c.nome;
  }
  ScnTableWriter t;
  EXPECT_EQ(escreve(t, [](ScnFileWriter& w) {
              w.writeBool("ortho", false);
              w.writeBool("zoom", true);
            }),
            "ortho = 0,\nzoom = 1,\n");
}

TEST(ScnFileWriter, ErroPersistenteEFluxos)
{
  // A stream that refuses every byte: the first write fails and the flag stays.
  FILE* cheio = std::fopen("/dev/full", "w");
  ASSERT_NE(cheio, nullptr);
  setvbuf(cheio, nullptr, _IONBF, 0);
  {
    ScnFileWriter w;
    w.setFile(cheio);
    EXPECT_TRUE(w.writeInt("a", 1));
    EXPECT_TRUE(w.writeFloat("b", 2));
    EXPECT_TRUE(w.takeError());
    EXPECT_FALSE(w.takeError()); // cleared
    EXPECT_TRUE(w.writeLine("x"));
  } // the destructor closes the stream

  // Without a stream: nothing written, the flag set.
  ScnFileWriter sem;
  EXPECT_TRUE(sem.writeInt("a", 1));
  EXPECT_TRUE(sem.takeError());
  EXPECT_TRUE(sem.close());

  // Over the standard output: close answers true and leaves it open.
  ScnFileWriter saida;
  saida.setFile(stdout);
  EXPECT_TRUE(saida.close());
  EXPECT_GE(std::fprintf(stdout, "%s", ""), 0);

  ScnFileWriter arquivo;
  EXPECT_FALSE(arquivo.open("/nonexistent-folder/x.txt"));
  const std::string caminho = std::string(TARN_TEST_OUTPUT) + "/scn_writer.txt";
  std::system((std::string("mkdir -p ") + TARN_TEST_OUTPUT).c_str());
  ASSERT_TRUE(arquivo.open(caminho.c_str()));
  EXPECT_FALSE(arquivo.writeInt("k", 5));
  EXPECT_TRUE(arquivo.close());
  FILE* f = std::fopen(caminho.c_str(), "r");
  char linha[32] = {0};
  ASSERT_NE(std::fgets(linha, sizeof linha, f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(linha, "k = 5,\n");
}

double relogioFalso = 0;
double leRelogioFalso()
{
  return relogioFalso;
}

// Driven by a clock of its own, every reading is exact: a stop freezes, a pause runs on from
// the frozen time, a lap is the time since the last one.
TEST(Stopwatch, ParadoPausadoEVoltas)
{
  relogioFalso = 100.0;
  Stopwatch::setTimeSource(leRelogioFalso);
  Stopwatch s;
  EXPECT_TRUE(s.isRunning());
  EXPECT_EQ(s.getStart(), 100.0);
  relogioFalso = 100.5;
  EXPECT_EQ(s.elapsed(), 0.5);
  EXPECT_EQ(s.stop(), 0.5);
  relogioFalso = 102.0;
  EXPECT_EQ(s.elapsed(), 0.5); // frozen
  EXPECT_EQ(s.stop(), 0.5);
  EXPECT_EQ(s.lap(), 0.0);
  EXPECT_TRUE(s.pause()); // runs on from the frozen time
  EXPECT_EQ(s.elapsed(), 0.5);
  relogioFalso = 102.25;
  EXPECT_EQ(s.elapsed(), 0.75);
  EXPECT_FALSE(s.pause());
  relogioFalso = 103.0;
  EXPECT_EQ(s.elapsed(), 0.75);
  EXPECT_EQ(s.restart(), 103.0);
  EXPECT_EQ(s.getStart(), 103.0);
  EXPECT_TRUE(s.isRunning());
  relogioFalso = 103.5;
  EXPECT_EQ(s.lap(), 0.5);
  relogioFalso = 104.0;
  EXPECT_EQ(s.lap(), 0.5);
  EXPECT_EQ(s.elapsed(), 1.0);
  Stopwatch::setTimeSource(nullptr);

  // On the monotonic clock a delay waits at least its time.
  Stopwatch real;
  Stopwatch::delay(0.003);
  EXPECT_GE(real.elapsed(), 0.003);
}

} // namespace
