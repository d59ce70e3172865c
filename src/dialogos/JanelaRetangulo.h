// The small modal dialog "Parametros da Função Trapézio" in which the user sets the trapezoid
// profile of one region of the 2D transfer-function editor: the height (the opacity of the flat
// top) and the width of the top as a fraction of the base, each on a valuator from 0 to 1. The
// profile is then written over the table's opacity ("Aplicar", mode 1) or multiplied into it
// ("Multiplicar", mode 2); the owner hears of it through Janela::notifica and repaints.
// "Cancelar" leaves the region as it was and shows its values again; the close box leaves the
// controls as they are.
//
// While a valuator is held its label turns red and follows the value; it turns black on release.
#ifndef JANELARETANGULO_H
#define JANELARETANGULO_H

#include "EditorRegiao.h"
#include "Janela.h"

class Regiao;

class JanelaRetangulo : public Janela, public EditorRegiao {
public:
  // Builds the dialog (hidden, not mapped) without a region.
  explicit JanelaRetangulo(Janela* dono);
  JanelaRetangulo();
  // With a region, whose values the controls do not show until the next setRegiao of another.
  JanelaRetangulo(Janela* dono, Regiao* regiao);
  ~JanelaRetangulo() override;

  // A different region becomes the present one and the controls show its values; the same
  // region again leaves the controls as they are.
  void setRegiao(Regiao* regiao) override;
  Regiao* getRegiao() const;
  // Runs the dialog modally at the pointer; -2 once it has closed.
  int mostra() override;
  // Hides the dialog: -2.
  int esconde();
  // -3: ends the modal run.
  int fecha();
  // The buttons; each ends with fecha.
  virtual int aplica();
  virtual int multiplica();
  virtual int cancela();

  // The valuators' callbacks: the label of the valuator turns red on a press and black on the
  // release, and shows the value while it is dragged.
  int pressionaValor(KelElement* valor);
  int soltaValor(KelElement* valor);
  int moveValor(KelElement* valor, double v);

private:
  void criaDialogo();
  void atualizaControles();
  int registra(int modo);
  bool ehAltura(KelElement* valor) const;

  Regiao* regiao;
  KelElement* valorAltura;
  KelElement* valorFracao;
  KelElement* rotuloAltura;
  KelElement* rotuloFracao;

  static const int TAMANHO_TEXTO = 64;
  char textoValorAltura[TAMANHO_TEXTO];
  char textoValorFracao[TAMANHO_TEXTO];
  char textoRotuloAltura[TAMANHO_TEXTO];
  char textoRotuloFracao[TAMANHO_TEXTO];
};

#endif
