// SEG-Y access: sample converters, headers, key positions, reading and writing in every format
// and both byte orders, the failures, files beyond 4 GB, and files exchanged with segyio.
#include "ApoioArquivos.h"
#include "ApoioLarguraVetorial.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoBase.h"
#include "ExcecaoFuncionalidadeNaoImplementada.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "ExcecaoSegYPosicaoInvalida.h"
#include "SegY.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string caminho(const std::string& nome)
{
  return arquivoDeTeste("segy_" + nome);
}

uint32_t bits(float v)
{
  uint32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}

float real(uint32_t w)
{
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

uint32_t inverte(uint32_t w)
{
  return __builtin_bswap32(w);
}

// The IBM word's value computed in doubles (exact for every word), then kept as the reader must:
// beyond the real range the largest finite real of the sign, below the normal range +0.
uint32_t ibmReferencia(uint32_t w)
{
  const uint32_t f = w & 0xFFFFFF;
  const int e = static_cast<int>((w >> 24) & 0x7F) - 64;
  double v = std::ldexp(static_cast<double>(f), 4 * e - 24);
  if (w & 0x80000000u)
    v = -v;
  if (std::fabs(v) > FLT_MAX)
    return bits(v > 0 ? FLT_MAX : -FLT_MAX);
  if (std::fabs(v) < FLT_MIN)
    return 0;
  float r = static_cast<float>(v);
  EXPECT_EQ(static_cast<double>(r), v) << std::hex << w; // a normal result is exact
  return bits(r);
}

std::vector<char> cabecalhoBinario(int codigo, int amostras, int intervalo = 4000)
{
  std::vector<char> b(400, 0);
  grava16(&b[16], intervalo);
  grava16(&b[20], amostras);
  grava16(&b[24], codigo);
  return b;
}

// Big-endian fields, for files built byte by byte.
void poeBE16(std::string& s, size_t pos, int v)
{
  s[pos] = static_cast<char>((v >> 8) & 0xFF);
  s[pos + 1] = static_cast<char>(v & 0xFF);
}

void poeBE32(std::string& s, size_t pos, int32_t v)
{
  poeBE16(s, pos, (v >> 16) & 0xFFFF);
  poeBE16(s, pos + 2, v & 0xFFFF);
}

// Text and binary headers of a big-endian file.
std::string cabecalhosBE(int codigo, int amostras)
{
  std::string b(3600, '\0');
  std::fill(b.begin(), b.begin() + 3200, ' ');
  poeBE16(b, 3216, 4000);
  poeBE16(b, 3220, amostras);
  poeBE16(b, 3224, codigo);
  return b;
}

// A 16-bit trace, big-endian, with its inline at byte 193.
std::string tracoInt16BE(int linha, const std::vector<int>& amostras, bool comContagem)
{
  std::string t(240 + 2 * amostras.size(), '\0');
  poeBE32(t, 192, linha);
  if (comContagem)
    poeBE16(t, 114, static_cast<int>(amostras.size()));
  for (size_t k = 0; k < amostras.size(); ++k)
    poeBE16(t, 240 + 2 * k, amostras[k]);
  return t;
}

// What code 8 keeps of a real: rounded, inside -128..127.
float comoByte(float v)
{
  return std::fmax(-128.0f, std::fmin(127.0f, std::round(v)));
}

std::string texto3200(const std::string& inicio)
{
  std::string t = inicio;
  t.resize(3200, ' ');
  return t;
}

// A trace with its keys; headers are filled through the writer's own setters.
struct Traco {
  int linha;
  int crossline;
  int escalar;
  double x;
  double y;
  std::vector<float> amostras;
};

// Writes traces with the given format and byte order; samples go in the reader's width.
void gravaArquivo(const std::string& c, int codigo, bool swap, const std::vector<Traco>& tracos, int posLinha = 193,
                  int posCrossline = 197, int posX = 181, int posY = 185)
{
  const int ns = tracos.empty() ? 0 : static_cast<int>(tracos[0].amostras.size());
  std::vector<char> bin = cabecalhoBinario(codigo, ns);
  SegY s(c.c_str(), texto3200("C 1 gerado pelo teste").c_str(), bin.data());
  s.setParametrosLeitura(posLinha, posCrossline, posX, posY, true);
  if (!swap)
    s.setSwap(false);
  for (const Traco& t : tracos) {
    char h[240] = {};
    grava16(h + 70, t.escalar);
    grava16(h + 108, 12);
    grava16(h + 116, 4000); // the sample count stays 0: the binary header's
    s.setLine(h, t.linha);
    s.setCrossline(h, t.crossline);
    s.setCoordX(h, t.x);
    s.setCoordY(h, t.y);
    if (codigo == 6) {
      std::vector<unsigned char> b(t.amostras.begin(), t.amostras.end());
      s.gravaTraco(h, b.data());
    } else {
      std::vector<float> a = t.amostras;
      s.gravaTraco(h, a.data());
    }
  }
}

std::vector<Traco> tracosExemplo(int ns, float escala)
{
  std::vector<Traco> v;
  for (int il = 10; il <= 12; ++il)
    for (int xl = 100; xl <= 104; xl += 2) {
      Traco t{il, xl, (xl / 2) % 2 ? -100 : 10, 1000.0 * il + 0.25 * xl, 2000.0 + xl, {}};
      for (int k = 0; k < ns; ++k)
        t.amostras.push_back(std::round(escala * std::sin(0.3 * k + il - xl)) * (k % 3 == 0 ? 1.0f : 0.5f));
      v.push_back(t);
    }
  return v;
}

template <class E>
std::string mensagemDe(const std::function<void()>& f)
{
  try {
    f();
  } catch (const E& e) {
    return e.getMensagem();
  } catch (...) {
    return "outra excecao";
  }
  return "nenhuma excecao";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Converters.

TEST(SegYConversao, IbmParaIeeeCasosConhecidos)
{
  struct {
    uint32_t ibm;
    float esperado;
  } casos[] = {
      {0x41100000, 1.0f},
      {0xC1100000, -1.0f},
      {0x42640000, 100.0f},
      {0xC276A000, -118.625f},
      {0x40800000, 0.5f},
      {0x00000000, 0.0f},
      // A zero fraction reads as 0.0 whatever the exponent and sign.
      {0x80000000, 0.0f},
      {0x41000000, 0.0f},
      {0xC5000000, 0.0f},
      {0x7F000000, 0.0f},
      // Beyond the real range: the largest finite real of the sign.
      {0x7FFFFFFF, FLT_MAX},
      {0xFFFFFFFF, -FLT_MAX},
      {0x61100000, FLT_MAX},
      // Below the normal range: +0, the sign dropped.
      {0x00100000, 0.0f},
      {0x80100000, 0.0f},
      // The unnormalised fraction is normalised exactly.
      {0x41000001, std::ldexp(1.0f, -20)},
  };
  for (const auto& c : casos) {
    float r = -7;
    uint32_t w = c.ibm;
    EXPECT_EQ(converte_ibm_ieee(&w, &r, 1, true), 0);
    EXPECT_EQ(bits(r), bits(c.esperado)) << std::hex << c.ibm;
    uint32_t invertida = inverte(c.ibm);
    EXPECT_EQ(converte_ibm_ieee(&invertida, &r, 1, false), 0);
    EXPECT_EQ(bits(r), bits(c.esperado)) << std::hex << c.ibm;
  }
}

TEST(SegYConversao, IbmParaIeeeAleatorioEmTodosOsCaminhos)
{
  emCadaLargura([&] {
    // Blocks of 7 words go through the four-word path and the one-word path, the long block also
    // through the eight-word path; each word is checked against the exact value.
    std::mt19937 gerador(12345);
    std::vector<uint32_t> ibm(1 << 16);
    for (uint32_t& w : ibm)
      w = gerador();
    for (int k = 0; k < 64; ++k)
      ibm[k] = (ibm[k] & 0xFF000000u) | (k % 2 ? 0 : 1u << (k % 24)); // empty and single-bit fractions
    std::vector<uint32_t> invertidos(ibm.size());
    for (size_t i = 0; i < ibm.size(); ++i)
      invertidos[i] = inverte(ibm[i]);

    for (bool ordemMaquina : {true, false}) {
      const std::vector<uint32_t>& origem = ordemMaquina ? ibm : invertidos;
      std::vector<float> longo(ibm.size() + 5);
      converte_ibm_ieee(origem.data(), longo.data(), static_cast<int>(ibm.size()), ordemMaquina);
      std::vector<float> curtos(ibm.size());
      for (size_t i = 0; i < ibm.size(); i += 7)
        converte_ibm_ieee(origem.data() + i, curtos.data() + i, static_cast<int>(std::min<size_t>(7, ibm.size() - i)),
                          ordemMaquina);
      // In place, as the reader converts.
      std::vector<uint32_t> noLugar = origem;
      converte_ibm_ieee(noLugar.data(), reinterpret_cast<float*>(noLugar.data()), static_cast<int>(ibm.size()),
                        ordemMaquina);
      int falhas = 0;
      for (size_t i = 0; i < ibm.size() && falhas < 10; ++i) {
        const uint32_t esperado = ibmReferencia(ibm[i]);
        if (bits(longo[i]) != esperado || bits(curtos[i]) != esperado || noLugar[i] != esperado) {
          ++falhas;
          ADD_FAILURE() << std::hex << "ibm " << ibm[i] << " esperado " << esperado << " longo " << bits(longo[i])
                        << " curto " << bits(curtos[i]) << " no lugar " << noLugar[i];
        }
      }
      EXPECT_EQ(longo[ibm.size()], 0.0f); // nothing written past n
    }
  });
}

TEST(SegYConversao, IeeeParaIbm)
{
  struct {
    float valor;
    uint32_t ibm;
  } casos[] = {
      {1.0f, 0x41100000},  {-1.0f, 0xC1100000}, {100.0f, 0x42640000}, {-118.625f, 0xC276A000},
      {0.0f, 0x00000000},  {-0.0f, 0x80000000}, {0.5f, 0x40800000},
      {FLT_MAX, 0x60FFFFFF}, // exact: IBM reaches further than IEEE
  };
  for (const auto& c : casos) {
    uint32_t r = 0;
    float v = c.valor;
    converte_ieee_ibm(&v, &r, 1, true);
    EXPECT_EQ(r, c.ibm) << c.valor;
    converte_ieee_ibm(&v, &r, 1, false);
    EXPECT_EQ(r, inverte(c.ibm)) << c.valor;
  }
  // The fraction is truncated to a power of 16: at most three low bits go, toward zero.
  std::mt19937 gerador(7);
  for (int k = 0; k < 20000; ++k) {
    uint32_t w = gerador();
    float v = real(w);
    if (!std::isfinite(v))
      continue;
    uint32_t ibm;
    float volta;
    converte_ieee_ibm(&v, &ibm, 1, true);
    converte_ibm_ieee(&ibm, &volta, 1, true);
    if (std::fabs(v) < FLT_MIN) {
      // Denormals keep their value in IBM's wider range, then read as +0.
      EXPECT_EQ(bits(volta), 0u) << v;
      continue;
    }
    EXPECT_LE(std::fabs(volta), std::fabs(v));
    EXPECT_LE(std::fabs(v - volta), std::ldexp(std::fabs(v), -20)) << v;
    if ((w & 7) == 0 && std::fabs(v) >= FLT_MIN * 16) {
      EXPECT_EQ(volta, v); // few fraction bits: exact
    }
  }
  // A denormal becomes an unnormalised IBM fraction of the same value.
  float denormal = std::ldexp(1.0f, -140);
  uint32_t ibm;
  converte_ieee_ibm(&denormal, &ibm, 1, true);
  EXPECT_EQ(std::ldexp(static_cast<double>(ibm & 0xFFFFFF), 4 * (static_cast<int>(ibm >> 24) - 64) - 24),
            static_cast<double>(denormal));
}

TEST(SegYConversao, InteirosEOrdemDosBytes)
{
  int32_t i32[] = {0, -1, 2147483647, -2147483647 - 1, 1234567};
  float r[5];
  converte_int32_float(i32, r, 5, true);
  EXPECT_EQ(r[1], -1.0f);
  EXPECT_EQ(r[2], 2147483648.0f);
  EXPECT_EQ(r[3], -2147483648.0f);
  EXPECT_EQ(r[4], 1234567.0f);
  for (int32_t& v : i32)
    v = static_cast<int32_t>(inverte(static_cast<uint32_t>(v)));
  converte_int32_float(i32, r, 5, false);
  EXPECT_EQ(r[4], 1234567.0f);

  // 16- and 8-bit integers widen in place, from the last word to the first.
  union {
    int16_t i16[6];
    float f[6];
  } u;
  const int16_t v16[] = {0, -1, 32767, -32768, 300, -300};
  std::memcpy(u.i16, v16, sizeof v16);
  converte_int16_float(u.i16, u.f, 6, true);
  EXPECT_EQ(std::vector<float>(u.f, u.f + 6), (std::vector<float>{0, -1, 32767, -32768, 300, -300}));
  for (int k = 0; k < 6; ++k) {
    int16_t w = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v16[k])));
    std::memcpy(reinterpret_cast<char*>(u.f) + 2 * k, &w, 2);
  }
  converte_int16_float(u.f, u.f, 6, false);
  EXPECT_EQ(std::vector<float>(u.f, u.f + 6), (std::vector<float>{0, -1, 32767, -32768, 300, -300}));

  float f8[4];
  const signed char v8[] = {0, -128, 127, -5};
  std::memcpy(f8, v8, 4);
  converte_int8_float(f8, f8, 4);
  EXPECT_EQ(std::vector<float>(f8, f8 + 4), (std::vector<float>{0, -128, 127, -5}));

  unsigned char b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  troca2Bytes(b);
  troca4Bytes(b + 2);
  EXPECT_EQ(std::vector<int>(b, b + 8), (std::vector<int>{2, 1, 6, 5, 4, 3, 7, 8}));
  troca8Bytes(b);
  EXPECT_EQ(std::vector<int>(b, b + 8), (std::vector<int>{8, 7, 3, 4, 5, 6, 1, 2}));
}

// ---------------------------------------------------------------------------------------------
// Files written and read back.

TEST(SegY, GravaELeEmCadaFormatoEOrdem)
{
  // Every form of the reading loops (the IBM conversion, the byte reversal of IEEE samples).
  emCadaLargura([&] {
    struct {
      int codigo;
      float escala;
    } formatos[] = {{1, 1000.0f}, {5, 1.0e6f}, {6, 100.0f}, {8, 100.0f}};
    for (const auto& fmt : formatos)
      for (bool swap : {true, false}) {
        SCOPED_TRACE(testing::Message() << "codigo " << fmt.codigo << " swap " << swap);
        const int ns = 29;
        std::vector<Traco> tracos = tracosExemplo(ns, fmt.escala);
        if (fmt.codigo == 6)
          for (Traco& t : tracos)
            for (float& a : t.amostras)
              a = std::fabs(a) + 10; // bytes 0..255
        std::string c = caminho("fmt" + std::to_string(fmt.codigo) + (swap ? "be" : "le") + ".sgy");
        gravaArquivo(c, fmt.codigo, swap, tracos, 17, 233, 73, 77);

        const int b = fmt.codigo == 6 || fmt.codigo == 8 ? 1 : 4;
        ASSERT_EQ(leArquivo(c).size(), 3600u + tracos.size() * (240u + ns * b));

        SegY s(c.c_str());
        if (!swap)
          s.setSwap(false);
        s.setParametrosLeitura(17, 233, 73, 77, true);
        EXPECT_EQ(s.getCodigoFormato(), fmt.codigo);
        EXPECT_EQ(s.getNumAmostras(), ns);
        EXPECT_EQ(s.getBytesPorAmostra(), b);
        EXPECT_EQ(s.getBytesPorAmostraLida(), fmt.codigo == 6 ? 1 : 4);
        EXPECT_EQ(s.getBytesArquivo(), static_cast<int64_t>(leArquivo(c).size()));
        char h[240];
        std::vector<float> a(ns + 1, -99.0f);
        int n = 0;
        for (const Traco& t : tracos) {
          const int64_t onde = s.posicao();
          ASSERT_EQ(s.leTraco(h, ns * 4, a.data(), &n), 0);
          EXPECT_EQ(s.posicao(), onde + 240 + ns * b);
          EXPECT_EQ(n, ns);
          EXPECT_EQ(s.getLine(h), t.linha);
          EXPECT_EQ(s.getCrossline(h), t.crossline);
          // The coordinate passes through the scalar: 10 keeps tens, -100 hundredths.
          auto passaPeloFator = [&](double v) {
            return t.escalar > 0 ? std::trunc(v / t.escalar) * t.escalar : std::trunc(v * -t.escalar) / -t.escalar;
          };
          EXPECT_EQ(s.getCoordX(h), passaPeloFator(t.x));
          EXPECT_EQ(s.getCoordY(h), passaPeloFator(t.y));
          EXPECT_EQ(le16(h + 108), 12);
          EXPECT_EQ(le16(h + 116), 4000);
          if (fmt.codigo == 6) {
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(a.data());
            for (int k = 0; k < ns; ++k)
              EXPECT_EQ(bytes[k], static_cast<unsigned char>(t.amostras[k]));
          } else {
            for (int k = 0; k < ns; ++k)
              EXPECT_EQ(a[k], fmt.codigo == 8 ? comoByte(t.amostras[k]) : t.amostras[k]) << k;
          }
          EXPECT_EQ(a[ns], -99.0f);
        }
        EXPECT_EQ(s.leTraco(h, ns * 4, a.data(), &n), -1);
        EXPECT_TRUE(s.fimDeArquivo());
      }
  });
}

TEST(SegY, BytesNoArquivoEArrayDoChamador)
{
  // Big-endian: 1.0 is 41 10 00 00 and -1.0 C1 10 00 00 in the file; the caller's array stays.
  std::string c = caminho("bytes.sgy");
  std::vector<char> bin = cabecalhoBinario(1, 2);
  float amostras[2] = {1.0f, -1.0f};
  {
    SegY s(c.c_str(), "texto curto", bin.data());
    char h[240] = {};
    s.setLine(h, 0x01020304);
    s.gravaTraco(h, amostras);
    EXPECT_EQ(s.getBytesArquivo(), 248);
  }
  EXPECT_EQ(amostras[0], 1.0f);
  std::string bytes = leArquivo(c);
  ASSERT_EQ(bytes.size(), 3848u);
  EXPECT_EQ(bytes.substr(0, 11), "texto curto");
  EXPECT_EQ(bytes[11], '\0'); // a short text is padded with NULs
  EXPECT_EQ(bytes.substr(3200 + 24, 2), std::string("\0\1", 2));
  EXPECT_EQ(bytes.substr(3600 + 192, 4), "\x01\x02\x03\x04");
  EXPECT_EQ(bytes.substr(3840), std::string("\x41\x10\x00\x00\xC1\x10\x00\x00", 8));

  // Machine order: the IBM words are left in the caller's array.
  std::string d = caminho("bytes_le.sgy");
  {
    SegY s(d.c_str(), "", bin.data());
    s.setSwap(false);
    char h[240] = {};
    s.gravaTraco(h, amostras);
  }
  EXPECT_EQ(bits(amostras[0]), 0x41100000u);
  EXPECT_EQ(bits(amostras[1]), 0xC1100000u);
  EXPECT_EQ(leArquivo(d).substr(3840), std::string("\x00\x00\x10\x41\x00\x00\x10\xC1", 8));
  EXPECT_EQ(leArquivo(d).substr(3200 + 24, 2), std::string("\1\0", 2));
}

TEST(SegY, CabecalhoDeTexto)
{
  std::vector<char> bin = cabecalhoBinario(5, 1);
  struct {
    std::string inicio;
    bool umaLinha;
  } casos[] = {{"C 1 CLIENTE\nC 2 \r\n", true}, {"C01 X\n", true}, {"C1  Y\n", true}, {"\xC3\x40\xF1\n", false}};
  for (const auto& caso : casos) {
    std::string texto = caso.inicio;
    texto.resize(3200, '\0');
    texto[3199] = '\n';
    std::string c = caminho("texto.sgy");
    escreveArquivo(c, texto + std::string(bin.begin(), bin.end()));
    SegY s(c.c_str());
    std::string lido(s.getCabecalhoTexto(), 3200);
    EXPECT_EQ(s.getCabecalhoTexto()[3200], '\0');
    if (caso.umaLinha) {
      std::string esperado = texto;
      for (char& ch : esperado)
        if (ch == '\n' || ch == '\r' || ch == '\0')
          ch = ' ';
      EXPECT_EQ(lido, esperado);
    } else {
      EXPECT_EQ(lido, texto); // EBCDIC and any other form: byte for byte
    }
  }
}

TEST(SegY, PosicoesDasChaves)
{
  SegY s;
  EXPECT_EQ(s.getByteLine(), 193);
  EXPECT_EQ(s.getByteCrossline(), 197);
  EXPECT_EQ(s.getByteCoordX(), 181);
  EXPECT_EQ(s.getByteCoordY(), 185);
  EXPECT_TRUE(s.getTrataFatorCoord());
  EXPECT_FALSE(s.getSwap());
  for (int p : {1, 25, 31, 180, 181, 236}) {
    EXPECT_NO_THROW(s.setByteLine(p));
    EXPECT_EQ(s.getByteLine(), p);
  }
  for (int p : {26, 28, 30})
    EXPECT_EQ(mensagemDe<ExcecaoBase>([&] { s.setByteCrossline(p); }),
              "Uso incorreto do byte " + std::to_string(p) +
                  " para identificacao de Crossline: \nbytes 29 e 30 utilizadas como \"codigo de identificacao do "
                  "traco\".");
  EXPECT_EQ(mensagemDe<ExcecaoBase>([&] { s.setByteCoordX(237); }),
            "Uso incorreto do byte 237 para identificacao de CoordX: \navanca sobre final do cabecalho.");
  EXPECT_EQ(mensagemDe<ExcecaoBase>([&] { s.setByteCoordY(100000); }),
            "Uso incorreto do byte 100000 para identificacao de CoordY: \navanca sobre final do cabecalho.");
  for (int p : {0, -3})
    EXPECT_EQ(mensagemDe<ExcecaoBase>([&] { s.setByteLine(p); }),
              "Uso incorreto do byte " + std::to_string(p) +
                  " para identificacao de Line: \nantecede o inicio do cabecalho.");
  EXPECT_EQ(s.getByteCrossline(), 197);
  // A refused set of parameters changes none of them.
  s.setParametrosLeitura(9, 21, 73, 77, false);
  EXPECT_THROW(s.setParametrosLeitura(17, 21, 237, 77, true), ExcecaoBase);
  EXPECT_EQ(s.getByteLine(), 9);
  EXPECT_EQ(s.getByteCoordX(), 73);
  EXPECT_FALSE(s.getTrataFatorCoord());
}

TEST(SegY, ChavesLidasComAOrdemPadrao)
{
  // With swap on, a position of 180 or less reads the bytes as the standard layout reordered
  // them: right where a 32-bit word starts (9, 21), not in a run of 16-bit words (89). Two keys on one
  // position past 180 are reversed once.
  std::string c = caminho("chaves.sgy");
  std::string bytes = cabecalhosBE(5, 1);
  std::string h(240, '\0');
  const char palavra[4] = {0x11, 0x22, 0x33, 0x44};
  for (int p : {9, 21, 89, 201})
    h.replace(p - 1, 4, palavra, 4);
  escreveArquivo(c, bytes + h + std::string(4, '\0'));
  SegY s(c.c_str());
  char lido[240];
  s.setParametrosLeitura(9, 21, 201, 201, false);
  ASSERT_EQ(s.leHeaderTraco(lido), 0);
  EXPECT_EQ(s.getLine(lido), 0x11223344);
  EXPECT_EQ(s.getCrossline(lido), 0x11223344);
  EXPECT_EQ(s.getCoordX(lido), 0x11223344);
  EXPECT_EQ(s.getCoordY(lido), 0x11223344);
  s.pulaAmostras(lido);
  s.posicionaPrimeiroTraco();
  s.setByteLine(89);
  ASSERT_EQ(s.leHeaderTraco(lido), 0);
  EXPECT_EQ(s.getLine(lido), 0x33441122);
}

TEST(SegY, Coordenadas)
{
  SegY s;
  struct {
    int escalar;
    double valor;
    int32_t guardado;
    double lido;
  } casos[] = {
      {-100, 1234.56, 123456, 1234.56}, {10, 1234.56, 123, 1230.0},     {0, 1234.56, 1234, 1234.0},
      {1, 1234.56, 1234, 1234.0},       {-100, -1234.56, -123456, -1234.56}, {-1, 7.9, 7, 7.0},
      {-10, 1e12, 2147483647, 214748364.7}, {-10, -1e12, -2147483647 - 1, -214748364.8},
      {1, std::nan(""), 0, 0.0},
  };
  for (const auto& caso : casos) {
    char h[240] = {};
    grava16(h + 70, caso.escalar);
    s.setCoordX(h, caso.valor);
    s.setCoordY(h, caso.valor);
    EXPECT_EQ(le32(h + 180), caso.guardado) << caso.escalar << " " << caso.valor;
    EXPECT_EQ(le32(h + 184), caso.guardado);
    EXPECT_NEAR(s.getCoordX(h), caso.lido, 1e-6);
    EXPECT_NEAR(s.getCoordY(h), caso.lido, 1e-6);
  }
  // Without the scalar the integer is the coordinate.
  s.setTrataFatorCoord(false);
  char h[240] = {};
  grava16(h + 70, -100);
  s.setCoordX(h, 1234.56);
  EXPECT_EQ(le32(h + 180), 1234);
  EXPECT_EQ(s.getCoordX(h), 1234.0);
}

TEST(SegY, NumeroDeAmostras)
{
  std::string c = caminho("amostras.sgy");
  // Trace 1 carries its own count (3), trace 2 none: the binary header's (2); the binary
  // header's count 0 falls back to the original recording's.
  std::vector<char> bin = cabecalhoBinario(5, 0);
  grava16(&bin[22], 2);
  {
    SegY s(c.c_str(), "", bin.data());
    char h[240] = {};
    grava16(h + 114, 3);
    float a[3] = {1, 2, 3};
    s.gravaTraco(h, a);
    grava16(h + 114, 0);
    s.gravaTraco(h, a);
  }
  SegY s(c.c_str());
  EXPECT_EQ(s.getNumAmostras(), 2);
  char h[240];
  float a[4] = {};
  int n = 0;
  ASSERT_EQ(s.leTraco(h, sizeof a, a, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(s.getBytesTraco(h), 12);
  EXPECT_EQ(a[2], 3.0f);
  ASSERT_EQ(s.leTraco(h, sizeof a, a, &n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(a[1], 2.0f);

  // Counts are unsigned: 65532 samples, not a negative count.
  escreveArquivo(c, cabecalhosBE(5, -4) + std::string(240, '\0'));
  EXPECT_EQ(SegY(c.c_str()).getNumAmostras(), 65532);
  // No count in the binary header nor in the trace.
  escreveArquivo(c, cabecalhosBE(5, 0) + std::string(240, '\0'));
  SegY z(c.c_str());
  EXPECT_EQ(z.getNumAmostras(), 0);
  EXPECT_EQ(mensagemDe<ExcecaoSegY>([&] { z.leTraco(h, sizeof a, a, &n); }),
            "Erro em arquivo SegY.\nTentativa de ler com numero de amostras negativo.");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(mensagemDe<ExcecaoSegY>([&] { z.leAmostras(h, a); }),
            "Erro em arquivo SegY.\nLeitura de amostras com cabecalho invalido.");
  EXPECT_EQ(mensagemDe<ExcecaoSegY>([&] { z.leAmostras(h, a, 0, 1); }),
            "Erro em arquivo SegY.\nTentativa de ler amostras com cabecalho invalido.");
}

TEST(SegY, JanelaDeAmostras)
{
  std::string c = caminho("janela.sgy");
  std::vector<Traco> tracos = tracosExemplo(20, 1000.0f);
  tracos.resize(3);
  for (Traco& t : tracos)
    for (float& a : t.amostras)
      a = std::round(a); // whole numbers, which every format here keeps
  for (int codigo : {1, 3, 8}) {
    SCOPED_TRACE(codigo);
    if (codigo == 3) {
      // 16-bit samples, built by hand (the writer does not write them).
      std::string bytes = cabecalhosBE(3, 20);
      for (const Traco& t : tracos)
        bytes += tracoInt16BE(t.linha, std::vector<int>(t.amostras.begin(), t.amostras.end()), false);
      escreveArquivo(c, bytes);
    } else {
      gravaArquivo(c, codigo, true, tracos);
    }
    SegY s(c.c_str());
    char h[240];
    float a[8];
    ASSERT_EQ(s.leHeaderTraco(h), 0);
    s.leAmostras(h, a, 5, 7);
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(a[k], codigo == 8 ? comoByte(tracos[0].amostras[5 + k]) : tracos[0].amostras[5 + k]);
    // The rest of the trace was skipped: the next header follows.
    ASSERT_EQ(s.leHeaderTraco(h), 0);
    EXPECT_EQ(s.getLine(h), tracos[1].linha);
    s.leAmostras(h, a, 0, 0);
    ASSERT_EQ(s.leHeaderTraco(h), 0);
    for (auto janela : {std::make_pair(-1, 2), std::make_pair(19, 2), std::make_pair(0, 21), std::make_pair(3, -1)})
      EXPECT_EQ(mensagemDe<ExcecaoSegY>([&] { s.leAmostras(h, a, janela.first, janela.second); }),
                "Erro em arquivo SegY.\nTentativa de ler amostra inexistente.");
    s.leAmostras(h, a, 20, 0);
    EXPECT_EQ(s.leHeaderTraco(h), -1);
  }
}

TEST(SegY, BufferAuxiliarCresceECapacidadeDoChamador)
{
  // 16-bit traces of 4, then 300, then 2 samples: the auxiliary buffer grows for the second.
  // The caller's capacity counts the reals written, twice the bytes in the file.
  std::string c = caminho("aux.sgy");
  std::string bytes = cabecalhosBE(3, 4);
  for (int ns : {4, 300, 2}) {
    std::vector<int> amostras;
    for (int k = 0; k < ns; ++k)
      amostras.push_back(k - 150);
    bytes += tracoInt16BE(1, amostras, true);
  }
  escreveArquivo(c, bytes);
  SegY s(c.c_str());
  EXPECT_EQ(s.getBytesPorAmostra(), 2);
  char h[240];
  std::vector<float> a(301, 5.0f);
  int n;
  ASSERT_EQ(s.leTraco(h, 4 * 4, a.data(), &n), 0);
  EXPECT_EQ(a[3], -147.0f);
  const int64_t segundo = s.posicao();
  EXPECT_THROW(s.leTraco(h, 300 * 2, a.data(), &n), ExcecaoSegYBuffInsuficiente);
  EXPECT_EQ(a[0], -150.0f); // nothing read into the array
  s.posiciona(segundo);
  EXPECT_THROW(s.leTraco(h, 300 * 4 - 1, a.data(), &n), ExcecaoSegYBuffInsuficiente);
  s.posiciona(segundo);
  ASSERT_EQ(s.leTraco(h, 300 * 4, a.data(), &n), 0);
  EXPECT_EQ(n, 300);
  EXPECT_EQ(a[299], 149.0f);
  EXPECT_EQ(a[300], 5.0f);
  ASSERT_EQ(s.leTraco(h, 2 * 4, a.data(), &n), 0);
  EXPECT_EQ(a[1], -149.0f);
  EXPECT_EQ(mensagemDe<ExcecaoSegYBuffInsuficiente>([] { throw ExcecaoSegYBuffInsuficiente(); }),
            "Erro em leitura de arquivo SegY: buffer de tamanho insuficiente.\n");
}

TEST(SegY, SequenciaEPosicionamento)
{
  std::string c = caminho("sequencia.sgy");
  gravaArquivo(c, 5, true, tracosExemplo(10, 10.0f));
  SegY s(c.c_str());
  char h[240];
  float a[10];
  const std::string posicao = "Erro em leitura de arquivo SegY: posicao invalida.\n";
  EXPECT_EQ(mensagemDe<ExcecaoSegYPosicaoInvalida>([&] { s.leAmostras(h, a); }), posicao);
  EXPECT_EQ(mensagemDe<ExcecaoSegYPosicaoInvalida>([&] { s.pulaAmostras(h); }), posicao);
  EXPECT_EQ(s.posicao(), 3600);
  ASSERT_EQ(s.leHeaderTraco(h), 0);
  EXPECT_EQ(s.posicao(), 3600);
  EXPECT_EQ(mensagemDe<ExcecaoSegYPosicaoInvalida>([&] { s.leHeaderTraco(h); }), posicao);
  s.leAmostras(h, a);
  EXPECT_EQ(mensagemDe<ExcecaoSegYPosicaoInvalida>([&] { s.leAmostras(h, a); }), posicao);
  const int64_t terceiro = 3600 + 2 * (240 + 40);
  EXPECT_EQ(s.pulaTraco(h), 0);
  EXPECT_EQ(s.posicao(), terceiro);
  ASSERT_EQ(s.leHeaderTraco(h), 0);
  const int linha = s.getLine(h), crossline = s.getCrossline(h);
  s.pulaAmostras(h);
  s.posiciona(terceiro);
  ASSERT_EQ(s.leHeaderTraco(h), 0);
  EXPECT_EQ(s.getLine(h), linha);
  EXPECT_EQ(s.getCrossline(h), crossline);
  s.posiciona(terceiro); // at-header again without consuming the samples
  EXPECT_EQ(mensagemDe<ExcecaoSegYPosicaoInvalida>([&] { s.posiciona(-1); }), posicao);
  s.posicionaPrimeiroTraco();
  EXPECT_EQ(s.posicao(), 3600);
  int n = 0;
  while (s.pulaTraco(h) == 0)
    ++n;
  EXPECT_EQ(n, 9);
}

TEST(SegY, ArquivoTruncado)
{
  std::string c = caminho("truncado.sgy");
  gravaArquivo(c, 1, true, tracosExemplo(10, 10.0f));
  const std::string inteiro = leArquivo(c);
  const size_t traco = 240 + 40;
  char h[240];
  float a[10];
  int n;
  // Ending inside the third header: -1 from each reader of headers, the header buffer untouched.
  escreveArquivo(c, inteiro.substr(0, 3600 + 2 * traco + 100));
  {
    SegY s(c.c_str());
    EXPECT_EQ(s.pulaTraco(h), 0);
    EXPECT_EQ(s.leTraco(h, sizeof a, a, &n), 0);
    std::memset(h, 0x5A, sizeof h);
    EXPECT_EQ(s.leTraco(h, sizeof a, a, &n), -1);
    EXPECT_EQ(h[0], 0x5A);
    EXPECT_EQ(s.pulaTraco(h), -1);
    EXPECT_EQ(s.leHeaderTraco(h), -1);
    EXPECT_TRUE(s.fimDeArquivo());
  }
  // Ending inside the samples: a read error naming the file.
  escreveArquivo(c, inteiro.substr(0, 3600 + traco + 240 + 10));
  {
    SegY s(c.c_str());
    EXPECT_EQ(s.pulaTraco(h), 0);
    EXPECT_EQ(mensagemDe<ExcecaoLerArquivo>([&] { s.leTraco(h, sizeof a, a, &n); }),
              "Erro na leitura de arquivo.\n" + c);
  }
  // Shorter than its headers.
  escreveArquivo(c, inteiro.substr(0, 3000));
  EXPECT_EQ(mensagemDe<ExcecaoLerArquivo>([&] { SegY s(c.c_str()); }),
            "Erro na leitura de arquivo.\n" + c + "\nNao conseguiu ler cabecalho ebcdic.");
  escreveArquivo(c, inteiro.substr(0, 3500));
  EXPECT_EQ(mensagemDe<ExcecaoLerArquivo>([&] { SegY s(c.c_str()); }),
            "Erro na leitura de arquivo.\n" + c + "\nNao conseguiu ler cabecalho binario.");
  // Missing.
  std::string ausente = caminho("ausente.sgy");
  EXPECT_EQ(mensagemDe<ExcecaoAbrirArquivoLeitura>([&] { SegY s(ausente.c_str()); }),
            "Erro na abertura de arquivo para leitura.\n" + ausente +
                "\n\nMensagem do sistema operacional:\n\"No such file or directory\"");
}

TEST(SegY, CodigosNaoSuportados)
{
  std::string c = caminho("codigos.sgy");
  gravaArquivo(c, 5, true, tracosExemplo(4, 10.0f));
  struct {
    int codigo;
    std::string leitura;
    std::string janela;
    std::string gravacao;
  } casos[] = {
      {2, "", "", "Erro de utilizacao de funcionalidade nao implementada.\nGravacao de SegY codigo 2"},
      {3, "", "", "Erro de utilizacao de funcionalidade nao implementada.\nGravacao de SegY codigo 3"},
      {7, "", "", "Erro de utilizacao de funcionalidade nao implementada.\nGravacao de SegY codigo 7"},
      {4, "Erro de utilizacao de funcionalidade nao implementada.\nLeitura de arquivo SegY com codigo 4",
       "Erro de utilizacao de funcionalidade nao implementada.\nLeitura de arquivo SegY com codigo 4",
       "Erro de utilizacao de funcionalidade nao implementada.\nGravacao de SegY codigo 4"},
      {0, "Erro em arquivo SegY.\nArquivo SegY com codigo invalido", "Erro em arquivo SegY.\nCodigo invalido",
       "Erro em arquivo SegY.\nGravacao de SegY com codigo invalido"},
      {9, "Erro em arquivo SegY.\nArquivo SegY com codigo invalido", "Erro em arquivo SegY.\nCodigo invalido",
       "Erro em arquivo SegY.\nGravacao de SegY com codigo invalido"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    char h[240];
    float a[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    if (!caso.leitura.empty()) {
      SegY s(c.c_str());
      s.setCodigoFormato(caso.codigo);
      ASSERT_EQ(s.leHeaderTraco(h), 0);
      EXPECT_EQ(mensagemDe<ExcecaoBase>([&] { s.leAmostras(h, a); }), caso.leitura);
      EXPECT_EQ(mensagemDe<ExcecaoBase>([&] { s.leAmostras(h, a, 0, 2); }), caso.janela);
      EXPECT_EQ(a[0], 7.0f);
    }
    // A refused trace leaves the file as it was.
    std::string g = caminho("codigos_g.sgy");
    std::vector<char> bin = cabecalhoBinario(caso.codigo, 2);
    SegY w(g.c_str(), "", bin.data());
    std::memset(h, 0, sizeof h);
    EXPECT_EQ(mensagemDe<ExcecaoBase>([&] { w.gravaTraco(h, a); }), caso.gravacao);
    EXPECT_EQ(w.getBytesArquivo(), 0);
  }
}

TEST(SegY, TrocaDeOrdem)
{
  // A little-endian file read big-endian gives other values; setSwap reads the binary header
  // again and goes back to the first trace.
  std::string c = caminho("ordem.sgy");
  std::vector<Traco> tracos = tracosExemplo(6, 100.0f);
  gravaArquivo(c, 5, false, tracos);
  SegY s(c.c_str());
  // The format code read both ways tells the byte order: the file opens little-endian.
  EXPECT_FALSE(s.getSwap());
  EXPECT_EQ(s.getCodigoFormato(), 5);
  s.setSwap(true);
  EXPECT_NE(s.getCodigoFormato(), 5);
  char h[240];
  ASSERT_EQ(s.leHeaderTraco(h), 0);
  s.setSwap(false);
  EXPECT_EQ(s.posicao(), 3600);
  EXPECT_EQ(s.getCodigoFormato(), 5);
  EXPECT_EQ(s.getNumAmostras(), 6);
  float a[6];
  int n;
  ASSERT_EQ(s.leTraco(h, sizeof a, a, &n), 0);
  EXPECT_EQ(s.getLine(h), tracos[0].linha);
  EXPECT_EQ(a[5], tracos[0].amostras[5]);

  // The caller's stream: its headers read in the given order, the stream left open.
  FILE* f = std::fopen(c.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  {
    SegY t(f, false);
    EXPECT_STREQ(t.getNomeArquivo(), "");
    EXPECT_EQ(t.getCodigoFormato(), 5);
    ASSERT_EQ(t.leTraco(h, sizeof a, a, &n), 0);
    EXPECT_EQ(a[5], tracos[0].amostras[5]);
  }
  EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
  std::fclose(f);
}

TEST(SegY, NomeDoArquivoCopiado)
{
  std::string c = caminho("nome.sgy");
  gravaArquivo(c, 5, true, tracosExemplo(3, 1.0f));
  std::string nome = c;
  SegY s(nome.c_str());
  nome.assign(nome.size(), 'x');
  nome = "outro";
  EXPECT_STREQ(s.getNomeArquivo(), c.c_str());
}

TEST(SegY, GravacaoDoCabecalhoBinarioNoFim)
{
  // A writer changes its binary header after the traces and writes it again in place.
  std::string c = caminho("binario.sgy");
  std::vector<char> bin = cabecalhoBinario(1, 3);
  {
    SegY s(c.c_str(), "", bin.data());
    char h[240] = {};
    float a[3] = {1, 2, 3};
    s.gravaTraco(h, a);
    std::vector<char> novo(s.getCabecalhoBinario(), s.getCabecalhoBinario() + 400);
    std::memcpy(&novo[391], "Tarn_1", 6);
    grava16(&novo[16], 2000);
    s.setCabecalhoBinario(novo.data());
    s.gravaCabecalhoBinario();
    float b[3] = {4, 5, 6};
    s.gravaTraco(h, b);
  }
  SegY s(c.c_str());
  EXPECT_EQ(std::string(s.getCabecalhoBinario() + 391, 6), "Tarn_1");
  EXPECT_EQ(le16(s.getCabecalhoBinario() + 16), 2000);
  char h[240];
  float a[3];
  int n;
  ASSERT_EQ(s.leTraco(h, sizeof a, a, &n), 0);
  ASSERT_EQ(s.leTraco(h, sizeof a, a, &n), 0);
  EXPECT_EQ(a[2], 6.0f);
}

TEST(SegY, ArquivoAlemDe4GB)
{
  // A sparse file: traces at its start and one past 4 GB, reached with 64-bit offsets.
  std::string c = caminho("grande.sgy");
  std::vector<Traco> tracos = tracosExemplo(8, 100.0f);
  gravaArquivo(c, 1, true, {tracos[0]});
  const int64_t traco = 240 + 32;
  const int64_t longe = 3600 + traco * ((int64_t{5} << 30) / traco);
  {
    const std::string um = caminho("grande_um.sgy");
    gravaArquivo(um, 1, true, {tracos[1]});
    std::string ultimo = leArquivo(um).substr(3600);
    std::remove(um.c_str());
    int fd = open(c.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    if (pwrite(fd, ultimo.data(), ultimo.size(), static_cast<off_t>(longe)) != static_cast<ssize_t>(ultimo.size())) {
      close(fd);
      std::remove(c.c_str());
      FALTA_REQUISITO("um sistema de arquivos que aceite um arquivo esparso de 5 GB na pasta dos testes");
    }
    close(fd);
  }
  SegY s(c.c_str());
  EXPECT_EQ(s.getBytesArquivo(), longe + traco);
  char h[240];
  float a[8];
  int n;
  s.posiciona(longe);
  EXPECT_EQ(s.posicao(), longe);
  ASSERT_EQ(s.leHeaderTraco(h), 0);
  EXPECT_EQ(s.posicao(), longe);
  EXPECT_EQ(s.getLine(h), tracos[1].linha);
  EXPECT_EQ(s.getCrossline(h), tracos[1].crossline);
  s.leAmostras(h, a);
  EXPECT_EQ(a[7], tracos[1].amostras[7]);
  EXPECT_EQ(s.posicao(), longe + traco);
  EXPECT_EQ(s.leTraco(h, sizeof a, a, &n), -1);
  std::remove(c.c_str());
}
