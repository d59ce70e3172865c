// The loads of files other than volumes, as the user meets them in a project window on Xvfb: the
// horizons' "Carregar" and "Importar", the wells' "Trajetória", a well's "Associar Las" and the
// rays' "Carregar", each from its popup with the file chooser (and the rays' sub-grid) answered;
// and the volumes' "Combinar Linearmente com", whose computation runs as those loads do, its form
// answered. Each reads (or computes) under a process window while the
// window's loop goes on: the reading is held after its first read (the thread waits in the
// reading's observer), so the window is seen mid-way and the loop is seen to keep turning (a GLib
// timeout keeps firing) whatever the disk's speed. A "Cancela" then leaves the project as it was
// (no object, no notice, no message); a reading let go to its end hands over what the same
// reading made at once, before it ran as a process, makes (the same project text; for the
// combination, the same codes as the former computation of the whole volume at once).
#include "ApoioArquivos.h"
#include "ApoioCena.h"
#include "ApoioJanelaProcesso.h"
#include "ApoioLeituraRetida.h"
#include "ApoioProcesso.h"
#include "ApoioRaios.h"

#include "ArquivoLocal.h"
#include "Aviso.h"
#include "Horizonte.h"
#include "LasArquivo.h"
#include "LeituraAcompanhada.h"
#include "Observador.h"
#include "Poco.h"
#include "PontosDeHorizonte.h"
#include "PopupHorizonte.h"
#include "PopupPoco.h"
#include "PopupRaio.h"
#include "PopupVolume.h"
#include "Quantizador.h"
#include "Raios.h"
#include "TrajetoriaArquivo.h"
#include "VolumeUChar.h"
#include "despachaPopup.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Avisos : Observador {
  std::vector<int> codigos;
  void atualiza(Observavel*, Aviso* aviso) override { codigos.push_back(aviso ? aviso->getCodigo() : 0); }
};

// What an object writes into the project's text.
std::string textoDe(Objeto* o)
{
  char* dados = nullptr;
  size_t tamanho = 0;
  FILE* f = open_memstream(&dados, &tamanho);
  o->imprime(f);
  std::fclose(f);
  std::string t(dados, tamanho);
  std::free(dados);
  return t;
}

class CarregarArquivosTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    abreProjeto(gridProjeto());
    vista->mostra();
    showAndWait(vista->getDialogo());
    pasta = pastaDeTeste("carregar_arquivos");
    std::system(("rm -rf '" + pasta + "'/*").c_str());
    escreveArquivos();
    criaVolumes();
    // A well of the project, for its logs.
    poco = new Poco(new TrajetoriaArquivo(new ArquivoLocal(trajetoria.c_str())), gridProjeto());
    projeto->adicionaPoco(poco);
    janela->atualizaAbaProjeto();
    projeto->adicionaObservador(&avisos);
    poco->adicionaObservador(&avisosPoco);
  }
  void TearDown() override
  {
    if (projeto) {
      projeto->removeObservador(&avisos);
      if (poco)
        poco->removeObservador(&avisosPoco);
    }
    CenaFixture::TearDown();
    esvaziaProcessos();
  }

  // The files: a horizon over the survey (a ".hzn" body and its "inline crossline z" points), a
  // trajectory of many points and a LAS file of many samples, each far longer than a read.
  void escreveArquivos()
  {
    Horizonte h;
    h.setGrid(gridProjeto());
    for (int l = 0; l < h.getLinhas(); ++l)
      for (int c = 0; c < h.getColunas(); ++c)
        if ((l + c) % 7 != 0) {
          h.setAltura(l, c, 40.0f + 0.5f * l + 0.25f * c);
          h.setAtributo(l, c, (l * 3 + c) % 200);
        }
    hzn = pasta + "/horizonte.hzn";
    xyz = pasta + "/horizonte.xyz";
    ASSERT_TRUE(h.salva(hzn.c_str()));
    ASSERT_TRUE(PontosDeHorizonte::exportaInlineCrosslineZ(h, xyz.c_str()));
    std::string t = "# POCO-7\nMD INC Z X Y\n";
    for (int i = 0; i < 3000; ++i)
      t += "* " + std::to_string(i) + " 0 " + std::to_string(-i) + " " + std::to_string(100 + i % 50) + " " +
           std::to_string(200 + i % 30) + " 0 0\n";
    trajetoria = pasta + "/poco7.txt";
    escreveArquivo(trajetoria, t);
    std::string l = "~V\n WRAP. NO :\n~W\n STRT.M 0 :\n STOP.M 2999 :\n STEP.M 1 :\n NULL. -999 :\n"
                    " WELL. POCO-7 :\n~C\n DEPT.M :\n GR.API :\n DT.US/M :\n~A\n";
    for (int i = 0; i < 3000; ++i)
      l += std::to_string(i) + " " + std::to_string(10 + i % 90) + " " + std::to_string(1 + i % 7) + "\n";
    las = pasta + "/poco7.las";
    escreveArquivo(las, l);
    // 24 lines of 20 rays whose cells (inline from 101, crossline from 11) lie on the survey.
    Modelo m;
    m.posX = -1000;
    m.posY = -20;
    m.n2 = 100;
    m.n3 = 200;
    raios = preparaRaios(pasta, "raios", malha(24, 20, [](int, int, int) { return 0.0f; }), 20, 8, m);
  }

  // Two volumes of the project to combine: the first with the fixture's codes and quantiser, the
  // second with other codes and a symmetric quantiser; over the whole survey, several pieces of
  // the combination's work.
  void criaVolumes()
  {
    volA = criaVolume("volA", gridProjeto());
    volB = criaVolume("volB", gridProjeto());
    unsigned char* c = volB->getAmostras();
    for (int i = 0; i < volB->getTamanho(); ++i)
      c[i] = static_cast<unsigned char>((i * 37 + i / 501) % 256);
    volB->amostrasAlteradas();
    Quantizador q(0.5f, 4.0f, -5.0f, 5.0f, 1);
    volB->setQuantizador(&q);
  }

  // The combination as the command made it before it ran as a process: the reals of the whole
  // volume, then coded at once; the codes and the text of the volume that joined the project.
  std::string combinacaoDireta(float ca, float cb, const char* nome)
  {
    const int n = volA->getTamanho();
    Quantizador* qa = volA->getQuantizador();
    Quantizador* qb = volB->getQuantizador();
    Quantizador qr;
    qa->combina(qb, ca, cb, &qr);
    std::vector<float> valores(n);
    for (int i = 0; i < n; ++i)
      valores[i] = ca * qa->tabela(volA->getAmostras()[i]) + cb * qb->tabela(volB->getAmostras()[i]);
    std::vector<unsigned char> codigos(n);
    qr.quantiza(valores.data(), codigos.data(), n);
    int nx, ny, nz;
    volA->getDimensoes(&nx, &ny, &nz);
    VolumeUChar r;
    r.setAmostras(codigos.data(), nx, ny, nz);
    r.setGrid(*volA->getGrid());
    r.setQuantizador(&qr);
    r.setNome(nome);
    return std::string(codigos.begin(), codigos.end()) + textoDe(&r);
  }

  // An entry of the list popup of the type (opened from the main view) or of the object's popup,
  // chosen; the steps answer the dialogs that follow. Returns once the entry's action returned.
  void escolhe(Popup* (*popup)(), int tipo, Item* objeto, const char* titulo, std::vector<PassoDeComando> passos)
  {
    bool mostrado = false;
    fechaMenu(popup, &mostrado);
    if (objeto)
      abrePopupObjeto(vista, objeto, tipo);
    else
      abrePopupLista(vista, tipo);
    keltest::endPendingSteps();
    ASSERT_TRUE(mostrado);
    KelElement* item = entrada(popup()->getMenu(), titulo);
    ASSERT_NE(item, nullptr) << titulo;
    encadeia(std::move(passos));
    aciona(item);
    keltest::endPendingSteps();
  }

  // A load as the user starts it, what the same reading makes at once, and where the result
  // lies.
  struct Carregamento {
    const char* nome;
    int64_t tamanho; // the bytes of the file read (the rays': their binary file); the samples combined
    std::function<void()> inicia;
    std::string processo; // the process window's name
    std::function<std::string()> esperado;
    std::function<std::string()> obtido; // the text of the last object of its kind ("" without one)
    std::vector<const Item*> mantidos;    // the project's objects that may not leave while it runs
  };

  std::vector<Carregamento> carregamentos()
  {
    auto formato = [](int linha) -> PassoDeComando {
      return {"formato", [=]() {
                KelElement* d = keltest::shownPopup();
                KelElement* l = d ? keltest::findOfClass(d, KEL_CLASS_LIST) : nullptr;
                if (!l || !clicaLinha(l, linha))
                  return false;
                clicaBotao(KelGetHandle("KelListOkButton"));
                return true;
              }};
    };
    auto ultimoHorizonte = [this]() -> std::string {
      const Lista* l = projeto->getHorizontes();
      return l->getNumero() > 0 ? textoDe(static_cast<Horizonte*>(l->get(l->getNumero() - 1))) : "";
    };
    auto horizonteAssim = [this](Horizonte* h, const std::string& caminho) {
      std::unique_ptr<Horizonte> dono(h);
      h->setLut1D(projeto->getLut1DPadrao());
      h->setNome(caminho.c_str());
      return textoDe(h);
    };
    auto bytes = [](const std::string& caminho) {
      return static_cast<int64_t>(std::filesystem::file_size(caminho));
    };
    return {
        {"Carregar horizonte", bytes(hzn), [=] { escolhe([]() -> Popup* { return PopupHorizonte::instancia(); }, Item::HORIZONTE, nullptr, "Carregar", {abreArquivo(hzn, nullptr)}); },
         "Carregar horizonte " + hzn, [=] { return horizonteAssim(new Horizonte(hzn.c_str()), hzn); },
         ultimoHorizonte, {}},
        {"Importar horizonte", bytes(xyz),
         [=] { escolhe([]() -> Popup* { return PopupHorizonte::instancia(); }, Item::HORIZONTE, nullptr, "Importar", {formato(0), abreArquivo(xyz, nullptr)}); },
         "Importar horizonte " + xyz,
         [=] { return horizonteAssim(PontosDeHorizonte::importaInlineCrosslineZ(xyz.c_str()), xyz); },
         ultimoHorizonte, {}},
        {"Trajetória", bytes(trajetoria),
         [=] { escolhe([]() -> Popup* { return PopupPoco::instancia(); }, Item::POCO, nullptr, "Trajetória", {abreArquivo(trajetoria, nullptr)}); },
         "Carregar trajetoria " + trajetoria,
         [=] {
           Poco p(new TrajetoriaArquivo(new ArquivoLocal(trajetoria.c_str())), gridProjeto());
           return textoDe(&p);
         },
         [this]() -> std::string {
           const Lista* l = projeto->getPocos();
           return textoDe(static_cast<Poco*>(l->get(l->getNumero() - 1)));
         },
         {}},
        {"Associar Las", bytes(las),
         [=] { escolhe([]() -> Popup* { return PopupPoco::instancia(); }, Item::POCO, poco, "Associar Las", {abreArquivo(las, nullptr)}); },
         "Associar LAS " + las,
         [=] {
           Poco p(new TrajetoriaArquivo(new ArquivoLocal(trajetoria.c_str())), gridProjeto());
           p.adicionaLas(new LasArquivo(new ArquivoLocal(las.c_str())));
           return textoDe(&p);
         },
         [this]() -> std::string { return textoDe(poco); }, {poco}},
        {"Carregar raios", bytes(pasta + "/raios.bin"),
         [=] {
           escolhe([]() -> Popup* { return PopupRaio::instancia(); }, Item::RAIO, nullptr, "Carregar",
                   {abreArquivo(raios, nullptr), subGridDeRaios()});
         },
         "Carregar raios " + raios,
         [=] {
           // The sub-grid as its dialog offers it: the survey's and the rays' common grid.
           Raios r(raios.c_str());
           GridVolumetrico g, comum;
           r.calculaGrid(&g);
           EXPECT_TRUE(gridProjeto().intersecao(g, &comum));
           r.carregaFrentes(comum);
           r.setLut1D(projeto->getLut1DPadrao());
           return std::to_string(r.getNumeroFrentes()) + "\n" + textoDe(&r);
         },
         [this]() -> std::string {
           const Lista* l = projeto->getRaios();
           if (l->getNumero() == 0)
             return "";
           Raios* r = static_cast<Raios*>(l->get(l->getNumero() - 1));
           return std::to_string(r->getNumeroFrentes()) + "\n" + textoDe(r);
         },
         {}},
        {"Combinar linearmente", volA->getTamanho(),
         [=] {
           escolhe([]() -> Popup* { return PopupVolume::instancia(); }, Item::VOLUME, volA, "volB",
                   {formulario({"0.75", "-1.25", nullptr}, &vistos, nullptr)});
         },
         "Combinar linearmente volA com volB", [=] { return combinacaoDireta(0.75f, -1.25f, "Comb_volA_volB"); },
         [this]() -> std::string {
           const Lista* l = projeto->getVolumes();
           VolumeUChar* v = static_cast<VolumeUChar*>(l->get(l->getNumero() - 1));
           if (v == volA || v == volB)
             return "";
           return std::string(v->getAmostras(), v->getAmostras() + v->getTamanho()) + textoDe(v);
         },
         {volA, volB}},
    };
  }

  // The rays' sub-grid dialog confirmed as it opens.
  static PassoDeComando subGridDeRaios()
  {
    return {"subgrid de raios", [=]() {
              KelElement* d = keltest::shownPopup();
              if (!d || str(KelGetAttribute(d, "TITLE")) != "Definicao do Grid de Raios")
                return false;
              for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
                if (str(KelGetAttribute(b, "TITLE")) == "Confirma") {
                  clicaBotao(b);
                  return true;
                }
              return false;
            }};
  }

  // What the project holds, as its text and its lists' sizes say it.
  std::string estado()
  {
    return std::to_string(projeto->getVolumes()->getNumero()) + " " +
           std::to_string(projeto->getHorizontes()->getNumero()) + " " +
           std::to_string(projeto->getPocos()->getNumero()) + " " + std::to_string(poco->getNumLas()) + " " +
           std::to_string(projeto->getRaios()->getNumero()) + "\n" + textoDe(poco);
  }

  // The loop turned until the process window shows the reading mid-way (held), with the name.
  static void esperaMeioCaminho(const std::string& nome)
  {
    ASSERT_TRUE(stepUntil(processoNoMeio));
    EXPECT_EQ(textosDe(janelaDeProcesso())[0], "Nome: " + nome);
    // The reading is held on its thread: the loop goes on all the same.
    Pulso pulso;
    EXPECT_TRUE(stepUntil([&] { return pulso.n >= 5; }));
    EXPECT_EQ(textosDe(janelaDeProcesso())[1], "Estado: EXECUTANDO");
  }

  // The loop turned until the load has ended and its window gone.
  static void esperaFim()
  {
    ASSERT_TRUE(stepUntil([] { return processos_numero() == 0 && KelGetHandle("hbox") == nullptr; }, 60));
  }

  std::string pasta, hzn, xyz, trajetoria, las, raios;
  Poco* poco = nullptr;
  VolumeUChar* volA = nullptr;
  VolumeUChar* volB = nullptr;
  // The labels of the combination's form.
  std::vector<std::string> vistos;
  Avisos avisos, avisosPoco;
};

// The process window mid-way with the loop turning, then Cancela: the reading stops there (the
// rest of the file is not read), nothing added, no notice to the project or to the well, no
// message, no process left.
TEST_F(CarregarArquivosTest, CancelaDeixaOProjetoComoEstava)
{
  GravadorMensagens mensagens;
  const std::string antes = estado();
  for (const Carregamento& c : carregamentos()) {
    SCOPED_TRACE(c.nome);
    {
      RetencaoDaLeitura retencao;
      c.inicia();
      esperaMeioCaminho(c.processo);
      for (const Item* o : c.mantidos)
        EXPECT_NE(processos_usando(o), nullptr) << o->getNome();
      clicaBotao(botaoDoProcesso("Cancela"));
      retencao.solta();
      esperaFim();
      EXPECT_LT(retencao.maisLidos.load(), c.tamanho / 2) << "of " << c.tamanho;
    }
    EXPECT_TRUE(estado() == antes);
    EXPECT_TRUE(avisos.codigos.empty());
    EXPECT_TRUE(avisosPoco.codigos.empty());
    EXPECT_TRUE(GravadorMensagens::lista().empty());
  }
}

// Mid-way, then the reading let go to its end: what it hands over writes the text of what the
// same reading makes at once, and only its own notice is heard (a new object: code 1 to the
// project; logs: code 4 to the well).
TEST_F(CarregarArquivosTest, AteOFimEntregaOQueALeituraDiretaDa)
{
  GravadorMensagens mensagens;
  // The rays are put into the view directly, without a notice, as they always were.
  const std::vector<std::vector<int>> doProjeto = {{1}, {1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1, 1}};
  const std::vector<std::vector<int>> doPoco = {{}, {}, {}, {4}, {4}, {4}};
  size_t i = 0;
  for (const Carregamento& c : carregamentos()) {
    SCOPED_TRACE(c.nome);
    const std::string antes = c.obtido();
    {
      RetencaoDaLeitura retencao;
      c.inicia();
      esperaMeioCaminho(c.processo);
      EXPECT_EQ(c.obtido(), antes);
      retencao.solta();
      esperaFim();
    }
    const std::string esperado = c.esperado();
    ASSERT_GT(esperado.size(), 1000u);
    EXPECT_TRUE(c.obtido() == esperado);
    EXPECT_EQ(avisos.codigos, doProjeto[i]);
    EXPECT_EQ(avisosPoco.codigos, doPoco[i]);
    ++i;
  }
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

} // namespace
