/*
 * Gives the dialog's parts their common ground: a reference to the dialog, one to its single
 * selection object, and makers of texts, labels and fields. As g refers to the dialog's own
 * selection, a change by one part is seen by the others at once.
 */
#include "ParteDaJanelaSubGrid.h"

#include "JanelaSubGrid.h"
#include "LocalidadeC.h"
#include "chamadasJanela.h"
#include "kel.h"

#include <cstdio>

ParteDaJanelaSubGrid::ParteDaJanelaSubGrid(JanelaSubGrid& j) : janela(j), g(j.selecao)
{
}

char ParteDaJanelaSubGrid::tipoDe(KelElement* e, const char* atributo)
{
  const char* t = KelGetAttribute(e, atributo);
  return t != nullptr ? t[0] : '\0';
}

void ParteDaJanelaSubGrid::poeJanela(KelElement* e)
{
  ::poeJanela(e, &janela);
}

std::string ParteDaJanelaSubGrid::formata(const char* formato, double a, double b)
{
  char t[128];
  LocalidadeC localidade;
  // A format with one number leaves b unused; a text beyond 127 characters is cut.
  std::snprintf(t, sizeof t, formato, a, b);
  return t;
}

std::string ParteDaJanelaSubGrid::inteiro(int v)
{
  return std::to_string(v);
}

std::string ParteDaJanelaSubGrid::real(float v)
{
  return formata("%5.3f", v);
}

KelElement* ParteDaJanelaSubGrid::etiqueta(const char* texto)
{
  KelElement* l = KelLabel(nullptr);
  KelStoreAttribute(l, "TITLE", texto);
  return l;
}

KelElement* ParteDaJanelaSubGrid::campo(const std::string& valor, const char* tamanho, const char* acao, bool soLeitura)
{
  KelElement* c = KelText(acao);
  KelSetAttribute(c, "SIZE", tamanho);
  if (soLeitura)
    KelSetAttribute(c, "READONLY", "YES");
  // valor may be a temporary of the caller, so it is stored the way etiqueta stores its text.
  KelStoreAttribute(c, "VALUE", valor.c_str());
  return c;
}
