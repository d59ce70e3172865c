// A survey segyio writes in five parts of two inlines each, as other software leaves one: inlines
// 100 to 109 by crosslines 1 to 12, 20 samples of format 1 at 4 ms, keys at 189 and 193, CDP X and
// Y at 181 and 185 with scalar -100; the later parts miss nodes (three of the third part, one of
// the fourth, and the last crossline of both lines of the fifth): 114 traces of 120 nodes. Beside
// them the description "levantamento.msy" indexes the parts "levantamento.parte001" to
// "levantamento.parte005".
#ifndef APOIOLEVANTAMENTOPARTES_H
#define APOIOLEVANTAMENTOPARTES_H

#include "ApoioPython.h"

#include <string>

// Each part holds 320-byte traces after its 3600 header bytes; the third 21 of them.
const int BYTES_TRACO_LEVANTAMENTO = 240 + 20 * 4;

// Writes the survey into the folder; false (with segyio's words in *saida) when it could not.
inline bool levantamentoEmPartes(const std::string& pasta, std::string* saida)
{
  const char* const script = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF
warnings.simplefilter("ignore")
pasta = sys.argv[1]
X = lambda il, xl: 600000.0 + 12.5 * xl - 3.0 * il
Y = lambda il, xl: 7500000.0 + 2.0 * xl + 25.0 * il
def tem(il, xl):
    return not ((il == 105 and 5 <= xl <= 7) or (il == 107 and xl == 1) or (il >= 108 and xl == 12))
indice = ''
for k in range(5):
    nome = 'levantamento.parte%03d' % (k + 1)
    pares = [(il, xl) for il in (100 + 2 * k, 101 + 2 * k) for xl in range(1, 13) if tem(il, xl)]
    layout = SimpleNamespace(format=1, endian='big', iline=189, xline=193, samples=list(range(20)),
                             tracecount=len(pares))
    with segyio.create('%s/%s' % (pasta, nome), layout) as f:
        f.bin.update(hdt=4000, hns=20, format=1)
        for i, (il, xl) in enumerate(pares):
            f.header[i] = {TF.INLINE_3D: il, TF.CROSSLINE_3D: xl, TF.SourceGroupScalar: -100,
                           TF.CDP_X: int(X(il, xl) * 100), TF.CDP_Y: int(Y(il, xl) * 100),
                           TF.TRACE_SAMPLE_COUNT: 20, TF.TRACE_SAMPLE_INTERVAL: 4000}
            f.trace[i] = np.arange(20, dtype=np.float32) + il + xl / 100.0
    indice += nome + '\n'
    for il in (100 + 2 * k, 101 + 2 * k):
        indice += '%9d %9d %f %f %9d %f %f\n' % (il, 1, X(il, 1), Y(il, 1), 12, X(il, 12), Y(il, 12))
with open('%s/levantamento.msy' % pasta, 'w') as d:
    d.write('Levantamento em partes\nsegyio\n\n\n\nIncremento inline : 1 \nIncremento xline  : 1 \n')
    for p, (il, xl) in enumerate([(100, 1), (100, 12), (109, 1), (109, 12)]):
        d.write('P%d                : (%f, %f) Inline: %5d  Xline: %5d \n' % (p + 1, X(il, xl), Y(il, xl), il, xl))
    d.write('AmplMin=100.000000 AmplMax=140.000000 RmsMed=120.0\nIndice:\n' + indice)
)PY";
  return executaPython(pasta + "/partes.py", script, pasta, saida);
}

#endif
