// ArquivoSegY: the reading of a whole run at the traces' places, from several threads at once
// (the class comment tells the two ways the places are found), and the writing of a one-byte
// copy at its traces' places.
#include "ArquivoSegY.h"

#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoArquivoSegY.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "ExcecaoSegY.h"
#include "SegY.h"
#include "SomaCodigos.h"
#include "abreParaLeitura.h"
#include "arquivo64.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

// Bytes a thread reads in one call at most (a trace longer than this is read alone).
const int64_t MAXIMO_LEITURA = int64_t{1} << 20;
// Bytes between two traces that one call still reads through rather than making two calls.
const int64_t MAXIMO_SALTO = int64_t{16} << 10;
// Traces the walk locates beyond what a thread asked for, for the threads that follow.
const int64_t ADIANTE_CAMINHADA = 256;

} // namespace

struct ArquivoSegY::LeituraPosicional {
  explicit LeituraPosicional(int partes)
      : numPartes(partes), descritores(new std::atomic<int>[static_cast<size_t>(partes)])
  {
    for (int k = 0; k < partes; ++k)
      descritores[static_cast<size_t>(k)] = -1;
  }
  ~LeituraPosicional()
  {
    for (int k = 0; k < numPartes; ++k)
      if (descritores[static_cast<size_t>(k)] >= 0)
        ::close(descritores[static_cast<size_t>(k)]);
  }

  int64_t tracos = 0;       // traces of the reading
  int codigo = 0;           // sample format
  bool troca = false;       // the file's words are reversed to the machine's order
  int bytesAmostra = 0;     // bytes of a sample in the file
  int fator = 1;            // time subsampling
  int lidas = 0;            // values taken from each file trace
  // The file's key positions and coordinate scalar, for reading and writing header fields.
  SegY chaves;

  // By arithmetic: trace k of the file at inicio + k x bytesTraco, each of amostrasTraco samples.
  bool densa = false;
  int64_t inicio = 0;
  int64_t bytesTraco = 0;
  int amostrasTraco = 0;

  // The walk, under trava: the places of the reading's first localizados traces.
  std::mutex trava;
  std::vector<Localizacao> locais;
  std::atomic<int64_t> localizados{0};
  bool fimCaminhada = false;
  std::exception_ptr falhaCaminhada;

  // The parts' files, opened under travaArquivos.
  int numPartes;
  std::unique_ptr<std::atomic<int>[]> descritores;
  std::mutex travaArquivos;
};

int ArquivoSegY::getNumPartesLeitura() const { return 1; }
std::string ArquivoSegY::getNomeParteLeitura(int) const { return nome_arquivo; }
IdentidadeArquivo ArquivoSegY::getIdentidadeParteLeitura(int) const { return identidadeArquivo; }

namespace {

// Reads up to n bytes at an offset: the bytes read (fewer only at the end of the file).
int64_t leEm(int descritor, unsigned char* destino, int64_t n, int64_t deslocamento, const std::string& nome)
{
  int erro = 0;
  const int64_t lidos = leEm64(descritor, destino, n, deslocamento, &erro);
  if (erro != 0)
    throw ExcecaoLerArquivo(nome.c_str(), erro);
  return lidos;
}

} // namespace

void ArquivoSegY::preparaLeituraPosicional(bool densaPermitida)
{
  encerraLeituraPosicional();
  // Reals only (the whole runs read reals), in the formats a reading converts.
  const int codigo = codigo_do_tipo_do_atributo;
  if (gravando || bytes_por_atributo != 4 || codigo < 1 || codigo > 8 || codigo == 4 || codigo == 6)
    return;
  const int64_t tracos = static_cast<int64_t>(numPaineis) * tracosPorPainel;
  int fator = 1, lidas = 0;
  if (tracos < 1 || amostrasPorTracoLeitura < 1 || !janelaDeLeitura(&fator, &lidas))
    return;
  // Only regular files are read at offsets (a device or a pipe is read in order).
  const int partes = getNumPartesLeitura();
  for (int k = 0; k < partes; ++k) {
    struct stat st;
    if (::stat(getNomeParteLeitura(k).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return;
  }
  std::shared_ptr<LeituraPosicional> p;
  try {
    p = std::make_shared<LeituraPosicional>(partes);
    p->chaves.setParametrosLeitura(_byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord, _trataFatorCoord);
    p->chaves.setCodigoFormato(codigo);
  } catch (...) {
    return;
  }
  p->tracos = tracos;
  p->codigo = codigo;
  p->troca = _flagSwapBytes;
  p->bytesAmostra = p->chaves.getBytesPorAmostra();
  p->fator = fator;
  p->lidas = lidas;

  // By arithmetic where the reading in order goes by arithmetic too, over a file whose size holds
  // one trace of the first trace's length per node of the grid (iniciaLeitura found it).
  if (densaPermitida && densa && partes == 1) {
    p->inicio = segy->getInicioTracos();
    p->bytesTraco = bytesTracoDenso;
    p->amostrasTraco = amostrasTracoDenso;
    p->densa = true;
  }
  posicional = std::move(p);
}

void ArquivoSegY::encerraLeituraPosicional()
{
  posicional.reset();
}

bool ArquivoSegY::leituraPosicional() const
{
  return posicional != nullptr && !lidoEmOrdem;
}

int ArquivoSegY::leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha)
{
  return leTracosEm(primeiro, n, nullptr, 0, tracos, passo, falha);
}

int ArquivoSegY::leTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t passoHeader, float* tracos,
                            size_t passo, std::exception_ptr* falha)
{
  const std::shared_ptr<LeituraPosicional> p = posicional;
  if (!p || lidoEmOrdem || primeiro < 0 || n < 1 || passo < static_cast<size_t>(amostrasPorTracoLeitura) ||
      (headers != nullptr && passoHeader < static_cast<size_t>(TAMANHO_HEADER)))
    return 0;
  int feitos = 0;
  try {
    leTrechoPosicional(*p, primeiro, n, headers, passoHeader, tracos, passo, feitos);
  } catch (...) {
    *falha = std::current_exception();
  }
  return feitos;
}

ArquivoSegY::Localizacao ArquivoSegY::localDenso(const LeituraPosicional& p, int64_t k) const
{
  int il = 0, xl = 0;
  noDaLeitura(k, &il, &xl);
  Localizacao l;
  l.header = p.inicio + indiceNo(il, xl) * p.bytesTraco;
  l.inlineNo = il;
  l.crosslineNo = xl;
  return l;
}

void ArquivoSegY::leTrechoPosicional(LeituraPosicional& p, int64_t primeiro, int n, unsigned char* headers,
                                     size_t passoHeader, float* tracos, size_t passo, int& feitos)
{
  thread_local std::vector<Localizacao> locais;
  while (feitos < n) {
    const int64_t k = primeiro + feitos;
    if (k >= p.tracos)
      return;
    int m = static_cast<int>(std::min<int64_t>(n - feitos, p.tracos - k));
    const bool densa = p.densa;
    if (densa) {
      locais.resize(static_cast<size_t>(m));
      for (int j = 0; j < m; ++j)
        locais[static_cast<size_t>(j)] = localDenso(p, k + j);
    } else {
      if (p.localizados.load(std::memory_order_acquire) < k + m) {
        std::lock_guard<std::mutex> l(p.trava);
        caminhaAte(p, k + m);
      }
      const int64_t localizados = p.localizados.load(std::memory_order_acquire);
      if (k >= localizados) {
        // The walk ended before this trace: its failure is this trace's, as in order.
        std::lock_guard<std::mutex> l(p.trava);
        if (p.falhaCaminhada)
          std::rethrow_exception(p.falhaCaminhada);
        return;
      }
      m = static_cast<int>(std::min<int64_t>(m, localizados - k));
      locais.assign(p.locais.begin() + k, p.locais.begin() + k + m);
    }
    leLocalizados(p, locais.data(), m, densa, headers, passoHeader, tracos, passo, feitos);
  }
}

void ArquivoSegY::leLocalizados(LeituraPosicional& p, const Localizacao* locais, int n, bool densa,
                                unsigned char* headers, size_t passoHeader, float* tracos, size_t passo, int& feitos)
{
  thread_local std::vector<unsigned char> buffer;
  const int64_t b = p.bytesAmostra;
  const int valores = p.lidas;
  const int atributos = std::max(1, atributos_por_amostra);
  // Bytes of a located trace that the reading needs, from its header on.
  auto fim = [&](const Localizacao& l) {
    return densa ? l.header + p.bytesTraco : l.amostras + valores * b;
  };
  int j = 0;
  while (j < n) {
    const Localizacao& l = locais[j];
    float* destino = tracos + static_cast<size_t>(feitos) * passo;
    unsigned char* cabecalho = headers != nullptr ? headers + static_cast<size_t>(feitos) * passoHeader : nullptr;
    if (l.header < 0) {
      // A node the file lacks: the dummy trace of a reading in order.
      std::fill_n(destino, amostrasPorTracoLeitura, 0.0f);
      if (cabecalho != nullptr)
        headerFicticio(p.chaves, cabecalho, l.inlineNo, l.crosslineNo);
      ++feitos;
      ++j;
      continue;
    }
    // Traces of one part that lie close together are read in one call.
    const int64_t de = l.header;
    int64_t ate = fim(l);
    int fimGrupo = j + 1;
    while (fimGrupo < n) {
      const Localizacao& o = locais[fimGrupo];
      if (o.header < 0 || o.parte != l.parte || o.header < ate || o.header - ate > MAXIMO_SALTO ||
          fim(o) - de > MAXIMO_LEITURA)
        break;
      ate = fim(o);
      ++fimGrupo;
    }
    const std::string nome = getNomeParteLeitura(l.parte);
    try {
      buffer.resize(static_cast<size_t>(ate - de));
    } catch (const std::bad_alloc&) {
      throw ExcecaoMemoriaInsuficiente("ArquivoSegY::leTracosEm");
    }
    const int64_t lidos = leEm(descritorParte(p, l.parte), buffer.data(), ate - de, de, nome);
    for (; j < fimGrupo; ++j) {
      const Localizacao& t = locais[j];
      destino = tracos + static_cast<size_t>(feitos) * passo;
      cabecalho = headers != nullptr ? headers + static_cast<size_t>(feitos) * passoHeader : nullptr;
      if (t.header + TAMANHO_HEADER > de + lidos)
        throw ExcecaoLerArquivo(nome.c_str());
      unsigned char h[TAMANHO_HEADER];
      std::memcpy(h, buffer.data() + (t.header - de), TAMANHO_HEADER);
      if (p.troca)
        SegY::trocaHeader(reinterpret_cast<char*>(h), _byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord);
      int64_t amostras = t.amostras;
      if (densa) {
        // The trace must be its node's and of the file's length, as the reading in order checks
        // it (and with its words); then the window is checked as that reading checks it.
        const char* c = reinterpret_cast<const char*>(h);
        const int amostrasLidas = segy->getNumAmostrasTraco(c);
        if (p.chaves.getLine(c) != t.inlineNo || p.chaves.getCrossline(c) != t.crosslineNo ||
            amostrasLidas != p.amostrasTraco)
          throw ExcecaoArquivoSegY(this, textoCabecalhoDanificado(t.header, p.chaves.getLine(c), p.chaves.getCrossline(c),
                                                                  amostrasLidas, t.inlineNo, t.crosslineNo,
                                                                  p.amostrasTraco)
                                             .c_str());
        const long primeira = primeiraAmostra(h);
        if (primeira < 0 || primeira + valores > p.amostrasTraco)
          throw ExcecaoSegY("Tentativa de ler amostra inexistente.");
        amostras = t.header + TAMANHO_HEADER + primeira * b;
      }
      if (amostras + valores * b > de + lidos)
        throw ExcecaoLerArquivo(nome.c_str());
      const unsigned char* origem = buffer.data() + (amostras - de);
      if (p.fator == 1) {
        SegY::converteAmostras(p.codigo, p.troca, origem, destino, valores);
      } else {
        // Every fator-th time of the window, as the reading in order keeps them.
        const int64_t salto = static_cast<int64_t>(p.fator) * atributos * b;
        for (int i = 0; i < temposPorTracoLeitura; ++i)
          SegY::converteAmostras(p.codigo, p.troca, origem + i * salto, destino + static_cast<size_t>(i) * atributos,
                                 atributos);
      }
      if (cabecalho != nullptr) {
        std::memcpy(cabecalho, h, TAMANHO_HEADER);
        preencheHeader(cabecalho, gridLeitura);
      }
      ++feitos;
    }
  }
}

void ArquivoSegY::caminhaAte(LeituraPosicional& p, int64_t ate)
{
  if (p.fimCaminhada)
    return;
  int64_t k = p.localizados.load(std::memory_order_relaxed);
  if (k >= ate)
    return;
  const int64_t alvo = std::min(p.tracos, std::max(ate, k + ADIANTE_CAMINHADA));
  Localizacao l;
  localizando = &l;
  try {
    if (p.locais.empty())
      p.locais.resize(static_cast<size_t>(p.tracos));
    // The reading's own walk, from the place iniciaLeitura left it.
    while (k < alvo) {
      if (!carregaTraco(nullptr, nullptr)) {
        p.fimCaminhada = true;
        break;
      }
      p.locais[static_cast<size_t>(k)] = l;
      p.localizados.store(++k, std::memory_order_release);
    }
  } catch (const std::bad_alloc&) {
    p.falhaCaminhada = std::make_exception_ptr(ExcecaoMemoriaInsuficiente("ArquivoSegY::leTracosEm"));
    p.fimCaminhada = true;
  } catch (...) {
    p.falhaCaminhada = std::current_exception();
    p.fimCaminhada = true;
  }
  localizando = nullptr;
}

int ArquivoSegY::descritorParte(LeituraPosicional& p, int parte)
{
  std::atomic<int>& d = p.descritores[static_cast<size_t>(parte)];
  int descritor = d.load(std::memory_order_acquire);
  if (descritor >= 0)
    return descritor;
  std::lock_guard<std::mutex> l(p.travaArquivos);
  descritor = d.load(std::memory_order_relaxed);
  if (descritor < 0) {
    const std::string nome = getNomeParteLeitura(parte);
    std::string motivo;
    descritor = abreParaLeitura(nome, &motivo);
    if (descritor < 0)
      throw ExcecaoAbrirArquivoLeitura(textoRecusaLeitura(nome, motivo).c_str());
    try {
      confereAberto(descritor, nome, getIdentidadeParteLeitura(parte));
    } catch (...) {
      ::close(descritor);
      throw;
    }
    d.store(descritor, std::memory_order_release);
  }
  return descritor;
}

// ---------------------------------------------------------------------------------------------
// Writing a one-byte copy at the traces' places.

bool ArquivoSegY::escritaPosicional() const
{
  if (!gravando || segy == nullptr || ehParte || bytes_por_atributo != 1 || codigo_do_tipo_do_atributo != 6)
    return false;
  // Only a regular file is written at offsets.
  struct stat st;
  const int descritor = segy->getDescritor();
  return descritor >= 0 && ::fstat(descritor, &st) == 0 && S_ISREG(st.st_mode);
}

int ArquivoSegY::gravaTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t passoHeader,
                               const unsigned char* tracos, size_t passo, std::exception_ptr* falha)
{
  const int amostras = amostrasPorTracoLeitura;
  if (!escritaPosicional() || headers == nullptr || passoHeader < static_cast<size_t>(TAMANHO_HEADER) ||
      passo < static_cast<size_t>(amostras) || primeiro < 0 || n < 1)
    return 0;
  thread_local std::vector<unsigned char> buffer;
  const int64_t bytesTraco = TAMANHO_HEADER + static_cast<int64_t>(amostras);
  const int descritor = segy->getDescritor();
  const bool troca = segy->getSwap();
  int feitos = 0;
  try {
    while (feitos < n) {
      const int m = static_cast<int>(std::min<int64_t>(n - feitos, std::max<int64_t>(1, MAXIMO_LEITURA / bytesTraco)));
      try {
        buffer.resize(static_cast<size_t>(m * bytesTraco));
      } catch (const std::bad_alloc&) {
        throw ExcecaoMemoriaInsuficiente("ArquivoSegY::gravaTracosEm");
      }
      SomaCodigos soma;
      for (int j = 0; j < m; ++j) {
        // The trace as gravaTraco writes it: its header with the grid's times, in the file's
        // byte order, and the codes as they are.
        unsigned char* h = headers + static_cast<size_t>(feitos + j) * passoHeader;
        const unsigned char* codigos = tracos + static_cast<size_t>(feitos + j) * passo;
        preencheHeader(h, grid);
        soma.conta(codigos, amostras);
        unsigned char* destino = buffer.data() + j * bytesTraco;
        std::memcpy(destino, h, TAMANHO_HEADER);
        if (troca)
          SegY::trocaHeader(reinterpret_cast<char*>(destino), _byteLineNumber, _byteCDPNumber, _byteXCoord,
                            _byteYCoord);
        std::memcpy(destino + TAMANHO_HEADER, codigos, static_cast<size_t>(amostras));
      }
      const int64_t deslocamento = segy->getInicioTracos() + (primeiro + feitos) * bytesTraco;
      const int64_t bytes = m * bytesTraco;
      int erro = 0;
      gravaEm64(descritor, buffer.data(), bytes, deslocamento, &erro);
      // What was written is paced; a stretch written earlier that the disk failed to store
      // fails this write.
      if (erro == 0)
        erro = ritmoEscrita->gravados(deslocamento, deslocamento + bytes);
      if (erro != 0)
        throw ExcecaoGravarArquivo(nome_arquivo.c_str(), erro);
      std::lock_guard<std::mutex> l(travaEscrita);
      somaCodigos(soma);
      const int64_t ultimo = primeiro + feitos + m - 1;
      if (ultimo > ultimoGravado) {
        ultimoGravado = ultimo;
        const char* h = reinterpret_cast<const char*>(headers + static_cast<size_t>(feitos + m - 1) * passoHeader);
        inlineGravada = segy->getLine(h);
        crosslineGravada = segy->getCrossline(h);
      }
      feitos += m;
    }
  } catch (...) {
    *falha = std::current_exception();
  }
  return feitos;
}
