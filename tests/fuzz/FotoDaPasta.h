// The folders of the fuzz targets of the set writer and the recovery copy: what they plant in
// one, and what they compare of it before and after a run (every entry under it, as lstat sees
// it, with the bytes of its files).
#ifndef FOTODAPASTA_H
#define FOTODAPASTA_H

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// A file of these bytes and mode at the name (never through a link, never waiting on a FIFO an
// earlier change put at the name: nothing reads it, and the open would wait for good).
inline void escreve(const std::string& caminho, const std::string& conteudo, mode_t modo = 0644)
{
  const int fd = open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, modo);
  if (fd < 0)
    return;
  (void)!write(fd, conteudo.data(), conteudo.size());
  fchmod(fd, modo);
  close(fd);
}

inline int removeEntrada(const char* caminho, const struct stat*, int tipo, struct FTW*)
{
  if (tipo == FTW_DP)
    rmdir(caminho);
  else
    unlink(caminho);
  return 0;
}

// The folder and all under it, links removed, never followed.
inline void removeTudo(const std::string& caminho) { nftw(caminho.c_str(), removeEntrada, 16, FTW_DEPTH | FTW_PHYS); }

// A regular file's bytes (read without following a link or waiting on a pipe), a link's target;
// empty for any other entry.
inline std::string conteudoDe(const std::string& caminho, const struct stat& s)
{
  std::string r;
  if (S_ISREG(s.st_mode)) {
    const int fd = open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    char bloco[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, bloco, sizeof bloco)) > 0;)
      r.append(bloco, static_cast<size_t>(n));
    if (fd >= 0)
      close(fd);
  } else if (S_ISLNK(s.st_mode)) {
    char alvo[512];
    const ssize_t n = readlink(caminho.c_str(), alvo, sizeof alvo);
    r.append(alvo, static_cast<size_t>(std::max<ssize_t>(n, 0)));
  }
  return r;
}

// Every entry under the folder is given to anota(path, its lstat, the snapshot), which writes
// what it keeps of it and answers whether the walk goes into it (a folder).
template <class Anota>
void percorrePasta(const std::string& pasta, std::map<std::string, std::string>& r, Anota anota)
{
  DIR* d = opendir(pasta.c_str());
  if (d == nullptr)
    return;
  std::vector<std::string> nomes;
  while (const dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      nomes.push_back(e->d_name);
  closedir(d);
  for (const std::string& n : nomes) {
    const std::string c = pasta + "/" + n;
    struct stat s;
    if (lstat(c.c_str(), &s) == 0 && anota(c, s, r) && S_ISDIR(s.st_mode))
      percorrePasta(c, r, anota);
  }
}

#endif
