#include "AbaDoProjeto.h"

#include "Item.h"
#include "LinhasDaLista.h"
#include "Lista.h"
#include "Objeto.h"
#include "janela_visualizacao.h"
#include "recusaRemocao.h"

#include <algorithm>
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

void AbaDoProjeto::refazMostradas()
{
  if (lista)
    LinhasDaLista::preenche(lista, itens(), LinhasDaLista::conta(lista));
}

int AbaDoProjeto::acrescentaLinhas(int maximo)
{
  const Lista* doProjeto = itens();
  if (!lista || !doProjeto || maximo <= 0)
    return 0;
  const int linhas = LinhasDaLista::conta(lista);
  const int ate = std::min(doProjeto->getNumero(), linhas + maximo);
  if (ate <= linhas)
    return 0;
  LinhasDaLista::escreve(lista, doProjeto, linhas, ate);
  return ate - linhas;
}

bool AbaDoProjeto::faltamLinhas() const
{
  const Lista* doProjeto = itens();
  return lista && doProjeto && LinhasDaLista::conta(lista) < doProjeto->getNumero();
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
  // The list shows the project's first items, one a line, as many as it has lines: all of them
  // once filled, fewer while the window fills it (atualizaListas). The list's record of each line
  // is its text as last written (preencheLista), so its lines are counted from the records. A
  // list with more lines than the project had items before the change, or a new item that is not
  // the last, is refilled.
  const int linhas = LinhasDaLista::conta(lista);
  if (linhas > (novo ? n - 1 : n) || (novo && indice != n - 1)) {
    preenche();
    return;
  }
  // An item the list does not reach yet gets its line as the filling reaches it; a list that
  // lacks lines while none is being filled (an item added unannounced) is refilled.
  if (indice > linhas || (!novo && indice == linhas)) {
    if (!janelaProjeto.enchendoListas())
      preenche();
    return;
  }
  char chave[16];
  std::snprintf(chave, sizeof chave, "%d", indice + 1);
  const char* nome = item->getNome();
  // A line added at the end changes no choice.
  if (novo) {
    KelStoreAttribute(lista, chave, nome);
    return;
  }
  const char* atual = KelGetAttribute(lista, chave);
  if (atual && std::strcmp(atual, nome) == 0)
    return;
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
  // The list shows the project's first items, each on its own line (all of them, or fewer while
  // it is being filled): taking out the lines of the leaving items among them leaves the list
  // as it would be had they never been there; the lines of the others are still to come.
  const int n = doProjeto->getNumero();
  const int linhas = LinhasDaLista::conta(lista);
  if (linhas > n || (linhas < n && !janelaProjeto.enchendoListas()))
    return false;
  char chave[16];
  // The lines of the leaving items, found in one pass over the project's list.
  std::unordered_set<const Item*> procurados(saindo.begin(), saindo.end());
  std::vector<int> linhasQueSaem;
  size_t achados = 0;
  for (int i = 0; i < n && achados < procurados.size(); ++i) {
    Item* item = doProjeto->get(i);
    if (!procurados.count(item))
      continue;
    ++achados;
    if (i >= linhas)
      continue;
    std::snprintf(chave, sizeof chave, "%d", i + 1);
    const char* atual = KelGetAttribute(lista, chave);
    if (!atual || std::strcmp(atual, item->getNome()) != 0)
      return false;
    linhasQueSaem.push_back(i + 1);
  }
  if (achados != procurados.size())
    return false;
  // From the last line up: a line taken out moves only the lines after it.
  for (auto l = linhasQueSaem.rbegin(); l != linhasQueSaem.rend(); ++l) {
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
