#include "AbaDoProjeto.h"

#include "Item.h"
#include "Lista.h"
#include "Objeto.h"
#include "janela_visualizacao.h"
#include "recusaRemocao.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

AbaDoProjeto::AbaDoProjeto(JanelaProjeto& janela, int tipo, const Lista* (Projeto::*itens)() const)
    : ParteDaJanelaProjeto(janela), pagina(nullptr), lista(nullptr), tipo(tipo), itensDoProjeto(itens)
{
}

void AbaDoProjeto::preenche()
{
  if (lista)
    JanelaProjeto::preencheLista(lista, itens());
}

void AbaDoProjeto::mostraItem(Item* item, bool novo)
{
  const Lista* doProjeto = itens();
  if (!lista || !doProjeto || !item)
    return;
  const int n = doProjeto->getNumero();
  // Searched from the end: a new item is the last.
  int indice = -1;
  for (int i = n - 1; i >= 0; --i)
    if (doProjeto->get(i) == item) {
      indice = i;
      break;
    }
  if (indice < 0)
    return;
  // The list's record of each line is its text as last written (preencheLista): it tells
  // whether the list shows the project's items up to this one, so that one line is enough.
  char chave[16];
  std::snprintf(chave, sizeof chave, "%d", indice + 1);
  const char* atual = KelGetAttribute(lista, chave);
  char seguinte[16];
  std::snprintf(seguinte, sizeof seguinte, "%d", n + 1);
  bool emDia = KelGetAttribute(lista, seguinte) == nullptr;
  if (novo) {
    char anterior[16];
    std::snprintf(anterior, sizeof anterior, "%d", indice);
    emDia = emDia && indice == n - 1 && atual == nullptr && (indice == 0 || KelGetAttribute(lista, anterior));
  } else {
    char ultima[16];
    std::snprintf(ultima, sizeof ultima, "%d", n);
    emDia = emDia && atual != nullptr && KelGetAttribute(lista, ultima) != nullptr;
  }
  if (!emDia) {
    preenche();
    return;
  }
  const char* nome = item->getNome();
  if (atual && std::strcmp(atual, nome) == 0)
    return;
  // A line added at the end changes no choice.
  if (novo) {
    KelStoreAttribute(lista, chave, nome);
    return;
  }
  // A line written anew loses its choice: the chosen line stays chosen.
  const int escolhida = KelGetInt(lista, "VALUE");
  KelStoreAttribute(lista, chave, nome);
  if (escolhida == indice + 1 && KelGetInt(lista, "VALUE") != escolhida)
    KelSetAttribute(lista, "VALUE", chave);
}

bool AbaDoProjeto::retiraItem(Item* item)
{
  return retiraItens({item});
}

bool AbaDoProjeto::retiraItens(const std::vector<Item*>& saindo)
{
  const Lista* doProjeto = itens();
  if (!lista || !doProjeto || saindo.empty())
    return false;
  // The list shows as many lines as the project has items, each leaving item on its own line:
  // then taking those lines out leaves the list as a refill would make it once they have gone.
  const int n = doProjeto->getNumero();
  char chave[16];
  std::snprintf(chave, sizeof chave, "%d", n + 1);
  if (KelGetAttribute(lista, chave))
    return false;
  std::snprintf(chave, sizeof chave, "%d", n);
  if (n == 0 || !KelGetAttribute(lista, chave))
    return false;
  // The lines of the leaving items, found in one pass over the project's list.
  std::unordered_set<const Item*> procurados(saindo.begin(), saindo.end());
  std::vector<int> linhas;
  for (int i = 0; i < n && linhas.size() < procurados.size(); ++i) {
    Item* item = doProjeto->get(i);
    if (!procurados.count(item))
      continue;
    std::snprintf(chave, sizeof chave, "%d", i + 1);
    const char* atual = KelGetAttribute(lista, chave);
    if (!atual || std::strcmp(atual, item->getNome()) != 0)
      return false;
    linhas.push_back(i + 1);
  }
  if (linhas.size() != procurados.size())
    return false;
  // From the last line up: a line taken out moves only the lines after it.
  for (auto l = linhas.rbegin(); l != linhas.rend(); ++l) {
    std::snprintf(chave, sizeof chave, "%d", *l);
    KelStoreAttribute(lista, "REMOVEITEM", chave);
  }
  return true;
}

void AbaDoProjeto::recebe(Item* item)
{
  if (!itens() || !item || !projeto->adiciona(item))
    return;
  preenche();
}

const Lista* AbaDoProjeto::itens() const
{
  return projeto && itensDoProjeto ? (projeto->*itensDoProjeto)() : nullptr;
}

Item* AbaDoProjeto::itemSelecionado() const
{
  return projeto && lista ? janelaProjeto.itemSelecionado(lista, itens()) : nullptr;
}

KelElement* AbaDoProjeto::botao(const char* titulo, const char* acao)
{
  KelElement* b = KelButton(titulo, acao);
  KelSetAttribute(b, "EXPAND", "HORIZONTAL");
  poeJanela(b, &janelaProjeto);
  return b;
}

KelElement* AbaDoProjeto::listaDeAba()
{
  KelElement* l = KelList("JanelaProjeto_list_act");
  poeJanela(l, &janelaProjeto);
  KelSetAttributes(l, "DROPDOWN=NO, MULTIPLE=NO, EXPAND=YES");
  KelSetAttribute(l, "SIZE", "240x240");
  lista = l;
  return l;
}

KelElement* AbaDoProjeto::campoPasso(const char* acao)
{
  KelElement* t = KelText(acao);
  KelSetAttributes(t, "VALUE=1, EXPAND=HORIZONTAL");
  poeJanela(t, &janelaProjeto);
  return t;
}

KelElement* AbaDoProjeto::moldura(const char* titulo, KelElement* conteudo)
{
  KelElement* f = KelFrame(conteudo);
  if (titulo)
    KelSetAttribute(f, "TITLE", titulo);
  return f;
}

KelElement* AbaDoProjeto::criaPagina(const char* titulo, KelElement* esquerda, KelElement* direita)
{
  pagina = KelHbox(esquerda, direita, nullptr);
  KelSetAttribute(pagina, "TABTITLE", titulo);
  return pagina;
}

KelElement* AbaDoProjeto::colunaDeBotoes(KelElement** botoes, int n)
{
  KelElement* coluna = KelVbox(nullptr);
  for (int i = 0; i < n; ++i)
    KelAppend(coluna, botoes[i]);
  KelAppend(coluna, KelFill());
  KelSetAttribute(coluna, "EXPAND", "VERTICAL");
  KelSetAttribute(coluna, "SIZE", nullptr);
  return coluna;
}

std::string AbaDoProjeto::descricao(Item* item)
{
  char texto[Item::TAMANHO_DESCRICAO] = "";
  item->getDescricao(texto);
  return texto;
}

int AbaDoProjeto::passoDoCampo(KelElement* campo, KelElement* editado, int valor)
{
  const int passo = campo == editado ? valor : KelGetInt(campo, "VALUE");
  return passo > 0 ? passo : 1;
}

bool AbaDoProjeto::recusa(Item* objeto)
{
  return recusaRemocao(objeto);
}

void AbaDoProjeto::removeObjetoDaVisualizacao(Objeto* objeto)
{
  tornaCorrenteVisualizacao();
  if (janelaVisualizacao)
    janelaVisualizacao->removeObjeto(objeto);
}

int AbaDoProjeto::modoDoRadio(KelElement* radio, const std::vector<const char*>& nomes)
{
  const char* valor = KelGetAttribute(radio, "VALUE");
  for (size_t i = 0; valor && i < nomes.size(); ++i)
    if (std::strcmp(valor, nomes[i]) == 0)
      return static_cast<int>(i);
  return -1;
}

void AbaDoProjeto::poeModoNoRadio(KelElement* radio, const std::vector<const char*>& nomes, int modo)
{
  if (modo >= 0 && modo < static_cast<int>(nomes.size()))
    KelSetAttribute(radio, "VALUE", nomes[static_cast<size_t>(modo)]);
}

KelElement* AbaDoProjeto::paresDeEixos(KelElement* botoes[6], KelElement* rotuloEixo)
{
  KelElement* caixa = KelVbox(nullptr);
  KelElement* rotulos[] = {KelLabel("Inline"), KelLabel("Crossline"), rotuloEixo};
  for (int i = 0; i < 3; ++i) {
    KelAppend(caixa, rotulos[i]);
    KelAppend(caixa, KelHbox(botoes[2 * i], botoes[2 * i + 1], nullptr));
  }
  return caixa;
}

int AbaDoProjeto::indiceDoBotao(KelElement* const botoes[6], KelElement* botao)
{
  for (int i = 0; i < 6; ++i)
    if (botoes[i] == botao)
      return i;
  return -1;
}

void AbaDoProjeto::preencheDados()
{
  preenche();
  if (janelaVisualizacao)
    janelaVisualizacao->atualizaDados();
}

KelElement* AbaDoProjeto::paginaDeTabelas(const char* titulo, const char* tipo)
{
  const char* acoes[][2] = {{"Nova", "nova"},         {"Carregar", "carregar"}, {"Salvar", "salvar"},
                            {"Editar", "editar"},     {"Renomear", "renomear"}, {"Remover", "remover"}};
  KelElement* botoes[6];
  char acao[64];
  for (int i = 0; i < 6; ++i) {
    std::snprintf(acao, sizeof acao, "JanelaProjeto_%s_%s_act", acoes[i][1], tipo);
    botoes[i] = botao(acoes[i][0], acao);
  }
  return criaPagina(titulo, listaDeAba(), colunaDeBotoes(botoes, 6));
}

void AbaDoProjeto::escrevePasso(KelElement* campo, char* valor, size_t tamanho, int passo)
{
  std::snprintf(valor, tamanho, "%d", passo);
  KelStoreAttribute(campo, "VALUE", valor);
}
