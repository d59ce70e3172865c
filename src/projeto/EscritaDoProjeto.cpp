/*
 * Writes the grid's file, then the project file's header lines and its sections in the table's
 * order. While a section is written, each object's own file is opened and closed through the
 * destination as its entry is added to the project file, which stays open throughout. Entries the
 * load left out are counted in their section, put back at their positions, and their file names
 * are kept from new objects.
 */
#include "EscritaDoProjeto.h"

#include "DestinoDoProjeto.h"
#include "EntradaDeixada.h"
#include "GeneroDeObjeto.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Lista.h"
#include "LocalidadeC.h"
#include "ConteudoDoProjeto.h"

#include <algorithm>
#include <vector>

EscritaDoProjeto::EscritaDoProjeto(ConteudoDoProjeto& projeto, DestinoDoProjeto& destino, FILE* f)
    : projeto(projeto), g(destino), f(f)
{
}

void EscritaDoProjeto::escreve(ConteudoDoProjeto& projeto, DestinoDoProjeto& g)
{
  LocalidadeC localidade;
  const std::string nome = projeto.getNome();
  // Open until every section is done, so the destination must bear several files open at once; in
  // memory, where order follows the closes, this file comes last.
  FILE* f = g.abre(nome + ".pcq");
  FILE* fg = g.abre(nome + ".grid");
  projeto.getGrid()->imprime(fg);
  g.fecha(fg);
  std::fprintf(f, "versao = %d\n", ConteudoDoProjeto::VERSAO);
  EscritaDoProjeto escrita(projeto, g, f);
  escrita.salvaDadosConexao();
  std::fprintf(f, "eixo_x = %s\n", projeto.getEixoX());
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela()) {
    if (genero.umArquivo)
      escrita.salvaArquivoDoGenero(genero);
    else
      escrita.salvaSecao(genero);
  }
  g.fecha(f);
}

std::string EscritaDoProjeto::salvaObjeto(const char* padrao, int* numero, Item* item)
{
  const std::vector<EntradaDeixada>& deixadas = projeto.getDeixadas();
  char nomeArquivo[64];
  // With poco_002.ocq held by an entry left out, number 2 is passed over and the object becomes
  // poco_003.ocq. The pattern must hold a number, or a name already taken would never change.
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
  // With three objects written, an entry of position 1 goes between the first and the second; one
  // of position 5 waits for the last call, where ateOFim takes it.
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
  const int N = ConteudoDoProjeto::TAMANHO_TEXTO;
  char servidor[N], porta[N], usuario[N], senha[N];
  projeto.getDadosConexao(servidor, porta, usuario, senha);
  // The password is fetched with the rest but not written.
  std::fprintf(f, "galmora\n%s\n%s\n%s\n", servidor, porta, usuario);
}

void EscritaDoProjeto::salvaSecao(const GeneroDeObjeto& genero)
{
  const char* const chave = genero.chave;
  const Lista& lista = *projeto.getLista(genero);
  std::vector<Item*> guardados;
  for (int i = genero.primeiro; i < lista.getNumero(); ++i)
    if (!genero.gravado || genero.gravado(lista.get(i)))
      guardados.push_back(lista.get(i));
  // The count precedes the entries, so it must already include those left out: 3 objects and 1
  // such entry give 4.
  std::fprintf(f, "%s = %d\n", chave, static_cast<int>(guardados.size()) + contaDeixadas(chave));
  // The objects the section leaves out at its start count in the names' numbers all the same.
  int numero = genero.primeiro + 1;
  for (size_t i = 0; i < guardados.size(); ++i, ++numero) {
    escreveDeixadas(chave, static_cast<int>(i));
    const std::string antes = genero.antes ? genero.antes(guardados[i]) : std::string();
    // The object's file is written before its entry, since its name is known once a free number is
    // found; numero then holds that number, and the loop goes on from the next.
    const std::string n = salvaObjeto(genero.padrao, &numero, guardados[i]);
    std::fprintf(f, "%s%s\n%s", antes.c_str(), n.c_str(),
                 genero.depois ? genero.depois(guardados[i]).c_str() : "");
  }
  escreveDeixadas(chave, static_cast<int>(guardados.size()), true);
}

void EscritaDoProjeto::salvaArquivoDoGenero(const GeneroDeObjeto& genero)
{
  const Lista& lista = *projeto.getLista(genero);
  // Here padrao is the whole file name, not a pattern; an empty list still yields the file, with a
  // count of 0.
  FILE* s = g.abre(genero.padrao);
  std::fprintf(s, "%s = %d\n", genero.chave, lista.getNumero());
  for (int i = 0; i < lista.getNumero(); ++i)
    lista.get(i)->imprime(s);
  g.fecha(s);
}
