// The drawing of a horizon in the 3D view: the two surface forms (0 by value, 1 by height) as
// vertex and index arrays, rebuilt when the nodes, the increments or the time range changed
// since they were made, the selection names, and the contour lines. It reads the horizon's
// per-node arrays as the horizon hands them, and the rest through its public operations.
#ifndef DESENHODOHORIZONTE_H
#define DESENHODOHORIZONTE_H

#include <cstdint>
#include <memory>

class Horizonte;

class DesenhoDoHorizonte {
public:
  // The horizon's per-node arrays (node (r, c) is element r * colunas + c), read only, and the
  // count of their changes.
  struct Nos {
    const float* alturas;
    const float* alturasVertices;
    const int* atributos;
    const float* normalX;
    const float* normalY;
    const float* normalZ;
    int linhas, colunas;
    uint64_t versao;
  };

  DesenhoDoHorizonte();
  DesenhoDoHorizonte(const DesenhoDoHorizonte&) = delete;
  DesenhoDoHorizonte& operator=(const DesenhoDoHorizonte&) = delete;
  ~DesenhoDoHorizonte();

  // See Horizonte::desenha, desenhaSelecao and desenhaCurvasDeNivel.
  void desenha(Horizonte& h, const Nos& nos);
  void desenhaSelecao(Horizonte& h, const Nos& nos);
  static void desenhaCurvasDeNivel(const Horizonte& h);

private:
  struct MalhaGL;
  const MalhaGL& malha(int forma, Horizonte& h, const Nos& nos);
  void desenhaMalha(int forma, Horizonte& h, const Nos& nos, bool comNormais, bool texturizado);
  // Pushes the modelview matrix and maps the lattice onto the scene.
  static void empilhaReticulado(Horizonte& h);

  std::unique_ptr<MalhaGL> malhas[2];
};

#endif
