#include "ConexaoGM.h"

#include "AcaoZep.h"
#include "ArquivoGM.h"
#include "textoFalhaServidor.h"
#include "zepOrb.h"
#include "zepTraducao.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <cstring>
#include <memory>

ConexaoGM::ConexaoGM() = default;

ConexaoGM::ConexaoGM(const char* servidor_, const char* porta_, const char* usuario_, const char* senha_)
    : servidor(servidor_ != nullptr ? servidor_ : ""), porta(porta_ != nullptr ? porta_ : ""),
      usuario(usuario_ != nullptr ? usuario_ : ""), senha(senha_ != nullptr ? senha_ : "")
{
  zepOrbInit(0, nullptr);
  // Connecting is one action: a server that falls silent holds it for the call timeout at most.
  AcaoZep::Vigente acao;
  std::unique_ptr<char[]> endereco(zepMakeCorbaloc(servidor.c_str(), porta.c_str()));
  // A server that does not answer in time is named to the user.
  auto semResposta = [this](zepapi::Exception* e) {
    if (!falhaPorTempo(e->getServerMessage()))
      return e;
    delete e;
    const std::string texto = textoFalhaServidor(zeptraducao::EXCECAO_TEMPO_ESGOTADO, servidor, porta);
    return new zepapi::Exception("ConexaoGM", "", texto.c_str());
  };
  try {
    sistemaArquivos = zepOpenFileSystem(endereco.get());
  } catch (zepapi::Exception* e) {
    throw semResposta(e);
  }
  int n = 0;
  char** nomes = nullptr;
  try {
    nomes = sistemaArquivos->getProjects(usuario.c_str(), senha.c_str(), &n);
  } catch (zepapi::Exception* e) {
    // A refusal is ignored, as before.
    zepapi::Exception* dada = semResposta(e);
    if (dada == e) {
      delete e;
    } else {
      delete sistemaArquivos;
      sistemaArquivos = nullptr;
      throw dada;
    }
  }
  if (nomes != nullptr) {
    for (int i = 0; i < n; ++i)
      delete[] nomes[i];
    delete[] nomes;
  }
}

ConexaoGM::~ConexaoGM()
{
  delete sistemaArquivos;
}

char** ConexaoGM::getProjetos(int* n)
{
  if (sistemaArquivos == nullptr || n == nullptr)
    return nullptr;
  try {
    return sistemaArquivos->getProjects(usuario.c_str(), senha.c_str(), n);
  } catch (zepapi::Exception* e) {
    delete e;
  } catch (...) {
  }
  return nullptr;
}

ArquivoGM* ConexaoGM::abreArquivo(const char* projeto, const char* caminho)
{
  if (sistemaArquivos == nullptr || projeto == nullptr || caminho == nullptr)
    return nullptr;
  // The failure of a later read names the file as the user chose it.
  const std::string escolhido = caminho;
  // The dialog's paths begin with the separator; the project wants them without it.
  if (caminho[0] == '/')
    ++caminho;
  // One action, the ending of a project opened for a file that fails included.
  AcaoZep::Vigente acao;
  try {
    std::unique_ptr<zepapi::ZEPProject> p(sistemaArquivos->openProject(usuario.c_str(), senha.c_str(), projeto));
    std::unique_ptr<zepapi::ZEPFile> f(p->getFile(caminho));
    ArquivoGM* a = new ArquivoGM(f.get(), p.get());
    f.release();
    p.release();
    a->setOrigem(projeto, escolhido, servidor, porta);
    return a;
  } catch (zepapi::Exception* e) {
    delete e;
  } catch (...) {
  }
  return nullptr;
}

zepapi::ZEPFileSystem* ConexaoGM::getSistemaArquivos()
{
  return sistemaArquivos;
}
