#include "AbaDeTabelas.h"

#include "Item.h"
#include "textoFormatado.h"

#include <cstdio>
#include <string>

AbaDeTabelas::AbaDeTabelas(JanelaProjeto& janela, int item, const Lista* (Projeto::*itens)() const, const char* titulo_,
                           const char* tipo_, const char* tituloRemocao_)
    : AbaDoProjeto(janela, item, itens), titulo(titulo_), tipo(tipo_), tituloRemocao(tituloRemocao_)
{
}

void AbaDeTabelas::registra(int (*nova)(KelElement*), int (*carregar)(KelElement*), int (*salvar)(KelElement*),
                            int (*editar)(KelElement*), int (*renomear)(KelElement*), int (*remover)(KelElement*))
{
  const struct {
    const char* acao;
    int (*chamada)(KelElement*);
  } acoes[] = {{"nova", nova},         {"carregar", carregar}, {"salvar", salvar},
               {"editar", editar},     {"renomear", renomear}, {"remover", remover}};
  char nome[64];
  for (const auto& a : acoes) {
    std::snprintf(nome, sizeof nome, "JanelaProjeto_%s_%s_act", a.acao, tipo);
    KelSetFunction(nome, KelToCallback(a.chamada));
  }
}

void AbaDeTabelas::nova()
{
  if (projeto && criaTabela())
    preencheDados();
}

void AbaDeTabelas::carregar()
{
  if (projeto && carregaTabela())
    preencheDados();
}

void AbaDeTabelas::salvar()
{
  if (projeto)
    salvaTabela(itemSelecionado());
}

void AbaDeTabelas::editar()
{
  if (!projeto)
    return;
  Item* selecionada = itemSelecionado();
  Item* tabela = selecionada ? tabelaEditavel(selecionada) : nullptr;
  if (!tabela)
    return;
  if (tabela != selecionada)
    preencheDados();
  mostraEditor(tabela);
}

Item* AbaDeTabelas::tabelaAlteravel() const
{
  Item* tabela = projeto ? itemSelecionado() : nullptr;
  return tabela && !fixa(tabela) ? tabela : nullptr;
}

void AbaDeTabelas::renomear()
{
  Item* tabela = tabelaAlteravel();
  if (!tabela)
    return;
  janelaProjeto.renomeia(tabela);
  preencheDados();
  renomeada(tabela);
}

void AbaDeTabelas::remover()
{
  Item* tabela = tabelaAlteravel();
  if (!tabela)
    return;
  const std::string pergunta = textoFormatado("Remover %s do projeto?", tabela->getNome());
  if (KelAlarm(tituloRemocao, pergunta.c_str(), "Ok", "Cancelar", nullptr) != 1)
    return;
  solta(tabela);
  // Its line out first: the project's notice of the table (the main view's data tab takes out
  // its leaf) then finds no line to take; the list is refilled only when it did not show the
  // project's list, or when the project kept the table (compared, never read: it may be gone).
  const bool linhaRetirada = retiraItem(tabela);
  removeDoProjeto(tabela);
  if (!linhaRetirada || itens()->indiceDe(tabela) >= 0)
    preencheDados();
}
