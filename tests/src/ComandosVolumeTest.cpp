// The volume commands: loading through the chooser, the sub-grid dialog and the name form
// (real clicks and typing, pictures saved), an empty chooser, a cancelled name, combining two
// volumes through the form and with grids that differ; then the steps that need no dialog: a
// polygonal slice pointed at a volume that does or does not contain it (and back again), the
// ".dvp" rule of the save, the combination's missing volume and its form text.
#include "ApoioComandos.h"
#include "ApoioProcesso.h"
#include "ArquivoDVP.h"
#include "AvisoObjeto.h"
#include "CmdCarregarVolume.h"
#include "CmdCriarDesteVolume.h"
#include "ApoioArquivos.h"
#include "DonoDeProcessos.h"
#include "Quantizador.h"
#include "CmdCombLinearVolume.h"
#include "CombinacaoLinear.h"
#include "ExcecaoBase.h"
#include "CmdSalvarVolume.h"
#include "CmdVolumeObj.h"
#include "GridVolumetrico.h"
#include "JanelaProcesso.h"
#include "processos.h"
#include "Horizonte.h"
#include "Observador.h"
#include "Poligonal.h"
#include "Projeto.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Drives the volume commands against small grids and checks what each leaves behind: the project's
// volumes and files, the notices observers receive, the messages shown and the bytes on disk.
// Dialog tests share a fixture with a project, an observer recording notice codes and a process
// owner. They queue the answers to the dialogs with encadeia before running a command, then turn
// the loop until the owner has let the process go, since results reach the project only then. The
// plain tests call commands and the combination directly, with messages recorded instead of shown.
std::unique_ptr<VolumeUChar> volume(const char* nome, const GridVolumetrico& g)
{
  // The sizes come from the grid, so there is one byte for each point. Inlines 100 to 110 by 2,
  // crosslines 1 to 4 and times 0 to 0.2 by 0.004 give 6 x 4 x 51 = 1224 samples.
  std::unique_ptr<VolumeUChar> v(new VolumeUChar(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines()));
  v->setGrid(g);
  v->setNome(nome);
  return v;
}

// Counts the notices of a slice or horizon whose volume changes. Such a change is told with a null
// notice, so one carrying an object fails the test.
struct Conta : Observador {
  int avisos = 0;
  void atualiza(Observavel*, Aviso* aviso) override
  {
    EXPECT_EQ(aviso, nullptr);
    ++avisos;
  }
};

class ComandosVolumeDialogos : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    // A return in the base's SetUp leaves only that function, so a skip or fatal failure there has
    // to be looked for here before the project is built.
    if (IsSkipped() || HasFatalFailure())
      return;
    projeto.reset(new Projeto("campo", TARN_TEST_OUTPUT, "Tempo", grid()));
    projeto->adicionaObservador(&observa);
  }
  // The project goes first, while the observer it was given still exists, then the processes are
  // emptied, and the base is taken down last.
  void TearDown() override
  {
    projeto.reset();
    esvaziaProcessos();
    ComandoFixture::TearDown();
  }

  // The command run with the owner; the loop turned until its process, if it started one, is
  // let go.
  void salva(VolumeUChar* v)
  {
    processos_inicia();
    // The owner's count grows through the whole test, so a save is recognised as ended by the
    // count passing its value from before the command, not by a fixed number.
    const int antes = dono.encerradas;
    CmdSalvarVolume(projeto.get(), v, &dono).executa();
    // A refused or declined save starts no process, and waiting for one would only run into the
    // time limit.
    if (processos_numero() > 0) {
      // A failed ASSERT here leaves only this helper; the calling test goes on to its own checks.
      ASSERT_TRUE(stepUntil([&] { return dono.encerradas > antes && processos_numero() == 0; }, 60));
    }
  }

  static GridVolumetrico grid() { return GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f); }

  // A one-byte DVP file of the grid (codes from the sample's place), reopened, for the project.
  static ArquivoVolumetrico* arquivoUmByte(const std::string& nome, const GridVolumetrico& g = grid())
  {
    // The fixed sizes must match the grid passed in. Both grids used with this helper have 51
    // times, 4 crosslines and 6 inlines.
    VolumeUChar v(51, 4, 6);
    v.setGrid(g);
    Quantizador q(-2.0f, 2.0f, -10.0f, 10.0f, false);
    v.setQuantizador(&q);
    // The cast keeps the low byte, so the codes wrap: place 5 holds 35, and place 37 holds 259 -
    // 256 = 3.
    for (int k = 0; k < 51 * 4 * 6; ++k)
      v.getAmostras()[k] = static_cast<unsigned char>(k * 7);
    const std::string caminho = std::string(TARN_TEST_OUTPUT) + "/" + nome + ".dvp";
    ArquivoDVP a(&v);
    a.setNomeArquivo(caminho.c_str());
    EXPECT_TRUE(a.iniciaEscrita());
    EXPECT_TRUE(a.gravaBloco(v.getAmostras()));
    EXPECT_TRUE(a.terminaEscrita());
    // Opened again by its path, so the project gets a file read from disk and not the object that
    // wrote it. The callers pass the raw pointer to adicionaArquivo and do not delete it.
    auto* lido = new ArquivoDVP(caminho.c_str());
    lido->setNome(nome.c_str());
    return lido;
  }

  // Keeps the codes in order of arrival, with 0 for a null notice, so a test can compare the whole
  // history and catch an extra notice as well as a missing one.
  struct Observa : Observador {
    std::vector<int> codigos;
    void atualiza(Observavel*, Aviso* aviso) override { codigos.push_back(aviso ? aviso->getCodigo() : 0); }
  } observa;
  DonoDeProcessos dono;
  // Declared after the observer and the owner: members are destroyed in reverse order, so the
  // project never outlives them.
  std::unique_ptr<Projeto> projeto;
};

TEST_F(ComandosVolumeDialogos, LoadingThroughTheChooserTheSubGridAndTheName)
{
  projeto->adicionaArquivo(arquivoUmByte("bytes"));
  processos_inicia();
  std::string titulo;
  std::vector<std::string> visto;
  // An empty name keeps the constructed name; the volume joins the project once its process,
  // which reads it, has ended.
  encadeia({lista(&titulo, true, "cmd_volume_lista.png"), subGrid(true, "cmd_volume_subgrid.png"),
            formulario({""}, &visto, "cmd_volume_nome.png")});
  CmdCarregarVolume carrega(projeto.get(), &dono);
  carrega.executa();
  EXPECT_EQ(titulo, "Arquivo");
  EXPECT_EQ(visto, std::vector<std::string>{"Nome = "});
  ASSERT_NE(carrega.getProcesso(), nullptr);
  ASSERT_TRUE(stepUntil([&] { return dono.encerradas == 1 && processos_numero() == 0; }, 60));
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
  VolumeUChar* v = static_cast<VolumeUChar*>(projeto->getVolumes()->get(0));
  // The constructed name survives an empty field here, while the volume made from another volume's
  // area, further down, takes the empty text as its name.
  EXPECT_STREQ(v->getNome(), "(sem nome)");
  EXPECT_FALSE(v->isVisivel());
  // Code 35 at place 5 shows that the process filled the volume from the file's bytes.
  EXPECT_EQ(v->getAmostras()[5], static_cast<unsigned char>(5 * 7));
  // Exactly one notice, for the volume joining. The file added at the start of the test left no
  // code, although the observer was already attached.
  EXPECT_EQ(observa.codigos, std::vector<int>{1});

  // A cancelled name reads nothing: no process starts.
  encadeia({lista(&titulo, true, nullptr), subGrid(true, nullptr), formulario({"nada"}, &visto, nullptr, false)});
  CmdCarregarVolume cancelado(projeto.get(), &dono);
  cancelado.executa();
  EXPECT_EQ(cancelado.getProcesso(), nullptr);
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(projeto->getVolumes()->getNumero(), 1);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});

  // From that volume's area, an empty name is the name given.
  encadeia({lista(&titulo, true, nullptr), subGrid(true, "cmd_volume_subgrid_deste.png"),
            formulario({""}, &visto, nullptr)});
  CmdCriarDesteVolume deste(projeto.get(), v, &dono);
  deste.executa();
  ASSERT_NE(deste.getProcesso(), nullptr);
  // The count includes the first load: 1 from there and 1 from this command. The cancelled command
  // in between added none.
  ASSERT_TRUE(stepUntil([&] { return dono.encerradas == 2 && processos_numero() == 0; }, 60));
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 2);
  EXPECT_STREQ(projeto->getVolumes()->get(1)->getNome(), "");
  EXPECT_EQ(observa.codigos, (std::vector<int>{1, 1}));
}

TEST_F(ComandosVolumeDialogos, GridsThatDoNotMeetAreReported)
{
  // The file lies beside the project's survey; the origin volumes lie on the file or beside it.
  const GridVolumetrico aoLado(200, 210, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f);
  projeto->adicionaArquivo(arquivoUmByte("ao_lado", aoLado));
  // Same grid as the file, so the check of origin against file passes and only the project's
  // inlines, 100 to 110 against 200 to 210, can refuse it.
  auto naArea = volume("na_area", aoLado);
  // Inlines 300 to 310 miss both the file and the project. The expected text speaks of the origin
  // volume, so that check has to come before the project's.
  auto longe = volume("longe", GridVolumetrico(300, 310, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  struct Caso {
    std::function<void()> executa;
    const char* texto;
  } casos[] = {
      {[&] { CmdCarregarVolume(projeto.get()).executa(); },
       "Grids do _projeto e do arquivo volumetrico nao se intersectam!"},
      {[&] { CmdCriarDesteVolume(projeto.get(), longe.get()).executa(); },
       "Grids deste _volume_org e do arquivo volumetrico nao se intersectam!"},
      {[&] { CmdCriarDesteVolume(projeto.get(), naArea.get()).executa(); },
       "Grids do projeto e do arquivo volumetrico nao se intersectam!"},
  };
  for (const Caso& c : casos) {
    // Fresh strings for each case, so a title or text left by the previous one cannot pass for
    // this one's. The underscore keeps the variable from hiding the helper lista, called on the
    // next line.
    std::string lista_, titulo, texto;
    encadeia({lista(&lista_, true, nullptr), caixa(&titulo, &texto, nullptr)});
    c.executa();
    EXPECT_EQ(titulo, "Erro ao Carregar Volume");
    EXPECT_EQ(texto, c.texto);
  }
  EXPECT_EQ(projeto->getVolumes()->getNumero(), 0);
  EXPECT_TRUE(observa.codigos.empty());
}

TEST_F(ComandosVolumeDialogos, AnEmptyChooserEndsSilently)
{
  ArquivoDVP* reais = new ArquivoDVP();
  // The project's only file holds floats, which this command does not offer, so there is nothing
  // to choose: no volume, no message and no notice.
  reais->setTipoAtributo("float");
  projeto->adicionaArquivo(reais);
  GravadorMensagens mensagens;
  CmdCarregarVolume carrega(projeto.get());
  carrega.executa();
  EXPECT_EQ(carrega.getVolume(), nullptr);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
  EXPECT_TRUE(observa.codigos.empty());
}

TEST_F(ComandosVolumeDialogos, CombiningThroughTheFormAndWithGridsThatDiffer)
{
  auto a = volume("a", grid());
  auto b = volume("b", grid());
  Quantizador q(-2.0f, 2.0f, -10.0f, 10.0f, false);
  a->setQuantizador(&q);
  b->setQuantizador(&q);
  std::vector<std::string> visto;
  processos_inicia();
  // A null answer leaves a field as the form shows it, unlike an empty string, which clears it.
  // The result's name, Comb_a_b, is therefore the one the command proposed.
  encadeia({formulario({nullptr, nullptr, nullptr}, &visto, "cmd_volume_combinacao.png")});
  CmdCombLinearVolume comb(projeto.get(), a.get(), b.get(), &dono);
  comb.executa();
  EXPECT_EQ(visto, (std::vector<std::string>{"Coeficiente de a ", "Coeficiente de b ", "Nome do Volume Resultante "}));
  // The result joins the project once its process has ended.
  ASSERT_NE(comb.getProcesso(), nullptr);
  ASSERT_TRUE(stepUntil([&] { return dono.encerradas == 1 && processos_numero() == 0; }, 60));
  ASSERT_EQ(projeto->getVolumes()->getNumero(), 1);
  EXPECT_STREQ(projeto->getVolumes()->get(0)->getNome(), "Comb_a_b");
  EXPECT_EQ(observa.codigos, std::vector<int>{1});

  auto outro = volume("c", GridVolumetrico(100, 104, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  // Given a quantiser so that the grid is the only reason left for the refusal; a volume without
  // one is refused on its own account.
  outro->setQuantizador(&q);
  std::string titulo, texto;
  encadeia({formulario({nullptr, nullptr, nullptr}, &visto, nullptr), caixa(&titulo, &texto, nullptr)});
  // Refused at once, before any process.
  CmdCombLinearVolume incompativel(projeto.get(), a.get(), outro.get(), &dono);
  incompativel.executa();
  EXPECT_EQ(titulo, "Erro na Combinacao Linear de Volumes");
  EXPECT_EQ(texto, "Os volumes possuem grids incompativeis");
  EXPECT_EQ(incompativel.getProcesso(), nullptr);
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(projeto->getVolumes()->getNumero(), 1);
  EXPECT_EQ(observa.codigos, std::vector<int>{1});
}

TEST_F(ComandosVolumeDialogos, SavingWritesTheBytesAddsTheFileAndAsksBeforeOverwriting)
{
  const std::string dir = pastaDeTeste("cmd_volume_salvar");
  // Files left by an earlier run would bring up the overwrite question, which the queued answers
  // do not expect.
  std::remove((dir + "/x.dvp").c_str());
  std::remove((dir + "/x.dat").c_str());
  std::remove((dir + "/Y.DVP").c_str());
  std::remove((dir + "/Y.dat").c_str());
  auto v = volume("vol", grid());
  Quantizador q(-2.0f, 2.0f, -10.0f, 10.0f, false);
  v->setQuantizador(&q);
  for (int k = 0; k < 51 * 4 * 6; ++k)
    v->getAmostras()[k] = static_cast<unsigned char>(k * 3);
  VolumeUChar* bruto = v.get();

  encadeia({salvarComo(dir + "/x", "cmd_volume_salvar.png")});
  salva(bruto);
  // The samples file holds the bare codes, one byte per sample and no header, so its size is 1224
  // and it compares byte for byte with the volume.
  const std::vector<unsigned char> dat = leValores<unsigned char>(dir + "/x.dat");
  ASSERT_EQ(dat.size(), static_cast<size_t>(51 * 4 * 6));
  for (size_t i = 0; i < dat.size(); ++i)
    ASSERT_EQ(dat[i], bruto->getAmostras()[i]) << i;
  ASSERT_EQ(projeto->getArquivos()->getNumero(), 1);
  EXPECT_EQ(observa.codigos, std::vector<int>{7});
  // Reopened from disk to show that the description alone carries the one-byte type and the
  // quantiser, without which the codes could not be turned back into reals.
  ArquivoDVP reaberto((dir + "/x.dvp").c_str());
  EXPECT_EQ(reaberto.getBytesPorAmostra(), 1);
  EXPECT_NE(reaberto.getQuantizador(), nullptr);

  // Declining the overwrite changes nothing; the samples file of the name is asked about too.
  std::remove((dir + "/w.dvp").c_str());
  escreveArquivo(dir + "/w.dat", "do usuario");
  // This vector hides the fixture's helper of the same name, hence the qualified call below.
  std::vector<std::string> alarme;
  encadeia({salvarComo(dir + "/w", nullptr), ComandoFixture::alarme(2, &alarme, "cmd_volume_sobrescrever.png")});
  salva(bruto);
  ASSERT_GE(alarme.size(), 2u);
  EXPECT_EQ(alarme[0], "Arquivo");
  EXPECT_EQ(alarme[1], "O arquivo [" + dir + "/w.dat] já existe.");
  EXPECT_EQ(leArquivo(dir + "/w.dat"), "do usuario");
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 1);
  EXPECT_EQ(observa.codigos, std::vector<int>{7});

  // The volume's own file (x.dvp since the save) is never written over.
  std::string titulo, texto;
  // Typed with a capital letter on purpose: X.dvp has to be taken for the volume's own x.dvp, so a
  // difference of case does not get past the check.
  encadeia({salvarComo(dir + "/X", nullptr), ComandoFixture::caixa(&titulo, &texto, nullptr)});
  salva(bruto);
  EXPECT_EQ(titulo, "Volume");
  EXPECT_EQ(texto, "O arquivo de saida nao pode ser o arquivo de entrada.\nO arquivo [" + dir +
                       "/X.dvp] é lido pela entrada.");
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 1);

  // Nor a file the project already holds: it would be replaced under its readers and listed twice.
  projeto->adicionaArquivo(arquivoUmByte("outro_do_projeto"));
  const std::string outro = std::string(TARN_TEST_OUTPUT) + "/outro_do_projeto.dvp";
  // The bytes from before the attempt, compared afterwards to show that the refusal came before
  // the file was opened for writing.
  const std::string bytesOutro = leArquivo(outro);
  encadeia({salvarComo(outro, nullptr), ComandoFixture::caixa(&titulo, &texto, nullptr)});
  salva(bruto);
  EXPECT_EQ(titulo, "Volume");
  EXPECT_EQ(texto, "O arquivo de saida nao pode ser um arquivo do projeto.\nO arquivo [" + outro +
                       "] é usado pelo projeto " + projeto->getNome() + ".");
  EXPECT_EQ(leArquivo(outro), bytesOutro);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 2);
  // Takes the list from 2 files back to 1, so that the count of 2 after the next save proves that
  // Y.DVP was added.
  projeto->removeArquivo(static_cast<ArquivoVolumetrico*>(projeto->getArquivos()->get(1)));

  // ".DVP" is kept.
  encadeia({salvarComo(dir + "/Y.DVP", nullptr)});
  salva(bruto);
  EXPECT_GE(tamanhoArquivo(dir + "/Y.DVP"), 1);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 2);

  // A volume whose bytes do not cover its grid (none at all here) is refused before any file is
  // made: its threads would read past the bytes.
  auto vazio = volume("vazio", grid());
  // Drops the samples and then sets the grid again, leaving a volume whose grid promises 1224
  // points while it holds no bytes.
  vazio->redimensiona(0, 0, 0);
  vazio->setGrid(grid());
  std::remove((dir + "/vazio.dvp").c_str());
  std::remove((dir + "/vazio.dat").c_str());
  encadeia({salvarComo(dir + "/vazio", nullptr), ComandoFixture::caixa(&titulo, &texto, nullptr)});
  salva(vazio.get());
  EXPECT_EQ(titulo, "Volume");
  EXPECT_EQ(texto, "Erro no salvamento do volume vazio\nO volume vazio não tem uma amostra para cada ponto do seu grid.");
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_NE(::access((dir + "/vazio.dvp").c_str(), F_OK), 0);
  EXPECT_NE(::access((dir + "/vazio.dat").c_str(), F_OK), 0);
  EXPECT_EQ(projeto->getArquivos()->getNumero(), 2);
}

TEST(ComandosVolume, ASliceOrHorizonTakesOnlyAVolumeThatContainsItAndGoesBack)
{
  const GridVolumetrico g(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f);
  auto a = volume("a", g);
  // Contains the slice's grid on each axis: inlines 90 to 120 around 100 to 110, crosslines to 8
  // and times to 0.4. The small one stops at inline 104 and fails on inlines alone.
  auto grande = volume("grande", GridVolumetrico(90, 120, 2, 1, 8, 1, 0.0f, 0.4f, 0.004f));
  auto pequeno = volume("pequeno", GridVolumetrico(100, 104, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  Poligonal p(a.get(), nullptr);
  p.setNome("linha");
  Horizonte h;
  h.setNome("topo");
  ASSERT_TRUE(h.setGrid(g));
  h.setVolume(a.get());
  // The getter is wrapped in a function so that one loop can check both kinds of object through
  // the same base pointer.
  struct Caso {
    Objeto* objeto;
    std::function<VolumeUChar*()> volumeDe;
    const char* titulo;
    const char* texto;
  } casos[] = {
      {&p, [&] { return p.getVolume(); }, "Poligonal", "O volume pequeno não contem a poligonal linha"},
      {&h, [&] { return h.getVolume(); }, "Horizonte", "O volume pequeno não contem o horizonte topo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    GravadorMensagens mensagens;
    Conta conta;
    c.objeto->adicionaObservador(&conta);
    // A refused command must leave no trace but its message: the old volume stays and observers
    // hear nothing.
    CmdVolumeObj fora(c.objeto, pequeno.get());
    fora.executa();
    EXPECT_EQ(c.volumeDe(), a.get());
    EXPECT_EQ(conta.avisos, 0);
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    EXPECT_EQ(GravadorMensagens::lista()[0].first, c.titulo);
    EXPECT_EQ(GravadorMensagens::lista()[0].second, c.texto);

    CmdVolumeObj dentro(c.objeto, grande.get());
    dentro.executa();
    EXPECT_EQ(c.volumeDe(), grande.get());
    EXPECT_EQ(conta.avisos, 1);
    // Undoing is a change like any other, so it brings a second notice, and going back to the
    // former volume shows no message.
    dentro.desfaz();
    EXPECT_EQ(c.volumeDe(), a.get());
    EXPECT_EQ(conta.avisos, 2);
    EXPECT_EQ(GravadorMensagens::lista().size(), 1u);
    // The counter dies at the end of this turn while the slice and the horizon live on, so it has
    // to be detached first.
    c.objeto->removeObservador(&conta);
  }
}

TEST(ComandosVolume, SavedPathsEndInDvp)
{
  // The ending is added unless the path already ends in exactly .dvp or .DVP. Mixed case does not
  // count, another extension is kept and not replaced, and dvp without its dot is just a name.
  const struct {
    const char* digitado;
    const char* salvo;
  } casos[] = {{"x", "x.dvp"},          {"/tmp/vol", "/tmp/vol.dvp"}, {"/tmp/vol.dvp", "/tmp/vol.dvp"},
               {"V.DVP", "V.DVP"},      {"v.Dvp", "v.Dvp.dvp"},       {"dvp", "dvp.dvp"},
               {".dvp", ".dvp"},        {"a.dat", "a.dat.dvp"},       {"", ".dvp"}};
  for (const auto& c : casos)
    EXPECT_EQ(CmdSalvarVolume::comExtensaoDvp(c.digitado), c.salvo) << c.digitado;
}

// The combination computed in pieces of any size (as its process computes it) gives, sample for
// sample, the codes of the former computation: the reals of the whole volume, then coded at once;
// for uniform and symmetric quantisers and their mixes, and through VolumeUChar::combina.
TEST(ComandosVolume, CombiningInPiecesGivesTheCodesOfTheWholeComputation)
{
  // 16 inlines x 9 crosslines x 101 times make 14544 samples, more than the largest fixed piece of
  // 10000, so that size still needs a second, shorter piece of 4544.
  const GridVolumetrico g(100, 130, 2, 1, 9, 1, 0.0f, 0.4f, 0.004f);
  auto a = volume("a", g);
  auto b = volume("b", g);
  const int n = a->getTamanho();
  for (int i = 0; i < n; ++i) {
    a->getAmostras()[i] = static_cast<unsigned char>((i * 13) % 256);
    // The added i / 101 shifts this volume against the other every 101 samples. With plain
    // multiples, the pairs of codes would repeat every 256 samples and far fewer combinations
    // would be tried.
    b->getAmostras()[i] = static_cast<unsigned char>((i * 7 + i / 101) % 256);
  }
  const Quantizador uniforme(-2.0f, 3.0f, -10.0f, 10.0f, 0), simetrico(0.25f, 4.0f, -6.0f, 6.0f, 1);
  struct Caso {
    const Quantizador* qa;
    const Quantizador* qb;
    float ca, cb;
  } casos[] = {{&uniforme, &uniforme, 0.5f, 0.5f},
               {&simetrico, &simetrico, 0.75f, -1.25f},
               {&uniforme, &simetrico, -2.0f, 0.3f},
               {&simetrico, &uniforme, 1.0f, 0.0f}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.ca) + " " + std::to_string(c.cb) + " " + std::to_string(c.qa == &simetrico) +
                 std::to_string(c.qb == &simetrico));
    a->setQuantizador(c.qa);
    b->setQuantizador(c.qb);
    // The reference result: the combined quantiser is worked out first, each pair of codes is
    // turned into reals and weighted, and the whole array is then coded in a single call.
    Quantizador qr;
    a->getQuantizador()->combina(b->getQuantizador(), c.ca, c.cb, &qr);
    std::vector<float> valores(n);
    for (int i = 0; i < n; ++i)
      valores[i] = c.ca * a->getQuantizador()->tabela(a->getAmostras()[i]) +
                   c.cb * b->getQuantizador()->tabela(b->getAmostras()[i]);
    std::vector<unsigned char> esperado(n);
    qr.quantiza(valores.data(), esperado.data(), n);

    const CombinacaoLinear combinacao(a.get(), b.get(), c.ca, c.cb);
    ASSERT_EQ(combinacao.getTamanho(), n);
    // Sizes chosen to leave uneven ends: 15 and 17 both leave a last piece of 9 samples, 4097
    // leaves 2253, and n does everything at once.
    for (int pedaco : {1, 15, 17, 4095, 4097, 10000, n}) {
      // Filled with a marker value, so a sample that no piece wrote shows up as a difference
      // instead of passing as a zero.
      std::vector<unsigned char> codigos(n, 0xAA);
      // Each piece covers from i up to, but not including, its end, which is clipped to n. The
      // output pointer is where that piece's first code goes, not the start of the whole array.
      for (int i = 0; i < n; i += pedaco)
        combinacao.calcula(i, std::min(n, i + pedaco), codigos.data() + i);
      EXPECT_TRUE(codigos == esperado) << "pieces of " << pedaco;
    }
    // Starts without a size; combina has to give it one and a quantiser equal to the reference,
    // which is compared through its description.
    VolumeUChar r;
    a->combina(b.get(), c.ca, c.cb, &r);
    ASSERT_EQ(r.getTamanho(), n);
    EXPECT_TRUE(std::equal(esperado.begin(), esperado.end(), r.getAmostras()));
    char d1[1024], d2[1024];
    r.getQuantizador()->getDescricao(d1);
    qr.getDescricao(d2);
    EXPECT_STREQ(d1, d2);
  }
  // Without a quantiser: refused before any piece, naming the volume.
  auto semQuantizador = volume("sem", g);
  // The first volume still has the quantiser of the last case, so only the second can be refused.
  // Reaching the line after the constructor means nothing was thrown.
  try {
    CombinacaoLinear(a.get(), semQuantizador.get(), 1.0f, 1.0f);
    ADD_FAILURE() << "accepted";
  } catch (const ExcecaoBase& e) {
    EXPECT_STREQ(e.getMensagem(), "Volume sem nao possui quantizador");
  }
}

TEST(ComandosVolume, CombiningWithAMissingVolumeSaysSoAndTheFormKeepsPercentSigns)
{
  GravadorMensagens mensagens;
  Projeto projeto("campo", TARN_TEST_OUTPUT, "Tempo", GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  auto a = volume("a", GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f));
  // The missing volume is tried in each position, since either pointer may be null, and both have
  // to give the same message without starting a process.
  CmdCombLinearVolume semB(&projeto, a.get(), nullptr);
  semB.executa();
  CmdCombLinearVolume semA(&projeto, nullptr, a.get());
  semA.executa();
  ASSERT_EQ(GravadorMensagens::lista().size(), 2u);
  for (const auto& m : GravadorMensagens::lista()) {
    EXPECT_EQ(m.first, "Erro");
    EXPECT_EQ(m.second, "Volume não encontrado.");
  }
  EXPECT_EQ(semB.getProcesso(), nullptr);
  // The text is a format in which a percent sign opens a field, so one in a volume's name has to
  // be doubled: 100% is written as 100%% and does not become a field of its own.
  EXPECT_EQ(CmdCombLinearVolume::formulario("a", "b"),
            "Combinação Linear\nCoeficiente de a %128.30%f\nCoeficiente de b %128.30%f\n"
            "Nome do Volume Resultante %128.30%s\n");
  EXPECT_EQ(CmdCombLinearVolume::formulario("100%", "b"),
            "Combinação Linear\nCoeficiente de 100%% %128.30%f\nCoeficiente de b %128.30%f\n"
            "Nome do Volume Resultante %128.30%s\n");
}

} // namespace
