// The modal dialog that chooses the part of a grid to load: a range and a step on the inline,
// crossline and time axes, with the memory the choice takes beside the memory available. In
// volume mode ("Definicao do Grid do Volume") the grid is a volume file's; in ray mode
// ("Definicao do Grid de Raios") the inline axis counts the ray lines of a ".raio" header, the
// crossline axis the rays of a line, and there is no time page.
//
// The caller runs executa, asks confirmado and reads the choice with getGrid.
//
// The dialog ties its parts together (src/dialogos/subgrid/, all ParteDaJanelaSubGrid):
//   the pages (AbaInfo, AbaArea, AbaTempo) and the memory strip under them (PainelMemoria);
//   the pictures of the area view and of the time bar (DesenhoSubGrid);
//   the mouse on the area view (MouseNaArea);
//   the step buttons of both pages (PassosDaSelecao);
//   the inline and crossline, and the time, edit dialogs with the repair of what is typed
//     (EdicaoIX, EdicaoTempo).
// It keeps the grid and the selection they all read and write (SelecaoSubGrid), the answer, and
// what brings the selection's texts up to date on every part that shows them. Every element
// whose callback needs the dialog carries the dialog under "THIS".
#ifndef JANELASUBGRID_H
#define JANELASUBGRID_H

#include "Janela.h"
#include "subgrid/SelecaoSubGrid.h"

#include <memory>
#include <string>

class AbaArea;
class AbaInfo;
class AbaTempo;
class DesenhoSubGrid;
class EdicaoIX;
class EdicaoTempo;
class GridVolumetrico;
class MouseNaArea;
class PainelMemoria;
class ParteDaJanelaSubGrid;
class PassosDaSelecao;
struct KelElement;

class JanelaSubGrid : public Janela {
public:
  enum { RAIOS = SelecaoSubGrid::RAIOS, VOLUME = SelecaoSubGrid::VOLUME };

  // Volume mode: texto is the file's name. Ray mode: texto is the path of the ray header; its
  // faults throw ExcecaoLerArquivo.
  JanelaSubGrid(const GridVolumetrico& grid, const char* texto, int modo);
  // Limits 0 to 1000 (steps 1) on inline and crossline and 0 to 1 in time.
  explicit JanelaSubGrid(int modo);
  ~JanelaSubGrid() override;

  // Presets of the selection, stored as they are.
  void setInlineInicial(int v);
  void setInlineFinal(int v);
  void setInlineIncremento(int v);
  void setCrosslineInicial(int v);
  void setCrosslineFinal(int v);
  void setCrosslineIncremento(int v);
  void setTempoInicial(float v);
  void setTempoFinal(float v);
  void setTempoIncremento(float v);

  // The selection's texts brought up to date on every part that shows them: the inline and
  // crossline ends, the time range, the steps; and the memory strip.
  void atualizaTextosIX();
  void atualizaTextosTempo();
  void atualizaTextosIncremento();
  void atualizaMemoria();
  // The physical memory available, in Kb (0 when it cannot be read).
  static float memoriaDisponivel();

  // Runs the dialog modally, centred; -2.
  int executa();
  int confirmado() const;
  GridVolumetrico* getGrid(GridVolumetrico* grid) const;
  // "Confirma" (1) or "Cancela" (0): the dialog hidden with the answer.
  void confirma(int sim);

  // Ray mode: what the header gave.
  int getRaiosPorLinha() const;
  int getAmostrasPorRaio() const;
  int getNumLinhasRaios() const;
  const char* getArquivoRaios() const;

  // The parts, for one another and for the callbacks.
  AbaArea& getAbaArea() { return *abaArea; }
  AbaTempo& getAbaTempo() { return *abaTempo; }
  PainelMemoria& getMemoria() { return *memoria; }
  DesenhoSubGrid& getDesenho() { return *desenho; }
  MouseNaArea& getMouse() { return *mouse; }
  PassosDaSelecao& getPassos() { return *passos; }
  EdicaoIX& getEdicaoIX() { return *edicaoIX; }
  EdicaoTempo& getEdicaoTempo() { return *edicaoTempo; }

  // Elements, for those who drive the dialog.
  KelElement* getDialogo() const;
  KelElement* getCanvasArea() const;
  KelElement* getCanvasTempo() const;
  KelElement* getValuator(int fim) const;
  KelElement* getDialogoIX() const;
  KelElement* getDialogoTempo() const;
  // The memory value labels: 0 available, then the estimates.
  KelElement* getRotuloMemoria(int i) const;

protected:
  friend class ParteDaJanelaSubGrid;

private:
  // tamanhoDado, when given, is the size shown in place of the grid's.
  void inicia(const GridVolumetrico& grid, const char* texto, int modo, const char* tamanhoDado);
  void criaDialogo();
  void criaEdicoes();

  SelecaoSubGrid selecao;
  int confirmacao;

  std::unique_ptr<AbaInfo> abaInfo;
  std::unique_ptr<AbaArea> abaArea;
  std::unique_ptr<AbaTempo> abaTempo;
  std::unique_ptr<PainelMemoria> memoria;
  std::unique_ptr<DesenhoSubGrid> desenho;
  std::unique_ptr<MouseNaArea> mouse;
  std::unique_ptr<PassosDaSelecao> passos;
  std::unique_ptr<EdicaoIX> edicaoIX;
  std::unique_ptr<EdicaoTempo> edicaoTempo;
};

#endif
