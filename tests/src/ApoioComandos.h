// Shared steps of the tests of the commands driven through their dialogs: steps that each run
// once the one before has done its part, and the answers to the list chooser, the alarm, a
// formatted-input form, a message box and the sub-grid dialog (pictures saved when named).
#ifndef APOIOCOMANDOS_H
#define APOIOCOMANDOS_H

#include "ApoioDialogos.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PassoDeComando {
  std::string nome;
  std::function<bool()> faz;
};

// Each step runs once the one before it has done its part.
inline void encadeia(std::vector<PassoDeComando> passos)
{
  if (passos.empty())
    return;
  PassoDeComando primeiro = passos.front();
  passos.erase(passos.begin());
  keltest::answerLater(primeiro.nome, [primeiro, passos]() {
    if (!primeiro.faz())
      return false;
    encadeia(passos);
    return true;
  });
}

// The file chooser (open or save): the path typed over its name, then Enter until it answers (GTK takes no
// Enter while it still completes a name just typed).
inline PassoDeComando salvarComo(const std::string& caminho, const char* foto)
{
  auto etapa = std::make_shared<int>(0);
  return {"salvar", [=]() {
            GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
            if (!d)
              return *etapa > 0; // answered
            GtkWidget* f = gtk_window_get_focus(GTK_WINDOW(d));
            if (*etapa == 0) {
              if (!f || !GTK_IS_ENTRY(f))
                return false;
              if (foto) {
                GdkPixbuf* p = keltest::grabWidget(d);
                keltest::savePng(p, foto);
                g_object_unref(p);
              }
              keltest::retype(d, caminho.c_str());
            }
            if ((*etapa)++ % 40 == 0)
              keltest::key(d, GDK_KEY_Return);
            return false;
          }};
}

// The save chooser back after a name was refused: the file it starts at (its folder and the
// name in its name field) noted, then the chooser cancelled, or left to the next step.
inline PassoDeComando notaEscolha(std::string* inicio, bool cancela)
{
  return {"escolha de volta", [=]() {
            GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
            gchar* pasta = d ? gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d)) : nullptr;
            if (!pasta)
              return false;
            gchar* nome = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(d));
            if (inicio)
              *inicio = std::string(pasta) + "/" + (nome ? nome : "");
            g_free(pasta);
            g_free(nome);
            if (cancela)
              gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
            return true;
          }};
}

inline PassoDeComando cancelaEscolha(std::string* inicio = nullptr)
{
  return notaEscolha(inicio, true);
}

// The open chooser: the file chosen, then accepted once the chooser holds it (GTK selects a
// file given by name only after reading its folder, and an answer given before that finds no
// file and leaves the chooser open). Done once the chooser is gone.
inline PassoDeComando abreArquivo(const std::string& caminho, const char* foto)
{
  auto etapa = std::make_shared<int>(0);
  return {"abrir", [=]() {
            GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
            if (!d)
              return *etapa > 0; // answered
            GtkFileChooser* seletor = GTK_FILE_CHOOSER(d);
            if (*etapa == 0) {
              if (!gtk_file_chooser_set_filename(seletor, caminho.c_str()))
                return false;
              *etapa = 1;
              return false;
            }
            gchar* escolhido = gtk_file_chooser_get_filename(seletor);
            gchar* nome = escolhido ? g_path_get_basename(escolhido) : nullptr;
            gchar* esperado = g_path_get_basename(caminho.c_str());
            const bool pronto = nome && std::string(nome) == esperado;
            g_free(esperado);
            g_free(nome);
            g_free(escolhido);
            if (!pronto)
              return false;
            if (*etapa == 1 && foto) {
              GdkPixbuf* p = keltest::grabWidget(d);
              keltest::savePng(p, foto);
              g_object_unref(p);
            }
            if ((*etapa)++ % 40 == 1)
              gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
            return false;
          }};
}

// The file chooser (open or save) cancelled once it is on screen; its title noted.
inline PassoDeComando cancelaArquivo(std::string* titulo)
{
  return {"cancelar arquivo", [=]() {
            GtkWidget* d = keltest::shownWindowOfType(GTK_TYPE_FILE_CHOOSER_DIALOG);
            if (!d)
              return false;
            if (titulo)
              *titulo = gtk_window_get_title(GTK_WINDOW(d));
            gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
            return true;
          }};
}

class ComandoFixture : public DialogoFixture {
protected:
  // The labels of a popup, in tree order.
  static std::vector<std::string> rotulos(KelElement* d)
  {
    std::vector<std::string> r;
    for (KelElement* l : todos(d, KEL_CLASS_LABEL))
      r.push_back(str(KelGetAttribute(l, "TITLE")));
    return r;
  }

  // The list chooser: its title noted, the first row chosen (or Cancel).
  static PassoDeComando lista(std::string* titulo, bool escolhe, const char* foto)
  {
    return {"lista", [=]() {
              KelElement* d = keltest::shownPopup();
              KelElement* l = d ? keltest::findOfClass(d, KEL_CLASS_LIST) : nullptr;
              if (!l || !clicaLinha(l, 0))
                return false;
              *titulo = str(KelGetAttribute(d, "TITLE"));
              if (foto)
                fotografa(d, foto);
              clicaBotao(KelGetHandle(escolhe ? "KelListOkButton" : "KelListCancelButton"));
              return true;
            }};
  }

  // The alarm: title, message and third button noted, button n pressed.
  static PassoDeComando alarme(int n, std::vector<std::string>* visto, const char* foto)
  {
    return {"alarme", [=]() {
              KelElement* d = keltest::shownPopup();
              KelElement* b1 = KelGetHandle("KelAlarmButton1");
              if (!d || !b1 || KelGetDialog(b1) != d)
                return false;
              *visto = rotulos(d);
              visto->insert(visto->begin(), str(KelGetAttribute(d, "TITLE")));
              visto->push_back(str(KelGetAttribute(KelGetHandle("KelAlarmButton3"), "TITLE")));
              if (foto)
                fotografa(d, foto);
              clicaBotao(KelGetHandle(("KelAlarmButton" + std::to_string(n)).c_str()));
              return true;
            }};
  }

  // A formatted-input form: its labels noted, each field typed over (null keeps the field),
  // then OK, or Cancel when confirma is false.
  static PassoDeComando formulario(std::vector<const char*> valores, std::vector<std::string>* visto, const char* foto,
                          bool confirma = true)
  {
    return {"formulario", [=]() {
              KelElement* d = keltest::shownPopup();
              KelElement* ok = KelGetHandle("kelDataEntryOkButton");
              if (!d || !ok || KelGetDialog(ok) != d)
                return false;
              *visto = rotulos(d);
              std::vector<KelElement*> campos = todos(d, KEL_CLASS_TEXT);
              for (size_t i = 0; i < valores.size() && i < campos.size(); ++i) {
                if (valores[i] == nullptr)
                  continue;
                gtk_widget_grab_focus(kelgtkWidget(campos[i]));
                keltest::retype(kelgtkWidget(d), valores[i]);
              }
              if (foto)
                fotografa(d, foto);
              if (confirma)
                clicaBotao(ok);
              else
                keltest::key(kelgtkWidget(d), GDK_KEY_Escape);
              return true;
            }};
  }

  // The message box: title and text noted, then Enter.
  static PassoDeComando caixa(std::string* titulo, std::string* texto, const char* foto)
  {
    return {"mensagem", [=]() {
              GtkWidget* c = keltest::shownWindowOfType(GTK_TYPE_MESSAGE_DIALOG);
              if (!c)
                return false;
              *titulo = gtk_window_get_title(GTK_WINDOW(c));
              gchar* t = nullptr;
              g_object_get(c, "text", &t, nullptr);
              *texto = t ? t : "";
              g_free(t);
              if (foto) {
                GdkPixbuf* p = keltest::grabWidget(c);
                keltest::savePng(p, foto);
                g_object_unref(p);
              }
              keltest::key(c, GDK_KEY_Return);
              return true;
            }};
  }

  // The sub-grid dialog in volume mode: a picture when named, then "Confirma" or "Cancela".
  static PassoDeComando subGrid(bool confirma, const char* foto)
  {
    return {"subgrid", [=]() {
              KelElement* d = keltest::shownPopup();
              if (!d || str(KelGetAttribute(d, "TITLE")) != "Definicao do Grid do Volume")
                return false;
              if (foto)
                fotografa(d, foto);
              for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
                if (str(KelGetAttribute(b, "TITLE")) == (confirma ? "Confirma" : "Cancela")) {
                  clicaBotao(b);
                  return true;
                }
              return false;
            }};
  }
};

#endif
