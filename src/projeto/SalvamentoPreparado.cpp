#include "SalvamentoPreparado.h"

#include "DestinoDoProjeto.h"
#include "PastaDoProjeto.h"
#include "TravaProjeto.h"

#include <cstdio>
#include <utility>

namespace {

// Thrown out of the writing when it is asked to stop: the set, not committed, is given up.
struct Parado {};

} // namespace

SalvamentoPreparado::SalvamentoPreparado(std::string pasta, std::string nome,
                                         std::shared_ptr<const PedacosDoInstantaneo> arquivos,
                                         std::vector<std::string> mantidos, bool recupera,
                                         GravacaoConjunto::Observador* observador, int pastaPresa)
    : pasta(std::move(pasta)), nome(std::move(nome)), arquivos(std::move(arquivos)), mantidos(std::move(mantidos)),
      recupera(recupera), observador(observador), pastaPresa(pastaPresa)
{
}

bool SalvamentoPreparado::grava(const std::atomic<bool>& parar)
{
  // No read-only open of another copy reads the folder while it changes.
  struct TravaDaPasta {
    int descritor;
    ~TravaDaPasta() { TravaProjeto::liberaPasta(descritor); }
  } travaDaPasta{TravaProjeto::travaPasta(pasta, true, pastaPresa)};
  try {
    PastaDoProjeto::grava(
        pasta, nome, recupera, observador,
        [this, &parar](DestinoDoProjeto& destino) {
          for (const CopiaDeRecuperacao::Pedaco& p : *arquivos) {
            if (parar.load())
              throw Parado();
            FILE* f = destino.abre(p.nome);
            std::fwrite(p.conteudo().data(), 1, p.conteudo().size(), f);
            // A write that failed is found by the close, which names the file.
            destino.fecha(f);
            ++escritos;
          }
          for (const std::string& m : mantidos)
            destino.mantem(m);
          if (parar.load())
            throw Parado();
        },
        pastaPresa);
  } catch (const Parado&) {
    return false;
  }
  base = CopiaDeRecuperacao::baseDoSalvo(pasta, nome, pastaPresa);
  return true;
}
