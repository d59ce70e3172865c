/*
 * Puts a control into its image form through a fixed run of attribute settings and hands the same
 * element back, so creation and setup fit in one expression.
 */
#include "controleComImagem.h"

#include "kel.h"

KelElement* controleComImagem(KelElement* controle, const void* este, const char* ativo, const char* dica,
                              const char* imagem, const char* imagemInativa)
{
  KelSetAttribute(controle, "EXPAND", "NO");
  KelSetAttribute(controle, "THIS", static_cast<const char*>(este));
  KelSetAttribute(controle, "ACTIVE", ativo);
  if (dica)
    KelSetAttribute(controle, "TIP", dica);
  KelSetAttribute(controle, "IMAGE", imagem);
  KelSetAttribute(controle, "IMINACTIVE", imagemInativa);
  return controle;
}
