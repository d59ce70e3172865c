/*
 * Passes the text to ExcecaoBase, adding a type to catch by.
 */
#include "ExcecaoProjetoAberto.h"

ExcecaoProjetoAberto::ExcecaoProjetoAberto(const char* texto) : ExcecaoBase(texto) {}
