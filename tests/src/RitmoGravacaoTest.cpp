// The pacing of a file written at its places from several threads.
#include "ApoioArquivos.h"
#include "RitmoGravacao.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Pages of [de, de + n) of the mapping held in memory.
size_t residentes(void* m, size_t de, size_t n)
{
  const size_t pagina = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> presentes(n / pagina);
  EXPECT_EQ(mincore(static_cast<char*>(m) + de, n, presentes.data()), 0);
  size_t r = 0;
  for (unsigned char p : presentes)
    r += p & 1;
  return r;
}

} // namespace

// 48 MB written in 256 kB pieces from four threads, in the order they take them, with a lag of
// 16 MB: the file holds every piece at its place; the stretches written well before the last
// are no longer held in memory (their writing was waited for and their pages let go), the last
// ones still are, as a file smaller than the lag stays whole in memory. The thread that started
// the pacing waits for nothing: alone, it lets go of nothing.
TEST(RitmoGravacao, PecasDeVariasThreadsNoLugarEPaginasAntigasLiberadas)
{
  const std::string caminho = pastaDeTeste("ritmo_gravacao") + "/ritmo.dat";
  const int64_t trecho = RitmoGravacao::TRECHO;
  const int64_t bytes = 6 * trecho, peca = int64_t{256} << 10;
  for (bool sozinha : {false, true}) {
    std::remove(caminho.c_str());
    const int fd = open(caminho.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    RitmoGravacao ritmo;
    ritmo.inicia(fd, 2 * trecho);
    EXPECT_EQ(ritmo.getAtraso(), 2 * trecho);
    std::atomic<int64_t> proxima{0};
    std::atomic<int> erros{0};
    auto escreve = [&] {
      std::vector<uint32_t> p(static_cast<size_t>(peca / 4));
      for (int64_t k; (k = proxima.fetch_add(1)) * peca < bytes;) {
        for (size_t i = 0; i < p.size(); ++i)
          p[i] = static_cast<uint32_t>(k * 1000003 + static_cast<int64_t>(i));
        if (pwrite(fd, p.data(), static_cast<size_t>(peca), k * peca) != peca ||
            ritmo.gravados(k * peca, (k + 1) * peca) != 0)
          ++erros;
      }
    };
    if (sozinha) {
      escreve();
    } else {
      std::vector<std::thread> threads;
      for (int i = 0; i < 4; ++i)
        threads.emplace_back(escreve);
      for (std::thread& t : threads)
        t.join();
    }
    ritmo.encerra();
    EXPECT_EQ(erros, 0);

    void* m = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(m, MAP_FAILED);
    const size_t paginas = static_cast<size_t>(trecho) / static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t primeiro = residentes(m, 0, static_cast<size_t>(trecho));
    const size_t ultimo = residentes(m, static_cast<size_t>(bytes - trecho), static_cast<size_t>(trecho));
    if (sozinha)
      EXPECT_GT(primeiro, paginas / 2) << "the thread that started the pacing waited";
    else
      EXPECT_LT(primeiro, paginas / 2) << "the first stretch is still held";
    EXPECT_GT(ultimo, paginas / 2) << "the last stretch was let go";
    const uint32_t* v = static_cast<const uint32_t*>(m);
    int64_t errados = 0;
    for (int64_t k = 0; k * peca < bytes; ++k)
      for (int64_t i = 0; i < peca / 4; i += 1021)
        errados += v[k * peca / 4 + i] != static_cast<uint32_t>(k * 1000003 + i);
    EXPECT_EQ(errados, 0) << (sozinha ? "one thread" : "four threads");
    munmap(m, static_cast<size_t>(bytes));
    close(fd);
  }
  std::remove(caminho.c_str());
}
