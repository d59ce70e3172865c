// Turns a horizon's per-node arrays into vertex and index arrays and draws them with
// fixed-function OpenGL. Drawing, selection and superficie all go through malha, which keeps one
// mesh per form and rebuilds it only when its inputs no longer match. Shaded drawing runs as a
// series: abreSerie makes the common setting, desenhaNaSerie draws each horizon while a shared
// Serie records what is already set, and fechaSerie undoes it. Selection and contour lines stand
// outside the series and save the attributes they change.
#define GL_GLEXT_PROTOTYPES 1
#include "DesenhoDoHorizonte.h"

#include "GridVolumetrico.h"
#include "Lut1D.h"
#include "TexturasDeTabelas.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

DesenhoDoHorizonte::DesenhoDoHorizonte() = default;

DesenhoDoHorizonte::~DesenhoDoHorizonte() = default;

struct DesenhoDoHorizonte::MalhaGL {
  bool valida = false;
  uint64_t versao = 0;
  uint64_t geracao = 0;
  int incrementoInline = 0, incrementoCrossline = 0;
  float tempoInicial = 0, tempoFinal = 0;
  std::vector<float> vertices, normais, cores, coords;
  std::vector<GLuint> indices;
};

const DesenhoDoHorizonte::MalhaGL& DesenhoDoHorizonte::malha(int forma, const Nos& nos)
{
  if (!malhas[forma])
    malhas[forma].reset(new MalhaGL());
  MalhaGL& m = *malhas[forma];
  const int di = std::max(1, nos.incrementoInline), dc = std::max(1, nos.incrementoCrossline);
  const GridVolumetrico& grid = *nos.grid;
  const float t0 = grid.getTempoInicial(), t1 = grid.getTempoFinal();
  const int linhas = nos.linhas, colunas = nos.colunas;
  auto no = [colunas](int linha, int coluna) { return static_cast<int64_t>(linha) * colunas + coluna; };
  auto definido = [&](int linha, int coluna) { return nos.atributos[no(linha, coluna)] >= 0; };
  // Only form 1 depends on the time range, because its texture coordinates are computed from t0
  // and t1; form 0 takes them from the attributes and survives a change of range.
  if (m.valida && m.versao == nos.versao && m.incrementoInline == di && m.incrementoCrossline == dc &&
      (forma == 0 || (m.tempoInicial == t0 && m.tempoFinal == t1)))
    return m;
  static std::atomic<uint64_t> geracoes{0};
  m.valida = true;
  // The counter is shared by every drawing and incremented before use, so the first mesh gets 1
  // and 0 stays free to mean no surface.
  m.geracao = ++geracoes;
  m.versao = nos.versao;
  m.incrementoInline = di;
  m.incrementoCrossline = dc;
  m.tempoInicial = t0;
  m.tempoFinal = t1;
  m.vertices.clear();
  m.normais.clear();
  m.cores.clear();
  m.coords.clear();
  m.indices.clear();
  // One vertex per display node: rows 1, 1 + di, ... and columns 1, 1 + dc, ...
  const int nr = linhas > 1 ? (linhas - 1 + di - 1) / di : 0;
  const int nc = colunas > 1 ? (colunas - 1 + dc - 1) / dc : 0;
  const size_t n = static_cast<size_t>(nr) * nc;
  m.vertices.reserve(3 * n);
  m.normais.reserve(3 * n);
  m.coords.reserve(n);
  if (forma == 0)
    m.cores.reserve(4 * n);
  // A flat horizon maps every height to the table's first entry.
  const float f = t1 != t0 ? 0.99f / (t1 - t0) : 0.0f;
  // Appends one vertex to the parallel arrays, which must grow together because one index
  // addresses them all. A negative alfa means that the form has no colours, and m.cores is then
  // left alone.
  auto acrescenta = [&m](float altura, int r, int c, float alfa, float coord, int64_t i, const Nos& h) {
    m.vertices.insert(m.vertices.end(), {altura, float(c), float(r)});
    m.normais.insert(m.normais.end(), {h.normalX[i], h.normalY[i], h.normalZ[i]});
    m.coords.push_back(coord);
    if (alfa >= 0)
      m.cores.insert(m.cores.end(), {1.0f, 1.0f, 1.0f, alfa});
  };
  for (int r = 1; r < linhas; r += di)
    for (int c = 1; c < colunas; c += dc) {
      const int64_t i = no(r, c);
      if (forma == 0) {
        // Undefined nodes still get a vertex, so that indice can compute positions by arithmetic
        // alone; no quad refers to these, since undefined corners receive vertices of their own
        // below.
        const bool def = nos.atributos[i] >= 0;
        acrescenta(def ? nos.alturas[i] : 0.0f, r, c, def ? 1.0f : 0.0f, def ? nos.atributos[i] / 255.0f : 0.5f, i,
                   nos);
      } else {
        // Heights from t0 to t1 map to 0 to 0.99, short of the table's end: with t0 = 1000 and t1
        // = 2000, a height of 1500 gives 0.495.
        const float v = nos.alturasVertices[i];
        acrescenta(v, r, c, -1.0f, (v - t0) * f, i, nos);
      }
    }
  // Position of a display node's vertex, valid only for rows and columns the loop above visited.
  // With linhas = 10 and di = 4 the rows are 1, 5 and 9, so nr is 3 and row 5 is vertex row 1.
  auto indice = [&](int r, int c) { return static_cast<GLuint>(((r - 1) / di) * nc + (c - 1) / dc); };
  for (int r = 1; r < linhas - di; r += di)
    for (int c = 1; c < colunas - dc; c += dc) {
      if (forma == 0) {
        // The corners in order; an undefined corner becomes a transparent vertex of its own at
        // the mean height of the defined ones.
        const int cantos[4][2] = {{r, c}, {r, c + dc}, {r + di, c + dc}, {r + di, c}};
        float soma = 0;
        int definidos = 0;
        for (const auto& k : cantos)
          if (definido(k[0], k[1])) {
            soma += nos.alturas[no(k[0], k[1])];
            ++definidos;
          }
        // A cell without a defined corner is skipped, which also keeps the mean below from
        // dividing by 0.
        if (definidos == 0)
          continue;
        for (const auto& k : cantos) {
          if (definido(k[0], k[1])) {
            m.indices.push_back(indice(k[0], k[1]));
          } else {
            // The index is taken before the vertex is appended, when the current count is exactly
            // the position it will get. With defined heights 100, 110 and 120, the fourth corner
            // lies at 110.
            m.indices.push_back(static_cast<GLuint>(m.coords.size()));
            acrescenta(soma / definidos, k[0], k[1], 0.0f, 0.5f, no(k[0], k[1]), nos);
          }
        }
      } else {
        // The cells of the height strips: a defined node whose four vertex heights exist.
        const float* v = nos.alturasVertices;
        if (!definido(r, c) || v[no(r, c)] == -1.0f || v[no(r + di, c)] == -1.0f || v[no(r, c + dc)] == -1.0f ||
            v[no(r + di, c + dc)] == -1.0f)
          continue;
        // These corners go round the cell in the opposite sense to form 0's cantos, which matters
        // to any state that tells front faces from back faces.
        m.indices.insert(m.indices.end(), {indice(r, c), indice(r + di, c), indice(r + di, c + dc), indice(r, c + dc)});
      }
    }
  return m;
}

DesenhoDoHorizonte::Superficie DesenhoDoHorizonte::superficie(int forma, const Nos& nos)
{
  // The pointers lead into the mesh's own vectors: they hold until this form is rebuilt or the
  // drawing is destroyed. A caller with its own buffers compares geracao to know when to copy
  // again.
  const MalhaGL& m = malha(forma, nos);
  Superficie s;
  s.vertices = m.vertices.data();
  s.normais = m.normais.data();
  s.cores = forma == 0 ? m.cores.data() : nullptr;
  s.coords = m.coords.data();
  s.indices = m.indices.data();
  s.numeroDeVertices = m.coords.size();
  s.numeroDeIndices = m.indices.size();
  s.geracao = m.geracao;
  return s;
}

void DesenhoDoHorizonte::desenhaMalha(int forma, const Nos& nos, bool comNormais, bool texturizado)
{
  const MalhaGL& m = malha(forma, nos);
  if (m.indices.empty())
    return;
  glEnableClientState(GL_VERTEX_ARRAY);
  // These are addresses in client memory, so no buffer object may be bound to the array or element
  // targets; OpenGL would read them as offsets into it.
  glVertexPointer(3, GL_FLOAT, 0, m.vertices.data());
  if (comNormais) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, m.normais.data());
  }
  // The selection passes comNormais false and form 1 has an empty colour array, so colours are
  // enabled only for the shaded form 0.
  if (forma == 0 && comNormais) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, m.cores.data());
  }
  if (texturizado) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 0, m.coords.data());
  }
  glDrawElements(GL_QUADS, static_cast<GLsizei>(m.indices.size()), GL_UNSIGNED_INT, m.indices.data());
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void DesenhoDoHorizonte::empilhaReticulado(const GridVolumetrico& grid)
{
  // A vertex (height, column, row) lands on the scene point (height, crossline, inline).
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // OpenGL applies the last transformation first: the vertex is scaled, then moved. With first
  // inline 100 and increment 2, row 3 lands on inline 106. The caller has to pop the matrix.
  glTranslated(0, grid.getCrosslineInicial(), grid.getInlineInicial());
  glScaled(1, grid.getCrosslineIncremento(), grid.getInlineIncremento());
}

void DesenhoDoHorizonte::abreSerie()
{
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  // The lattice matrix scales the normals along with the vertices, so they must be brought back to
  // unit length for the lighting.
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

// A change of what the context holds between draws costs the driver a new look at its whole
// setting on the next draw, even when the setting comes back to the one before: only what
// differs from the horizon before is set.
void DesenhoDoHorizonte::desenhaNaSerie(const Nos& nos, Serie& serie)
{
  Lut1D* lut = nos.lut;
  const int visualizacao = nos.visualizacao;
  const bool texturizado = lut != nullptr;
  ajustaTabela(serie, lut);
  empilhaReticulado(*nos.grid);
  // Any other mode draws nothing, though the table setting above has already been recorded in the
  // series.
  if (visualizacao == 0 || visualizacao == 1) {
    ajustaAlfa(serie, visualizacao == 0);
    desenhaMalha(visualizacao, nos, true, texturizado);
  }
  glPopMatrix();
}

void DesenhoDoHorizonte::ajustaTabela(Serie& serie, Lut1D* lut)
{
  const bool texturizado = lut != nullptr;
  // A new Serie holds -1, which equals neither 0 nor 1, so the first surface always sets the
  // state.
  if (serie.textura != int{texturizado}) {
    if (texturizado)
      glEnable(GL_TEXTURE_1D);
    else
      glDisable(GL_TEXTURE_1D);
    serie.textura = texturizado;
  }
  // The colour the vertices take where the form gives none (a draw from colour arrays leaves the
  // current one undefined).
  glColor4f(1, 1, 1, 1);
  // The series remembers whether texturing is on but not which table is bound, so each textured
  // surface binds its own.
  if (texturizado) {
    TexturasDeTabelas::vincula(*lut);
    serie.vinculada = true;
  }
}

void DesenhoDoHorizonte::ajustaAlfa(Serie& serie, bool alfa)
{
  if (serie.alfa == int{alfa})
    return;
  if (alfa) {
    // Vertex alpha falls from 1 at a defined corner to 0 at an undefined one, so the test trims
    // the surface about halfway along such an edge instead of drawing down to it.
    glAlphaFunc(GL_GREATER, 0.5f);
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  serie.alfa = alfa;
}

void DesenhoDoHorizonte::fechaSerie(const Serie& serie)
{
  if (serie.alfa == 1)
    glDisable(GL_ALPHA_TEST);
  // The flag stays set once any surface had a table, even when the last one had none and texturing
  // is already off.
  if (serie.vinculada)
    glBindTexture(GL_TEXTURE_1D, 0);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_NORMALIZE);
}

void DesenhoDoHorizonte::desenhaSelecao(const Nos& nos, unsigned int id, unsigned int tipo)
{
  if (nos.atributos == nullptr)
    return;
  // Saves the matrix mode, which empilhaReticulado changes to modelview.
  glPushAttrib(GL_TRANSFORM_BIT);
  empilhaReticulado(*nos.grid);
  glPushName(static_cast<GLuint>(id));
  glPushName(static_cast<GLuint>(tipo));
  desenhaMalha(1, nos, false, false);
  glPopName();
  glPopName();
  // The matrix is popped while the mode is still modelview; restoring the attributes first could
  // pop another stack.
  glPopMatrix();
  glPopAttrib();
}

void DesenhoDoHorizonte::desenhaCurvasDeNivel(const std::vector<Curva>& curvas)
{
  glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glLineWidth(4);
  for (const Curva& curva : curvas) {
    if (curva.selecionada)
      glColor3f(1, 0, 0);
    else
      glColor3f(0, 0, 0);
    glBegin(GL_LINES);
    for (int s = 0; s < curva.numero; ++s) {
      // Each segment takes four floats, column and row of both ends, so segment 2 starts at
      // element 8. No matrix is pushed here: the points are read in the modelview matrix current
      // at the call.
      const float* p = curva.segmentos + 4 * s;
      glVertex3f(curva.nivel, p[0], p[1]);
      glVertex3f(curva.nivel, p[2], p[3]);
    }
    glEnd();
  }
  glPopAttrib();
}
