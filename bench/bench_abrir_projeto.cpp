// Opening a large project in the project window, under the toolkit's loop (needs X:
// xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_abrir_projeto):
//   - "Abrir" of saved projects of 1,000, 5,000, 10,000 and 20,000 objects (a quarter user 1D
//     tables and a quarter small horizons, a file each, and half seeds): the project read from
//     its folder, put into the window and the window brought in line with it, as the open flow
//     does after its chooser, then the loop until the window has drawn it. Prints the time to
//     that usable window (the median of five openings), the loop's longest pause (the longest
//     gap of a 5 ms GLib timeout), the last open's stages (the read, the project put into the
//     window, the window brought in line) and the time of the close before it;
//   - the hand-over of a finished "Salvar volume" in the open project (the new file added to the
//     project and the project's notice of its files), to the window drawn again;
//   - one horizon added (a load's hand-over: appended and announced), removed (as its popup's
//     "Remover" does: announced, taken out, its page brought in line) and renamed (its new
//     name and its notice) in the open project of 1,000 and 10,000 objects, to the window drawn again:
//     the loop's cost of one object coming, going or changing its name; and the removals the user
//     makes: a seed by its page's "Remover" (the first row chosen), a horizon by its popup's
//     "Remover", and a volume with a slice on it by its popup's "Remover"; a volume file by the
//     Arquivos page's "Remover" (its row chosen, the question answered "Ok") and by its popup's
//     "Remover"; a 1D table by its page's "Remover" (the project's notice of its data naming the
//     table, code 7), and a file handed over with the notice naming it (code 7); and, as the floor
//     under every case, the main view drawn again with nothing changed.
//   - a right click on a horizon in an open project of 1,000, 10,000 and 20,000 objects (half
//     tables, half horizons, as ApoioProjetoGrande makes them; as the browser's leaf or the view's
//     pick opens its popup), to its menu on the screen; in that menu, its "Luts 1D" submenu opened
//     (its entry chosen and the Right key, as GTK opens it), to the submenu on the screen; and
//     in that submenu its middle entry opened, a run of tables when they are more than one level
//     of the menu holds, to its tables on the screen.
// At the end the ratio of 20,000 to 10,000 objects is printed (linear: about 2). The saved
// projects are made in the temporary folder and removed at the end (TARN_BENCH_MANTEM keeps them).
#include <benchmark/benchmark.h>

#include "ApoioLaco.h"
#include "ApoioMedida.h"
#include "ApoioProjetoGrande.h"
#include "ArquivoDVP.h"
#include "Aviso.h"
#include "AvisoDados.h"
#include "AvisoObjeto.h"
#include "CmdRemoverObj.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "Lista.h"
#include "ExcecaoBase.h"
#include "JanelaProjeto.h"
#include "Popup.h"
#include "PopupArquivo.h"
#include "PopupHorizonte.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "despachaPopup.h"
#include "janela_visualizacao.h"
#include "janelaprojeto/AbaArquivos.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "janelaprojeto/AbaSementes.h"
#include "kel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

class JanelaDeMedida : public JanelaProjeto {
public:
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::projeto;
  using JanelaProjeto::tornaCorrenteVisualizacao;
};

JanelaDeMedida* janela()
{
  return janelaDeMedida<JanelaDeMedida>();
}

std::string raiz()
{
  static const std::string r = [] {
    char modelo[] = "/tmp/tarn_bench_abrir_XXXXXX";
    const char* p = mkdtemp(modelo);
    return std::string(p ? p : "/tmp");
  }();
  return r;
}

// The saved project of n objects: its .pcq file, made once per size; empty when it could not be
// saved.
std::string projetoSalvo(int n)
{
  static std::map<int, std::string> feitos;
  auto it = feitos.find(n);
  if (it != feitos.end())
    return it->second;
  permiteArquivosAbertos(n);
  const std::string pasta = raiz() + "/p" + std::to_string(n);
  std::filesystem::create_directories(pasta);
  Projeto* p = projetoGrande(pasta, n / 4, n / 4);
  for (int i = 0; i < n - 2 * (n / 4); ++i) {
    Semente* s = new Semente(1 + i % 3, 1 + i % 4, 4.0f * (i % 8));
    s->setNome(("semente_" + std::to_string(i)).c_str());
    p->adicionaSemente(s);
  }
  std::string caminho = pasta + "/medida.pcq";
  try {
    p->salva();
  } catch (const ExcecaoBase& e) {
    std::fprintf(stderr, "projeto de %d objetos não salvo: %s\n", n, e.getMensagem());
    caminho.clear();
  }
  delete p;
  feitos[n] = caminho;
  return caminho;
}

// The open project closed as "Fechar" does after its question; seconds taken.
double fecha()
{
  return fechaNaJanela(janela());
}

// The stages of the last open.
EtapasAbrir etapas;

// What "Abrir" does once the chooser gave the path.
void abre(const std::string& caminho)
{
  etapas = abreNaJanela(janela(), caminho);
}

// Per size: the median seconds to a usable window over the openings, and the summary line printed
// at the end. The median, not the mean: on a shared machine one opening of a few can take half as
// long again (a stage stalled by other work), and the ratio of the sizes is about the code.
std::map<int, double> segundosAbrir;
std::map<int, std::string> resumoAbrir;

void BM_AbrirProjeto(benchmark::State& estado)
{
  const int n = static_cast<int>(estado.range(0));
  const std::string caminho = projetoSalvo(n);
  if (caminho.empty()) {
    estado.SkipWithError("o projeto não pôde ser salvo");
    return;
  }
  janela();
  esperaJanelaParada();
  double maiorMs = 0, fechaS = 0;
  std::vector<double> vezes;
  for (auto _ : estado) {
    estado.PauseTiming();
    fechaS = fecha();
    estado.ResumeTiming();
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    abre(caminho);
    esperaJanelaParada();
    vezes.push_back(segundosPassados(t0));
    maiorMs = std::max(maiorMs, lacuna.maiorMs());
  }
  segundosAbrir[n] = mediana(vezes);
  estado.counters["objetos"] = n;
  estado.counters["maior_pausa_ms"] = maiorMs;
  estado.counters["fechar_ms"] = fechaS * 1000.0;
  estado.counters["leitura_ms"] = etapas.leitura * 1000.0;
  estado.counters["instala_ms"] = etapas.instalacao * 1000.0;
  estado.counters["atualiza_ms"] = etapas.atualizacao * 1000.0;
  estado.SetLabel("carga " + textoCarga());
  char linha[256];
  std::snprintf(linha, sizeof linha,
                "Abrir projeto de %d objetos: janela usavel em %.0f ms, maior pausa do laco %.1f ms, fechar %.0f ms (%s)",
                n, 1000 * segundosAbrir[n], maiorMs, 1000 * fechaS, textoCarga().c_str());
  resumoAbrir[n] = linha;
}
BENCHMARK(BM_AbrirProjeto)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->ArgName("objetos")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The hand-over of a saved volume's file in the open project of n objects.
void BM_EntregaSalvarVolume(benchmark::State& estado)
{
  const int n = static_cast<int>(estado.range(0));
  fecha();
  if (projetoSalvo(n).empty()) {
    estado.SkipWithError("o projeto não pôde ser salvo");
    return;
  }
  abre(projetoSalvo(n));
  esperaJanelaParada();
  Projeto* projeto = janela()->projeto;
  GridVolumetrico g;
  projeto->copiaGrid(&g);
  const std::string dat = raiz() + "/salvo.dat", dvp = raiz() + "/salvo.dvp";
  {
    const size_t bytes = sizeof(float) * g.getNumTracos() * g.getNumTempos();
    std::string zeros(bytes, '\0');
    FILE* f = std::fopen(dat.c_str(), "wb");
    if (f) {
      std::fwrite(zeros.data(), 1, zeros.size(), f);
      std::fclose(f);
    }
  }
  escreveDescricaoFloat(dvp, g, dat);
  double maiorMs = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    ArquivoDVP* a = new ArquivoDVP(dvp.c_str());
    a->setNome("salvo");
    Lacuna lacuna;
    estado.ResumeTiming();
    projeto->adicionaArquivo(a);
    Aviso aviso(7);
    projeto->notificaObservadores(&aviso);
    esperaJanelaParada();
    estado.PauseTiming();
    maiorMs = std::max(maiorMs, lacuna.maiorMs());
    projeto->removeArquivo(a);
    esperaJanelaParada();
    estado.ResumeTiming();
  }
  estado.counters["objetos"] = n;
  estado.counters["maior_pausa_ms"] = maiorMs;
}
BENCHMARK(BM_EntregaSalvarVolume)->Arg(1000)->Arg(2000)->Arg(10000)->ArgName("objetos")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(3);

// A small horizon over the bench project's grid, named.
Horizonte* horizonteNovo(const std::string& nome)
{
  return horizontePequeno(nome, janela()->projeto->getLut1DPadrao());
}

// What a load's hand-over does with a new horizon.
void adiciona(Horizonte* h)
{
  Projeto* projeto = janela()->projeto;
  projeto->adicionaHorizonte(h);
  AvisoObjeto aviso(1, h);
  projeto->notificaObservadores(&aviso);
}

// What the horizon's popup "Remover" does.
void remove(Horizonte* h)
{
  CmdRemoverObj(h, janela()->projeto, Item::HORIZONTE).executa();
  janela()->preencheListaDoTipo(Item::HORIZONTE);
}

enum Mudanca {
  ADICIONA,
  REMOVE,
  RENOMEIA,
  REMOVE_NA_PAGINA,
  REMOVE_NO_POPUP,
  REMOVE_VOLUME,
  REMOVE_ARQUIVO_NA_PAGINA,
  REMOVE_ARQUIVO_NO_POPUP,
  REMOVE_TABELA_NA_PAGINA,
  ENTREGA_ARQUIVO,
  REDESENHA
};

// A volume file over the bench project's grid (its samples written once), named, not yet in the
// project.
ArquivoDVP* arquivoNovo(const std::string& nome)
{
  static const std::string dvp = [] {
    GridVolumetrico g;
    janela()->projeto->copiaGrid(&g);
    const std::string dat = raiz() + "/arquivo.dat", descricao = raiz() + "/arquivo.dvp";
    const std::string zeros(sizeof(float) * g.getNumTracos() * g.getNumTempos(), '\0');
    if (FILE* f = std::fopen(dat.c_str(), "wb")) {
      std::fwrite(zeros.data(), 1, zeros.size(), f);
      std::fclose(f);
    }
    escreveDescricaoFloat(descricao, g, dat);
    return descricao;
  }();
  ArquivoDVP* a = new ArquivoDVP(dvp.c_str());
  a->setNome(nome.c_str());
  return a;
}

// Closes the file popup's menu as soon as it is on screen, from the menu's own loop.
class MenuFechado {
public:
  MenuFechado() : id(g_timeout_add(1, &MenuFechado::olha, nullptr)) {}
  ~MenuFechado() { g_source_remove(id); }

private:
  static gboolean olha(gpointer)
  {
    PopupArquivo* p = PopupArquivo::instancia();
    GtkWidget* w = p && p->getMenu() ? kelgtkWidget(p->getMenu()) : nullptr;
    if (w && gtk_widget_get_mapped(w))
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(w));
    return G_SOURCE_CONTINUE;
  }
  guint id;
};

// A file or table joining the open project, announced by name as a hand-over would.
void entregaDado(Item* item)
{
  Projeto* projeto = janela()->projeto;
  if (ArquivoVolumetrico* a = dynamic_cast<ArquivoVolumetrico*>(item))
    projeto->adicionaArquivo(a);
  else
    projeto->adicionaLut1D(static_cast<Lut1D*>(item));
  AvisoDados aviso(AvisoDados::CHEGOU, item);
  projeto->notificaObservadores(&aviso);
}

// Presses the first button of the alarm ("Ok") as soon as it is on screen, from whatever loop
// runs.
class OkNoAlarme {
public:
  OkNoAlarme() : id(g_timeout_add(1, &OkNoAlarme::olha, nullptr)) {}
  ~OkNoAlarme() { g_source_remove(id); }

private:
  static gboolean olha(gpointer)
  {
    if (KelElement* ok = KelGetHandle("KelAlarmButton1")) {
      GtkWidget* b = kelgtkWidget(ok);
      if (b && gtk_widget_get_mapped(b))
        keltest::click(b, gtk_widget_get_allocated_width(b) / 2, gtk_widget_get_allocated_height(b) / 2);
    }
    return G_SOURCE_CONTINUE;
  }
  guint id;
};

// The popups' own "Remover", on an object given here rather than one the mouse picked.
class PopupDeMedida : public Popup {
public:
  PopupDeMedida() : Popup(Item::NENHUM) {}
  void removeObjeto(Objeto* o)
  {
    defineContextoPopup(janela()->getJanelaVisualizacao());
    iniciaObjeto(o, o->getTipo());
    remover();
  }
};

// A small volume over the bench project's grid with one inline slice on it, both in the project
// and announced as their loads do.
VolumeUChar* volumeComFatia(int vez)
{
  Projeto* projeto = janela()->projeto;
  GridVolumetrico g;
  projeto->copiaGrid(&g);
  const int nx = g.getNumTempos(), ny = g.getNumCrosslines(), nz = g.getNumInlines();
  VolumeUChar* v = new VolumeUChar(nx, ny, nz);
  v->setGrid(g);
  std::vector<unsigned char> codigos(static_cast<size_t>(nx) * ny * nz, 128);
  v->setAmostras(codigos.data(), nx, ny, nz);
  Quantizador q(0.0f, 255.0f, -1.0f, 1.0f, 0);
  v->setQuantizador(&q);
  v->setNome(("volume_" + std::to_string(vez)).c_str());
  projeto->adicionaVolume(v);
  AvisoObjeto aviso(1, v);
  projeto->notificaObservadores(&aviso);
  Fatia* f = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, 0);
  f->setNome(("fatia_" + std::to_string(vez)).c_str());
  projeto->adicionaFatia(f);
  AvisoObjeto daFatia(1, f);
  projeto->notificaObservadores(&daFatia);
  return v;
}

const char* rotulo(Mudanca m)
{
  switch (m) {
  case ADICIONA:
    return "adiciona";
  case REMOVE:
    return "remove";
  case RENOMEIA:
    return "renomeia";
  case REMOVE_NA_PAGINA:
    return "remove_semente_na_pagina";
  case REMOVE_NO_POPUP:
    return "remove_horizonte_no_popup";
  case REMOVE_VOLUME:
    return "remove_volume_no_popup";
  case REMOVE_ARQUIVO_NA_PAGINA:
    return "remove_arquivo_na_pagina";
  case REMOVE_ARQUIVO_NO_POPUP:
    return "remove_arquivo_no_popup";
  case REMOVE_TABELA_NA_PAGINA:
    return "remove_tabela_na_pagina_aviso_7";
  case ENTREGA_ARQUIVO:
    return "entrega_arquivo_aviso_7";
  default:
    return "so_redesenho_da_vista";
  }
}

// One horizon added, removed or renamed in the open project of n objects, to the window drawn
// again; the removed horizon is the first of its page (every line after it moves up), and it is
// put back, untimed, at the end.
void BM_MudancaDeUmObjeto(benchmark::State& estado)
{
  const Mudanca mudanca = static_cast<Mudanca>(estado.range(0));
  const int n = static_cast<int>(estado.range(1));
  fecha();
  if (projetoSalvo(n).empty()) {
    estado.SkipWithError("o projeto não pôde ser salvo");
    return;
  }
  abre(projetoSalvo(n));
  esperaJanelaParada();
  Projeto* projeto = janela()->projeto;
  const Lista* horizontes = projeto->getHorizontes();
  const Lista* sementes = projeto->getSementes();
  KelElement* paginaSementes = janela()->aba<AbaSementes>()->getLista();
  static PopupDeMedida* popup = nullptr;
  if (!popup) {
    defineContextoPopup(janela()->getJanelaVisualizacao());
    popup = new PopupDeMedida();
  }
  double maiorMs = 0;
  int vez = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    ++vez;
    Horizonte* novo = mudanca == ADICIONA ? horizonteNovo("novo_" + std::to_string(vez)) : nullptr;
    Horizonte* primeiro = static_cast<Horizonte*>(horizontes->get(0));
    Semente* semente = static_cast<Semente*>(sementes->get(0));
    VolumeUChar* volume = mudanca == REMOVE_VOLUME ? volumeComFatia(vez) : nullptr;
    // The file or table the step takes out, put in first (the table among the project's others,
    // the first user table: every line after it moves up), or the file it hands over.
    const bool doArquivo = mudanca == REMOVE_ARQUIVO_NA_PAGINA || mudanca == REMOVE_ARQUIVO_NO_POPUP;
    ArquivoDVP* arquivo = doArquivo || mudanca == ENTREGA_ARQUIVO ? arquivoNovo("arquivo_" + std::to_string(vez)) : nullptr;
    if (doArquivo)
      entregaDado(arquivo);
    const Lista* tabelas = projeto->getLuts1D();
    Lut1D* tabela = static_cast<Lut1D*>(tabelas->get(Projeto::NUMERO_LUTS_PADRAO));
    const std::string nomeTabela = tabela->getNome();
    if (mudanca == REMOVE_ARQUIVO_NA_PAGINA)
      KelSetAttribute(janela()->aba<AbaArquivos>()->getLista(), "VALUE",
                      std::to_string(projeto->getArquivos()->indiceDe(arquivo) + 1).c_str());
    if (mudanca == REMOVE_ARQUIVO_NO_POPUP) {
      // The file's popup shown on it and closed: its "Remover" then acts on that file.
      // As a right click does, the popups' context is the window's now.
      defineContextoPopup(janela()->getJanelaVisualizacao());
      MenuFechado fechado;
      PopupArquivo::instancia()->mostraPopupObjeto(arquivo);
    }
    if (mudanca == REMOVE_TABELA_NA_PAGINA)
      KelSetAttribute(janela()->aba<AbaLuts1D>()->getLista(), "VALUE", std::to_string(Projeto::NUMERO_LUTS_PADRAO + 1).c_str());
    const std::string nome = mudanca == REMOVE_NA_PAGINA ? semente->getNome() : primeiro->getNome();
    int in = 0, xl = 0;
    float t = 0;
    semente->getPosicao(&in, &xl, &t);
    if (mudanca == REMOVE_NA_PAGINA)
      KelSetAttribute(paginaSementes, "VALUE", "1");
    esperaJanelaParada();
    Lacuna lacuna;
    estado.ResumeTiming();
    if (mudanca == ADICIONA) {
      adiciona(novo);
    } else if (mudanca == REMOVE) {
      remove(primeiro);
    } else if (mudanca == RENOMEIA) {
      primeiro->setNome(("renomeado_" + std::to_string(vez)).c_str());
      primeiro->notificaObservadores(nullptr);
    } else if (mudanca == REMOVE_NA_PAGINA) {
      janela()->aba<AbaSementes>()->removerSemente();
    } else if (mudanca == REMOVE_NO_POPUP) {
      popup->removeObjeto(primeiro);
    } else if (mudanca == REMOVE_VOLUME) {
      popup->removeObjeto(volume);
    } else if (mudanca == REMOVE_ARQUIVO_NA_PAGINA) {
      OkNoAlarme ok;
      janela()->aba<AbaArquivos>()->removerArquivo();
    } else if (mudanca == REMOVE_ARQUIVO_NO_POPUP) {
      PopupArquivo::instancia()->remover();
    } else if (mudanca == REMOVE_TABELA_NA_PAGINA) {
      OkNoAlarme ok;
      janela()->aba<AbaLuts1D>()->remover();
    } else if (mudanca == ENTREGA_ARQUIVO) {
      entregaDado(arquivo);
    } else {
      janela()->getJanelaVisualizacao()->redesenha();
    }
    esperaJanelaParada();
    estado.PauseTiming();
    maiorMs = std::max(maiorMs, lacuna.maiorMs());
    // A removal that took nothing out would be timed as a fast one.
    if (doArquivo && projeto->getArquivos()->indiceDe(arquivo) >= 0) {
      estado.SkipWithError("o arquivo ficou no projeto");
      break;
    }
    if (mudanca == ADICIONA) {
      remove(novo);
    } else if (mudanca == REMOVE || mudanca == REMOVE_NO_POPUP) {
      adiciona(horizonteNovo(nome));
    } else if (mudanca == REMOVE_NA_PAGINA) {
      Semente* s = new Semente(in, xl, t);
      s->setNome(nome.c_str());
      projeto->adicionaSemente(s);
      AvisoObjeto aviso(1, s);
      projeto->notificaObservadores(&aviso);
    } else if (mudanca == REMOVE_TABELA_NA_PAGINA) {
      // One more at the end: the next turn takes out the next of the others.
      Lut1D* l = new Lut1D(256);
      l->setNome(nomeTabela.c_str());
      entregaDado(l);
    } else if (mudanca == ENTREGA_ARQUIVO) {
      projeto->removeArquivo(arquivo);
    }
    esperaJanelaParada();
    estado.ResumeTiming();
  }
  estado.counters["objetos"] = n;
  estado.counters["maior_pausa_ms"] = maiorMs;
  estado.SetLabel(rotulo(mudanca));
}
BENCHMARK(BM_MudancaDeUmObjeto)
    ->ArgsProduct({{ADICIONA, REMOVE, RENOMEIA, REMOVE_NA_PAGINA, REMOVE_NO_POPUP, REMOVE_VOLUME,
                    REMOVE_ARQUIVO_NA_PAGINA, REMOVE_ARQUIVO_NO_POPUP, REMOVE_TABELA_NA_PAGINA, ENTREGA_ARQUIVO,
                    REDESENHA},
                   {1000, 10000}})
    ->ArgNames({"mudanca", "objetos"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The popup menu on the screen; when asked, its "Luts 1D" submenu, and then the entry in the
// middle of that submenu (a run of tables when the tables are more than one level holds); the
// moment each was, taken from the menu's own loop; the menu closed at the end.
class CliqueDireito {
public:
  explicit CliqueDireito(int niveis) : niveis(niveis), id(g_timeout_add(1, &CliqueDireito::olha, this)) {}
  ~CliqueDireito() { g_source_remove(id); }
  // The menu on the screen; the last level asked for (its entry chosen, the key) and on the screen.
  std::chrono::steady_clock::time_point menuNaTela, pedido, nivelNaTela;
  // The title of the middle entry of the tables' submenu, when it was opened.
  std::string meio;
  bool pronto = false;

private:
  static gboolean olha(gpointer p)
  {
    CliqueDireito* c = static_cast<CliqueDireito*>(p);
    if (c->pronto)
      return G_SOURCE_CONTINUE;
    PopupHorizonte* popup = PopupHorizonte::instancia();
    GtkWidget* menu = popup && popup->getMenu() ? kelgtkWidget(popup->getMenu()) : nullptr;
    if (!menu || !gtk_widget_get_mapped(menu))
      return G_SOURCE_CONTINUE;
    if (c->aberto.empty()) {
      c->menuNaTela = std::chrono::steady_clock::now();
      c->aberto.push_back(menu);
      if (c->niveis == 0)
        return c->fecha(menu);
      KelElement* sub = popup->getMenu()->firstChild;
      while (sub && !(sub->className == KEL_CLASS_SUBMENU && std::string(KelGetAttribute(sub, "TITLE")) == "Luts 1D"))
        sub = sub->nextSibling;
      return sub ? c->abre(kelgtkWidget(sub), menu) : c->fecha(menu);
    }
    GtkWidget* submenu = c->entrada ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(c->entrada)) : nullptr;
    if (!submenu || !gtk_widget_get_mapped(submenu))
      return G_SOURCE_CONTINUE;
    c->aberto.push_back(submenu);
    if (static_cast<int>(c->aberto.size()) > c->niveis) {
      c->nivelNaTela = std::chrono::steady_clock::now();
      return c->fecha(menu);
    }
    // The middle entry of the tables' submenu, opened when it is a submenu itself.
    GList* filhos = gtk_container_get_children(GTK_CONTAINER(submenu));
    GtkWidget* meio = filhos ? GTK_WIDGET(g_list_nth_data(filhos, g_list_length(filhos) / 2)) : nullptr;
    g_list_free(filhos);
    if (!meio || !gtk_menu_item_get_submenu(GTK_MENU_ITEM(meio)))
      return c->fecha(menu);
    GtkWidget* rotulo = gtk_bin_get_child(GTK_BIN(meio));
    c->meio = GTK_IS_LABEL(rotulo) ? gtk_label_get_text(GTK_LABEL(rotulo)) : "";
    return c->abre(meio, submenu);
  }
  // The entry chosen in its menu and the Right key, as GTK opens a submenu.
  gboolean abre(GtkWidget* item, GtkWidget* menu)
  {
    if (!item)
      return fecha(aberto.front());
    entrada = item;
    pedido = std::chrono::steady_clock::now();
    gtk_menu_shell_select_item(GTK_MENU_SHELL(menu), item);
    g_signal_emit_by_name(menu, "move-current", GTK_MENU_DIR_CHILD);
    return G_SOURCE_CONTINUE;
  }
  gboolean fecha(GtkWidget* menu)
  {
    pronto = true;
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return G_SOURCE_CONTINUE;
  }

  int niveis;
  std::vector<GtkWidget*> aberto;
  GtkWidget* entrada = nullptr;
  guint id;
};

// The saved project of n objects as ApoioProjetoGrande makes them (half tables, half horizons),
// made once per size; empty when it could not be saved.
std::string projetoDeTabelasSalvo(int n)
{
  static std::map<int, std::string> feitos;
  auto it = feitos.find(n);
  if (it != feitos.end())
    return it->second;
  permiteArquivosAbertos(n);
  const std::string pasta = raiz() + "/t" + std::to_string(n);
  std::filesystem::create_directories(pasta);
  Projeto* p = projetoGrande(pasta, n / 2, n / 2);
  std::string caminho = pasta + "/medida.pcq";
  try {
    p->salva();
  } catch (const ExcecaoBase& e) {
    std::fprintf(stderr, "projeto de %d objetos não salvo: %s\n", n, e.getMensagem());
    caminho.clear();
  }
  delete p;
  feitos[n] = caminho;
  return caminho;
}

// A right click on the first horizon of the open project of n objects (half of them tables), to
// its popup on the screen; with niveis 1, the popup's "Luts 1D" opened, from the key to the
// submenu on the screen; with niveis 2, then the middle entry of that submenu opened (a run of
// tables), from its key to its menu on the screen.
void BM_CliqueDireito(benchmark::State& estado)
{
  const int niveis = static_cast<int>(estado.range(0));
  const int n = static_cast<int>(estado.range(1));
  fecha();
  const std::string salvo = projetoDeTabelasSalvo(n);
  if (salvo.empty()) {
    estado.SkipWithError("o projeto não pôde ser salvo");
    return;
  }
  abre(salvo);
  esperaJanelaParada();
  JanelaVisualizacao* vista = janela()->getJanelaVisualizacao();
  Horizonte* horizonte = static_cast<Horizonte*>(janela()->projeto->getHorizontes()->get(0));
  double maiorMs = 0;
  std::string meio;
  for (auto _ : estado) {
    esperaJanelaParada();
    CliqueDireito clique(niveis);
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    abrePopupObjeto(vista, horizonte, Item::HORIZONTE);
    const auto fim = niveis ? clique.nivelNaTela : clique.menuNaTela;
    if (!clique.pronto || fim == std::chrono::steady_clock::time_point()) {
      estado.SkipWithError(niveis == 2 ? "o submenu não tem faixas de tabelas" : "o menu não chegou à tela");
      break;
    }
    const auto inicio = niveis ? clique.pedido : t0;
    estado.SetIterationTime(std::chrono::duration<double>(fim - inicio).count());
    maiorMs = std::max(maiorMs, lacuna.maiorMs());
    meio = clique.meio;
  }
  estado.counters["objetos"] = n;
  estado.counters["tabelas"] = janela()->projeto->getLuts1D()->getNumero();
  estado.counters["maior_pausa_ms"] = maiorMs;
  const char* const rotulos[] = {"popup_do_horizonte", "submenu_luts_1d", "faixa_de_tabelas"};
  estado.SetLabel(rotulos[niveis] + (meio.empty() ? "" : " (" + meio + ")"));
}
BENCHMARK(BM_CliqueDireito)
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 20000}})
    ->ArgNames({"niveis", "objetos"})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
  RecentesProprios recentes;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n");
  for (const auto& r : resumoAbrir)
    std::printf("%s\n", r.second.c_str());
  if (segundosAbrir.count(10000) && segundosAbrir.count(20000) && segundosAbrir[10000] > 0)
    std::printf("Abrir projeto: 20000 / 10000 objetos = %.2f (linear: 2)\n", segundosAbrir[20000] / segundosAbrir[10000]);
  fecha();
  if (!std::getenv("TARN_BENCH_MANTEM")) {
    std::error_code erro;
    std::filesystem::remove_all(raiz(), erro);
  }
  return 0;
}
