// SEG-Y files for the tests of the reading-parameters dialog and its preview, each with what
// segyio reads of it: two written by segyio (format 1 big-endian, 300 traces of 150 samples;
// format 5 little-endian, 280 traces of 100 samples; both inline-sorted, inline at byte 189 and
// crossline at 193, and distinct values at bytes 9, 13, 73, 77 and 197) and one written by the
// program's own writer and signed with its private block (format 5 little-endian, 18 traces of
// 40 samples, keys at bytes 9, 13, 73 and 77), and one segyio wrote with nodes of its grid
// without a trace (format 1 big-endian, 6 inlines by 40 crosslines, 60 samples, keys at bytes
// 189 and 193, lines of different lengths and a hole), and two segyio wrote with keys elsewhere:
// one keyed at bytes 9 and 21 alone (6 inlines 1001..1006 by 50 crosslines 2001..2050, format 1
// big-endian, 30 samples; the trace's number from 1 at byte 5) and a single line keyed at 189 and
// 193 (inline 50, crosslines 1..225, the same). segyio's reading of each is kept beside it: the
// header values at those bytes for every trace, and the samples.
#ifndef APOIOPREVIASEGY_H
#define APOIOPREVIASEGY_H

#include <cerrno> // program_invocation_short_name

#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "ApoioSegY.h"
#include "ArquivoSegY.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace apoio_previa {

// The header bytes whose values segyio reports, in this order, then the coordinate scalar.
const int BYTES[] = {5, 9, 13, 21, 73, 77, 181, 185, 189, 193, 197};
const int NUM_BYTES = sizeof BYTES / sizeof BYTES[0];

const char* const SCRIPT = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF
warnings.simplefilter("ignore")

pasta = sys.argv[1]
BYTES = [5, 9, 13, 21, 73, 77, 181, 185, 189, 193, 197]

def escreve(nome, fmt, endian, ilines, xlines, ns, tem_traco=None):
    pares = [(il, xl) for il in ilines for xl in xlines if tem_traco is None or tem_traco(il, xl)]
    if tem_traco is None:
        layout = SimpleNamespace(format=fmt, endian=endian, sorting=2, iline=189, xline=193,
                                 samples=list(range(ns)), ilines=ilines, xlines=xlines, offsets=[1])
    else:
        layout = SimpleNamespace(format=fmt, endian=endian, iline=189, xline=193, samples=list(range(ns)),
                                 tracecount=len(pares))
    rng = np.random.default_rng(fmt)
    with segyio.create('%s/%s.sgy' % (pasta, nome), layout) as f:
        f.bin.update(hdt=4000, hns=ns, format=fmt)
        for i, (il, xl) in enumerate(pares):
            f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl, TF.FieldRecord: il * 1000 + xl,
                           TF.TraceNumber: i + 7, TF.SourceX: 3 * xl, TF.SourceY: -5 * il,
                           TF.CDP_X: 60000000 + 1250 * xl - 300 * il, TF.CDP_Y: 750000000 + 200 * xl + 2500 * il,
                           TF.ShotPoint: 3 * xl + 1, TF.SourceGroupScalar: -100,
                           TF.TRACE_SAMPLE_COUNT: ns, TF.TRACE_SAMPLE_INTERVAL: 4000}
            f.trace[i] = (rng.standard_normal(ns) * 1000 * (1 + i % 7)).astype(np.float32)

# Keys at the given bytes only, every other key byte left 0; the trace's number at byte 5.
def escreve_chaves(nome, byte_il, byte_xl, ilines, xlines, ns):
    pares = [(il, xl) for il in ilines for xl in xlines]
    layout = SimpleNamespace(format=1, endian='big', iline=189, xline=193, samples=list(range(ns)),
                             tracecount=len(pares))
    rng = np.random.default_rng(len(pares))
    with segyio.create('%s/%s.sgy' % (pasta, nome), layout) as f:
        f.bin.update(hdt=4000, hns=ns, format=1)
        for i, (il, xl) in enumerate(pares):
            f.header[i] = {byte_il: il, byte_xl: xl, TF.TRACE_SEQUENCE_FILE: i + 1,
                           TF.TRACE_SAMPLE_COUNT: ns, TF.TRACE_SAMPLE_INTERVAL: 4000}
            f.trace[i] = (rng.standard_normal(ns) * 100).astype(np.float32)

def le(nome, endian):
    with segyio.open('%s/%s.sgy' % (pasta, nome), endian=endian, ignore_geometry=True) as f:
        with open('%s/%s.hdr' % (pasta, nome), 'w') as s:
            for h in f.header:
                s.write(' '.join(str(h[b]) for b in BYTES) + ' %d\n' % h[TF.SourceGroupScalar])
        f.trace.raw[:].astype('<f4').tofile('%s/%s.f32' % (pasta, nome))

escreve('f1_big', 1, 'big', [10, 11, 12, 13, 14], list(range(100, 160)), 150)
le('f1_big', 'big')
escreve('f5_little', 5, 'little', [20, 21, 22, 23], list(range(1, 71)), 100)
le('f5_little', 'little')
# Nodes of its grid without a trace: lines that start and end at different crosslines, a hole.
escreve('lacunas', 1, 'big', list(range(30, 36)), list(range(200, 240)), 60,
        lambda il, xl: 200 + il % 3 * 2 <= xl <= 230 + il % 4 * 3 and not (il == 33 and 210 <= xl < 215))
le('lacunas', 'big')
escreve_chaves('chaves_9_21', 9, 21, list(range(1001, 1007)), list(range(2001, 2051)), 30)
le('chaves_9_21', 'big')
escreve_chaves('linha_unica', 189, 193, [50], list(range(1, 226)), 30)
le('linha_unica', 'big')
# The signed file is written by the program's tests beforehand.
le('assinado', 'little')
)PY";

struct Arquivo {
  std::string caminho;
  int amostras = 0;
  std::vector<std::array<long, NUM_BYTES + 1>> headers; // one per trace: the bytes, then the scalar
  std::vector<float> valores;                           // traces one after another

  int tracos() const { return static_cast<int>(headers.size()); }
  long valor(int traco, int byte) const
  {
    for (int i = 0; i < NUM_BYTES; ++i)
      if (BYTES[i] == byte)
        return headers[static_cast<size_t>(traco)][static_cast<size_t>(i)];
    ADD_FAILURE() << "byte " << byte << " not read by segyio";
    return 0;
  }
  // A coordinate at the byte with the scalar applied (negative: a divisor).
  double coordenada(int traco, int byte) const
  {
    const double v = static_cast<double>(valor(traco, byte));
    const long e = headers[static_cast<size_t>(traco)][NUM_BYTES];
    return e < 0 ? v / static_cast<double>(-e) : (e > 0 ? v * static_cast<double>(e) : v);
  }
  float amostra(int traco, int j) const
  {
    if (traco < 0 || traco >= tracos() || j >= amostras)
      return 0.0f;
    return valores[static_cast<size_t>(traco) * static_cast<size_t>(amostras) + static_cast<size_t>(j)];
  }
};

// The fixtures, made once per test program (an empty map when segyio is missing).
inline const std::map<std::string, Arquivo>& arquivos()
{
  static std::map<std::string, Arquivo> mapa;
  static bool feito = false;
  if (feito)
    return mapa;
  feito = true;
  if (!temSegyio())
    return mapa;
  // One folder per test program: programs run side by side, and two writing the same files
  // would read each other's half-written fixtures.
  const std::string pasta = pastaDeTeste(std::string("previa_segy_") + program_invocation_short_name);
  // The program's own signed file: keys at bytes 9, 13, 73 and 77, little-endian.
  apoio_segy::Cubo c;
  c.grade(1, 3, 1, 1, 6, 1, 0);
  c.amostras = 40;
  c.formato = 5;
  c.bigEndian = false;
  c.byteLine = 9;
  c.byteCrossline = 13;
  c.byteX = 73;
  c.byteY = 77;
  std::unique_ptr<ArquivoSegY> a(c.arquivo("x.sgy", c.grid(1, 3, 1, 1, 6, 1), 0));
  c.cabecalhoComBloco.assign(400, 0);
  a->gravaBlocoPrivado(c.cabecalhoComBloco.data());
  c.grava(pasta + "/assinado.sgy");
  std::string saida;
  if (!executaPython(pasta + "/previa.py", SCRIPT, pasta, &saida)) {
    ADD_FAILURE() << saida;
    return mapa;
  }
  const std::map<std::string, int> amostras = {
      {"f1_big", 150}, {"f5_little", 100}, {"assinado", 40}, {"lacunas", 60}, {"chaves_9_21", 30}, {"linha_unica", 30}};
  for (const auto& par : amostras) {
    Arquivo& arq = mapa[par.first];
    arq.caminho = pasta + "/" + par.first + ".sgy";
    arq.amostras = par.second;
    std::ifstream h(pasta + "/" + par.first + ".hdr");
    std::string linha;
    while (std::getline(h, linha)) {
      std::istringstream in(linha);
      std::array<long, NUM_BYTES + 1> v{};
      for (long& x : v)
        in >> x;
      arq.headers.push_back(v);
    }
    arq.valores = leValores<float>(pasta + "/" + par.first + ".f32");
  }
  return mapa;
}

// The colour of a sample in the preview's scale, as a table of the codes' colours gives it.
inline std::array<int, 3> corEsperada(float v, float maior)
{
  int codigo = 127;
  if (maior > 0.0f)
    codigo = static_cast<int>((static_cast<double>(v) / (2.0f * maior) + 0.5) * 255.0);
  if (codigo < 127)
    return {codigo * 255 / 127, codigo * 255 / 127, 255};
  if (codigo == 127)
    return {255, 255, 255};
  const int gb = static_cast<int>((1.0 - (codigo - 128) / 127.0) * 255.0);
  return {255, gb, gb};
}

// The trace a column of the preview shows when `lidos` traces have been read since the first
// (columns of traces past the end of the file show zeros).
inline int tracoDaColuna(int coluna, int lidos)
{
  return lidos - 256 + coluna;
}

// The largest absolute sample of the 256 traces that end with the last one read.
inline float maiorDaJanela(const Arquivo& a, int lidos)
{
  float m = 0.0f;
  for (int c = 0; c < 256; ++c)
    for (int j = 0; j < a.amostras; ++j)
      m = std::max(m, std::fabs(a.amostra(tracoDaColuna(c, lidos), j)));
  return m;
}

} // namespace apoio_previa

#endif
