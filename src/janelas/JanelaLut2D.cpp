/*
 * Holds the state the four parts of the 2D table editor share (the table, its sizes, the view, the
 * automatic and AVO flags) and passes the toolkit's callbacks on to the part that does the work. A
 * table enters through setLut2D, which sizes the drawing and resets the controls, and leaves
 * through esconde or a null setLut2D. When regions change, notifica rebuilds the opacity from the
 * base, redraws and, in automatic mode, reports to the owner.
 */
#include "JanelaLut2D.h"

#include "janelalut2d/ControlesLut2D.h"
#include "janelalut2d/DesenhoLut2D.h"
#include "janelalut2d/EdicaoLut2D.h"
#include "janelalut2d/EstatisticaLut2D.h"

#include "Lut2DComEstatistica.h"
#include "Regiao.h"
#include "ServicosEditorLut.h"
#include "kel.h"

#include <string>

namespace {

const char TITULO_LUT2D[] = "Tabela de Cores e Opacidade 2D";

} // namespace

// The parts receive this editor while it is still being built, with a null table and sizes of 256
// x 256. The dialog is mapped before criaCanvas ties the drawing to the canvas element, and that
// element is asked for only after criaDialogo has run.
JanelaLut2D::JanelaLut2D(Janela* dono_)
    : Janela(dono_), tabela(nullptr), n1(256), n2(256), visao(OPACIDADE), automatico(1), avo(false)
{
  desenho.reset(new DesenhoLut2D(*this));
  edicao.reset(new EdicaoLut2D(*this));
  estatistica.reset(new EstatisticaLut2D(*this));
  controles.reset(new ControlesLut2D(*this));
  dialogo = controles->criaDialogo();
  setNome(TITULO_LUT2D);
  KelMap(dialogo);
  desenho->criaCanvas(controles->getCanvas());
}

JanelaLut2D::JanelaLut2D() : JanelaLut2D(static_cast<Janela*>(nullptr))
{
  // The constructor delegated to worked with 256 x 256, so the scale is computed again for the
  // zero sizes.
  n1 = n2 = 0;
  desenho->recalculaEscala();
}

JanelaLut2D::JanelaLut2D(Janela* dono_, Lut2DComEstatistica* tabela_) : JanelaLut2D(dono_)
{
  setLut2D(tabela_);
}

JanelaLut2D::JanelaLut2D(const JanelaLut2D& outra) : JanelaLut2D(outra.dono)
{
  setLut2D(outra.tabela);
  // With a table, setLut2D has already set these sizes. Without one it returns early, and copying
  // them here carries over, for instance, the 0 x 0 of a default-built editor.
  n1 = outra.n1;
  n2 = outra.n2;
  desenho->alocaPlanos();
  desenho->recalculaEscala();
}

JanelaLut2D::~JanelaLut2D()
{
  // The trapezoid dialog, the pair of volumes, the planes and the canvases (before the dialog
  // they draw on), the region popup (never placed in the dialog), then the dialog.
  edicao.reset();
  estatistica.reset();
  desenho.reset();
  controles.reset();
  KelDestroy(dialogo);
}

void JanelaLut2D::setNome(const char* texto)
{
  Janela::setNome(texto);
  if (dialogo != nullptr)
    KelSetAttribute(dialogo, "TITLE", nome);
}

int JanelaLut2D::fecha()
{
  return KEL_RESULT_DEFAULT;
}

KelElement* JanelaLut2D::getDialogo() const
{
  return dialogo;
}

KelElement* JanelaLut2D::getCanvas() const
{
  return controles->getCanvas();
}

KelElement* JanelaLut2D::getMenuRegiao() const
{
  return controles->getMenuRegiao();
}

int JanelaLut2D::getLargura() const
{
  return desenho->getLargura();
}

int JanelaLut2D::getAltura() const
{
  return desenho->getAltura();
}

int JanelaLut2D::getVisao() const
{
  return visao;
}

int JanelaLut2D::getFerramenta() const
{
  return edicao->getFerramenta();
}

bool JanelaLut2D::getAVO() const
{
  return avo;
}

Lut2DComEstatistica* JanelaLut2D::getLut2D() const
{
  return tabela;
}

JanelaRetangulo* JanelaLut2D::getJanelaRetangulo() const
{
  return edicao->getJanelaRetangulo();
}

int JanelaLut2D::mostra()
{
  KelShow(dialogo);
  return KEL_RESULT_DEFAULT;
}

int JanelaLut2D::esconde()
{
  // The project window deletes its tables once the editor is hidden: nothing of the table may
  // be kept.
  edicao->abandonaPoligono();
  tabela = nullptr;
  desenho->liberaPlanos();
  edicao->cancelaArraste();
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

ServicosEditorLut* JanelaLut2D::servicos() const
{
  // Null when there is no owner or when the owner does not offer these services, so callers must
  // test the result.
  return dynamic_cast<ServicosEditorLut*>(dono);
}

void JanelaLut2D::informa()
{
  if (dono != nullptr)
    dono->notifica(this);
}

bool JanelaLut2D::pixelParaCelula(int x, int yb, int* i, int* j)
{
  return desenho->pixelParaCelula(x, yb, i, j);
}

void JanelaLut2D::redimensiona(int largura_, int altura_)
{
  desenho->redimensiona(largura_, altura_);
}

void JanelaLut2D::desenha()
{
  desenho->desenha();
}

void JanelaLut2D::setLut2D(Lut2DComEstatistica* nova)
{
  // The unfinished polygon belongs to the old table, so it is dropped while tabela still points
  // there.
  edicao->abandonaPoligono();
  tabela = nova;
  if (tabela == nullptr) {
    desenho->liberaPlanos();
    return;
  }
  // The sizes come first because the planes and the scale below depend on them.
  n1 = tabela->getTamanho1();
  n2 = tabela->getTamanho2();
  desenho->alocaPlanos();
  desenho->recalculaEscala();
  if (tabela->temEstatistica()) {
    controles->setDesvios(tabela->getNumMaxDesvios());
    controles->habilitaVistasEstatistica(true);
    if (tabela->getTipo() == Lut2DComEstatistica::AVO) {
      controles->marcaTipo(true);
      avo = true;
    } else {
      estadoCor1D();
    }
    const char* primario = nullptr;
    const char* secundario = nullptr;
    tabela->getNomesSequencias(&primario, &secundario);
    setTituloVolumes(primario, secundario);
  } else {
    controles->habilitaVistasEstatistica(false);
    estadoCor1D();
    setNome(TITULO_LUT2D);
  }
  habilitaDesvios(false);
  controles->reinicia();
  selecionaFerramenta(SELECAO);
  // Set directly rather than through mudaVisao, which would skip the redraw when the opacity view
  // is already the current one.
  visao = OPACIDADE;
  desenha();
}

// Needs a table: the marks' colours are written into it at once, replacing an AVO colouring.
void JanelaLut2D::estadoCor1D()
{
  controles->marcaTipo(false);
  avo = false;
  tabela->recalculaCores(1);
}

void JanelaLut2D::habilitaDesvios(bool habilita)
{
  controles->habilitaDesvios(habilita);
}

void JanelaLut2D::selecionaFerramenta(int t)
{
  edicao->selecionaFerramenta(t);
}

void JanelaLut2D::mudaVisao(int nova)
{
  if (nova == visao)
    return;
  visao = nova;
  desenha();
}

void JanelaLut2D::atualizar()
{
  informa();
}

void JanelaLut2D::automatica()
{
  if (controles->automaticaLigada()) {
    automatico = 1;
    controles->habilitaAtualizar(false);
    // Changes made while automatic update was off reach the owner now.
    informa();
  } else {
    automatico = 0;
    controles->habilitaAtualizar(true);
  }
}

void JanelaLut2D::botao(int bt, int pressionado, int x, int y)
{
  edicao->botao(bt, pressionado, x, y);
}

void JanelaLut2D::movimento(int x, int y)
{
  edicao->movimento(x, y);
}

int JanelaLut2D::teclado(int tecla)
{
  return edicao->teclado(tecla);
}

// Starting from the base opacity keeps repeated repaints from piling up. The regions then act in
// list order, each on what the earlier ones left, so reordering them can change the result. The
// sender is ignored.
void JanelaLut2D::notifica(Janela*)
{
  if (tabela == nullptr)
    return;
  tabela->restauraOpacidadeBase();
  TVector<Regiao*>& regioes = tabela->getRegioes();
  for (int k = 0; k < regioes.getNumero(); ++k) {
    if (regioes[k]->getModo() == Regiao::MULTIPLICA)
      regioes[k]->multiplicaOpacidade(tabela);
    else
      regioes[k]->aplicaOpacidade(tabela);
  }
  desenha();
  if (automatico)
    informa();
}

void JanelaLut2D::ordena(int modo)
{
  edicao->ordena(modo);
}

void JanelaLut2D::editaParametros()
{
  edicao->editaParametros();
}

void JanelaLut2D::setTituloVolumes(const char* primario, const char* secundario)
{
  // Volumes A and B give "Tabela de Cores e Opacidade 2D (A x B)"; a null name is written as empty
  // text.
  std::string texto = std::string(TITULO_LUT2D) + " (" + (primario != nullptr ? primario : "") + " x " +
                      (secundario != nullptr ? secundario : "") + ")";
  setNome(texto.c_str());
}

void JanelaLut2D::escolheVolume(int tipo)
{
  estatistica->escolheVolume(tipo);
}

void JanelaLut2D::aplicaCor1D()
{
  estatistica->aplicaCor1D();
}

bool JanelaLut2D::calculaAVO()
{
  return estatistica->calculaAVO();
}
