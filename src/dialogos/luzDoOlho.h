// The light of the 3D views fixed to the eye: light 1 at the position given (in eye
// coordinates: call with the modelview matrix the identity), a grey diffuse of 0.9 and an ambient
// of 0.1, switched on.
#ifndef LUZDOOLHO_H
#define LUZDOOLHO_H

void ligaLuzDoOlho(const float posicao[4]);

#endif
