// The loopback remote file service of the tests and benchmarks (servidor_zep), run as a child
// process on 127.0.0.1: started with a folder tree, driven by commands, stopped by its pid. A
// server that cannot be started throws std::runtime_error. SERVIDOR_ZEP names the program.
#ifndef SERVIDORZEP_H
#define SERVIDORZEP_H

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Drops the broker's settings a developer's shell may carry (ORBtraceLevel, ORBendPoint ...):
// they would change the client and the server alike.
inline void limpaVariaveisOrb()
{
  std::vector<std::string> nomes;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "ORB", 3) == 0)
      nomes.push_back(std::string(*e, std::strchr(*e, '=') - *e));
  for (const std::string& n : nomes)
    unsetenv(n.c_str());
}

// Counts the server keeps.
struct ContagemZep {
  int projetos = -1, arquivos = -1, destroyProjeto = -1, destroyArquivo = -1;
};

class ServidorZep {
public:
  // Serves the tree at raiz on the port (0: a free one).
  explicit ServidorZep(const std::string& raiz_, int porta_ = 0) : raiz(raiz_), porta(porta_) { inicia(); }
  ServidorZep(const ServidorZep&) = delete;
  ServidorZep& operator=(const ServidorZep&) = delete;
  ~ServidorZep() { para(); }

  int getPorta() const { return porta; }
  std::string getPortaTexto() const { return std::to_string(porta); }
  pid_t getPid() const { return pid; }

  // Kills the server at once (SIGKILL), as a crash would.
  void mata()
  {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = -1;
    }
    fecha();
  }
  // Starts it again on the same port.
  void reinicia()
  {
    mata();
    inicia();
  }

  // One command; the lines of its answer before "ok".
  std::vector<std::string> comando(const std::string& linha)
  {
    std::vector<std::string> r;
    if (entrada == nullptr)
      return r;
    std::fprintf(entrada, "%s\n", linha.c_str());
    std::fflush(entrada);
    char buf[4096];
    while (std::fgets(buf, sizeof buf, saida) != nullptr) {
      std::string s(buf);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
      if (s == "ok")
        break;
      r.push_back(s);
    }
    return r;
  }
  void falha(const std::string& op, const std::string& tipo) { comando("falha " + op + " " + tipo); }
  // The requests since the last call.
  std::vector<std::string> log() { return comando("log"); }
  // The requests of one operation since the last log, with their arguments after "OP ".
  std::vector<std::string> pedidos(const std::string& op)
  {
    std::vector<std::string> r;
    for (const std::string& l : log())
      if (l.compare(0, op.size(), op) == 0 && (l.size() == op.size() || l[op.size()] == ' '))
        r.push_back(l.size() == op.size() ? std::string() : l.substr(op.size() + 1));
    return r;
  }
  ContagemZep contagem()
  {
    ContagemZep c;
    std::vector<std::string> r = comando("contagem");
    if (!r.empty())
      std::sscanf(r[0].c_str(), "projetos %d arquivos %d destroyProjeto %d destroyArquivo %d", &c.projetos,
                  &c.arquivos, &c.destroyProjeto, &c.destroyArquivo);
    return c;
  }

private:
  void inicia()
  {
    // A command sent to a server that has just died (killed by a test, or crashed) must fail as
    // a short answer, not end the test program by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int para_filho[2], do_filho[2];
    if (::pipe2(para_filho, O_CLOEXEC) != 0 || ::pipe2(do_filho, O_CLOEXEC) != 0)
      throw std::runtime_error("servidor_zep: no pipe");
    std::string textoPorta = std::to_string(porta);
    // Everything the child needs is made before the fork: the broker's threads may hold locks.
    std::vector<char*> ambiente;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "ORB", 3) != 0)
        ambiente.push_back(*e);
    ambiente.push_back(nullptr);
    const char* programa = SERVIDOR_ZEP;
    std::vector<char*> args = {const_cast<char*>(programa), const_cast<char*>(raiz.c_str())};
    if (porta > 0)
      args.push_back(const_cast<char*>(textoPorta.c_str()));
    args.push_back(nullptr);
    pid = ::fork();
    if (pid < 0)
      throw std::runtime_error("servidor_zep: no fork");
    if (pid == 0) {
      ::dup2(para_filho[0], 0);
      ::dup2(do_filho[1], 1);
      ::close(para_filho[1]);
      ::close(do_filho[0]);
      ::execve(programa, args.data(), ambiente.data());
      ::_exit(127);
    }
    ::close(para_filho[0]);
    ::close(do_filho[1]);
    entrada = ::fdopen(para_filho[1], "w");
    saida = ::fdopen(do_filho[0], "r");
    char linha[256] = "";
    int p = 0;
    if (std::fgets(linha, sizeof linha, saida) == nullptr || std::sscanf(linha, "porta %d", &p) != 1) {
      para();
      throw std::runtime_error(std::string("servidor_zep did not start: ") + linha);
    }
    porta = p;
  }
  void fecha()
  {
    if (entrada != nullptr)
      std::fclose(entrada);
    if (saida != nullptr)
      std::fclose(saida);
    entrada = saida = nullptr;
  }
  void para()
  {
    fecha();
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }

  std::string raiz;
  int porta;
  pid_t pid = -1;
  FILE* entrada = nullptr;
  FILE* saida = nullptr;
};

#endif
