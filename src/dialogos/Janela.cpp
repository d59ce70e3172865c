/*
 * Gives windows their default behaviour: it stores the owner and the name, and leaves the dialog
 * null until a derived constructor builds it.
 */
#include "Janela.h"

#include "kel.h"
#include "kelcore.h"

Janela::Janela() : Janela(nullptr) {}

Janela::Janela(Janela* dono) : dono(dono), dialogo(nullptr), nome{} {}

Janela::~Janela() {}

void Janela::setNome(const char* texto)
{
  kelCopyText(nome, TAMANHO_NOME, texto);
}

const char* Janela::getNome()
{
  return nome;
}

void Janela::cursorOcupado()
{
  KelSetAttribute(dialogo, "CURSOR", "BUSY");
}

void Janela::cursorNormal()
{
  KelSetAttribute(dialogo, "CURSOR", "ARROW");
}

void Janela::notifica(Janela*) {}
