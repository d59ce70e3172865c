// A candidate trace of the horizon tracker: the cell (crossline and inline index), the sample
// of the event there, its correlation with the seed's reference and the seed pass.
#ifndef CANDIDATORASTREAMENTO_H
#define CANDIDATORASTREAMENTO_H

struct CandidatoRastreamento {
  int coluna = 0;
  int linha = 0;
  int amostra = 0;
  float chave = 0.0f;
  int passo = 0;
};

#endif
