/*
 * Shows a list of volumes one after another in the same slice, automatically or by jumps.
 * configura takes over the list and records a life token for each entry; exibeVolume consults the
 * token before touching the volume, since volumes may be deleted while listed. Steps and jumps all
 * go through exibeVolume, and restauraVolume puts the slice's own volume back.
 */
#include "ComparacaoFatia.h"

#include "Fatia.h"
#include "Lista.h"
#include "VolumeUChar.h"

ComparacaoFatia::ComparacaoFatia()
    : volumes(nullptr), indice(0), numVolumes(1), mudouFlag(false)
{
  setNome("Comparação Fatia ");
}

ComparacaoFatia::~ComparacaoFatia()
{
  delete volumes;
}

int ComparacaoFatia::contagem() const
{
  return volumes != nullptr ? volumes->getNumero() : 0;
}

int ComparacaoFatia::configura(int p, Lista* lista)
{
  setPeriodo(p);
  // The list belongs to this object; passing the same one again must not free it.
  if (lista != volumes)
    delete volumes;
  volumes = lista;
  // vidas runs parallel to the list, so index i means the same volume in both.
  vidas.clear();
  for (int i = 0; i < contagem(); ++i)
    vidas.push_back(dynamic_cast<Observavel*>(volumes->get(i)) != nullptr
                        ? dynamic_cast<Observavel*>(volumes->get(i))->getVida()
                        : std::weak_ptr<bool>());
  // At least one, so that the wrap-around never divides by zero.
  numVolumes = contagem() < 1 ? 1 : contagem();
  return contagem();
}

void ComparacaoFatia::getConfiguracao(int* p, std::vector<const char*>* nomes, int* n) const
{
  if (p != nullptr)
    *p = periodo;
  if (nomes != nullptr) {
    nomes->clear();
    // A deleted volume keeps its place with an empty name, so name positions still match list
    // indices.
    for (int i = 0; i < contagem(); ++i)
      nomes->push_back(Observavel::existe(vidas[static_cast<size_t>(i)]) ? volumes->get(i)->getNome() : "");
  }
  if (n != nullptr)
    *n = contagem();
}

const char* ComparacaoFatia::getNomeVolumeExibido()
{
  Fatia* fatia = getFatia();
  if (fatia == nullptr || fatia->getVolumeExibido() == nullptr)
    return "";
  return fatia->getVolumeExibido()->getNome();
}

bool ComparacaoFatia::mudou() const
{
  return mudouFlag;
}

void ComparacaoFatia::exibeVolume(int i)
{
  if (i < 0 || i >= contagem())
    return;
  // Stored before the life check, so the next step goes on past a deleted volume instead of trying
  // it again.
  indice = i;
  // A volume the project has deleted since is passed over.
  if (!Observavel::existe(vidas[static_cast<size_t>(i)]))
    return;
  mudouFlag = true;
  VolumeUChar* volume = dynamic_cast<VolumeUChar*>(volumes->get(i));
  Fatia* fatia = getFatia();
  if (fatia == nullptr || volume == nullptr)
    return;
  fatia->setVolumeExibido(volume);
  fatia->notificaObservadores(nullptr);
}

void ComparacaoFatia::avanca(int n)
{
  // With 3 volumes, going back 1 from index 0 gives -1 + 0 + 3 = 2, the last.
  exibeVolume(static_cast<int>(restoPositivo(static_cast<int64_t>(n) + indice + numVolumes, numVolumes)));
}

void ComparacaoFatia::vaiParaPrimeiro()
{
  exibeVolume(0);
}

void ComparacaoFatia::vaiParaUltimo()
{
  // An empty list gives -1, which exibeVolume refuses.
  exibeVolume(contagem() - 1);
}

void ComparacaoFatia::restauraVolume()
{
  Fatia* fatia = getFatia();
  if (fatia == nullptr)
    return;
  fatia->setVolumeExibido(fatia->getVolume());
  // The views redraw the slice with its own volume (nothing else tells them once the player has
  // closed).
  fatia->notificaObservadores(nullptr);
}

void ComparacaoFatia::iniciaComparacao(Fatia* f)
{
  indice = 0;
  iniciaCom(f);
}

void ComparacaoFatia::executaPasso()
{
  // Cleared first, so mudou speaks of this step alone.
  mudouFlag = false;
  if (!exigeFatia())
    return;
  if (contagem() == 0)
    aguardaAte(SEM_PRAZO); // nothing to show, ever
  else if (quadroDevido())
    exibeVolume(static_cast<int>(restoPositivo(static_cast<int64_t>(indice) + numVolumes + direcao, numVolumes)));
  notificaObservadores(nullptr);
}
