// Every SEG-Y recipe through the calls "Criar de arquivo" makes (the reader the reading dialog
// opens, with the keys the user types at 189 and 193; the dialog's preview of the first page;
// the check before the scan; the stepped geometry scan; the SEG-Y volume file built from the
// reader and the scan; a whole reading of its grid): each file gives its whole volume, every
// sample as written, or a refusal whose message names the cause. The volumes are checked
// against segyio, or against numpy where segyio refuses the file, reading the same bytes.
#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "ReceitasSegY.h"

#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "PreviaSegY.h"
#include "Processo.h"
#include "SegY.h"
#include "SegY3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace receitas_segy;

namespace {

// The peer: each file's cube (inlines and crosslines ascending, float32) into <file>.peer, read
// by segyio, else by numpy from the layout the file's headers give; "<name> segyio|numpy" per
// file read.
const char* const PAR = R"PY(
import sys, os, warnings
import numpy as np
warnings.simplefilter("ignore")
try:
    import segyio
except ImportError:
    segyio = None

def por_segyio(caminho, ordem):
    with segyio.open(caminho, iline=189, xline=193, endian=ordem) as f:
        if not 1 <= f.bin[segyio.BinField.Format] <= 16:
            raise ValueError('ordem dos bytes')
        cubo = segyio.tools.cube(f).astype(np.float32)
        il, xl = np.asarray(f.ilines), np.asarray(f.xlines)
        return cubo[np.argsort(il)][:, np.argsort(xl)]

def ibm(p):
    p = p.astype(np.uint32)
    s = np.where(p >> 31, -1.0, 1.0)
    e = ((p >> 24) & 0x7f).astype(np.int64) - 64
    return (s * (p & 0xffffff) / 16777216.0 * np.power(16.0, e)).astype(np.float32)

def por_numpy(caminho):
    b = open(caminho, 'rb').read()
    fmt = int.from_bytes(b[3224:3226], 'big')
    ordem = 'big' if 1 <= fmt <= 16 else 'little'
    e = '>' if ordem == 'big' else '<'
    fmt = int.from_bytes(b[3224:3226], ordem)
    ns = int.from_bytes(b[3220:3222], ordem)
    ext = int.from_bytes(b[3504:3506], ordem, signed=True)
    tipo = {1: 'u4', 2: 'i4', 3: 'i2', 5: 'f4', 8: 'i1'}[fmt]
    largura = np.dtype(tipo).itemsize
    inicio = 3600 + 3200 * max(ext, 0)
    passo = 240 + ns * largura
    n = (len(b) - inicio) // passo
    d = np.frombuffer(b[inicio:inicio + n * passo], dtype=np.uint8).reshape(n, passo)
    ils = d[:, 188:192].copy().view(e + 'i4').ravel()
    xls = d[:, 192:196].copy().view(e + 'i4').ravel()
    am = d[:, 240:].copy().view(e + tipo)
    am = ibm(am) if fmt == 1 else am.astype(np.float32)
    il, xl = np.unique(ils), np.unique(xls)
    cubo = np.zeros((len(il), len(xl), ns), np.float32)
    cubo[np.searchsorted(il, ils), np.searchsorted(xl, xls)] = am
    return cubo

for caminho in sys.argv[1:]:
    nome = os.path.basename(caminho)
    cubo, quem = None, None
    b = open(caminho, 'rb').read(3226)
    # segyio takes the binary header's count as signed and aborts on more than 32767 samples.
    grande = max(int.from_bytes(b[3220:3222], o) for o in ('big', 'little')) > 32767
    for ordem in ('big', 'little'):
        if segyio is None or grande or cubo is not None:
            break
        try:
            cubo, quem = por_segyio(caminho, ordem), 'segyio'
        except Exception:
            pass
    if cubo is None:
        try:
            cubo, quem = por_numpy(caminho), 'numpy'
        except Exception as ex:
            print(nome, 'falhou', ex)
            continue
    np.ascontiguousarray(cubo, dtype=np.float32).tofile(caminho + '.peer')
    print(nome, quem)
)PY";

struct Leitura {
  std::string erro;  // the refusal's message; empty when the volume was read
  std::string aviso; // the scan's note
  std::unique_ptr<ArquivoSegY> arquivo;
  std::vector<float> bloco; // the whole grid, inline-major, crossline-minor, ascending
  std::vector<std::string> falhasPrevia;
};

// The dialog's preview of the first page: trace k of the file in slot k.
void conferePrevia(const Receita& r, SegY* leitor, Leitura* l)
{
  PreviaSegY previa(leitor);
  if (!previa.dimensiona(leitor->getNumAmostras())) {
    l->falhasPrevia.push_back("sem amostras");
    return;
  }
  previa.lePagina();
  const int n = std::min(previa.getNumAmostras(), r.amostras);
  const size_t tracos = std::min<size_t>(r.nos.size(), PreviaSegY::TRACOS);
  for (size_t k = 0; k < tracos; ++k)
    for (int j = 0; j < n; ++j) {
      const float v = valor(r.formato, r.nos[k].first, r.nos[k].second, j);
      if (previa.getAmostra(static_cast<int>(k), j) != v) {
        l->falhasPrevia.push_back("traco " + std::to_string(k) + " amostra " + std::to_string(j));
        return;
      }
    }
  // The read-out shows the keys of the last trace the page read.
  if (r.nos.size() <= PreviaSegY::TRACOS &&
      (leitor->getLine(previa.getHeader()) != r.nos.back().first ||
       leitor->getCrossline(previa.getHeader()) != r.nos.back().second))
    l->falhasPrevia.push_back("chaves do ultimo traco");
}

// What "Criar de arquivo" does with the file, the user typing the keys' bytes.
Leitura le(const Receita& r, const std::string& caminho)
{
  Leitura l;
  try {
    std::unique_ptr<SegY> leitor(new SegY(caminho.c_str()));
    leitor->setParametrosLeitura(BYTE_INLINE, BYTE_CROSSLINE, 181, 185, true);
    if (r.resultado == VOLUME)
      conferePrevia(r, leitor.get(), &l);
    leitor->posicionaPrimeiroTraco();
    ArquivoSegY::verificaLeitor(leitor.get());
    SegY3D varredura(leitor.get());
    varredura.inicia();
    while (varredura.getEstado() != Processo::ENCERRADO)
      varredura.executaPasso();
    if (!varredura.isIdentificado()) {
      l.erro = "varredura sem geometria";
      return l;
    }
    l.aviso = varredura.getAviso();
    l.arquivo.reset(new ArquivoSegY(leitor.get(), &varredura));
    leitor.release();
    const GridVolumetrico* g = l.arquivo->getGrid();
    if (!l.arquivo->iniciaLeitura()) {
      l.erro = "iniciaLeitura respondeu false";
      return l;
    }
    l.bloco.assign(static_cast<size_t>(g->getNumTracos()) * g->getNumTempos(), -12345.0f);
    if (!l.arquivo->leBloco(l.bloco.data()))
      l.erro = "leBloco respondeu false";
    l.arquivo->terminaLeitura();
  } catch (const ExcecaoBase& e) {
    l.erro = e.getMensagem();
  }
  return l;
}

std::vector<float> lePar(const std::string& caminho)
{
  std::ifstream f(caminho + ".peer", std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<float> v(b.size() / sizeof(float));
  std::memcpy(v.data(), b.data(), v.size() * sizeof(float));
  return v;
}

TEST(ReceitasSegY, CadaArquivoDaOVolumeInteiroOuDizPorQueNao)
{
  const std::string pasta = pastaDeTeste("receitas_segy");
  const std::vector<Receita> receitas = todas();
  std::string caminhos;
  for (const Receita& r : receitas) {
    ASSERT_TRUE(r.grava(pasta + "/" + r.nome + ".sgy"));
    if (r.resultado == VOLUME) {
      std::remove((pasta + "/" + r.nome + ".sgy.peer").c_str());
      caminhos += " " + pasta + "/" + r.nome + ".sgy";
    }
  }
  std::string saidaPar;
  const bool temPar = executaPython(pasta + "/par.py", PAR, caminhos, &saidaPar);
  std::map<std::string, std::string> quemLeu;
  {
    std::istringstream in(saidaPar);
    std::string nome, quem;
    while (in >> nome >> quem)
      quemLeu[nome] = quem;
  }

  for (const Receita& r : receitas) {
    SCOPED_TRACE(r.nome);
    const std::string caminho = pasta + "/" + r.nome + ".sgy";
    Leitura l = le(r, caminho);
    if (r.resultado == RECUSA) {
      EXPECT_NE(l.erro.find(r.causa), std::string::npos) << l.erro;
      continue;
    }
    ASSERT_EQ(l.erro, "");
    EXPECT_TRUE(l.falhasPrevia.empty()) << l.falhasPrevia.front();
    if (r.aviso.empty())
      EXPECT_EQ(l.aviso, "");
    else
      EXPECT_NE(l.aviso.find(r.aviso), std::string::npos) << l.aviso;

    const GridVolumetrico* g = l.arquivo->getGrid();
    EXPECT_EQ(g->getInlineInicial(), r.il0);
    EXPECT_EQ(g->getInlineFinal(), r.il1);
    EXPECT_EQ(g->getInlineIncremento(), 1);
    EXPECT_EQ(g->getCrosslineInicial(), r.xl0);
    EXPECT_EQ(g->getCrosslineFinal(), r.xl1);
    EXPECT_EQ(g->getCrosslineIncremento(), 1);
    EXPECT_FLOAT_EQ(g->getTempoIncremento(), static_cast<float>(r.intervaloMs));
    ASSERT_EQ(g->getNumTempos(), r.amostras);
    // Every node lies where the file puts it, whatever the file's order.
    for (int il : {r.il0, r.il1})
      for (int xl : {r.xl0, r.xl1}) {
        double x = 0, y = 0;
        g->getXY(il, xl, &x, &y);
        EXPECT_NEAR(x, coordX(il, xl), 1e-6) << il << " " << xl;
        EXPECT_NEAR(y, coordY(il, xl), 1e-6) << il << " " << xl;
      }

    int erradas = 0;
    size_t k = 0;
    for (int il = r.il0; il <= r.il1; ++il)
      for (int xl = r.xl0; xl <= r.xl1; ++xl)
        for (int t = 0; t < r.amostras; ++t, ++k)
          if (l.bloco[k] != valor(r.formato, il, xl, t) && erradas++ < 3)
            ADD_FAILURE() << "inline " << il << " crossline " << xl << " amostra " << t << ": " << l.bloco[k];
    EXPECT_EQ(erradas, 0);

    // The peer reads the same volume from the same bytes.
    if (!temPar && quemLeu.empty())
      continue;
    const auto quem = quemLeu.find(r.nome + ".sgy");
    ASSERT_NE(quem, quemLeu.end()) << saidaPar;
    const std::vector<float> par = lePar(caminho);
    EXPECT_EQ(par, l.bloco) << "lido por " << quem->second;
  }
  // The cube of every format is one segyio reads.
  for (const char* nome : {"cubo_formato1_big.sgy", "cubo_formato3_little.sgy", "cabecalho_estendido.sgy"})
    if (temPar && temSegyio()) {
      EXPECT_EQ(quemLeu[nome], "segyio") << nome;
    }
}

// The multi-part recipe as "Criar de arquivo" opens it: the description, the reading dialog's
// reader on the first part with the keys typed at 189 and 193 applied to every part, the parts
// checked, and a whole reading. With the reader's default positions the parts lie off the grid
// and the file says so, instead of a volume of dummies.
TEST(ReceitasSegY, MultiParteLidaComAsPosicoesDoDialogo)
{
  const std::string pasta = pastaDeTeste("receitas_msy");
  const std::string caminho = multiParte(pasta, "cubo");
  {
    ArquivoMultiSegY padrao(caminho.c_str());
    SegY leitor(padrao.getEntrada(0).nomeArquivo.c_str());
    padrao.aplicaLeitor(&leitor);
    std::string erro;
    try {
      padrao.verificaPartes();
    } catch (const ExcecaoBase& e) {
      erro = e.getMensagem();
    }
    EXPECT_NE(erro.find("cubo.parte001 nao tem tracos no grid do volume: seu primeiro traco tem inline 10 e "
                        "crossline "),
              std::string::npos)
        << erro;
    EXPECT_NE(erro.find("(lidas nos bytes 193 e 197"), std::string::npos) << erro;
  }
  ArquivoMultiSegY multi(caminho.c_str());
  SegY leitor(multi.getEntrada(0).nomeArquivo.c_str());
  leitor.setParametrosLeitura(BYTE_INLINE, BYTE_CROSSLINE, 181, 185, true);
  multi.aplicaLeitor(&leitor);
  ASSERT_NO_THROW(multi.verificaPartes());
  const GridVolumetrico* g = multi.getGrid();
  EXPECT_EQ(g->getNumTempos(), 12);
  EXPECT_FLOAT_EQ(g->getTempoIncremento(), 4.0f);
  ASSERT_TRUE(multi.iniciaLeitura());
  std::vector<float> traco(12);
  for (int il = 1; il <= 5; ++il)
    for (int xl = 10; xl <= 13; ++xl) {
      unsigned char h[240];
      ASSERT_TRUE(multi.leTraco(h, traco.data())) << il << " " << xl;
      for (int t = 0; t < 12; ++t)
        ASSERT_EQ(traco[t], valor(5, il, xl, t)) << il << " " << xl << " " << t;
    }
  multi.terminaLeitura();
  // The project keeps the positions: a file loaded from its text reads the same.
  EXPECT_EQ(multi.getByteLine(), BYTE_INLINE);
  EXPECT_EQ(multi.getByteCDP(), BYTE_CROSSLINE);
}

// Seed files for the fuzz targets of the SEG-Y readers: each recipe as the targets take their
// input. The seeds kept with the fuzz targets must be the recipes' own bytes: a recipe changed
// without its seeds would leave the fuzzers starting from files no reader meets any more. Asked
// (TARN_SEMENTES_SEGY=<folder of tests/fuzz/seeds>), they are written there instead.
TEST(ReceitasSegY, SementesParaOsAlvosDeFuzz)
{
  const char* destino = std::getenv("TARN_SEMENTES_SEGY");
  auto semente = [&](const std::string& nome, const std::string& bytes) {
    if (destino != nullptr)
      escreveArquivo(std::string(destino) + "/" + nome, bytes);
    else
      EXPECT_TRUE(leArquivo(std::string(TARN_SEMENTES_FONTE) + "/" + nome) == bytes)
          << nome << " is not its recipe's bytes: write the seeds again with TARN_SEMENTES_SEGY=tests/fuzz/seeds";
  };
  for (const Receita& r : todas()) {
    const std::string b = r.bytes();
    // fuzz_segy: mode 4 takes the rest as the whole file (swap on, keys at 189/193/181/185, the
    // largest sample array).
    semente("fuzz_segy/" + r.nome, std::string("\x05\x00\xbd\xc1\xb4\xcd\xff\x3f", 8) + b);
    // fuzz_segy3d and fuzz_previa_segy: mode 0x80 takes the rest as the whole file (swap on; the
    // scan stepped, keys at 189/193).
    semente("fuzz_segy3d/" + r.nome, std::string("\x85\x06\x07\x00", 4) + b);
    semente("fuzz_previa_segy/" + r.nome, std::string("\x81\x05", 2) + b);
    // fuzz_arquivo_segy: mode 0 takes the rest as the file after its text header; 0x10 sets
    // the keys at 189/193.
    semente("fuzz_arquivo_segy/" + r.nome, std::string("\x10", 1) + b.substr(3200));
  }
  const std::string pasta = pastaDeTeste("sementes_msy");
  const std::string msy = multiParte(pasta, "cubo");
  // fuzz_msy_descricao: a mode with its low bits 0 takes the rest as the description.
  semente("fuzz_msy_descricao/receita_duas_partes.msy", std::string("\x04", 1) + leArquivo(msy));
}

} // namespace
