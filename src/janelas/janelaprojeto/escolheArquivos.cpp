/*
 * Runs the open dialog and turns its single "VALUE" text into a list of paths. The list is emptied
 * first, so a cancel leaves none from an earlier call.
 */
#include "escolheArquivos.h"

#include "kel.h"

int escolheArquivos(const char* titulo, const char* filtro, std::vector<std::string>* caminhos)
{
  caminhos->clear();
  KelElement* seletor = KelFileDialog();
  if (!seletor)
    return -1;
  KelSetAttribute(seletor, "DIALOGTYPE", "OPEN");
  KelSetAttribute(seletor, "MULTIPLEFILES", "YES");
  KelSetAttribute(seletor, "TITLE", titulo);
  KelSetAttribute(seletor, "FILTER", filtro);
  KelPopup(seletor, KEL_POS_MOUSE, KEL_POS_MOUSE);
  const int estado = KelGetInt(seletor, "STATUS");
  const char* escolhido = KelGetAttribute(seletor, "VALUE");
  const std::string valor = escolhido ? escolhido : "";
  KelDestroy(seletor);
  if (estado == -1)
    return estado;
  // Several files come as the folder and each name, every one followed by '|'.
  const size_t barra = valor.find('|');
  // Without a bar the value is one whole path.
  if (barra == std::string::npos) {
    if (!valor.empty())
      caminhos->push_back(valor);
    return estado;
  }
  // "/d|a|b|" gives the folder "/d", made "/d/", and then "/d/a" and "/d/b". The last bar adds
  // nothing, as empty names are skipped.
  std::string pasta = valor.substr(0, barra);
  if (pasta.empty() || pasta.back() != '/')
    pasta += '/';
  for (size_t inicio = barra + 1; inicio < valor.size();) {
    size_t fim = valor.find('|', inicio);
    if (fim == std::string::npos)
      fim = valor.size();
    if (fim > inicio)
      caminhos->push_back(pasta + valor.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return estado;
}
