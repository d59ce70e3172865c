// The pages of a block faulted in on a thread of their own: every whole page of the block becomes
// present while none of its bytes changes, those its owner writes meanwhile included; a block
// without a whole page starts nothing; a stop leaves the block to go at once.
#include "PaginasAoFundo.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const size_t PAGINA = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// A fresh anonymous mapping of n bytes (zeros, no page present), unmapped when it goes.
struct Mapeamento {
  explicit Mapeamento(size_t n) : n(n)
  {
    void* m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    p = m == MAP_FAILED ? nullptr : static_cast<unsigned char*>(m);
  }
  ~Mapeamento()
  {
    if (p)
      munmap(p, n);
  }
  Mapeamento(const Mapeamento&) = delete;
  Mapeamento& operator=(const Mapeamento&) = delete;
  unsigned char* p;
  size_t n;
};

// The pages of [de, de + n) present in memory (de page-aligned).
size_t presentes(unsigned char* de, size_t n)
{
  std::vector<unsigned char> v((n + PAGINA - 1) / PAGINA);
  if (mincore(de, n, v.data()) != 0)
    return 0;
  size_t k = 0;
  for (unsigned char b : v)
    k += b & 1;
  return k;
}

// Whether this kernel takes the advice (MADV_POPULATE_WRITE, Linux 5.14).
bool kernelFazPresentes()
{
#ifdef MADV_POPULATE_WRITE
  Mapeamento m(PAGINA);
  return m.p && madvise(m.p, PAGINA, MADV_POPULATE_WRITE) == 0;
#else
  return false;
#endif
}

bool ate(const std::function<bool()>& condicao)
{
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condicao()) {
    if (std::chrono::steady_clock::now() > fim)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(PaginasAoFundo, FazPresentesAsPaginasInteirasSemMudarNenhumByte)
{
  if (!kernelFazPresentes())
    FALTA_REQUISITO("um kernel que aceite MADV_POPULATE_WRITE");
  // 9 huge pages and a bit, given from a few bytes past a page's start to a few before the end:
  // the partial pages at both ends are not the block's alone.
  const size_t n = 9 * PaginasAoFundo::PECA + 3 * PAGINA;
  Mapeamento m(n);
  ASSERT_NE(m.p, nullptr);
  // The first pages written before, the last ones written while the thread works.
  const size_t antes = 5 * PAGINA;
  std::memset(m.p, 0x5a, antes);
  unsigned char* bloco = m.p + 7;
  const size_t tamanho = n - 7 - 9;
  PaginasAoFundo paginas;
  paginas.inicia(bloco, tamanho);
  unsigned char* fimDoBloco = m.p + n - 9;
  for (unsigned char* q = m.p + n - 2 * PaginasAoFundo::PECA; q < fimDoBloco; q += 997)
    *q = 0xc3;
  ASSERT_TRUE(ate([&] { return paginas.concluido(); })) << "the thread did not finish";
  paginas.para();
  // Every whole page of the block is present.
  EXPECT_EQ(presentes(m.p + PAGINA, n - 2 * PAGINA), (n - 2 * PAGINA) / PAGINA);
  // No byte changed: those written before and meanwhile are there, every other one is 0.
  size_t errados = 0;
  for (size_t k = 0; k < n; ++k) {
    unsigned char esperado = k < antes ? 0x5a : 0;
    if (k >= n - 2 * PaginasAoFundo::PECA && k < n - 9 && (k - (n - 2 * PaginasAoFundo::PECA)) % 997 == 0)
      esperado = 0xc3;
    errados += m.p[k] != esperado;
  }
  EXPECT_EQ(errados, 0u);
}

TEST(PaginasAoFundo, SemPaginaInteiraOuParadoNadaFica)
{
  Mapeamento m(4 * PaginasAoFundo::PECA);
  ASSERT_NE(m.p, nullptr);
  // No whole page within the block, or no block: nothing starts, nothing is done.
  for (auto caso : {std::make_pair(m.p + 1, PAGINA), std::make_pair(static_cast<unsigned char*>(nullptr), PAGINA)}) {
    PaginasAoFundo paginas;
    paginas.inicia(caso.first, caso.second);
    paginas.para();
    EXPECT_FALSE(paginas.concluido());
  }
  EXPECT_EQ(presentes(m.p, m.n), 0u);
  // Stopped at once: para returns with the thread gone, and the block may go (a new start on
  // another block stops the first).
  PaginasAoFundo paginas;
  paginas.inicia(m.p, m.n);
  paginas.interrompe();
  paginas.para();
  Mapeamento outro(2 * PaginasAoFundo::PECA);
  ASSERT_NE(outro.p, nullptr);
  paginas.inicia(m.p, m.n);
  paginas.inicia(outro.p, outro.n);
  if (kernelFazPresentes()) {
    EXPECT_TRUE(ate([&] { return paginas.concluido(); }));
    EXPECT_EQ(presentes(outro.p, outro.n), outro.n / PAGINA);
  }
  paginas.para();
}

} // namespace
