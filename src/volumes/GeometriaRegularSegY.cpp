/*
 * Derives the grid by jumping to trace offsets computed from one trace length. The reads build on
 * each other: the first trace gives the starting keys, the second the order, fast step and length,
 * the last the final keys, and only then is the run length known that locates the other two
 * corners. All reads share one header buffer, so values are taken out before the next read. Limits
 * are stored ascending with positive steps, and directions are kept apart.
 */
#include "GeometriaRegularSegY.h"

#include "BlocoPrivadoSegY.h"
#include "CamposSegY.h"
#include "ExcecaoArquivoSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "SegY.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

GeometriaRegularSegY::GeometriaRegularSegY(SegY* leitor, int atributosPorAmostra)
{
  const int TAMANHO_HEADER = SegY::TAMANHO_HEADER_TRACO;
  const char* bin = leitor->getCabecalhoBinario();
  BlocoPrivadoSegY::getMenor(bin, &menor);
  BlocoPrivadoSegY::getMaior(bin, &maior);

  // At least 1, since the sample count is divided by it below.
  const int atributos = std::max(1, atributosPorAmostra);
  char h[TAMANHO_HEADER];
  // Reads the header at an offset into h and turns a nonzero result or a reader exception into
  // ExcecaoArquivoSegY with the text for that position. The first catch lets that type pass
  // unchanged, as the second would also match it.
  auto leHeader = [&](int64_t deslocamento, const char* erro) {
    try {
      leitor->posiciona(deslocamento);
      if (leitor->pulaTraco(h) != 0)
        throw ExcecaoArquivoSegY(erro);
    } catch (ExcecaoArquivoSegY&) {
      throw;
    } catch (ExcecaoBase&) {
      throw ExcecaoArquivoSegY(erro);
    }
  };

  const int64_t inicio = leitor->getInicioTracos();
  leHeader(inicio, "Nao conseguiu ler o primeiro traco.");
  int intervaloUs = leU16(bin + CamposSegY::BIN_INTERVALO);
  if (intervaloUs == 0) // a file that keeps its interval only in its trace headers
    intervaloUs = leU16(h + CamposSegY::TR_INTERVALO);
  // Microseconds to milliseconds: 4000 gives 4.0.
  dt = static_cast<float>(intervaloUs) / 1000.0f;
  const int il0 = leitor->getLine(h);
  const int xl0 = leitor->getCrossline(h);
  x1 = leitor->getCoordX(h);
  y1 = leitor->getCoordY(h);
  t0 = static_cast<float>(le16(h + CamposSegY::TR_ATRASO));
  // The last sample's time: 3002 values with 2 attributes are 1501 samples, so at 4 ms from t0 = 0
  // it is 1500 * 4 = 6000.
  t1 = static_cast<float>(leitor->getNumAmostrasTraco(h) / atributos - 1) * dt + t0;

  // The second trace gives the order and the fast key's step, whose sign is its direction along
  // the file.
  leHeader(inicio + TAMANHO_HEADER + leitor->getBytesTraco(h), "Nao conseguiu ler o segundo traco.");
  ordem = leitor->getLine(h) == il0 ? 0 : 1;
  const int64_t rapido0 = ordem == 0 ? xl0 : il0;
  // Taken in 64 bits so that the difference of two int keys cannot overflow.
  int64_t passoRapido = (ordem == 0 ? static_cast<int64_t>(leitor->getCrossline(h)) : leitor->getLine(h)) - rapido0;
  // Equal keys would make the step zero, and the run length is divided by it.
  if (passoRapido == 0)
    passoRapido = 1;
  // The symmetric clamp lets the absolute value fit an int later.
  passoRapido = std::max<int64_t>(-INT32_MAX, std::min<int64_t>(INT32_MAX, passoRapido));

  // Every trace is taken to be as long as the second one.
  const int64_t T = static_cast<int64_t>(leitor->getBytesTraco(h)) + TAMANHO_HEADER;
  const int64_t tamanho = leitor->getBytesArquivo();
  // Keeps the offset of the last trace from falling before the first one.
  if (tamanho - T < inicio)
    throw ExcecaoArquivoSegY("Nao conseguiu ler o ultimo traco.");
  leHeader(tamanho - T, "Nao conseguiu ler o ultimo traco.");
  const int ilN = leitor->getLine(h);
  const int xlN = leitor->getCrossline(h);
  x4 = leitor->getCoordX(h);
  y4 = leitor->getCoordY(h);

  const int64_t tracos = (tamanho - inicio) / T;
  // Crosslines 100 to 300 in steps of 2 give (300 - 100) / 2 + 1 = 101 traces a run; 300 down to
  // 100 in steps of -2 gives the same.
  const int64_t porPainel = ((ordem == 0 ? xlN : ilN) - rapido0) / passoRapido + 1;
  // Past this test there is at least one run, and both corner offsets below lie within the traces.
  if (porPainel < 1 || porPainel > tracos)
    throw ExcecaoArquivoSegY("Chaves do arquivo regular nao seguem do primeiro ao ultimo traco.");
  const int64_t paineis = tracos / porPainel;
  // A single run has no slow increment to measure; 1 stands in, as for the clamps.
  const int64_t lentoInicial = ordem == 0 ? il0 : xl0;
  const int64_t lentoFinal = ordem == 0 ? ilN : xlN;
  // With 51 runs and inlines from 10 to 110, the step is 100 / 50 = 2.
  int64_t passoLento = paineis > 1 ? (lentoFinal - lentoInicial) / (paineis - 1) : 1;
  if (passoLento == 0)
    passoLento = 1;
  passoLento = std::max<int64_t>(-INT32_MAX, std::min<int64_t>(INT32_MAX, passoLento));
  sentidoLento = passoLento < 0 ? -1 : 1;
  sentidoRapido = passoRapido < 0 ? -1 : 1;
  const int incLento = static_cast<int>(std::abs(passoLento));
  const int incRapido = static_cast<int>(std::abs(passoRapido));

  leHeader(tamanho - porPainel * T, "Nao conseguiu ler o primeiro traco do ultimo painel.");
  x3 = leitor->getCoordX(h);
  y3 = leitor->getCoordY(h);
  leHeader((porPainel - 1) * T + inicio, "Nao conseguiu ler o ultimo traco do primeiro painel.");
  x2 = leitor->getCoordX(h);
  y2 = leitor->getCoordY(h);

  // The keys may decrease along the file, while the grid takes its limits from smallest to
  // largest.
  ilMenor = std::min(il0, ilN);
  ilMaior = std::max(il0, ilN);
  ilInc = ordem == 0 ? incLento : incRapido;
  xlMenor = std::min(xl0, xlN);
  xlMaior = std::max(xl0, xlN);
  xlInc = ordem == 0 ? incRapido : incLento;
  leitor->posicionaPrimeiroTraco();
}

void GeometriaRegularSegY::aplicaLimites(GridVolumetrico& g) const
{
  g.setLimites(ilMenor, ilMaior, ilInc, xlMenor, xlMaior, xlInc, t0, t1, dt);
}
