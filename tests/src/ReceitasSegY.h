// SEG-Y files as other software writes them, built byte by byte (independently of the program's
// own writer): a small "cube" and the variants real surveys show (trace headers that disagree
// with the binary header, extended text headers, long traces, an interval only in the traces,
// keys that decrease, a stray trace, bytes after the last trace, a single trace, line or
// crossline, revision-2 formats), and a multi-part volume. Each recipe says what a reading must
// give: the volume (every sample known here) or a refusal whose message names the cause.
//
// The cube: inlines 1..5 x crosslines 10..13 x 12 samples, format 5, 4 ms; sample value
// inline x 100 + crossline + t x 0.25 (x 4 as integers for formats 2 and 3; a small signed
// value for format 8). Keys at 189 (inline) and 193 (crossline), CDP X and Y at 181 and 185.
#ifndef RECEITASSEGY_H
#define RECEITASSEGY_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace receitas_segy {

const int BYTE_INLINE = 189;
const int BYTE_CROSSLINE = 193;

inline double coordX(int il, int xl) { return 500000.0 + 25.0 * xl + 6.0 * il; }
inline double coordY(int il, int xl) { return 7000000.0 - 4.0 * xl + 25.0 * il; }

// The value stored for a node and time index in a format (the integer itself for integer
// formats).
inline float valor(int formato, int il, int xl, int t)
{
  const double v = il * 100 + xl + t * 0.25;
  switch (formato) {
  case 2:
  case 3:
    return static_cast<float>(v * 4.0);
  case 8:
    return static_cast<float>(il * 10 + (xl - 10) * 2 + t % 16 - 60);
  default:
    return static_cast<float>(v);
  }
}

// IBM System/370 single precision of a real (exact for the cube's values).
inline uint32_t ibmDe(float f)
{
  if (f == 0.0f)
    return 0;
  const uint32_t sinal = f < 0 ? 0x80000000u : 0u;
  double m = std::fabs(static_cast<double>(f));
  int e = 0;
  while (m >= 1.0) {
    m /= 16.0;
    ++e;
  }
  while (m < 1.0 / 16.0) {
    m *= 16.0;
    --e;
  }
  uint32_t fracao = static_cast<uint32_t>(std::llround(m * 16777216.0));
  if (fracao >= (1u << 24)) {
    fracao >>= 4;
    ++e;
  }
  return sinal | (static_cast<uint32_t>(e + 64) << 24) | fracao;
}

enum Resultado { VOLUME, RECUSA };

struct Receita {
  std::string nome;
  int formato = 5;
  bool bigEndian = true;
  int amostras = 12;         // samples each trace holds in the file
  int amostrasBinario = 12;  // bytes 3221-3222
  int amostrasTraco = 12;    // bytes 115-116 of every trace header
  // Traces of their own lengths: trace k holds comprimentos[k % size] samples and its header says
  // so (empty: every trace holds amostras and says amostrasTraco).
  std::vector<int> comprimentos;
  int amostrasTracoPrimeiro = -1; // when set, what the first trace header alone says
  int intervaloBinario = 4000;
  int intervaloTraco = 4000;
  int revisao = 0x0100;
  int estendidos = 0;        // bytes 3505-3506 (and as many 3200-byte headers written)
  std::vector<std::pair<int, int>> nos; // (inline, crossline) in file order
  // Nodes whose traces are dead: identification code 2 (bytes 29-30), X and Y at the null value
  // -2147483648, as many surveys leave the traces they did not shoot (their samples written all
  // the same).
  std::vector<std::pair<int, int>> mortos;
  std::string sobra;         // bytes after the last trace
  Resultado resultado = VOLUME;
  std::string causa;         // a refusal's message holds this text
  std::string aviso;         // a volume read with a note holds this text in it

  // The grid the volume must have (ascending), for VOLUME recipes.
  int il0 = 1, il1 = 5, xl0 = 10, xl1 = 13;
  double intervaloMs = 4.0;

  int bytesPorAmostra() const
  {
    switch (formato) {
    case 3:
      return 2;
    case 6:
      return 8;
    case 7:
      return 3;
    case 8:
      return 1;
    default:
      return 4;
    }
  }

  void poe(std::string& a, size_t onde, uint64_t v, int largura) const
  {
    for (int i = 0; i < largura; ++i) {
      const int k = bigEndian ? largura - 1 - i : i;
      a[onde + static_cast<size_t>(k)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  }

  std::string bytes() const
  {
    std::string a(3600, '\0');
    std::string texto = "C 1 RECEITA " + nome;
    texto.resize(3200, ' ');
    a.replace(0, 3200, texto);
    poe(a, 3216, static_cast<uint16_t>(intervaloBinario), 2);
    poe(a, 3220, static_cast<uint16_t>(amostrasBinario), 2);
    poe(a, 3224, static_cast<uint16_t>(formato), 2);
    poe(a, 3500, static_cast<uint16_t>(revisao), 2);
    poe(a, 3502, 1, 2); // fixed-length traces
    poe(a, 3504, static_cast<uint16_t>(estendidos), 2);
    for (int i = 0; i < estendidos; ++i) {
      std::string e = "C 1 CABECALHO ESTENDIDO";
      e.resize(3200, ' ');
      a += e;
    }
    const int b = bytesPorAmostra();
    for (size_t k = 0; k < nos.size(); ++k) {
      const int il = nos[k].first, xl = nos[k].second;
      const int m = comprimentos.empty() ? amostras : comprimentos[k % comprimentos.size()];
      std::string h(240, '\0');
      int diz = comprimentos.empty() ? amostrasTraco : m;
      if (k == 0 && amostrasTracoPrimeiro >= 0)
        diz = amostrasTracoPrimeiro;
      poe(h, 114, static_cast<uint16_t>(diz), 2);
      poe(h, 116, static_cast<uint16_t>(intervaloTraco), 2);
      const bool morto = std::find(mortos.begin(), mortos.end(), nos[k]) != mortos.end();
      poe(h, 180, morto ? 0x80000000u : static_cast<uint32_t>(static_cast<int32_t>(coordX(il, xl))), 4);
      poe(h, 184, morto ? 0x80000000u : static_cast<uint32_t>(static_cast<int32_t>(coordY(il, xl))), 4);
      if (morto)
        poe(h, 28, 2, 2);
      poe(h, BYTE_INLINE - 1, static_cast<uint32_t>(il), 4);
      poe(h, BYTE_CROSSLINE - 1, static_cast<uint32_t>(xl), 4);
      std::string s(static_cast<size_t>(m) * b, '\0');
      for (int t = 0; t < m; ++t) {
        const float v = valor(formato, il, xl, t);
        const size_t o = static_cast<size_t>(t) * b;
        uint32_t bits = 0;
        switch (formato) {
        case 1:
          poe(s, o, ibmDe(v), 4);
          break;
        case 2:
          poe(s, o, static_cast<uint32_t>(static_cast<int32_t>(v)), 4);
          break;
        case 3:
          poe(s, o, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
          break;
        case 6: {
          const double d = v;
          uint64_t w;
          std::memcpy(&w, &d, 8);
          poe(s, o, w, 8);
          break;
        }
        case 7:
          poe(s, o, static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFFFFFu, 3);
          break;
        case 8:
          s[o] = static_cast<char>(static_cast<int8_t>(v));
          break;
        default:
          std::memcpy(&bits, &v, 4);
          poe(s, o, bits, 4);
          break;
        }
      }
      a += h;
      a += s;
    }
    a += sobra;
    return a;
  }

  bool grava(const std::string& caminho) const
  {
    const std::string b = bytes();
    FILE* f = std::fopen(caminho.c_str(), "wb");
    if (f == nullptr)
      return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
  }
};

// Nodes of a grid in file order, inline slow, each key from its first value to its last by its
// step (negative steps run downwards).
inline std::vector<std::pair<int, int>> grade(int il0, int il1, int xl0, int xl1)
{
  std::vector<std::pair<int, int>> nos;
  const int si = il1 >= il0 ? 1 : -1, sx = xl1 >= xl0 ? 1 : -1;
  for (int il = il0;; il += si) {
    for (int xl = xl0;; xl += sx) {
      nos.emplace_back(il, xl);
      if (xl == xl1)
        break;
    }
    if (il == il1)
      break;
  }
  return nos;
}

inline Receita cubo(const std::string& nome, int formato = 5, bool bigEndian = true)
{
  Receita r;
  r.nome = nome;
  r.formato = formato;
  r.bigEndian = bigEndian;
  r.nos = grade(1, 5, 10, 13);
  return r;
}

// Every recipe of a single file.
inline std::vector<Receita> todas()
{
  std::vector<Receita> v;
  for (int formato : {1, 2, 3, 5, 8})
    for (bool big : {true, false})
      v.push_back(cubo("cubo_formato" + std::to_string(formato) + (big ? "_big" : "_little"), formato, big));

  // Dead traces at three corners and along the last inline: the corners come from the others.
  Receita r = cubo("cantos_mortos");
  r.mortos = {{1, 10}, {1, 13}, {5, 13}, {5, 12}, {5, 11}};
  v.push_back(r);

  r = cubo("amostras_30_no_traco");
  r.amostrasTraco = 30;
  v.push_back(r);

  r = cubo("amostras_inconsistentes");
  r.amostrasTraco = 30;
  r.sobra = std::string(7, 'x');
  r.resultado = RECUSA;
  r.causa = "o cabecalho binario diz 12 (bytes 3221-3222) e o primeiro traco diz 30";
  v.push_back(r);

  // Only the first trace header disagrees: the others and the file's size give the binary
  // header's count.
  r = cubo("amostras_30_so_no_primeiro");
  r.amostrasTracoPrimeiro = 30;
  v.push_back(r);

  // Lengths that vary from the first trace on (19, 12, 5, ...): their sum is a whole number of
  // traces of the binary header's 12 samples, but the traces do not lie at those places.
  r = cubo("comprimentos_variados_desde_o_primeiro");
  r.nos = grade(1, 3, 10, 13);
  r.comprimentos = {19, 12, 5};
  r.resultado = RECUSA;
  r.causa = "o cabecalho binario diz 12 (bytes 3221-3222) e o primeiro traco diz 19 (bytes 115-116).\nO tamanho "
            "do arquivo (" + std::to_string(3600 + 12 * (240 + 48)) + " bytes) corresponde a tracos de 12 amostras, "
            "mas o cabecalho do traco 2 nessa conta (byte 3888 do arquivo)";
  v.push_back(r);
  // Lengths that vary from the second trace on (12, 19, 12, 5, ...): the first trace agrees with
  // the binary header.
  r = cubo("comprimentos_variados_desde_o_segundo");
  r.comprimentos = {12, 19, 12, 5};
  r.resultado = RECUSA;
  r.causa = "O traco 2 do arquivo (no byte 3888) tem 19 amostras e o primeiro traco tem 12";
  v.push_back(r);

  r = cubo("cabecalho_estendido");
  r.estendidos = 1;
  v.push_back(r);

  r = cubo("estendidos_variaveis");
  r.estendidos = 0;
  r.resultado = RECUSA;
  r.causa = "numero variavel de cabecalhos textuais estendidos";
  v.push_back(r);
  v.back().estendidos = -1; // written as 0xFFFF: no header follows

  r = Receita();
  r.nome = "40000_amostras";
  r.amostras = r.amostrasBinario = r.amostrasTraco = 40000;
  r.intervaloBinario = r.intervaloTraco = 1000;
  r.intervaloMs = 1.0;
  r.nos = grade(1, 2, 10, 11);
  r.il1 = 2;
  r.xl1 = 11;
  v.push_back(r);

  r = cubo("intervalo_so_no_traco");
  r.intervaloBinario = 0;
  v.push_back(r);

  r = cubo("sem_intervalo");
  r.intervaloBinario = r.intervaloTraco = 0;
  r.resultado = RECUSA;
  r.causa = "Intervalo de amostragem ausente";
  v.push_back(r);

  r = cubo("inlines_decrescentes");
  r.nos = grade(5, 1, 10, 13);
  v.push_back(r);
  r = cubo("crosslines_decrescentes");
  r.nos = grade(1, 5, 13, 10);
  v.push_back(r);
  r = cubo("ambas_decrescentes");
  r.nos = grade(5, 1, 13, 10);
  v.push_back(r);

  r = cubo("traco_repetido_no_fim");
  r.nos.emplace_back(3, 11);
  r.resultado = RECUSA;
  r.causa = "Traco fora de ordem no byte " + std::to_string(3600 + 20 * (240 + 48)) +
            " do arquivo: inline 3, crossline 11, depois de inline 5";
  v.push_back(r);

  r = cubo("sobra_no_fim");
  r.sobra = std::string(100, 'z');
  r.aviso = "100 bytes depois do ultimo traco inteiro";
  v.push_back(r);

  r = cubo("um_traco");
  r.nos = grade(3, 3, 11, 11);
  r.resultado = RECUSA;
  r.causa = "um unico traco";
  v.push_back(r);
  r = cubo("uma_inline");
  r.nos = grade(3, 3, 10, 13);
  r.resultado = RECUSA;
  r.causa = "Todos os tracos estao na inline 3";
  v.push_back(r);
  r = cubo("uma_crossline");
  r.nos = grade(1, 5, 11, 11);
  r.resultado = RECUSA;
  r.causa = "Todos os tracos estao na crossline 11";
  v.push_back(r);

  r = cubo("formato6_ieee_8_bytes", 6);
  r.revisao = 0x0200;
  r.resultado = RECUSA;
  r.causa = "Formato de amostra 6 (IEEE ponto flutuante, 8 bytes";
  v.push_back(r);
  r = cubo("formato7_inteiro_3_bytes", 7);
  r.revisao = 0x0200;
  r.resultado = RECUSA;
  r.causa = "Formato de amostra 7 (inteiro, 3 bytes";
  v.push_back(r);
  return v;
}

// A multi-part volume: the cube split after inline 2 into two SEG-Y parts (keys at 189/193) and
// a description "<nome>.msy" beside them. Returns the description's path.
inline std::string multiParte(const std::string& pasta, const std::string& nome)
{
  const std::string partes[2] = {nome + ".parte001", nome + ".parte002"};
  Receita a = cubo(nome + "_1");
  a.nos = grade(1, 2, 10, 13);
  Receita b = cubo(nome + "_2");
  b.nos = grade(3, 5, 10, 13);
  a.grava(pasta + "/" + partes[0]);
  b.grava(pasta + "/" + partes[1]);
  std::string t = "Volume de teste em duas partes\nreceita\n\n\n\n";
  t += "Incremento inline : 1 \nIncremento xline  : 1 \n";
  const int il[4] = {1, 1, 5, 5}, xl[4] = {10, 13, 10, 13};
  char linha[200];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(linha, sizeof linha, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d \n", i + 1,
                  coordX(il[i], xl[i]), coordY(il[i], xl[i]), il[i], xl[i]);
    t += linha;
  }
  t += "AmplMin=110.000000 AmplMax=515.750000 RmsMed=300.0\nIndice:\n";
  const int limites[2][2] = {{1, 2}, {3, 5}};
  for (int k = 0; k < 2; ++k) {
    t += partes[k] + "\n";
    for (int j = 0; j < 2; ++j) {
      const int l = limites[k][j];
      std::snprintf(linha, sizeof linha, "%9d %9d %lf %lf %9d %lf %lf\n", l, 10, coordX(l, 10), coordY(l, 10), 13,
                    coordX(l, 13), coordY(l, 13));
      t += linha;
    }
  }
  const std::string caminho = pasta + "/" + nome + ".msy";
  if (FILE* f = std::fopen(caminho.c_str(), "wb")) {
    std::fwrite(t.data(), 1, t.size(), f);
    std::fclose(f);
  }
  return caminho;
}

} // namespace receitas_segy

#endif
