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

  void alargaPainel();
  void estreitaPainel();
  void alternaPainel();
  void refazLayout();
  bool isPainelVisivel() const { return painelVisivel; }

  void adicionaDado(Item* item);
  void adicionaDados(const std::vector<Item*>& itens);
  void limpaDados();
  void atualizaDados();
  void setResumoProjeto(const char* resumo);

private:
  bool painelVisivel = true;
};

#endif
