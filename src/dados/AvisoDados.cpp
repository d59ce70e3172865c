/*
 * Fixes the base's code at 7; only the change and entry vary.
 */
#include "AvisoDados.h"

AvisoDados::AvisoDados(Mudanca mudanca_, Item* item_) : Aviso(7), mudanca(mudanca_), item(item_) {}
