// The window "Atualizacao de dados de Poco" that watches and steers a well update process: the
// well, when it was last checked and when a check last brought new data, automatic checking on
// or off with its minimum interval in seconds ("  Aplica  "), a check now ("  Consulta  "), and
// "Cancela", which ends the process. The owner hears when a check has just brought new data.
#ifndef JANELAATUALIZACAOPOCO_H
#define JANELAATUALIZACAOPOCO_H

#include "Janela.h"
#include "Observador.h"
#include "Vigiado.h"

class AtualizacaoPoco;
struct KelElement;

class JanelaAtualizacaoPoco : public Janela, public Observador {
public:
  // The dialog without a process.
  JanelaAtualizacaoPoco();
  // Observes the process (not owned) and fills the dialog from its settings. The owner may
  // delete the process before the window: the window then acts as one without a process.
  JanelaAtualizacaoPoco(Janela* dono, AtualizacaoPoco* processo);
  // Stops observing; the process is neither ended nor deleted.
  ~JanelaAtualizacaoPoco() override;

  int mostra();
  int esconde();
  // The process notified: the times written; the owner told when the last check brought new
  // data (both times equal and not 0).
  void atualiza(Observavel* origem, Aviso* aviso) override;
  int getEstadoProcesso() const;

  // The controls' actions.
  int aplicar();
  int consultar();
  int cancelar();
  int fechar();
  // The interval field's text after a key: false refuses the key.
  static bool aceitaIntervalo(const char* texto);

  KelElement* getDialogo() const { return dialogo; }
  KelElement* getRotuloPoco() const { return rotuloPoco; }
  KelElement* getRotuloConsulta() const { return rotuloConsulta; }
  KelElement* getRotuloModificacao() const { return rotuloModificacao; }
  KelElement* getToggle() const { return toggle; }
  KelElement* getCampo() const { return campo; }
  // "  Aplica  ", "  Consulta  ", "Cancela".
  KelElement* getBotao(int i) const { return botoes[i]; }

private:
  void criaDialogo();
  void preenche();

  Vigiado<AtualizacaoPoco> processo;
  KelElement* rotuloPoco;
  KelElement* rotuloConsulta;
  KelElement* rotuloModificacao;
  KelElement* toggle;
  KelElement* campo;
  KelElement* botoes[3];
  char textoPoco[Janela::TAMANHO_NOME + 16];
  char textoConsulta[64];
  char textoModificacao[64];
  char textoIntervalo[16];
};

#endif
