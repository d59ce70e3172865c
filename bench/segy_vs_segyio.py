#!/usr/bin/python3
"""Loads a 200 x 200 x 1000 IBM-float SEG-Y volume into quantised bytes in memory, with Tarn's
reader (bench_segy) and with segyio (segyio.tools.cube plus a numpy quantisation), on the same
file, in the same run, both on one core, and prints samples per second and the ratio.

    bench/segy_vs_segyio.py [--build DIR] [--arquivo FILE] [--cpu N]

It builds bench_segy in the build folder (default: build/ at the top of the clone) and writes
the volume there the first time (171 MB). Needs python3-segyio and python3-numpy.
"""
import argparse
import json
import os
import subprocess
import sys
import time

TOPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AMOSTRAS = 200 * 200 * 1000
LIMITE = 1000.0  # the amplitude range bench_segy writes and quantises: -LIMITE..LIMITE


def tarn(build, arquivo):
    subprocess.run(['cmake', '--build', build, '--target', 'bench_segy', '-j4'], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, TARN_BENCH_SEGY=arquivo)
    saida = subprocess.run([os.path.join(build, 'bench', 'bench_segy'), '--benchmark_format=json',
                            '--benchmark_filter=BM_(Re)?[Cc]argaVolumeQuantizado|BM_ConversaoIbmIeee/1000/'],
                           env=env, check=True, capture_output=True, text=True).stdout
    resultados = {b['name'].split('/')[0]: b for b in json.loads(saida)['benchmarks']}
    return (resultados['BM_CargaVolumeQuantizado'], resultados['BM_RecargaVolumeQuantizado'],
            resultados['BM_ConversaoIbmIeee'])


def segundos(b):
    """Wall-clock seconds per iteration of a Google Benchmark result (its real_time)."""
    return b['real_time'] * {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}[b['time_unit']]


def segyio_carga(arquivo, repeticoes=3):
    import numpy as np
    import segyio
    lo, hi = np.float32(-LIMITE), np.float32(LIMITE)
    ganho = np.float32(255.0 / (2 * LIMITE))
    melhor, soma = None, None
    for _ in range(repeticoes):
        t0 = time.perf_counter()
        with segyio.open(arquivo) as f:
            cubo = segyio.tools.cube(f)
        codigos = ((np.clip(cubo, lo, hi) - lo) * ganho).astype(np.uint8)
        t = time.perf_counter() - t0
        melhor = t if melhor is None else min(melhor, t)
        soma = int(codigos.sum(dtype=np.int64))
        del cubo, codigos
    return melhor, soma


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--build', default=os.path.join(TOPO, 'build'))
    p.add_argument('--arquivo', default=None, help='the SEG-Y volume (default: <build>/bench/tarn_bench_200x200x1000.sgy)')
    p.add_argument('--cpu', type=int, default=None, help='the core both run on (default: the first allowed)')
    a = p.parse_args()
    arquivo = a.arquivo or os.path.join(a.build, 'bench', 'tarn_bench_200x200x1000.sgy')

    # One core for both: the child inherits the affinity.
    cpu = a.cpu if a.cpu is not None else min(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})

    carga, recarga, conversao = tarn(a.build, arquivo)
    try:
        t_segyio, soma_segyio = segyio_carga(arquivo)
    except ImportError as e:
        print('segyio or numpy missing for %s: %s' % (sys.executable, e))
        return 1
    # Every rate is samples over wall-clock seconds, so each ratio is the ratio of the times printed.
    t_carga, t_recarga = segundos(carga), segundos(recarga)

    print('volume: %s (200 x 200 x 1000 IBM float), core %d; rates on the wall clock' % (arquivo, cpu))
    print('Tarn, into a new VolumeUChar:       %8.1f M samples/s  (%.1f ms per load)'
          % (AMOSTRAS / t_carga / 1e6, t_carga * 1e3))
    print('Tarn, into an allocated VolumeUChar:%8.1f M samples/s  (%.1f ms per load)'
          % (AMOSTRAS / t_recarga / 1e6, t_recarga * 1e3))
    print('segyio (tools.cube + numpy):        %8.1f M samples/s  (%.1f ms per load)'
          % (AMOSTRAS / t_segyio / 1e6, t_segyio * 1e3))
    print('ratio Tarn / segyio, new volume:    %8.2f x' % (t_segyio / t_carga))
    print('ratio Tarn / segyio, allocated:     %8.2f x' % (t_segyio / t_recarga))
    print('  (the difference between the two Tarn lines is the first touch of the new volume\'s 40 MB,\n'
          '   page by page; numpy asks for transparent huge pages for its large arrays)')
    print('IBM to IEEE conversion alone:       %8.2f G samples/s' % (1000 / segundos(conversao) / 1e9))
    soma_tarn = int(recarga['soma_codigos'])
    # numpy quantises in float32 (its fast form), Quantizador in double: a few values that sit on
    # a class edge may take the neighbouring code.
    print('sum of the byte codes: Tarn %d, segyio %d (%s)'
          % (soma_tarn, soma_segyio, 'equal' if soma_tarn == soma_segyio else
             'differ by %d: numpy rounds in float32' % (soma_tarn - soma_segyio)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
