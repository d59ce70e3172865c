#include "ArquivosDeSaida.h"

#include "ArquivoDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ArquivoVolumetrico.h"
#include "ExcecaoAbrirArquivoGravacao.h"
#include "GravacaoArquivo.h"
#include "PastaPresa.h"
#include "textoFormatado.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool existe(const std::string& caminho)
{
  struct stat s;
  return ::stat(caminho.c_str(), &s) == 0;
}

// The absolute path with "." and ".." resolved (the folder through the file system when it
// exists), folded to lower case.
std::string nomeDobrado(const std::string& caminho)
{
  std::string absoluto = caminho;
  if (absoluto.empty() || absoluto[0] != '/') {
    char atual[PATH_MAX];
    if (getcwd(atual, sizeof atual) != nullptr)
      absoluto = std::string(atual) + "/" + absoluto;
  }
  const size_t barra = absoluto.rfind('/');
  std::string pasta = absoluto.substr(0, barra + 1), nome = absoluto.substr(barra + 1);
  char real[PATH_MAX];
  if (realpath(pasta.c_str(), real) != nullptr)
    pasta = std::string(real) + "/";
  std::vector<std::string> partes;
  std::string parte;
  for (char c : pasta + nome + "/") {
    if (c != '/') {
      parte += c;
      continue;
    }
    if (parte == "..") {
      if (!partes.empty())
        partes.pop_back();
    } else if (!parte.empty() && parte != ".") {
      partes.push_back(parte);
    }
    parte.clear();
  }
  std::string dobrado;
  for (const std::string& p : partes)
    dobrado += "/" + p;
  for (char& c : dobrado)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return dobrado;
}

// Why an output's name is refused for a space at its start or its end (before its extension
// too); empty when it has none there. Such a space does not show among the folder's names and
// is typed by mistake: the file would look like another, or like the one it was meant to be.
std::string espacoNaPonta(const std::string& caminho)
{
  std::string base, extensao;
  separaCaminho(caminho, nullptr, &base, &extensao);
  const std::string nome = GravacaoArquivo::nomeDe(caminho);
  const char* porque = nullptr;
  if (!nome.empty() && nome.front() == ' ')
    porque = "o nome comeca com um espaco";
  else if (!nome.empty() && nome.back() == ' ')
    porque = "o nome termina com um espaco";
  else if (!extensao.empty() && !base.empty() && base.back() == ' ')
    porque = "o nome termina com um espaco (antes da extensao)";
  else
    return "";
  return ExcecaoAbrirArquivoGravacao((caminho + "\n\nNome de arquivo de saida invalido: " + porque +
                                      ". Um espaco no inicio ou no fim do nome nao se ve entre os nomes da pasta, e o "
                                      "arquivo pareceria ser outro: escolha um nome sem espacos no inicio ou no fim.")
                                         .c_str())
      .getMensagem();
}

} // namespace

std::vector<std::string> ArquivosDeSaida::escritos(const std::string& caminho)
{
  std::vector<std::string> arquivos{caminho};
  std::string extensao;
  separaCaminho(caminho, nullptr, nullptr, &extensao);
  if (extensao == "dvp") {
    arquivos.push_back(ArquivoDVP::caminhoDadosDe(caminho));
  } else if (extensao == "msy") {
    for (int n = 1;; ++n) {
      const std::string parte = ArquivoMultiSegY::caminhoParte(caminho, n);
      if (parte.empty())
        break;
      arquivos.push_back(parte);
      if (!existe(parte))
        break;
    }
  }
  return arquivos;
}

bool ArquivosDeSaida::mesmoArquivo(const std::string& a, const std::string& b)
{
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return nomeDobrado(a) == nomeDobrado(b);
}

std::string ArquivosDeSaida::lidoPelaEntrada(const std::vector<std::string>& escritos,
                                             const ArquivoVolumetrico* entrada)
{
  if (entrada == nullptr)
    return "";
  for (const std::string& lido : entrada->getArquivosLidos())
    for (const std::string& escrito : escritos)
      if (mesmoArquivo(escrito, lido))
        return escrito;
  return "";
}

std::string ArquivosDeSaida::textoRecusa(const std::string& arquivo)
{
  return textoFormatado("O arquivo de saida nao pode ser o arquivo de entrada.\nO arquivo [%s] é lido pela entrada.",
                        arquivo.c_str());
}

std::string ArquivosDeSaida::impedimento(const std::vector<std::string>& escritos)
{
  // The name the user chose comes first: the other files' names are made from it.
  for (const std::string& e : escritos) {
    const std::string recusa = espacoNaPonta(e);
    if (!recusa.empty())
      return recusa;
  }
  for (const std::string& e : escritos) {
    const std::string recusa = GravacaoArquivo::impedimento(e);
    if (!recusa.empty())
      return recusa;
  }
  return "";
}

int ArquivosDeSaida::prendePasta(const std::vector<std::string>& escritos, std::string* recusa)
{
  recusa->clear();
  if (escritos.empty())
    return -1;
  // The folder the writer puts the files in: where a link at the file's name leads.
  const std::string pasta = GravacaoArquivo::pastaDe(GravacaoArquivo::destino(escritos[0]));
  std::string ligacao;
  const int presa = PastaPresa::abre(pasta, &ligacao);
  if (presa < 0) {
    const int e = errno;
    *recusa = !ligacao.empty() ? ExcecaoAbrirArquivoGravacao((escritos[0] + "\n\n" + ligacao).c_str()).getMensagem()
                               : ExcecaoAbrirArquivoGravacao(escritos[0].c_str(), e).getMensagem();
  }
  return presa;
}

bool ArquivosDeSaida::entregaPasta(ArquivoVolumetrico* saida, int pasta)
{
  if (auto* dvp = dynamic_cast<ArquivoDVP*>(saida)) {
    dvp->usaPastaSaida(pasta);
    return true;
  }
  // A multi-part file is one too: its set of description and parts goes into the folder.
  if (auto* segy = dynamic_cast<ArquivoSegY*>(saida)) {
    segy->usaPastaSaida(pasta);
    return true;
  }
  return false;
}

std::string ArquivosDeSaida::perguntaSobrescrita(const std::vector<std::string>& escritos)
{
  // Each named as the file the writing replaces: where a link leads.
  std::vector<std::string> existentes;
  for (const std::string& e : escritos) {
    const std::string alvo = GravacaoArquivo::destino(e);
    struct stat s;
    if (::lstat(alvo.c_str(), &s) == 0)
      existentes.push_back(alvo);
  }
  if (existentes.empty())
    return "";
  if (existentes.size() == 1)
    return textoFormatado("O arquivo [%s] já existe.\nSobrescrever?", existentes[0].c_str());
  std::string lista;
  for (const std::string& e : existentes)
    lista += "[" + e + "]\n";
  return "Os arquivos\n" + lista + "já existem.\nSobrescrever?";
}
