// The menu's "Salvar" takes its texts from the recovery copy's snapshot, whose objects that told of
// no change keep the texts they had: its files must be, byte for byte, what Projeto::salva writes
// (every object written again) of the same project in another folder, whatever changed since the
// snapshot before, and whatever the texts the load read from the folder were.
#include "ApoioProjeto.h"

#include "CopiaContinua.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "PedacosDoInstantaneo.h"
#include "Projeto.h"
#include "SalvamentoPreparado.h"
#include "Semente.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

const int TABELAS = 24, HORIZONTES = 24;

Horizonte* novoHorizonte(const std::string& nome, Lut1D* tabela, int altura)
{
  Horizonte* h = new Horizonte();
  h->setNome(nome.c_str());
  h->setGrid(GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 20.0f, 4.0f));
  h->alocaNos(4, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      h->setAtributo(r, c, 127);
      h->setAltura(r, c, static_cast<float>(4 * (r + c) + altura));
    }
  h->setLut1D(tabela);
  return h;
}

// Tables, horizons, a 2D table and a seed; no volume file, so that no text names the folder and
// two projects built alike in two folders write the same bytes.
Projeto* projetoEm(const std::string& pasta)
{
  Projeto* p = new Projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f));
  for (int i = 0; i < TABELAS; ++i)
    p->adicionaLut1D(novaLut1D("tabela_" + std::to_string(i), (i * 37) % 256));
  for (int i = 0; i < HORIZONTES; ++i)
    p->adicionaHorizonte(novoHorizonte("horizonte_" + std::to_string(i), p->getLut1DPadrao(), i % 5));
  Lut2DComEstatistica* t = new Lut2DComEstatistica(32, 16);
  t->setNome("tabela_2d");
  t->setOpacidadeByte(3, 4, 200);
  p->adicionaLut2D(t);
  p->adicionaSemente(new Semente(2, 3, 8.0f));
  return p;
}

Lut1D* tabela(Projeto& p, const std::string& nome)
{
  const int i = p.getLuts1D()->indiceDoNome(nome.c_str());
  return i < 0 ? nullptr : static_cast<Lut1D*>(p.getLuts1D()->get(i));
}

Horizonte* horizonte(Projeto& p, const std::string& nome)
{
  const int i = p.getHorizontes()->indiceDoNome(nome.c_str());
  return i < 0 ? nullptr : static_cast<Horizonte*>(p.getHorizontes()->get(i));
}

// The menu's save in its two halves, as the project window runs them (the second on the loop's
// thread here: the halves' texts are the same wherever it runs). The objects whose texts the first
// half wrote again (Projeto::getTextosRefeitos) into *refeitos.
void salvaDoMenu(Projeto& p, int* refeitos)
{
  std::unique_ptr<SalvamentoPreparado> s = p.preparaSalvamento();
  *refeitos = p.getTextosRefeitos();
  const std::atomic<bool> nuncaPara{false};
  ASSERT_TRUE(s->grava(nuncaPara));
  p.concluiSalvamento(s->getBase());
}

// The files whose bytes differ between two folders, or that only one holds.
std::string diferencas(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
  std::string d;
  for (const auto& x : a)
    if (b.count(x.first) == 0 || b.at(x.first) != x.second)
      d += x.first + " ";
  for (const auto& x : b)
    if (a.count(x.first) == 0)
      d += x.first + " ";
  return d;
}

// The folder's saved files, copied into another (emptied) folder.
void copiaPasta(const std::string& de, const std::string& para)
{
  for (const auto& a : arquivosDoProjeto(de))
    escreveArquivo(para + "/" + a.first, a.second);
}

// Every line end of the text as "\r\n": read back the same (every reader drops a trailing "\r"),
// written again otherwise.
std::string comCR(const std::string& texto)
{
  std::string r;
  for (char c : texto) {
    if (c == '\n')
      r += '\r';
    r += c;
  }
  return r;
}

struct Mudanca {
  const char* caso;
  std::function<void(Projeto&)> faz;
};

// One change of each sort a snapshot places differently: an object's own text, the project's list
// (a name, an object added or removed), the seeds' file, the project's own lines.
const Mudanca MUDANCAS[] = {
    {"nothing", [](Projeto&) {}},
    {"a horizon's height", [](Projeto& p) { horizonte(p, "horizonte_7")->setAltura(1, 2, 13.0f); }},
    {"a horizon's attribute", [](Projeto& p) { horizonte(p, "horizonte_8")->setAtributo(0, 1, 5); }},
    {"a table's mark", [](Projeto& p) { tabela(p, "tabela_3")->insereMarca(120, 0.1f, 0.2f, 0.3f); }},
    {"a table's opacity", [](Projeto& p) { tabela(p, "tabela_4")->setOpacidade(9, 0.125f); }},
    {"a 2D table's opacity", [](Projeto& p) { static_cast<Lut2D*>(p.getLuts2D()->get(0))->setOpacidadeByte(4, 5, 77); }},
    {"a horizon's table", [](Projeto& p) { horizonte(p, "horizonte_9")->setLut1D(tabela(p, "tabela_4")); }},
    {"a table renamed", [](Projeto& p) { tabela(p, "tabela_5")->setNome("renomeada"); }},
    {"a horizon removed", [](Projeto& p) { p.removeHorizonte(horizonte(p, "horizonte_2")); }},
    {"a table removed", [](Projeto& p) { p.removeLut1D(tabela(p, "tabela_4")); }},
    {"a seed added", [](Projeto& p) { p.adicionaSemente(new Semente(1, 2, 4.0f)); }},
    {"a horizon added", [](Projeto& p) { p.adicionaHorizonte(novoHorizonte("novo", p.getLut1DPadrao(), 3)); }},
    {"the sample axis", [](Projeto& p) { p.setEixoX("Profundidade"); }},
    {"the grid's corners", [](Projeto& p) { p.getGrid()->setCantos(1, 1, 11, 1, 11, 11, 1, 11); }},
    {"the same horizon's height again", [](Projeto& p) { horizonte(p, "horizonte_7")->setAltura(1, 2, 17.0f); }},
    {"nothing again", [](Projeto&) {}},
};

} // namespace

// Two projects built alike, changed alike: one saved from the menu after each change (its
// snapshot continued from the last), the other by Projeto::salva in its own folder. The two
// folders hold the same files, byte for byte, after every change; and the menu's save wrote again
// at most the one object that changed, not the project.
TEST(SalvarDoInstantaneo, GravaOsBytesDoSalvamentoCompletoDepoisDeCadaMudanca)
{
  const std::string doMenu = pastaDoTesteLimpa("salvar_do_menu"), completo = pastaDoTesteLimpa("salvar_completo");
  std::unique_ptr<Projeto> a(projetoEm(doMenu)), b(projetoEm(completo));
  // The session's first snapshot, as the recovery copy takes it when the project opens.
  a->instantaneo();
  for (const Mudanca& m : MUDANCAS) {
    SCOPED_TRACE(m.caso);
    m.faz(*a);
    m.faz(*b);
    int refeitos = -1;
    salvaDoMenu(*a, &refeitos);
    b->salva();
    EXPECT_LE(refeitos, 1) << "the save wrote again more than the object changed";
    const std::map<std::string, std::string> menu = arquivosDoProjeto(doMenu);
    EXPECT_GT(menu.size(), static_cast<size_t>(TABELAS + HORIZONTES));
    EXPECT_EQ(diferencas(menu, arquivosDoProjeto(completo)), "");
  }
}

// A project opened from its folder keeps the texts its files were read from, so that the first
// save need not write every object again; but a file another program wrote differently (here,
// with "\r\n" line ends), which reads back as the same object, is saved as the object writes it,
// as Projeto::salva of the same project opened from a copy of the folder does. The other objects
// are not written again; and the project just opened still has nothing unsaved.
TEST(SalvarDoInstantaneo, UmTextoLidoDiferenteDoQueOObjetoEscreveESalvoComoOObjetoOEscreve)
{
  const std::string origem = pastaDoTesteLimpa("salvar_lido_origem");
  {
    std::unique_ptr<Projeto> p(projetoEm(origem));
    p->salva();
  }
  // The first user table's file and a horizon's, their lines ended as another system ends them.
  const std::string lut = origem + "/lut1d_011.ocq", hor = origem + "/horizonte_005.ocq";
  escreveArquivo(lut, comCR(leArquivo(lut)));
  escreveArquivo(hor, comCR(leArquivo(hor)));
  const std::string doMenu = pastaDoTesteLimpa("salvar_lido_menu"), completo = pastaDoTesteLimpa("salvar_lido_completo");
  copiaPasta(origem, doMenu);
  copiaPasta(origem, completo);

  Projeto a((doMenu + "/campo.pcq").c_str()), b((completo + "/campo.pcq").c_str());
  const std::vector<CopiaDeRecuperacao::Pedaco> aberto = a.instantaneo();
  EXPECT_EQ(a.getTextosRefeitos(), 0) << "the texts read are the snapshot's";
  EXPECT_TRUE(CopiaContinua::igualAoSalvo(doMenu, PedacosDoInstantaneo(aberto))) << "just opened, nothing is unsaved";

  bool primeiro = true;
  for (const Mudanca& m : {MUDANCAS[0], MUDANCAS[4], MUDANCAS[1]}) {
    SCOPED_TRACE(m.caso);
    m.faz(a);
    m.faz(b);
    int refeitos = -1;
    salvaDoMenu(a, &refeitos);
    b.salva();
    // The two files read as another system wrote them; later, at most the object changed too.
    if (primeiro)
      EXPECT_EQ(refeitos, 2);
    else
      EXPECT_LE(refeitos, 3);
    primeiro = false;
    const std::map<std::string, std::string> menu = arquivosDoProjeto(doMenu);
    EXPECT_EQ(diferencas(menu, arquivosDoProjeto(completo)), "");
    EXPECT_EQ(menu.at("lut1d_011.ocq").find('\r'), std::string::npos);
    EXPECT_EQ(menu.at("horizonte_005.ocq").find('\r'), std::string::npos);
  }
}

// The menu's save lets the recovery copy of the work it saved go off the loop: the copy's writer
// removes it, and a change after the save is in the next copy it writes.
TEST(SalvarDoInstantaneo, ACopiaDoQueFoiSalvoSaiDepoisDoSalvarDoMenu)
{
  const std::string pasta = pastaDoTesteLimpa("salvar_copia");
  std::unique_ptr<Projeto> p(projetoEm(pasta));
  p->salva();
  p->mantemRecuperacao();
  CopiaContinua* copia = p->getCopiaContinua();
  ASSERT_NE(copia, nullptr);
  const std::string caminho = CopiaDeRecuperacao::caminho(pasta, "campo");
  auto esperaSementes = [&](int n) {
    for (int i = 0; i < 600 && sementesDaCopia(caminho, "campo") != n; ++i)
      usleep(50000);
    return sementesDaCopia(caminho, "campo");
  };
  p->adicionaSemente(new Semente(1, 2, 4.0f));
  copia->tira();
  ASSERT_EQ(esperaSementes(2), 2) << copia->getEstado().erro;
  int refeitos = -1;
  salvaDoMenu(*p, &refeitos);
  EXPECT_EQ(esperaSementes(-1), -1) << "the copy of the work saved is still there";
  p->adicionaSemente(new Semente(2, 2, 4.0f));
  copia->tira();
  EXPECT_EQ(esperaSementes(3), 3) << copia->getEstado().erro;
  p->desisteDaRecuperacao();
}
