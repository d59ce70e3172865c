// The named images of the main 3D window: its toolbar icons, the faces of the three buttons
// beside its object browser and the two logos of its top bar.
#pragma once

#include "DefinicaoImagem.h"

// Defines every image as a toolkit image element and registers it under its handle name, after
// which buttons and labels name it in IMAGE, IMINACTIVE and IMPRESS. Called once at start-up,
// after the toolkit and its controls are open.
void criaImagens(void);

// The images in the order they are defined, and their number.
const DefinicaoImagem* definicoesImagens(int* quantidade);
