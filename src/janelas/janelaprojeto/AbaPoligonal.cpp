/*
 * Creates polygonal slices and edits their vertices through dialogs. Both ways of creating one,
 * empty or from seeds, ask for volume and name in pedeVolumeENome and end in novaPoligonal, which
 * hands the slice to the main view and the project. Vertex edits follow one path: take the
 * selected slice, ask for a vertex or a position, check the position against the volume's grid,
 * make the view current, change the slice, redraw. Vertex indices run from 0 in this code but from
 * 1 in what the user sees and in the slice's remove and move calls.
 */
#include "AbaPoligonal.h"

#include "escolheItemLista.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "Lista.h"
#include "mensagem.h"
#include "Poligonal.h"
#include "Ponto.h"
#include "Semente.h"
#include "textoFormatado.h"
#include "VolumeUChar.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The temporary named items of a choice, freed when the choice ends.
struct ItensTemporarios {
  // Owns the items; lista only points at them. The destructor's body runs before the members are
  // destroyed, so the list is emptied while its items still exist.
  std::vector<std::unique_ptr<Item>> itens;
  Lista lista;
  ~ItensTemporarios() { lista.limpa(); }
  void adiciona(const std::string& nome)
  {
    itens.push_back(std::make_unique<Item>());
    itens.back()->setNome(nome.c_str());
    lista.adiciona(itens.back().get());
  }
};

} // namespace

AbaPoligonal::AbaPoligonal(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::FATIA_POLIGONAL, &Projeto::getPoligonais), molduraPoligonal(nullptr)
{
}

KelElement* AbaPoligonal::cria()
{
  KelSetFunction("JanelaProjeto_criar_poligonal_act",
                 KelToCallback(acaoDaAba<AbaPoligonal, &AbaPoligonal::criarPoligonal>));
  KelSetFunction("JanelaProjeto_criardS_poligonal_act",
                 KelToCallback(acaoDaAba<AbaPoligonal, &AbaPoligonal::criarPoligonalDeSementes>));
  KelSetFunction("JanelaProjeto_propriedades_poligonal_act",
                 KelToCallback(acaoDaAba<AbaPoligonal, &AbaPoligonal::propriedadesPoligonal>));
  KelSetFunction("JanelaProjeto_+vertice_poligonal_act",
                 KelToCallback(acaoDaAba<AbaPoligonal, &AbaPoligonal::adicionaVertice>));
  KelSetFunction("JanelaProjeto_-vertice_poligonal_act",
                 KelToCallback(acaoDaAba<AbaPoligonal, &AbaPoligonal::removeVertice>));
  KelSetFunction("JanelaProjeto_editar_poligonal_act",
                 KelToCallback(acaoDaAba<AbaPoligonal, &AbaPoligonal::editaVertice>));
  KelElement* botoes = KelVbox(botao("Criar", "JanelaProjeto_criar_poligonal_act"),
                               botao("Criar de Semente", "JanelaProjeto_criardS_poligonal_act"),
                               botao("Propriedades", "JanelaProjeto_propriedades_poligonal_act"), nullptr);
  KelElement* vertices = KelVbox(botao("+ Vertice", "JanelaProjeto_+vertice_poligonal_act"),
                                 botao("- Vertice", "JanelaProjeto_-vertice_poligonal_act"),
                                 botao("Editar", "JanelaProjeto_editar_poligonal_act"), nullptr);
  molduraPoligonal = moldura("Poligonal", vertices);
  KelSetAttribute(molduraPoligonal, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, molduraPoligonal, nullptr);
  return criaPagina("Poligonal", listaDeAba(), direita);
}

// The volume and the name of a new polygonal slice; false when either is not given.
bool AbaPoligonal::pedeVolumeENome(VolumeUChar** volume, std::string* nome)
{
  *volume = dynamic_cast<VolumeUChar*>(escolheItemLista("Poligonal -- Selecionar Volume", projeto->getVolumes()));
  // Null when nothing was chosen or the item is not a VolumeUChar.
  if (!*volume)
    return false;
  char texto[TAMANHO_TEXTO + 1];
  // Suggests a name made from the volume's: a volume "sal" gives "sal_".
  std::snprintf(texto, sizeof texto, "%s_", (*volume)->getNome());
  // -1 is a cancelled form. A name that aceitaNomeDigitado refuses ends the creation in the same
  // way, with *nome left untouched.
  if (KelFormattedInput("Nome da Nova Poligonal\nNome = %256.40%s\n", texto) == -1 || !aceitaNomeDigitado(texto))
    return false;
  *nome = texto;
  return true;
}

void AbaPoligonal::criarPoligonal()
{
  if (!projeto)
    return;
  VolumeUChar* volume;
  std::string nome;
  if (pedeVolumeENome(&volume, &nome))
    criaPoligonal(volume, nome.c_str());
}

Poligonal* AbaPoligonal::criaPoligonal(VolumeUChar* volume, const char* nome)
{
  return novaPoligonal(volume, nome, std::vector<Ponto>());
}

// The common end of both creation paths. An empty pontos makes a slice without vertices, to be
// filled in later through the vertex buttons.
Poligonal* AbaPoligonal::novaPoligonal(VolumeUChar* volume, const char* nome, const std::vector<Ponto>& pontos)
{
  if (!projeto || !volume)
    return nullptr;
  // The view is made current before the slice is built, as it is before every vertex change below;
  // keep this order.
  tornaCorrenteVisualizacao();
  Poligonal* poligonal = pontos.empty() ? new Poligonal(volume, lut1DCorrente)
                                        : new Poligonal(volume, lut1DCorrente, static_cast<int>(pontos.size()),
                                                        pontos.data());
  poligonal->setNome(nome ? nome : "");
  // Without a main view the slice still goes to the project, which owns it from then on.
  if (janelaVisualizacao)
    janelaVisualizacao->adicionaObjeto(poligonal);
  projeto->adicionaPoligonal(poligonal);
  atualizaListaPoligonais();
  redesenhaVisualizacao();
  return poligonal;
}

void AbaPoligonal::criarPoligonalDeSementes()
{
  if (!projeto)
    return;
  VolumeUChar* volume;
  std::string nome;
  if (!pedeVolumeENome(&volume, &nome))
    return;
  int ii, fi, pi, ic, fc, pc;
  float it, ft, pt;
  // Of these limits only the inline and crossline ones are tested below; a seed's time plays no
  // part in a polygonal slice.
  volume->getLimitesGrid(&ii, &fi, &pi, &ic, &fc, &pc, &it, &ft, &pt);
  Lista escolhidas;
  escolheItensLista("Selecionar Sementes (inline,crossline,tempo)", projeto->getSementes(), &escolhidas);
  std::vector<Ponto> pontos;
  bool fora = false;
  for (int i = 0; i < escolhidas.getNumero(); ++i) {
    // Anything in the choice that is not a seed is skipped without a message.
    Semente* semente = dynamic_cast<Semente*>(escolhidas.get(i));
    if (!semente)
      continue;
    int inlineNum, crossline;
    float tempo;
    semente->getPosicao(&inlineNum, &crossline, &tempo);
    Ponto p;
    // x holds the inline and y the crossline, the convention that the vertex list and editaVertice
    // read back. Vertices keep the order of the chosen seeds.
    p.x = inlineNum;
    p.y = crossline;
    pontos.push_back(p);
    // One seed outside is enough to refuse the whole slice: with inlines 100 to 200, seeds at 120,
    // 150 and 250 create nothing. The limits themselves count as inside.
    fora = fora || inlineNum < ii || inlineNum > fi || crossline < ic || crossline > fc;
  }
  // The positions are already copied into pontos, so the list can be emptied here, ahead of all
  // the exits below.
  escolhidas.limpa();
  // Cancelling the seed choice also ends here, as it leaves nothing chosen.
  if (pontos.empty()) {
    mostraMensagem("Poligonal", "Não foram selecionadas sementes, a poligonal não foi criada!");
    return;
  }
  if (fora) {
    mostraMensagem("Poligonal", "Existem algumas sementes fora do grid do volume, tente trocar de volume ou escolher "
                                "outras sementes que estejam dentro do volume escolhido, a poligonal não será criada!");
    return;
  }
  novaPoligonal(volume, nome.c_str(), pontos);
}

void AbaPoligonal::propriedadesPoligonal()
{
  if (Item* poligonal = selecionado<Item>())
    mostraMensagem("Propriedades da Poligonal", descricao(poligonal));
}

// The inlines and crosslines a vertex may take: the volume's grid. The polygonal slice's own
// range closes around its vertices once it has one, which would refuse every vertex that
// widens it.
static void limitesDosVertices(Poligonal* poligonal, int limites[4])
{
  // Without a volume, or with a volume that has no grid, the slice's own range is the only one
  // left to use.
  const GridVolumetrico* g = poligonal->getVolume() ? poligonal->getVolume()->getGrid() : nullptr;
  limites[0] = g ? g->getInlineInicial() : poligonal->getInlineInicial();
  limites[1] = g ? g->getInlineFinal() : poligonal->getInlineFinal();
  limites[2] = g ? g->getCrosslineInicial() : poligonal->getCrosslineInicial();
  limites[3] = g ? g->getCrosslineFinal() : poligonal->getCrosslineFinal();
}

// The two integers go in as the values first shown and come out as typed. The range is only part
// of the label text, so callers must still test the result with verticeNoGrid.
bool AbaPoligonal::pedeVertice(const char* titulo, Poligonal* poligonal, int* inlineNum, int* crossline)
{
  int l[4];
  limitesDosVertices(poligonal, l);
  // The text is formatted twice. This call fills in the title and limits and turns each doubled
  // percent sign into a single one, which leaves the field descriptions for KelFormattedInput:
  // limits 100 and 200 give "Inline   100...200= %40.10%d".
  const std::string formato = textoFormatado("%s\nInline   %d...%d= %%40.10%%d\nCrossline %d...%d= %%40.10%%d\n",
                                             titulo, l[0], l[1], l[2], l[3]);
  return KelFormattedInput(formato.c_str(), inlineNum, crossline) != -1;
}

bool AbaPoligonal::verticeNoGrid(Poligonal* poligonal, int inlineNum, int crossline)
{
  int l[4];
  limitesDosVertices(poligonal, l);
  return inlineNum >= l[0] && inlineNum <= l[1] && crossline >= l[2] && crossline <= l[3];
}

void AbaPoligonal::adicionaVertice()
{
  Poligonal* poligonal = selecionado<Poligonal>();
  if (!poligonal)
    return;
  int l[4];
  limitesDosVertices(poligonal, l);
  // The form opens on the grid's first inline and crossline, a position that is itself valid.
  int inlineNum = l[0], crossline = l[2];
  if (!pedeVertice("Adicionar Ponto", poligonal, &inlineNum, &crossline))
    return;
  // A refused position ends the action; the form is not opened again.
  if (!verticeNoGrid(poligonal, inlineNum, crossline)) {
    mostraMensagem("Poligonal", "Ponto fora do grid do volume, o ponto não foi inserido");
    return;
  }
  tornaCorrenteVisualizacao();
  poligonal->adicionaPonto(inlineNum, crossline);
  redesenhaVisualizacao();
}

int AbaPoligonal::escolheVertice(Poligonal* poligonal, const char* semVertices)
{
  if (poligonal->getNumeroPontos() <= 0) {
    mostraMensagem("Lista vazia", semVertices);
    return -1;
  }
  // Must live until escolheIndice returns, since the dialog's list points at these items.
  ItensTemporarios vertices;
  const Ponto* pontos = poligonal->getPontos();
  // Labels count from 1 while the returned index counts from 0: the entry " 3:" comes back as 2.
  for (int i = 0; i < poligonal->getNumeroPontos(); ++i)
    vertices.adiciona(textoFormatado(" %d:  ( %d  , % d )", i + 1, static_cast<int>(pontos[i].x),
                                     static_cast<int>(pontos[i].y)));
  return janelaProjeto.escolheIndice("Selecionar ponto (inline,crossline)", &vertices.lista);
}

void AbaPoligonal::removeVertice()
{
  Poligonal* poligonal = selecionado<Poligonal>();
  if (!poligonal)
    return;
  const int p = escolheVertice(poligonal, "Não há pontos para eliminar na lista");
  if (p < 0)
    return;
  tornaCorrenteVisualizacao();
  // removePonto counts from 1: the entry labelled 3 is p = 2 here and is passed as 3.
  poligonal->removePonto(p + 1);
  redesenhaVisualizacao();
}

void AbaPoligonal::editaVertice()
{
  Poligonal* poligonal = selecionado<Poligonal>();
  if (!poligonal)
    return;
  const int p = escolheVertice(poligonal, "Não há pontos para editar na lista");
  if (p < 0)
    return;
  // The form starts from the vertex's present position, so changing one coordinate keeps the
  // other.
  int inlineNum = static_cast<int>(poligonal->getPontos()[p].x);
  int crossline = static_cast<int>(poligonal->getPontos()[p].y);
  if (!pedeVertice("Editar Ponto", poligonal, &inlineNum, &crossline))
    return;
  if (!verticeNoGrid(poligonal, inlineNum, crossline)) {
    mostraMensagem("Poligonal", "Novo ponto fora do grid do volume, o ponto não foi editado");
    return;
  }
  tornaCorrenteVisualizacao();
  // The same shift from index to vertex number as in removeVertice.
  poligonal->movePonto(inlineNum, crossline, p + 1);
  redesenhaVisualizacao();
}

void AbaPoligonal::removePoligonal(Poligonal* poligonal)
{
  retira(poligonal, &Projeto::removePoligonal);
}

void AbaPoligonal::removerPoligonal()
{
  // With nothing selected this passes null, which removePoligonal accepts.
  removePoligonal(selecionado<Poligonal>());
}

void AbaPoligonal::atualizaListaPoligonais()
{
  if (projeto)
    preenche();
}
