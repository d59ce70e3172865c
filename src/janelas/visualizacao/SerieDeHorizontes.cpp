#define GL_GLEXT_PROTOTYPES 1
#include "SerieDeHorizontes.h"

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// A horizon of more vertices than this is a block of its own; a block of smaller ones is closed
// once it holds this many.
const size_t VERTICES_POR_BLOCO = size_t{1} << 16;

// One horizon in 64, by its identity, closes the block it is in.
bool fechaBloco(const Horizonte* h)
{
  return ((reinterpret_cast<uintptr_t>(h) * UINT64_C(0x9E3779B97F4A7C15)) >> 58) == 0;
}

uint64_t mistura(uint64_t hash, uint64_t valor)
{
  hash ^= valor + UINT64_C(0x9E3779B97F4A7C15) + (hash << 6) + (hash >> 2);
  return hash;
}

} // namespace

// What a horizon's part of a block was made from.
struct SerieDeHorizontes::Chave {
  const Horizonte* horizonte;
  uint64_t geracao;
  const Lut1D* lut;
  int forma;
  double crosslineInicial, crosslineIncremento, inlineInicial, inlineIncremento;
  bool operator==(const Chave& o) const
  {
    return horizonte == o.horizonte && geracao == o.geracao && lut == o.lut && forma == o.forma &&
           crosslineInicial == o.crosslineInicial && crosslineIncremento == o.crosslineIncremento &&
           inlineInicial == o.inlineInicial && inlineIncremento == o.inlineIncremento;
  }
};

struct SerieDeHorizontes::Entrada {
  Chave chave;
  DesenhoDoHorizonte::Superficie superficie;
  Lut1D* lut;
};

struct SerieDeHorizontes::Bloco {
  std::vector<Chave> chaves;
  // The table to bind (one of the frame's horizons: alive while it draws), the mode.
  Lut1D* lut = nullptr;
  int forma = 0;
  GLuint vertices = 0, indices = 0;
  GLsizei numeroDeIndices = 0;
  // Where the normals, colours and texture coordinates start in the vertex buffer.
  size_t normais = 0, cores = 0, coords = 0;
  bool usado = false;
};

SerieDeHorizontes::SerieDeHorizontes() = default;

SerieDeHorizontes::~SerieDeHorizontes()
{
  if (contexto != nullptr && glXGetCurrentContext() == static_cast<GLXContext>(contexto))
    soltaTudo();
}

void SerieDeHorizontes::soltaTudo()
{
  for (auto& b : blocos) {
    glDeleteBuffers(1, &b.second->vertices);
    glDeleteBuffers(1, &b.second->indices);
  }
  blocos.clear();
}

void SerieDeHorizontes::esqueceSeries()
{
  series.clear();
  onde.clear();
  seguirDeNovo = true;
}

void SerieDeHorizontes::comecaQuadro()
{
  feitos = 0;
  seriesDoQuadro = 0;
  void* atual = glXGetCurrentContext();
  if (atual != contexto) {
    // The buffers are another context's: forgotten here, let go with it.
    blocos.clear();
    esqueceSeries();
    contexto = atual;
  }
  // The stretches of the horizons that told of a change are made again at their draw.
  std::vector<const Objeto*> mudados, terminados;
  if (mudancas.retira(&mudados, &terminados)) {
    for (const Objeto* o : mudados) {
      auto i = onde.find(o);
      if (i != onde.end())
        series[i->second.first].trechos[i->second.second].mudou = true;
    }
    for (const Objeto* o : terminados) {
      auto i = onde.find(o);
      if (i != onde.end())
        series[i->second.first].valida = false;
    }
  }
  for (auto& b : blocos)
    b.second->usado = false;
}

void SerieDeHorizontes::terminaQuadro()
{
  // The series this frame did not draw.
  for (size_t k = seriesDoQuadro; k < series.size(); ++k)
    for (const Horizonte* h : series[k].horizontes) {
      auto i = onde.find(h);
      if (i != onde.end() && i->second.first == k)
        onde.erase(i);
    }
  if (seriesDoQuadro < series.size()) {
    series.resize(seriesDoQuadro);
    seguirDeNovo = true;
  }
  if (seguirDeNovo) {
    std::vector<const Objeto*> seguidos;
    for (const Serie& serie : series)
      seguidos.insert(seguidos.end(), serie.horizontes.begin(), serie.horizontes.end());
    mudancas.segue(seguidos);
    seguirDeNovo = false;
  }
  for (auto i = blocos.begin(); i != blocos.end();) {
    if (i->second->usado) {
      ++i;
      continue;
    }
    glDeleteBuffers(1, &i->second->vertices);
    glDeleteBuffers(1, &i->second->indices);
    i = blocos.erase(i);
  }
}

void SerieDeHorizontes::refazSerie(size_t k, const std::vector<Horizonte*>& horizontes)
{
  if (k >= series.size())
    series.resize(k + 1);
  Serie& serie = series[k];
  for (const Horizonte* h : serie.horizontes) {
    auto i = onde.find(h);
    if (i != onde.end() && i->second.first == k)
      onde.erase(i);
  }
  serie.horizontes = horizontes;
  serie.trechos.clear();
  serie.valida = true;
  // A stretch ends after a horizon that closes its block by its identity: the blocks of one
  // stretch never hold a horizon of another.
  size_t inicio = 0;
  for (size_t i = 0; i < horizontes.size(); ++i)
    if (fechaBloco(horizontes[i]) || i + 1 == horizontes.size()) {
      Trecho t;
      t.inicio = inicio;
      t.fim = i + 1;
      serie.trechos.push_back(t);
      inicio = i + 1;
    }
  for (size_t j = 0; j < serie.trechos.size(); ++j)
    for (size_t i = serie.trechos[j].inicio; i < serie.trechos[j].fim; ++i)
      onde[horizontes[i]] = {k, j};
  seguirDeNovo = true;
}

SerieDeHorizontes::Bloco& SerieDeHorizontes::bloco(const std::vector<Entrada>& entradas)
{
  uint64_t hash = 0;
  for (const Entrada& e : entradas)
    hash = mistura(mistura(hash, reinterpret_cast<uintptr_t>(e.chave.horizonte)), e.chave.geracao);
  auto faixa = blocos.equal_range(hash);
  for (auto i = faixa.first; i != faixa.second; ++i) {
    Bloco& b = *i->second;
    if (b.chaves.size() != entradas.size())
      continue;
    bool igual = true;
    for (size_t k = 0; k < entradas.size() && igual; ++k)
      igual = b.chaves[k] == entradas[k].chave;
    if (igual) {
      // The table's object may be another one at the same address: the frame's is bound.
      b.lut = entradas.front().lut;
      return b;
    }
  }
  ++feitos;
  std::unique_ptr<Bloco> novo(new Bloco());
  Bloco& b = *novo;
  b.lut = entradas.front().lut;
  b.forma = entradas.front().chave.forma;
  size_t vertices = 0, indices = 0;
  for (const Entrada& e : entradas) {
    b.chaves.push_back(e.chave);
    vertices += e.superficie.numeroDeVertices;
    indices += e.superficie.numeroDeIndices;
  }
  // Vertices, normals, colours (mode 0) and texture coordinates one after another in one buffer.
  const bool comCores = b.forma == 0;
  std::vector<float> dados(vertices * (3 + 3 + (comCores ? 4 : 0) + 1));
  std::vector<GLuint> ordem;
  ordem.reserve(indices);
  b.normais = 3 * vertices;
  b.cores = 6 * vertices;
  b.coords = comCores ? 10 * vertices : 6 * vertices;
  size_t base = 0;
  for (const Entrada& e : entradas) {
    const DesenhoDoHorizonte::Superficie& s = e.superficie;
    const Chave& c = e.chave;
    // A vertex (height, column, row) lands where the horizon's drawing puts it: on the scene
    // point (height, crossline, inline). Its normal turns as the drawing's matrix turns it (by
    // the inverse of the scale; the length is made 1 by the context's normalisation).
    const double ny = c.crosslineIncremento != 0 ? 1.0 / c.crosslineIncremento : 1.0;
    const double nz = c.inlineIncremento != 0 ? 1.0 / c.inlineIncremento : 1.0;
    for (size_t v = 0; v < s.numeroDeVertices; ++v) {
      float* p = &dados[3 * (base + v)];
      p[0] = s.vertices[3 * v];
      p[1] = static_cast<float>(c.crosslineInicial + c.crosslineIncremento * s.vertices[3 * v + 1]);
      p[2] = static_cast<float>(c.inlineInicial + c.inlineIncremento * s.vertices[3 * v + 2]);
      float* n = &dados[b.normais + 3 * (base + v)];
      n[0] = s.normais[3 * v];
      n[1] = static_cast<float>(s.normais[3 * v + 1] * ny);
      n[2] = static_cast<float>(s.normais[3 * v + 2] * nz);
      if (comCores)
        std::memcpy(&dados[b.cores + 4 * (base + v)], s.cores + 4 * v, 4 * sizeof(float));
      dados[b.coords + base + v] = s.coords[v];
    }
    for (size_t k = 0; k < s.numeroDeIndices; ++k)
      ordem.push_back(static_cast<GLuint>(base + s.indices[k]));
    base += s.numeroDeVertices;
  }
  b.numeroDeIndices = static_cast<GLsizei>(ordem.size());
  glGenBuffers(1, &b.vertices);
  glGenBuffers(1, &b.indices);
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dados.size() * sizeof(float)), dados.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordem.size() * sizeof(GLuint)), ordem.data(),
               GL_STATIC_DRAW);
  return *blocos.emplace(hash, std::move(novo))->second;
}

// Only what differs from the block before is set, as the horizons' own series does.
void SerieDeHorizontes::desenhaBloco(const Bloco& b, DesenhoDoHorizonte::Serie& serie)
{
  const bool texturizado = b.lut != nullptr;
  DesenhoDoHorizonte::ajustaTabela(serie, b.lut);
  const bool alfa = b.forma == 0;
  DesenhoDoHorizonte::ajustaAlfa(serie, alfa);
  auto deslocamento = [](size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
  glVertexPointer(3, GL_FLOAT, 0, deslocamento(0));
  glNormalPointer(GL_FLOAT, 0, deslocamento(b.normais));
  if (alfa) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, deslocamento(b.cores));
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  if (texturizado) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 0, deslocamento(b.coords));
  } else {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  glDrawElements(GL_QUADS, b.numeroDeIndices, GL_UNSIGNED_INT, nullptr);
}

void SerieDeHorizontes::refazTrecho(const std::vector<Horizonte*>& horizontes, Trecho& trecho)
{
  trecho.blocos.clear();
  trecho.mudou = false;
  std::vector<Entrada> entradas;
  size_t vertices = 0;
  auto fecha = [&] {
    if (entradas.empty())
      return;
    trecho.blocos.push_back(&bloco(entradas));
    entradas.clear();
    vertices = 0;
  };
  for (size_t i = trecho.inicio; i < trecho.fim; ++i) {
    Horizonte* h = horizontes[i];
    const DesenhoDoHorizonte::Superficie s = h->superficieDoModo();
    if (s.numeroDeIndices == 0)
      continue;
    const GridVolumetrico& g = *static_cast<const Horizonte*>(h)->getGrid();
    Entrada e{{h, s.geracao, h->getLut1D(), h->getVisualizacao(), static_cast<double>(g.getCrosslineInicial()),
               static_cast<double>(g.getCrosslineIncremento()), static_cast<double>(g.getInlineInicial()),
               static_cast<double>(g.getInlineIncremento())},
              s,
              h->getLut1D()};
    const bool grande = s.numeroDeVertices > VERTICES_POR_BLOCO;
    if (!entradas.empty() && (grande || e.chave.lut != entradas.front().chave.lut ||
                              e.chave.forma != entradas.front().chave.forma ||
                              vertices + s.numeroDeVertices > VERTICES_POR_BLOCO))
      fecha();
    entradas.push_back(e);
    vertices += s.numeroDeVertices;
    if (grande)
      fecha();
  }
  fecha();
}

void SerieDeHorizontes::desenha(const std::vector<Horizonte*>& horizontes)
{
  const size_t k = seriesDoQuadro++;
  if (k >= series.size() || !series[k].valida || series[k].horizontes != horizontes)
    refazSerie(k, horizontes);
  Serie& kept = series[k];
  DesenhoDoHorizonte::Serie serie;
  bool aberta = false;
  for (Trecho& t : kept.trechos) {
    if (t.mudou)
      refazTrecho(kept.horizontes, t);
    for (Bloco* b : t.blocos) {
      b->usado = true;
      if (!aberta) {
        DesenhoDoHorizonte::abreSerie();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        aberta = true;
      }
      desenhaBloco(*b, serie);
    }
  }
  if (!aberta)
    return;
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  DesenhoDoHorizonte::fechaSerie(serie);
}
