#include "RecuperacaoDoProjeto.h"

#include "CopiaContinua.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "ExcecaoBase.h"
#include "GravacaoPasta.h"
#include "Projeto.h"
#include "TextosDosObjetos.h"
#include "textoFormatado.h"

#include <iterator>
#include <new>

RecuperacaoDoProjeto::RecuperacaoDoProjeto(Projeto& projeto) : projeto(projeto) {}

RecuperacaoDoProjeto::~RecuperacaoDoProjeto() { continua.reset(); }

std::vector<CopiaDeRecuperacao::Pedaco> RecuperacaoDoProjeto::instantaneo()
{
  if (!textos)
    textos.reset(new TextosDosObjetos);
  for (auto& t : textos->textos)
    t.second.usado = false;
  textos->refeitos = 0;
  DestinoMemoria memoria(textos.get());
  EscritaDoProjeto::escreve(projeto, memoria);
  // The objects gone (or no longer written) let their texts go.
  for (auto t = textos->textos.begin(); t != textos->textos.end();)
    t = t->second.usado ? std::next(t) : textos->textos.erase(t);
  return std::move(memoria.escritos);
}

int RecuperacaoDoProjeto::getRefeitos() const
{
  return textos ? textos->refeitos : 0;
}

bool RecuperacaoDoProjeto::guarda(std::string* mensagem)
{
  const std::string diretorio = projeto.getDiretorio(), nome = projeto.getNome();
  mensagem->clear();
  if (projeto.isSomenteLeitura() || nome.empty())
    return true;
  // The writer of the copies kept as the user worked is told to stop, not waited for: a copy it
  // is syncing must not hold this one back (a desktop kills the program a few seconds after its
  // signal), and it takes no name after this one.
  if (continua)
    continua->interrompe();
  std::vector<CopiaDeRecuperacao::Pedaco> arquivos;
  try {
    arquivos = instantaneo();
  } catch (const ExcecaoBase& e) {
    *mensagem = e.getMensagem();
    return false;
  } catch (const std::bad_alloc&) {
    *mensagem = "Nao conseguiu alocar memoria para a copia de recuperacao.";
    return false;
  }
  std::string onde;
  bool feita;
  if (continua) {
    feita = continua->guardaUltima(arquivos, &onde, mensagem);
    // Its dropped temporary cleared away, for a while at most.
    continua->para(PRAZO_DO_ESCRITOR_MS);
  } else {
    // Without the copies kept as the user worked, the saved state is the folder's as it is now.
    CopiaContinua::Referencia referencia;
    referencia.base = CopiaDeRecuperacao::baseDoSalvo(diretorio, nome);
    feita = CopiaContinua::guarda(diretorio, nome, arquivos, &onde, mensagem, referencia);
  }
  if (!feita)
    return false;
  if (!onde.empty())
    *mensagem = textoFormatado("As alterações não salvas do projeto %s foram guardadas em %s.",
                               GravacaoPasta::junta(diretorio, nome + ".pcq").c_str(), onde.c_str());
  return true;
}

bool RecuperacaoDoProjeto::mantem(bool textoDoSalvo)
{
  const std::string diretorio = projeto.getDiretorio(), nome = projeto.getNome();
  if (projeto.isSomenteLeitura() || nome.empty() || (continua && !continua->isParada()))
    return false;
  continua.reset(new CopiaContinua(diretorio, nome, [this] { return instantaneo(); }));
  CopiaContinua::Referencia referencia;
  referencia.base = CopiaDeRecuperacao::baseDoSalvo(diretorio, nome);
  // The large objects' texts are made now, within the wait of opening the project, rather than at
  // the first snapshot, where the window would stop for them: later snapshots reuse them. Just
  // loaded from the folder, the text is the saved state's: a later one equal to it is no change.
  try {
    const std::vector<CopiaDeRecuperacao::Pedaco> aberto = instantaneo();
    if (textoDoSalvo && referencia.base.conhecida)
      referencia.somaAberta = CopiaContinua::somaDoTexto(aberto);
  } catch (const ExcecaoBase&) {
  } catch (const std::bad_alloc&) {
  }
  continua->setReferencia(referencia);
  continua->inicia();
  return true;
}

void RecuperacaoDoProjeto::desiste()
{
  if (projeto.isSomenteLeitura() || *projeto.getNome() == '\0')
    return;
  if (continua) {
    continua->desiste();
    return;
  }
  CopiaContinua::removeCopias(projeto.getDiretorio(), projeto.getNome());
}

void RecuperacaoDoProjeto::salvo()
{
  if (continua)
    continua->descarta(CopiaDeRecuperacao::baseDoSalvo(projeto.getDiretorio(), projeto.getNome()));
  else
    CopiaContinua::removeCopias(projeto.getDiretorio(), projeto.getNome());
}
