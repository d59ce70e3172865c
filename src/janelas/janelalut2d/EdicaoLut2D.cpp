/*
 * Turns mouse buttons, pointer motion and keys into changes of the table's region list. A left
 * press selects regions, starts a drag or adds a region, movimento carries the selected ones
 * along, and the release ends the drag. The field ferramenta decides what a press means, and
 * arrastando links press, motion and release. Mouse positions arrive with y from the top, so they
 * are flipped and converted to a cell (i, j) before a region sees them. The list order matters
 * too: the reordering keys and ordena change it by moving pointers, never by copying regions.
 */
#include "EdicaoLut2D.h"

#include "ControlesLut2D.h"
#include "DesenhoLut2D.h"
#include "EstatisticaLut2D.h"
#include "JanelaRetangulo.h"
#include "Lut2DComEstatistica.h"
#include "Poligono.h"
#include "Retangulo.h"
#include "gr.h"
#include "kel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Key codes of the toolkit.
enum {
  TECLA_ENTER = 13,
  TECLA_CIMA = 328,
  TECLA_ESQUERDA = 331,
  TECLA_DIREITA = 333,
  TECLA_BAIXO = 336,
  TECLA_INSERT = 338,
  TECLA_DELETE = 339,
  TECLA_ALT_CIMA = 408,
  TECLA_ALT_BAIXO = 416
};

} // namespace

EdicaoLut2D::EdicaoLut2D(JanelaLut2D& janela_)
    : ParteDaJanelaLut2D(janela_), ferramenta(JanelaLut2D::SELECAO), arrastando(0), janelaRetangulo(nullptr),
      marcas(janela_)
{
  // The dialog belongs to this object from here to the destructor; getJanelaRetangulo only lends
  // it.
  janelaRetangulo = new JanelaRetangulo(&janela);
}

EdicaoLut2D::~EdicaoLut2D()
{
  delete janelaRetangulo;
}

int EdicaoLut2D::getFerramenta() const
{
  return ferramenta;
}

JanelaRetangulo* EdicaoLut2D::getJanelaRetangulo() const
{
  return janelaRetangulo;
}

void EdicaoLut2D::cancelaArraste()
{
  arrastando = 0;
}

// Does nothing unless a polygon is being built. The tool and its button are reset before the table
// is looked at, so the state is right even with no table left. The canvas is not redrawn here:
// selecionaFerramenta does that after the call.
void EdicaoLut2D::abandonaPoligono()
{
  if (ferramenta != JanelaLut2D::CONSTRUINDO)
    return;
  ferramenta = JanelaLut2D::SELECAO;
  controles().desligaFerramenta(JanelaLut2D::POLIGONO);
  if (tabela == nullptr)
    return;
  TVector<Regiao*>& regioes = tabela->getRegioes();
  // Regions are added at the end, so the search from there tends to meet the unfinished polygon
  // early. It stops at the first one found.
  for (int k = regioes.getNumero() - 1; k >= 0; --k) {
    Regiao* r = regioes[k];
    if (r->getTipo() == Regiao::POLIGONO && static_cast<Poligono*>(r)->emConstrucao()) {
      removeRegiao(k);
      return;
    }
  }
}

// Needs a table and a valid position. The pointer leaves the list before the region is deleted, so
// the list never holds a dead one. Loops that call this run from the last position down, which
// keeps the positions still to visit valid.
void EdicaoLut2D::removeRegiao(int posicao)
{
  TVector<Regiao*>& regioes = tabela->getRegioes();
  Regiao* r = regioes[posicao];
  regioes.remove(posicao);
  delete r;
}

// Switches off the button of the tool being left, then stores the new one. Asking for the current
// tool gives SELECAO: botao relies on this when a drag ends, passing ferramenta itself to drop the
// tool after one use.
void EdicaoLut2D::selecionaFerramenta(int t)
{
  switch (ferramenta) {
  case JanelaLut2D::RETANGULO:
  case JanelaLut2D::ELIPSE:
    controles().desligaFerramenta(ferramenta);
    break;
  case JanelaLut2D::POLIGONO:
    // Going from POLIGONO to CONSTRUINDO is the same tool at work, so its button stays on.
    if (t != JanelaLut2D::CONSTRUINDO)
      controles().desligaFerramenta(JanelaLut2D::POLIGONO);
    break;
  case JanelaLut2D::CONSTRUINDO:
    controles().desligaFerramenta(JanelaLut2D::POLIGONO);
    if (t != JanelaLut2D::CONSTRUINDO) {
      abandonaPoligono();
      desenho().desenha();
      // abandonaPoligono has just set SELECAO. Putting POLIGONO back lets the comparison below see
      // a second choice of the polygon tool as a request to switch it off; a choice of RETANGULO
      // still gives RETANGULO.
      ferramenta = JanelaLut2D::POLIGONO;
    }
    break;
  default:
    break;
  }
  ferramenta = t == ferramenta ? JanelaLut2D::SELECAO : t;
}

void EdicaoLut2D::botao(int bt, int pressionado, int x, int y)
{
  if (tabela == nullptr || !desenho().ativaMundo()) {
    arrastando = 0;
    return;
  }
  const int yb = desenho().getAltura() - y;
  int i = 0, j = 0;
  desenho().pixelParaCelula(x, yb, &i, &j);
  // A drag in progress counts as inside the table wherever the pointer is, so a release over the
  // margin still ends it.
  const bool naTabela = (x >= MARGEM && yb >= MARGEM) || arrastando;
  // A press starts a region or a drag, a release ends it: the table tells after either.
  Lut2D::Edicao edicao(*tabela);
  TVector<Regiao*>& regioes = edicao.regioes();

  if (bt == '1' && pressionado && naTabela) {
    // While a polygon is being built a left press does nothing; its release goes on to
    // terminaArraste below.
    if (ferramenta == JanelaLut2D::CONSTRUINDO)
      return;
    Regiao* nova = nullptr;
    if (ferramenta == JanelaLut2D::SELECAO) {
      grSetForeground(0x00FF00);
      // The whole list is walked, so overlapping regions all answer the same press. A first press
      // inside a region selects it, a press inside a selected one starts its drag, and a press
      // outside deselects it.
      for (int k = 0; k < regioes.getNumero(); ++k) {
        Regiao* r = regioes[k];
        if (!r->contem(i, j))
          r->setSelecionada(false);
        else if (r->estaSelecionada())
          r->iniciaArraste(i, j);
        else
          r->setSelecionada(true);
      }
    } else if (ferramenta == JanelaLut2D::RETANGULO) {
      // Both corners start at the pressed cell.
      nova = new Retangulo(n1, n2, i, j, i, j);
    } else {
      nova = new Poligono(n1, n2, i, j);
      ferramenta = JanelaLut2D::CONSTRUINDO;
    }
    if (nova != nullptr) {
      // The others are deselected first, since movimento drags whatever is selected and the new
      // region has to move alone.
      for (int k = 0; k < regioes.getNumero(); ++k)
        regioes[k]->setSelecionada(false);
      regioes.adiciona(nova);
      nova->iniciaArraste(i, j);
      nova->setSelecionada(true);
      desenho().desenha();
    }
    grSetForeground(0x00FF00);
    arrastando = 1;
    return;
  }
  if (bt == '1' && !pressionado && naTabela) {
    bool mudou = false;
    // Each dragging region is told of the release, with no stop at the first change. While none
    // reports a change, arrastando stays 1 and the selected regions go on receiving the motion.
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaArrastando() && regioes[k]->terminaArraste(i, j))
        mudou = true;
    if (mudou) {
      selecionaFerramenta(ferramenta);
      desenho().ativaCanvas();
      grSetForeground(0x000000);
      arrastando = 0;
    }
    janela.notifica(&janela);
    return;
  }
  if (bt == '3' && !pressionado && naTabela) {
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada()) {
        controles().abreMenuRegiao();
        break;
      }
    return;
  }
  // Not limited by naTabela: the strip of marks lies in the bottom margin, where naTabela is false
  // without a drag.
  if (bt == '3' && pressionado) {
    marcas.pressiona(x, yb);
    return;
  }
  arrastando = 0;
}

void EdicaoLut2D::movimento(int x, int y)
{
  if (tabela == nullptr || !desenho().ativaMundo())
    return;
  const int altura = desenho().getAltura();
  // The pointer is held inside the table, so a drag that leaves the canvas follows its edge. With
  // a height of 300, y = -5 gives 305, cut to 299, and y = 320 gives -20, raised to MARGEM.
  const int yb = std::max(MARGEM, std::min(altura - y, altura - 1));
  x = std::max(MARGEM, std::min(x, desenho().getLargura() - 1));
  int i = 0, j = 0;
  desenho().pixelParaCelula(x, yb, &i, &j);
  if (arrastando) {
    // A drag writes the regions it holds on every turn of the loop: each turn's edit tells after
    // its move.
    Lut2D::Edicao edicao(*tabela);
    TVector<Regiao*>& regioes = edicao.regioes();
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada())
        regioes[k]->arrasta(i, j);
    grFlush();
  }
  // Must come before the read-out: a volume that has left the project then reads as 0.
  estatistica().verificaVolumes();
  unsigned char r, g, b_, o;
  tabela->getCorOpacidadeBytes(i, j, &r, &g, &b_, &o);
  controles().mostraLeitura(i, j, r, g, b_, o, estatistica().valorPrimario(i), estatistica().valorSecundario(j));
}

int EdicaoLut2D::teclado(int tecla)
{
  if (tabela == nullptr)
    return KEL_RESULT_DEFAULT;
  TVector<Regiao*>& regioes = tabela->getRegioes();
  switch (tecla) {
  case TECLA_ENTER:
    janela.notifica(&janela);
    return KEL_RESULT_IGNORE;
  case TECLA_CIMA:
  case TECLA_ESQUERDA:
  case TECLA_DIREITA:
  case TECLA_BAIXO:
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada())
        regioes[k]->teclado(tecla);
    janela.notifica(&janela);
    return KEL_RESULT_IGNORE;
  case TECLA_INSERT:
    for (int k = 0; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada() && regioes[k]->getTipo() == Regiao::POLIGONO)
        static_cast<Poligono*>(regioes[k])->insereVerticePendente();
    janela.notifica(&janela);
    return KEL_RESULT_DEFAULT;
  case TECLA_DELETE:
    // Runs downward because regions may be removed on the way. A rectangle goes whole; another
    // region loses its selected vertices and goes only when removeVerticesSelecionados returns 0
    // or -1.
    for (int k = regioes.getNumero() - 1; k >= 0; --k) {
      Regiao* r = regioes[k];
      if (!r->estaSelecionada())
        continue;
      if (r->getTipo() == Regiao::RETANGULO) {
        removeRegiao(k);
      } else {
        const int resultado = static_cast<Poligono*>(r)->removeVerticesSelecionados();
        if (resultado == 0 || resultado == -1)
          removeRegiao(k);
      }
    }
    janela.notifica(&janela);
    return KEL_RESULT_DEFAULT;
  case TECLA_ALT_CIMA:
    // Each selected region moves one place towards the end. Running downward keeps it to one place
    // per key: with A and B selected, A B C becomes A C B, then C A B. Running upward would carry
    // A along to the end.
    for (int k = regioes.getNumero() - 2; k >= 0; --k)
      if (regioes[k]->estaSelecionada())
        std::swap(regioes[k], regioes[k + 1]);
    janela.notifica(&janela);
    return KEL_RESULT_DEFAULT;
  case TECLA_ALT_BAIXO:
    // The mirror of the case above, run upward for the same reason: with B and C selected, A B C
    // becomes B A C, then B C A.
    for (int k = 1; k < regioes.getNumero(); ++k)
      if (regioes[k]->estaSelecionada())
        std::swap(regioes[k], regioes[k - 1]);
    janela.notifica(&janela);
    return KEL_RESULT_DEFAULT;
  default:
    return KEL_RESULT_DEFAULT;
  }
}

// Splits the list in two and joins it again, keeping the relative order within each part. With B
// and D selected, A B C D becomes A C B D for modo 2 and B D A C for modo 3. Any other modo leaves
// the list alone.
void EdicaoLut2D::ordena(int modo)
{
  if (tabela == nullptr || (modo != 2 && modo != 3))
    return;
  TVector<Regiao*>& regioes = tabela->getRegioes();
  std::vector<Regiao*> selecionadas, outras;
  for (int k = 0; k < regioes.getNumero(); ++k)
    (regioes[k]->estaSelecionada() ? selecionadas : outras).push_back(regioes[k]);
  std::vector<Regiao*> ordem = modo == 2 ? outras : selecionadas;
  const std::vector<Regiao*>& resto = modo == 2 ? selecionadas : outras;
  ordem.insert(ordem.end(), resto.begin(), resto.end());
  // The same pointers go back into the same number of places, so no region is lost or repeated.
  for (int k = 0; k < regioes.getNumero(); ++k)
    regioes[k] = ordem[static_cast<size_t>(k)];
  janela.notifica(&janela);
}

void EdicaoLut2D::editaParametros()
{
  if (tabela == nullptr)
    return;
  // The dialog runs a loop of its own, in which the recovery copy's snapshot may be taken: the
  // table tells of the profiles the dialog wrote when the edit ends, after it has closed.
  Lut2D::Edicao edicao(*tabela);
  TVector<Regiao*>& regioes = edicao.regioes();
  for (int k = 0; k < regioes.getNumero(); ++k)
    if (regioes[k]->estaSelecionada())
      regioes[k]->editaParametros(janelaRetangulo);
}
