#include "RecuperacaoDoProjeto.h"

#include "CopiaContinua.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "GeneroDeObjeto.h"
#include "ExcecaoBase.h"
#include "GravacaoPasta.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "LeituraAcompanhada.h"
#include "Lista.h"
#include "LocalidadeC.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"
#include "PedacosDoInstantaneo.h"
#include "ConteudoDoProjeto.h"
#include "TextosDosObjetos.h"
#include "textoFormatado.h"

#include <iterator>
#include <new>
#include <utility>

namespace {

// What the object's imprime writes now, as a save writes it (numbers in the "C" locale).
std::shared_ptr<const std::string> textoEscrito(Item* objeto)
{
  LocalidadeC localidade;
  DestinoMemoria solo;
  solo.objeto(std::string(), objeto);
  return solo.escritos.back().texto;
}

} // namespace

RecuperacaoDoProjeto::RecuperacaoDoProjeto(ConteudoDoProjeto& projeto)
    : projeto(projeto), textos(new TextosDosObjetos), mudancas(new MudancasDoTexto)
{
}

RecuperacaoDoProjeto::~RecuperacaoDoProjeto() { continua.reset(); }

std::vector<CopiaDeRecuperacao::Pedaco> RecuperacaoDoProjeto::instantaneo()
{
  return instantaneoPartilhado()->vetor();
}

void RecuperacaoDoProjeto::mudouLista() { mudancas->mudouLista(); }

void RecuperacaoDoProjeto::textoLido(Item* objeto, std::shared_ptr<const std::string> texto)
{
  if (ultimo || objeto == nullptr || !texto)
    return;
  TextosDosObjetos::Texto t{};
  t.objeto = objeto;
  // No mark: a change it tells has it written again, whatever its mark would say. The mark is
  // taken all the same: an object tells only the first change after its last mark (a table's
  // opacities, a horizon's nodes), and one just built has not had one, so its first change by
  // the user would tell no one and leave the text read in every snapshot and save.
  MarcaDoTexto marca;
  objeto->marcaDoTexto(marca);
  t.marcado = false;
  t.bytes = std::move(texto);
  t.lido = true;
  t.vigiado = objeto->getTipo() == Item::ARQUIVO_VOLUMETRICO;
  textos->textos[objeto] = std::move(t);
  if (seguidos.insert(objeto).second)
    mudancas->segue(objeto);
}

std::shared_ptr<const PedacosDoInstantaneo> RecuperacaoDoProjeto::instantaneoPartilhado()
{
  // What changed is taken before the text: a change made while it is written is in the next one.
  std::vector<const Item*> mudados, terminados;
  bool lista = false;
  mudancas->retira(&mudados, &terminados, &lista);
  // An object that ended leaves its text and its following: a new one at its address is new.
  for (const Item* item : terminados) {
    textos->textos.erase(item);
    seguidos.erase(item);
  }
  textos->refeitos = 0;
  const uint64_t marca = marcaDoProjeto();
  try {
    if (!ultimo || lista || marca != marcaProjeto || !refazObjetos(mudados))
      refazTudo(mudados);
  } catch (...) {
    // The changes taken are known no more: the next snapshot writes every text again.
    textos->textos.clear();
    ultimo.reset();
    throw;
  }
  marcaProjeto = marca;
  return ultimo;
}

uint64_t RecuperacaoDoProjeto::marcaDoProjeto()
{
  MarcaDoTexto m;
  m.texto(projeto.getNome());
  m.texto(projeto.getEixoX());
  m.valor(projeto.isRemoto());
  const int N = ConteudoDoProjeto::TAMANHO_TEXTO;
  char servidor[N], porta[N], usuario[N], senha[N];
  projeto.getDadosConexao(servidor, porta, usuario, senha);
  for (const char* t : {servidor, porta, usuario})
    m.texto(t);
  projeto.getGrid()->marca(m);
  return m.get();
}

bool RecuperacaoDoProjeto::refazObjetos(const std::vector<const Item*>& mudados)
{
  for (const Item* item : mudados)
    if (textos->textos.count(item) == 0)
      return false;
  std::vector<std::pair<size_t, std::shared_ptr<const std::string>>> trocas;
  auto refaz = [&](TextosDosObjetos::Texto& t) {
    MarcaDoTexto marca;
    const bool marcado = t.objeto->marcaDoTexto(marca);
    if (marcado && t.marcado && marca.get() == t.marca)
      return;
    DestinoMemoria solo;
    solo.objeto((*ultimo)[t.indice].nome, t.objeto);
    ++textos->refeitos;
    t.marca = marca.get();
    t.marcado = marcado;
    t.lido = false;
    if (solo.escritos.back().conteudo() == *t.bytes)
      return;
    t.bytes = solo.escritos.back().texto;
    trocas.emplace_back(t.indice, t.bytes);
  };
  for (const Item* item : mudados) {
    TextosDosObjetos::Texto& t = textos->textos.at(item);
    if (!t.vigiado)
      refaz(t);
  }
  for (const Item* item : vigiados)
    refaz(textos->textos.at(item));
  if (trocas.empty())
    return true;
  // The list's blocks shared: only those of the files changed are copied.
  std::shared_ptr<PedacosDoInstantaneo> novo = std::make_shared<PedacosDoInstantaneo>(*ultimo);
  for (auto& troca : trocas)
    novo->trocaTexto(troca.first, std::move(troca.second));
  ultimo = std::move(novo);
  return true;
}

void RecuperacaoDoProjeto::refazTudo(const std::vector<const Item*>& mudados)
{
  textos->mudados.clear();
  textos->mudados.insert(mudados.begin(), mudados.end());
  for (auto& t : textos->textos)
    t.second.usado = false;
  DestinoMemoria memoria(textos.get());
  EscritaDoProjeto::escreve(projeto, memoria);
  textos->mudados.clear();
  // The objects gone (or no longer written) let their texts go.
  for (auto t = textos->textos.begin(); t != textos->textos.end();)
    t = t->second.usado ? std::next(t) : textos->textos.erase(t);
  // Every object of the lists is followed, the seeds and the objects not written included: their
  // change is told as well.
  std::unordered_set<const Item*> todos;
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela()) {
    const Lista* l = projeto.getLista(genero);
    for (int i = 0; i < l->getNumero(); ++i) {
      const Item* item = l->get(i);
      todos.insert(item);
      if (seguidos.count(item) == 0)
        mudancas->segue(item);
    }
  }
  for (const Item* item : seguidos)
    if (todos.count(item) == 0)
      mudancas->larga(item);
  seguidos = std::move(todos);
  vigiados.clear();
  for (const auto& t : textos->textos)
    if (t.second.vigiado)
      vigiados.push_back(t.first);
  ultimo = std::make_shared<const PedacosDoInstantaneo>(std::move(memoria.escritos));
}

void RecuperacaoDoProjeto::confereLidos()
{
  const LeituraAcompanhada* leitura = LeituraAcompanhada::vigente();
  try {
    for (auto& par : textos->textos) {
      if (leitura != nullptr && leitura->parada())
        return;
      TextosDosObjetos::Texto& t = par.second;
      if (t.lido && *textoEscrito(t.objeto) == *t.bytes)
        t.lido = false;
    }
  } catch (const ExcecaoBase&) {
    // Left as read: each save writes them again.
  } catch (const std::bad_alloc&) {
  }
}

std::shared_ptr<const PedacosDoInstantaneo> RecuperacaoDoProjeto::textosDoSalvamento()
{
  const std::shared_ptr<const PedacosDoInstantaneo> instantaneo = instantaneoPartilhado();
  std::shared_ptr<PedacosDoInstantaneo> salvo;
  for (auto& par : textos->textos) {
    TextosDosObjetos::Texto& t = par.second;
    if (!t.lido)
      continue;
    std::shared_ptr<const std::string> escrito = textoEscrito(t.objeto);
    ++textos->refeitos;
    if (*escrito == *t.bytes) {
      t.lido = false;
      continue;
    }
    // The snapshot's blocks shared: only those of these files are copied.
    if (!salvo)
      salvo = std::make_shared<PedacosDoInstantaneo>(*instantaneo);
    salvo->trocaTexto(t.indice, std::move(escrito));
  }
  if (salvo)
    return salvo;
  return instantaneo;
}

int RecuperacaoDoProjeto::getRefeitos() const
{
  return textos->refeitos;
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
  std::shared_ptr<const PedacosDoInstantaneo> arquivos;
  try {
    arquivos = instantaneoPartilhado();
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
    feita = continua->guardaUltima(*arquivos, &onde, mensagem);
    // Its dropped temporary cleared away, for a while at most.
    continua->para(PRAZO_DO_ESCRITOR_MS);
  } else {
    // Without the copies kept as the user worked, the saved state is the folder's as it is now.
    CopiaContinua::Referencia referencia;
    referencia.base = CopiaDeRecuperacao::baseDoSalvo(diretorio, nome, projeto.getPastaPresa());
    feita = CopiaContinua::guarda(diretorio, nome, *arquivos, &onde, mensagem, referencia, nullptr,
                                  projeto.getPastaPresa());
  }
  if (!feita)
    return false;
  if (!onde.empty())
    *mensagem = textoFormatado("As alterações não salvas do projeto %s foram guardadas em %s.",
                               GravacaoPasta::junta(diretorio, nome + ".pcq").c_str(), onde.c_str());
  return true;
}

bool RecuperacaoDoProjeto::mantem(bool textoDoSalvo, const CopiaDeRecuperacao::Base* base)
{
  const std::string diretorio = projeto.getDiretorio(), nome = projeto.getNome();
  if (projeto.isSomenteLeitura() || nome.empty() || (continua && !continua->isParada()))
    return false;
  continua.reset(
      new CopiaContinua(diretorio, nome, [this] { return instantaneoPartilhado(); }, projeto.getPastaPresa()));
  CopiaContinua::Referencia referencia;
  referencia.base = base ? *base : CopiaDeRecuperacao::baseDoSalvo(diretorio, nome, projeto.getPastaPresa());
  // The large objects' texts are made now, within the wait of opening the project, rather than at
  // the first snapshot, where the window would stop for them: later snapshots reuse them. Just
  // loaded from the folder, the text is the saved state's: a later one equal to it is no change.
  try {
    const std::shared_ptr<const PedacosDoInstantaneo> aberto = instantaneoPartilhado();
    if (textoDoSalvo && referencia.base.conhecida)
      referencia.somaAberta = CopiaContinua::somaDoTexto(*aberto);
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
  CopiaContinua::removeCopias(projeto.getDiretorio(), projeto.getNome(), projeto.getPastaPresa());
}

void RecuperacaoDoProjeto::salvo(const CopiaDeRecuperacao::Base& base, bool aoFundo)
{
  if (continua)
    continua->descarta(base, aoFundo);
  else
    CopiaContinua::removeCopias(projeto.getDiretorio(), projeto.getNome(), projeto.getPastaPresa());
}
