#include "ComandosDaCamera.h"

#include "GridVolumetrico.h"
#include "TarnCamera.h"
#include "kel.h"

#include <cmath>
#include <string>

ComandosDaCamera::ComandosDaCamera(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

TarnCamera* ComandosDaCamera::criaCamera()
{
  TarnCamera* camera = new TarnCamera();
  camera->setBox(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  camera->setAngle(20.0f);
  camera->setOrtho(false);
  return camera;
}

void ComandosDaCamera::caixaDoProjeto()
{
  janela.setGrid(janela.getGrid());
}

void ComandosDaCamera::enquadra()
{
  caixaDoProjeto();
  janela.getCamera()->fit();
  janela.redesenha();
}

void ComandosDaCamera::vistaPadrao(float dx, float dy, float dz, float ux, float uy, float uz)
{
  caixaDoProjeto();
  janela.getCamera()->reset();
  janela.getCamera()->setAutofit(true);
  janela.getCamera()->setDop(dx, dy, dz);
  janela.getCamera()->setFitFactor(0.7f);
  janela.getCamera()->setUp(ux, uy, uz);
  janela.getCamera()->fit();
  janela.redesenha();
}

void ComandosDaCamera::vistaEsquerda()
{
  vistaPadrao(0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f);
}

void ComandosDaCamera::vistaDireita()
{
  vistaPadrao(0.0f, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f);
}

void ComandosDaCamera::vistaSuperior()
{
  vistaPadrao(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
}

void ComandosDaCamera::vistaIsometrica()
{
  vistaPadrao(1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 0.0f);
}

void ComandosDaCamera::projecaoPerspectiva()
{
  janela.getCamera()->setOrtho(false);
  janela.redesenha();
}

void ComandosDaCamera::projecaoOrtografica()
{
  janela.getCamera()->setOrtho(true);
  janela.redesenha();
}

void ComandosDaCamera::zoomIn()
{
  janela.getCamera()->pushZoom(1.0f / 0.7f, 0.5f, 0.5f);
  janela.redesenha();
}

void ComandosDaCamera::zoomOut()
{
  janela.getCamera()->pushZoom(0.7f, 0.5f, 0.5f);
  janela.redesenha();
}

void ComandosDaCamera::fatoresDeEscala()
{
  // The axis name goes into a format: a '%' in it stands for itself.
  std::string eixo;
  for (const char* c = janela.getRotuloEixo(); c && *c; ++c)
    eixo += *c == '%' ? std::string("%%") : std::string(1, *c);
  const std::string formato =
      "Fatores de Escala\nInline = %20.10%g\nCrossline = %20.10%g\n" + eixo + " = %20.10%g\n";
  float x, y, z;
  janela.getCamera()->getEscalas(&x, &y, &z);
  float novoX = x, novoY = y, novoZ = z;
  const int r = KelFormattedInput(formato.c_str(), &novoZ, &novoY, &novoX);
  if (r == -1)
    return;
  auto valido = [](float f) { return std::isfinite(f) && f > 0.0f; };
  if (r != 3 || !valido(novoX) || !valido(novoY) || !valido(novoZ)) {
    KelMessage("Tarn", "Fator de escala inválido.");
    return;
  }
  janela.getCamera()->setEscalas(novoX, novoY, novoZ);
  enquadra();
}
