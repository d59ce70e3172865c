// The process window as the user sees it: the window on screen, its labels' texts and its
// gauge's value, and its buttons by title.
#ifndef APOIO_JANELA_PROCESSO_H
#define APOIO_JANELA_PROCESSO_H

#include "ApoioPassos.h"

#include "kelgauge.h"

#include <cstdlib>
#include <string>
#include <vector>

// The process window on screen, or null.
inline KelElement* janelaDeProcesso()
{
  KelElement* h = KelGetHandle("hbox");
  KelElement* d = h ? KelGetDialog(h) : nullptr;
  return d && kelgtkWidget(d) && gtk_widget_get_mapped(kelgtkWidget(d)) ? d : nullptr;
}

// The texts of the process window's labels and its gauge's value, as shown.
inline std::vector<std::string> textosDe(KelElement* d)
{
  std::vector<std::string> t;
  for (KelElement* l : passos::doTipo(d, KEL_CLASS_LABEL))
    t.push_back(passos::texto(KelGetAttribute(l, "TITLE")));
  std::vector<KelElement*> pilha{d};
  while (!pilha.empty()) {
    KelElement* e = pilha.back();
    pilha.pop_back();
    if (kelGaugeData(e))
      t.push_back(passos::texto(KelGetAttribute(e, "VALUE")));
    for (KelElement* c = KelGetNextChild(e, nullptr); c; c = KelGetNextChild(e, c))
      pilha.push_back(c);
  }
  return t;
}

// The button of the process window's first panel with the title.
inline KelElement* botaoDoProcesso(const char* titulo)
{
  for (KelElement* b : passos::doTipo(KelGetHandle("hbox"), KEL_CLASS_BUTTON))
    if (passos::texto(KelGetAttribute(b, "TITLE")) == titulo)
      return b;
  return nullptr;
}

// The process window on screen, running, its gauge past the start and short of the end: a
// reading held mid-way, as the user sees it.
inline bool processoNoMeio()
{
  KelElement* d = janelaDeProcesso();
  if (!d)
    return false;
  const std::vector<std::string> t = textosDe(d);
  const double v = t.size() == 3 ? std::atof(t[2].c_str()) : 0.0;
  return t.size() == 3 && t[1] == "Estado: EXECUTANDO" && v > 0.0 && v < 1.0;
}

#endif
