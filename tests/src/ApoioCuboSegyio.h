// A SEG-Y cube that segyio writes (inline at byte 193, crossline at byte 197, the reading
// dialog's defaults; 50 inlines 300..398 by 2, 30 crosslines 7..36, 25 samples of 4 ms) and
// the geometry segyio reads back from it.
#ifndef APOIO_CUBO_SEGYIO_H
#define APOIO_CUBO_SEGYIO_H

#include "ApoioArquivos.h"
#include "ApoioPython.h"

#include <map>
#include <sstream>
#include <string>

const char* const CUBO_SEGYIO = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
warnings.simplefilter("ignore")
caminho = sys.argv[1]
ilines, xlines, ns = list(range(300, 400, 2)), list(range(7, 37)), 25
layout = SimpleNamespace(format=5, endian='big', sorting=2, iline=193, xline=197, samples=list(range(ns)),
                         ilines=ilines, xlines=xlines, offsets=[1])
with segyio.create(caminho, layout) as f:
    f.bin.update(hdt=4000, hns=ns, format=5)
    i = 0
    for il in ilines:
        for xl in xlines:
            f.header[i] = {193: il, 197: xl, 115: ns, 117: 4000, 181: 1000 + il, 185: 5000 + xl}
            f.trace[i] = np.arange(ns, dtype=np.float32) * (il - 350) + xl
            i += 1
with segyio.open(caminho, iline=193, xline=197) as f:
    print(f.ilines[0], f.ilines[-1], f.ilines[1] - f.ilines[0], f.xlines[0], f.xlines[-1],
          f.xlines[1] - f.xlines[0], len(f.samples), f.samples[1] - f.samples[0], f.samples[0])
)PY";

struct Geometria {
  int il0 = 0, il1 = 0, ilInc = 0, xl0 = 0, xl1 = 0, xlInc = 0, amostras = 0;
  double intervalo = 0, inicio = 0;
};

// The cube at the path, written once per run and path; "" when segyio is missing or failed.
inline const std::string& cuboSegyio(const std::string& caminho, Geometria* g)
{
  static std::map<std::string, std::pair<std::string, Geometria>> feitos;
  auto& feito = feitos[caminho];
  if (feito.first.empty() && temSegyio()) {
    std::string saida;
    if (executaPython(caminho + ".py", CUBO_SEGYIO, caminho, &saida)) {
      std::istringstream in(saida);
      Geometria& geo = feito.second;
      in >> geo.il0 >> geo.il1 >> geo.ilInc >> geo.xl0 >> geo.xl1 >> geo.xlInc >> geo.amostras >> geo.intervalo >>
          geo.inicio;
      if (in)
        feito.first = caminho;
    }
  }
  *g = feito.second;
  return feito.first;
}

#endif
