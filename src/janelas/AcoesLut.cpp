/*
 * Runs the create, load, save and copy steps for 1D and 2D transfer functions as straight
 * sequences: ask the user, make or write the table, and append a new one to the project last. Both
 * saves go through salvaTabela and both ways of making a 2D table through entregaLut2D, each
 * taking the part that differs as a function. No state is kept here between calls; what lasts is
 * held by the Projeto.
 */
#include "AcoesLut.h"

#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"
#include "kel.h"
#include "mensagem.h"
#include "textoFormatado.h"

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace {

// The form's name field takes 256 characters.
const int TAMANHO_NOME = 257;

// The save dialog proposing <name>.<extensao>, the refusal of the project's own files and the
// overwrite question, then the write; a write that fails is reported with the path and the
// reason under the table kind's title.
bool salvaTabela(Projeto* projeto, const char* nome, const char* tituloDialogo, const char* extensao,
                 const char* tituloErro, const std::function<bool(const char*, std::string*)>& grava)
{
  const std::string filtro = std::string("*.") + extensao;
  // A table named "cinza" with the extension "lut" is proposed as "cinza.lut"; a null name leaves
  // just ".lut".
  const std::string proposta = textoFormatado("%s.%s", nome ? nome : "", extensao);
  std::string caminho;
  if (!escolheArquivoHorizonte("SAVE", tituloDialogo, filtro.c_str(), proposta.c_str(), &caminho, KEL_POS_MOUSE))
    return false;
  // The refusal stands before grava, so a refused path never reaches the write.
  if (!aceitaArquivoDeSaida(projeto, caminho, tituloErro))
    return false;
  std::string erro;
  if (grava(caminho.c_str(), &erro))
    return true;
  KelMessage(tituloErro, erro.c_str());
  return false;
}

// A 2D table made by faz, named and appended; a table that cannot be read or held is reported
// under "Erro na criacao de Lut2D" and nothing is added.
Lut2DComEstatistica* entregaLut2D(Projeto* projeto, const char* nome,
                                  const std::function<Lut2DComEstatistica*()>& faz)
{
  try {
    Lut2DComEstatistica* lut = faz();
    // new (std::nothrow) answers null only when the object's own storage is lacking; the
    // constructor can still throw, which is why the handlers below are needed as well.
    if (lut == nullptr)
      throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar memoria para Lut2D");
    lut->setNome(nome);
    projeto->adicionaLut2D(lut);
    return lut;
  } catch (const ExcecaoBase& e) {
    KelMessage("Erro na criacao de Lut2D", e.getMensagem());
  } catch (const std::bad_alloc&) {
    KelMessage("Erro na criacao de Lut2D", "Nao conseguiu alocar memoria para Lut2D");
  }
  return nullptr;
}

} // namespace

bool AcoesLut::pedeNome(const char* titulo, const char* inicial, char* nome)
{
  // strncpy writes no terminator when the initial name fills all 256 characters, so the last byte
  // is set by hand. The caller's nome must have room for TAMANHO_NOME bytes.
  std::strncpy(nome, inicial ? inicial : "", TAMANHO_NOME - 1);
  nome[TAMANHO_NOME - 1] = '\0';
  // The 256 in the format is the field's length, one less than TAMANHO_NOME; the two have to
  // change together.
  const std::string formato = std::string(titulo) + "\nNome = %256.40%s\n";
  return KelFormattedInput(formato.c_str(), nome) != -1 && aceitaNomeDigitado(nome);
}

Lut1D* AcoesLut::criaLut1D(Projeto* projeto)
{
  char nome[TAMANHO_NOME];
  if (projeto == nullptr || !pedeNome("Lut1D", "", nome))
    return nullptr;
  Lut1D* lut = new (std::nothrow) Lut1D(256);
  if (lut == nullptr)
    return nullptr;
  lut->setNome(nome);
  projeto->adicionaLut1D(lut);
  return lut;
}

Lut2DComEstatistica* AcoesLut::criaLut2D(Projeto* projeto)
{
  char nome[TAMANHO_NOME];
  if (projeto == nullptr || !pedeNome("Lut2D", "", nome))
    return nullptr;
  return entregaLut2D(projeto, nome, [] { return new (std::nothrow) Lut2DComEstatistica(256, 256); });
}

Lut1D* AcoesLut::carregaLut1D(Projeto* projeto, const char* textoInvalido)
{
  std::string caminho;
  if (projeto == nullptr ||
      !escolheArquivoHorizonte("OPEN", "Abrir arquivo Lut 1D", "*.lut", nullptr, &caminho, KEL_POS_MOUSE))
    return nullptr;
  std::unique_ptr<Lut1D> lut(new (std::nothrow) Lut1D());
  // A file that does not read as a table is refused: an empty table would pass for a loaded one.
  if (lut == nullptr || !lut->carrega(caminho.c_str())) {
    KelMessage("Lut1D", textoInvalido);
    return nullptr;
  }
  lut->setNome(caminho.c_str());
  projeto->adicionaLut1D(lut.get());
  // The unique_ptr lets go only after the append, so a refused file or an exception on the way
  // still frees the table.
  return lut.release();
}

Lut2DComEstatistica* AcoesLut::carregaLut2D(Projeto* projeto)
{
  std::string caminho;
  if (projeto == nullptr ||
      !escolheArquivoHorizonte("OPEN", "Abrir arquivo Lut 2D", "*.l2d", nullptr, &caminho, KEL_POS_MOUSE))
    return nullptr;
  // The lambda holds caminho by reference, which is valid because entregaLut2D calls it before
  // returning.
  return entregaLut2D(projeto, caminho.c_str(),
                      [&caminho] { return new (std::nothrow) Lut2DComEstatistica(caminho.c_str()); });
}

bool AcoesLut::salvaLut1D(Projeto* projeto, Lut1D* lut)
{
  // A null table answers false before its name is asked for. This salva returns a number, hence
  // the comparison that turns it into the bool salvaTabela expects.
  return lut != nullptr &&
         salvaTabela(projeto, lut->getNome(), "Salvar arquivo Lut 1D", "lut", "Lut1D",
                     [lut](const char* caminho, std::string* erro) { return lut->salva(caminho, erro) != 0; });
}

bool AcoesLut::salvaLut2D(Projeto* projeto, Lut2D* lut)
{
  return lut != nullptr &&
         salvaTabela(projeto, lut->getNome(), "Salvar arquivo Lut 2D", "l2d", "Lut2D",
                     [lut](const char* caminho, std::string* erro) { return lut->salva(caminho, erro); });
}

bool AcoesLut::ehPadrao(Projeto* projeto, Lut1D* lut)
{
  const Lista* luts = projeto != nullptr ? projeto->getLuts1D() : nullptr;
  // Tables are compared by address, so a copy of a default table is not a default one. The loop
  // ends at the list's end when it holds fewer than NUMERO_PADRAO tables, and a null project or
  // table gives false.
  for (int i = 0; luts != nullptr && lut != nullptr && i < NUMERO_PADRAO && i < luts->getNumero(); ++i)
    if (luts->get(i) == lut)
      return true;
  return false;
}

Lut1D* AcoesLut::tabelaEditavel(Projeto* projeto, Lut1D* lut)
{
  if (lut == nullptr || !ehPadrao(projeto, lut))
    return lut;
  // The answer 1 is the first button, " Sim "; anything else counts as declining.
  if (KelAlarm(lut->getNome(), "Esta Lut é padrão e não pode ser editada.\n\nDeseja criar uma cópia?\n", " Sim ",
               " Não ", nullptr) != 1)
    return nullptr;
  // The copy exists before its name is asked for; cancelling the form destroys it through the
  // unique_ptr, before the project has seen it.
  std::unique_ptr<Lut1D> copia(new (std::nothrow) Lut1D(*lut));
  char nome[TAMANHO_NOME];
  const std::string proposta = textoFormatado("Cópia de %s", lut->getNome());
  if (copia == nullptr || !pedeNome("Lut1D", proposta.c_str(), nome))
    return nullptr;
  copia->setNome(nome);
  projeto->adicionaLut1D(copia.get());
  return copia.release();
}
