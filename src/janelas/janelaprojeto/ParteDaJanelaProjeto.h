// Base of the parts the project window is made of (its pages, the "Projeto" menu's flows, the
// program's exit, the runs): the window a part belongs to and what the parts share through it.
// The window owns its parts and outlives them; a part never changes which project is open, it
// asks the window (JanelaProjeto::instalaProjeto, semProjeto, fechaProjetoAberto).
#ifndef PARTE_DA_JANELA_PROJETO_H
#define PARTE_DA_JANELA_PROJETO_H

#include "JanelaProjeto.h"

#include <string>

class ParteDaJanelaProjeto {
public:
  virtual ~ParteDaJanelaProjeto() = default;

protected:
  static const int TAMANHO_MENSAGEM = JanelaProjeto::TAMANHO_MENSAGEM;
  static const int TAMANHO_TEXTO = JanelaProjeto::TAMANHO_TEXTO;

  explicit ParteDaJanelaProjeto(JanelaProjeto& janela);

  // The window's busy cursor, the main view's context made current and its redraw (nothing
  // without a main view), and a message box whose text the window keeps in its scratch text.
  void cursorOcupado();
  void cursorNormal();
  void tornaCorrenteVisualizacao();
  void redesenhaVisualizacao();
  void mostraMensagem(const char* titulo, const std::string& texto);

  JanelaProjeto& janelaProjeto;
  // Read through the window: its open project (null without one), the 1D table new objects
  // take, the child windows (null until built) and the scratch text of its last message.
  Projeto* const& projeto;
  Lut1D* const& lut1DCorrente;
  JanelaVisualizacao* const& janelaVisualizacao;
  Janela* const& janelaVV;
  Janela* const& janelaLut1D;
  Janela* const& janelaLut2D;
  char (&mensagem)[JanelaProjeto::TAMANHO_MENSAGEM];

private:
  ParteDaJanelaProjeto(const ParteDaJanelaProjeto&) = delete;
  ParteDaJanelaProjeto& operator=(const ParteDaJanelaProjeto&) = delete;
};

#endif
