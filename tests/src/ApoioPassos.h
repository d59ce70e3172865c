// Steps that answer the program's modal dialogs from inside their loops, by real clicks and
// keys: the new-project dialog, the formatted-input forms, alarms, message boxes and the file
// chooser. A flow's test lists the steps in the order the flow shows the dialogs.
#ifndef APOIO_PASSOS_H
#define APOIO_PASSOS_H

#include "../kel/KelEventHelpers.h"
#include "../kel/KelModalHelpers.h"
#include "kelcore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace passos {

typedef std::function<bool()> Passo;

inline std::string texto(const char* t)
{
  return t ? t : "";
}

inline void clica(KelElement* b)
{
  GtkWidget* w = kelgtkWidget(b);
  keltest::click(w, gtk_widget_get_allocated_width(w) / 2, gtk_widget_get_allocated_height(w) / 2);
}

// Every element of a class under root, in tree order.
inline std::vector<KelElement*> doTipo(KelElement* root, const char* classe)
{
  std::vector<KelElement*> r;
  for (int i = 0;; ++i) {
    KelElement* e = keltest::findOfClass(root, classe, i);
    if (!e)
      break;
    r.push_back(e);
  }
  return r;
}

// Runs the steps in order from inside whatever modal loop runs; each is retried until it
// answers true.
inline void roteiro(std::vector<Passo> passos)
{
  auto indice = std::make_shared<size_t>(0);
  auto lista = std::make_shared<std::vector<Passo>>(std::move(passos));
  keltest::answerLater("roteiro", [indice, lista]() {
    while (*indice < lista->size()) {
      if (!(*lista)[*indice]())
        return false;
      ++*indice;
    }
    return true;
  });
}

inline KelElement* popupDeTitulo(const std::string& titulo)
{
  KelElement* d = keltest::shownPopup();
  return d != nullptr && texto(KelGetAttribute(d, "TITLE")) == titulo ? d : nullptr;
}

// The new-project dialog: name and parent folder typed, "Ok"; or "Cancelar" when nome is null.
inline Passo novoProjeto(const char* nome, std::string pai)
{
  return [=]() {
    KelElement* d = popupDeTitulo("Novo Projeto");
    if (!d)
      return false;
    if (nome) {
      KelStoreAttribute(keltest::findOfClass(d, KEL_CLASS_TEXT, 0), "VALUE", nome);
      KelStoreAttribute(keltest::findOfClass(d, KEL_CLASS_TEXT, 1), "VALUE", pai.c_str());
    }
    for (KelElement* b : doTipo(d, KEL_CLASS_BUTTON))
      if (texto(KelGetAttribute(b, "TITLE")) == (nome ? "Ok" : "Cancelar"))
        clica(b);
    return true;
  };
}

// A form of the formatted input: what it shows is noted, the values typed (none: kept), its
// picture saved when named, then OK, or Cancel when ok is false.
inline Passo formulario(const std::string& titulo, std::vector<std::string> valores,
                        std::vector<std::string>* vistos, bool ok = true, const char* foto = nullptr)
{
  return [=]() {
    KelElement* d = popupDeTitulo(titulo);
    if (!d)
      return false;
    std::vector<KelElement*> campos = doTipo(d, KEL_CLASS_TEXT);
    if (vistos) {
      vistos->clear();
      for (KelElement* c : campos)
        vistos->push_back(texto(KelGetAttribute(c, "VALUE")));
    }
    for (size_t i = 0; i < valores.size() && i < campos.size(); ++i)
      KelStoreAttribute(campos[i], "VALUE", valores[i].c_str());
    if (foto) {
      GdkPixbuf* p = keltest::grabWidget(kelgtkWidget(d));
      keltest::savePng(p, foto);
      g_object_unref(p);
    }
    clica(KelGetHandle(ok ? "kelDataEntryOkButton" : "kelDataEntryCancelButton"));
    return true;
  };
}

// An alarm of the title: its button n (1 to 3) pressed, or its close box for 0.
inline Passo alarme(const std::string& titulo, int botao)
{
  return [=]() {
    KelElement* d = popupDeTitulo(titulo);
    if (!d || !KelGetHandle("KelAlarmButton1"))
      return false;
    if (botao == 0)
      keltest::closeBox(kelgtkWidget(d));
    else
      clica(KelGetHandle(("KelAlarmButton" + std::to_string(botao)).c_str()));
    return true;
  };
}

// A message box: "title|text" noted, its picture saved when named, then Enter.
inline Passo mensagem(std::string* vista, const char* foto = nullptr)
{
  return [=]() {
    GtkWidget* c = keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
    if (!c)
      return false;
    gchar* t = nullptr;
    g_object_get(c, "text", &t, nullptr);
    *vista = std::string(gtk_window_get_title(GTK_WINDOW(c))) + "|" + (t ? t : "");
    g_free(t);
    if (foto) {
      GdkPixbuf* p = keltest::grabWidget(c);
      keltest::savePng(p, foto);
      g_object_unref(p);
    }
    keltest::key(c, GDK_KEY_Return);
    return true;
  };
}

// The file chooser: the path typed in its location field, then Enter until it answers.
inline Passo arquivo(const std::string& caminho)
{
  auto etapa = std::make_shared<int>(0);
  return [=]() {
    GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
    if (!d)
      return *etapa > 0; // once typed into, gone means answered
    if (*etapa == 0) {
      gchar* f = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d));
      if (!f)
        return false; // the folder is still being read
      g_free(f);
      keltest::key(d, GDK_KEY_l, GDK_CONTROL_MASK);
      *etapa = 1;
      return false;
    }
    if (*etapa == 1) {
      keltest::retype(d, caminho.c_str());
      *etapa = 2;
    }
    if ((*etapa)++ % 40 == 2)
      keltest::key(d, GDK_KEY_Return);
    return false;
  };
}

} // namespace passos

#endif
