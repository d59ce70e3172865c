#include "GeneroDeObjeto.h"

#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivoVolumetrico.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "Item.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Probe.h"
#include "LutsPadrao.h"
#include "Raios.h"
#include "Semente.h"
#include "VolumeUChar.h"

namespace {

template <class T>
bool ehDa(Item* item)
{
  return dynamic_cast<T*>(item) != nullptr;
}

const char* nomeNaEntrada(const Item* item)
{
  return item != nullptr ? item->getNome() : "NULL";
}

bool temArquivo(const VolumeUChar* volume)
{
  return volume != nullptr && volume->getArquivo() != nullptr;
}

// The reference lines of an object drawn from a volume through a table; a volume that is not
// written (it has no file) is written as none.
template <class T>
std::string linhasVolumeELut(Item* item)
{
  T* objeto = static_cast<T*>(item);
  const VolumeUChar* volume = objeto->getVolume();
  return std::string(nomeNaEntrada(temArquivo(volume) ? volume : nullptr)) + "\n" + nomeNaEntrada(objeto->getLut1D()) + "\n";
}

// An object drawn from a volume is written with its volume only.
template <class T>
bool gravadoComVolume(Item* item)
{
  return temArquivo(static_cast<T*>(item)->getVolume());
}

template <class T>
Lut1D* lut1DDe(Item* item)
{
  return static_cast<T*>(item)->getLut1D();
}

template <class T>
void trocaLut1D(Item* item, Lut1D* lut)
{
  static_cast<T*>(item)->setLut1D(lut);
}

// The kind's 1D table, for the kinds drawn through one.
template <class T>
void comLut1D(GeneroDeObjeto& e)
{
  e.lut1D = lut1DDe<T>;
  e.setLut1D = trocaLut1D<T>;
}

template <class T>
GeneroDeObjeto genero(int tipo, const char* chave, const char* padrao)
{
  GeneroDeObjeto e(tipo, chave, padrao);
  e.ehDoGenero = ehDa<T>;
  return e;
}

// A volume file's entry names its class before its file.
std::string classeDoArquivo(Item* item)
{
  const char* classe = ehDa<ArquivoGDVP>(item)        ? "ArquivoGDVP"
                       : ehDa<ArquivoMultiSegY>(item) ? "ArquivoMultiSegY"
                       : ehDa<ArquivoSegY>(item)      ? "ArquivoSegY"
                       : ehDa<ArquivoDVP>(item)       ? "ArquivoDVP"
                                                      : "CLASSE_DESCONHECIDA";
  return std::string("arquivo = ") + classe + "\n";
}

} // namespace

// The entries, in the project file's order.
std::vector<GeneroDeObjeto> GeneroDeObjeto::criaTabela()
{
  std::vector<GeneroDeObjeto> t;

  GeneroDeObjeto arquivos = genero<ArquivoVolumetrico>(Item::ARQUIVO_VOLUMETRICO, "Numero_de_arquivos", "arquivo_%03d.ocq");
  arquivos.antes = classeDoArquivo;
  arquivos.temPagina = true;
  arquivos.arvore = GeneroDeObjeto::DADOS;
  arquivos.pasta = "Arquivos";
  arquivos.ordemNoNavegador = 1;
  t.push_back(arquivos);

  // The default tables lead the list; their numbers count in the others' files' names.
  GeneroDeObjeto luts1d = genero<Lut1D>(Item::LUT1D, "Numero_de_luts1d", "lut1d_%03d.ocq");
  luts1d.primeiro = LutsPadrao::NUMERO;
  luts1d.temPagina = true;
  luts1d.arvore = GeneroDeObjeto::DADOS;
  luts1d.pasta = "Luts 1D";
  luts1d.ordemNoNavegador = 2;
  t.push_back(luts1d);

  // A 2D table refers to nothing: its entry is its object file name alone.
  GeneroDeObjeto luts2d = genero<Lut2D>(Item::LUT2D, "Numero_de_luts2d", "lut2d_%03d.ocq");
  luts2d.temPagina = true;
  luts2d.arvore = GeneroDeObjeto::DADOS;
  luts2d.pasta = "Luts 2D";
  luts2d.ordemNoNavegador = 3;
  t.push_back(luts2d);

  // A volume still read by a process stays in the project without a file until the process
  // ends: it is not written.
  GeneroDeObjeto volumes =
      genero<VolumeUChar>(Item::VOLUME, "Numero_de_volumes", "volume_%03d.ocq");
  volumes.depois = [](Item* v) { return std::string(static_cast<VolumeUChar*>(v)->getArquivo()->getNome()) + "\n"; };
  volumes.gravado = [](Item* v) { return temArquivo(static_cast<VolumeUChar*>(v)); };
  volumes.temPagina = true;
  volumes.arvore = GeneroDeObjeto::OBJETOS;
  volumes.pasta = "Volumes";
  volumes.ordemNoNavegador = 1;
  t.push_back(volumes);

  GeneroDeObjeto fatias = genero<Fatia>(Item::FATIA, "Numero_de_fatias", "fatia_%03d.ocq");
  fatias.depois = linhasVolumeELut<Fatia>;
  fatias.gravado = gravadoComVolume<Fatia>;
  fatias.removivel = true;
  comLut1D<Fatia>(fatias);
  fatias.temPagina = true;
  fatias.arvore = GeneroDeObjeto::OBJETOS;
  fatias.pasta = "Fatias";
  fatias.ordemNoNavegador = 4;
  // Slices by orientation, each in its own folder.
  fatias.subpastas = {"Inline", "Crossline", "Tempo"};
  fatias.subpasta = [](Item* f) {
    const int orientacao = static_cast<Fatia*>(f)->getTipo();
    return orientacao == Fatia::INLINE || orientacao == Fatia::CROSSLINE || orientacao == Fatia::TEMPO ? orientacao : -1;
  };
  t.push_back(fatias);

  GeneroDeObjeto horizontes =
      genero<Horizonte>(Item::HORIZONTE, "Numero_de_horizontes", "horizonte_%03d.ocq");
  horizontes.depois = linhasVolumeELut<Horizonte>;
  horizontes.removivel = true;
  comLut1D<Horizonte>(horizontes);
  horizontes.temPagina = true;
  horizontes.arvore = GeneroDeObjeto::OBJETOS;
  horizontes.pasta = "Horizontes";
  horizontes.ordemNoNavegador = 2;
  t.push_back(horizontes);

  // Every seed in one file beside the project file.
  GeneroDeObjeto sementes =
      genero<Semente>(Item::SEMENTE, "Numero_de_sementes", "sementes.ocq");
  sementes.umArquivo = true;
  sementes.removivel = true;
  sementes.temPagina = true;
  sementes.arvore = GeneroDeObjeto::OBJETOS;
  sementes.pasta = "Sementes";
  sementes.ordemNoNavegador = 6;
  t.push_back(sementes);

  // Rays may have no table: they are written with "NULL".
  GeneroDeObjeto raios = genero<Raios>(Item::RAIO, "Numero_de_raios", "raio_%03d.ocq");
  raios.opcional = true;
  raios.depois = [](Item* r) { return std::string(nomeNaEntrada(static_cast<Raios*>(r)->getLut1D())) + "\n"; };
  raios.removivel = true;
  comLut1D<Raios>(raios);
  raios.temPagina = true;
  raios.arvore = GeneroDeObjeto::OBJETOS;
  raios.pasta = "Raios";
  raios.ordemNoNavegador = 5;
  t.push_back(raios);

  GeneroDeObjeto poligonais = genero<Poligonal>(Item::FATIA_POLIGONAL, "Numero_de_poligonais", "poligonal_%03d.ocq");
  poligonais.desdeVersao = 4;
  poligonais.opcional = true;
  poligonais.depois = linhasVolumeELut<Poligonal>;
  poligonais.gravado = gravadoComVolume<Poligonal>;
  poligonais.removivel = true;
  comLut1D<Poligonal>(poligonais);
  poligonais.temPagina = true;
  poligonais.arvore = GeneroDeObjeto::OBJETOS;
  poligonais.pasta = "Poligonais";
  poligonais.pastaMae = "Fatias";
  poligonais.ordemNoNavegador = 8;
  t.push_back(poligonais);

  GeneroDeObjeto probes = genero<Probe>(Item::PROBE, "Numero_de_probes", "probe_%03d.ocq");
  probes.desdeVersao = 2;
  probes.opcional = true;
  probes.depois = linhasVolumeELut<Probe>;
  probes.gravado = gravadoComVolume<Probe>;
  probes.removivel = true;
  comLut1D<Probe>(probes);
  probes.temPagina = true;
  probes.arvore = GeneroDeObjeto::OBJETOS;
  probes.pasta = "Probes";
  probes.ordemNoNavegador = 7;
  t.push_back(probes);

  // A well refers to nothing: its file holds its trajectory and logs, and its entry is the file's
  // name alone. The last kind of the file: a reader that knows no wells stops before it.
  GeneroDeObjeto pocos = genero<Poco>(Item::POCO, "Numero_de_pocos", "poco_%03d.ocq");
  pocos.opcional = true;
  pocos.removivel = true;
  pocos.arvore = GeneroDeObjeto::OBJETOS;
  pocos.pasta = "Poços";
  pocos.ordemNoNavegador = 3;
  t.push_back(pocos);

  for (size_t i = 0; i < t.size(); ++i)
    t[i].posicao = static_cast<int>(i);
  return t;
}

GeneroDeObjeto::GeneroDeObjeto(int tipo, const char* chave, const char* padrao)
    : tipo(tipo), chave(chave), padrao(padrao)
{
}

const std::vector<GeneroDeObjeto>& GeneroDeObjeto::tabela()
{
  static const std::vector<GeneroDeObjeto> generos = criaTabela();
  return generos;
}

const GeneroDeObjeto* GeneroDeObjeto::doTipo(int tipo)
{
  for (const GeneroDeObjeto& e : tabela())
    if (e.tipo == tipo)
      return &e;
  return nullptr;
}

const GeneroDeObjeto* GeneroDeObjeto::de(Item* item)
{
  const GeneroDeObjeto* e = item != nullptr ? doTipo(item->getTipo()) : nullptr;
  return e != nullptr && e->ehDoGenero(item) ? e : nullptr;
}
