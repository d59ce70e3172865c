#include "ConversorDVP.h"

#include "ArquivoDVP.h"

#include <new>

ConversorDVP::ConversorDVP() : AtributoTraco("Conversor (DVP)") {}

Atributo* ConversorDVP::novaInstancia()
{
  return new (std::nothrow) ConversorDVP();
}

void ConversorDVP::configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida)
{
  if (entrada == nullptr) {
    configuraSaida(nullptr, grid, caminhoSaida, nullptr, 1, 0);
    return;
  }
  // Values wider than a byte are read and written as reals, so integer samples become IEEE reals.
  configuraSaida(entrada, grid, caminhoSaida, new (std::nothrow) ArquivoDVP(), 1,
                 codigoTipoReais(entrada->getCodigoTipoAtributo()));
}

int ConversorDVP::amostrasPorTraco()
{
  return gridLeitura.getNumTempos() * arquivoEntrada->getBytesPorAmostra();
}

void ConversorDVP::preparaInicio()
{
  arquivoSaida->setQuantizador(arquivoEntrada->getQuantizador());
}

bool ConversorDVP::alocaBuffers()
{
  // Room for the trace as bytes and, for wider values, as one float per value (more than its
  // bytes when the values are narrower than floats).
  const size_t valores =
      static_cast<size_t>(gridLeitura.getNumTempos()) * static_cast<size_t>(arquivoEntrada->getAtributosPorAmostra());
  size_t tamanho = static_cast<size_t>(numAmostras > 0 ? numAmostras : 0);
  if (valores * sizeof(float) > tamanho)
    tamanho = valores * sizeof(float);
  try {
    bytes.assign(tamanho, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ConversorDVP::liberaBuffers()
{
  std::vector<unsigned char>().swap(bytes);
}

void ConversorDVP::processaTraco()
{
  if (arquivoEntrada->getBytesPorAtributo() == 1) {
    leTracoOuLanca(bytes.data());
    gravaTracoOuLanca(bytes.data());
    return;
  }
  float* reais = reinterpret_cast<float*>(bytes.data());
  leTracoOuLanca(reais);
  gravaTracoOuLanca(reais);
}
