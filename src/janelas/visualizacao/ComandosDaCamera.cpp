/*
 * Declares the view's camera buttons and the menu item for the scale factors, and carries them out
 * on the window's camera. The methods change the camera and then have the window redraw; the fit
 * and the standard views first give the window its grid again. The four views differ only in the
 * vectors they pass to vistaPadrao, and new scale factors end in enquadra, so the view is fitted
 * again.
 */
#include "ComandosDaCamera.h"

#include "GridVolumetrico.h"
#include "TarnCamera.h"
#include "kel.h"

#include <cmath>
#include <string>

ComandosDaCamera::ComandosDaCamera(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

TarnCamera* ComandosDaCamera::criaCamera()
{
  // The caller receives the new camera and its ownership; no pointer to it is kept here. It starts
  // in perspective, with a box of side 1 centred on the origin.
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
  // The reset comes before the setters so that it cannot undo them, and the fit comes last so that
  // it works with the new direction, up vector and factor.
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
  // The direction lies along x, so the up vector of the other views, -x, would be parallel to it;
  // y is used instead.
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
  // The factors of zoomIn and zoomOut are reciprocals, about 1.43 and 0.7, so one step each way
  // multiplies to 1.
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
  // The arguments follow the lines of the text, not x, y, z: Inline fills novoZ, Crossline novoY
  // and the named axis novoX. They start with the current scales.
  const int r = KelFormattedInput(formato.c_str(), &novoZ, &novoY, &novoX);
  // This result leaves the scales alone without a message, so it is tested before the check for
  // three values read.
  if (r == -1)
    return;
  // Zero, negative, infinite and NaN factors are refused, and one bad value rejects all three, so
  // the camera never gets a partial change.
  auto valido = [](float f) { return std::isfinite(f) && f > 0.0f; };
  if (r != 3 || !valido(novoX) || !valido(novoY) || !valido(novoZ)) {
    KelMessage("Tarn", "Fator de escala inválido.");
    return;
  }
  janela.getCamera()->setEscalas(novoX, novoY, novoZ);
  enquadra();
}

void ComandosDaCamera::declaraComandos(std::vector<ComandoDaVisualizacao>& c)
{
  using C = ComandoDaVisualizacao;
  struct Botao {
    int id;
    const char *titulo, *dica, *imagem;
    void (ComandosDaCamera::*comando)();
    bool separado;
  };
  const Botao botoes[] = {
      {22, "Proj. Perspectiva", "Projeção Perspectiva", "perspective", &ComandosDaCamera::projecaoPerspectiva, false},
      {23, "Proj. Ortografica", "Projeção Ortográfica", "orthographic", &ComandosDaCamera::projecaoOrtografica, false},
      {21, "Vista Isometrica", "Vista Isométrica", "isometric_isometric_green", &ComandosDaCamera::vistaIsometrica,
       true},
      {18, "Vista Esquerda", "Vista Esquerda", "isometric_left_green", &ComandosDaCamera::vistaEsquerda, false},
      {20, "Vista Superior", "Vista Superior", "isometric_top_green", &ComandosDaCamera::vistaSuperior, false},
      {19, "Vista Direita", "Vista Direita", "isometric_right_green", &ComandosDaCamera::vistaDireita, false},
      {17, "Fit", "Fit", "fitview", &ComandosDaCamera::enquadra, true},
      // The zoom window is an interaction mode of the view's (2), placed among the camera's.
      {2, "Zoom Window", "Zoom Window", "zoomwindow", nullptr, false},
      {3, "Zoom In", "Zoom In", "zoomin", &ComandosDaCamera::zoomIn, false},
      {4, "Zoom Out", "Zoom Out", "zoomout", &ComandosDaCamera::zoomOut, false}};
  // The id and the method pointer are captured by value because the table is local to this call.
  // The captured this means the part must outlive its commands.
  for (const Botao& b : botoes)
    c.push_back(C::botao(
        b.id, C::BARRA_VISTA, b.titulo, b.dica, b.imagem,
        [this, id = b.id, comando = b.comando](JanelaVisualizacao& j) {
          // Only the zoom window has no method in the table; its id, 2, is passed to setModo as
          // the mode.
          if (comando)
            (this->*comando)();
          else
            j.setModo(id);
          return KEL_RESULT_DEFAULT;
        },
        b.separado));
  c.push_back(C::item(46, "Opções", "Fatores de Escala...", [this](JanelaVisualizacao&) {
    fatoresDeEscala();
    return KEL_RESULT_DEFAULT;
  }));
}
