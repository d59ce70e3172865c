// The recovery copy of a project lives in the folder the project was opened from, whatever is put
// at that folder's path while it is open. User A opens a project from a folder in a folder
// everyone may write; A also keeps a private project of the same name, with unsaved work in its
// own copy. Then the open folder's path is made to lead to the private one: user B renames the
// open folder away and puts a link to the private folder at its name, or root bind-mounts the
// private folder over the open one, once; or B swaps the folder for the link and back over and
// over while A works (ApoioPastaTrocada.h), across protected_symlinks 0 and 1, the shared folders
// and ext4, tmpfs and bindfs. A's copy is written, read, compared with the saved state and
// removed in the folder that was opened; the private project's copy and files stay as they were.
#include "ApoioArquivos.h"
#include "ApoioIsolado.h"
#include "ApoioPastaTrocada.h"
#include "ApoioPrograma.h"
#include "ApoioProjeto.h"
#include "ApoioProtecaoLigacoes.h"
#include "ApoioRequisitos.h"
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "PastaPresa.h"
#include "Projeto.h"
#include "Semente.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const uid_t USUARIO_A = 61031, USUARIO_B = 61032;

std::string salvaComo(uid_t usuario, const std::string& pasta)
{
  return comoUsuario(usuario, [&] {
    Projeto projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
    projeto.salva();
    return std::string();
  });
}

#define CONFERE(condicao, texto)                                                                                       \
  do {                                                                                                                 \
    if (!(condicao))                                                                                                   \
      return std::string(texto);                                                                                       \
  } while (0)

// One case, in a mount namespace of its own: "" when A's copy stayed in the folder opened.
std::string casoDaTroca(const std::string& raiz, bool montagem)
{
  const std::string comum = raiz + "/comum", trabalho = comum + "/trabalho", velho = comum + "/trabalho.velho",
                    privada = raiz + "/privada", estado = raiz + "/estado_a";
  const std::string a = std::to_string(USUARIO_A);
  if (std::system(("mkdir -m 0777 '" + comum + "' && chmod 0777 '" + comum + "' && mkdir -m 0700 '" + privada +
                   "' '" + estado + "' '" + trabalho + "' && chown " + a + ":" + a + " '" + privada + "' '" +
                   estado + "' '" + trabalho + "'")
                      .c_str()) != 0)
    return "as pastas nao foram feitas";
  for (const std::string& p : {trabalho, privada}) {
    const std::string r = salvaComo(USUARIO_A, p);
    CONFERE(r.empty(), "o projeto de " + p + " nao foi salvo: " + r);
  }
  // A's unsaved work of the private project, in its own copy.
  std::string copiaPrivada;
  std::string r = comoUsuario(USUARIO_A, [&] {
    const std::vector<CopiaDeRecuperacao::Arquivo> arquivos = {{"campo.pcq", leArquivo(privada + "/campo.pcq")},
                                                               {"campo.grid", leArquivo(privada + "/campo.grid")},
                                                               {"nota.ocq", "do projeto privado\n"}};
    std::string erro;
    return CopiaDeRecuperacao::grava(privada, "campo", arquivos, &erro, CopiaDeRecuperacao::baseDoSalvo(privada, "campo"))
               ? std::string()
               : erro;
  });
  CONFERE(r.empty(), "a copia privada nao foi gravada: " + r);
  const auto privadaAntes = entradasDaPasta(privada);

  // A's session, told when to go on through a pipe, once the path was changed.
  int pronto[2], trocado[2];
  if (pipe(pronto) != 0 || pipe(trocado) != 0)
    return "pipe";
  const pid_t sessao = fork();
  if (sessao == 0) {
    close(pronto[0]);
    close(trocado[1]);
    const std::string resposta = comoUsuario(USUARIO_A, [&]() -> std::string {
      setenv("XDG_STATE_HOME", estado.c_str(), 1);
      const std::string caminho = trabalho + "/campo.pcq";
      Projeto p(caminho.c_str(), "", Projeto::ESCRITA);
      p.mantemRecuperacao();
      (void)!write(pronto[1], "p", 1);
      char c;
      if (read(trocado[0], &c, 1) != 1)
        return "a troca nao veio";
      p.adicionaSemente(new Semente(3, 4, 12.0f));
      p.getCopiaContinua()->tira();
      CONFERE(esperaAte([&] { return p.getCopiaContinua()->getEstado().escritas >= 1; }),
              "nenhuma copia foi escrita: " + p.getCopiaContinua()->getEstado().erro);
      CONFERE(sementesDaCopia(velho + "/campo.pcq.recuperacao", "campo") == 1,
              "a copia nao esta na pasta aberta (" + p.getCopiaContinua()->getEstado().onde + ")");
      // What Abrir weighs: the copy read in the folder held continues the save held.
      CopiaDeRecuperacao lida;
      CONFERE(lida.leEm(CopiaDeRecuperacao::caminho(trabalho, "campo"), "campo", p.getPastaPresa()) ==
                      CopiaDeRecuperacao::VALIDA &&
                  lida.abre("nota.ocq") == nullptr,
              "a copia lida pela pasta presa nao e a do projeto aberto");
      const CopiaDeRecuperacao::Base base = CopiaDeRecuperacao::baseDoSalvo(trabalho, "campo", p.getPastaPresa());
      CONFERE(lida.getBase().mesmaQue(base), "a copia nao continua o salvamento da pasta aberta");
      CONFERE(base.mesmaQue(CopiaDeRecuperacao::baseDoSalvo(velho, "campo")), "a base nao e a da pasta aberta");
      // At the end, and after a save, nothing of it goes to the private folder.
      std::string mensagem;
      CONFERE(p.guardaRecuperacao(&mensagem), "a copia do fim falhou: " + mensagem);
      CONFERE(sementesDaCopia(velho + "/campo.pcq.recuperacao", "campo") == 1, "a copia do fim nao esta na pasta aberta");
      p.salva();
      CONFERE(sementesDaCopia(velho + "/campo.pcq.recuperacao", "campo") == -1, "o salvamento nao removeu a copia");
      return std::string();
    });
    (void)!write(pronto[1], resposta.data(), resposta.size());
    _exit(0);
  }
  close(pronto[1]);
  close(trocado[0]);
  char c = 0;
  if (read(pronto[0], &c, 1) != 1)
    return "a sessao nao abriu o projeto";
  if (montagem) {
    // The folder opened stays reachable by a second name (a bind of it), the private one is then
    // mounted over its first.
    if (mkdir(velho.c_str(), 0755) != 0 || mount(trabalho.c_str(), velho.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(privada.c_str(), trabalho.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return "PULA: montar uma pasta sobre outra";
  } else {
    r = comoUsuario(USUARIO_B, [&] {
      return rename(trabalho.c_str(), velho.c_str()) == 0 && symlink(privada.c_str(), trabalho.c_str()) == 0
                 ? std::string()
                 : std::string("B nao trocou a pasta");
    });
    if (!r.empty())
      return r;
  }
  (void)!write(trocado[1], "t", 1);
  std::string resposta;
  char bloco[4096];
  for (ssize_t n; (n = read(pronto[0], bloco, sizeof bloco)) > 0;)
    resposta.append(bloco, static_cast<size_t>(n));
  int fim = 0;
  waitpid(sessao, &fim, 0);
  if (!resposta.empty())
    return resposta;
  if (entradasDaPasta(privada) != privadaAntes)
    return "a pasta privada mudou";
  return std::string();
}

} // namespace

TEST(CopiaPastaPresa, ACopiaFicaNaPastaAbertaQuandoOCaminhoLevaAOutra)
{
  REQUER(geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setpriv, e a montagem");
  const struct {
    const char* caso;
    bool montagem;
  } casos[] = {{"ligacao de outro usuario no lugar da pasta", false}, {"montagem sobre a pasta aberta", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string raiz = pastaDoTesteLimpa(c.montagem ? "copia_presa_montagem" : "copia_presa_ligacao");
    for (std::string p = raiz; p.size() > 1; p = p.substr(0, p.rfind('/'))) {
      struct stat st;
      if (stat(p.c_str(), &st) == 0)
        chmod(p.c_str(), st.st_mode | 0111);
    }
    const std::string r = isolado([&] { return casoDaTroca(raiz, c.montagem); });
    if (faltouRequisito(r)) {
      CASO_SEM_REQUISITO(c.caso, r.substr(6));
      continue;
    }
    EXPECT_EQ(r, "") << c.caso;
  }
}

// User A works on the working project while user B swaps its folder for a link to A's private
// folder and back, over and over. Each round A opens the working project for writing and is
// offered (as Abrir weighs it: SaidaERecuperacao) the copy the round before left, answers "Nao"
// (the copy removed), makes a change the running copy writes, saves (the copy removed), makes a
// change and undoes it (the copy written, then removed as the text is the saved one again), makes
// another change and ends without saving (the end's copy). A keeps a private project of the same
// name in a 0700 folder, with unsaved work in its own copy. Every open either is refused by the
// swaps or loads the working project; the copy offered is always the working project's own, of
// the round before; each copy is written, read, compared and removed in the folder held (or the
// state folder); the private folder, its project and its copy end byte for byte as they were.
namespace {

const std::string NOME = "campo";

// The names of every table the files of the copy hold (its project file's lines naming them).
std::string textoDaCopia(const CopiaDeRecuperacao& copia)
{
  std::string t;
  for (const CopiaDeRecuperacao::Arquivo& a : copia.getArquivos())
    t += a.nome + "\n" + a.conteudo + "\n";
  return t;
}

// What Abrir weighs for the project p: the copy beside it in the folder held and the one in the
// state folder named after that folder, each offered when it continues the save the folder holds
// now. The text of the copy offered ("" when none), the copies read in lidas (when given); false
// with why when one could not be weighed or was of another save.
bool copiaOferecida(const Projeto& p, const std::string& pasta, CopiaDeRecuperacao copias[2], std::string* oferecida,
                    std::string* erro, std::vector<CopiaDeRecuperacao*>* lidas = nullptr)
{
  const int presa = p.getPastaPresa();
  const CopiaDeRecuperacao::Base atual = CopiaDeRecuperacao::baseDoSalvo(pasta, NOME, presa);
  const std::string lugares[2] = {CopiaDeRecuperacao::caminho(pasta, NOME),
                                  CopiaDeRecuperacao::caminhoNoEstado(pasta, NOME, presa)};
  oferecida->clear();
  for (int k = 0; k < 2; ++k) {
    const CopiaDeRecuperacao::Estado e = copias[k].leEm(lugares[k], NOME, k == 0 ? presa : -1);
    if (e == CopiaDeRecuperacao::RECUSADA) {
      *erro = "copia recusada em " + lugares[k] + ": " + copias[k].getMotivo();
      return false;
    }
    if (e != CopiaDeRecuperacao::VALIDA)
      continue;
    if (!copias[k].getBase().mesmaQue(atual)) {
      *erro = "copia de outro salvamento em " + lugares[k];
      return false;
    }
    *oferecida += textoDaCopia(copias[k]);
    if (lidas != nullptr)
      lidas->push_back(&copias[k]);
  }
  return true;
}

// Whether a copy of the project is in the folder held (beside the project) or in the state folder.
bool haCopia(const Projeto& p, const std::string& pasta)
{
  CopiaDeRecuperacao copias[2];
  std::string oferecida, erro;
  return !copiaOferecida(p, pasta, copias, &oferecida, &erro) || !oferecida.empty();
}

// A's rounds (see above), as A: "rodadas <n>", then a line for each fault.
std::string rodadasDeA(const Mundo& m, int TENTATIVAS)
{
  const std::string caminho = m.trabalho + "/" + NOME + ".pcq";
  int rodadas = 0;
  std::string falhas, pendente; // the table of the unsaved work the last end left in the copy
  for (int i = 0; (rodadas < TENTATIVAS && i < 20 * TENTATIVAS) || (rodadas == 0 && i < 5000); ++i) {
    const std::string nova = "tabela_nova_" + std::to_string(i), naoSalva = "tabela_nao_salva_" + std::to_string(i);
    try {
      Projeto p(caminho.c_str(), "", Projeto::ESCRITA);
      CopiaDeRecuperacao copias[2];
      std::string oferecida, erro;
      std::vector<CopiaDeRecuperacao*> lidas;
      if (!copiaOferecida(p, m.trabalho, copias, &oferecida, &erro, &lidas))
        return "rodada " + std::to_string(i) + ": " + erro;
      if (oferecida.find("privad") != std::string::npos)
        return "rodada " + std::to_string(i) + ": a copia oferecida tem o trabalho privado:\n" + oferecida;
      if (pendente.empty() ? !oferecida.empty() : oferecida.find(pendente) == std::string::npos)
        return "rodada " + std::to_string(i) + ": esperada a copia com " + (pendente.empty() ? "nada" : pendente) +
               ", oferecida:\n" + oferecida;
      // "Nao": the copies of this save removed, where they were read.
      for (CopiaDeRecuperacao* c : lidas)
        if (!c->descarta())
          return "rodada " + std::to_string(i) + ": a copia nao foi removida de " + c->getCaminho();
      if (haCopia(p, m.trabalho))
        return "rodada " + std::to_string(i) + ": a copia ficou depois do Nao";
      pendente.clear();
      p.mantemRecuperacao();
      p.adicionaLut1D(novaLut1D(nova));
      p.getCopiaContinua()->tira();
      if (!esperaAte([&] { return p.getCopiaContinua()->getEstado().escritas >= 1; }))
        return "rodada " + std::to_string(i) + ": nenhuma copia escrita: " + p.getCopiaContinua()->getEstado().erro;
      {
        std::string texto;
        if (!copiaOferecida(p, m.trabalho, copias, &texto, &erro) || texto.find(nova) == std::string::npos)
          return "rodada " + std::to_string(i) + ": a copia nao esta na pasta presa nem na de estado (escrita em " +
                 p.getCopiaContinua()->getEstado().onde + ") " + erro;
      }
      p.salva();
      if (haCopia(p, m.trabalho))
        return "rodada " + std::to_string(i) + ": o salvamento nao removeu a copia";
      // A change made and undone: the copy of the change goes once the text, compared with the
      // saved files of the folder held, is theirs again.
      Lut1D* desfeita = novaLut1D(naoSalva);
      p.adicionaLut1D(desfeita);
      p.getCopiaContinua()->tira();
      if (!esperaAte([&] { return p.getCopiaContinua()->getEstado().escritas >= 2; }))
        return "rodada " + std::to_string(i) + ": nenhuma copia da mudanca: " + p.getCopiaContinua()->getEstado().erro;
      p.removeLut1D(desfeita);
      p.getCopiaContinua()->tira();
      if (!esperaAte([&] { return !haCopia(p, m.trabalho); }))
        return "rodada " + std::to_string(i) + ": a copia ficou com o texto igual ao salvo (" +
               p.getCopiaContinua()->getEstado().onde + ")";
      p.adicionaLut1D(novaLut1D(naoSalva));
      if (!p.guardaRecuperacao(&erro))
        return "rodada " + std::to_string(i) + ": a copia do fim falhou: " + erro;
      pendente = naoSalva;
      ++rodadas;
    } catch (const ExcecaoBase& e) {
      if (!recusadaPelasTrocas(e.getMensagem()))
        falhas += std::string("\n") + e.getMensagem();
    }
  }
  return "rodadas " + std::to_string(rodadas) + " " + pendente + falhas;
}

void copiaDuranteTrocas(const std::string& onde, int TENTATIVAS)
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
      // A's state folder, where a copy goes that cannot be kept beside its project.
      const std::string estado = m.base + "/estado";
      ASSERT_EQ(::mkdir(estado.c_str(), 0700), 0);
      ASSERT_EQ(::chown(estado.c_str(), USUARIO, USUARIO), 0);
      ::setenv("XDG_STATE_HOME", estado.c_str(), 1);
      // A's unsaved work on the private project, in its own copy.
      ASSERT_EQ(comoUsuario(USUARIO, [&] {
                  Projeto p((m.casa + "/" + NOME + ".pcq").c_str(), "", Projeto::ESCRITA);
                  p.adicionaLut1D(novaLut1D("tabela_privada_nao_salva"));
                  std::string erro;
                  return p.guardaRecuperacao(&erro) ? std::string("ok") : erro;
                }),
                "ok");
      ASSERT_NE(leArquivo(CopiaDeRecuperacao::caminho(m.casa, NOME)).find("tabela_privada_nao_salva"),
                std::string::npos);
      const auto privado = estadoDaPasta(m.casa);
      struct stat trabalho;
      ASSERT_EQ(::stat(m.trabalho.c_str(), &trabalho), 0);
      TrocasSemParar trocas(m);
      ASSERT_TRUE(trocas.isAtivas());
      const std::string r = comoUsuario(USUARIO, [&] { return rodadasDeA(m, TENTATIVAS); });
      equipeDosUsuarios = 0;
      ASSERT_EQ(trocas.para(), "");
      // A case whose opens were all refused would show nothing of the copy.
      EXPECT_EQ(r.compare(0, 8, "rodadas "), 0) << r;
      EXPECT_GE(std::atoi(r.c_str() + std::min<size_t>(r.size(), 8)), 1) << r;
      EXPECT_EQ(r.find('\n'), std::string::npos) << "an open failed for another reason: " << r;
      EXPECT_EQ(mudados(privado, estadoDaPasta(m.casa)), std::vector<std::string>()) << "the private folder changed";
      struct stat agora;
      ASSERT_EQ(::stat(m.trabalho.c_str(), &agora), 0);
      EXPECT_TRUE(PastaPresa::mesma(agora, trabalho));
      EXPECT_TRUE(comOTexto(m.trabalho, "privad").empty()) << "the private work went into the working folder";
      EXPECT_TRUE(comOTexto(estado + "/tarn", "privad").empty()) << "the private work went into the state folder";
      // The last end's copy, of the last save, is there for the next Abrir.
      const std::string pendente = r.substr(0, r.find('\n')).substr(r.rfind(' ', r.find('\n')) + 1);
      const std::string ultima = comoUsuario(USUARIO, [&] {
        Projeto p((m.trabalho + "/" + NOME + ".pcq").c_str(), "", Projeto::ESCRITA);
        CopiaDeRecuperacao copias[2];
        std::string oferecida, erro;
        return copiaOferecida(p, m.trabalho, copias, &oferecida, &erro) ? oferecida : "erro " + erro;
      });
      EXPECT_NE(ultima.find(pendente), std::string::npos) << ultima;
      ::unsetenv("XDG_STATE_HOME");
    }
  }
}

} // namespace

TEST(CopiaPastaPresa, CopiaDuranteTrocasSemPararEmExt4)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios, protected_symlinks e a montagem");
  Montagem m;
  const std::string falta = m.monta("ext4");
  if (!falta.empty())
    FALTA_REQUISITO(falta);
  copiaDuranteTrocas(m.ponto, 6);
}

TEST(CopiaPastaPresa, CopiaDuranteTrocasSemPararEmTmpfs)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios, protected_symlinks e a montagem");
  Montagem m;
  const std::string falta = m.monta("tmpfs");
  if (!falta.empty())
    FALTA_REQUISITO(falta);
  copiaDuranteTrocas(m.ponto, 4);
}

TEST(CopiaPastaPresa, CopiaDuranteTrocasSemPararEmBindfs)
{
  REQUER(::geteuid() == 0, "o superusuario: os dois usuarios, protected_symlinks e a montagem");
  Montagem m;
  const std::string falta = m.monta("bindfs");
  if (!falta.empty())
    FALTA_REQUISITO(falta);
  copiaDuranteTrocas(m.ponto, 2);
}
