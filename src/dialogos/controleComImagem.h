// A button or toggle that shows a named image instead of its title (and the greyed twin while
// inactive), sized to it, carrying its window's object under "THIS".
#ifndef CONTROLECOMIMAGEM_H
#define CONTROLECOMIMAGEM_H

struct KelElement;

// Sets "EXPAND" "NO", "THIS", "ACTIVE", "TIP" (when given), "IMAGE" and "IMINACTIVE" on the
// control and returns it. The texts are kept by pointer: give literals.
KelElement* controleComImagem(KelElement* controle, const void* este, const char* ativo, const char* dica,
                              const char* imagem, const char* imagemInativa);

#endif
