// SEG-Y files that segyio writes as the parts of one survey, each described by its name,
// inlines, crosslines, samples, interval (us) and sample format; inline and crossline at bytes
// 189 and 193 (SEG-Y rev 1), CDP X and Y at 181 and 185 with scalar -100. The sample at inline
// il, crossline xl and index t is il * 100 + xl + t / 100. Beside the writing, segyio reads every
// file back (its own reading, with its iline and xline at 189 and 193) into "<nome>.segyio" in
// the folder of the readings: one line per trace, the inline, the crossline and the samples.
#ifndef APOIOPARTESSEGYIO_H
#define APOIOPARTESSEGYIO_H

#include "ApoioPython.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

struct ParteSegyio {
  std::string nome;
  int il0, il1, xl0, xl1;
  int amostras = 25;
  int intervalo = 4000;
  int formato = 5;
  int passoXl = 1;
};

// The survey's coordinates at a node.
inline double coordXPartes(int il, int xl) { return 600000.0 + 12.5 * xl - 3.0 * il; }
inline double coordYPartes(int il, int xl) { return 7500000.0 + 2.0 * xl + 25.0 * il; }

// Writes the parts into pasta and segyio's readings into leituras; false (with python's words in
// *saida) when it could not.
inline bool gravaPartesSegyio(const std::string& pasta, const std::string& leituras,
                              const std::vector<ParteSegyio>& partes, std::string* saida)
{
  const char* const script = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF
warnings.simplefilter("ignore")
pasta, leituras = sys.argv[1], sys.argv[2]
for descricao in sys.argv[3:]:
    nome, il0, il1, xl0, xl1, n, dt, fmt, pxl = descricao.split(',')
    il0, il1, xl0, xl1, n, dt, fmt, pxl = map(int, (il0, il1, xl0, xl1, n, dt, fmt, pxl))
    pares = [(il, xl) for il in range(il0, il1 + 1) for xl in range(xl0, xl1 + 1, pxl)]
    caminho = '%s/%s' % (pasta, nome)
    layout = SimpleNamespace(format=fmt, endian='big', iline=189, xline=193, samples=list(range(n)),
                             tracecount=len(pares))
    with segyio.create(caminho, layout) as f:
        f.bin.update(hdt=dt, hns=n, format=fmt)
        for i, (il, xl) in enumerate(pares):
            x = 600000.0 + 12.5 * xl - 3.0 * il
            y = 7500000.0 + 2.0 * xl + 25.0 * il
            f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl, TF.SourceGroupScalar: -100,
                           TF.CDP_X: int(round(x * 100)), TF.CDP_Y: int(round(y * 100)),
                           TF.TRACE_SAMPLE_COUNT: n, TF.TRACE_SAMPLE_INTERVAL: dt}
            f.trace[i] = (il * 100 + xl + np.arange(n) / 100.0).astype(np.float32)
    with segyio.open(caminho, iline=189, xline=193, ignore_geometry=True) as f, \
         open('%s/%s.segyio' % (leituras, nome), 'w') as s:
        for i in range(f.tracecount):
            h = f.header[i]
            s.write('%d %d %s\n' % (h[TF.INLINE_3D], h[TF.CROSSLINE_3D],
                                    ' '.join(repr(float(v)) for v in f.trace[i])))
)PY";
  std::string argumentos = pasta + " " + leituras;
  for (const ParteSegyio& p : partes) {
    char descricao[512];
    std::snprintf(descricao, sizeof descricao, " %s,%d,%d,%d,%d,%d,%d,%d,%d", p.nome.c_str(), p.il0, p.il1, p.xl0, p.xl1,
                  p.amostras, p.intervalo, p.formato, p.passoXl);
    argumentos += descricao;
  }
  return executaPython(leituras + "/partes_segyio.py", script, argumentos, saida);
}

// segyio's reading of the parts: the samples of each (inline, crossline).
inline std::map<std::pair<int, int>, std::vector<float>> leituraSegyio(const std::string& leituras,
                                                                        const std::vector<ParteSegyio>& partes)
{
  std::map<std::pair<int, int>, std::vector<float>> r;
  for (const ParteSegyio& p : partes) {
    std::ifstream f(leituras + "/" + p.nome + ".segyio");
    std::string linha;
    while (std::getline(f, linha)) {
      std::istringstream s(linha);
      int il = 0, xl = 0;
      s >> il >> xl;
      std::vector<float>& v = r[{il, xl}];
      double a;
      while (s >> a)
        v.push_back(static_cast<float>(a));
    }
  }
  return r;
}

#endif
