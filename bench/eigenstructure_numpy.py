#!/usr/bin/python3
"""The eigenstructure ratios of a byte volume in numpy, as bench_eigenstructure compares them:
for each inline, the sliding 3 x 3 x 9 windows of the codes less 127 (zeros outside), their
9 x 9 trace covariances by einsum and the batched eigenvalues of numpy.linalg.eigvalsh; the
ratio is the largest eigenvalue over their sum. Prints the best of the runs in samples per
second.

    bench/eigenstructure_numpy.py VOLUME NT NXL NIL [RUNS]

VOLUME holds NIL x NXL x NT bytes, time fastest.
"""
import sys
import time

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view


def razoes(v):
    nil, nxl, nt = v.shape
    p = np.pad(v.astype(np.float32) - 127, ((1, 1), (1, 1), (4, 4)))
    saida = np.empty(v.shape, np.float32)
    for i in range(nil):
        w = sliding_window_view(p[i:i + 3], (3, 3, 9))[0].reshape(nxl, nt, 9, 9)
        c = np.einsum('jtas,jtbs->jtab', w, w)
        autovalores = np.linalg.eigvalsh(c)
        with np.errstate(all='ignore'):
            saida[i] = autovalores.max(-1) / autovalores.sum(-1)
    return saida


def main():
    caminho, nt, nxl, nil = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    vezes = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    v = np.fromfile(caminho, np.uint8).reshape(nil, nxl, nt)
    melhor = 0.0
    for _ in range(vezes):
        inicio = time.perf_counter()
        razoes(v)
        melhor = max(melhor, v.size / (time.perf_counter() - inicio))
    print(melhor)


if __name__ == '__main__':
    main()
