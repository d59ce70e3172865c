#include "DesenhoDaCena.h"

#include "Horizonte.h"
#include "Objeto.h"
#include "OpcoesDesenho.h"
#include "ScnManipulatableContainer.h"
#include "SerieDeHorizontes.h"
#include "TarnCamera.h"
#include "TexturasDeTabelas.h"
#include "luzDoOlho.h"

#include <GL/gl.h>

#include <vector>

DesenhoDaCena::DesenhoDaCena(JanelaVisualizacao& janela_)
    : ParteDaVisualizacao(janela_), horizontes(new SerieDeHorizontes())
{
}

DesenhoDaCena::~DesenhoDaCena() = default;

void DesenhoDaCena::inicializaGL()
{
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glEnable(GL_LIGHT0);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
}

void DesenhoDaCena::desenha(void* desenho)
{
  static_cast<DesenhoDaCena*>(desenho)->desenhaCena();
}

void DesenhoDaCena::desenhaCena()
{
  // The objects draw with options of their own; the view's stay as they are.
  OpcoesDesenho opcoes = janela.getOpcoes();
  const int branco = opcoes.getFundoBranco();
  const bool gridVisivel = janela.isGridVisivel();
  float luz[4];
  janela.getLuz(luz);
  glClearColor(branco ? 1.0f : 0.0f, branco ? 1.0f : 0.0f, branco ? 1.0f : 0.0f, 0.0f);
  gridRenderizavel.setCores(branco ? 1 : 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Light 1 is fixed to the eye.
  glPushMatrix();
  glLoadIdentity();
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  ligaLuzDoOlho(luz);
  glPopMatrix();

  if (gridVisivel) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    gridRenderizavel.setOpcaoRotulos(true);
    gridRenderizavel.desenha();
    glPopAttrib();
  }
  const char* eixo = janela.getRotuloEixo();
  // The objects draw in the view's context: its tables' textures are found once for them all.
  const TexturasDeTabelas::Quadro quadro;
  atualizaPlano();
  horizontes->comecaQuadro();
  for (const Passo& p : plano) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (p.objeto == nullptr) {
      horizontes->desenha(p.serie);
    } else {
      Objeto* o = p.objeto;
      if (o->isVisivel())
        o->desenha(&opcoes);
      if (o->isGridVisivel())
        o->desenhaGrid(branco, true, false, largura, altura, eixo);
    }
    glPopAttrib();
  }
  horizontes->terminaQuadro();
  // The labels last, over the objects.
  if (gridVisivel) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    gridRenderizavel.desenhaRotulos(largura, altura, eixo);
    glPopAttrib();
  }
}

DesenhoDaCena::Modo DesenhoDaCena::modoDe(const Objeto* o)
{
  if (dynamic_cast<const Horizonte*>(o) == nullptr || o->isGridVisivel())
    return SOZINHO;
  return o->isVisivel() ? EM_SERIE : OCULTO;
}

void DesenhoDaCena::atualizaPlano()
{
  std::vector<const Objeto*> mudados, terminados;
  if (mudancas.retira(&mudados, &terminados)) {
    // An object that ended makes the plan again; the others change it only when they moved into or
    // out of a series.
    planoValido = planoValido && terminados.empty();
    for (const Objeto* o : mudados) {
      auto i = modos.find(o);
      if (i == modos.end() || i->second != modoDe(o))
        planoValido = false;
    }
  }
  if (planoValido)
    return;
  // Horizons in a row (a project holds thousands) draw as one series, in the order of the list,
  // from the buffers kept for them; an object drawn alone, or a horizon with its outline, ends it;
  // a hidden horizon is left out of it.
  plano.clear();
  modos.clear();
  std::vector<const Objeto*> seguidos;
  std::vector<Horizonte*> serie;
  auto fechaSerie = [&] {
    if (!serie.empty())
      plano.push_back({nullptr, std::move(serie)});
    serie.clear();
  };
  ScnManipulatableContainer* manipulaveis = janela.getManipulaveis();
  for (ScnManipulatable* m = manipulaveis->first(); m; m = manipulaveis->next()) {
    Objeto* o = static_cast<Objeto*>(m);
    const Modo modo = modoDe(o);
    modos[o] = modo;
    seguidos.push_back(o);
    if (modo == EM_SERIE) {
      serie.push_back(static_cast<Horizonte*>(o));
    } else if (modo == SOZINHO) {
      fechaSerie();
      plano.push_back({o, {}});
    }
  }
  fechaSerie();
  mudancas.segue(seguidos);
  planoValido = true;
}

int DesenhoDaCena::callbackRedimensiona(int l, int a, void* desenho)
{
  DesenhoDaCena* d = static_cast<DesenhoDaCena*>(desenho);
  d->setAltura(a);
  d->setLargura(l);
  return 0;
}

void DesenhoDaCena::setLargura(int l)
{
  largura = l;
  janela.getCamera()->setWidthDistance(static_cast<float>(largura), static_cast<float>(altura));
}

void DesenhoDaCena::setAltura(int a)
{
  altura = a;
  janela.getCamera()->setWidthDistance(static_cast<float>(largura), static_cast<float>(altura));
}

void DesenhoDaCena::setGrid(const GridVolumetrico& grid)
{
  gridRenderizavel.setGrid(grid);
}
