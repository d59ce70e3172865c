/*
 * Gives read access to the values that the derived readers put in the protected members, and owns
 * the curves held there as raw pointers.
 */
#include "Las.h"

#include "CurvaLas.h"

Las::Las() : numAmostras(0), inicio(0.0), fim(0.0), passo(0.0), x(0.0), y(0.0), elevacao(0.0) {}

Las::~Las()
{
  for (CurvaLas* c : curvas)
    delete c;
}

const char* Las::getNome() const { return nome.c_str(); }
int Las::getNumAmostras() const { return numAmostras; }
double Las::getInicio() const { return inicio; }
double Las::getFim() const { return fim; }
double Las::getPasso() const { return passo; }
double Las::getX() const { return x; }
double Las::getY() const { return y; }
double Las::getElevacao() const { return elevacao; }
int Las::getNumCurvas() const { return static_cast<int>(curvas.size()); }
// indice must lie from 0 to getNumCurvas() - 1; the curve returned still belongs to the set.
CurvaLas* Las::getCurva(int indice) const { return curvas[static_cast<size_t>(indice)]; }
const char* Las::getTextoNulo() const { return textoNulo.c_str(); }
