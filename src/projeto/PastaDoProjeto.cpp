/*
 * Checks whether a project's name and paths can be stored, and runs a save as one set of files.
 * The path is split into folder and name, and the checks answer a message for the user, empty when
 * there is no objection. grava then lists the object files of the previous project file, lets the
 * caller write the new files through a DestinoPasta, and confirms them together. Where pastaPresa
 * is not negative, the old project file is read relative to that descriptor, not through the path.
 */
#include "PastaDoProjeto.h"

#include "ArquivoGDVP.h"
#include "ArquivoVolumetrico.h"
#include "DestinoPasta.h"
#include "ExcecaoBase.h"
#include "GravacaoPasta.h"
#include "Lista.h"
#include "Selo.h"
#include "TextoPersistente.h"
#include "TravaProjeto.h"
#include "abreParaLeitura.h"
#include "textoFormatado.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const PastaDoProjeto::SUFIXO_LISTA = ".pcq.lista";

namespace {

// Both separators count, so a name listed as "C:\p\a.ocq" gives "a.ocq" here too.
std::string ultimoComponente(const std::string& caminho)
{
  size_t p = caminho.find_last_of("/\\");
  return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

bool terminaEm(const std::string& texto, const char* fim)
{
  size_t n = std::strlen(fim);
  return texto.size() >= n && texto.compare(texto.size() - n, n, fim) == 0;
}

// A regular file of the folder held, for reading: no link followed, no wait (a FIFO); null
// otherwise.
FILE* abreNaPasta(int pasta, const std::string& nome)
{
  const int fd = ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat s;
  if (fd < 0)
    return nullptr;
  // The check is made on the open descriptor, so what is tested is the very file that will be
  // read.
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns the descriptor and fclose closes it; only a failure leaves it to be
  // closed here.
  FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr)
    ::close(fd);
  return f;
}

// The object file names a project file lists (their last components), for the save to remove
// those the new project no longer uses.
std::vector<std::string> objetosListados(const std::string& caminho, int pastaPresa)
{
  // A project file that does not open gives an empty list: a first save has no old objects to
  // remove.
  std::vector<std::string> nomes;
  FILE* f = pastaPresa >= 0 ? abreNaPasta(pastaPresa, ultimoComponente(caminho)) : abreStreamParaLeitura(caminho);
  if (f == nullptr)
    return nomes;
  char linha[1024];
  while (TextoPersistente::leLinha(f, linha, sizeof linha) != nullptr) {
    std::string l = linha;
    // Lines are chosen by their ending alone, whatever section they stand in.
    if (terminaEm(l, ".ocq"))
      nomes.push_back(ultimoComponente(l));
  }
  std::fclose(f);
  return nomes;
}

} // namespace

// "/a/b.c/proj.v2.pcq" gives "/a/b.c/" and "proj.v2". A null path gives two empty strings.
void PastaDoProjeto::separaCaminho(const char* caminho, std::string* pasta, std::string* nome)
{
  std::string p = caminho != nullptr ? caminho : "";
  size_t s = p.find_last_of("/\\");
  *pasta = s == std::string::npos ? std::string() : p.substr(0, s + 1);
  // The extension is looked for only after the folder is cut off, so a dot in a folder's name cuts
  // nothing; without a dot the whole name stays.
  std::string resto = s == std::string::npos ? p : p.substr(s + 1);
  *nome = resto.substr(0, resto.rfind('.'));
}

std::string PastaDoProjeto::problemaDeLimite(const std::string& pasta, const std::string& nome)
{
  // The longest names a save writes: the list of the commit and the project file, each also
  // as a temporary; the folder's lock file.
  const std::string maisLongo = nome + SUFIXO_LISTA;
  const size_t sufixo = GravacaoPasta::tamanhoMaximoSufixo();
  // pathconf answers -1 when it fails or there is no fixed limit; NAME_MAX then stands in.
  long limiteNome = pathconf(pasta.empty() ? "." : pasta.c_str(), _PC_NAME_MAX);
  if (limiteNome <= 0)
    limiteNome = NAME_MAX;
  const std::string arquivo = GravacaoPasta::junta(pasta, nome + ".pcq");
  // A project's file names its folder and itself as paths a project of another system wrote too,
  // where a backslash separates folders: a name with one would not open again as itself.
  const bool barraInvertida = nome.find('\\') != std::string::npos;
  const std::string caractere = barraInvertida ? "uma barra invertida (\\)" : Selo::caractereQueNaoCabe(nome);
  if (!caractere.empty())
    return textoFormatado("Nome de projeto recusado: %s\nO nome tem %s, que %s: escolha outro nome.", arquivo.c_str(),
                          caractere.c_str(),
                          barraInvertida ? "a leitura de um projeto toma por separador de pastas"
                                         : "a lista de gravação do projeto não pode guardar");
  // The list's suffix takes 10 bytes: with a limit of 255 and a temporary suffix of 7, the name
  // may have 238.
  if (maisLongo.size() + sufixo > static_cast<size_t>(limiteNome))
    return textoFormatado("Nome de projeto longo demais: %s\nOs arquivos do projeto teriam nomes de mais de %ld bytes, "
                          "o limite do sistema; o nome pode ter até %ld bytes.",
                          arquivo.c_str(), limiteNome,
                          limiteNome - static_cast<long>(sufixo + std::strlen(SUFIXO_LISTA)));
  // The lock file's name does not grow with the project's, so for a short name its path may be the
  // longer one.
  const size_t caminho = std::max(GravacaoPasta::junta(pasta, maisLongo).size() + sufixo,
                                  GravacaoPasta::junta(pasta, TravaProjeto::ARQUIVO).size());
  // PATH_MAX counts the terminating null.
  if (caminho + 1 > static_cast<size_t>(PATH_MAX))
    return textoFormatado("Caminho de projeto longo demais: %s\nOs arquivos do projeto teriam caminhos de mais de %d "
                          "bytes, o limite do sistema.",
                          arquivo.c_str(), PATH_MAX - 1);
  return "";
}

std::string PastaDoProjeto::motivoCaminhoRecusado(const std::string& caminho)
{
  // The project file is read line by line, so a path with a line break would come back as two
  // entries.
  if (caminho.find_first_of("\r\n") == std::string::npos)
    return "";
  return textoFormatado("Caminho de arquivo recusado: \"%s\".\nO caminho tem uma quebra de linha, que o arquivo do "
                        "projeto não pode guardar: o projeto não abriria de novo.",
                        caminho.c_str());
}

// Every element of the list must be an ArquivoVolumetrico, since the cast is unchecked. The first
// path refused throws, before anything is written.
void PastaDoProjeto::verificaCaminhos(const Lista& arquivos)
{
  for (int i = 0; i < arquivos.getNumero(); ++i) {
    const ArquivoVolumetrico* a = static_cast<const ArquivoVolumetrico*>(arquivos.get(i));
    std::vector<std::string> caminhos = a->getArquivosLidos();
    caminhos.push_back(a->getNomeArquivo());
    if (const ArquivoGDVP* remoto = dynamic_cast<const ArquivoGDVP*>(a))
      caminhos.push_back(remoto->getCaminhoDescricao());
    for (const std::string& caminho : caminhos) {
      const std::string motivo = motivoCaminhoRecusado(caminho);
      if (!motivo.empty())
        throw ExcecaoBase((motivo + "\nO projeto não foi gravado: retire o arquivo do projeto.").c_str());
    }
  }
}

std::string PastaDoProjeto::recupera(const std::string& pasta, const std::string& nome,
                                     GravacaoConjunto::Observador* observador, int pastaPresa)
{
  return GravacaoPasta::recupera(pasta, nome + SUFIXO_LISTA, Selo::ehArquivoDoProjeto, observador, pastaPresa);
}

// The order matters: recovery may change which project file is in place, so it comes before the
// old list is read, and that list must be read before confirma replaces the file. If escreve
// throws, confirma is not reached.
void PastaDoProjeto::grava(const std::string& pasta, const std::string& base, bool recupera,
                           GravacaoConjunto::Observador* observador,
                           const std::function<void(DestinoDoProjeto&)>& escreve, int pastaPresa)
{
  const std::string caminhoProjeto = GravacaoPasta::junta(pasta, base + ".pcq");
  // The class name is needed because the parameter recupera hides the method.
  if (recupera)
    PastaDoProjeto::recupera(pasta, base, observador, pastaPresa);
  std::vector<std::string> antigos = objetosListados(caminhoProjeto, pastaPresa);
  GravacaoPasta g(pasta, base + SUFIXO_LISTA, Selo::ehArquivoDoProjeto, observador, pastaPresa);
  DestinoPasta destino(g);
  escreve(destino);
  g.confirma(antigos);
}
