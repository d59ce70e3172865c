#include "FonteDoProjeto.h"

#include "CopiaDeRecuperacao.h"
#include "abreParaLeitura.h"
#include "textoFormatado.h"

#include <cerrno>
#include <cstring>

FonteDoProjeto::FonteDoProjeto(const CopiaDeRecuperacao* copia) : copia(copia) {}

FILE* FonteDoProjeto::abre(const std::string& caminho)
{
  if (copia != nullptr) {
    const size_t p = caminho.find_last_of("/\\");
    if (FILE* f = copia->abre(p == std::string::npos ? caminho : caminho.substr(p + 1)))
      return f;
    // A copy holds every file a save writes; the one it lists and lacks is an object file the
    // load of the saved project left out, which stays in the folder as it is.
  }
  return abreStreamParaLeitura(caminho, &motivo);
}

std::string FonteDoProjeto::textoDeAbertura(const std::string& caminho, int erro) const
{
  if (erro == ENOENT || erro == ENOTDIR)
    return textoFormatado("Arquivo \"%s\" nao encontrado.", caminho.c_str());
  if (erro == EACCES || erro == EPERM)
    return textoFormatado("Arquivo \"%s\": sem permissão de leitura.", caminho.c_str());
  if (copia == nullptr && !motivo.empty())
    return textoFormatado("Arquivo \"%s\" não pôde ser aberto.\n%s", caminho.c_str(), motivo.c_str());
  return textoFormatado("Arquivo \"%s\" não pôde ser aberto: %s.", caminho.c_str(), std::strerror(erro));
}
