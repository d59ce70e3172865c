#include "AberturaDoProjeto.h"

#include "LeituraAcompanhada.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The bytes of the project's own text files in its folder (the project file, the grid, the
// objects' files): what the open reads before the samples of the volumes it holds in memory.
int64_t bytesDosTextosDaPasta(const std::string& pasta)
{
  DIR* d = opendir(pasta.empty() ? "." : pasta.c_str());
  if (d == nullptr)
    return 0;
  int64_t bytes = 0;
  while (const dirent* e = readdir(d)) {
    const size_t n = std::strlen(e->d_name);
    auto termina = [&](const char* fim) {
      const size_t m = std::strlen(fim);
      return n > m && std::strcmp(e->d_name + n - m, fim) == 0;
    };
    struct stat st;
    if ((termina(".ocq") || termina(".pcq") || termina(".grid")) &&
        fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      bytes += st.st_size;
  }
  closedir(d);
  return bytes;
}

} // namespace

AberturaDoProjeto::AberturaDoProjeto(const std::string& c, const char* s, Projeto::Acesso a, Entrega e)
    : caminho(c), senha(s != nullptr ? s : ""), acesso(a), entregaA(std::move(e))
{
}

AberturaDoProjeto::AberturaDoProjeto(std::unique_ptr<Projeto> s, const CopiaDeRecuperacao& c, Projeto::Acesso a,
                                     EntregaDaCopia e)
    : acesso(a), salvo(std::move(s)), copia(new CopiaDeRecuperacao(c)), entregaDaCopia(std::move(e))
{
}

AberturaDoProjeto::~AberturaDoProjeto()
{
  std::fill(senha.begin(), senha.end(), '\0');
  // The copy's project reads from salvo and copia until it is loaded whole: it goes first.
  projeto.reset();
}

void AberturaDoProjeto::le()
{
  try {
    if (copia)
      projeto.reset(new Projeto(*salvo, *copia, acesso, Projeto::ATE_OS_VOLUMES));
    else {
      if (LeituraAcompanhada* leitura = LeituraAcompanhada::vigente()) {
        std::string pasta, base;
        Projeto::separaCaminho(caminho.c_str(), &pasta, &base);
        leitura->preve(bytesDosTextosDaPasta(pasta));
      }
      projeto.reset(new Projeto(caminho.c_str(), senha.c_str(), acesso, Projeto::ATE_OS_VOLUMES));
      // The saved state the recovery copy compares with and continues reads every file of the
      // save again: here, off the loop, with the folder held against other writers since the
      // read began. A read-only project keeps no copy.
      if (!projeto->isSomenteLeitura())
        projeto->notaBaseDoSalvo(
            CopiaDeRecuperacao::baseDoSalvo(projeto->getDiretorio(), projeto->getNome(), projeto->getPastaPresa()));
    }
  } catch (...) {
    falha = std::current_exception();
  }
}

void AberturaDoProjeto::entrega()
{
  if (copia)
    entregaDaCopia(std::move(projeto), falha, std::move(salvo), *copia);
  else
    entregaA(std::move(projeto), falha, caminho, senha.c_str(), acesso);
}
