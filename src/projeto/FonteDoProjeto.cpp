#include "FonteDoProjeto.h"

#include "CopiaDeRecuperacao.h"
#include "NomesConjunto.h"
#include "abreParaLeitura.h"
#include "textoFormatado.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

std::function<void(const std::string&)>& antesDeAbrir()
{
  static std::function<void(const std::string&)> observador;
  return observador;
}

} // namespace

FonteDoProjeto::FonteDoProjeto(const CopiaDeRecuperacao* copia) : copia(copia) {}

FonteDoProjeto::~FonteDoProjeto()
{
  if (pastaPresa >= 0)
    ::close(pastaPresa);
}

void FonteDoProjeto::setAntesDeAbrir(std::function<void(const std::string&)> observador)
{
  antesDeAbrir() = std::move(observador);
}

bool FonteDoProjeto::prende(const std::string& p, int presa)
{
  if (pastaPresa >= 0)
    ::close(pastaPresa);
  pasta = p;
  motivo.clear();
  std::string recusa;
  pastaPresa = presa >= 0 ? ::fcntl(presa, F_DUPFD_CLOEXEC, 0) : NomesConjunto::abrePasta(pasta, &recusa);
  if (pastaPresa >= 0)
    return true;
  const int erro = errno;
  motivo = !recusa.empty() ? recusa : textoDoSistema(erro);
  errno = erro;
  return false;
}

FILE* FonteDoProjeto::abre(const std::string& caminho)
{
  if (antesDeAbrir())
    antesDeAbrir()(caminho);
  if (copia != nullptr) {
    const size_t p = caminho.find_last_of("/\\");
    if (FILE* f = copia->abre(p == std::string::npos ? caminho : caminho.substr(p + 1)))
      return f;
    // A copy holds every file a save writes; the one it lists and lacks is an object file the
    // load of the saved project left out, which stays in the folder as it is.
  }
  // A file of the folder: relative to it, whatever its path leads to now.
  if (pastaPresa >= 0 && caminho.compare(0, pasta.size(), pasta) == 0 && caminho.size() > pasta.size() &&
      caminho[pasta.size()] != '/')
    return abreStreamParaLeitura(pastaPresa, caminho.substr(pasta.size()), &motivo);
  return abreStreamParaLeitura(caminho, &motivo);
}

std::string FonteDoProjeto::textoDeAbertura(const std::string& caminho, int erro) const
{
  if (erro == ENOENT || erro == ENOTDIR)
    return textoFormatado("Arquivo \"%s\" nao encontrado.", caminho.c_str());
  // A link the walk refused is named, not taken for a file's permissions.
  if ((erro == EACCES || erro == EPERM) && (copia != nullptr || motivo.empty() || motivo == textoDoSistema(erro)))
    return textoFormatado("Arquivo \"%s\": sem permissão de leitura.", caminho.c_str());
  if (copia == nullptr && !motivo.empty())
    return textoFormatado("Arquivo \"%s\" não pôde ser aberto.\n%s", caminho.c_str(), motivo.c_str());
  return textoFormatado("Arquivo \"%s\" não pôde ser aberto: %s.", caminho.c_str(), std::strerror(erro));
}

std::string FonteDoProjeto::textoDoSistema(int erro)
{
  return std::string("Mensagem do sistema operacional:\n\"") + std::strerror(erro) + "\"";
}
