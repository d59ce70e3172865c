// A GL canvas under Xvfb over a real volume (by default inlines 100..200, crosslines 50..150,
// times 0..100; named "sismica") held by a stand-in of the main 3D view window, seen almost along the
// time axis so that the front of the volume is its first time; real button and motion events
// at scene points; pictures of the outline that the handlers draw in exclusive-or.
#pragma once

#include "ScnInteracao.h"

#include "GridVolumetrico.h"
#include "Poligonal.h"
#include "ServicosVisualizacaoFalsos.h"
#include "SubPoligonal.h"
#include "VolumeUChar.h"

#include <array>
#include <cmath>
#include <memory>

struct PontoMapa {
  double inl, xl;
};

class ManipulacaoInteracao : public scnteste::ScnInteracao {
protected:
  void SetUp() override
  {
    ScnInteracao::SetUp();
    trocaVolume(GridVolumetrico(100, 200, 1, 50, 150, 1, 0.0f, 100.0f, 4.0f));
    cena = [](void*) {};
  }
  // A volume "sismica" over the grid takes the place of the one in the view; the camera frames it.
  void trocaVolume(const GridVolumetrico& g)
  {
    canvas->makeCurrent();
    if (volume)
      janela.objetos.remove(volume.get());
    volume = std::make_unique<VolumeUChar>(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
    volume->setGrid(g);
    volume->setNome("sismica");
    janela.objetos.add(volume.get());
    camera.setBox(g.getTempoInicial(), g.getTempoFinal(), g.getCrosslineInicial(), g.getCrosslineFinal(),
                  g.getInlineInicial(), g.getInlineFinal());
  }
  void TearDown() override
  {
    janela.objetos.clear();
    janela.criadas.clear();
    volume.reset();
    SubPoligonal::liberaPaleta();
    ScnInteracao::TearDown();
  }

  // Shows the canvas with the handler, the time axis almost along the line of sight.
  void mostraCom(ScnHandler* handler)
  {
    mostra();
    camera.setDop(1.0f, 0.3f, 0.2f);
    camera.fit();
    canvas->addHandler(handler);
    canvas->redraw();
  }

  // A press and a release of a button at a scene point.
  void clica(int botao, double t, double xl, double inl, guint estado = 0, bool desce = true, bool sobe = true)
  {
    int ex, ey;
    pixelDaCena(t, xl, inl, &ex, &ey);
    if (desce)
      keltest::button(area, GDK_BUTTON_PRESS, botao, ex, ey, estado);
    if (sobe)
      keltest::button(area, GDK_BUTTON_RELEASE, botao, ex, ey, estado | (GDK_BUTTON1_MASK << (botao - 1)));
  }
  // On the volume's front (its first time), at a map point.
  void clicaMapa(int botao, const PontoMapa& p, guint estado = 0) { clica(botao, 0.0, p.xl, p.inl, estado); }
  void moveMapa(const PontoMapa& p, guint estado = GDK_BUTTON1_MASK)
  {
    int ex, ey;
    pixelDaCena(0.0, p.xl, p.inl, &ex, &ey);
    keltest::motion(area, ex, ey, estado);
  }
  static std::vector<std::array<double, 2>> pontosDe(const Poligonal& p)
  {
    std::vector<std::array<double, 2>> v;
    for (int i = 0; i < p.getNumeroPontos(); ++i)
      v.push_back({p.getPontos()[i].x, p.getPontos()[i].y});
    return v;
  }
  static void esperaPontos(const Poligonal& p, const std::vector<std::array<double, 2>>& esperados, double tol = 1.5)
  {
    const auto obtidos = pontosDe(p);
    ASSERT_EQ(obtidos.size(), esperados.size());
    for (size_t i = 0; i < obtidos.size(); ++i) {
      EXPECT_NEAR(obtidos[i][0], esperados[i][0], tol) << "inline of point " << i + 1;
      EXPECT_NEAR(obtidos[i][1], esperados[i][1], tol) << "crossline of point " << i + 1;
    }
  }
  // White in the 3 x 3 pixels around the scene point, in the last picture.
  bool brancoEm(double t, double xl, double inl)
  {
    int x, y;
    pixelDaCena(t, xl, inl, &x, &y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (captura.cor(x + dx, LADO - 1 - y + dy) == std::vector<int>{255, 255, 255})
          return true;
    return false;
  }

  ServicosVisualizacaoFalsos janela;
  std::unique_ptr<VolumeUChar> volume;
};
