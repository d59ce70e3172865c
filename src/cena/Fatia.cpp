// Shows one inline, crossline or time plane of a byte volume as a textured quad. The plane's codes
// are copied into an image with power-of-two sides, loaded into a 2D texture and coloured through
// a table in one of two ways: on path 0 a PaletaGL looks the colours up while drawing, on path 1
// pixel maps turn codes into colours at each upload. The type and position decide both the bytes
// read and the quad's corners, so a move refills the image, reloads the texture and recomputes the
// geometry, in that order. Building, loading, drawing and destroying a slice with a texture need a
// current OpenGL context.
#define GL_GLEXT_PROTOTYPES 1
#include "Fatia.h"

#include "EixoDeNos.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "GridVolumetrico.h"
#include "Lut1D.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

// Shared by all slices: -1 leaves the choice to escolheCaminho, 0 or 1 imposes that path. It is
// read at construction, so existing slices keep the path they have.
int Fatia::caminhoForcado = -1;

namespace {

// Indexed by tipo, so the order must follow the type constants. The same words are written by
// imprime and matched by leChaves: changing one makes texts already saved unreadable.
const char* const NOMES_TIPO[3] = {"INLINE", "CROSSLINE", "TEMPO"};

// The smallest power of two not below n (1 for n below 2).
int potenciaDeDois(int n)
{
  // The argument must not exceed 1 << 30, beyond which p would overflow int; alocaImagem refuses
  // larger sizes before calling. For example, 300 gives 512.
  int p = 1;
  while (p < n)
    p *= 2;
  return p;
}

// The volume's survey ranges, read without the notice of a change that its grid's own accessor
// gives.
GridVolumetrico limitesDoVolume(const VolumeUChar& v)
{
  int i0, i1, di, c0, c1, dc;
  float t0, t1, dt;
  v.getLimitesGrid(&i0, &i1, &di, &c0, &c1, &dc, &t0, &t1, &dt);
  return GridVolumetrico(i0, i1, di, c0, c1, dc, t0, t1, dt);
}

// Copies a w x h block of bytes, reading element (r, c) at origem[r * passoR + c * passoC] and
// writing it at destino[r * largura + c].
void copiaPlano(const unsigned char* origem, int64_t passoR, int64_t passoC, unsigned char* destino, int largura,
                int w, int h)
{
  // A row step of 1 comes from inline and crossline slices, whose rows are consecutive time
  // samples; time slices step a whole plane per row and take this branch.
  if (passoR != 1) {
    // Rows are read in order; each row is a gather at a fixed stride.
    for (int r = 0; r < h; ++r) {
      const unsigned char* o = origem + r * passoR;
      unsigned char* d = destino + static_cast<int64_t>(r) * largura;
      for (int c = 0; c < w; ++c)
        d[c] = o[c * passoC];
    }
    return;
  }
  // Columns are runs of the source: a transposition, tile by tile so that both sides stay in
  // cache.
  const int BLOCO = 32;
  // The last tile in each direction is cut by min, so sides that are not multiples of 32 are still
  // copied whole and nothing is written past w or h.
  for (int c0 = 0; c0 < w; c0 += BLOCO) {
    const int c1 = std::min(w, c0 + BLOCO);
    for (int r0 = 0; r0 < h; r0 += BLOCO) {
      const int r1 = std::min(h, r0 + BLOCO);
      for (int c = c0; c < c1; ++c) {
        const unsigned char* o = origem + c * passoC;
        unsigned char* d = destino + c;
        for (int r = r0; r < r1; ++r)
          d[static_cast<int64_t>(r) * largura] = o[r];
      }
    }
  }
}

// The column just right of a w x h image and the row just above it, inside a texture of rows
// largura long, repeat the image's last column and row. Linear filtering reaches half a texel
// past the last sample at the far edges of the quad; there it must meet the sample again, not
// the padding's code 0 (which would draw a fringe of the table's first colour).
void repeteBordas(unsigned char* imagem, int largura, int alturaTextura, int w, int h)
{
  if (w <= 0 || h <= 0)
    return;
  // When the image fills the texture's whole width there is no spare column to write, and clamping
  // to the edge repeats the last texel by itself.
  const bool coluna = w < largura;
  if (coluna)
    for (int r = 0; r < h; ++r) {
      unsigned char* linha = imagem + static_cast<int64_t>(r) * largura;
      linha[w] = linha[w - 1];
    }
  // Copying w + 1 bytes takes along the column just repeated, which fills the corner texel too;
  // the column therefore has to be done first.
  if (h < alturaTextura)
    std::memcpy(imagem + static_cast<int64_t>(h) * largura, imagem + static_cast<int64_t>(h - 1) * largura,
                static_cast<size_t>(coluna ? w + 1 : w));
}

} // namespace

// A slice without a volume has no image and no texture, and its zero normal makes
// interceptaSegmento report no hit.
Fatia::Fatia()
    : Objeto(Item::FATIA), volume(nullptr), volumeExibido(nullptr), lut(nullptr), tipo(INLINE), caminho(1),
      larguraImagem(0), alturaImagem(0), posicao(0), larguraTextura(0), alturaTextura(0), textura(0),
      coordTextura(), cantos(), inlineMin(0), inlineMax(0), crosslineMin(0), crosslineMax(0), tempoMin(0),
      tempoMax(0), normal()
{
  escolheCaminho();
  possuiGrid = true;
}

Fatia::Fatia(VolumeUChar* volume, Lut1D* lut, int tipo, int posicao)
    : Objeto(Item::FATIA), volume(volume), volumeExibido(volume), lut(lut), tipo(tipo), caminho(1),
      larguraImagem(0), alturaImagem(0), posicao(0), larguraTextura(0), alturaTextura(0), textura(0),
      coordTextura(), cantos(), inlineMin(0), inlineMax(0), crosslineMin(0), crosslineMax(0), tempoMin(0),
      tempoMax(0), normal()
{
  constroi(posicao);
}

// The base constructor reads its part of the text first, then leChaves reads the type and
// position, the same order in which imprime writes them.
Fatia::Fatia(FILE* arquivo, VolumeUChar* volume, Lut1D* lut)
    : Objeto(arquivo, Item::FATIA), volume(volume), volumeExibido(volume), lut(lut), tipo(INLINE), caminho(1),
      larguraImagem(0), alturaImagem(0), posicao(0), larguraTextura(0), alturaTextura(0), textura(0),
      coordTextura(), cantos(), inlineMin(0), inlineMax(0), crosslineMin(0), crosslineMax(0), tempoMin(0),
      tempoMax(0), normal()
{
  int lida = 0;
  leChaves(arquivo, &tipo, &lida);
  constroi(lida);
}

Fatia::~Fatia()
{
  if (textura != 0)
    glDeleteTextures(1, &textura);
}

// The order matters: the type is settled first because limita and alocaImagem pick their axes by
// it, the image must be filled before criaTextura uploads it, and atualizaGrid copies limits that
// calculaGeometria computes.
void Fatia::constroi(int posicaoPedida)
{
  if (tipo < INLINE || tipo > TEMPO)
    tipo = INLINE;
  escolheCaminho();
  posicao = limita(posicaoPedida);
  alocaImagem();
  preencheImagem();
  criaTextura();
  calculaGeometria();
  possuiGrid = true;
  atualizaGrid();
}

void Fatia::leChaves(FILE* arquivo, int* tipo, int* posicao)
{
  char chave[TextoPersistente::TAMANHO_PALAVRA], valor[TextoPersistente::TAMANHO_PALAVRA];
  if (!TextoPersistente::leChaveValor(arquivo, chave, valor))
    throw ExcecaoCargaObjetoPersistente("Fatia", "tipo");
  int t = -1;
  for (int k = 0; k < 3; ++k)
    if (std::strcmp(valor, NOMES_TIPO[k]) == 0)
      t = k;
  // A word that matches none of the three names leaves t at -1 and ends the loading, instead of
  // falling back to a type as constroi does for a number out of range.
  if (t < 0)
    throw ExcecaoCargaObjetoPersistente("Fatia", "tipo");
  *posicao = TextoPersistente::leInteiro(arquivo, "Fatia", "posicao");
  *tipo = t;
}

void Fatia::forcaCaminho(int c)
{
  // Any value other than 0 or 1 lifts the forcing.
  caminhoForcado = (c == 0 || c == 1) ? c : -1;
}

void Fatia::escolheCaminho()
{
  // A forced path wins over the availability test. The choice is not final: criaTextura goes over
  // to path 1 when the palette cannot be prepared, after the message below has been printed.
  caminho = caminhoForcado >= 0 ? caminhoForcado : (PaletaGL::disponivel() ? 0 : 1);
  std::fputs(caminho == 0 ? "\nRender: Nvidia (Color Table)\n" : "\nRender: Generico (Sem Color Table)\n", stdout);
}

int Fatia::limita(int n) const
{
  if (volume == nullptr)
    return std::max(n, 0);
  int nx, ny, nz;
  volume->getDimensoes(&nx, &ny, &nz);
  // The volume's first dimension is time, the second crossline and the third inline, so each type
  // counts its positions along its own axis.
  const int contagem = tipo == INLINE ? nz : tipo == CROSSLINE ? ny : nx;
  // The upper limit comes before the lower one, so an empty axis gives -1 and then 0. With 200
  // inlines, a request for 250 becomes 199.
  if (n >= contagem)
    n = contagem - 1;
  return std::max(n, 0);
}

void Fatia::alocaImagem()
{
  int nx = 0, ny = 0, nz = 0;
  if (volume != nullptr)
    volume->getDimensoes(&nx, &ny, &nz);
  // Columns run along crosslines, or along inlines in a crossline slice; rows run along time, or
  // along inlines in a time slice. preencheImagem and calculaGeometria rely on this same layout.
  larguraImagem = tipo == CROSSLINE ? nz : ny;
  alturaImagem = tipo == TEMPO ? nz : nx;
  // Checked before potenciaDeDois, which could not represent the next power of two in an int.
  if (larguraImagem > (1 << 30) || alturaImagem > (1 << 30))
    throw ExcecaoMemoriaInsuficiente("Imagem da fatia.");
  larguraTextura = potenciaDeDois(larguraImagem);
  alturaTextura = potenciaDeDois(alturaImagem);
  const int64_t n = static_cast<int64_t>(larguraTextura) * alturaTextura;
  // Beyond a terabyte no memory here could hold it; the allocator is not even asked.
  if (n <= (int64_t(1) << 40))
    imagem.reset(new (std::nothrow) unsigned char[static_cast<size_t>(n)]());
  else
    imagem.reset();
  if (!imagem)
    throw ExcecaoMemoriaInsuficiente("Imagem da fatia.");
  const double w = larguraImagem, h = alturaImagem;
  // The quad uses only the filled part of the texture: an image 300 wide in a texture of 512 ends
  // at s = 300 / 512, about 0.586.
  const double s = w / larguraTextura, t = h / alturaTextura;
  // The corners go origin, end of the columns, far corner, end of the rows; calculaGeometria lists
  // cantos in the same order, and desenhaQuad pairs them by index.
  const double coords[4][2] = {{0, 0}, {s, 0}, {s, t}, {0, t}};
  std::memcpy(coordTextura, coords, sizeof(coords));
}

void Fatia::preencheImagem()
{
  // Resolved again at each fill, so that a shown volume that no longer exists is replaced by the
  // slice's own before its bytes are read. The early returns below leave the image as it was.
  volumeExibido = getVolumeExibido();
  if (volume == nullptr || volumeExibido == nullptr || !imagem)
    return;
  const unsigned char* bytes = volumeExibido->getAmostras();
  int nx, ny, nz, vx, vy, vz;
  volumeExibido->getDimensoes(&nx, &ny, &nz);
  volume->getDimensoes(&vx, &vy, &vz);
  // A shown volume of other counts than the slice's own would be read outside its bytes.
  if (bytes == nullptr || nx != vx || ny != vy || nz != vz)
    return;
  const int64_t plano = static_cast<int64_t>(nx) * ny;
  // Sample (time, crossline, inline) is byte time + nx * crossline + nx * ny * inline. With nx =
  // 100 and ny = 50, inline 3 starts at byte 15000 and its crosslines lie 100 bytes apart.
  switch (tipo) {
  case INLINE: // row = time, column = crossline
    copiaPlano(bytes + plano * posicao, 1, nx, imagem.get(), larguraTextura, larguraImagem, alturaImagem);
    break;
  case CROSSLINE: // row = time, column = inline
    copiaPlano(bytes + static_cast<int64_t>(nx) * posicao, 1, plano, imagem.get(), larguraTextura, larguraImagem,
               alturaImagem);
    break;
  default: // row = inline, column = crossline
    copiaPlano(bytes + posicao, plano, nx, imagem.get(), larguraTextura, larguraImagem, alturaImagem);
    break;
  }
  repeteBordas(imagem.get(), larguraTextura, alturaTextura, larguraImagem, alturaImagem);
}

void Fatia::criaTextura()
{
  if (caminho == 0) {
    glActiveTexture(GL_TEXTURE0);
    if (!paleta)
      paleta.reset(new PaletaGL());
    // Giving up the palette here changes caminho for good, so later updates and draws of this
    // slice follow the generic path as well.
    if (!paleta->prepara()) {
      // Without a working shader the generic path does the job.
      paleta.reset();
      caminho = 1;
    }
  }
  if (textura == 0)
    glGenTextures(1, &textura);
  glBindTexture(GL_TEXTURE_2D, textura);
  if (caminho == 0) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    PaletaGL::carregaCodigos(larguraTextura, alturaTextura, imagem.get(), true);
    return;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamped, as on the colour-table path: a repeating texture would blend the first column and
  // row with the last ones (or with the padding) along the quad's edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, larguraTextura);
  // Rows are packed bytes. Under the default alignment of 4, a texture 2 texels wide would be read
  // with two bytes skipped after each row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The codes become RGB colours during the upload, through the pixel maps the context holds at
  // that moment; desenha sets the table's maps and sends the image again, so the colours of this
  // first load do not matter once a table is set.
  glTexImage2D(GL_TEXTURE_2D, 0, 3, larguraTextura, alturaTextura, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE,
               imagem.get());
  // Left in place, the row length would apply to later uploads of other images.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void Fatia::atualizaTextura()
{
  // Without a texture there is nothing to refresh, which lets the setters work on a slice built
  // without a volume.
  if (textura == 0)
    return;
  if (caminho == 0) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textura);
    PaletaGL::carregaCodigos(larguraTextura, alturaTextura, imagem.get(), false);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, textura);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, larguraTextura);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Replaces the contents without allocating again, which requires the size given to glTexImage2D;
  // alocaImagem runs once, from constroi, so the sizes agree.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, larguraTextura, alturaTextura, GL_COLOR_INDEX, GL_UNSIGNED_BYTE,
                  imagem.get());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void Fatia::calculaGeometria()
{
  volumeExibido = getVolumeExibido();
  if (volumeExibido == nullptr)
    return;
  // Each texel is one node's cell: the quad spans the cells, half a cell beyond the first and the
  // last nodes, so that texel k's centre falls on node k's position, where the pick and the
  // objects on the grid put it.
  const GridVolumetrico g = limitesDoVolume(*volumeExibido);
  const EixoDeNos inlines = EixoDeNos::inlines(g), crosslines = EixoDeNos::crosslines(g),
                  tempos = EixoDeNos::tempos(g);
  // The limits are those of the nodes while the quad reaches the cells' edges: crosslines 100 to
  // 140 in steps of 10 keep 100 and 140 here, and the quad spans 95 to 145.
  inlineMin = g.getInlineInicial();
  inlineMax = g.getInlineFinal();
  crosslineMin = g.getCrosslineInicial();
  crosslineMax = g.getCrosslineFinal();
  tempoMin = g.getTempoInicial();
  tempoMax = g.getTempoFinal();
  const double i0 = inlines.inicioDasCelulas(), i1 = inlines.fimDasCelulas();
  const double c0 = crosslines.inicioDasCelulas(), c1 = crosslines.fimDasCelulas();
  const double t0 = tempos.inicioDasCelulas(), t1 = tempos.fimDasCelulas();
  normal[0] = normal[1] = normal[2] = 0;
  // Scene x is time, y crossline and z inline. Each case fixes its own axis at the position's
  // coordinate, collapses that axis's limits to the one value and points the normal along it.
  if (tipo == INLINE) {
    const double e = inlines.posicao(posicao);
    const double c[4][3] = {{t0, c0, e}, {t0, c1, e}, {t1, c1, e}, {t1, c0, e}};
    std::memcpy(cantos, c, sizeof(c));
    inlineMin = inlineMax = static_cast<int>(std::lround(e));
    normal[2] = 1;
  } else if (tipo == CROSSLINE) {
    const double e = crosslines.posicao(posicao);
    const double c[4][3] = {{t0, e, i0}, {t0, e, i1}, {t1, e, i1}, {t1, e, i0}};
    std::memcpy(cantos, c, sizeof(c));
    crosslineMin = crosslineMax = static_cast<int>(std::lround(e));
    normal[1] = 1;
  } else {
    const double e = tempos.posicao(posicao);
    const double c[4][3] = {{e, c0, i0}, {e, c1, i0}, {e, c1, i1}, {e, c0, i1}};
    std::memcpy(cantos, c, sizeof(c));
    tempoMin = tempoMax = static_cast<float>(e);
    normal[0] = 1;
  }
}

void Fatia::atualizaGrid()
{
  // Only the limits are copied; the grid's increments are not touched here.
  grid.setInlineInicial(inlineMin);
  grid.setInlineFinal(inlineMax);
  grid.setCrosslineInicial(crosslineMin);
  grid.setCrosslineFinal(crosslineMax);
  grid.setTempoInicial(tempoMin);
  grid.setTempoFinal(tempoMax);
}

void Fatia::imprime(FILE* arquivo)
{
  Objeto::imprime(arquivo);
  // leChaves expects the type first and then the position, so the order of these two lines is part
  // of the format.
  TextoPersistente::escrevePalavra(arquivo, "tipo", NOMES_TIPO[tipo]);
  TextoPersistente::escreveInteiro(arquivo, "posicao", posicao);
}

bool Fatia::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaObjeto(marca);
  // The mark takes in the same two values that imprime adds to the base's text; a value added
  // there has to be added here for its changes to show in the mark.
  marca.valor(tipo);
  marca.valor(posicao);
  return true;
}

void Fatia::getDescricao(char* descricao)
{
  // The number shown is the line number or the time, not the index posicao: the limits of the
  // slice's own axis are equal, so the minimum is its coordinate.
  int numero = tipo == INLINE ? inlineMin : tipo == CROSSLINE ? crosslineMin : TextoPersistente::truncaInteiro(tempoMin);
  std::snprintf(descricao, Item::TAMANHO_DESCRICAO, "Volume: %s\n%s_%d\nLut1D: %s\n",
                volume ? volume->getNome() : "indefinido", NOMES_TIPO[tipo], numero,
                lut ? lut->getNome() : "indefinido");
}

void Fatia::desenhaQuad() const
{
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    glTexCoord2dv(coordTextura[k]);
    glVertex3dv(cantos[k]);
  }
  glEnd();
}

void Fatia::desenha(OpcoesDesenho*)
{
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  if (caminho == 0) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textura);
    // The environment mode belongs to the texture unit, not to the texture, so other drawing may
    // have changed it since criaTextura.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The texture holds bare codes on this path, so a changed table needs only the table loaded,
    // with no new upload of the image.
    if (lut != nullptr)
      paleta->carregaTabela(lut);
    paleta->ativa(larguraTextura, alturaTextura);
    desenhaQuad();
    paleta->desativa();
    glDisable(GL_TEXTURE_2D);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, textura);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor3f(1, 1, 1);
  if (lut != nullptr) {
    // One entry for each of the 256 values a byte code can take, in a separate map per channel as
    // glPixelMapfv wants them.
    GLfloat mapas[4][256];
    for (int i = 0; i < 256; ++i)
      lut->getCorOpacidade(i, &mapas[0][i], &mapas[1][i], &mapas[2][i], &mapas[3][i]);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 256, mapas[0]);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 256, mapas[1]);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 256, mapas[2]);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 256, mapas[3]);
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    // The maps act only during a transfer, so they must be in place before the image is sent;
    // every draw with a table pays for a full upload.
    atualizaTextura();
  }
  desenhaQuad();
  // Turned off again so that pixel transfers made elsewhere are not passed through this table.
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  glDisable(GL_TEXTURE_2D);
}

void Fatia::desenhaSelecao(OpcoesDesenho*)
{
  // The id is pushed before the kind, the order in which a hit record lists them and the one the
  // horizon's selection uses.
  glPushName(static_cast<GLuint>(ScnManipulatable::getId()));
  glPushName(static_cast<GLuint>(Item::getTipo()));
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k)
    glVertex3dv(cantos[k]);
  glEnd();
  glPopName();
  glPopName();
}

bool Fatia::interceptaSegmento(double x0, double y0, double z0, double x1, double y1, double z1, double* x,
                               double* y, double* z, double* t)
{
  const double d[3] = {x1 - x0, y1 - y0, z1 - z0};
  // Zero when the segment runs parallel to the slice, or when the slice has no geometry yet and
  // its normal is still 0.
  const double denominador = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
  if (denominador == 0)
    return false;
  const double numerador =
      (cantos[0][0] - x0) * normal[0] + (cantos[0][1] - y0) * normal[1] + (cantos[0][2] - z0) * normal[2];
  *t = numerador / denominador;
  // Written as a negation so that a NaN is rejected too. For a time slice at 100 and a segment
  // from time 0 to 400, t is 0.25 and the segment crosses it.
  if (!(*t >= 0 && *t <= 1) || volume == nullptr)
    return false;
  const GridVolumetrico g = limitesDoVolume(*volume);
  *x = EixoDeNos::tempos(g).noMaisProximo(x0 + *t * d[0]);
  *y = EixoDeNos::crosslines(g).noMaisProximo(y0 + *t * d[1]);
  *z = EixoDeNos::inlines(g).noMaisProximo(z0 + *t * d[2]);
  const bool tempoDentro = tempoMin <= *x && *x <= tempoMax;
  const bool crosslineDentro = crosslineMin <= *y && *y <= crosslineMax;
  const bool inlineDentro = inlineMin <= *z && *z <= inlineMax;
  // The slice's own axis is not tested: the point is on the plane by construction, and rounding,
  // such as the float kept in tempoMin, could make an exact comparison fail.
  if (tipo == INLINE)
    return tempoDentro && crosslineDentro;
  if (tipo == CROSSLINE)
    return tempoDentro && inlineDentro;
  return crosslineDentro && inlineDentro;
}

// The box is flat, with equal limits on the slice's own axis, and it follows the nodes, so the
// quad drawn reaches half a cell further on the other two axes.
void Fatia::caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
  *xmin = tempoMin;
  *xmax = tempoMax;
  *ymin = crosslineMin;
  *ymax = crosslineMax;
  *zmin = inlineMin;
  *zmax = inlineMax;
}

bool Fatia::translate(double dx, double dy, double dz)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (volume == nullptr)
    return true;
  int i0, i1, di, c0, c1, dc;
  float t0, t1, dt;
  volume->getLimitesGrid(&i0, &i1, &di, &c0, &c1, &dc, &t0, &t1, &dt);
  // The displaced coordinate is turned back into an index along the slice's axis; the other two
  // displacements are ignored. With t0 = 0, dt = 4 and a slice at time 8, dx = 5 gives 13 / 4 =
  // 3.25. A zero increment gives position 0.
  double quociente;
  if (tipo == TEMPO)
    quociente = dt != 0 ? (tempoMin + dx - t0) / dt : 0;
  else if (tipo == CROSSLINE)
    quociente = dc != 0 ? (crosslineMin + dy - c0) / dc : 0;
  else
    quociente = di != 0 ? (inlineMin + dz - i0) / di : 0;
  setPosicao(TextoPersistente::truncaInteiro(quociente));
  return true;
}

bool Fatia::setBox(double, double, double, double, double, double)
{
  const MudancasDoTexto::Aviso aviso(this);
  // A slice cannot be resized, so each box is refused and nothing but the position can be changed
  // by manipulation.
  return false;
}

void Fatia::getBox(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax)
{
  // The two methods order their arguments differently: here the three minima come first, there
  // each axis gives its minimum and maximum together.
  caixaEnvolvente(xmin, xmax, ymin, ymax, zmin, zmax);
}

bool Fatia::accepts(int mode, bool x, bool y, bool z)
{
  if (mode != 0)
    return false;
  // Movement is accepted only along the axis translate reads for this type.
  return tipo == TEMPO ? x : tipo == CROSSLINE ? y : z;
}

VolumeUChar* Fatia::getVolume() const
{
  return volume;
}

VolumeUChar* Fatia::getVolumeExibido() const
{
  // The pointer itself cannot tell whether its volume still exists, so the handle kept by
  // setVolumeExibido is asked; the slice's own volume is returned without that question.
  if (volumeExibido != volume && !Observavel::existe(vidaExibido))
    return volume;
  return volumeExibido;
}

Lut1D* Fatia::getLut1D() const
{
  return lut;
}

int Fatia::getTipo() const
{
  return tipo;
}

int Fatia::getPosicao() const
{
  return posicao;
}

int Fatia::getCaminho() const
{
  return caminho;
}

void Fatia::setLut1D(Lut1D* l)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  // No upload is needed here, since desenha reads the table each time it draws.
  lut = l;
}

void Fatia::setVolumeExibido(VolumeUChar* v)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  volumeExibido = v;
  // Kept together with the pointer and before the refill, because preencheImagem asks
  // getVolumeExibido, which consults this handle.
  vidaExibido = v != nullptr ? v->getVida() : std::weak_ptr<bool>();
  preencheImagem();
  atualizaTextura();
}

void Fatia::setPosicao(int n)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (n == posicao)
    return;
  // The position is limited before anything uses it: the image, the corners and the grid limits
  // are all derived from it, and atualizaGrid comes last because it copies what calculaGeometria
  // leaves.
  posicao = limita(n);
  preencheImagem();
  atualizaTextura();
  calculaGeometria();
  atualizaGrid();
}

void Fatia::getTamanhoImagem(int* largura, int* altura) const
{
  *largura = larguraImagem;
  *altura = alturaImagem;
}

void Fatia::getTamanhoTextura(int* largura, int* altura) const
{
  *largura = larguraTextura;
  *altura = alturaTextura;
}

const unsigned char* Fatia::getImagem() const
{
  // Rows are larguraTextura bytes long, not larguraImagem, so sample (r, c) is at r *
  // larguraTextura + c. The slice keeps ownership.
  return imagem.get();
}

GLuint Fatia::getTextura() const
{
  return textura;
}

void Fatia::getCanto(int k, double* s, double* t, double* x, double* y, double* z) const
{
  *s = coordTextura[k][0];
  *t = coordTextura[k][1];
  *x = cantos[k][0];
  *y = cantos[k][1];
  *z = cantos[k][2];
}

void Fatia::getNormal(double* nx, double* ny, double* nz) const
{
  *nx = normal[0];
  *ny = normal[1];
  *nz = normal[2];
}
