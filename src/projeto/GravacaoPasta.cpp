#include "GravacaoPasta.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoBase.h"
#include "ExcecaoGravarArquivo.h"
#include "GravacaoArquivo.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char SUFIXO[] = ".novo";

bool terminaEm(const std::string& texto, const std::string& fim)
{
  return texto.size() >= fim.size() && texto.compare(texto.size() - fim.size(), fim.size(), fim) == 0;
}

// The lines of a small text file, without their line ends; empty when it does not open.
std::vector<std::string> leLinhas(const std::string& caminho, bool* abriu)
{
  std::vector<std::string> linhas;
  FILE* f = std::fopen(caminho.c_str(), "r");
  *abriu = f != nullptr;
  if (f == nullptr)
    return linhas;
  std::string linha;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      linhas.push_back(linha);
      linha.clear();
    } else if (c != '\r') {
      linha.push_back(static_cast<char>(c));
    }
  }
  if (!linha.empty())
    linhas.push_back(linha);
  std::fclose(f);
  return linhas;
}

// A name inside the folder: no separator, not the folder itself nor its parent.
bool nomeSimples(const std::string& nome)
{
  return !nome.empty() && nome != "." && nome != ".." && nome.find_first_of("/\\") == std::string::npos;
}

} // namespace

void (*GravacaoPasta::aposPasso)(int) = nullptr;
int GravacaoPasta::passos = 0;

void GravacaoPasta::setAposPasso(void (*funcao)(int passo))
{
  aposPasso = funcao;
  passos = 0;
}

void GravacaoPasta::passo()
{
  ++passos;
  if (aposPasso != nullptr)
    aposPasso(passos);
}

GravacaoPasta::GravacaoPasta(const std::string& pasta, const std::string& lista) : pasta(pasta), lista(lista) {}

GravacaoPasta::~GravacaoPasta()
{
  for (Aberto& a : abertos)
    std::fclose(a.arquivo);
  if (!confirmado)
    for (const std::string& nome : escritos)
      std::remove(junta(pasta, nome + SUFIXO).c_str());
}

std::string GravacaoPasta::junta(const std::string& pasta, const std::string& nome)
{
  if (pasta.empty())
    return nome;
  char fim = pasta.back();
  if (fim == '/' || fim == '\\')
    return pasta + nome;
  return pasta + "/" + nome;
}

FILE* GravacaoPasta::abre(const std::string& nome)
{
  std::string caminho = junta(pasta, nome + SUFIXO);
  escritos.push_back(nome);
  FILE* f = std::fopen(caminho.c_str(), "w");
  if (f == nullptr)
    throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), errno);
  abertos.push_back({f, nome});
  passo();
  return f;
}

void GravacaoPasta::fecha(FILE* arquivo)
{
  auto it = std::find_if(abertos.begin(), abertos.end(), [&](const Aberto& a) { return a.arquivo == arquivo; });
  if (it == abertos.end())
    return;
  std::string caminho = junta(pasta, it->nome + SUFIXO);
  abertos.erase(it);
  const int erro = GravacaoArquivo::fecha(arquivo);
  if (erro != 0)
    throw ExcecaoGravarArquivo(caminho.c_str(), erro);
  passo();
}

void GravacaoPasta::sincronizaPasta(const std::string& pasta)
{
  int fd = open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

void GravacaoPasta::confirma(const std::vector<std::string>& antigos)
{
  // The list names the files to move into place and, after a "-", the old ones to remove, so
  // that a reader can finish an interrupted commit.
  std::vector<std::string> obsoletos;
  for (const std::string& antigo : antigos)
    if (antigo != lista && std::find(escritos.begin(), escritos.end(), antigo) == escritos.end() &&
        std::find(obsoletos.begin(), obsoletos.end(), antigo) == obsoletos.end())
      obsoletos.push_back(antigo);
  FILE* f = abre(lista);
  for (const std::string& nome : escritos)
    if (nome != lista)
      std::fprintf(f, "%s\n", nome.c_str());
  for (const std::string& nome : obsoletos)
    std::fprintf(f, "-%s\n", nome.c_str());
  fecha(f);
  sincronizaPasta(pasta);
  std::string caminhoLista = junta(pasta, lista);
  if (std::rename(junta(pasta, lista + SUFIXO).c_str(), caminhoLista.c_str()) != 0)
    throw ExcecaoGravarArquivo(caminhoLista.c_str(), errno);
  confirmado = true;
  sincronizaPasta(pasta);
  passo();
  for (const std::string& nome : escritos)
    if (nome != lista) {
      std::rename(junta(pasta, nome + SUFIXO).c_str(), junta(pasta, nome).c_str());
      passo();
    }
  sincronizaPasta(pasta);
  for (const std::string& nome : obsoletos) {
    std::remove(junta(pasta, nome).c_str());
    passo();
  }
  std::remove(caminhoLista.c_str());
  sincronizaPasta(pasta);
  passo();
}

void GravacaoPasta::recupera(const std::string& pasta, const std::string& lista,
                             bool (*aceita)(const std::string& nome))
{
  std::string caminhoLista = junta(pasta, lista);
  bool abriu = false;
  std::vector<std::string> nomes = leLinhas(caminhoLista, &abriu);
  if (abriu) {
    // A received or damaged folder must not reach anything else: every line has to be a plain
    // name of the kind the writer lists before anything is removed or renamed.
    for (const std::string& linha : nomes) {
      if (linha.empty())
        continue;
      const std::string nome = !linha.empty() && linha[0] == '-' ? linha.substr(1) : linha;
      if (!nomeSimples(nome) || !aceita(nome))
        throw ExcecaoBase(("Lista de gravação do projeto inválida: " + caminhoLista + "\nA linha \"" + linha +
                           "\" não nomeia um arquivo do projeto; nenhum arquivo foi alterado.")
                              .c_str());
    }
    for (const std::string& nome : nomes) {
      if (nome.empty())
        continue;
      if (nome[0] == '-') {
        std::remove(junta(pasta, nome.substr(1)).c_str());
        continue;
      }
      std::string novo = junta(pasta, nome + SUFIXO);
      if (access(novo.c_str(), F_OK) == 0)
        std::rename(novo.c_str(), junta(pasta, nome).c_str());
    }
    sincronizaPasta(pasta);
    std::remove(caminhoLista.c_str());
  }
  DIR* d = opendir(pasta.empty() ? "." : pasta.c_str());
  if (d == nullptr)
    return;
  std::vector<std::string> restos;
  while (dirent* e = readdir(d)) {
    std::string nome = e->d_name;
    if (!terminaEm(nome, SUFIXO))
      continue;
    std::string base = nome.substr(0, nome.size() - (sizeof(SUFIXO) - 1));
    if (base == lista || aceita(base))
      restos.push_back(nome);
  }
  closedir(d);
  for (const std::string& nome : restos)
    std::remove(junta(pasta, nome).c_str());
}
