#include "paginasGrandes.h"

#include <sys/mman.h>

namespace {

const size_t PAGINA_GRANDE = size_t(2) << 20;

} // namespace

void* alocaPaginasGrandes(size_t n, size_t alinhamento)
{
  if (alinhamento < sizeof(void*))
    alinhamento = sizeof(void*);
  void* p = nullptr;
  // Under two huge pages the block may share its pages with others: no hint.
  if (n < 2 * PAGINA_GRANDE || alinhamento > PAGINA_GRANDE) {
    if (posix_memalign(&p, alinhamento, n == 0 ? 1 : n) != 0)
      return nullptr;
    return p;
  }
  const size_t arredondado = (n + PAGINA_GRANDE - 1) / PAGINA_GRANDE * PAGINA_GRANDE;
  if (arredondado < n || posix_memalign(&p, PAGINA_GRANDE, arredondado) != 0)
    return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(p, arredondado, MADV_HUGEPAGE); // only a hint: without huge pages the block still works
#endif
  return p;
}
