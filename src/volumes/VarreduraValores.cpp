#include "VarreduraValores.h"

#include "ArquivoDVP.h"

#include <algorithm>
#include <cmath>

VarreduraValores::VarreduraValores(ArquivoDVP* a) : arquivo(a)
{
  setNome("Varredura de valores");
}

VarreduraValores::~VarreduraValores()
{
  fecha();
}

bool VarreduraValores::abre()
{
  if (leitor)
    return true;
  if (arquivo == nullptr || !arquivo->tipoReal())
    return false;
  // A copy of the same kind (a remote file reads remotely); it starts without the header bytes
  // of the samples file.
  std::unique_ptr<ArquivoVolumetrico> feita(arquivo->criaCopia());
  std::unique_ptr<ArquivoDVP> copia(dynamic_cast<ArquivoDVP*>(feita.get()));
  if (!copia)
    return false;
  feita.release();
  copia->header = arquivo->header;
  if (!copia->iniciaLeitura())
    return false;
  valores = copia->valoresTracoLeitura;
  traco.assign(static_cast<size_t>(std::max(1, valores)), 0.0f);
  tracosTotal = static_cast<long long>(copia->numInlinesLeitura) * copia->numCrosslinesLeitura;
  tracosLidos = 0;
  primeiro = true;
  leitor = std::move(copia);
  return true;
}

void VarreduraValores::fecha()
{
  if (leitor) {
    leitor->terminaLeitura();
    leitor.reset();
  }
}

bool VarreduraValores::le()
{
  if (!leitor)
    return false;
  for (int t = 0; t < TRACOS_POR_PASSO; ++t) {
    if (!leitor->leTraco(traco.data())) {
      fecha();
      arquivo->menor_valor = menor;
      arquivo->maior_valor = maior;
      arquivo->maior_menor_encontrados = 1;
      concluida = true;
      return false;
    }
    ++tracosLidos;
    for (int i = 0; i < valores; ++i) {
      const float v = traco[static_cast<size_t>(i)];
      if (std::isnan(v))
        continue;
      if (primeiro) {
        menor = maior = v;
        primeiro = false;
      } else if (v < menor) {
        menor = v;
      } else if (v > maior) {
        maior = v;
      }
    }
  }
  return true;
}

bool VarreduraValores::inicia()
{
  if (!abre())
    return false;
  return Processo::inicia();
}

void VarreduraValores::executaPasso()
{
  bool continua = false;
  try {
    continua = le();
  } catch (...) {
    termina();
    throw;
  }
  if (continua)
    notificaObservadores(nullptr);
  else
    termina();
}

void VarreduraValores::termina()
{
  fecha();
  if (getEstado() != ENCERRADO)
    Processo::termina();
}

double VarreduraValores::getProgresso()
{
  if (concluida)
    return 1.0;
  return tracosTotal > 0 ? static_cast<double>(tracosLidos) / static_cast<double>(tracosTotal) : 0.0;
}

bool VarreduraValores::isConcluida() const
{
  return concluida;
}

bool VarreduraValores::executaTudo()
{
  if (!abre())
    return false;
  while (le()) {
  }
  return concluida;
}
