// A background process that flicks one slice between several volumes of the same geometry:
// every period (milliseconds of the monotonic clock) the slice shows the next (or previous)
// volume of a list, so that the user compares them at one place. Between changes its steps
// only wait, so the loop sleeps until the next one.
#ifndef COMPARACAOFATIA_H
#define COMPARACAOFATIA_H

#include "ProcessoFatia.h"

#include <memory>
#include <vector>

class Lista;

class ComparacaoFatia : public ProcessoFatia {
public:
  // Name "Comparação Fatia ", no slice, no list.
  ComparacaoFatia();
  // Deletes the list (not its volumes).
  ~ComparacaoFatia() override;

  // The period (ms, a negative one counts as 0) and the volumes to show, in order; the list is
  // taken (a list held before is deleted). Answers the list's count.
  int configura(int periodo, Lista* volumes);
  // The period, the names of the volumes in list order (they stay the volumes'; "" for one
  // deleted since) and their count.
  void getConfiguracao(int* periodo, std::vector<const char*>* nomes, int* numVolumes) const;
  // The name of the volume the slice shows ("" without a slice).
  const char* getNomeVolumeExibido();
  // Whether the last step or choice changed the shown volume.
  bool mudou() const;
  // The slice shows volume i of the list (its observers are told); an index outside the list
  // changes nothing, and a volume the project has deleted since is passed over.
  void exibeVolume(int i);
  // n volumes on from the last shown, wrapping around at both ends.
  void avanca(int n);
  void vaiParaPrimeiro();
  void vaiParaUltimo();
  // The slice shows its own volume again; its observers are told.
  void restauraVolume();
  // Stores the slice, plays forwards from the list's first volume (the slice shows its own
  // until the first change) and starts the process. A scheduler whose table is full refuses
  // it: the process stays PRONTO and ExcecaoBase says so.
  void iniciaComparacao(Fatia* fatia);

  // Without a slice: ends and throws ExcecaoBase. Changes the volume once the period has
  // elapsed; notifies its observers at every step.
  void executaPasso() override;

private:
  int contagem() const;

  Lista* volumes;
  std::vector<std::weak_ptr<bool>> vidas; // one per volume of the list
  int indice;
  int numVolumes;
  bool mudouFlag;
};

#endif
