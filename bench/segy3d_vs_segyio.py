#!/usr/bin/python3
"""Geometry scan of a 250,000-trace SEG-Y file (500 x 500 traces, IBM floats) with the page
cache warm: Tarn's scan (bench_segy3d: every trace header and every sample, for the keys, the
time range, the amplitude range and the corners) beside segyio reading the same two key words of
every trace header (f.attributes(189)[:] and f.attributes(193)[:], the least a scan needs; opened
with ignore_geometry so that segyio does no inference of its own). Both run on one core, on the
same file, in the same run; it prints traces per second and the ratio. Then Tarn's scan on
every core (the traces after the first inline read, converted and ranged by one thread per core)
beside the same scan on one thread, both unpinned in the same run, with the load average beside
(goal: at least 3 x on 8 cores). Last, bench_segy3d --curtos: short traces (1, 25, 100 and 1000
samples, files of some 256 MB) scanned on one thread and on every core and read through the page
cache on every core, in turns (goals: every core at least as fast as one thread at every length,
and within 1.5 x the page-cache read), with the memory each scan added.

    bench/segy3d_vs_segyio.py [--build DIR] [--amostras N] [--arquivo FILE] [--cpu N]

It builds bench_segy3d in the build folder (default: build/ at the top of the clone) and writes
the file there the first time (310 MB with the default 250 samples per trace).
Needs python3-segyio.
"""
import argparse
import json
import os
import subprocess
import sys
import time

TOPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRACOS = 500 * 500


def tarn(build, arquivo, amostras, filtro, nucleos=None):
    """bench_segy3d's runs whose names match filtro, by name ('BM_VarreduraDeUmaVez/1' ...);
    on the cores given (default: this process's)."""
    subprocess.run(['cmake', '--build', build, '--target', 'bench_segy3d', '-j4'], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, TARN_BENCH_SEGY3D=arquivo, TARN_BENCH_SEGY3D_AMOSTRAS=str(amostras))
    antes = None if nucleos is None else (lambda: os.sched_setaffinity(0, nucleos))
    saida = subprocess.run([os.path.join(build, 'bench', 'bench_segy3d'), '--benchmark_format=json',
                            '--benchmark_filter=' + filtro],
                           env=env, check=True, capture_output=True, text=True, preexec_fn=antes).stdout
    return {b['name'].split('/real_time')[0].split('/min_time')[0]: b for b in json.loads(saida)['benchmarks']}


def carga():
    with open('/proc/loadavg') as f:
        return ' '.join(f.read().split()[:3])


def segundos(b):
    """Wall-clock seconds per iteration of a Google Benchmark result (its real_time)."""
    return b['real_time'] * {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}[b['time_unit']]


def segyio_chaves(arquivo, repeticoes=5):
    import segyio
    melhor = None
    for _ in range(repeticoes + 1):  # the first run only warms the page cache
        t0 = time.perf_counter()
        with segyio.open(arquivo, ignore_geometry=True) as f:
            il = f.attributes(189)[:]
            xl = f.attributes(193)[:]
        t = time.perf_counter() - t0
        assert len(il) == TRACOS and len(xl) == TRACOS
        melhor = t if melhor is None else min(melhor, t)
    return melhor, int(il.min()), int(il.max()), int(xl.min()), int(xl.max())


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--build', default=os.path.join(TOPO, 'build'))
    p.add_argument('--amostras', type=int, default=250, help='samples per trace (default 250)')
    p.add_argument('--arquivo', default=None,
                   help='the SEG-Y file (default: <build>/bench/tarn_bench_segy3d_500x500x<amostras>.sgy)')
    p.add_argument('--cpu', type=int, default=None, help='the core both run on (default: the first allowed)')
    a = p.parse_args()
    arquivo = a.arquivo or os.path.join(a.build, 'bench', 'tarn_bench_segy3d_500x500x%d.sgy' % a.amostras)

    todos = os.sched_getaffinity(0)
    cpu = a.cpu if a.cpu is not None else min(todos)
    os.sched_setaffinity(0, {cpu})

    carga_uma = carga()
    r = tarn(a.build, arquivo, a.amostras, '/1/')
    de_uma_vez = r['BM_VarreduraDeUmaVez/1']
    passo = r['BM_VarreduraPassoAPasso/1']
    try:
        t_segyio, il0, il1, xl0, xl1 = segyio_chaves(arquivo)
    except ImportError as e:
        print('segyio missing for %s: %s' % (sys.executable, e))
        return 1
    tamanho = os.path.getsize(arquivo)
    # Every rate is traces over wall-clock seconds, so the ratio is the ratio of the times printed.
    t_uma_vez, t_passo = segundos(de_uma_vez), segundos(passo)

    print('file: %s (%d traces of %d IBM samples, %.0f MB), core %d; rates on the wall clock'
          % (arquivo, TRACOS, a.amostras, tamanho / 1e6, cpu))
    print('segyio found inlines %d..%d, crosslines %d..%d' % (il0, il1, xl0, xl1))
    print('Tarn scan at once:             %7.2f M traces/s  (%.1f ms, %.2f GB/s of file)'
          % (TRACOS / t_uma_vez / 1e6, t_uma_vez * 1e3, tamanho / t_uma_vez / 1e9))
    print('Tarn scan stepped:             %7.2f M traces/s  (%.1f ms)' % (TRACOS / t_passo / 1e6, t_passo * 1e3))
    print('segyio, two header words:      %7.2f M traces/s  (%.1f ms)' % (TRACOS / t_segyio / 1e6, t_segyio * 1e3))
    print('ratio Tarn / segyio:           %7.2f x' % (t_segyio / t_uma_vez))
    print('  (Tarn reads every sample too, for the amplitude range; segyio only the two key words)')
    print('  load before: %s' % carga_uma)

    # Every core against one thread, unpinned, in turns within one run of the bench.
    carga_todos = carga()
    r = tarn(a.build, arquivo, a.amostras, 'BM_Varredura', todos)
    print('\non %d cores, unpinned (load before: %s, after: %s):' % (len(todos), carga_todos, carga()))
    metas = []
    for nome, texto in (('BM_VarreduraDeUmaVez', 'at once'), ('BM_VarreduraPassoAPasso', 'stepped')):
        t1, t0 = segundos(r[nome + '/1']), segundos(r[nome + '/0'])
        metas.append(t1 / t0)
        print('Tarn scan %-8s one thread %6.2f M traces/s, every core %6.2f M traces/s: %5.2f x'
              % (texto, TRACOS / t1 / 1e6, TRACOS / t0 / 1e6, t1 / t0))
    print('goal scan on every core >= 3 x one thread (8 cores): %s'
          % ('met' if min(metas) >= 3 else 'NOT met'))

    # Short traces, files of their own beside the first, unpinned.
    print()
    sys.stdout.flush()
    env = dict(os.environ, TARN_BENCH_SEGY3D_CURTOS=os.path.join(os.path.dirname(arquivo), 'tarn_bench_segy3d_curtos'))
    subprocess.run([os.path.join(a.build, 'bench', 'bench_segy3d'), '--curtos'], env=env, check=True,
                   preexec_fn=lambda: os.sched_setaffinity(0, todos))
    return 0


if __name__ == '__main__':
    sys.exit(main())
