/*
 * Connects the horizon editor's named callbacks to the methods of its canvas. registra puts the
 * free functions of this unit under fixed names; when one is called, it finds the canvas through
 * the element's "THIS" attribute and passes its arguments to one method. The functions hold no
 * state of their own, so several editors can share them, each element leading to its own canvas.
 */
#include "AcoesEdHorizonte.h"

#include "CanvasEdHorizonte.h"
#include "kel.h"

namespace {

CanvasEdHorizonte* editorDe(KelElement* e)
{
  // The attribute holds an object's address, not text. It must have been stored from a
  // CanvasEdHorizonte pointer, because reinterpret_cast makes no adjustment for a pointer to
  // another base or derived type.
  return reinterpret_cast<CanvasEdHorizonte*>(KelGetAttribute(e, "THIS"));
}

// Holds the null check shared by the callbacks: membro runs only when a canvas was found, and its
// result goes back to the toolkit; an element without one gets the default result.
template <typename M>
int chama(KelElement* e, M membro)
{
  CanvasEdHorizonte* c = editorDe(e);
  return c ? membro(c) : KEL_RESULT_DEFAULT;
}

int desenha_act(KelElement* e, int estado)
{
  return chama(e, [=](CanvasEdHorizonte* c) { return c->desenha(estado); });
}
int apaga_act(KelElement* e, int estado)
{
  return chama(e, [=](CanvasEdHorizonte* c) { return c->apaga(estado); });
}
int apagaArea_act(KelElement* e, int estado)
{
  return chama(e, [=](CanvasEdHorizonte* c) { return c->apagaArea(estado); });
}
int preencher_act(KelElement* e, int estado)
{
  return chama(e, [=](CanvasEdHorizonte* c) { return c->preencher(estado); });
}
// The method takes an index counted from 0, one less than the number in the callback's name:
// tamanho1 passes 0 and tamanho3 passes 2.
int tamanho1_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->setTamanhoPonto(0); });
}
int tamanho2_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->setTamanhoPonto(1); });
}
int tamanho3_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->setTamanhoPonto(2); });
}
int comeco_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->irComeco(); });
}
int final_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->irFinal(); });
}
int avanca_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->avanca(); });
}
int recua_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->recua(); });
}
// The unnamed parameter is the item's text. It is not used, but it must stay so that item and
// estado keep their places in the argument list.
int lista_act(KelElement* e, char*, int item, int estado)
{
  return chama(e, [=](CanvasEdHorizonte* c) { return c->mudaVisao(item, estado); });
}
int salto_act(KelElement* e, int, char* depois)
{
  // Unlike the other lambdas, this one returns the default result itself and takes none from the
  // canvas method. The text passed on is the last argument; the integer before it is ignored.
  return chama(e, [=](CanvasEdHorizonte* c) {
    c->setSalto(depois);
    return KEL_RESULT_DEFAULT;
  });
}
int cor_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->escolheCor(); });
}
int lut_act(KelElement* e)
{
  return chama(e, [](CanvasEdHorizonte* c) { return c->escolheLut(); });
}
int ajuste_act(KelElement* e, int estado)
{
  return chama(e, [=](CanvasEdHorizonte* c) { return c->ajuste(estado); });
}
int listaAjuste_act(KelElement* e, char*, int item, int estado)
{
  return chama(e, [=](CanvasEdHorizonte* c) { return c->tipoAjuste(item, estado); });
}

} // namespace

void AcoesEdHorizonte::registra()
{
  KelSetFunction("EditionCanvas_Desenha_act", KelToCallback(desenha_act));
  KelSetFunction("EditionCanvas_Apaga_act", KelToCallback(apaga_act));
  KelSetFunction("EditionCanvas_ApagaArea_act", KelToCallback(apagaArea_act));
  KelSetFunction("EditionCanvas_Preencher_act", KelToCallback(preencher_act));
  // The names are looked up as text and come with two prefixes, "EditionCanvas" and
  // "EditonCanvas". Elements that refer to them need exactly the same spelling, so changing a name
  // only here would cut its control off from the function.
  KelSetFunction("EditonCanvas_PointSize1_act", KelToCallback(tamanho1_act));
  KelSetFunction("EditonCanvas_PointSize2_act", KelToCallback(tamanho2_act));
  KelSetFunction("EditonCanvas_PointSize3_act", KelToCallback(tamanho3_act));
  KelSetFunction("EditionCanvas_IrComeco_act", KelToCallback(comeco_act));
  KelSetFunction("EditionCanvas_IrFinal_act", KelToCallback(final_act));
  KelSetFunction("EditionCanvas_Avanca_act", KelToCallback(avanca_act));
  KelSetFunction("EditonCanvas_Recua_act", KelToCallback(recua_act));
  KelSetFunction("EditonCanvas_List_act", KelToCallback(lista_act));
  KelSetFunction("EditonCanvas_salto_act", KelToCallback(salto_act));
  KelSetFunction("EditonCanvas_Cor_act", KelToCallback(cor_act));
  KelSetFunction("EditonCanvas_Lut_act", KelToCallback(lut_act));
  KelSetFunction("EditonCanvas_Ajuste_act", KelToCallback(ajuste_act));
  // The "ListSnap" name leads to tipoAjuste, while "List" above leads to mudaVisao; both functions
  // have the same signature, so the compiler would not notice a swap.
  KelSetFunction("EditonCanvas_ListSnap_act", KelToCallback(listaAjuste_act));
}
