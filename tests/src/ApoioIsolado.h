// Work run apart from the machine: as the first process of new mount and process namespaces, so
// that every mount it makes and every process it starts (a FUSE server, a writer left stopped)
// end with it, and it ends with the test process, whatever ends either.
#ifndef APOIOISOLADO_H
#define APOIOISOLADO_H

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// What f answers, run so. "PULA: <what is missing>" when the namespaces cannot be had (see
// ApoioRequisitos.h: REQUER_ISOLADO).
inline std::string isolado(const std::function<std::string()>& f)
{
  int canal[2];
  if (::pipe(canal) != 0)
    return "PULA: um pipe";
  const pid_t pai = ::getpid();
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto responde = [&](const std::string& r) {
      (void)!::write(canal[1], r.data(), r.size());
      ::_exit(0);
    };
    if (::getppid() != pai)
      ::_exit(1);
    if (::unshare(CLONE_NEWNS | CLONE_NEWPID) != 0)
      responde(std::string("PULA: namespaces de montagem e de processos (") + std::strerror(errno) +
               "): montar aqui mudaria a maquina");
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      responde(std::string("PULA: montagens privadas (") + std::strerror(errno) + ")");
    const pid_t primeiro = ::fork();
    if (primeiro == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const std::string r = f();
      (void)!::write(canal[1], r.data(), r.size());
      ::_exit(0);
    }
    int estado = 0;
    ::waitpid(primeiro, &estado, 0);
    ::_exit(0);
  }
  ::close(canal[1]);
  std::string r;
  char bloco[4096];
  for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
    r.append(bloco, static_cast<size_t>(n));
  ::close(canal[0]);
  int estado = 0;
  ::waitpid(filho, &estado, 0);
  return r;
}

#endif
