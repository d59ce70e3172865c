// The recovery copy of a project lives in the folder the project was opened from, whatever is put
// at that folder's path while it is open. User A opens a project from a folder in a folder
// everyone may write; A also keeps a private project of the same name, with unsaved work in its
// own copy. Then the open folder's path is made to lead to the private one: user B renames the
// open folder away and puts a link to the private folder at its name, or root bind-mounts the
// private folder over the open one. A's copy is written, read, compared with the saved state and
// removed in the folder that was opened; the private project's copy and files stay as they were.
#include "ApoioArquivos.h"
#include "ApoioIsolado.h"
#include "ApoioPrograma.h"
#include "ApoioProjeto.h"
#include "ApoioRequisitos.h"
#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "Semente.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const uid_t USUARIO_A = 61031, USUARIO_B = 61032;

// f run as the user in a child process: what it answers ("" when all went well), or why the user
// could not be taken.
std::string comoUsuario(uid_t usuario, const std::function<std::string()>& f)
{
  int canal[2];
  if (pipe(canal) != 0)
    return "pipe";
  const pid_t filho = fork();
  if (filho == 0) {
    close(canal[0]);
    std::string r = "o usuario nao pode ser assumido";
    if (setgroups(0, nullptr) == 0 && setgid(usuario) == 0 && setuid(usuario) == 0) {
      umask(022);
      r = f();
    }
    (void)!write(canal[1], r.data(), r.size());
    _exit(0);
  }
  close(canal[1]);
  std::string r;
  char bloco[4096];
  for (ssize_t n; (n = read(canal[0], bloco, sizeof bloco)) > 0;)
    r.append(bloco, static_cast<size_t>(n));
  close(canal[0]);
  int estado = 0;
  waitpid(filho, &estado, 0);
  if (!WIFEXITED(estado))
    r += " (o processo do usuario terminou por um sinal)";
  return r;
}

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
