/*
 * Gives the observer interface's virtual destructor its single out-of-line definition.
 */
#include "Observador.h"

Observador::~Observador() = default;
