/*
 * Keeps the books of one save on top of a GravacaoConjunto: which names were written, which are
 * kept and which streams are still open. Each stream from abre goes back through fecha before
 * confirma, which closes none itself and works out the files to remove from the two name lists.
 * The static recupera uses none of this state.
 */
#include "GravacaoPasta.h"

#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "GravacaoArquivo.h"

#include <algorithm>

namespace {

const char SUFIXO_LISTA[] = ".lista";

// The set's name: the list's name without ".lista".
std::string nomeDoConjunto(const std::string& lista)
{
  const std::string sufixo = SUFIXO_LISTA;
  // The strict comparison leaves a bare ".lista" whole instead of giving an empty set name;
  // "obra.lista" gives "obra".
  if (lista.size() > sufixo.size() && lista.compare(lista.size() - sufixo.size(), sufixo.size(), sufixo) == 0)
    return lista.substr(0, lista.size() - sufixo.size());
  return lista;
}

GravacaoConjunto::Aceita aceitaDe(bool (*aceita)(const std::string&))
{
  // Wrapped in the lambda, a null pointer would be called; null has to stay null.
  if (aceita == nullptr)
    return nullptr;
  return [aceita](const std::string& nome) { return aceita(nome); };
}

} // namespace

GravacaoPasta::GravacaoPasta(const std::string& p, const std::string& lista, bool (*aceita)(const std::string&),
                             GravacaoConjunto::Observador* observador, int pastaPresa)
    : pasta(p), conjunto(p, nomeDoConjunto(lista), aceitaDe(aceita), observador)
{
  conjunto.usaPasta(pastaPresa);
}

GravacaoPasta::~GravacaoPasta()
{
  // Runs before the members are destroyed, so the streams are closed ahead of conjunto's own
  // destructor.
  for (Aberto& a : abertos)
    std::fclose(a.arquivo);
}

size_t GravacaoPasta::tamanhoMaximoSufixo() { return GravacaoConjunto::tamanhoMaximoSufixo(); }

std::string GravacaoPasta::junta(const std::string& pasta, const std::string& nome)
{
  return GravacaoConjunto::junta(pasta, nome);
}

FILE* GravacaoPasta::abre(const std::string& nome)
{
  FILE* f = conjunto.abre(nome);
  escritos.push_back(nome);
  abertos.push_back({f, nome});
  conjunto.passo();
  return f;
}

void GravacaoPasta::fecha(FILE* arquivo)
{
  // A stream that is not in the list is ignored, not closed.
  auto it = std::find_if(abertos.begin(), abertos.end(), [&](const Aberto& a) { return a.arquivo == arquivo; });
  if (it == abertos.end())
    return;
  const std::string caminho = junta(pasta, it->nome);
  // Taken out before closing, so that a failure thrown below cannot make the destructor close the
  // stream twice.
  abertos.erase(it);
  const int erro = GravacaoArquivo::fecha(arquivo);
  if (erro != 0)
    throw ExcecaoGravarArquivo(caminho.c_str(), erro);
  conjunto.passo();
}

void GravacaoPasta::mantem(const std::string& nome) { mantidos.push_back(nome); }

void GravacaoPasta::confirma(const std::vector<std::string>& antigos)
{
  std::vector<std::string> obsoletos;
  // With old names a, b and c, a written and b kept, only c is obsolete.
  for (const std::string& antigo : antigos)
    if (std::find(escritos.begin(), escritos.end(), antigo) == escritos.end() &&
        std::find(mantidos.begin(), mantidos.end(), antigo) == mantidos.end())
      obsoletos.push_back(antigo);
  conjunto.confirma(obsoletos);
}

std::string GravacaoPasta::recupera(const std::string& pasta, const std::string& lista,
                                    bool (*aceita)(const std::string& nome), GravacaoConjunto::Observador* observador,
                                    int pastaPresa)
{
  std::string aviso;
  const std::string recusa =
      GravacaoConjunto::recupera(pasta, nomeDoConjunto(lista), aceitaDe(aceita), observador, pastaPresa, &aviso);
  // A refusal stops the caller with an exception; a mere notice is returned.
  if (!recusa.empty())
    throw ExcecaoBase(recusa.c_str());
  return aviso;
}
