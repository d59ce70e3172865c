// A folder swapped for a link by another user before the user's save. The user (uid 61001)
// works in a folder the other user (61002) made inside a folder everyone may write (the
// system's, as /tmp is, or the other user's own; with and without the sticky bit); the user
// also has a private folder (0700) holding a project and a volume of the same names. Once the
// user has opened the project, or checked the volume's output, the other user renames the
// working folder away and puts a link to the private folder at its name; then the user saves.
// Nothing may reach the private folder (bytes, times, modes, no new name), whatever the
// system's protected_symlinks says (0 and 1 in turn, restored after): the project lands in the
// folder it was opened from (held since), and the volume's writing is refused naming the link; a
// file whose folder is swapped between the writer's opening of it and its check is refused.
// Every kind of output a run or "Salvar volume" writes (a DVP pair, a SEG-Y file, a multi-part
// SEG-Y, a quantisation's copy, an attribute's output) holds its folder from the output's check.
#include "ApoioPastaTrocada.h"
#include "ApoioProcesso.h"
#include "ApoioProjeto.h"
#include "ApoioProtecaoLigacoes.h"
#include "ApoioRequisitos.h"
#include "ApoioSegY.h"
#include "ArquivoDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivosDeSaida.h"
#include "AtributoProcesso.h"
#include "Envelope.h"
#include "ExcecaoBase.h"
#include "FonteDoProjeto.h"
#include "GravacaoArquivo.h"
#include "GridVolumetrico.h"
#include "LevantamentoEmPartes.h"
#include "NomesConjunto.h"
#include "PastaPresa.h"
#include "Projeto.h"
#include "QuantizaProcesso.h"
#include "Quantizador.h"
#include "SegY.h"
#include "TravaProjeto.h"
#include "abreParaLeitura.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The input volumes of the runs below (a SEG-Y file "f" of 6 x 5 traces, and "f.msy", the
// multi-part volume of that one part), written in pasta, which everyone may read.
struct Entradas {
  apoio_segy::Cubo cubo;
  std::string pasta;
  GridVolumetrico grid;

  explicit Entradas(const std::string& p) : pasta(p)
  {
    cubo.grade(1, 6, 1, 1, 5, 1, 0);
    cubo.byteLine = 193;
    cubo.byteCrossline = 197;
    grid = cubo.grid(1, 6, 1, 1, 5, 1);
    ::mkdir(pasta.c_str(), 0755);
    cubo.grava(pasta + "/f");
    std::string t = "Volume de teste\n\n\n\n\nIncremento inline : 1 \nIncremento xline  : 1 \n";
    const int il[4] = {1, 1, 6, 6}, xl[4] = {1, 5, 1, 5};
    char linha[256];
    for (int i = 0; i < 4; ++i) {
      std::snprintf(linha, sizeof linha, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d \n", i + 1,
                    apoio_segy::coordX(il[i], xl[i]), apoio_segy::coordY(il[i], xl[i]), il[i], xl[i]);
      t += linha;
    }
    escreveArquivo(pasta + "/f.msy", t + "AmplMin=-1.000000 AmplMax=1.000000 RmsMed=0.5\n");
    ::chmod((pasta + "/f").c_str(), 0644);
    ::chmod((pasta + "/f.msy").c_str(), 0644);
  }
  std::unique_ptr<ArquivoVolumetrico> segY() const
  {
    return std::unique_ptr<ArquivoVolumetrico>(cubo.arquivo(pasta + "/f", grid, 0));
  }
  std::unique_ptr<ArquivoVolumetrico> multiSegY() const
  {
    return std::unique_ptr<ArquivoVolumetrico>(new ArquivoMultiSegY((pasta + "/f.msy").c_str()));
  }
};

// The message boxes a writing showed, one after another.
std::string mensagens()
{
  std::string t;
  for (const auto& m : GravadorMensagens::lista())
    t += m.first + ": " + m.second + "\n";
  return t;
}

// "Quantizar" of the input to caminho as the program runs it (QuantizaProcesso), the copy given
// the folder held since the output's check (-1: none); valor tells the writings apart (the
// quantiser's limits).
std::string quantizaPeloProcesso(ArquivoVolumetrico& entrada, const std::string& caminho, float valor, int pasta)
{
  GravadorMensagens gravador;
  Quantizador q(-1000.0f * valor, 1000.0f * valor, -8000.0f, 8000.0f, 1);
  if (!entrada.iniciaLeitura())
    return "iniciaLeitura falhou";
  QuantizaProcesso processo(&entrada);
  processo.setPastaSaida(pasta);
  if (!processo.iniciaQuantizacao(&q, caminho.c_str()))
    return "erro " + mensagens();
  std::unique_ptr<ArquivoVolumetrico> copia(entrada.getCopiaQuantizada());
  rodaAteOFim(processo);
  entrada.terminaLeitura();
  return processo.isConcluido() && !processo.isErro() ? "ok" : "erro " + mensagens();
}

// The envelope of the input to caminho as the program runs an attribute (AtributoProcesso).
std::string envelopePeloProcesso(ArquivoVolumetrico& entrada, const std::string& caminho, int pasta)
{
  GravadorMensagens gravador;
  GridVolumetrico leitura(*entrada.getGrid());
  Envelope envelope;
  AtributoProcesso processo(&envelope);
  processo.setPastaSaida(pasta);
  std::unique_ptr<ArquivoVolumetrico> saida(processo.configura(&entrada, &leitura, caminho.c_str()));
  if (!saida || processo.getEstado() == Processo::PRONTO)
    return "erro " + mensagens();
  rodaAteOFim(processo);
  return envelope.concluido() && !processo.isErro() ? "ok" : "erro " + mensagens();
}

// The kinds of output a run or "Salvar volume" writes, each written the way the program writes
// it and handed the output's folder held since its check the way the program hands it.
struct TipoDeSaida {
  const char* nome;
  const char* arquivo; // the output's name in its folder
  // "ok", or why not (an exception's text after "erro ").
  std::function<std::string(const Entradas& e, const std::string& caminho, float valor, int pasta)> escreve;
};

const std::vector<TipoDeSaida> TIPOS_DE_SAIDA = {
    {"par DVP (Salvar volume)", "saida.dvp",
     [](const Entradas&, const std::string& c, float v, int p) { return escreveVolume(c, v, p); }},
    {"SEG-Y (Quantizar)", "saida.sgy",
     [](const Entradas& e, const std::string& c, float v, int p) { return quantizaPeloProcesso(*e.segY(), c, v, p); }},
    {"SEG-Y em partes (Quantizar)", "saida.msy",
     [](const Entradas& e, const std::string& c, float v, int p) {
       return quantizaPeloProcesso(*e.multiSegY(), c, v, p);
     }},
    {"SEG-Y (atributo)", "envelope.sgy",
     [](const Entradas& e, const std::string& c, float, int p) { return envelopePeloProcesso(*e.segY(), c, p); }},
};

// The writer held at two instants, for the other user's swap to land there, each armed in one
// child and run once: just after it opened the output's folder to hold it (aoPrenderAPasta),
// and just after its access check of the file itself, the last of its checks (aposVerificarArquivo,
// for the file of that name). Every other call goes straight through.
std::function<void()> aoPrenderAPasta;
std::string arquivoVerificado;
std::function<void()> aposVerificarArquivo;
// And just after a new file of that name took its place (its rename).
std::string arquivoPostoNoLugar;
std::function<void()> aposPorNoLugar;

} // namespace

namespace {

// One step of a walk that finds nothing: the sumirNaVez-th look at the name entradaSumida (a
// walk looks at each name O_PATH) is made while the folder at caminhoSumido is renamed away, and
// the folder is put back right after it. 0: no step fails.
std::string entradaSumida, caminhoSumido;
int sumirNaVez = 0, vezesDaEntrada = 0;

} // namespace

extern "C" int openat(int pasta, const char* nome, int flags, ...) noexcept
{
  using Real = int (*)(int, const char*, int, ...);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "openat"));
  mode_t modo = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list a;
    va_start(a, flags);
    modo = static_cast<mode_t>(va_arg(a, int));
    va_end(a);
  }
  if (sumirNaVez > 0 && (flags & O_PATH) != 0 && entradaSumida == nome && ++vezesDaEntrada == sumirNaVez) {
    const std::string longe = caminhoSumido + ".longe";
    (void)!::rename(caminhoSumido.c_str(), longe.c_str());
    const int sumida = real(pasta, nome, flags, modo);
    const int e = errno;
    (void)!::rename(longe.c_str(), caminhoSumido.c_str());
    errno = e;
    return sumida;
  }
  const int fd = real(pasta, nome, flags, modo);
  // A folder opened to be read and written into (a walk's steps are opened O_PATH).
  if (aoPrenderAPasta && fd >= 0 && std::strcmp(nome, ".") == 0 && (flags & O_DIRECTORY) != 0 &&
      (flags & O_PATH) == 0) {
    const int e = errno;
    const std::function<void()> f = std::move(aoPrenderAPasta);
    aoPrenderAPasta = nullptr;
    f();
    errno = e;
  }
  return fd;
}

extern "C" int renameat(int de, const char* velho, int para, const char* novo) noexcept
{
  using Real = int (*)(int, const char*, int, const char*);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "renameat"));
  const int r = real(de, velho, para, novo);
  if (aposPorNoLugar && r == 0 && novo != nullptr && GravacaoArquivo::nomeDe(novo) == arquivoPostoNoLugar) {
    const int e = errno;
    const std::function<void()> f = std::move(aposPorNoLugar);
    aposPorNoLugar = nullptr;
    f();
    errno = e;
  }
  return r;
}

extern "C" int faccessat(int pasta, const char* caminho, int modo, int flags) noexcept
{
  using Real = int (*)(int, const char*, int, int);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "faccessat"));
  const int r = real(pasta, caminho, modo, flags);
  if (aposVerificarArquivo && GravacaoArquivo::nomeDe(caminho) == arquivoVerificado) {
    const int e = errno;
    const std::function<void()> f = std::move(aposVerificarArquivo);
    aposVerificarArquivo = nullptr;
    f();
    errno = e;
  }
  return r;
}

// The project opened from the working folder, "Salvar" after the swap: the save lands in the
// folder the project was opened from (the other user's rename does not move it elsewhere), the
// private folder stays as it was, and the private project still reads its own table. The user
// has the private project open in another copy of the program meanwhile: the first copy's end
// removes its own lock file from the folder it holds, never the other copy's lock at the path,
// which keeps a third copy out of the private project.
TEST(PastaTrocada, SalvarDoProjetoFicaNaPastaAberta)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  for (const Caso& c : CASOS) {
    SCOPED_TRACE(c.nome());
    ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
    Mundo m(c.pegajosa, c.comumDoOutro);
    ASSERT_EQ(m.prepara(), "ok");
    Filho outraCopia(USUARIO, [&](Filho& eu) {
      Projeto p((m.casa + "/campo.pcq").c_str(), "", Projeto::ESCRITA);
      eu.avisaEEspera();
      return std::string("ok");
    });
    ASSERT_TRUE(outraCopia.esperaAviso());
    const auto privado = estadoDaPasta(m.casa);
    ASSERT_EQ(privado.count(TravaProjeto::ARQUIVO), 1u) << "the other copy holds the private project";
    Filho usuario(USUARIO, [&](Filho& eu) {
      Projeto p((m.trabalho + "/campo.pcq").c_str(), "", Projeto::ESCRITA);
      eu.avisaEEspera();
      p.adicionaLut1D(novaLut1D("tabela_nova"));
      p.salva();
      return std::string("ok");
    });
    ASSERT_TRUE(usuario.esperaAviso());
    ASSERT_EQ(m.troca(), "ok");
    usuario.continua();
    EXPECT_EQ(usuario.resultado(), "ok");
    EXPECT_EQ(estadoDaPasta(m.casa), privado) << "the private folder changed";
    EXPECT_EQ(comoUsuario(USUARIO, [&] { return std::to_string(TravaProjeto(m.casa).getEstado()); }),
              std::to_string(TravaProjeto::OCUPADA))
        << "a third copy may write the private project";
    outraCopia.continua();
    EXPECT_EQ(outraCopia.resultado(), "ok");
    EXPECT_TRUE(comOTexto(m.casa, "tabela_nova").empty());
    EXPECT_FALSE(comOTexto(m.velho, "tabela_nova").empty()) << "the save did not land in the folder opened";
    const std::string lido = comoUsuario(USUARIO, [&] {
      Projeto p((m.casa + "/campo.pcq").c_str(), "", Projeto::LEITURA);
      // Copied before the project ends: the name lives in it.
      return std::string(p.getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->getNome());
    });
    EXPECT_EQ(lido, "tabela_privada");
  }
}

// A volume's output checked in the working folder, written after the swap: refused, naming
// the link, its owner and the shared folder; neither the private pair nor the old one in the
// renamed folder changed; in the other user's own shared folder too, where the link is its
// owner's.
TEST(PastaTrocada, ParDVPRecusaALigacao)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  for (const Caso& c : CASOS) {
    SCOPED_TRACE(c.nome());
    ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
    Mundo m(c.pegajosa, c.comumDoOutro);
    ASSERT_EQ(m.prepara(), "ok");
    const auto privado = estadoDaPasta(m.casa);
    const auto antigo = conteudoDaPasta(m.trabalho);
    Filho usuario(USUARIO, [&](Filho& eu) {
      const std::string impedimento = GravacaoArquivo::impedimento(m.trabalho + "/saida.dvp");
      if (!impedimento.empty())
        return "impedido antes da troca: " + impedimento;
      eu.avisaEEspera();
      return escreveVolume(m.trabalho + "/saida.dvp", 3.0f);
    });
    ASSERT_TRUE(usuario.esperaAviso());
    ASSERT_EQ(m.troca(), "ok");
    usuario.continua();
    const std::string r = usuario.resultado();
    EXPECT_NE(r.find("erro "), std::string::npos) << r;
    EXPECT_NE(r.find("ligacao simbolica " + m.trabalho + ", do "), std::string::npos) << r;
    EXPECT_NE(r.find("uid 61002"), std::string::npos) << r;
    EXPECT_NE(r.find("(" + m.comum + ")"), std::string::npos) << r;
    EXPECT_EQ(estadoDaPasta(m.casa), privado) << "the private folder changed";
    EXPECT_EQ(conteudoDaPasta(m.velho), antigo);
  }
}

// The walk of a folder's path, as the user: which links on the way are followed and which are
// refused, for each owner of the link (the user, the superuser, another user) in a folder the
// other user owns that its group, everyone (sticky or not) or no one else may write: a link is
// followed when it is the user's or the superuser's, or when no one else can write its folder;
// another user's link in a shared folder, its owner's included, is refused by name. And the
// folder held is the one the links lead to.
TEST(PastaTrocada, LigacoesNoCaminho)
{
  REQUER(::geteuid() == 0, "o superusuario: os links sao dados a outros usuarios e abertos como o usuario");
  struct Ligacao {
    std::string nome;
    mode_t modoDaPasta;
    uid_t donoDaLigacao;
    bool seguida;
  };
  const struct {
    const char* nome;
    mode_t modo;
  } pastas[] = {{"pasta que so o dono grava", 0755},
                {"pasta do grupo (2775)", 02775},
                {"pasta que todos gravam", 0777},
                {"pasta que todos gravam, sticky", 01777}};
  const struct {
    const char* nome;
    uid_t dono;
  } donos[] = {{"do usuario", USUARIO}, {"do superusuario", 0}, {"do outro", OUTRO}};
  std::vector<Ligacao> casos;
  for (const auto& d : donos)
    for (const auto& q : pastas)
      casos.push_back({std::string(d.nome) + ", " + q.nome, q.modo, d.dono, d.dono != OUTRO || (q.modo & 022) == 0});
  char modelo[] = "/tmp/tarn-ligacoes-XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string base = modelo;
  ::chmod(base.c_str(), 0755);
  const std::string alvo = base + "/alvo", compartilhada = base + "/compartilhada";
  ::mkdir(alvo.c_str(), 0755);
  ::chown(alvo.c_str(), USUARIO, USUARIO);
  for (const Ligacao& c : casos) {
    SCOPED_TRACE(c.nome);
    std::system(("rm -rf '" + compartilhada + "'").c_str());
    ASSERT_EQ(::mkdir(compartilhada.c_str(), 0700), 0);
    ::chown(compartilhada.c_str(), OUTRO, OUTRO);
    ::chmod(compartilhada.c_str(), c.modoDaPasta);
    const std::string ligacao = compartilhada + "/atalho";
    ASSERT_EQ(::symlink("../alvo", ligacao.c_str()), 0);
    ASSERT_EQ(::lchown(ligacao.c_str(), c.donoDaLigacao, c.donoDaLigacao), 0);
    // Each path with the link and the folder a refusal names, as walked.
    const std::string volta = compartilhada + "/../compartilhada";
    const std::vector<std::vector<std::string>> caminhos = {
        {ligacao, ligacao, compartilhada}, {ligacao + "/.", ligacao, compartilhada}, {volta + "/atalho", volta + "/atalho", volta}};
    for (const auto& cc : caminhos) {
      const std::string& caminho = cc[0];
      const std::string r = comoUsuario(USUARIO, [&] {
        std::string recusa;
        const int fd = NomesConjunto::abrePasta(caminho, &recusa);
        if (fd < 0)
          return "recusada " + std::to_string(errno) + ": " + recusa;
        struct stat a, b;
        const bool mesma = ::fstat(fd, &a) == 0 && ::stat(alvo.c_str(), &b) == 0 && a.st_ino == b.st_ino;
        ::close(fd);
        return std::string(mesma ? "seguida" : "outra pasta");
      });
      if (c.seguida) {
        EXPECT_EQ(r, "seguida") << caminho;
      } else {
        EXPECT_EQ(r.compare(0, 11, "recusada " + std::to_string(EACCES)), 0) << caminho << ": " << r;
        EXPECT_NE(r.find("ligacao simbolica " + cc[1] + ", do "), std::string::npos) << r;
        EXPECT_NE(r.find("(" + cc[2] + ")"), std::string::npos) << r;
      }
    }
  }
  std::system(("rm -rf '" + base + "'").c_str());
}

// An output of each kind chosen in the working folder, its folder held from the output's check;
// the other user swaps the folder for a link to the private folder before the writing starts.
// In the other user's shared folder (sticky or not) the link is then given to the superuser, a
// link the walk follows, and only the folder held keeps the output out of the private folder:
// the output lands in the folder checked (now renamed away), replacing the old one there, with
// no name coming or going. In the system's, the other user's link is no folder the output may go
// through: the writing is refused, naming it, and changes nothing. Either way the private
// folder keeps its bytes, times and names.
TEST(PastaTrocada, SaidaEscolhidaFicaNaPastaVerificada)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  std::vector<Caso> casos = CASOS;
  casos.insert(casos.end(), CASOS_EQUIPE.begin(), CASOS_EQUIPE.end());
  for (const TipoDeSaida& tipo : TIPOS_DE_SAIDA)
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(tipo.nome) + ", " + c.nome());
      ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
      equipeDosUsuarios = c.equipe ? EQUIPE : 0;
      Mundo m(c.pegajosa, c.comumDoOutro, c.equipe);
      ASSERT_EQ(m.prepara(), "ok");
      const Entradas entradas(m.base + "/entradas");
      ASSERT_EQ(comoUsuario(USUARIO, [&] { return tipo.escreve(entradas, m.casa + "/" + tipo.arquivo, 1.0f, -1); }),
                "ok");
      ASSERT_EQ(comoUsuario(USUARIO, [&] { return tipo.escreve(entradas, m.trabalho + "/" + tipo.arquivo, 2.0f, -1); }),
                "ok");
      const auto privado = estadoDaPasta(m.casa);
      const auto antigo = estadoDaPasta(m.trabalho);
      const std::string saida = m.trabalho + "/" + tipo.arquivo;
      Filho usuario(USUARIO, [&](Filho& eu) {
        const std::vector<std::string> escritos = ArquivosDeSaida::escritos(saida);
        const std::string impedimento = ArquivosDeSaida::impedimento(escritos);
        if (!impedimento.empty())
          return "impedido antes da troca: " + impedimento;
        std::string recusa;
        const int pasta = ArquivosDeSaida::prendePasta(escritos, &recusa);
        if (pasta < 0)
          return "pasta nao presa: " + recusa;
        eu.avisaEEspera();
        const std::string r = tipo.escreve(entradas, saida, 3.0f, pasta);
        ::close(pasta);
        return r;
      });
      ASSERT_TRUE(usuario.esperaAviso());
      ASSERT_EQ(m.troca(c.ligacaoDaRaiz()), "ok");
      usuario.continua();
      const std::string r = usuario.resultado();
      EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>())
          << "the private folder changed: " << r;
      const auto novo = estadoDaPasta(m.velho);
      std::vector<std::string> nomesAntes, nomesDepois;
      for (const auto& a : antigo)
        nomesAntes.push_back(a.first);
      for (const auto& a : novo)
        nomesDepois.push_back(a.first);
      EXPECT_EQ(nomesDepois, nomesAntes) << "names came or went in the folder checked";
      if (c.ligacaoDaRaiz()) {
        EXPECT_EQ(r, "ok");
        // Every file of the output was replaced in the folder checked.
        for (const std::string& e : ArquivosDeSaida::escritos(m.velho + "/" + tipo.arquivo)) {
          const std::string nome = GravacaoArquivo::nomeDe(e);
          if (antigo.count(nome) == 1) {
            EXPECT_TRUE(novo.at(nome) != antigo.at(nome)) << nome << " was not written in the folder checked";
          }
        }
      } else {
        EXPECT_EQ(r.compare(0, 5, "erro "), 0) << r;
        EXPECT_NE(r.find("ligacao simbolica " + m.trabalho + ", do "), std::string::npos) << r;
        EXPECT_EQ(mudados(antigo, novo), std::vector<std::string>())
            << "the refused writing changed the folder checked";
      }
    }
  equipeDosUsuarios = 0;
}

TEST(PastaTrocada, DescricaoDoLevantamentoFicaNaPastaVerificada)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  for (const Caso& c : CASOS) {
    SCOPED_TRACE(c.nome());
    ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
    Mundo m(c.pegajosa, c.comumDoOutro);
    ASSERT_EQ(m.prepara(), "ok");
    // A survey of two parts (inlines 1-3 and 4-6), the user's, in the working folder.
    const std::vector<std::string> partes = {m.trabalho + "/parte1.sgy", m.trabalho + "/parte2.sgy"};
    const std::string descricao = m.trabalho + "/parte.msy";
    apoio_segy::Cubo cubos[2];
    for (int i = 0; i < 2; ++i) {
      cubos[i].grade(1 + 3 * i, 3 + 3 * i, 1, 1, 5, 1, 0);
      cubos[i].byteLine = 193;
      cubos[i].byteCrossline = 197;
    }
    ASSERT_EQ(comoUsuario(USUARIO, [&] {
                for (int i = 0; i < 2; ++i)
                  cubos[i].grava(partes[i]);
                return std::string("ok");
              }),
              "ok");
    const auto privado = estadoDaPasta(m.casa);
    const auto antigo = estadoDaPasta(m.trabalho);
    Filho usuario(USUARIO, [&](Filho& eu) {
      SegY leitor(partes[0].c_str());
      leitor.setParametrosLeitura(cubos[0].byteLine, cubos[0].byteCrossline, cubos[0].byteX, cubos[0].byteY, true);
      const LevantamentoEmPartes levantamento(leitor, partes);
      // As "Levantamento em partes" does: the folder held, then the question answered.
      std::string recusa;
      const int pasta = ArquivosDeSaida::prendePasta({descricao}, &recusa);
      if (pasta < 0)
        return "pasta nao presa: " + recusa;
      eu.avisaEEspera();
      std::string r = "ok";
      try {
        levantamento.grava(descricao, pasta);
      } catch (const ExcecaoBase& e) {
        r = std::string("erro ") + e.getMensagem();
      }
      ::close(pasta);
      return r;
    });
    ASSERT_TRUE(usuario.esperaAviso());
    ASSERT_EQ(m.troca(c.ligacaoDaRaiz()), "ok");
    usuario.continua();
    const std::string r = usuario.resultado();
    EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>())
        << "the private folder changed: " << r;
    const auto novo = estadoDaPasta(m.velho);
    if (c.ligacaoDaRaiz()) {
      EXPECT_EQ(r, "ok");
      EXPECT_EQ(mudados(antigo, novo), std::vector<std::string>{"parte.msy"});
      EXPECT_NE(leArquivo(m.velho + "/parte.msy").find("parte2.sgy\n"), std::string::npos);
    } else {
      EXPECT_EQ(r.compare(0, 5, "erro "), 0) << r;
      EXPECT_NE(r.find("ligacao simbolica " + m.trabalho + ", do "), std::string::npos) << r;
      EXPECT_EQ(mudados(antigo, novo), std::vector<std::string>()) << "the refused writing changed the folder checked";
    }
  }
}

// A volume's pair written into the working folder held since its check; the other user swaps
// the folder for a link to the private folder just after the pair is put in place, before the
// writer records what it wrote. The written volume, read next (as the project reads its volume
// after "Salvar volume"), is never the private pair that the path now leads to: the reading
// is refused as a changed file, naming it, or reads what was written.
TEST(PastaTrocada, ParDVPEscritoReconheceSoOQueEscreveu)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  for (const Caso& c : CASOS) {
    // (Where the system owns the shared folder the reading refuses the other user's link; in the
    // other user's, the link is given to the superuser, whom the walk follows.)
    if (!c.comumDoOutro)
      continue;
    SCOPED_TRACE(c.nome());
    ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
    Mundo m(c.pegajosa, c.comumDoOutro);
    ASSERT_EQ(m.prepara(), "ok");
    const auto privado = estadoDaPasta(m.casa);
    const std::string saida = m.trabalho + "/saida.dvp";
    Filho usuario(USUARIO, [&](Filho& eu) {
      std::string recusa;
      const int pasta = ArquivosDeSaida::prendePasta(ArquivosDeSaida::escritos(saida), &recusa);
      if (pasta < 0)
        return "pasta nao presa: " + recusa;
      ArquivoDVP a;
      a.setNomeArquivo(saida.c_str());
      a.usaPastaSaida(pasta);
      ::close(pasta);
      a.setTipoAtributo("float");
      a.setGrid(GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 28.0f, 4.0f));
      arquivoPostoNoLugar = "saida.dat";
      aposPorNoLugar = [&eu] { eu.avisaEEspera(); };
      if (!a.iniciaEscrita())
        return std::string("iniciaEscrita falhou");
      std::vector<float> traco(8, 3.0f);
      for (int i = 0; i < 4; ++i)
        if (!a.gravaTraco(traco.data()))
          return std::string("gravaTraco falhou");
      if (!a.terminaEscrita())
        return std::string("terminaEscrita falhou");
      if (aposPorNoLugar)
        return std::string("as amostras nunca foram postas no lugar");
      try {
        if (!a.iniciaLeitura())
          return std::string("leitura recusada");
        std::vector<float> lido(8, 0.0f);
        const bool ok = a.leTraco(lido.data());
        a.terminaLeitura();
        return ok ? "lido " + std::to_string(lido[0]) : std::string("leitura recusada");
      } catch (const ExcecaoBase& e) {
        return std::string("erro ") + e.getMensagem();
      }
    });
    ASSERT_TRUE(usuario.esperaAviso());
    ASSERT_EQ(m.troca(c.ligacaoDaRaiz()), "ok");
    usuario.continua();
    const std::string r = usuario.resultado();
    EXPECT_NE(r, "lido " + std::to_string(1.0f)) << "the private pair was read as the one written";
    EXPECT_TRUE(r == "lido " + std::to_string(3.0f) || r.compare(0, 5, "erro ") == 0 || r == "leitura recusada") << r;
    if (r.compare(0, 5, "erro ") == 0) {
      EXPECT_NE(r.find(m.trabalho + "/saida."), std::string::npos) << r;
    }
    EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>()) << r;
    EXPECT_EQ(leArquivo(m.velho + "/saida.dvp").empty(), false);
  }
}

// The same for a SEG-Y output (an attribute's run): the folder swapped for a link to the private
// folder, which holds a SEG-Y file of that name and layout (the same attribute of the same
// input), just after the output is put in place. Reading the output opens it by its path, which
// now leads to the private file: the reading is refused as a changed file, naming it, never the
// private file read as the one written.
TEST(PastaTrocada, SegYEscritoReconheceSoOQueEscreveu)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  for (const Caso& c : CASOS) {
    // (Where the system owns the shared folder the reading refuses the other user's link; in the
    // other user's, the link is given to the superuser, whom the walk follows.)
    if (!c.comumDoOutro)
      continue;
    SCOPED_TRACE(c.nome());
    ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
    Mundo m(c.pegajosa, c.comumDoOutro);
    ASSERT_EQ(m.prepara(), "ok");
    const Entradas entradas(m.base + "/entradas");
    ASSERT_EQ(comoUsuario(USUARIO, [&] { return envelopePeloProcesso(*entradas.segY(), m.casa + "/saida.sgy", -1); }),
              "ok");
    const auto privado = estadoDaPasta(m.casa);
    const std::string saida = m.trabalho + "/saida.sgy";
    Filho usuario(USUARIO, [&](Filho& eu) {
      std::string recusa;
      const int pasta = ArquivosDeSaida::prendePasta(ArquivosDeSaida::escritos(saida), &recusa);
      if (pasta < 0)
        return "pasta nao presa: " + recusa;
      GravadorMensagens gravador;
      std::unique_ptr<ArquivoVolumetrico> entrada = entradas.segY();
      GridVolumetrico leitura(*entrada->getGrid());
      Envelope envelope;
      AtributoProcesso processo(&envelope);
      processo.setPastaSaida(pasta);
      ::close(pasta);
      std::unique_ptr<ArquivoVolumetrico> escrito(processo.configura(entrada.get(), &leitura, saida.c_str()));
      if (!escrito || processo.getEstado() == Processo::PRONTO)
        return "erro ao iniciar " + mensagens();
      arquivoPostoNoLugar = "saida.sgy";
      aposPorNoLugar = [&eu] { eu.avisaEEspera(); };
      rodaAteOFim(processo);
      if (!envelope.concluido() || processo.isErro())
        return "execucao falhou " + mensagens();
      if (aposPorNoLugar)
        return std::string("a saida nunca foi posta no lugar");
      try {
        if (!escrito->iniciaLeitura())
          return std::string("leitura recusada");
        std::vector<float> lido(static_cast<size_t>(escrito->getGrid()->getNumTempos()) + 1, 0.0f);
        const bool ok = escrito->leTraco(lido.data());
        escrito->terminaLeitura();
        return ok ? std::string("lido") : std::string("leitura recusada");
      } catch (const ExcecaoBase& e) {
        return std::string("erro ") + e.getMensagem();
      }
    });
    ASSERT_TRUE(usuario.esperaAviso());
    ASSERT_EQ(m.troca(c.ligacaoDaRaiz()), "ok");
    usuario.continua();
    const std::string r = usuario.resultado();
    EXPECT_NE(r, "lido") << "the private file the path leads to was read as the one written";
    EXPECT_TRUE(r.compare(0, 5, "erro ") == 0 || r == "leitura recusada") << r;
    if (r.compare(0, 5, "erro ") == 0) {
      EXPECT_NE(r.find(saida), std::string::npos) << r;
    }
    EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>()) << r;
    EXPECT_FALSE(leArquivo(m.velho + "/saida.sgy").empty());
  }
}

// The folder checked removed before the run (the other user empties it, removes it and puts a
// link to the private folder at its name): each kind of output is refused naming the output,
// nothing lands anywhere, the private folder stays as it was.
TEST(PastaTrocada, SaidaEscolhidaPastaRemovidaRecusada)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  for (const TipoDeSaida& tipo : TIPOS_DE_SAIDA)
    for (const Caso& c : CASOS) {
      if (!c.comumDoOutro)
        continue;
      SCOPED_TRACE(std::string(tipo.nome) + ", " + c.nome());
      ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
      Mundo m(c.pegajosa, c.comumDoOutro);
      ASSERT_EQ(m.prepara(), "ok");
      const Entradas entradas(m.base + "/entradas");
      ASSERT_EQ(comoUsuario(USUARIO, [&] { return tipo.escreve(entradas, m.casa + "/" + tipo.arquivo, 1.0f, -1); }),
                "ok");
      const auto privado = estadoDaPasta(m.casa);
      const std::string saida = m.trabalho + "/" + tipo.arquivo;
      Filho usuario(USUARIO, [&](Filho& eu) {
        std::string recusa;
        const int pasta = ArquivosDeSaida::prendePasta(ArquivosDeSaida::escritos(saida), &recusa);
        if (pasta < 0)
          return "pasta nao presa: " + recusa;
        eu.avisaEEspera();
        const std::string r = tipo.escreve(entradas, saida, 3.0f, pasta);
        ::close(pasta);
        return r;
      });
      ASSERT_TRUE(usuario.esperaAviso());
      // The working folder is the other user's and not sticky: its files are theirs to remove.
      ASSERT_EQ(comoUsuario(OUTRO, [&] {
                  return std::system(("rm -rf '" + m.trabalho + "'").c_str()) == 0 ? "ok" : "rm";
                }),
                "ok");
      ASSERT_EQ(comoUsuario(OUTRO, [&] { return ::symlink(m.casa.c_str(), m.trabalho.c_str()) == 0 ? "ok" : "symlink"; }),
                "ok");
      // Given to the superuser: a link the walk follows, so that only the folder held refuses.
      ASSERT_EQ(::lchown(m.trabalho.c_str(), 0, 0), 0);
      usuario.continua();
      const std::string r = usuario.resultado();
      EXPECT_EQ(r.compare(0, 5, "erro "), 0) << r;
      EXPECT_NE(r.find(saida), std::string::npos) << r;
      EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>())
          << "the private folder changed: " << r;
    }
}

// A file of the working folder written (as a horizon or a table is) while the other user swaps
// the folder for a link to the private folder right after the writer opened it to hold it,
// before its checks: in the private folder the file may be written, in the working folder the
// writer holds the user protected it against writing (0444). Either the folder stays swapped,
// or the other user swaps it back just after the writer's last check (its access check of the
// file), so that the path leads again to the folder held. The checks look at the folder held:
// the writing is refused naming the file; neither the protected file nor the private folder
// changes.
TEST(PastaTrocada, ArquivoRecusadoQuandoAPastaVerificadaNaoEAPresa)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid e protected_symlinks mudado");
  ProtecaoDeLigacoes protecao;
  for (const bool desfaz : {false, true})
    for (const Caso& c : CASOS) {
      SCOPED_TRACE(c.nome() + (desfaz ? ", desfeita depois da verificacao" : ", trocada ate o fim"));
      ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
      Mundo m(c.pegajosa, c.comumDoOutro);
      ASSERT_EQ(m.prepara(), "ok");
      const std::string notas = m.trabalho + "/notas.txt";
      ASSERT_EQ(comoUsuario(USUARIO, [&] {
                  escreveArquivo(m.casa + "/notas.txt", "notas privadas\n");
                  escreveArquivo(notas, "notas protegidas\n");
                  return std::string(::chmod(notas.c_str(), 0444) == 0 ? "ok" : "chmod");
                }),
                "ok");
      const auto privado = estadoDaPasta(m.casa);
      const auto trabalho = estadoDaPasta(m.trabalho);
      Filho usuario(USUARIO, [&](Filho& eu) {
        aoPrenderAPasta = [&eu] { eu.avisaEEspera(); };
        if (desfaz) {
          arquivoVerificado = "notas.txt";
          aposVerificarArquivo = [&eu] { eu.avisaEEspera(); };
        }
        std::string erro;
        const bool gravado =
            GravacaoArquivo::grava(notas, [](FILE* f) { return std::fputs("notas novas\n", f) >= 0; }, &erro);
        if (aoPrenderAPasta)
          return std::string("o escritor nao prendeu a pasta");
        return gravado ? std::string("gravado") : "erro " + erro;
      });
      ASSERT_TRUE(usuario.esperaAviso());
      ASSERT_EQ(m.troca(c.ligacaoDaRaiz()), "ok");
      usuario.continua();
      if (desfaz && c.ligacaoDaRaiz()) {
        // (Where the link stays the other user's it is refused by name before any look at the
        // file.)
        ASSERT_TRUE(usuario.esperaAviso()) << "the writer never checked the file";
        ASSERT_EQ(m.desfazTroca(), "ok");
        usuario.continua();
      }
      const std::string r = usuario.resultado();
      EXPECT_EQ(r.compare(0, 5, "erro "), 0) << r;
      EXPECT_NE(r.find(notas), std::string::npos) << r;
      EXPECT_EQ(estadoDaPasta(m.casa), privado) << "the private folder changed";
      const auto depois = estadoDaPasta(desfaz && c.ligacaoDaRaiz() ? m.trabalho : m.velho);
      EXPECT_EQ(depois.size(), trabalho.size()) << "names came or went in the working folder";
      EXPECT_EQ(depois.count("notas.txt") != 0 ? depois.at("notas.txt") : std::string(), trabalho.at("notas.txt"))
          << "the protected file was written over";
    }
}

namespace {

// The names of the project's own tables, in its order.
std::string tabelasDoProjeto(const Projeto& p)
{
  std::string nomes;
  for (int i = Projeto::NUMERO_LUTS_PADRAO; i < p.getLuts1D()->getNumero(); ++i)
    nomes += std::string(nomes.empty() ? "" : " ") + p.getLuts1D()->get(i)->getNome();
  return nomes;
}

} // namespace

// The working project opened ("Abrir") while the other user swaps its folder for a link to the
// private folder, at every file the load reads in turn (the project's file, its grid, each
// object's file), and before the load: the load reads every file from the folder held when it
// began, so the project loaded is the working one whole, with none of the private project's
// objects, and "Salvar" writes it back into that folder (now renamed away); the private folder
// keeps its bytes and names. Swapped before the load, the other user's link is refused by name.
// In the other user's shared folder the link is given to the superuser, a link the walk follows:
// only the folder held keeps the two projects apart.
TEST(PastaTrocada, CargaLeSoAPastaPresaEmCadaArquivo)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setuid");
  const std::vector<Caso> casos = {{"1", true, false}, {"1", false, true}};
  // The files of the load, as it opens them.
  std::vector<std::string> arquivos;
  {
    Mundo m(true, false);
    ASSERT_EQ(m.prepara(), "ok");
    const std::string lidos = comoUsuario(USUARIO, [&] {
      std::string r;
      FonteDoProjeto::setAntesDeAbrir([&](const std::string& c) { r += c + "\n"; });
      Projeto p((m.trabalho + "/campo.pcq").c_str(), "", Projeto::LEITURA);
      return r;
    });
    for (size_t i = 0, f; (f = lidos.find('\n', i)) != std::string::npos; i = f + 1)
      arquivos.push_back(GravacaoArquivo::nomeDe(lidos.substr(i, f - i)));
    ASSERT_GE(arquivos.size(), 4u) << lidos;
  }
  for (const Caso& c : casos)
    for (int k = -1; k < static_cast<int>(arquivos.size()); ++k) {
      const bool antes = k < 0;
      if (antes && c.comumDoOutro)
        continue; // the superuser's link followed before the load leads to the private project, as meant
      SCOPED_TRACE(c.nome() + ", trocada " + (antes ? std::string("antes da carga") : "ao abrir " + arquivos[k]));
      Mundo m(c.pegajosa, c.comumDoOutro);
      ASSERT_EQ(m.prepara(), "ok");
      const auto privado = estadoDaPasta(m.casa);
      Filho usuario(USUARIO, [&](Filho& eu) {
        int n = 0;
        FonteDoProjeto::setAntesDeAbrir([&](const std::string&) {
          if (n++ == k)
            eu.avisaEEspera();
        });
        if (antes)
          eu.avisaEEspera();
        Projeto p((m.trabalho + "/campo.pcq").c_str(), "", Projeto::ESCRITA);
        FonteDoProjeto::setAntesDeAbrir(nullptr);
        const std::string tabelas = tabelasDoProjeto(p);
        p.adicionaLut1D(novaLut1D("tabela_nova"));
        p.salva();
        return tabelas;
      });
      ASSERT_TRUE(usuario.esperaAviso());
      ASSERT_EQ(m.troca(c.ligacaoDaRaiz()), "ok");
      usuario.continua();
      const std::string r = usuario.resultado();
      EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>()) << "the private folder changed";
      if (antes) {
        EXPECT_EQ(r.compare(0, 5, "erro "), 0) << r;
        EXPECT_NE(r.find("ligacao simbolica " + m.trabalho + ", do uid 61002"), std::string::npos) << r;
        continue;
      }
      EXPECT_EQ(r, "tabela_antiga") << "the project loaded is not the working one whole and alone";
      EXPECT_FALSE(comOTexto(m.velho, "tabela_nova").empty()) << "the save did not land in the folder opened";
      EXPECT_TRUE(comOTexto(m.velho, "tabela_privada").empty()) << "the private project's table went into the working one";
    }
}

// The project's folder gone from its path for one look of one walk of "Abrir", at each walk in
// turn (the lock's, the load's, the recovery copy's): an open either holds the folder's lock or
// is refused; where the lock's walk found no folder and the load's found one, the path changed
// between the two, and the open is refused so ("A pasta do projeto mudou enquanto era aberta"):
// a writer never loads one folder while its lock holds none.
TEST(PastaTrocada, AbrirSemAPastaDaTravaRecusado)
{
  char modelo[] = "/tmp/tarn-trava-sem-pasta-XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string base = modelo, pasta = base + "/projeto", caminho = pasta + "/campo.pcq";
  ASSERT_EQ(::mkdir(pasta.c_str(), 0755), 0);
  {
    Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 2, 1, 1, 2, 1, 0.0f, 28.0f, 4.0f));
    p.adicionaLut1D(novaLut1D("tabela_salva"));
    p.salva();
  }
  entradaSumida = "projeto";
  caminhoSumido = pasta;
  int mudou = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE("a " + std::to_string(k) + "a olhada no nome da pasta sem ela");
    sumirNaVez = k;
    vezesDaEntrada = 0;
    std::string r;
    try {
      Projeto p(caminho.c_str(), "", Projeto::ESCRITA);
      struct stat s;
      r = ::lstat((pasta + "/" + TravaProjeto::ARQUIVO).c_str(), &s) == 0 ? "com trava" : "sem trava";
      if (r == "com trava") {
        EXPECT_EQ(tabelasDoProjeto(p), "tabela_salva");
      }
    } catch (const ExcecaoBase& e) {
      r = e.getMensagem();
    }
    const bool sumiu = vezesDaEntrada >= k;
    sumirNaVez = 0;
    if (!sumiu)
      break;
    EXPECT_NE(r, "sem trava") << "a writer loaded the project without its folder's lock";
    if (r.find(caminho) != std::string::npos && r.find("A pasta do projeto mudou enquanto era aberta.") != std::string::npos)
      ++mudou;
    ASSERT_LT(k, 50);
  }
  EXPECT_GE(mudou, 1) << "no open was refused for the lock's walk finding no folder";
  entradaSumida.clear();
  std::system(("rm -rf '" + base + "'").c_str());
}

// The other user swaps the working folder for a link to the private folder and back, over and
// over (a second process), while the user opens the working project and saves it, again and
// again: with protected_symlinks 0 and 1, in the system's or the other user's folder everyone may
// write, sticky or not, and in the other user's team folder (2775). Each open loads the working
// project whole and only it, or is refused (the link named, or the project not found between
// the renames); every save lands in the working folder; the private folder stays as it was. On
// ext4 (an image through a loop device), on tmpfs, and on a folder served again through bindfs
// (a FUSE file system), each mounted by the test and unmounted at its end, one test each.
namespace {

void abrirESalvarDuranteTrocas(const std::string& onde, int TENTATIVAS)
{
  for (const char* valor : {"0", "1"}) {
    // Held at the value by every test that runs cases of it, side by side.
    ProtecaoDeLigacoes protecao(valor);
    ASSERT_EQ(ProtecaoDeLigacoes::le(), valor);
    for (const Caso& c : casosDaMatriz()) {
      if (std::string(c.protecao) != valor)
        continue;
      SCOPED_TRACE(c.nome());
      equipeDosUsuarios = c.equipe ? EQUIPE : 0;
      Mundo m(c.pegajosa, c.comumDoOutro, c.equipe, onde);
      ASSERT_EQ(m.prepara(), "ok");
      const auto privado = estadoDaPasta(m.casa);
      struct stat trabalho;
      ASSERT_EQ(::stat(m.trabalho.c_str(), &trabalho), 0);
      TrocasSemParar trocas(m);
      ASSERT_TRUE(trocas.isAtivas());
      const std::string r = comoUsuario(USUARIO, [&] {
        int carregados = 0;
        std::string falhas;
        // Until as many saves as asked, with a bound: an open refused is tried again. Where the
        // swaps leave an open few chances, it goes on (to a far bound) until one load got through.
        for (int i = 0; (carregados < TENTATIVAS && i < 20 * TENTATIVAS) || (carregados == 0 && i < 5000); ++i) {
          try {
            Projeto p((m.trabalho + "/campo.pcq").c_str(), "", Projeto::ESCRITA);
            const std::string tabelas = tabelasDoProjeto(p);
            if (tabelas.find("tabela_privada") != std::string::npos || tabelas.find("tabela_antiga") != 0)
              return "misturado: " + tabelas;
            p.adicionaLut1D(novaLut1D("tabela_nova_" + std::to_string(i)));
            p.salva();
            ++carregados;
          } catch (const ExcecaoBase& e) {
            if (!recusadaPelasTrocas(e.getMensagem()))
              falhas += std::string("\n") + e.getMensagem();
          }
        }
        return "carregados " + std::to_string(carregados) + falhas;
      });
      equipeDosUsuarios = 0;
      ASSERT_EQ(trocas.para(), "");
      // A case whose opens were all refused would show nothing of the load.
      EXPECT_EQ(r.compare(0, 11, "carregados "), 0) << r;
      EXPECT_GE(std::atoi(r.c_str() + std::min<size_t>(r.size(), 11)), 1) << r;
      EXPECT_EQ(r.find('\n'), std::string::npos) << "a load failed for another reason: " << r;
      EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>()) << "the private folder changed";
      struct stat agora;
      ASSERT_EQ(::stat(m.trabalho.c_str(), &agora), 0);
      EXPECT_TRUE(PastaPresa::mesma(agora, trabalho));
      EXPECT_TRUE(comOTexto(m.trabalho, "tabela_privada").empty()) << "the private project's table went into the working one";
      const std::string lido = comoUsuario(USUARIO, [&] {
        Projeto p((m.trabalho + "/campo.pcq").c_str(), "", Projeto::LEITURA);
        return tabelasDoProjeto(p);
      });
      EXPECT_EQ(lido.compare(0, 13, "tabela_antiga"), 0) << lido;
      EXPECT_EQ(lido.find("tabela_privada"), std::string::npos) << lido;
    }
  }
}

} // namespace

TEST(PastaTrocada, AbrirESalvarDuranteTrocasSemPararEmExt4)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios, protected_symlinks e a montagem");
  Montagem m;
  const std::string falta = m.monta("ext4");
  if (!falta.empty())
    FALTA_REQUISITO(falta);
  abrirESalvarDuranteTrocas(m.ponto, 12);
}

TEST(PastaTrocada, AbrirESalvarDuranteTrocasSemPararEmTmpfs)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios, protected_symlinks e a montagem");
  Montagem m;
  const std::string falta = m.monta("tmpfs");
  if (!falta.empty())
    FALTA_REQUISITO(falta);
  abrirESalvarDuranteTrocas(m.ponto, 6);
}

TEST(PastaTrocada, AbrirESalvarDuranteTrocasSemPararEmBindfs)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios, protected_symlinks e a montagem");
  Montagem m;
  const std::string falta = m.monta("bindfs");
  if (!falta.empty())
    FALTA_REQUISITO(falta);
  abrirESalvarDuranteTrocas(m.ponto, 3);
}

// A file of the held folder, as the load opens it: in the folder or a folder of it, a regular
// file only, no link followed (the file's or a folder's on the way, whoever owns it), never out
// of the folder, and a FIFO refused without waiting for a writer.
TEST(PastaPresa, DentroDaPastaNenhumaLigacaoEhSeguida)
{
  char modelo[] = "/tmp/tarn-dentro-XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string base = modelo, pasta = base + "/projeto", fora = base + "/fora";
  ASSERT_EQ(::mkdir(pasta.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(fora.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((pasta + "/objetos").c_str(), 0755), 0);
  escreveArquivo(pasta + "/campo.pcq", "proprio\n");
  escreveArquivo(pasta + "/objetos/h.ocq", "objeto\n");
  escreveArquivo(fora + "/h.ocq", "de fora\n");
  ASSERT_EQ(::symlink((fora + "/h.ocq").c_str(), (pasta + "/ligacao.ocq").c_str()), 0);
  ASSERT_EQ(::symlink(fora.c_str(), (pasta + "/atalho").c_str()), 0);
  ASSERT_EQ(::mkfifo((pasta + "/fifo.ocq").c_str(), 0644), 0);
  const int presa = PastaPresa::abre(pasta);
  ASSERT_GE(presa, 0);
  const struct {
    const char* nome;
    const char* lido; // null: refused
    int erro;
  } casos[] = {
      {"campo.pcq", "proprio\n", 0},        {"objetos/h.ocq", "objeto\n", 0},  {"./objetos//h.ocq", "objeto\n", 0},
      {"ligacao.ocq", nullptr, ELOOP},      {"atalho/h.ocq", nullptr, ELOOP},  {"../fora/h.ocq", nullptr, EACCES},
      {"objetos/../campo.pcq", nullptr, EACCES}, {"fifo.ocq", nullptr, EINVAL}, {"objetos", nullptr, EINVAL},
      {"nenhum.ocq", nullptr, ENOENT},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string motivo;
    FILE* f = abreStreamParaLeitura(presa, c.nome, &motivo);
    const int erro = errno;
    if (c.lido == nullptr) {
      EXPECT_EQ(f, nullptr);
      EXPECT_EQ(erro, c.erro) << motivo;
      EXPECT_FALSE(motivo.empty());
      if (f != nullptr)
        std::fclose(f);
      continue;
    }
    ASSERT_NE(f, nullptr) << motivo;
    char texto[64] = "";
    EXPECT_NE(std::fgets(texto, sizeof texto, f), nullptr);
    EXPECT_STREQ(texto, c.lido);
    std::fclose(f);
  }
  ::close(presa);
  std::system(("rm -rf '" + base + "'").c_str());
}
