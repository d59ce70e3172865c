/*
 * Keeps an item's name, type, id and mark, and reads or writes its id and name as text. The
 * constructors and leBloco pass names through setNome, which keeps the fixed buffer terminated.
 * Copies take the name, mark and type but not the id.
 */
#include "Item.h"

#include "TextoPersistente.h"

#include <cstring>

int Item::versaoCarga = 0;

namespace {
const char* const NOME_PADRAO = "(sem nome)";
}

Item::Item() : Item(NENHUM) {}

Item::Item(int tipo_) : id(0), marcado(0), tipo(tipo_)
{
  setNome(NOME_PADRAO);
}

Item::Item(FILE* arquivo) : Item(arquivo, NENHUM) {}

Item::Item(FILE* arquivo, int tipo_) : id(0), marcado(0), tipo(tipo_)
{
  setNome(NOME_PADRAO);
  leBloco(arquivo);
}

// The copy starts with id 0; assignment likewise leaves the target's own id as it was.
Item::Item(const Item& outro) : id(0), marcado(outro.marcado), tipo(outro.tipo)
{
  setNome(outro.nome);
}

Item& Item::operator=(const Item& outro)
{
  if (this != &outro) {
    setNome(outro.nome);
    marcado = outro.marcado;
    tipo = outro.tipo;
  }
  return *this;
}

Item::~Item() = default;

void Item::leBloco(FILE* arquivo)
{
  id = TextoPersistente::leInteiro(arquivo, "Item", "id");
  char valor[TAMANHO_NOME];
  TextoPersistente::leNome(arquivo, valor, "Item", "nome_do_item");
  setNome(valor);
}

void Item::imprime(FILE* arquivo)
{
  TextoPersistente::escreveInteiro(arquivo, "id", id);
  TextoPersistente::escreveNome(arquivo, "nome", nome);
}

void Item::getDescricao(char* descricao)
{
  std::snprintf(descricao, TAMANHO_DESCRICAO, "Nome: %s\n", nome);
}

int Item::getId() const
{
  return id;
}

void Item::setId(int id_)
{
  id = id_;
}

const char* Item::getNome() const
{
  return nome;
}

void Item::setNome(const char* novo)
{
  if (novo == nullptr)
    novo = "";
  // Given its own buffer, the name is already in place.
  if (novo == nome)
    return;
  size_t n = std::strlen(novo);
  if (n > TAMANHO_NOME - 1)
    n = TAMANHO_NOME - 1;
  // memmove because novo may point inside nome: setNome(getNome() + 2) shifts the text left over
  // itself. Longer names are cut to TAMANHO_NOME - 1 bytes, leaving room for the terminator.
  std::memmove(nome, novo, n);
  nome[n] = '\0';
}

int Item::getTipo() const
{
  return tipo;
}

void Item::marca()
{
  marcado = 1;
}

void Item::desmarca()
{
  marcado = 0;
}

bool Item::isMarcado() const
{
  return marcado != 0;
}

bool Item::leValorTexto(FILE* arquivo, char* chave, char* valor)
{
  return TextoPersistente::leValorTexto(arquivo, chave, valor);
}

void Item::setVersaoCarga(int versao)
{
  versaoCarga = versao;
}

int Item::getVersaoCarga()
{
  return versaoCarga;
}
