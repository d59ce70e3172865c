/*
 * Records the identity of a file from its stat result, compares later results with it, and words
 * in Portuguese what differs when they disagree.
 */
#include "IdentidadeArquivo.h"

#include "textoFormatado.h"

IdentidadeArquivo::IdentidadeArquivo(const struct stat& st)
    : conhecida(true), dispositivo(st.st_dev), inode(st.st_ino), tamanho(st.st_size), segundos(st.st_mtim.tv_sec),
      nanossegundos(st.st_mtim.tv_nsec)
{
}

bool IdentidadeArquivo::isConhecida() const { return conhecida; }

bool IdentidadeArquivo::confere(const struct stat& st) const
{
  // All five values must agree; the nanoseconds tell apart two writes within the same second.
  return !conhecida || (dispositivo == static_cast<uint64_t>(st.st_dev) && inode == static_cast<uint64_t>(st.st_ino) &&
                        tamanho == st.st_size && segundos == st.st_mtim.tv_sec && nanossegundos == st.st_mtim.tv_nsec);
}

std::string IdentidadeArquivo::textoMudanca(const std::string& caminho, const std::string& descricao,
                                            const struct stat& st) const
{
  std::string mudanca;
  // The order decides which change is named: a replaced file is reported as such even if its size
  // differs too. The last branch assumes that confere has already answered false.
  if (dispositivo != static_cast<uint64_t>(st.st_dev) || inode != static_cast<uint64_t>(st.st_ino))
    mudanca = "outro arquivo foi posto no lugar do que foi lido";
  else if (tamanho != st.st_size)
    mudanca = textoFormatado("o arquivo mudou de tamanho (%lld bytes, antes %lld)", static_cast<long long>(st.st_size),
                             static_cast<long long>(tamanho));
  else
    mudanca = "o arquivo foi gravado de novo";
  // The description is named only when it is a different file from caminho.
  const std::string de = descricao == caminho ? std::string() : " (descrição " + descricao + ")";
  return textoFormatado("%s\n\nO arquivo mudou desde que o volume%s foi aberto: %s. Para ler o volume como ele "
                        "está agora, abra-o de novo (ou reabra o projeto).",
                        caminho.c_str(), de.c_str(), mudanca.c_str());
}
