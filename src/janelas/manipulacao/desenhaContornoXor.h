// The outline of a polyline of map points (x inline, y crossline) at one time, in white and
// exclusive-or, so that drawing it twice gives back the picture: its points, then one line
// strip through them, ending at the extra point (time, crossline, inline) when one is given.
// Depth writes are off while it draws; every state it touches comes back as it was.
#ifndef DESENHA_CONTORNO_XOR_H
#define DESENHA_CONTORNO_XOR_H

struct Ponto;

void desenhaContornoXor(const Ponto* pontos, int n, double tempo, float tamanhoPonto, float larguraLinha,
                        const double* extra = nullptr);

#endif
