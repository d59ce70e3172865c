#include "ArquivosDoProjeto.h"

#include "ArquivoVolumetrico.h"
#include "ArquivosDeSaida.h"
#include "GravacaoArquivo.h"
#include "Lista.h"
#include "Projeto.h"
#include "TravaProjeto.h"
#include "textoFormatado.h"

#include <cctype>
#include <string>

namespace {

std::string pastaDe(const std::string& caminho)
{
  const size_t barra = caminho.find_last_of("/\\");
  if (barra == std::string::npos)
    return ".";
  return barra == 0 ? "/" : caminho.substr(0, barra);
}

std::string nomeDe(const std::string& caminho)
{
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

bool comecaCom(const std::string& texto, size_t posicao, const char* inicio)
{
  return texto.compare(posicao, std::char_traits<char>::length(inicio), inicio) == 0;
}

// A name the project's save writes, replaces or removes in its folder: it ends in ".pcq",
// ".grid" or ".ocq" (in any case), or is the save's list or one of its temporaries (such a name
// followed by ".lista" or ".novo" and whatever comes after them); or the folder's lock file (or
// its temporary).
bool nomeDoProjeto(std::string nome)
{
  for (char& c : nome)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The lock file, and the one it is made under before it takes its name.
  if (nome == TravaProjeto::ARQUIVO || comecaCom(nome, 0, (std::string(TravaProjeto::ARQUIVO) + ".").c_str()))
    return true;
  for (const char* fim : {".pcq", ".grid", ".ocq"}) {
    const std::string f = fim;
    for (size_t p = nome.find(f); p != std::string::npos; p = nome.find(f, p + 1)) {
      const size_t depois = p + f.size();
      if (p > 0 && (depois == nome.size() || comecaCom(nome, depois, ".lista") || comecaCom(nome, depois, ".novo")))
        return true;
    }
  }
  return false;
}

} // namespace

std::string ArquivosDoProjeto::doProjeto(Projeto* projeto, const std::vector<std::string>& escritos)
{
  if (projeto == nullptr)
    return "";
  const std::string diretorio = projeto->getDiretorio();
  const std::string pastaProjeto = diretorio.empty() ? "." : diretorio;
  const Lista* arquivos = projeto->getArquivos();
  for (const std::string& escrito : escritos) {
    const std::string alvo = GravacaoArquivo::destino(escrito);
    if (nomeDoProjeto(nomeDe(alvo)) && ArquivosDeSaida::mesmoArquivo(pastaDe(alvo), pastaProjeto))
      return escrito;
    for (int i = 0; arquivos != nullptr && i < arquivos->getNumero(); ++i) {
      const ArquivoVolumetrico* arquivo = dynamic_cast<const ArquivoVolumetrico*>(arquivos->get(i));
      if (arquivo == nullptr)
        continue;
      for (const std::string& lido : arquivo->getArquivosLidos())
        if (ArquivosDeSaida::mesmoArquivo(alvo, lido) || ArquivosDeSaida::mesmoArquivo(escrito, lido))
          return escrito;
    }
  }
  return "";
}

std::string ArquivosDoProjeto::textoRecusa(Projeto* projeto, const std::string& arquivo)
{
  const std::string nome = projeto != nullptr ? std::string(projeto->getNome()) : std::string();
  return textoFormatado("O arquivo de saida nao pode ser um arquivo do projeto.\nO arquivo [%s] é usado pelo projeto %s.",
                        arquivo.c_str(), nome.c_str());
}
