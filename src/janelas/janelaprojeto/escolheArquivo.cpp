#include "escolheArquivo.h"

int escolheArquivo(const char* titulo, const char* filtro, std::string* caminho, const char* tipo, const char* valor,
                   int x, int y, const char* arquivo)
{
  KelElement* seletor = KelFileDialog();
  if (!seletor)
    return -1;
  KelSetAttribute(seletor, "DIALOGTYPE", tipo);
  // A save asks its own question about the files it will write (pedeArquivoSaida).
  KelSetAttribute(seletor, "NOOVERWRITEPROMPT", "YES");
  KelSetAttribute(seletor, "TITLE", titulo);
  KelSetAttribute(seletor, "FILTER", filtro);
  if (valor)
    KelSetAttribute(seletor, "VALUE", valor);
  // The file the chooser starts at (its folder opened, its name in the name field).
  if (arquivo)
    KelStoreAttribute(seletor, "FILE", arquivo);
  KelPopup(seletor, x, y);
  const int estado = KelGetInt(seletor, "STATUS");
  const char* escolhido = KelGetAttribute(seletor, "VALUE");
  *caminho = escolhido ? escolhido : "";
  KelDestroy(seletor);
  return estado;
}
