// The view's object browser panel beside the canvas: its width ("<<" and ">>"), its collapse and
// restoring ("x", which shows "close_press" while collapsed), the dialog laid out anew after
// each, and the browser's data tab and "Projeto" page.
#ifndef PAINEL_DE_OBJETOS_H
#define PAINEL_DE_OBJETOS_H

#include "ParteDaVisualizacao.h"

#include <vector>

class PainelDeObjetos : public ParteDaVisualizacao {
public:
  explicit PainelDeObjetos(JanelaVisualizacao& janela);

  void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos) override;

  void alargaPainel();
  void estreitaPainel();
  void alternaPainel();
  void refazLayout();
  bool isPainelVisivel() const { return painelVisivel; }

  void adicionaDado(Item* item);
  void adicionaDados(const std::vector<Item*>& itens);
  void limpaDados();
  void atualizaDados();
  // A file or table that came, the last of its kind in the project: its leaf added at the end of
  // its branch when the branch showed the project's list before it, else the data tab brought in
  // line with the whole list (atualizaDados).
  void acrescentaDado(Item* item);
  // A file or table about to leave the project: its leaf alone taken out.
  void retiraDado(Item* item);
  void setResumoProjeto(const char* resumo);

private:
  bool painelVisivel = true;
};

#endif
