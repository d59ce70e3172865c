// The list-choice dialogs driven by real clicks: their sizes from the names and the count, the
// item chosen, and what OK, Cancel and the close box leave in the result list.
#include "ApoioDialogos.h"
#include "Item.h"
#include "Lista.h"
#include "escolheItemLista.h"

#include <memory>

namespace {

using keltest::answerLater;
using keltest::shownPopup;

class EscolheItemListaTest : public DialogoFixture {
protected:
  // A list of items named as given (owned by the test).
  Lista* listaDe(const std::vector<std::string>& nomes)
  {
    for (const std::string& n : nomes) {
      itens.push_back(std::make_unique<Item>());
      itens.back()->setNome(n.c_str());
      lista.adiciona(itens.back().get());
    }
    return &lista;
  }

  std::vector<std::unique_ptr<Item>> itens;
  Lista lista;
};

TEST_F(EscolheItemListaTest, UmItemEscolhidoEmDialogoDoTamanhoDosNomes)
{
  struct Caso {
    std::vector<std::string> nomes;
    int linha;              // clicked before OK; -1 cancels
    std::string tamanho;    // the list's size: 5 per character, 9 per line + 4
  };
  std::vector<std::string> vinte;
  for (int i = 0; i < 20; ++i)
    vinte.push_back("volume_" + std::to_string(i));
  const Caso casos[] = {
      {{"a", std::string(80, 'n'), "c"}, 1, "400x76"},
      {{"a", "b", "c"}, 2, "320x76"},
      {vinte, 17, "320x184"},
      {{"a", "b", "c"}, -1, "320x76"},
  };
  for (const Caso& c : casos) {
    itens.clear();
    lista.limpa();
    Lista* l = listaDe(c.nomes);
    RespostaDeLista r;
    respondeLista(&r, c.linha, c.linha >= 0 ? "ok" : "cancela",
                  c.nomes.size() == 20 ? "escolhe_item_lista.png" : nullptr);
    testing::internal::CaptureStdout();
    Item* escolhido = escolheItemLista("Volume", l);
    const std::string saida = testing::internal::GetCapturedStdout();
    keltest::endPendingSteps();
    EXPECT_EQ(saida, "lista: " + std::to_string(c.nomes.size()) + " \n");
    EXPECT_EQ(r.tamanho, c.tamanho);
    EXPECT_EQ(r.valor, "1") << "the first item is selected at the start";
    EXPECT_EQ(escolhido, c.linha >= 0 ? itens[static_cast<size_t>(c.linha)].get() : nullptr);
  }
}

TEST_F(EscolheItemListaTest, ListaVaziaMostraODialogoENadaEscolhe)
{
  bool mostrado = false;
  answerLater("lista vazia", [&]() {
    KelElement* d = shownPopup();
    if (!d)
      return false;
    mostrado = true;
    clicaBotao(KelGetHandle("KelListOkButton"));
    return true;
  });
  testing::internal::CaptureStdout();
  EXPECT_EQ(escolheItemLista("Lut1D", &lista), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "lista: 0 \n");
  EXPECT_TRUE(mostrado);
}

TEST_F(EscolheItemListaTest, VariosItensOkCancelaEFechamento)
{
  Lista* origem = listaDe({"um", "dois", "tres", "quatro"});
  Item anterior;
  Lista resultado;
  struct Caso {
    const char* como;        // "ok", "cancela", "fecha"
    int linha;               // clicked first, or -1
    std::vector<int> quer;   // the result afterwards (indices of itens; -1 the earlier item)
  };
  const Caso casos[] = {
      {"ok", 2, {2}},
      {"ok", -1, {}},          // nothing marked: the result is emptied
      {"cancela", 1, {-1}},    // the earlier contents stay
      {"fecha", 1, {-1}},      // the close box too
  };
  for (const Caso& c : casos) {
    resultado.limpa();
    resultado.adiciona(&anterior);
    RespostaDeLista r;
    const std::string como = c.como;
    respondeLista(&r, c.linha, como, como == "ok" && c.linha >= 0 ? "escolhe_itens_lista.png" : nullptr);
    escolheItensLista("Volumes", origem, &resultado);
    keltest::endPendingSteps();
    EXPECT_EQ(r.valor, "----") << c.como << ": nothing is marked at the start";
    EXPECT_EQ(r.tamanho, "320x148") << "64 characters, 16 lines";
    std::vector<Item*> quer;
    for (int i : c.quer)
      quer.push_back(i < 0 ? &anterior : itens[static_cast<size_t>(i)].get());
    std::vector<Item*> tem;
    for (int i = 0; i < resultado.getNumero(); ++i)
      tem.push_back(resultado.get(i));
    EXPECT_EQ(tem, quer) << c.como;
  }
}

} // namespace
