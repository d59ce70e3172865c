/*
 * Keeps an object's id, name, mark and type, and writes and reads the id and name as text. Names
 * enter through setNome, whether from a constructor, a loaded block or an assignment, so the fixed
 * buffer holds what nomeGuardavel returned. Changes of id or name are told to MudancasDoTexto, and
 * the destructor has it forget the object.
 */
#include "Item.h"

#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"

#include "TextoPersistente.h"

#include <cstring>

int Item::versaoCarga = 0;

namespace {
const char* const NOME_PADRAO_ITEM = "(sem nome)";
}

Item::Item() : Item(NENHUM) {}

Item::Item(int tipo_) : id(0), marcado(0), tipo(tipo_)
{
  setNome(NOME_PADRAO_ITEM);
}

Item::Item(FILE* arquivo) : Item(arquivo, NENHUM) {}

Item::Item(FILE* arquivo, int tipo_) : id(0), marcado(0), tipo(tipo_)
{
  setNome(NOME_PADRAO_ITEM);
  leBloco(arquivo);
}

Item::Item(const Item& outro) : id(0), marcado(outro.marcado), tipo(outro.tipo)
{
  setNome(outro.nome);
}

Item& Item::operator=(const Item& outro)
{
  // The id stays that of the target. The mark and type are set without a notice of their own;
  // imprime writes neither.
  if (this != &outro) {
    setNome(outro.nome);
    marcado = outro.marcado;
    tipo = outro.tipo;
  }
  return *this;
}

Item::~Item()
{
  MudancasDoTexto::esquece(this);
}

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

bool Item::marcaDoTexto(MarcaDoTexto&)
{
  return false;
}

void Item::marcaItem(MarcaDoTexto& marca) const
{
  // Must cover what imprime writes: a field added there and not here would give equal marks to
  // different texts.
  marca.valor(id);
  marca.texto(nome);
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
  MudancasDoTexto::avisa(this);
}

const char* Item::getNome() const
{
  return nome;
}

void Item::setNome(const char* novo)
{
  // Working on a copy lets novo point into this object's own name. The result has at most 255
  // bytes, so the terminator fits too.
  const std::string guardavel = nomeGuardavel(novo);
  std::memcpy(nome, guardavel.c_str(), guardavel.size() + 1);
  // The project's list names its objects: every reference to this one changes with it.
  MudancasDoTexto::avisa(this, true);
}

const char* Item::motivoNomeRecusado(const char* nome)
{
  // Null counts as acceptable, as nomeGuardavel turns it into an empty name. The length below is
  // in bytes, so accented letters in UTF-8 use up more than one.
  if (nome == nullptr)
    return nullptr;
  if (std::strchr(nome, '"') != nullptr)
    return "O nome não pode conter aspas (\").";
  if (std::strpbrk(nome, "\r\n") != nullptr)
    return "O nome não pode conter quebras de linha.";
  if (std::strlen(nome) > TAMANHO_NOME - 1)
    return "O nome é longo demais: o projeto guarda nomes de até 255 bytes.";
  return nullptr;
}

std::string Item::nomeGuardavel(const char* nome)
{
  std::string texto = nome != nullptr ? nome : "";
  for (char& c : texto) {
    if (c == '"')
      c = '\'';
    else if (c == '\r' || c == '\n')
      c = ' ';
  }
  if (texto.size() > TAMANHO_NOME - 1) {
    // texto[n] is the first byte to be dropped. If a two-byte character sits at 254 and 255, byte
    // 255 is a continuation, n goes back to 254 and the whole character is cut.
    size_t n = TAMANHO_NOME - 1;
    // Not inside a UTF-8 sequence: back to the start of the character that does not fit.
    while (n > 0 && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80)
      --n;
    texto.resize(n);
  }
  return texto;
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
