/*
 * Turns the panel's buttons and the project's changes into calls on the window's object browser.
 * The width and collapse commands tolerate a missing browser and end in refazLayout; the data
 * methods use the browser unchecked, so it must exist by then. A single new item takes the short
 * path of acrescentaDado, which falls back on atualizaDados to compare the whole list.
 */
#include "PainelDeObjetos.h"

#include "Lista.h"
#include "Projeto.h"
#include "kel.h"
#include "objbrowser.h"

#include <string>
#include <vector>

PainelDeObjetos::PainelDeObjetos(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

void PainelDeObjetos::alargaPainel()
{
  if (ObjectBrowser* browser = janela.getBrowser())
    browser->resize(50);
  refazLayout();
}

void PainelDeObjetos::estreitaPainel()
{
  if (ObjectBrowser* browser = janela.getBrowser())
    browser->resize(-50);
  refazLayout();
}

void PainelDeObjetos::alternaPainel()
{
  // The flag, not the browser, decides the direction, so it must change together with the button's
  // image. Id 26 is the one declaraComandos gives this button.
  if (painelVisivel) {
    if (ObjectBrowser* browser = janela.getBrowser())
      browser->collapse();
    KelSetAttribute(janela.getBotao(26), "IMAGE", "close_press");
    painelVisivel = false;
  } else {
    if (ObjectBrowser* browser = janela.getBrowser())
      browser->expand();
    KelSetAttribute(janela.getBotao(26), "IMAGE", "close");
    painelVisivel = true;
  }
  refazLayout();
}

// Writes the dialog's own size back to it to have it laid out again. The value is copied first, so
// it does not depend on the toolkit's buffer during the set; a missing or empty size is passed as
// null.
void PainelDeObjetos::refazLayout()
{
  const char* tamanho = KelGetAttribute(janela.getDialogo(), "SIZE");
  const std::string mesmo = tamanho ? tamanho : "";
  KelSetAttribute(janela.getDialogo(), "SIZE", mesmo.empty() ? nullptr : mesmo.c_str());
}

void PainelDeObjetos::adicionaDado(Item* item)
{
  janela.getBrowser()->addDataObject(item);
}

void PainelDeObjetos::adicionaDados(const std::vector<Item*>& itens)
{
  janela.getBrowser()->addDataObjects(itens);
}

void PainelDeObjetos::limpaDados()
{
  janela.getBrowser()->clearData();
  janela.getBrowser()->redraw();
}

// Gathers files, then 1D tables, then 2D tables. With no project the vector stays empty and the
// browser is synchronised with nothing.
void PainelDeObjetos::atualizaDados()
{
  std::vector<Item*> itens;
  if (Projeto* projeto = janela.getProjeto())
    for (const Lista* lista : {projeto->getArquivos(), projeto->getLuts1D(), projeto->getLuts2D()})
      for (int i = 0; i < lista->getNumero(); ++i)
        itens.push_back(lista->get(i));
  janela.getBrowser()->syncData(itens);
}

void PainelDeObjetos::acrescentaDado(Item* item)
{
  Projeto* projeto = janela.getProjeto();
  const Lista* lista = nullptr;
  if (projeto && item)
    for (const Lista* l : {projeto->getArquivos(), projeto->getLuts1D(), projeto->getLuts2D()})
      if (l->getNumero() > 0 && l->get(l->getNumero() - 1) == item)
        lista = l;
  const int n = lista ? lista->getNumero() : 0;
  // The item before the new one and the count before it tell the browser where the leaf belongs:
  // with three items, get(1) and 2; with one, null and 0. With no list found the test stops early,
  // so n - 1 is not computed from zero.
  if (!lista || !janela.getBrowser()->appendDataObjectAfter(item, n > 1 ? lista->get(n - 2) : nullptr,
                                                            static_cast<size_t>(n - 1)))
    atualizaDados();
}

void PainelDeObjetos::retiraDado(Item* item)
{
  janela.getBrowser()->removeDataObject(item);
}

void PainelDeObjetos::setResumoProjeto(const char* resumo)
{
  janela.getBrowser()->setProjectInfo(resumo);
}

void PainelDeObjetos::declaraComandos(std::vector<ComandoDaVisualizacao>& c)
{
  using C = ComandoDaVisualizacao;
  struct Botao {
    int id;
    const char *titulo, *imagem, *inativa, *pressionada;
    // A pointer to member lets one loop bind all the buttons; the command calls it on this part.
    void (PainelDeObjetos::*comando)();
  };
  const Botao botoes[] = {
      {24, "<<", "shift_left", "shift_left_ina", "shift_left_press", &PainelDeObjetos::alargaPainel},
      {25, ">>", "shift_right", "shift_right_ina", "shift_right_press", &PainelDeObjetos::estreitaPainel},
      {26, "x", "close", "close_ina", "close_press", &PainelDeObjetos::alternaPainel}};
  for (const Botao& b : botoes) {
    C botao = C::botao(b.id, C::BARRA_PAINEL, b.titulo, nullptr, b.imagem,
                       [this, comando = b.comando](JanelaVisualizacao&) {
                         (this->*comando)();
                         return KEL_RESULT_DEFAULT;
                       });
    botao.imagemInativa = b.inativa;
    botao.imagemPressionada = b.pressionada;
    c.push_back(std::move(botao));
  }
}
