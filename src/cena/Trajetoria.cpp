/*
 * Gives read access to the point columns that a derived class fills; getNumeroPontos counts z
 * alone, so the five columns must be kept at equal length for an index to suit them all.
 */
#include "Trajetoria.h"

Trajetoria::Trajetoria() = default;
Trajetoria::~Trajetoria() = default;

const char* Trajetoria::getNome() const { return nome.c_str(); }
int Trajetoria::getNumeroPontos() const { return static_cast<int>(z.size()); }
double Trajetoria::getColuna1(int i) const { return coluna1[static_cast<size_t>(i)]; }
double Trajetoria::getColuna2(int i) const { return coluna2[static_cast<size_t>(i)]; }
double Trajetoria::getZ(int i) const { return z[static_cast<size_t>(i)]; }
double Trajetoria::getX(int i) const { return x[static_cast<size_t>(i)]; }
double Trajetoria::getY(int i) const { return y[static_cast<size_t>(i)]; }
