/*
 * Keeps what a concrete renderer draws from and gives each optional feature a default that does
 * nothing. The setters store the pointers without copying or freeing, so the caller keeps
 * ownership and the objects must outlive their use here. Normals, lighting and limits are ignored,
 * and the first two reported as absent, until a subclass overrides them.
 */
#include "VisualizadorVolumetrico.h"

#include <GL/gl.h>

VisualizadorVolumetrico::VisualizadorVolumetrico()
    : volume(nullptr), auxiliar(0), lut1D(nullptr), lut2D(nullptr), altaQualidade(0)
{
}

VisualizadorVolumetrico::~VisualizadorVolumetrico() = default;

void VisualizadorVolumetrico::setVolume(VolumeUChar* v, int)
{
  volume = v;
}

void VisualizadorVolumetrico::setAuxiliar(int valor)
{
  auxiliar = valor;
}

void VisualizadorVolumetrico::setNormais(int, int, int, const unsigned char*) {}

void VisualizadorVolumetrico::setLut1D(Lut1D* lut)
{
  lut1D = lut;
}

void VisualizadorVolumetrico::setLut2D(Lut2D* lut)
{
  lut2D = lut;
}

void VisualizadorVolumetrico::modoInterativo()
{
  altaQualidade = 0;
}

void VisualizadorVolumetrico::modoQualidade()
{
  altaQualidade = 1;
}

void VisualizadorVolumetrico::ligaIluminacao() {}

void VisualizadorVolumetrico::desligaIluminacao() {}

bool VisualizadorVolumetrico::iluminacaoLigada()
{
  return false;
}

void VisualizadorVolumetrico::calculaNormais(int) {}

bool VisualizadorVolumetrico::temNormais()
{
  return false;
}

void VisualizadorVolumetrico::setLimites(int, int, int, int, int, int) {}

// Needs a current context, and leaves these settings changed for whatever is drawn next.
void VisualizadorVolumetrico::preparaEstado()
{
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
}
