#include "FiltroVolumetrico.h"

#include "VolumeUChar.h"

#include <string>

FiltroVolumetrico::FiltroVolumetrico()
    : volumeEntrada(nullptr), nTempos(0), nCrosslines(0), nInlines(0), inlinesFeitas(0), concluidoFlag(false)
{
}

FiltroVolumetrico::~FiltroVolumetrico() = default;

FiltroVolumetrico* FiltroVolumetrico::novaInstancia() { return nullptr; }

double FiltroVolumetrico::getProgresso()
{
  if (nInlines <= 0)
    return 1.0;
  return static_cast<float>(inlinesFeitas) / static_cast<float>(nInlines);
}

bool FiltroVolumetrico::usa(const Item* objeto) const
{
  return volumeEntrada != nullptr && objeto == static_cast<const Item*>(volumeEntrada);
}

void FiltroVolumetrico::setParametros(int, int) {}

int FiltroVolumetrico::getNumResultados() { return 1; }

void FiltroVolumetrico::getResultados(Volume*** volumes) { *volumes = resultados.get(); }

bool FiltroVolumetrico::concluido() { return concluidoFlag; }

void FiltroVolumetrico::entregaProdutos(std::vector<Item*>* itens)
{
  if (!concluido())
    return;
  Volume** volumes = nullptr;
  getResultados(&volumes);
  for (int i = 0; volumes && i < getNumResultados(); ++i) {
    if (VolumeUChar* v = dynamic_cast<VolumeUChar*>(volumes[i])) {
      itens->push_back(v);
      volumes[i] = nullptr;
    }
  }
}

void FiltroVolumetrico::soltaProdutos(std::vector<Item*>* itens)
{
  Volume** volumes = nullptr;
  getResultados(&volumes);
  for (int i = 0; volumes && i < getNumResultados(); ++i) {
    if (volumes[i])
      itens->push_back(volumes[i]);
    volumes[i] = nullptr;
  }
}

void FiltroVolumetrico::nomeia(const char* nome)
{
  Item::setNome(nome);
  Processo::setNome(nome);
}

void FiltroVolumetrico::preparaResultado(VolumeUChar* volume, const char* prefixo)
{
  int nt = 0, nxl = 0, nil = 0;
  volume->getDimensoes(&nt, &nxl, &nil);
  // Every filter writes every byte of its result before the run concludes (one that does not
  // conclude is never handed over): the bytes are not zeroed here, on the window's thread, where
  // for a large volume that first touch of its pages would be most of the click's cost.
  std::unique_ptr<VolumeUChar> resultado(new VolumeUChar());
  resultado->alocaSemZerar(nt, nxl, nil);
  resultado->setGrid(*volume->getGrid());
  resultado->setNome((std::string(prefixo) + volume->getNome()).c_str());
  std::unique_ptr<Volume*[]> novos(new Volume*[1]);
  novos[0] = resultado.release();
  resultados = std::move(novos);
  volumeEntrada = volume;
  nTempos = nt;
  nCrosslines = nxl;
  nInlines = nil;
  concluidoFlag = false;
}
