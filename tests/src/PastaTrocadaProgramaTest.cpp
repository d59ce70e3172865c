// The real program, as the user runs it under openbox: a project opened through "Abrir" from a
// folder another user made inside a folder everyone may write (the system's or the other
// user's, sticky or not), a change made; the other user then renames that folder away and puts
// a link to the user's private folder (0700, holding a project of the same name) at its name;
// "Sair", "Salvar o projeto?" answered "Sim". The save lands in the folder the project was
// opened from, and the private folder stays as it was (bytes, times, modes, no new name),
// whatever /proc/sys/fs/protected_symlinks says (0 and 1 in turn, restored after).
#include "ApoioProtecaoLigacoes.h"
#include "ApoioRequisitos.h"
#include "ApoioSessaoPrograma.h"

#include "GridVolumetrico.h"
#include "Projeto.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <string>

namespace {

const uid_t USUARIO_A = 61021, USUARIO_B = 61022;
// f run as the user in a child process: its exit status (255: the user could not be taken).
int comoUsuario(uid_t usuario, const std::function<int()>& f)
{
  const pid_t filho = fork();
  if (filho == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(usuario) != 0 || setuid(usuario) != 0)
      _exit(255);
    umask(022);
    _exit(f());
  }
  int estado = 0;
  waitpid(filho, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 254;
}

// Every entry of a folder with its bytes, mode, owner and times.
std::map<std::string, std::string> estadoDaPasta(const std::string& pasta)
{
  std::map<std::string, std::string> m;
  DIR* d = opendir(pasta.c_str());
  while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
    const std::string n = e->d_name, c = pasta + "/" + n;
    struct stat s;
    if (n == "." || n == ".." || lstat(c.c_str(), &s) != 0)
      continue;
    m[n] = std::to_string(s.st_mode) + " " + std::to_string(s.st_uid) + " " + std::to_string(s.st_ino) + " " +
           std::to_string(s.st_mtim.tv_sec) + "." + std::to_string(s.st_mtim.tv_nsec) + " " +
           (S_ISREG(s.st_mode) ? leArquivo(c) : std::string());
  }
  if (d != nullptr)
    closedir(d);
  return m;
}

class PastaTrocadaNoPrograma : public SessaoDoPrograma {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    REQUER(geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setpriv e protected_symlinks mudado");
    REQUER(preparaSessao(), "Xvfb, openbox e xdotool");
    protecao.reset(new ProtecaoDeLigacoes);
  }
  void TearDown() override
  {
    SessaoDoPrograma::TearDown();
    protecao.reset();
  }
  std::unique_ptr<ProtecaoDeLigacoes> protecao;
};

} // namespace

TEST_F(PastaTrocadaNoPrograma, SalvarNaoEscreveNaPastaPrivada)
{
  const struct {
    const char* protecao;
    bool pegajosa;
    bool comumDoOutro;
  } casos[] = {{"0", true, false}, {"1", false, false}, {"0", false, true}, {"1", true, true}};
  for (const auto& c : casos) {
    const std::string caso = std::string("protected_symlinks ") + c.protecao + (c.pegajosa ? ", sticky" : ", sem sticky") +
                             (c.comumDoOutro ? ", pasta do outro usuario" : ", pasta do sistema");
    SCOPED_TRACE(caso);
    ASSERT_TRUE(ProtecaoDeLigacoes::poe(c.protecao));
    const std::string raiz = pastaDoTesteLimpa("pasta_trocada_programa");
    for (std::string p = raiz; p.size() > 1; p = p.substr(0, p.rfind('/'))) {
      struct stat st;
      if (stat(p.c_str(), &st) == 0)
        chmod(p.c_str(), st.st_mode | 0111);
    }
    const std::string estado = raiz + "/estado_a", privada = raiz + "/privada", comum = raiz + "/comum",
                      trabalho = comum + "/trabalho", velho = comum + "/trabalho.velho";
    for (const std::string& p : {estado, privada}) {
      ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
      ASSERT_EQ(chown(p.c_str(), USUARIO_A, USUARIO_A), 0);
    }
    ASSERT_EQ(mkdir(comum.c_str(), 0700), 0);
    ASSERT_EQ(chmod(comum.c_str(), c.pegajosa ? 01777 : 0777), 0);
    if (c.comumDoOutro) {
      ASSERT_EQ(chown(comum.c_str(), USUARIO_B, USUARIO_B), 0);
    }
    ASSERT_EQ(comoUsuario(USUARIO_B, [&] { return mkdir(trabalho.c_str(), 0777) == 0 && chmod(trabalho.c_str(), 0777) == 0 ? 0 : 1; }), 0);
    for (const std::string& p : {privada, trabalho})
      ASSERT_EQ(comoUsuario(USUARIO_A,
                            [&] {
                              Projeto projeto("campo", p.c_str(), "Tempo",
                                              GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
                              projeto.salva();
                              return 0;
                            }),
                0);
    const auto privadaAntes = estadoDaPasta(privada);

    iniciaTela();
    iniciaPrograma(USUARIO_A, estado);
    abreProjeto(trabalho + "/campo.pcq");
    ASSERT_TRUE(projetoAberto(trabalho)) << caso;
    mudaProjeto();
    ASSERT_EQ(comoUsuario(USUARIO_B,
                          [&] {
                            return rename(trabalho.c_str(), velho.c_str()) == 0 &&
                                           symlink(privada.c_str(), trabalho.c_str()) == 0
                                       ? 0
                                       : 1;
                          }),
              0);
    salvaESai(caso);
    encerraTela();

    EXPECT_EQ(estadoDaPasta(privada), privadaAntes) << "the private folder changed";
    EXPECT_NE(leArquivo(velho + "/sementes.ocq").find("Numero_de_sementes = 1"), std::string::npos)
        << "the save did not land in the folder opened:\n"
        << leArquivo(velho + "/sementes.ocq");
    EXPECT_NE(leArquivo(privada + "/sementes.ocq").find("Numero_de_sementes = 0"), std::string::npos);
  }
}
