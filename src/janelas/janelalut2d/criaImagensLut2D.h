// The pictures of the editor's region tools, registered by handle name: "JL2D_img_rectangle",
// "JL2D_img_ellipse" (and "JL2D_img_ellipse_off", the greyed one) and "JL2D_img_polygon".
#ifndef CRIA_IMAGENS_LUT2D_H
#define CRIA_IMAGENS_LUT2D_H

void criaImagensLut2D();

#endif
