// The recovery copy held against the save: the files of a project's next snapshot and those a
// save that writes every object again writes now, and the names of the files where they differ.
#ifndef APOIO_COPIA_E_SALVAR_H
#define APOIO_COPIA_E_SALVAR_H

#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "Projeto.h"

#include <map>
#include <string>

// What "Salvar" writes now, file by file.
inline std::map<std::string, std::string> textosDoSalvar(Projeto& projeto)
{
  DestinoMemoria memoria;
  EscritaDoProjeto::escreve(projeto, memoria);
  std::map<std::string, std::string> m;
  for (const CopiaDeRecuperacao::Pedaco& p : memoria.escritos)
    m[p.nome] = p.conteudo();
  return m;
}

// The project's next snapshot (the copy's content), file by file.
inline std::map<std::string, std::string> textosDoInstantaneo(Projeto& projeto)
{
  std::map<std::string, std::string> m;
  for (const CopiaDeRecuperacao::Pedaco& p : projeto.instantaneo())
    m[p.nome] = p.conteudo();
  return m;
}

// The files of the next snapshot that differ from what "Salvar" writes now (or that only one of
// them has), named; empty when the copy is the save.
inline std::string diferencasDaCopia(Projeto& projeto)
{
  const std::map<std::string, std::string> copia = textosDoInstantaneo(projeto);
  const std::map<std::string, std::string> inteiro = textosDoSalvar(projeto);
  std::string d;
  for (const auto& c : copia)
    if (!inteiro.count(c.first) || inteiro.at(c.first) != c.second)
      d += c.first + " ";
  for (const auto& c : inteiro)
    if (!copia.count(c.first))
      d += c.first + " ";
  return d;
}

#endif
