// Writes a DVP volume of floats over 12 x 10 traces of 50 samples, each sample the given value
// plus its index in thousandths, its times starting at 4 x the value (so that the description of
// one value over the samples of another is told), through the program's own writer, as an
// operation's run does:
//   escreve_volume <output.dvp> <value> [seconds]
// With seconds, it stops that long after half the traces (a run in mid-write, to be killed); with
// "-", until a line comes on its standard input.
// With TARN_PARA_NO_PASSO=n in the environment it prints "passo" and stops for good after the
// n-th step of putting the set in place (GravacaoConjunto's steps), for a test to cut it there;
// with TARN_ESPERA_NO_PASSO=n it prints "passo" there and goes on when a line comes on its
// standard input (a test changes the folder meanwhile). With TARN_ESPERA_NA_LEITURA=1, a reading
// prints "passo" after its first check of the set found nothing to do, and goes on when a line
// comes on its standard input (a writer works meanwhile).
//   escreve_volume --le <output.dvp>
// reads the volume through the program's reader and prints "valor <v>" when it is one whole
// volume of this program of value v, "misturado" when it is not, or "erro" and the reader's
// message when the reader refuses it.
//   escreve_volume --grande <output.dvp> <value> <megabytes>
// writes a volume of about that size from a thread of its own at the traces' places, paced, as
// a run's threads write it, with a lag of 16 MB; a failure is printed with its message (status 1).
//   escreve_volume --arquivo <path> <value> <megabytes>
// writes one file of that many megabytes of the value's byte through GravacaoArquivo, as a
// SEG-Y output is written and put in place.
//   escreve_volume --copia <folder> <value> <megabytes>
// writes the recovery copy of the project "campo" of the folder as the program keeps it (beside
// the project, else in the state folder), holding value seeds and a table of about that size;
//   escreve_volume --le-copia <folder>
// prints "valor <v>" for a copy there that the program takes, "ausente" or "recusada <why>".
//   escreve_volume --projeto <folder> <name> <value> [dropped]
// writes "<name>.pcq" and "<name>.grid" holding the value into the folder as a project save
// does (GravacaoPasta, project files accepted), dropping the old file named "dropped"; a
// failure is printed with its message (status 1). With "-" as the value it only does what an
// Abrir does before it reads (the set's recovery), printing "ok" (and the notice naming another
// user's file left unread at the list's name, on the lines after) or the refusal.
//   escreve_volume --membros <folder> <count> <value>
// writes the set "conjunto" of that many members "membro_<i>.txt", each "membro_<i> <value>",
// through GravacaoConjunto: the first one's stream stays open while the others are written and
// closed one by one (a step counted after each), as a project file is; a failure is printed
// with its message (status 1).
//   escreve_volume --impedimento <path>
// prints what the check before an operation's question says of a writing of the path, and
// the overwrite question: "livre" when nothing stands in the way.
// The tests run it to end it at chosen instants of its writing.
#include "ArquivoDVP.h"
#include "ArquivosDeSaida.h"
#include "CopiaContinua.h"
#include "ExcecaoBase.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "LeituraConjunto.h"
#include "GravacaoPasta.h"
#include "GridVolumetrico.h"
#include "RitmoGravacao.h"
#include "Selo.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Tests kill this program under strace (ptrace) and in pid namespaces of its own, where the
// sanitizer build's leak check cannot run and would only print its failure into the output they
// read.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

// Stops the program after the chosen step of putting a set in place: for good, or until a line
// comes on its standard input.
struct ParaNoPasso : GravacaoConjunto::Observador {
  int passo = 0;
  bool espera = false;
  void aposPasso(int n) override
  {
    if (n != passo)
      return;
    std::printf("passo\n");
    std::fflush(stdout);
    char c;
    if (espera && ::read(0, &c, 1) == 1)
      return;
    for (;;)
      ::pause();
  }
};

ParaNoPasso paraNoPasso;

// Stops a reading once, right after its check of the set.
struct EsperaNaLeitura : GravacaoConjunto::Observador {
  bool feito = false;
  void aposPasso(int) override
  {
    if (feito)
      return;
    feito = true;
    std::printf("passo\n");
    std::fflush(stdout);
    char c;
    (void)!::read(0, &c, 1);
  }
};

EsperaNaLeitura esperaNaLeitura;

GravacaoConjunto::Observador* observador() { return paraNoPasso.passo > 0 ? &paraNoPasso : nullptr; }

int le(const char* caminho)
{
  try {
    ArquivoDVP a(caminho);
    const GridVolumetrico g = *a.getGrid();
    std::vector<float> v(static_cast<size_t>(g.getNumTracos()) * static_cast<size_t>(g.getNumTempos()));
    if (v.empty() || !a.iniciaLeitura() || !a.leBloco(v.data())) {
      std::printf("misturado\n");
      return 0;
    }
    a.terminaLeitura();
    const float valor = std::floor(v[0]);
    if (g.getTempoInicial() != 4.0f * valor) {
      std::printf("misturado\n");
      return 0;
    }
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] != valor + 0.001f * static_cast<float>(i)) {
        std::printf("misturado\n");
        return 0;
      }
    std::printf("valor %d\n", static_cast<int>(valor));
  } catch (const ExcecaoBase& e) {
    std::printf("erro %s\n", e.getMensagem());
  }
  return 0;
}

int grande(const char* caminho, float valor, int megabytes)
{
  const int tempos = 2500, crosslines = 100;
  const int inlines = std::max(1, megabytes * (1 << 20) / (tempos * crosslines * 4));
  const GridVolumetrico g(1, inlines, 1, 1, crosslines, 1, 0.0f, 4.0f * (tempos - 1), 4.0f);
  RitmoGravacao::setAtrasoPadrao(int64_t{16} << 20);
  try {
    ArquivoDVP a;
    a.setNomeArquivo(caminho);
    a.setTipoAtributo("float");
    a.setGrid(g);
    a.setObservadorGravacao(observador());
    a.iniciaEscrita();
    std::exception_ptr falha;
    // Written from a thread of its own, as a run's threads write (the thread that opened the
    // file never waits for the disk).
    std::thread escritor([&] {
      std::vector<float> tracos(static_cast<size_t>(crosslines) * tempos, valor);
      for (int i = 0; i < inlines && !falha; ++i)
        if (a.gravaTracosEm(int64_t{i} * crosslines, crosslines, tracos.data(), tempos, &falha) < crosslines &&
            !falha)
          falha = std::make_exception_ptr(ExcecaoBase("escrita curta"));
    });
    escritor.join();
    if (falha)
      std::rethrow_exception(falha);
    a.terminaEscrita();
  } catch (const ExcecaoBase& e) {
    std::printf("%s\n", e.getMensagem());
    return 1;
  }
  return 0;
}

int arquivo(const char* caminho, int valor, int megabytes)
{
  try {
    GravacaoArquivo g(caminho);
    g.setObservador(observador());
    FILE* f = g.abre();
    std::vector<unsigned char> bloco(size_t{1} << 20, static_cast<unsigned char>(valor));
    for (int i = 0; i < megabytes; ++i)
      if (std::fwrite(bloco.data(), 1, bloco.size(), f) != bloco.size())
        break;
    const int erro = GravacaoArquivo::fecha(f, false);
    if (erro != 0) {
      std::printf("%s\n", std::strerror(erro));
      return 1;
    }
    g.substitui();
  } catch (const ExcecaoBase& e) {
    std::printf("%s\n", e.getMensagem());
    return 1;
  }
  return 0;
}

int copia(const char* pasta, int valor, int megabytes)
{
  const CopiaContinua::Arquivos arquivos = {
      {"campo.pcq", "versao = 8\neixo_x = Tempo\n"},
      {"campo.grid", "grid\n"},
      {"lut1d_011.ocq", std::string(size_t(megabytes) << 20, static_cast<char>('a' + valor % 26))},
      {"sementes.ocq", "Numero_de_sementes = " + std::to_string(valor) + "\n"},
  };
  std::string onde, erro;
  if (!CopiaContinua::guarda(pasta, "campo", arquivos, &onde, &erro)) {
    std::printf("%s\n", erro.c_str());
    return 1;
  }
  return 0;
}

int projeto(const char* pasta, const std::string& nome, const char* valor, const char* largado)
{
  try {
    if (std::strcmp(valor, "-") == 0) {
      const std::string aviso = GravacaoPasta::recupera(pasta, nome + ".pcq.lista", Selo::ehArquivoDoProjeto, observador());
      std::printf("ok\n%s", aviso.empty() ? "" : (aviso + "\n").c_str());
      return 0;
    }
    GravacaoPasta g(pasta, nome + ".pcq.lista", Selo::ehArquivoDoProjeto, observador());
    for (const char* sufixo : {".pcq", ".grid"}) {
      FILE* f = g.abre(nome + sufixo);
      std::fprintf(f, "%s %s\n", (nome + sufixo).c_str(), valor);
      g.fecha(f);
    }
    std::vector<std::string> antigos;
    if (largado != nullptr)
      antigos.push_back(largado);
    g.confirma(antigos);
  } catch (const ExcecaoBase& e) {
    std::printf("%s\n", e.getMensagem());
    return 1;
  }
  return 0;
}

int membros(const char* pasta, int quantos, const char* valor)
{
  try {
    GravacaoConjunto g(pasta, "conjunto", [](const std::string& n) { return n.compare(0, 7, "membro_") == 0; },
                       observador());
    g.inicia();
    auto nome = [](int i) {
      char n[32];
      std::snprintf(n, sizeof n, "membro_%03d.txt", i);
      return std::string(n);
    };
    auto escreve = [&](FILE* f, int i) {
      std::fprintf(f, "membro_%03d %s\n", i, valor);
      if (std::fclose(f) != 0)
        throw ExcecaoBase((nome(i) + ": " + std::strerror(errno)).c_str());
      g.passo();
    };
    FILE* primeiro = g.abre(nome(0));
    for (int i = 1; i < quantos; ++i)
      escreve(g.abre(nome(i)), i);
    escreve(primeiro, 0);
    g.confirma();
  } catch (const ExcecaoBase& e) {
    std::printf("%s\n", e.getMensagem());
    return 1;
  }
  return 0;
}

int leCopia(const char* pasta)
{
  CopiaDeRecuperacao c;
  const CopiaDeRecuperacao::Estado e = c.le(pasta, "campo");
  if (e == CopiaDeRecuperacao::AUSENTE) {
    std::printf("ausente\n");
    return 0;
  }
  int valor = -1;
  if (e == CopiaDeRecuperacao::VALIDA)
    for (const CopiaDeRecuperacao::Arquivo& a : c.getArquivos())
      if (a.nome == "sementes.ocq")
        std::sscanf(a.conteudo.c_str(), "Numero_de_sementes = %d", &valor);
  if (valor < 0)
    std::printf("recusada %s\n", c.getMotivo().c_str());
  else
    std::printf("valor %d\n", valor);
  return 0;
}

int impedimento(const char* caminho)
{
  const std::vector<std::string> escritos = ArquivosDeSaida::escritos(caminho);
  const std::string recusa = ArquivosDeSaida::impedimento(escritos);
  const std::string pergunta = ArquivosDeSaida::perguntaSobrescrita(escritos);
  std::printf("%s\n", recusa.empty() && pergunta.empty() ? "livre" : (recusa + pergunta).c_str());
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (const char* passo = std::getenv("TARN_PARA_NO_PASSO"))
    paraNoPasso.passo = std::atoi(passo);
  if (const char* passo = std::getenv("TARN_ESPERA_NO_PASSO")) {
    paraNoPasso.passo = std::atoi(passo);
    paraNoPasso.espera = true;
  }
  if (std::getenv("TARN_ESPERA_NA_LEITURA") != nullptr)
    LeituraConjunto::observaLeituras(&esperaNaLeitura);
  if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--projeto") == 0)
    return projeto(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : nullptr);
  if (argc == 5 && std::strcmp(argv[1], "--membros") == 0)
    return membros(argv[2], std::atoi(argv[3]), argv[4]);
  if (argc == 3 && std::strcmp(argv[1], "--impedimento") == 0)
    return impedimento(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--le") == 0)
    return le(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "--grande") == 0)
    return grande(argv[2], static_cast<float>(std::atof(argv[3])), std::atoi(argv[4]));
  if (argc == 5 && std::strcmp(argv[1], "--copia") == 0)
    return copia(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc == 3 && std::strcmp(argv[1], "--le-copia") == 0)
    return leCopia(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "--arquivo") == 0)
    return arquivo(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc < 3) {
    std::fprintf(stderr, "uso: escreve_volume <saida.dvp> <valor> [segundos]\n");
    return 2;
  }
  const float valor = static_cast<float>(std::atof(argv[2]));
  const GridVolumetrico g(1, 12, 1, 1, 10, 1, 4.0f * valor, 4.0f * valor + 196.0f, 4.0f);
  const int n = g.getNumTempos();
  std::vector<float> traco(static_cast<size_t>(n));
  try {
    ArquivoDVP a;
    a.setNomeArquivo(argv[1]);
    a.setTipoAtributo("float");
    a.setGrid(g);
    a.setObservadorGravacao(observador());
    a.iniciaEscrita();
    for (int t = 0; t < g.getNumTracos(); ++t) {
      if (argc > 3 && t == g.getNumTracos() / 2) {
        std::printf("metade\n");
        std::fflush(stdout);
        if (std::strcmp(argv[3], "-") == 0) {
          char c;
          (void)!::read(0, &c, 1);
        } else {
          ::sleep(static_cast<unsigned>(std::atoi(argv[3])));
        }
      }
      for (int i = 0; i < n; ++i)
        traco[static_cast<size_t>(i)] = valor + 0.001f * static_cast<float>(t * n + i);
      if (!a.gravaTraco(traco.data()))
        return 1;
    }
    a.terminaEscrita();
  } catch (const ExcecaoBase& e) {
    std::fprintf(stderr, "%s\n", e.getMensagem());
    return 1;
  }
  return 0;
}
