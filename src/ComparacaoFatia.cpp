/*
 * Shows the volumes of a list in turn on one slice. iniciaComparacao sets the slice and the clock,
 * and each executaPasso either changes the volume, when the period has passed, or asks to wait
 * until it has. The manual moves and the timed ones both go through exibeVolume, which keeps
 * indice within the list; restauraVolume gives the slice its own volume back.
 */
#include "ComparacaoFatia.h"

#include "ExcecaoBase.h"
#include "Fatia.h"
#include "Lista.h"
#include "Relogio.h"
#include "VolumeUChar.h"

#include <cmath>

namespace {

int restoPositivo(int64_t a, int n)
{
  // The % of C++ keeps the sign of the dividend: -1 % 3 is -1, which becomes 2 here.
  const int64_t r = a % n;
  return static_cast<int>(r < 0 ? r + n : r);
}

} // namespace

ComparacaoFatia::ComparacaoFatia()
    : volumes(nullptr), indice(0), direcao(1), periodo(0), periodoTicks(0.0f), ultimoTick(0), numVolumes(1),
      mudouFlag(false), fatia(nullptr)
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

// Takes ownership of the list: the previous one is deleted, unless the same list is passed again,
// and the destructor deletes the last.
int ComparacaoFatia::configura(int p, Lista* lista)
{
  setPeriodo(p);
  if (lista != volumes)
    delete volumes;
  volumes = lista;
  // At least one, so that the wrap-around never divides by zero.
  numVolumes = contagem() < 1 ? 1 : contagem();
  return contagem();
}

void ComparacaoFatia::setPeriodo(int p)
{
  periodo = p < 0 ? 0 : p;
  // In 64 bits because periodo * 1000 overflows an int above 2147483; the result is the period in
  // milliseconds, the unit of Relogio::agoraMs.
  periodoTicks = static_cast<float>(static_cast<int64_t>(periodo) * 1000 / 1000);
}

void ComparacaoFatia::getConfiguracao(int* p, std::vector<const char*>* nomes, int* n) const
{
  if (p != nullptr)
    *p = periodo;
  if (nomes != nullptr) {
    nomes->clear();
    // The names are the pointers getNome answers, not copies.
    for (int i = 0; i < contagem(); ++i)
      nomes->push_back(volumes->get(i)->getNome());
  }
  if (n != nullptr)
    *n = contagem();
}

const char* ComparacaoFatia::getNomeVolumeExibido() const
{
  if (fatia == nullptr || fatia->getVolumeExibido() == nullptr)
    return "";
  return fatia->getVolumeExibido()->getNome();
}

void ComparacaoFatia::setDirecao(int d)
{
  direcao = d == -1 ? -1 : 1;
}

bool ComparacaoFatia::mudou() const
{
  return mudouFlag;
}

void ComparacaoFatia::exibeVolume(int i)
{
  if (i < 0 || i >= contagem())
    return;
  // The position moves even when the entry is not a VolumeUChar or there is no slice, so such an
  // entry does not stop the rotation.
  indice = i;
  mudouFlag = true;
  VolumeUChar* volume = dynamic_cast<VolumeUChar*>(volumes->get(i));
  if (fatia == nullptr || volume == nullptr)
    return;
  fatia->setVolumeExibido(volume);
  fatia->notificaObservadores(nullptr);
}

void ComparacaoFatia::avanca(int n)
{
  // With 3 volumes and indice 0, n = -1 gives (-1 + 0 + 3) % 3 = 2, the last. An empty list gives
  // 0, which exibeVolume refuses.
  exibeVolume(restoPositivo(static_cast<int64_t>(n) + indice + numVolumes, numVolumes));
}

void ComparacaoFatia::vaiParaPrimeiro()
{
  exibeVolume(0);
}

void ComparacaoFatia::vaiParaUltimo()
{
  exibeVolume(contagem() - 1);
}

void ComparacaoFatia::restauraVolume()
{
  if (fatia == nullptr)
    return;
  fatia->setVolumeExibido(fatia->getVolume());
  // The views redraw the slice with its own volume (nothing else tells them once the player has
  // closed).
  fatia->notificaObservadores(nullptr);
}

void ComparacaoFatia::iniciaComparacao(Fatia* f)
{
  fatia = f;
  direcao = 1;
  indice = 0;
  ultimoTick = Relogio::agoraMs();
  iniciaOuLanca();
}

void ComparacaoFatia::executaPasso()
{
  mudouFlag = false;
  if (fatia == nullptr) {
    termina();
    throw ExcecaoBase();
  }
  const int64_t agora = Relogio::agoraMs();
  if (contagem() == 0) {
    aguardaAte(SEM_PRAZO); // nothing to show, ever
  } else if (static_cast<float>(agora - ultimoTick) >= periodoTicks) {
    // Counted from now and not from the missed deadline, so a late step is not followed by a burst
    // of changes.
    ultimoTick = agora;
    exibeVolume(restoPositivo(static_cast<int64_t>(indice) + numVolumes + direcao, numVolumes));
  } else {
    // With ultimoTick 1000 and a period of 500, a step at 1300 asks for 1500.
    aguardaAte(ultimoTick + static_cast<int64_t>(std::ceil(periodoTicks)));
  }
  notificaObservadores(nullptr);
}

void ComparacaoFatia::getNome(char* nome) const
{
  getNomeCom(fatia != nullptr ? fatia->getNome() : "", nome);
}
