/*
 * Defines the virtual destructor, so deleting through the base runs the derived one.
 */
#include "Arquivo.h"

Arquivo::~Arquivo() = default;
