// The linear combination of two volumes of the project (CombinacaoLinear, made and checked on
// the loop) as a load that runs as a process: the reading computes the new volume's codes piece
// by piece, telling the process how far it got before each piece (LeituraAcompanhada::trabalha),
// so that a "Pausa" holds it and a "Cancela" stops it between pieces; the hand-over names the
// volume and puts it into the project (entregaVolume, code 1), or says why there is none. Both
// volumes stay in the project while it runs (usa): their codes are read to the last piece.
#ifndef CARGACOMBINACAO_H
#define CARGACOMBINACAO_H

#include "Carga.h"
#include "CombinacaoLinear.h"

#include <memory>
#include <string>

class Projeto;
class VolumeUChar;

class CargaCombinacao : public Carga {
public:
  CargaCombinacao(Projeto* projeto, const CombinacaoLinear& combinacao, VolumeUChar* a, VolumeUChar* b,
                  const std::string& nome);
  ~CargaCombinacao() override;
  void le() override;
  void entrega() override;
  bool usa(const Item* objeto) const override;

private:
  Projeto* projeto;
  CombinacaoLinear combinacao;
  VolumeUChar* a;
  VolumeUChar* b;
  std::string nome;
  // The volume made (null until every piece is computed).
  std::unique_ptr<VolumeUChar> novo;
  // A volume that could not be held: the message's title and text.
  std::string tituloFalha, falha;
};

#endif
