/*
 * The virtual destructor lets derived sequences be deleted through Sequencia pointers.
 */
#include "Sequencia.h"

Sequencia::~Sequencia() = default;
