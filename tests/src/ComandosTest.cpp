// The slice, probe and object commands driven through their dialogs by real clicks and typing
// (pictures of each dialog saved), the notifications they send, and the calling protocol.
#include "ApoioComandos.h"
#include "ContextoGL.h"

#include "AvisoObjeto.h"
#include "CmdCriarFatia.h"
#include "CmdCriarProbe.h"
#include "CmdLut1DObj.h"
#include "CmdRemoverObj.h"
#include "CmdRenomearObj.h"
#include "CmdVisibilidadeGridObj.h"
#include "CmdVisibilidadeObj.h"
#include "Comando.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "Lut1D.h"
#include "Observador.h"
#include "Probe.h"
#include "Projeto.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "mensagem.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using keltest::answerLater;
using keltest::findOfClass;
using keltest::shownPopup;

// An OpenGL context for the slices and probes the commands build.
class PbufferGL : public ContextoGL {
public:
  // The empty body makes the gtest fixture concrete, so it can be held as a plain member of
  // Comandos instead of being registered as a test.
  void TestBody() override {}
  // gtest calls SetUp and TearDown only on the fixture it runs, which here is Comandos, so the
  // context has to be switched on and off by hand.
  void liga() { SetUp(); }
  void desliga() { TearDown(); }
};

// What an observer saw: the code (0 for null), the object and its name read at that moment.
struct Visto {
  int codigo;
  // Tests compare this address after the object has been removed from the project, so it must only
  // be compared, not dereferenced.
  Objeto* objeto;
  std::string nome;
  bool operator==(const Visto& o) const { return codigo == o.codigo && objeto == o.objeto && nome == o.nome; }
};

struct Observa : Observador {
  std::vector<Visto> vistos;
  // An AvisoObjeto names its object; a null notice means the observed object itself changed, so
  // the object is taken from origem. Another kind of notice is still recorded, with a null object
  // and an empty name.
  void atualiza(Observavel* origem, Aviso* aviso) override
  {
    Objeto* o = nullptr;
    if (auto* a = dynamic_cast<AvisoObjeto*>(aviso))
      o = a->getObjeto();
    else if (aviso == nullptr)
      o = dynamic_cast<Objeto*>(origem);
    // The name is copied during the call, so a removal notice can be checked later even though the
    // object has gone.
    vistos.push_back({aviso ? aviso->getCodigo() : 0, o, o ? o->getNome() : ""});
  }
};

// Each test gets a fresh project holding one volume, "sismica", and one recorder of notices. The
// tests add that same recorder to single objects too, so project notices (1 and 2) and object
// notices (0) land in one sequence.
class Comandos : public ComandoFixture {
protected:
  void SetUp() override
  {
    ComandoFixture::SetUp();
    // Switched on before the early return because gtest calls TearDown even after a skip or a
    // fatal failure in SetUp, and TearDown switches it off without checking.
    gl.liga();
    if (IsSkipped() || HasFatalFailure())
      return;
    // Set through a static call, so the setting outlives this project; TearDown has to put -1 back
    // for the tests that follow.
    Fatia::forcaCaminho(1);
    projeto.reset(new Projeto("campo", TARN_TEST_OUTPUT, "Tempo", grid()));
    // The sizes follow grid() from the fastest axis to the slowest: 51 times (0 to 0.2 by 0.004),
    // 4 crosslines and 6 inlines (100 to 110 by 2). Change one and the other must change with it.
    volume = new VolumeUChar(51, 4, 6);
    volume->setGrid(grid());
    volume->setNome("sismica");
    unsigned char* b = volume->getAmostras();
    for (int k = 0; k < 51 * 4 * 6; ++k)
      b[k] = static_cast<unsigned char>(k * 5);
    projeto->adicionaVolume(volume);
    // Registered only after the volume is in, so each test starts with an empty record.
    projeto->adicionaObservador(&observa);
  }

  void TearDown() override
  {
    // The project goes first, while the OpenGL context its slices and probes were built in is
    // still on. The recorder, declared after projeto, would also be destroyed before it if this
    // were left to the destructors.
    projeto.reset();
    Fatia::forcaCaminho(-1);
    gl.desliga();
    ComandoFixture::TearDown();
  }

  // Inlines 100..110 every 2, crosslines 1..4, times 0..0.2 every 0.004.
  static GridVolumetrico grid() { return GridVolumetrico(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f); }

  // Null when the project has no slices. A new slice is expected at the end of the list, so the
  // last one is the one just created.
  Fatia* ultimaFatia() const
  {
    const Lista* l = projeto->getFatias();
    return l->getNumero() ? static_cast<Fatia*>(l->get(l->getNumero() - 1)) : nullptr;
  }

  PbufferGL gl;
  std::unique_ptr<Projeto> projeto;
  VolumeUChar* volume = nullptr;
  Observa observa;
};

// Each row clicks an orientation button and types a grid coordinate, which must become an index:
// (value - first) / step. Inline 102 gives (102 - 100) / 2 = 1 and time 0.1 gives 0.1 / 0.004 =
// 25. Refused are 101 and 0.102, which fall between grid lines, and 112, which is past the end.
TEST_F(Comandos, FatiaPelosDialogos)
{
  const struct {
    int botao;
    const char* valor;
    int posicao; // -1: refused
    const char* nome;
  } casos[] = {
      {1, "101", -1, ""},
      {1, "102", 1, "sismica_INLINE_102"},
      {1, "110", 5, "sismica_INLINE_110"},
      {1, "112", -1, ""},
      {2, "4", 3, "sismica_CROSSLINE_4"},
      {3, "0", 0, "sismica_TIME_0.000"},
      {3, "0.1", 25, "sismica_TIME_0.100"},
      {3, "0.102", -1, ""},
  };
  bool primeiro = true;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    observa.vistos.clear();
    std::string tituloLista, tituloCaixa, textoCaixa;
    std::vector<std::string> alarmeVisto, formularioVisto;
    // The answers are queued in the order the dialogs open, and before the command starts, because
    // the command needs them while it runs. Pictures are mostly taken on the first row only.
    std::vector<PassoDeComando> passos = {lista(&tituloLista, true, primeiro ? "cmd_fatia_lista.png" : nullptr),
                                 alarme(c.botao, &alarmeVisto, primeiro ? "cmd_fatia_orientacao.png" : nullptr),
                                 formulario({c.valor}, &formularioVisto,
                                            c.botao == 3 ? "cmd_fatia_tempo.png" : primeiro ? "cmd_fatia_inline.png" : nullptr)};
    // Only a refused value opens the message box, so only then is there a fourth dialog to answer.
    if (c.posicao < 0)
      passos.push_back(caixa(&tituloCaixa, &textoCaixa, "cmd_fatia_fora.png"));
    encadeia(passos);
    // Slices from earlier rows stay in the project, so the count is compared with the one before
    // this row.
    const int antes = projeto->getFatias()->getNumero();
    Comando::executaUmaVez([&] { return new CmdCriarFatia(projeto.get()); });
    keltest::endPendingSteps();
    primeiro = false;
    EXPECT_EQ(tituloLista, "Fatia");
    EXPECT_EQ(alarmeVisto, (std::vector<std::string>{"Fatia", "Orientação da fatia:", "Tempo"}));
    // Time limits and step are printed with two decimals, so the step of 0.004 reads 0.00 in the
    // label.
    const char* esperado = c.botao == 1   ? "Posição (100 - 110):2 = "
                           : c.botao == 2 ? "Posição (1 - 4):1 = "
                                          : "Posição (0.00 - 0.20):0.00 = ";
    ASSERT_FALSE(formularioVisto.empty());
    // rfind from position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the label free.
    EXPECT_EQ(formularioVisto.front().rfind(esperado, 0), 0u) << formularioVisto.front();
    if (c.posicao < 0) {
      EXPECT_EQ(tituloCaixa, "Fatia");
      EXPECT_EQ(textoCaixa, "Fora do grid do _volume");
      EXPECT_EQ(projeto->getFatias()->getNumero(), antes);
      EXPECT_TRUE(observa.vistos.empty());
      continue;
    }
    ASSERT_EQ(projeto->getFatias()->getNumero(), antes + 1);
    Fatia* f = ultimaFatia();
    EXPECT_EQ(f->getPosicao(), c.posicao);
    // Types run from 0 in button order: button 1 gives type 0, button 3 type 2.
    EXPECT_EQ(f->getTipo(), c.botao - 1);
    EXPECT_STREQ(f->getNome(), c.nome);
    EXPECT_EQ(f->getLut1D(), projeto->getLut1DPadrao());
    // Exactly one notice, and the slice already carries its final name when it is sent.
    EXPECT_EQ(observa.vistos, (std::vector<Visto>{{1, f, c.nome}}));
  }

  // A cancelled chooser or form ends the command with nothing sent.
  observa.vistos.clear();
  std::string t;
  std::vector<std::string> v;
  encadeia({lista(&t, false, nullptr)});
  Comando::executaUmaVez([&] { return new CmdCriarFatia(projeto.get()); });
  // The value 104 would be accepted, so it is the cancelled form alone that stops this command.
  encadeia({lista(&t, true, nullptr), alarme(1, &v, nullptr), formulario({"104"}, &v, nullptr, false)});
  Comando::executaUmaVez([&] { return new CmdCriarFatia(projeto.get()); });
  keltest::endPendingSteps();
  EXPECT_TRUE(observa.vistos.empty());
}

TEST_F(Comandos, FatiaDefinidaEDesfeita)
{
  // Without a project nothing happens and nothing is asked.
  Comando::executaUmaVez([&] { return new CmdCriarFatia(nullptr); });
  const std::string longo(300, 'n');
  // With name, volume, orientation and position all given, no dialog is queued. The position is an
  // index, not a coordinate: 2 is crossline 3. The 300-byte name is cut to 255.
  CmdCriarFatia cmd(projeto.get(), longo.c_str(), volume, Fatia::CROSSLINE, 2);
  EXPECT_EQ(std::string(cmd.getNome()), longo.substr(0, 255));
  cmd.executa();
  Fatia* f = cmd.getFatia();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(projeto->getFatias()->indiceDe(f), 0);
  EXPECT_EQ(f->getPosicao(), 2);
  cmd.desfaz();
  EXPECT_EQ(projeto->getFatias()->getNumero(), 0);
  // The undo notice carries the full name, so the slice was still alive when it was sent; f is
  // used here only as an address.
  EXPECT_EQ(observa.vistos, (std::vector<Visto>{{1, f, longo.substr(0, 255)}, {2, f, longo.substr(0, 255)}}));
}

TEST_F(Comandos, ProbePeloFormulario)
{
  const struct {
    // Values go in field order, first and last for inline, crossline and time. A null or absent
    // entry leaves the field as the dialog proposed it, so the empty row accepts the whole grid.
    std::vector<const char*> valores;
    bool aceito;
    // Index pairs for inline, crossline and time. In the last row inlines 108 and 102 are indices
    // 4 and 1, and the first collapses to 1. Time 0.15 is 37.5 steps and ends up as 37: unlike a
    // slice, a probe takes a value between grid lines.
    std::array<int, 6> limites;
  } casos[] = {
      {{}, true, {0, 5, 0, 3, 0, 50}},
      {{"98"}, false, {}},
      {{nullptr, nullptr, nullptr, "5"}, false, {}},
      {{nullptr, nullptr, nullptr, nullptr, nullptr, "0.204"}, false, {}},
      // Not compared with each other: the probe collapses the first onto the last.
      {{"108", "102", "2", "3", "0.1", "0.15"}, true, {1, 1, 1, 2, 25, 37}},
  };
  bool primeiro = true;
  for (const auto& c : casos) {
    observa.vistos.clear();
    std::string tituloLista, tituloCaixa, textoCaixa;
    std::vector<std::string> visto;
    std::vector<PassoDeComando> passos = {lista(&tituloLista, true, nullptr),
                                 formulario(c.valores, &visto, primeiro ? "cmd_probe.png" : nullptr)};
    if (!c.aceito)
      passos.push_back(caixa(&tituloCaixa, &textoCaixa, "cmd_probe_fora.png"));
    encadeia(passos);
    const int antes = projeto->getProbes()->getNumero();
    Comando::executaUmaVez([&] { return new CmdCriarProbe(projeto.get()); });
    keltest::endPendingSteps();
    EXPECT_EQ(tituloLista, "Probe -- Selecionar Volume");
    if (primeiro) {
      EXPECT_EQ(visto, (std::vector<std::string>{"Inline Inicial  (100 - 110) : 2  ", "Inline Final  (100 - 110) : 2  ",
                                                 "Crossline Inicial  (1 - 4) : 1  ", "Crossline Final  (1 - 4) : 1  ",
                                                 "Tempo Inicial  (0.000 - 0.200) : 0.004  ",
                                                 "Tempo Final  (0.000 - 0.200) : 0.004  "}));
    }
    primeiro = false;
    if (!c.aceito) {
      EXPECT_EQ(tituloCaixa, "Probe");
      EXPECT_EQ(textoCaixa, "Fora do grid do volume");
      EXPECT_EQ(projeto->getProbes()->getNumero(), antes);
      EXPECT_TRUE(observa.vistos.empty());
      continue;
    }
    ASSERT_EQ(projeto->getProbes()->getNumero(), antes + 1);
    // The count before the command is also the index of the probe it appended.
    Probe* p = static_cast<Probe*>(projeto->getProbes()->get(antes));
    std::array<int, 6> l;
    p->getLimites(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
    EXPECT_EQ(l, c.limites);
    // Accepted rows all yield this same name; a repeated name does not stop a second probe.
    EXPECT_STREQ(p->getNome(), "sismica_probe");
    EXPECT_EQ(p->getLut1D(), projeto->getLut1DPadrao());
    EXPECT_EQ(observa.vistos, (std::vector<Visto>{{1, p, "sismica_probe"}}));
  }
}

TEST_F(Comandos, RenomearParaVazioEDesfazer)
{
  // A seed starts out named after its coordinates, the third with three decimals, which is the
  // name the undo must bring back.
  Semente* s = new Semente(100, 2, 0.1f);
  projeto->adicionaSemente(s);
  // Renaming is told by the object itself with a null notice, recorded as code 0, so the recorder
  // must watch the seed and not just the project.
  s->adicionaObservador(&observa);
  std::vector<std::string> visto;
  encadeia({formulario({""}, &visto, "cmd_renomear.png")});
  CmdRenomearObj cmd(s);
  cmd.executa();
  keltest::endPendingSteps();
  EXPECT_EQ(visto, (std::vector<std::string>{"Nome = "}));
  EXPECT_STREQ(s->getNome(), "");
  cmd.desfaz();
  EXPECT_STREQ(s->getNome(), "(100, 2, 0.100)");
  // The record was not cleared after the seed was added, so these two entries also show that
  // adding it directly to the project sends nothing.
  EXPECT_EQ(observa.vistos, (std::vector<Visto>{{0, s, ""}, {0, s, "(100, 2, 0.100)"}}));
  // Cancelled: nothing changes, nothing is sent.
  observa.vistos.clear();
  encadeia({formulario({"outro"}, &visto, nullptr, false)});
  Comando::executaUmaVez([&] { return new CmdRenomearObj(s); });
  keltest::endPendingSteps();
  EXPECT_STREQ(s->getNome(), "(100, 2, 0.100)");
  EXPECT_TRUE(observa.vistos.empty());
  s->removeObservador(&observa);
}

// A name the project's files cannot keep is refused in the rename form with a message, and the
// object keeps its name; the longest name the files take is accepted.
TEST_F(Comandos, RenomearRecusaOQueOsArquivosNaoGuardam)
{
  Semente* s = new Semente(100, 2, 0.1f);
  projeto->adicionaSemente(s);
  s->adicionaObservador(&observa);
  // The limit counts bytes, not letters: in UTF-8 each of these takes two, so 200 letters make 400
  // bytes and are refused although 200 is below 255.
  std::string cedilhas;
  for (int i = 0; i < 200; ++i)
    cedilhas += "ç";
  // One byte over the limit and exactly at it.
  const std::string longo(256, 'x'), maximo(255, 'y');
  const struct {
    std::string digitado;
    const char* motivo; // null: accepted
  } casos[] = {
      {"Sismica \"bruta\"", "O nome não pode conter aspas (\")."},
      {longo, "O nome é longo demais: o projeto guarda nomes de até 255 bytes."},
      {cedilhas, "O nome é longo demais: o projeto guarda nomes de até 255 bytes."},
      {maximo, nullptr},
  };
  for (const auto& c : casos) {
    // Refused rows leave the seed's name alone, so this stays the coordinate name until the last
    // row is accepted.
    const std::string antes = s->getNome();
    observa.vistos.clear();
    std::vector<std::string> visto;
    std::string titulo, texto;
    const char* valor = c.digitado.c_str();
    if (c.motivo)
      encadeia({formulario({valor}, &visto, nullptr), caixa(&titulo, &texto, nullptr)});
    else
      encadeia({formulario({valor}, &visto, nullptr)});
    CmdRenomearObj cmd(s);
    cmd.executa();
    keltest::endPendingSteps();
    if (c.motivo) {
      EXPECT_EQ(titulo, "Nome inválido");
      EXPECT_EQ(texto, c.motivo);
      EXPECT_EQ(s->getNome(), antes);
      EXPECT_TRUE(observa.vistos.empty());
    } else {
      EXPECT_EQ(s->getNome(), c.digitado);
    }
  }
  s->removeObservador(&observa);
}

TEST_F(Comandos, RemoverAvisaAntesDeApagar)
{
  Fatia* f = new Fatia(volume, projeto->getLut1DPadrao(), Fatia::INLINE, 1);
  f->setNome("vai");
  projeto->adicionaFatia(f);
  Semente* s = new Semente(1, 2, 3.0f);
  projeto->adicionaSemente(s);
  Probe* p = new Probe(volume, projeto->getLut1DPadrao(), 0, 1, 0, 1, 0, 1);
  p->setNome("caixa");
  projeto->adicionaProbe(p);
  const struct {
    Objeto* objeto;
    int tipo;
    const Lista* lista;
    // Kept as a copy in the row, since the object cannot be asked for its name after the command.
    std::string nome;
  } casos[] = {{f, Item::FATIA, projeto->getFatias(), "vai"},
               {s, Item::SEMENTE, projeto->getSementes(), "(1, 2, 3.000)"},
               {p, Item::PROBE, projeto->getProbes(), "caixa"}};
  for (const auto& c : casos) {
    observa.vistos.clear();
    Comando::executaUmaVez([&] { return new CmdRemoverObj(c.objeto, projeto.get(), c.tipo); });
    // The recorder read the name from the object during the call, so a match shows the notice came
    // before the deletion.
    EXPECT_EQ(observa.vistos, (std::vector<Visto>{{2, c.objeto, c.nome}}));
    EXPECT_EQ(c.lista->getNumero(), 0);
  }
  // A kind the command does not remove: nothing is sent and the volume stays.
  observa.vistos.clear();
  Comando::executaUmaVez([&] { return new CmdRemoverObj(volume, projeto.get(), Item::VOLUME); });
  EXPECT_TRUE(observa.vistos.empty());
  EXPECT_EQ(projeto->getVolumes()->indiceDe(volume), 0);
}

TEST_F(Comandos, VisibilidadeGradeETabela)
{
  Fatia* f = new Fatia(volume, projeto->getLut1DPadrao(), Fatia::TEMPO, 3);
  f->setNome("t");
  projeto->adicionaFatia(f);
  Semente* s = new Semente(1, 2, 3.0f);
  projeto->adicionaSemente(s);
  f->adicionaObservador(&observa);
  s->adicionaObservador(&observa);

  // The command toggles: this run hides the slice and the next one, a new command, shows it again.
  CmdVisibilidadeObj visivel(f);
  visivel.executa();
  EXPECT_FALSE(f->isVisivel());
  Comando::executaUmaVez([&] { return new CmdVisibilidadeObj(f); });
  EXPECT_TRUE(f->isVisivel());
  EXPECT_EQ(observa.vistos, (std::vector<Visto>{{0, f, "t"}, {0, f, "t"}}));

  observa.vistos.clear();
  // The outline can be shown only on an object that has one, so the expected result after executa
  // is whatever temGrid says.
  const bool temGrid = f->temGrid();
  CmdVisibilidadeGridObj grade(f);
  grade.executa();
  EXPECT_EQ(f->isGridVisivel(), temGrid);
  grade.desfaz();
  EXPECT_FALSE(f->isGridVisivel());
  // A seed has no outline and gets none.
  CmdVisibilidadeGridObj(s).executa();
  EXPECT_FALSE(s->isGridVisivel());
  // Three notices: execute, undo, and the seed's, which is sent although nothing about the seed
  // changed.
  EXPECT_EQ(observa.vistos.size(), 3u);

  observa.vistos.clear();
  Lut1D* outra = new Lut1D(256);
  outra->setNome("outra");
  projeto->adicionaLut1D(outra);
  CmdLut1DObj tabela(f, outra);
  tabela.executa();
  EXPECT_EQ(f->getLut1D(), outra);
  tabela.desfaz();
  EXPECT_EQ(f->getLut1D(), projeto->getLut1DPadrao());
  CmdLut1DObj(s, outra).executa();
  // The seed has no table to swap, yet its command still sends a notice, the third entry.
  EXPECT_EQ(observa.vistos, (std::vector<Visto>{{0, f, "t"}, {0, f, "t"}, {0, s, "(1, 2, 3.000)"}}));
  f->removeObservador(&observa);
  s->removeObservador(&observa);
}

// Global because the message handler is a plain function pointer and has no way to carry the
// test's own state.
std::vector<std::string> mensagens;
void registra(const char* titulo, const char* texto)
{
  mensagens.push_back(std::string(titulo) + "|" + texto);
}

// Commands of the protocol test: each notes its deletion.
struct Falha : Comando {
  explicit Falha(int modo, bool* apagado) : modo(modo), apagado(apagado) {}
  // The flag belongs to the test and must outlive the command; it is how the test sees that the
  // command was deleted even when executa threw.
  ~Falha() override { *apagado = true; }
  void executa() override
  {
    if (modo == 0)
      throw ExcecaoBase("Volume sem quantizador");
    // An int does not derive from std::exception, so only a catch-all handler can stop it.
    if (modo == 1)
      throw 7;
    if (modo == 2)
      throw std::bad_alloc();
  }
  int modo;
  bool* apagado;
};

TEST(ProtocoloDeComando, NenhumaExcecaoSaiEOComandoEApagado)
{
  // The handler is shared by the whole process, so the previous one is kept and put back at the
  // end.
  TratadorMensagem antes = defineTratadorMensagem(registra);
  const struct {
    int modo;
    const char* mensagem;
  } casos[] = {{0, "Erro|Volume sem quantizador"}, {1, "Erro|Erro inesperado."}, {2, "Erro|Memoria insuficiente."},
               {3, nullptr}};
  for (const auto& c : casos) {
    mensagens.clear();
    bool apagado = false;
    Comando::executaUmaVez([&] { return new Falha(c.modo, &apagado); });
    EXPECT_TRUE(apagado) << c.modo;
    EXPECT_EQ(mensagens, c.mensagem ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{}) << c.modo;
  }
  // A command that could not be made is skipped.
  mensagens.clear();
  // The cast gives the lambda a command pointer as its return type; a bare nullptr would make it
  // nullptr_t.
  Comando::executaUmaVez([] { return static_cast<Falha*>(nullptr); });
  EXPECT_TRUE(mensagens.empty());
  defineTratadorMensagem(antes);
}

} // namespace
