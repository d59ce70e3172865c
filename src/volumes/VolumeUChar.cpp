/*
 * Stores a volume as one byte per sample and turns the codes into reals through the quantiser in
 * effect. Loading and sizing check the sample count, allocate the block and only then set nx, ny
 * and nz, so that the counts do not promise samples a failed allocation could not give. The reals
 * are built on the first request and kept until amostrasAlteradas drops them. The event search and
 * the linear combination work from the volume's samples without needing a stored float array.
 */
#include "VolumeUChar.h"

#include "ArquivoVolumetrico.h"
#include "CombinacaoLinear.h"
#include "ExcecaoBase.h"
#include "ExcecaoIterador.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "MudancasDoTexto.h"
#include "Quantizador.h"
#include "paginasGrandes.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace {

const char* const SEM_QUANTIZADOR = "Nao foi possivel recuperar valores reais para o dado quantizado.";

// A zeroed block of n bytes, or null (released by std::free). Volumes are tens to hundreds of
// megabytes and are filled right after allocation: large blocks go on huge pages where the system
// gives them (see alocaPaginasGrandes).
unsigned char* blocoZerado(size_t n)
{
  void* p = alocaPaginasGrandes(n);
  if (p != nullptr)
    std::memset(p, 0, n);
  return static_cast<unsigned char*>(p);
}

// Strictly opposite sides of zero.
bool opostos(int a, int b)
{
  return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// A read that the file refused (it answered false): the load cannot give the grid's samples.
ExcecaoLerArquivo leituraRecusada(ArquivoVolumetrico* arquivo)
{
  std::string texto = arquivo->getNomeArquivo();
  texto += "\n\nO arquivo nao forneceu as amostras do grid pedido como bytes.";
  return ExcecaoLerArquivo(texto.c_str());
}

} // namespace

VolumeUChar::VolumeUChar() = default;

VolumeUChar::VolumeUChar(int nx_, int ny_, int nz_)
{
  aloca(nx_, ny_, nz_);
}

VolumeUChar::VolumeUChar(ArquivoVolumetrico* arquivo_, const GridVolumetrico& g)
{
  esconde();
  carrega(arquivo_, g);
}

VolumeUChar::VolumeUChar(FILE* texto, ArquivoVolumetrico* arquivo_) : Volume(texto)
{
  // The counts follow the grid the samples are loaded for, so the block always fits.
  GridVolumetrico g(grid);
  // carrega copies its argument into grid, so it gets a separate copy here instead of a reference
  // to grid itself.
  carrega(arquivo_, g);
}

VolumeUChar::VolumeUChar(const VolumeUChar& o) : Volume()
{
  setNome(o.getNome());
  grid.copia(o.grid);
  sx = o.sx;
  sy = o.sy;
  sz = o.sz;
  aloca(o.nx, o.ny, o.nz);
  if (o.codigos && codigos)
    std::memcpy(codigos.get(), o.codigos.get(), static_cast<size_t>(contaAmostras(nx, ny, nz)));
  // The copy has no file, so the quantiser in effect in the source, even one that belongs to its
  // file, becomes the copy's own; its codes then give the same reals.
  if (Quantizador* q = o.getQuantizador())
    setQuantizador(q);
}

VolumeUChar::~VolumeUChar() = default;

void VolumeUChar::carrega(ArquivoVolumetrico* a, const GridVolumetrico& g)
{
  const MudancasDoTexto::Aviso aviso(this);
  arquivo = a;
  setGrid(g);
  if (a == nullptr)
    throw ExcecaoLerArquivo("Volume sem arquivo de amostras.");
  // One byte per sample is what the codes hold; the file checks the grid before any memory
  // is taken for it.
  if (a->getBytesPorAmostra() != 1 || !a->iniciaLeitura(g))
    throw leituraRecusada(a);
  try {
    aloca(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
    // A grid without samples leaves codigos null and nothing is read. Otherwise leBloco must fill
    // the whole block.
    if (codigos && !a->leBloco(codigos.get())) {
      // No half-filled codes are left behind.
      codigos.reset();
      throw leituraRecusada(a);
    }
  } catch (...) {
    codigos.reset();
    // Once iniciaLeitura has succeeded, each way out passes through terminaLeitura: here on
    // failure, below on success.
    a->terminaLeitura();
    throw;
  }
  a->terminaLeitura();
  amostrasAlteradas();
}

int64_t VolumeUChar::contaAmostras(int nx_, int ny_, int nz_)
{
  if (nx_ < 0 || ny_ < 0 || nz_ < 0) {
    char texto[128];
    std::snprintf(texto, sizeof texto, "Dimensoes de volume invalidas (%d, %d, %d).", nx_, ny_, nz_);
    throw ExcecaoBase(texto);
  }
  // In 64 bits, so that no pair of factors can wrap around before the check.
  int64_t n = static_cast<int64_t>(nx_) * ny_ * nz_;
  // The limit keeps every index and count within int: 1290 x 1290 x 1290 = 2146689000 fits, while
  // 1291 in each direction gives 2151685171 and throws.
  if (n > INT_MAX)
    throw ExcecaoBase("Tentativa de carregar volume maior que 2 Gbytes.");
  return n;
}

void VolumeUChar::LiberaCodigos::operator()(unsigned char* p) const
{
  // The blocks come from alocaPaginasGrandes and go back through free; delete[] would not match
  // them.
  std::free(p);
}

void VolumeUChar::alocaCodigos(int64_t n, bool zera)
{
  // The old block goes before the new one is taken, so the two never take up memory together. The
  // old codes are therefore lost even if the allocation fails.
  codigos.reset();
  if (n == 0)
    return;
  unsigned char* novos = zera ? blocoZerado(static_cast<size_t>(n))
                              : static_cast<unsigned char*>(alocaPaginasGrandes(static_cast<size_t>(n)));
  if (novos == nullptr) {
    // Without codes the volume holds no samples at all.
    nx = ny = nz = 0;
    char texto[96];
    std::snprintf(texto, sizeof texto, "Nao conseguiu alocar memoria para volume (%d bytes).", static_cast<int>(n));
    throw ExcecaoMemoriaInsuficiente(texto);
  }
  codigos.reset(novos);
}

void VolumeUChar::aloca(int nx_, int ny_, int nz_)
{
  alocaDimensoes(nx_, ny_, nz_, true);
}

void VolumeUChar::alocaSemZerar(int nx_, int ny_, int nz_)
{
  // The codes start with indeterminate values, so the caller must write every one before any is
  // read.
  alocaDimensoes(nx_, ny_, nz_, false);
}

void VolumeUChar::alocaDimensoes(int nx_, int ny_, int nz_, bool zera)
{
  const MudancasDoTexto::Aviso aviso(this);
  // Counted before anything changes: invalid dimensions throw with the old codes and counts still
  // in place.
  int64_t n = contaAmostras(nx_, ny_, nz_);
  amostrasAlteradas();
  alocaCodigos(n, zera);
  nx = nx_;
  ny = ny_;
  nz = nz_;
}

void VolumeUChar::redimensiona(int nx_, int ny_, int nz_)
{
  const MudancasDoTexto::Aviso aviso(this);
  int64_t n = contaAmostras(nx_, ny_, nz_);
  // An equal count keeps the block and its codes in flat order: 10 x 20 x 30 to 20 x 10 x 30 only
  // changes the counts, and the cached reals still match. A block lost in a failed load is
  // allocated again.
  if (n != contaAmostras(nx, ny, nz) || (!codigos && n > 0)) {
    amostrasAlteradas();
    alocaCodigos(n);
  }
  nx = nx_;
  ny = ny_;
  nz = nz_;
}

void VolumeUChar::amostrasAlteradas()
{
  // Frees the array getValoresReais handed out, so pointers to it must not be used after a change
  // of samples or quantiser.
  reais.reset();
}

unsigned char VolumeUChar::getCodigo(int i)
{
  if (i < 0 || i >= getTamanho() || !codigos)
    throw ExcecaoIterador(i, getTamanho());
  return codigos[i];
}

const unsigned char* VolumeUChar::getCodigos()
{
  return codigos.get();
}

float VolumeUChar::getValorReal(int i)
{
  Quantizador* q = getQuantizador();
  if (q == nullptr)
    throw ExcecaoBase(SEM_QUANTIZADOR);
  return q->tabela(getCodigo(i));
}

float* VolumeUChar::getValoresReais()
{
  // The cache needs no check against the quantiser, because setQuantizador and setArquivo both
  // drop it.
  if (reais)
    return reais.get();
  Quantizador* q = getQuantizador();
  if (q == nullptr)
    throw ExcecaoBase(SEM_QUANTIZADOR);
  int n = getTamanho();
  if (n == 0 || !codigos)
    return nullptr;
  float* novos = new (std::nothrow) float[n];
  if (novos == nullptr)
    throw ExcecaoMemoriaInsuficiente();
  try {
    // The quantiser is asked once per possible code, 256 times, instead of once per sample; the
    // loop below then only looks values up.
    float tabela[256];
    for (int k = 0; k < 256; ++k)
      tabela[k] = q->tabela(k);
    const unsigned char* c = codigos.get();
    for (int i = 0; i < n; ++i)
      novos[i] = tabela[c[i]];
  } catch (...) {
    delete[] novos;
    throw;
  }
  reais.reset(novos);
  return novos;
}

void VolumeUChar::copiaAmostras(Volume* outro)
{
  const MudancasDoTexto::Aviso aviso(this);
  int n = getTamanho();
  // A larger source is accepted, but its first n codes are taken in flat order, not matched by
  // line or time. With other dimensions the samples land at other positions.
  if (outro == nullptr || outro->getTamanho() < n)
    throw ExcecaoBase("Nao foi possivel copiar as amostras: o volume de origem e menor.");
  for (int i = 0; i < n; ++i)
    codigos[i] = outro->getCodigo(i);
  amostrasAlteradas();
}

void VolumeUChar::setAmostrasReais(float*, int, int, int)
{
  const MudancasDoTexto::Aviso aviso(this);
  // Bytes cannot take reals here, so the base combina, which delivers reals, cannot have a
  // VolumeUChar as its result; setAmostras is the way in.
  throw ExcecaoBase("Nao foi possivel atribuir valores de amostra como float: Volume definido como unsigened char.");
}

void VolumeUChar::setAmostras(unsigned char* novos, int nx_, int ny_, int nz_)
{
  const MudancasDoTexto::Aviso aviso(this);
  // A changed count releases the old block here, so novos may point into this volume's own codes
  // only when the count stays the same. memmove then allows the overlap.
  redimensiona(nx_, ny_, nz_);
  if (novos != nullptr && codigos)
    std::memmove(codigos.get(), novos, static_cast<size_t>(contaAmostras(nx, ny, nz)));
  amostrasAlteradas();
}

float* VolumeUChar::getAmostrasReais(float** valores)
{
  float* r = getValoresReais();
  if (valores != nullptr)
    *valores = r;
  return r;
}

unsigned char* VolumeUChar::getAmostras()
{
  return codigos.get();
}

void VolumeUChar::buscaEvento(int tipo, int* indiceTempo, int* indiceInline, int* indiceCrossline)
{
  // Only *indiceTempo is ever written; it keeps its value when an argument is out of range or no
  // event is found.
  if (indiceTempo == nullptr || indiceInline == nullptr || indiceCrossline == nullptr || !codigos)
    return;
  const int n = nx, t = *indiceTempo, j = *indiceCrossline, k = *indiceInline;
  if (t < 0 || t >= n || j < 0 || j >= ny || k < 0 || k >= nz || tipo < 0 || tipo > 2)
    return;
  // Start of the trace, computed in 64 bits: with nx = 100, ny = 50, crossline 3 and inline 2 it
  // is 100 * (3 + 100) = 10300.
  const unsigned char* traco = codigos.get() + static_cast<int64_t>(n) * (j + static_cast<int64_t>(ny) * k);
  auto s = [traco](int i) { return static_cast<int>(traco[i]) - 127; };

  int atras = -1, frente = -1;
  if (tipo == 2) {
    // Already on the later side of a crossing, so the index stays.
    if (t > 0 && t < n - 1 && opostos(s(t - 1), s(t)))
      return;
    // Backward the find is the sample before the crossing, forward the one after it. In 120, 120,
    // 130, 130, 130 from index 4, the signs differ between 1 and 2, so atras is 1.
    for (int i = t - 1; i >= 1; --i)
      if (opostos(s(i), s(i + 1))) {
        atras = i;
        break;
      }
    for (int i = t + 1; i <= n - 1; ++i)
      if (opostos(s(i - 1), s(i))) {
        frente = i;
        break;
      }
  } else {
    // A maximum, or a minimum as a maximum of the turned signs: sg(i) = +-s(i).
    const int sinal = tipo == 0 ? 1 : -1;
    auto sg = [&](int i) { return sinal * s(i); };
    // The walks accept a maximum only above code 127 and a minimum only below it, so a ripple on
    // the wrong side of zero is passed over.
    auto acima = [&](int i) { return tipo == 0 ? traco[i] > 127 : traco[i] < 127; };
    if (t > 0 && t < n - 1 && sg(t - 1) <= sg(t) && sg(t) >= sg(t + 1))
      return;
    // Backward: d is the slope toward the later neighbour, e toward the earlier. A neighbour
    // beyond the trace's end never makes a find.
    if (t >= 2) {
      bool temD = t + 1 <= n - 1;
      int d = temD ? sg(t + 1) - sg(t) : 0;
      // In 127, 140, 130, 128, 129 from index 3 for a maximum, the walk passes 3 and 2, where the
      // trace still rises toward earlier samples, and stops at 1: d = -10, e = 13 and 140 > 127.
      for (int i = t; i >= 1; --i) {
        int e = sg(i) - sg(i - 1);
        if (temD && d <= 0 && e >= 0 && acima(i)) {
          atras = i;
          break;
        }
        // The slope toward the earlier neighbour, seen from the next sample back, is the slope
        // toward its later one, so it is carried over.
        d = e;
        temD = true;
      }
    } else if (t == 1 && sg(1) < sg(0)) {
      atras = 0;
    }
    // Forward, the same the other way; the walk stops where the later neighbour would lie
    // beyond the trace.
    if (t < n - 2) {
      bool temD = t >= 1;
      int d = temD ? sg(t - 1) - sg(t) : 0;
      for (int i = t; i <= n - 2; ++i) {
        int e = sg(i) - sg(i + 1);
        if (temD && d <= 0 && e >= 0 && acima(i)) {
          frente = i;
          break;
        }
        d = e;
        temD = true;
      }
    } else if (t == n - 2 && sg(n - 2) < sg(n - 1)) {
      frente = n - 1;
    }
  }
  // The nearer find wins and a tie goes forward. In that trace, atras = 1 is 2 away and frente = 4
  // is 1 away, so the index becomes 4.
  if (atras >= 0 && frente >= 0)
    *indiceTempo = (t - atras < frente - t) ? atras : frente;
  else if (atras >= 0)
    *indiceTempo = atras;
  else if (frente >= 0)
    *indiceTempo = frente;
}

void VolumeUChar::combina(Volume* outro, float a, float b, Volume* resultado)
{
  if (resultado == nullptr)
    throw ExcecaoBase("Os volumes possuem grids incompativeis");
  const CombinacaoLinear combinacao(this, outro, a, b);
  const int n = getTamanho();
  std::unique_ptr<unsigned char[]> novos(new (std::nothrow) unsigned char[n > 0 ? n : 1]);
  if (!novos) {
    char texto[96];
    std::snprintf(texto, sizeof texto, "Nao conseguiu alocar memoria para volume (%d floats e bytes).", n);
    throw ExcecaoMemoriaInsuficiente(texto);
  }
  // The codes go to a buffer of their own, so nothing is written to resultado until all are
  // computed.
  combinacao.calcula(0, n, novos.get());
  int rx = nx, ry = ny, rz = nz;
  // novos is released when this method returns, so resultado must copy the codes, as setAmostras
  // of this class does.
  resultado->setAmostras(novos.get(), rx, ry, rz);
  combinacao.entregaGridEQuantizador(resultado);
}
