#include "AmostraChavesSegY.h"

#include "ContagemNosSegY.h"
#include "SegY.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

const AmostraChavesSegY::Posicoes AmostraChavesSegY::USUAIS[] = {{189, 193}, {193, 197}, {9, 21}, {5, 21}, {9, 13}};
const int AmostraChavesSegY::NUM_USUAIS = sizeof USUAIS / sizeof USUAIS[0];

namespace {

bool dentro(int byte)
{
  return byte >= 1 && byte <= SegY::TAMANHO_HEADER_TRACO - 4;
}

// One direction along the file (steps of zero allowed).
bool monotona(const std::vector<int>& v)
{
  int sentido = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    if (v[i] == v[i - 1])
      continue;
    const int s = v[i] > v[i - 1] ? 1 : -1;
    if (sentido == 0)
      sentido = s;
    else if (s != sentido)
      return false;
  }
  return true;
}

// The lines a key spans: its range over the smallest step between the values sampled.
int64_t linhas(const std::vector<int>& v)
{
  std::vector<int> ordenados(v);
  std::sort(ordenados.begin(), ordenados.end());
  int64_t passo = 0;
  for (size_t i = 1; i < ordenados.size(); ++i) {
    const int64_t d = static_cast<int64_t>(ordenados[i]) - ordenados[i - 1];
    if (d > 0 && (passo == 0 || d < passo))
      passo = d;
  }
  if (passo == 0)
    return 1;
  return (static_cast<int64_t>(ordenados.back()) - ordenados.front()) / passo + 1;
}

} // namespace

AmostraChavesSegY::AmostraChavesSegY(SegY& leitor)
{
  adiciona(leitor);
}

AmostraChavesSegY::AmostraChavesSegY(const SegY& modelo, const std::vector<std::string>& arquivos)
{
  if (arquivos.empty()) {
    std::unique_ptr<SegY> leitor = ContagemNosSegY::abreComo(modelo, modelo.getNomeArquivo());
    adiciona(*leitor);
    return;
  }
  for (const std::string& arquivo : arquivos) {
    std::unique_ptr<SegY> leitor = ContagemNosSegY::abreComo(modelo, arquivo);
    adiciona(*leitor);
  }
}

void AmostraChavesSegY::adiciona(SegY& leitor)
{
  tracos += leitor.getNumTracosInteiros();
  tracosPorParte.push_back(leitor.getNumTracosInteiros());
  arquivos.push_back(leitor.getNomeArquivo());
  const bool troca = leitor.getSwap();
  const int posicoes[4] = {leitor.getByteLine(), leitor.getByteCrossline(), leitor.getByteCoordX(),
                           leitor.getByteCoordY()};
  const int64_t tamanho = leitor.getBytesArquivo();
  // The header as the reader gives it, which its reading goes on from.
  char h[SegY::TAMANHO_HEADER_TRACO];
  Cabecalho c;
  c.troca = troca;
  c.parte = static_cast<int>(arquivos.size()) - 1;
  // A header kept as the file holds it: the reader's swap undone (it swaps the same words again).
  auto le = [&](int* bytesTraco) {
    const int64_t inicio = leitor.posicao();
    if (leitor.leHeaderTraco(h) != 0)
      return false;
    *bytesTraco = leitor.getBytesTraco(h);
    // Only whole traces: a header whose samples the file cuts short is no trace.
    if (*bytesTraco < 0 || inicio + SegY::TAMANHO_HEADER_TRACO + *bytesTraco > tamanho)
      return false;
    std::memcpy(c.bruto, h, sizeof h);
    if (troca)
      SegY::trocaHeader(c.bruto, posicoes[0], posicoes[1], posicoes[2], posicoes[3]);
    amostra.push_back(c);
    return true;
  };

  leitor.posicionaPrimeiroTraco();
  const int64_t primeiro = leitor.posicao();
  int bytesPrimeiro = -1;
  bool umComprimento = true;
  int64_t lidos = 0;
  for (; lidos < CONSECUTIVOS; ++lidos) {
    int bytes = 0;
    if (!le(&bytes))
      return;
    if (lidos == 0)
      bytesPrimeiro = bytes;
    umComprimento = umComprimento && bytes == bytesPrimeiro;
    leitor.pulaAmostras(h);
  }
  // The rest of the file at evenly spaced traces, when every trace is as long as the first:
  // elsewhere a trace's place is known only by reading every one before it.
  const int64_t n = leitor.getNumTracosInteiros();
  if (!umComprimento || n <= lidos)
    return;
  const int64_t comprimento = SegY::TAMANHO_HEADER_TRACO + static_cast<int64_t>(bytesPrimeiro);
  const int64_t resto = n - lidos;
  const int64_t quantos = std::min<int64_t>(resto, ESPALHADOS);
  for (int64_t j = 0; j < quantos; ++j) {
    const int64_t k = quantos == resto ? lidos + j : lidos + (resto - 1) * j / (quantos - 1);
    if (k > (tamanho - primeiro) / comprimento)
      return;
    leitor.posiciona(primeiro + k * comprimento);
    int bytes = 0;
    // A trace of another length there: the places are not the traces' after all.
    if (!le(&bytes))
      return;
    if (bytes != bytesPrimeiro) {
      amostra.pop_back();
      return;
    }
  }
}

int AmostraChavesSegY::getAmostrados() const
{
  return static_cast<int>(amostra.size());
}

int64_t AmostraChavesSegY::getTracos() const
{
  return tracos;
}

const std::vector<std::string>& AmostraChavesSegY::getArquivos() const
{
  return arquivos;
}

void AmostraChavesSegY::chaves(int byteInline, int byteCrossline, std::vector<int>* il, std::vector<int>* xl,
                               int parte) const
{
  il->clear();
  xl->clear();
  char h[SegY::TAMANHO_HEADER_TRACO];
  for (const Cabecalho& c : amostra) {
    if (parte >= 0 && c.parte != parte)
      continue;
    std::memcpy(h, c.bruto, sizeof h);
    // Swapped as the reader swaps a header read with these positions.
    if (c.troca)
      SegY::trocaHeader(h, byteInline, byteCrossline, byteInline, byteCrossline);
    il->push_back(le32(h + byteInline - 1));
    xl->push_back(le32(h + byteCrossline - 1));
  }
}

int AmostraChavesSegY::chave(int k, int byte) const
{
  if (k < 0 || k >= getAmostrados() || !dentro(byte))
    return 0;
  char h[SegY::TAMANHO_HEADER_TRACO];
  const Cabecalho& c = amostra[static_cast<size_t>(k)];
  std::memcpy(h, c.bruto, sizeof h);
  if (c.troca)
    SegY::trocaHeader(h, byte, byte, byte, byte);
  return le32(h + byte - 1);
}

AmostraChavesSegY::Avaliacao AmostraChavesSegY::avalia(int byteInline, int byteCrossline) const
{
  const int64_t n = std::max<int64_t>(tracos, static_cast<int64_t>(amostra.size()));
  if (amostra.size() < 2 || !dentro(byteInline) || !dentro(byteCrossline)) {
    Avaliacao a;
    a.tracos = n;
    return a;
  }
  std::vector<int> il, xl;
  if (arquivos.size() < 2) {
    chaves(byteInline, byteCrossline, &il, &xl);
    return julga(il, xl, n);
  }
  // The parts in the order of their first keys, as the survey is put together.
  std::vector<int> ordem;
  std::vector<std::pair<int, int>> primeiras;
  for (int p = 0; p < static_cast<int>(arquivos.size()); ++p) {
    std::vector<int> i, x;
    chaves(byteInline, byteCrossline, &i, &x, p);
    if (i.empty())
      continue;
    ordem.push_back(p);
    primeiras.emplace_back(i[0], x[0]);
  }
  std::vector<size_t> indices(ordem.size());
  for (size_t k = 0; k < indices.size(); ++k)
    indices[k] = k;
  std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) { return primeiras[a] < primeiras[b]; });
  std::vector<int> ordenada;
  for (size_t k : indices) {
    ordenada.push_back(ordem[k]);
    std::vector<int> i, x;
    chaves(byteInline, byteCrossline, &i, &x, ordem[k]);
    il.insert(il.end(), i.begin(), i.end());
    xl.insert(xl.end(), x.begin(), x.end());
  }
  Avaliacao a = julga(il, xl, n);
  if (a.juizo == IMPLAUSIVEL && sobrepostas(byteInline, byteCrossline, ordenada, &a))
    a.motivo = PARTES_SOBREPOSTAS;
  return a;
}

bool AmostraChavesSegY::sobrepostas(int byteInline, int byteCrossline, const std::vector<int>& ordem,
                                    Avaliacao* a) const
{
  // Keys that make a grid or a line in every part alone are right: what fails is the parts'
  // fit, a node in two of them or a part that starts before the one before it ends.
  std::vector<std::vector<int>> il(ordem.size()), xl(ordem.size());
  for (size_t k = 0; k < ordem.size(); ++k) {
    chaves(byteInline, byteCrossline, &il[k], &xl[k], ordem[k]);
    const Juizo j = julga(il[k], xl[k], tracosPorParte[static_cast<size_t>(ordem[k])]).juizo;
    if (il[k].size() >= 2 && j != GRID && j != LINHA_UNICA)
      return false;
  }
  std::set<std::pair<int, int>> antes;
  for (size_t k = 0; k < ordem.size(); ++k) {
    if (k > 0) {
      const std::pair<int, int> fim(il[k - 1].back(), xl[k - 1].back()), inicio(il[k].front(), xl[k].front());
      bool cruza = !(fim < inicio);
      for (size_t u = 0; u < il[k].size() && !cruza; ++u)
        cruza = antes.count({il[k][u], xl[k][u]}) > 0;
      if (cruza) {
        a->parteA = ordem[k - 1];
        a->parteB = ordem[k];
        a->inlineA = fim.first;
        a->crosslineA = fim.second;
        a->inlineB = inicio.first;
        a->crosslineB = inicio.second;
        return true;
      }
    }
    for (size_t u = 0; u < il[k].size(); ++u)
      antes.insert({il[k][u], xl[k][u]});
  }
  return false;
}

AmostraChavesSegY::Avaliacao AmostraChavesSegY::julga(const std::vector<int>& il, const std::vector<int>& xl,
                                                      int64_t tracos)
{
  Avaliacao a;
  a.tracos = std::max<int64_t>(tracos, static_cast<int64_t>(il.size()));
  if (il.size() < 2)
    return a;
  const bool inlineConstante = std::all_of(il.begin(), il.end(), [&](int v) { return v == il[0]; });
  const bool crosslineConstante = std::all_of(xl.begin(), xl.end(), [&](int v) { return v == xl[0]; });
  const int64_t li = linhas(il), lx = linhas(xl);
  if (__builtin_mul_overflow(li, lx, &a.nos))
    a.nos = INT64_MAX;

  a.juizo = IMPLAUSIVEL;
  std::vector<std::pair<int, int>> pares;
  pares.reserve(il.size());
  for (size_t i = 0; i < il.size(); ++i)
    pares.emplace_back(il[i], xl[i]);
  std::sort(pares.begin(), pares.end());
  if (std::adjacent_find(pares.begin(), pares.end()) != pares.end()) {
    if (crosslineConstante) {
      a.motivo = CROSSLINES_IGUAIS;
      a.chaveConstante = 1;
      a.valorConstante = xl[0];
    } else if (inlineConstante) {
      a.motivo = INLINES_IGUAIS;
      a.chaveConstante = 0;
      a.valorConstante = il[0];
    } else {
      a.motivo = PARES_REPETIDOS;
    }
    return a;
  }
  // Sorted by inline, by crossline, or along a line: the slow key (the only one that changes,
  // on a line) goes one way along the whole file.
  const bool ordenado = inlineConstante      ? monotona(xl)
                        : crosslineConstante ? monotona(il)
                                             : monotona(il) || monotona(xl);
  if (!ordenado) {
    a.motivo = SEM_ORDEM;
    return a;
  }
  if (a.nos / NOS_POR_TRACO >= a.tracos) {
    a.motivo = NOS_DEMAIS;
    return a;
  }
  if (inlineConstante || crosslineConstante) {
    a.juizo = LINHA_UNICA;
    a.chaveConstante = inlineConstante ? 0 : 1;
    a.valorConstante = inlineConstante ? il[0] : xl[0];
    return a;
  }
  a.juizo = GRID;
  return a;
}

bool AmostraChavesSegY::propoe(int byteInline, int byteCrossline, Posicoes* proposta) const
{
  for (const Posicoes& p : USUAIS) {
    if (p.inlineByte == byteInline && p.crosslineByte == byteCrossline)
      continue;
    if (avalia(p.inlineByte, p.crosslineByte).juizo == GRID) {
      *proposta = p;
      return true;
    }
  }
  return false;
}
