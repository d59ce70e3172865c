// The Arquivos page: the volume files attached to the project. "Associar" attaches a file
// chosen on disk (a one-byte file of unknown quantiser asks its interval), "Galmora" one of the
// remote repository; "Propriedades" describes the selected file, "Remover" takes it out of the
// project after a question; "Atributo" and "Quantizar" start a run on it (Execucoes). The file
// actions wait while a scan of values runs.
#ifndef ABA_ARQUIVOS_H
#define ABA_ARQUIVOS_H

#include "AbaDoProjeto.h"

class AbaArquivos : public AbaDoProjeto {
public:
  explicit AbaArquivos(JanelaProjeto& janela);
  KelElement* cria() override;
  // A file a run made joins the project; the main view's data tab shows it too.
  void recebe(Item* item) override;
  void associarArquivo();
  void associarArquivoRemoto();
  void propriedadesArquivo();
  void removerArquivo();
  // What "Remover" does once the user said "Ok", and the file popup's "Remover": the project's
  // file taken out of it, its line out of the list and its leaf out of the main view's data
  // tab (the project's notice), the rest of the window untouched; nothing for a file that is
  // not the open project's.
  void retiraArquivo(ArquivoVolumetrico* arquivo);
  void calcularAtributo();
  void quantizarArquivo();
  // The steps behind "Associar", which the volume-file popup takes with its own differences:
  // where the file chooser shows and the text of a missing file. The chosen file attached to the
  // project (the list refilled), or null.
  ArquivoVolumetrico* associaArquivo(int x, int y, const char* textoInexistente);
  // The parameter callback of the dialogs that define a one-byte file's quantisation interval
  // (minimum "PARAM0", maximum "PARAM1"); simetrico points to the int flag. Non-zero accepts.
  static int intervaloQuantizacaoCb(KelElement* dialogo, int acao, void* simetrico);
};

#endif
