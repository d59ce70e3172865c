/*
 * Keeps a scene object's visibility and grid-outline flags, reads and writes them as lines after
 * the Item block, and gives neutral answers where a subclass does not override. The setters change
 * a flag and then call mudouDesenho, which passes on only the first change until
 * MudancasDoDesenho::rearma clears the mark. Drawing the outline depends on the subclass having
 * filled grid and set possuiGrid.
 */
#include "Objeto.h"

#include "MarcaDoTexto.h"
#include "MudancasDoDesenho.h"
#include "MudancasDoTexto.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "GridRenderizavel.h"
#include "ScnMatrix4.h"
#include "TextoPersistente.h"

#include <cstring>

Objeto::Objeto(int tipo) : Item(tipo), possuiGrid(false), visivel(true), gridVisivel(false) {}

Objeto::Objeto(FILE* arquivo, int tipo) : Item(arquivo, tipo), possuiGrid(false), visivel(true), gridVisivel(false)
{
  // The Item base has already consumed its block, so the file stands at the visibility line.
  leLinhasObjeto(arquivo);
}

Objeto::~Objeto()
{
  MudancasDoDesenho::esquece(this);
}

void Objeto::mudouDesenho()
{
  // The exchange tests and sets in one step: of three changes in a row, the first finds false and
  // tells, the other two find true and stay quiet.
  if (!desenhoAvisado.valor.exchange(true))
    MudancasDoDesenho::avisa(this);
}

void Objeto::leLinhasObjeto(FILE* arquivo)
{
  char valor[TextoPersistente::TAMANHO_PALAVRA];
  if (Item::getVersaoCarga() == 0) {
    // Files of version 0 may lack the line; the line that follows is then left for the next
    // reader.
    visivel = TextoPersistente::leOpcional(arquivo, "visivel", valor) ? std::strcmp(valor, "SIM") == 0 : true;
    gridVisivel = false;
  } else {
    // Read in the order imprime writes them; swapping either side breaks the loading of saved
    // projects.
    visivel = TextoPersistente::leSimNao(arquivo, "Objeto", "visivel");
    gridVisivel = TextoPersistente::leSimNao(arquivo, "Objeto", "grid_visivel");
  }
}

void Objeto::imprime(FILE* arquivo)
{
  Item::imprime(arquivo);
  TextoPersistente::escreveSimNao(arquivo, "visivel", visivel);
  TextoPersistente::escreveSimNao(arquivo, "grid_visivel", gridVisivel);
}

void Objeto::marcaObjeto(MarcaDoTexto& marca) const
{
  marcaItem(marca);
  marca.valor(visivel);
  marca.valor(gridVisivel);
}

bool Objeto::interceptaSegmento(double, double, double, double, double, double, double*, double*, double*,
                                double*)
{
  return false;
}

void Objeto::caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
  *xmin = 0;
  *ymin = 0;
  *zmin = 0;
  *xmax = 1.0;
  *ymax = 1.0;
  *zmax = 1.0;
}

void Objeto::desenhaSelecao(OpcoesDesenho*) {}

bool Objeto::translate(double, double, double)
{
  return false;
}

bool Objeto::setBox(double, double, double, double, double, double)
{
  return false;
}

void Objeto::getBox(double*, double*, double*, double*, double*, double*) {}

bool Objeto::scale(double, double, double)
{
  return false;
}

ScnMatrix4* Objeto::getTransform(ScnMatrix4* matriz)
{
  *matriz = ScnMatrix4::identity();
  return matriz;
}

bool Objeto::accepts(int, bool, bool, bool)
{
  return false;
}

void Objeto::mostra()
{
  // Named so that it lives until the method returns, spanning the change of the flag.
  const MudancasDoTexto::Aviso aviso(this);
  visivel = true;
  mudouDesenho();
}

void Objeto::esconde()
{
  const MudancasDoTexto::Aviso aviso(this);
  visivel = false;
  mudouDesenho();
}

bool Objeto::isVisivel() const
{
  return visivel;
}

bool Objeto::temGrid() const
{
  return possuiGrid;
}

void Objeto::mostraGrid()
{
  const MudancasDoTexto::Aviso aviso(this);
  // Without an outline this stores false, even over a true read from a file.
  gridVisivel = possuiGrid;
  mudouDesenho();
}

void Objeto::escondeGrid()
{
  const MudancasDoTexto::Aviso aviso(this);
  gridVisivel = false;
  mudouDesenho();
}

bool Objeto::isGridVisivel() const
{
  return gridVisivel;
}

void Objeto::desenhaGrid(int esquemaCores, bool comRotulos, bool opcaoRotulos, int largura, int altura,
                         const char* nomeEixo)
{
  // Tests possuiGrid, not gridVisivel: whether the outline is wanted is left to the caller.
  if (!possuiGrid)
    return;
  GridRenderizavel contorno;
  contorno.setGrid(grid);
  contorno.setCores(esquemaCores);
  contorno.desenha();
  if (comRotulos) {
    contorno.setOpcaoRotulos(opcaoRotulos);
    contorno.desenhaRotulos(largura, altura, nomeEixo);
  }
}

void MudancasDoDesenho::rearma(const Objeto* objeto)
{
  // From here the next mudouDesenho tells again; the mark is mutable, so a const object will do.
  objeto->desenhoAvisado.valor.store(false);
}
