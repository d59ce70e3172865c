// SEG-Y files exchanged with segyio (python3-segyio): files it writes read through SegY with
// the same headers and samples, and files SegY writes read by segyio with the same values.
// Formats 1, 2, 3, 5 and 8 in both byte orders, the inline at byte 17, the crossline at byte 189,
// the coordinates at bytes 73 and 77 with a coordinate scalar. (The crossline sits at byte 189:
// segyio 1.8.3 writes the unassigned bytes 233-236 big-endian in little-endian files.)
#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "SegY.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// segyio 1.8.3 writes formats 3 and 8 one sample short and little-endian 16-bit samples in the
// wrong order, so the script lets segyio write the headers and writes those samples with numpy.
const char* const SCRIPT_SEGYIO_GRAVA = R"PY(
import itertools, sys
from types import SimpleNamespace
import numpy as np
import segyio
from segyio import TraceField as TF

out = sys.argv[1]
ns = 37
ilines = [21, 23, 25]
xlines = [7, 8, 9, 10]
largura = {1: 4, 2: 4, 3: 2, 5: 4, 8: 1}

def ibm_para_float(palavras):
    # Exact in float64, then kept as a float32 reader keeps it.
    p = palavras.astype(np.uint64)
    f = (p & 0xFFFFFF).astype(np.float64)
    e = ((p >> 24) & 0x7F).astype(np.int64) - 64
    v = np.ldexp(f, 4 * e - 24)
    v = np.where(p >> 31 == 1, -v, v)
    big = np.finfo(np.float32).max
    v = np.where(np.abs(v) > big, np.sign(v) * big, v)
    v = np.where(np.abs(v) < np.finfo(np.float32).tiny, 0.0, v)
    return v.astype(np.float32)

for fmt in (1, 2, 3, 5, 8):
    for endian in ('big', 'little'):
        e = '>' if endian == 'big' else '<'
        rng = np.random.default_rng(fmt * 2 + (endian == 'big'))
        # segyio takes any object that carries the file's layout
        layout = SimpleNamespace(format=fmt, endian=endian, iline=17, xline=189,
                                 samples=list(range(ns)), ilines=ilines, xlines=xlines,
                                 sorting=2, offsets=[1])
        nome = '%s/peer_%d_%s' % (out, fmt, endian)
        dados = []
        linhas = []
        with segyio.create(nome + '.sgy', layout) as f:
            f.bin.update(hdt=2000, hns=ns)
            for i, (il, xl) in enumerate(itertools.product(ilines, xlines)):
                escalar = -100 if i % 2 == 0 else 10
                sx = int(rng.integers(-10**6, 10**6))
                sy = int(rng.integers(-10**6, 10**6))
                f.header[i] = {17: il, 189: xl, TF.SourceGroupScalar: escalar, TF.SourceX: sx, TF.SourceY: sy,
                               TF.TRACE_SAMPLE_COUNT: ns, TF.TRACE_SAMPLE_INTERVAL: 2000,
                               TF.DelayRecordingTime: 40 + i}
                if fmt in (1, 5):
                    a = (rng.standard_normal(ns) * 10.0 ** rng.integers(-20, 20, ns)).astype(np.float32)
                    a[:4] = [0.0, 1.0, -118.625, 3.0e38]
                elif fmt == 2:
                    a = rng.integers(-2**31, 2**31, ns, dtype=np.int64).astype(np.int32)
                    a[:2] = [2**31 - 1, -2**31]
                elif fmt == 3:
                    a = rng.integers(-2**15, 2**15, ns).astype(np.int16)
                    a[:2] = [32767, -32768]
                else:
                    a = rng.integers(-128, 128, ns).astype(np.int8)
                    a[:2] = [127, -128]
                if fmt in (1, 2, 5):
                    f.trace[i] = a
                dados.append(a)
                linhas.append('%d %d %d %d %d %d %d %d' % (il, xl, escalar, sx, sy, ns, 2000, 40 + i))
        passo = 240 + ns * largura[fmt]
        with open(nome + '.sgy', 'r+b') as f:
            for i, a in enumerate(dados):
                if fmt in (3, 8):
                    f.seek(3600 + i * passo + 240)
                    f.write(a.astype(e + ('i2' if fmt == 3 else 'i1')).tobytes())
        # The expected samples: IBM from the words segyio wrote, the others as written.
        with open(nome + '.sgy', 'rb') as f:
            bruto = f.read()
        esperado = []
        for i, a in enumerate(dados):
            if fmt == 1:
                palavras = np.frombuffer(bruto, dtype=e + 'u4', count=ns, offset=3600 + i * passo + 240)
                esperado.append(ibm_para_float(palavras))
            else:
                esperado.append(a.astype(np.float32))
        np.concatenate(esperado).astype('<f4').tofile(nome + '.f32')
        with open(nome + '.txt', 'w') as f:
            f.write('\n'.join(linhas) + '\n')
)PY";

const char* const SCRIPT_SEGYIO_LE = R"PY(
import sys
import numpy as np
import segyio

for arg in sys.argv[1:]:
    nome, endian = arg.split(':')
    with segyio.open(nome + '.sgy', iline=17, xline=189, endian=endian) as f:
        with open(nome + '.lido.txt', 'w') as s:
            s.write('%d %d %d\n' % (f.bin[segyio.BinField.Format], f.bin[segyio.BinField.Samples],
                                    f.bin[segyio.BinField.Interval]))
            s.write(' '.join(str(x) for x in f.ilines) + '\n')
            s.write(' '.join(str(x) for x in f.xlines) + '\n')
            for h in f.header:
                s.write(' '.join(str(h[k]) for k in (17, 189, 71, 73, 77, 109, 115, 117)) + '\n')
        np.concatenate([np.asarray(t).astype('<f4') for t in f.trace]).tofile(nome + '.lido.f32')
        with open(nome + '.lido.texto', 'wb') as s:
            s.write(bytes(f.text[0]))
)PY";

// The text as EBCDIC (letters, digits and blanks), which segyio decodes when it reads a header.
std::string ebcdic(const std::string& ascii)
{
  // EBCDIC letters lie in three separate runs, A-I, J-R and S-Z, so each run needs its own base:
  // 'T' becomes 0xE2 + 1 = 0xE3. Any other character becomes a blank (0x40), so a lower-case
  // letter or punctuation would not survive the round trip. One byte goes out for each that comes
  // in, which keeps a 3200-byte text at 3200 bytes.
  std::string e;
  for (char c : ascii) {
    if (c >= '0' && c <= '9')
      e.push_back(static_cast<char>(0xF0 + (c - '0')));
    else if (c >= 'A' && c <= 'I')
      e.push_back(static_cast<char>(0xC1 + (c - 'A')));
    else if (c >= 'J' && c <= 'R')
      e.push_back(static_cast<char>(0xD1 + (c - 'J')));
    else if (c >= 'S' && c <= 'Z')
      e.push_back(static_cast<char>(0xE2 + (c - 'S')));
    else
      e.push_back(static_cast<char>(0x40));
  }
  return e;
}

// Reads a table of integers, one row per text line. A file that cannot be opened gives an empty
// table, which the callers' size assertions then report. A line beyond 1023 characters would be
// split into two rows; the scripts' lines are far shorter.
std::vector<std::vector<long>> leLinhas(const std::string& c)
{
  std::vector<std::vector<long>> linhas;
  FILE* f = std::fopen(c.c_str(), "r");
  if (f == nullptr)
    return linhas;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, f) != nullptr) {
    std::istringstream in(buf);
    std::vector<long> v;
    long x;
    while (in >> x)
      v.push_back(x);
    linhas.push_back(v);
  }
  std::fclose(f);
  return linhas;
}

// The coordinate a stored integer stands for under the SEG-Y scalar rule: a positive scalar
// multiplies, a negative one divides by its magnitude, and 0 or 1 leaves the value as it is. So
// 123456 with -100 gives 1234.56, and 123 with 10 gives 1230.
double escalado(long valor, long escalar)
{
  if (escalar > 1)
    return static_cast<double>(valor) * escalar;
  if (escalar < 0)
    return static_cast<double>(valor) / -escalar;
  return static_cast<double>(valor);
}

// Comparing bit patterns is stricter than comparing floats: it tells -0.0 from 0.0, which == takes
// as equal.
uint32_t bits(float v)
{
  uint32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}

} // namespace

// One Python run writes all ten files, each with a .txt of header values and a .f32 of expected
// samples beside it. The loop then opens each file with SegY and compares it with those two
// companions.
TEST(SegYSegyio, LeArquivosGravadosPeloSegyio)
{
  if (!temSegyio())
    FALTA_REQUISITO("python3-segyio (com numpy) para /usr/bin/python3: nao ha com que comparar");
  const std::string p = pastaDeTeste("segyio_grava");
  std::string saida;
  ASSERT_TRUE(executaPython(p + "/script.py", SCRIPT_SEGYIO_GRAVA, p, &saida)) << saida;

  for (int fmt : {1, 2, 3, 5, 8})
    for (const char* endian : {"big", "little"}) {
      SCOPED_TRACE(testing::Message() << "formato " << fmt << " " << endian);
      // Must match the name the script builds, '%s/peer_%d_%s', where the first part is the folder
      // passed as its only argument.
      const std::string nome = p + "/peer_" + std::to_string(fmt) + "_" + endian;
      const std::vector<std::vector<long>> linhas = leLinhas(nome + ".txt");
      const std::vector<float> amostras = leValores<float>(nome + ".f32");
      // 3 inlines by 4 crosslines in the script make 12 traces; ns below must likewise equal the
      // script's 37.
      ASSERT_EQ(linhas.size(), 12u);
      const int ns = 37;
      ASSERT_EQ(amostras.size(), 12u * ns);

      SegY s((nome + ".sgy").c_str());
      // segyio's text header (EBCDIC) stays byte for byte.
      FILE* f = std::fopen((nome + ".sgy").c_str(), "rb");
      ASSERT_NE(f, nullptr);
      char texto[3200];
      ASSERT_EQ(std::fread(texto, 1, sizeof texto, f), sizeof texto);
      std::fclose(f);
      EXPECT_EQ(std::string(s.getCabecalhoTexto(), 3200), std::string(texto, 3200));
      if (std::string(endian) == "little")
        s.setSwap(false);
      // These are byte positions counted from 1, while the offsets into h below count from 0: byte
      // 71 is h + 70 and byte 115 is h + 114. The last argument makes the coordinate getters apply
      // the scalar.
      s.setParametrosLeitura(17, 189, 73, 77, true);
      EXPECT_EQ(s.getCodigoFormato(), fmt);
      EXPECT_EQ(s.getNumAmostras(), ns);
      EXPECT_EQ(le16(s.getCabecalhoBinario() + 16), 2000);

      char h[240];
      std::vector<float> a(ns);
      int n = 0;
      for (size_t t = 0; t < linhas.size(); ++t) {
        const std::vector<long>& l = linhas[t]; // il xl scalar sx sy ns dt delay
        // The capacity is counted in the floats delivered, not in the bytes stored: 37 * 4 = 148
        // here, even for format 8, whose trace holds only 37 bytes of samples.
        ASSERT_EQ(s.leTraco(h, ns * 4, a.data(), &n), 0);
        EXPECT_EQ(n, ns);
        EXPECT_EQ(s.getLine(h), l[0]);
        EXPECT_EQ(s.getCrossline(h), l[1]);
        EXPECT_EQ(le16(h + 70), l[2]);
        // Even traces carry scalar -100 and odd ones 10, so both branches of escalado are
        // exercised. The comparison is exact, so the reader has to reach the same double.
        EXPECT_EQ(s.getCoordX(h), escalado(l[3], l[2]));
        EXPECT_EQ(s.getCoordY(h), escalado(l[4], l[2]));
        EXPECT_EQ(leU16(h + 114), l[5]);
        EXPECT_EQ(leU16(h + 116), l[6]);
        EXPECT_EQ(le16(h + 108), l[7]);
        // The expected samples are one flat array in trace order, so sample 5 of trace 2 is
        // element 2 * 37 + 5 = 79.
        for (int k = 0; k < ns; ++k)
          EXPECT_EQ(bits(a[k]), bits(amostras[t * ns + k])) << "traco " << t << " amostra " << k << ": " << a[k]
                                                            << " esperado " << amostras[t * ns + k];
      }
      // After the twelfth trace no further header may be found; a wrong trace length would show
      // here or in the keys above.
      EXPECT_EQ(s.leTraco(h, ns * 4, a.data(), &n), -1);
    }
}

// The opposite direction: SegY writes six files while the expected values are collected in
// arquivos, then a single Python run reads them all and its results are compared. The writer is
// local to the loop body, so each one is destroyed before Python starts.
TEST(SegYSegyio, SegyioLeArquivosGravados)
{
  if (!temSegyio())
    FALTA_REQUISITO("python3-segyio (com numpy) para /usr/bin/python3: nao ha com que comparar");
  const std::string p = pastaDeTeste("segyio_le");
  const int ns = 37;
  const int ilines[] = {3, 5}, xlines[] = {100, 110, 120};
  std::string texto;
  for (int linha = 1; linha <= 40; ++linha) {
    char l[81];
    // 1 + 2 + 1 + 76 = 80 columns, and 40 such lines fill the 3200-byte header exactly; the 81st
    // byte of l is for the terminator. The wording keeps to capitals, digits and blanks, which
    // ebcdic can represent.
    std::snprintf(l, sizeof l, "C%2d %-76s", linha, linha == 1 ? "GRAVADO PELO TARN" : "");
    texto += l;
  }

  std::string argumentos;
  // What segyio must report for one file: a row per trace in headers, and the samples of the six
  // traces end to end, 6 * 37 = 222 values.
  struct Esperado {
    std::string nome;
    int formato;
    std::vector<std::vector<long>> headers;
    std::vector<float> amostras;
  };
  std::vector<Esperado> arquivos;
  // Formats 2 and 3 are absent because gravaTraco refuses them, as the CodigosNaoSuportados test
  // in SegYTest.cpp checks.
  for (int fmt : {1, 5, 8})
    for (bool swap : {true, false}) {
      const std::string nome = p + "/tarn_" + std::to_string(fmt) + (swap ? "_big" : "_little");
      argumentos += " " + nome + (swap ? ":big" : ":little");
      Esperado esperado{nome, fmt, {}, {}};
      std::vector<char> bin(400, 0);
      grava16(&bin[16], 2000);
      grava16(&bin[20], ns);
      grava16(&bin[24], fmt);
      // The text goes into the file unchanged: as EBCDIC here, which segyio turns back into ASCII.
      SegY s((nome + ".sgy").c_str(), ebcdic(texto).c_str(), bin.data());
      // The byte order has to be chosen before the first gravaTraco, since it governs how headers
      // and samples go into the file.
      s.setSwap(swap);
      s.setParametrosLeitura(17, 189, 73, 77, true);
      int t = 0;
      for (int il : ilines)
        for (int xl : xlines) {
          char h[240] = {};
          const int escalar = t % 2 ? 10 : -100;
          // The scalar must be in the header before setCoordX and setCoordY, which read it to
          // scale the value. Trace 0 has x = 502500.25 and scalar -100, so 50250025 is stored;
          // trace 1 has 502750.25 and scalar 10, so 50275 is stored and the rest is cut off.
          grava16(h + 70, escalar);
          grava16(h + 108, 8 * t);
          grava16(h + 114, ns);
          grava16(h + 116, 2000);
          s.setLine(h, il);
          s.setCrossline(h, xl);
          s.setCoordX(h, 500000.25 + 25.0 * xl);
          s.setCoordY(h, -7000000.5 + 25.0 * il);
          // The coordinates are taken as the integers the setters stored, because the script
          // prints the raw fields without applying the scalar.
          esperado.headers.push_back({il, xl, escalar, le32(h + 72), le32(h + 76), 8 * t, ns, 2000});
          std::vector<float> a(ns);
          // Format 8 gets whole numbers within -128..127, which one byte holds without loss: k =
          // 7, t = 0 gives 259 % 256 - 128 = -125. The other formats get a sine scaled by 10^-4 to
          // 10^4, so the exponents vary within each trace.
          for (int k = 0; k < ns; ++k)
            a[k] = fmt == 8 ? static_cast<float>((k * 37 + t * 11) % 256 - 128)
                            : static_cast<float>(std::sin(0.37 * k + t) * std::pow(10.0, (k % 9) - 4));
          // The expected values are copied before gravaTraco, which may leave converted IBM words
          // in the caller's array when the file is in machine order.
          std::vector<float> guardado = a;
          if (fmt == 1) {
            // What the file holds: the truncated IBM value, as this program reads it back.
            std::vector<uint32_t> ibm(ns);
            // Machine order serves for both files here, since the order of the bytes does not
            // change which value the IBM word holds.
            converte_ieee_ibm(a.data(), ibm.data(), ns, true);
            converte_ibm_ieee(ibm.data(), guardado.data(), ns, true);
          }
          esperado.amostras.insert(esperado.amostras.end(), guardado.begin(), guardado.end());
          s.gravaTraco(h, a.data());
          ++t;
        }
      arquivos.push_back(esperado);
    }

  std::string saida;
  ASSERT_TRUE(executaPython(p + "/script.py", SCRIPT_SEGYIO_LE, argumentos, &saida)) << saida;
  for (const Esperado& arquivo : arquivos) {
    SCOPED_TRACE(arquivo.nome);
    const std::vector<std::vector<long>> linhas = leLinhas(arquivo.nome + ".lido.txt");
    // Three summary lines, then one for each of the 2 * 3 traces.
    ASSERT_EQ(linhas.size(), 3u + 6u);
    EXPECT_EQ(linhas[0], (std::vector<long>{arquivo.formato, ns, 2000}));
    // segyio works out both lists from bytes 17 and 189 of the trace headers, so they also check
    // that the keys were written where setParametrosLeitura placed them.
    EXPECT_EQ(linhas[1], (std::vector<long>{3, 5}));
    EXPECT_EQ(linhas[2], (std::vector<long>{100, 110, 120}));
    for (size_t t = 0; t < 6; ++t)
      EXPECT_EQ(linhas[3 + t], arquivo.headers[t]) << "traco " << t;
    const std::vector<float> lidas = leValores<float>(arquivo.nome + ".lido.f32");
    ASSERT_EQ(lidas.size(), arquivo.amostras.size());
    for (size_t k = 0; k < lidas.size(); ++k)
      EXPECT_EQ(lidas[k], arquivo.amostras[k]) << k;
    FILE* f = std::fopen((arquivo.nome + ".lido.texto").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char lido[3200];
    ASSERT_EQ(std::fread(lido, 1, sizeof lido, f), sizeof lido);
    std::fclose(f);
    // The comparison is with the ASCII text, not the EBCDIC given to the writer, because segyio
    // has already decoded it.
    EXPECT_EQ(std::string(lido, sizeof lido), texto);
  }
}
