/*
 * Hands each call to the GravacaoPasta it refers to, which must outlive it.
 */
#include "DestinoPasta.h"

#include "GravacaoPasta.h"

DestinoPasta::DestinoPasta(GravacaoPasta& g) : g(g) {}

FILE* DestinoPasta::abre(const std::string& nome) { return g.abre(nome); }

void DestinoPasta::fecha(FILE* arquivo) { g.fecha(arquivo); }

void DestinoPasta::mantem(const std::string& nome) { g.mantem(nome); }
