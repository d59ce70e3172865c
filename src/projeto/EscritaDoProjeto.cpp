#include "EscritaDoProjeto.h"

#include "ArquivoDVP.h"
#include "ArquivoGDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivoVolumetrico.h"
#include "DestinoDoProjeto.h"
#include "EntradaDeixada.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "Item.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Projeto.h"
#include "Raios.h"
#include "VolumeUChar.h"

#include <algorithm>
#include <vector>

namespace {

bool volumeGravado(const VolumeUChar* volume)
{
  return volume != nullptr && volume->getArquivo() != nullptr;
}

const char* nomeOuNulo(const Item* item)
{
  return item != nullptr ? item->getNome() : "NULL";
}

// The reference lines of an object drawn from a volume through a table; a volume that is not
// written (it has no file) is written as none.
template <class T>
std::string volumeELut(Item* item)
{
  T* objeto = static_cast<T*>(item);
  const VolumeUChar* volume = objeto->getVolume();
  return std::string(nomeOuNulo(volume != nullptr && volume->getArquivo() != nullptr ? volume : nullptr)) + "\n" +
         nomeOuNulo(objeto->getLut1D()) + "\n";
}

// An object drawn from a volume is written with its volume only.
template <class T>
bool comVolumeGravado(Item* item)
{
  const VolumeUChar* volume = static_cast<T*>(item)->getVolume();
  return volume != nullptr && volume->getArquivo() != nullptr;
}

} // namespace

EscritaDoProjeto::EscritaDoProjeto(Projeto& projeto, DestinoDoProjeto& destino, FILE* f)
    : projeto(projeto), g(destino), f(f)
{
}

void EscritaDoProjeto::escreve(Projeto& projeto, DestinoDoProjeto& g)
{
  LocalidadeC localidade;
  const std::string nome = projeto.getNome();
  FILE* f = g.abre(nome + ".pcq");
  FILE* fg = g.abre(nome + ".grid");
  projeto.getGrid()->imprime(fg);
  g.fecha(fg);
  std::fprintf(f, "versao = %d\n", Projeto::VERSAO);
  EscritaDoProjeto escrita(projeto, g, f);
  escrita.salvaDadosConexao();
  std::fprintf(f, "eixo_x = %s\n", projeto.getEixoX());
  escrita.salvaArquivos();
  escrita.salvaLuts1D();
  escrita.salvaLuts2D();
  escrita.salvaVolumes();
  escrita.salvaFatias();
  escrita.salvaHorizontes();
  escrita.salvaSementes();
  escrita.salvaRaios();
  escrita.salvaPoligonais();
  escrita.salvaProbes();
  escrita.salvaPocos();
  g.fecha(f);
}

std::string EscritaDoProjeto::salvaObjeto(const char* padrao, int* numero, Item* item)
{
  const std::vector<EntradaDeixada>& deixadas = projeto.getDeixadas();
  char nomeArquivo[64];
  for (;; ++*numero) {
    std::snprintf(nomeArquivo, sizeof nomeArquivo, padrao, *numero);
    if (std::none_of(deixadas.begin(), deixadas.end(),
                     [&](const EntradaDeixada& d) { return d.arquivo == nomeArquivo; }))
      break;
  }
  g.objeto(nomeArquivo, item);
  return nomeArquivo;
}

int EscritaDoProjeto::contaDeixadas(const char* chave) const
{
  const std::vector<EntradaDeixada>& deixadas = projeto.getDeixadas();
  return static_cast<int>(
      std::count_if(deixadas.begin(), deixadas.end(), [&](const EntradaDeixada& d) { return d.chave == chave; }));
}

void EscritaDoProjeto::escreveDeixadas(const char* chave, int posicao, bool ateOFim)
{
  for (const EntradaDeixada& d : projeto.getDeixadas())
    if (d.chave == chave && (d.posicao == posicao || (ateOFim && d.posicao > posicao))) {
      std::fputs(d.linhas.c_str(), f);
      g.mantem(d.arquivo);
    }
}

void EscritaDoProjeto::salvaDadosConexao()
{
  if (!projeto.isRemoto())
    return;
  char servidor[Projeto::TAMANHO_TEXTO], porta[Projeto::TAMANHO_TEXTO], usuario[Projeto::TAMANHO_TEXTO],
      senha[Projeto::TAMANHO_TEXTO];
  projeto.getDadosConexao(servidor, porta, usuario, senha);
  std::fprintf(f, "galmora\n%s\n%s\n%s\n", servidor, porta, usuario);
}

void EscritaDoProjeto::salvaArquivos()
{
  const char* const chave = "Numero_de_arquivos";
  const Lista& arquivos = *projeto.getArquivos();
  std::fprintf(f, "%s = %d\n", chave, arquivos.getNumero() + contaDeixadas(chave));
  for (int i = 0, numero = 1; i < arquivos.getNumero(); ++i, ++numero) {
    escreveDeixadas(chave, i);
    ArquivoVolumetrico* a = static_cast<ArquivoVolumetrico*>(arquivos.get(i));
    const char* classe = dynamic_cast<ArquivoGDVP*>(a)        ? "ArquivoGDVP"
                         : dynamic_cast<ArquivoMultiSegY*>(a) ? "ArquivoMultiSegY"
                         : dynamic_cast<ArquivoSegY*>(a)      ? "ArquivoSegY"
                         : dynamic_cast<ArquivoDVP*>(a)       ? "ArquivoDVP"
                                                              : "CLASSE_DESCONHECIDA";
    std::string n = salvaObjeto("arquivo_%03d.ocq", &numero, a);
    std::fprintf(f, "arquivo = %s\n%s\n", classe, n.c_str());
  }
  escreveDeixadas(chave, arquivos.getNumero(), true);
}

void EscritaDoProjeto::salvaLuts1D()
{
  const char* const chave = "Numero_de_luts1d";
  const Lista& luts1d = *projeto.getLuts1D();
  std::fprintf(f, "%s = %d\n", chave, luts1d.getNumero() - Projeto::NUMERO_LUTS_PADRAO + contaDeixadas(chave));
  const int padrao = Projeto::NUMERO_LUTS_PADRAO;
  for (int i = padrao, numero = i + 1; i < luts1d.getNumero(); ++i, ++numero) {
    escreveDeixadas(chave, i - padrao);
    std::fprintf(f, "%s\n", salvaObjeto("lut1d_%03d.ocq", &numero, luts1d.get(i)).c_str());
  }
  escreveDeixadas(chave, std::max(luts1d.getNumero() - padrao, 0), true);
}

void EscritaDoProjeto::salvaLuts2D()
{
  // A 2D table refers to nothing: its entry is its object file name alone.
  salvaSecao("Numero_de_luts2d", "lut2d_%03d.ocq", *projeto.getLuts2D(), [](Item*) { return std::string(); });
}

void EscritaDoProjeto::salvaSecao(const char* chave, const char* padrao, const Lista& lista,
                                  const std::function<std::string(Item*)>& referencias,
                                  const std::function<bool(Item*)>& guarda)
{
  std::vector<Item*> guardados;
  for (int i = 0; i < lista.getNumero(); ++i)
    if (!guarda || guarda(lista.get(i)))
      guardados.push_back(lista.get(i));
  std::fprintf(f, "%s = %d\n", chave, static_cast<int>(guardados.size()) + contaDeixadas(chave));
  int numero = 1;
  for (size_t i = 0; i < guardados.size(); ++i, ++numero) {
    escreveDeixadas(chave, static_cast<int>(i));
    std::string n = salvaObjeto(padrao, &numero, guardados[i]);
    std::fprintf(f, "%s\n%s", n.c_str(), referencias(guardados[i]).c_str());
  }
  escreveDeixadas(chave, static_cast<int>(guardados.size()), true);
}

void EscritaDoProjeto::salvaVolumes()
{
  // A volume still read by a process stays in the project without a file until the process
  // ends: it is not written.
  salvaSecao(
      "Numero_de_volumes", "volume_%03d.ocq", *projeto.getVolumes(),
      [](Item* v) { return std::string(static_cast<VolumeUChar*>(v)->getArquivo()->getNome()) + "\n"; },
      [](Item* v) { return volumeGravado(static_cast<VolumeUChar*>(v)); });
}

void EscritaDoProjeto::salvaFatias()
{
  salvaSecao("Numero_de_fatias", "fatia_%03d.ocq", *projeto.getFatias(), volumeELut<Fatia>, comVolumeGravado<Fatia>);
}

void EscritaDoProjeto::salvaHorizontes()
{
  salvaSecao("Numero_de_horizontes", "horizonte_%03d.ocq", *projeto.getHorizontes(), volumeELut<Horizonte>);
}

void EscritaDoProjeto::salvaSementes()
{
  const Lista& sementes = *projeto.getSementes();
  FILE* s = g.abre("sementes.ocq");
  std::fprintf(s, "Numero_de_sementes = %d\n", sementes.getNumero());
  for (int i = 0; i < sementes.getNumero(); ++i)
    sementes.get(i)->imprime(s);
  g.fecha(s);
}

void EscritaDoProjeto::salvaRaios()
{
  salvaSecao("Numero_de_raios", "raio_%03d.ocq", *projeto.getRaios(), [](Item* r) {
    return std::string(nomeOuNulo(static_cast<Raios*>(r)->getLut1D())) + "\n";
  });
}

void EscritaDoProjeto::salvaPoligonais()
{
  salvaSecao("Numero_de_poligonais", "poligonal_%03d.ocq", *projeto.getPoligonais(), volumeELut<Poligonal>,
             comVolumeGravado<Poligonal>);
}

void EscritaDoProjeto::salvaProbes()
{
  salvaSecao("Numero_de_probes", "probe_%03d.ocq", *projeto.getProbes(), volumeELut<Probe>, comVolumeGravado<Probe>);
}

// A well refers to nothing: its file holds its trajectory and logs, and its entry is the file's
// name alone. The last section: a reader that knows no wells stops before it.
void EscritaDoProjeto::salvaPocos()
{
  salvaSecao("Numero_de_pocos", "poco_%03d.ocq", *projeto.getPocos(), [](Item*) { return std::string(); });
}
