/*
 * Takes the user from a list of remote projects to an opened volume file: the project is picked,
 * then a path in it, then both are opened, the file's type is checked and an ArquivoGDVP is built
 * over them. Each step needs the result of the one before, and a failure or cancel at any of them
 * returns null. Remote failures arrive as exception pointers that the catching code must delete,
 * mostly through textoServidor, and the busy cursor is put back before each return.
 */
#include "escolheArquivoRemoto.h"

#include "AcaoZep.h"
#include "ArquivoGDVP.h"
#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "JanelaProjeto.h"
#include "kel.h"
#include "textoFormatado.h"
#include "zepFileDialog.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::string str(const char* texto)
{
  return texto ? texto : "";
}

// A text of the remote client (new[]) taken over.
std::string textoZep(char* texto)
{
  std::string s = texto ? texto : "";
  delete[] texto;
  return s;
}

// The server's message of a remote failure, quoted; the exception is deleted.
std::string textoServidor(zepapi::Exception* e)
{
  std::string s = std::string("\"") + str(e->getServerMessage()) + "\"";
  delete e;
  return s;
}

} // namespace

ArquivoVolumetrico* escolheArquivoRemoto(JanelaProjeto& janela, zepapi::ZEPFileSystem* sistema, const char* servidor,
                                         const char* porta, const char* usuario, const char* senhaRemota,
                                         const char* tituloTipo)
{
  janela.cursorOcupado();
  std::vector<std::string> projetos;
  try {
    int n = 0;
    char** nomes = sistema->getProjects(usuario, senhaRemota, &n);
    // The array and each name in it are owned here: a name is copied, then freed, and the array
    // goes last. A null array is skipped whatever the count says.
    for (int i = 0; i < n && nomes; ++i) {
      projetos.push_back(str(nomes[i]));
      delete[] nomes[i];
    }
    delete[] nomes;
  } catch (zepapi::Exception* e) {
    janela.cursorNormal();
    janela.mostraMensagem("Erro na obtenção da lista de projetos", "Galmora: " + textoServidor(e));
    return nullptr;
  }
  // These pointers borrow the text of projetos, which must not change while the list dialog uses
  // them.
  std::vector<const char*> itens;
  for (const std::string& p : projetos)
    itens.push_back(p.c_str());
  itens.push_back(nullptr);
  const int escolhido = KelListDialog(1, "Projetos", static_cast<int>(projetos.size()), itens.data(), 1, 64, 8,
                                      nullptr);
  // The range check covers a cancel and also an empty list, where no index is valid.
  if (escolhido < 0 || escolhido >= static_cast<int>(projetos.size())) {
    janela.cursorNormal();
    return nullptr;
  }
  const std::string nomeRemoto = projetos[static_cast<size_t>(escolhido)];

  std::string caminho;
  try {
    caminho = textoZep(zepFileDialog(servidor, porta, usuario, senhaRemota, nomeRemoto.c_str(), usuario, 0, nullptr));
  } catch (zepapi::Exception* e) {
    janela.cursorNormal();
    janela.mostraMensagem("Erro na obtenção do nome do arquivo", "Galmora: " + textoServidor(e));
    return nullptr;
  }
  janela.cursorNormal();
  // An empty path, which textoZep also makes of null, ends the choice without a message; a lone
  // "/" is answered with one.
  if (caminho.empty())
    return nullptr;
  if (caminho == "/") {
    KelMessage("Erro na obtenção do nome do arquivo", "Nenhum arquivo foi selecionado.");
    return nullptr;
  }
  // The file is asked of the project without the leading slash: "/a/b" becomes "a/b".
  const std::string relativo = caminho[0] == '/' ? caminho.substr(1) : caminho;

  janela.cursorOcupado();
  // Opening the chosen file is one action on the service: a server that falls silent holds it
  // for the call timeout at most, the ending of what it opened included.
  AcaoZep::Vigente acao;
  // Declared after acao and before remotoArquivo: on an early return the file is destroyed first,
  // then the project, both while the action is still in force.
  std::unique_ptr<zepapi::ZEPProject> remoto;
  try {
    remoto.reset(sistema->openProject(usuario, senhaRemota, nomeRemoto.c_str()));
  } catch (zepapi::Exception* e) {
    janela.mostraMensagem("Erro na abertura do projeto",
                textoFormatado("Projeto: %s\nGalmora: ", nomeRemoto.c_str()) + textoServidor(e));
    janela.cursorNormal();
    return nullptr;
  }
  std::unique_ptr<zepapi::ZEPFile> remotoArquivo;
  try {
    remotoArquivo.reset(remoto->getFile(relativo.c_str()));
  } catch (zepapi::Exception* e) {
    janela.mostraMensagem("Erro na abertura do arquivo",
                textoFormatado("Projeto: %s\nArquivo: %s\nGalmora: ", nomeRemoto.c_str(), caminho.c_str()) +
                    textoServidor(e) + "\n");
    janela.cursorNormal();
    return nullptr;
  }
  // Only DVP descriptions make a volume here (".cam" files included: nothing reads them).
  std::string tipo;
  // A failure to read the type is not shown by itself: tipo stays empty and the check below
  // refuses the file.
  try {
    tipo = textoZep(remotoArquivo->getFileType());
  } catch (zepapi::Exception* e) {
    delete e;
  }
  // Only the first three characters count, so "DVP" followed by anything passes, while a shorter
  // or empty type is refused.
  if (tipo.compare(0, 3, "DVP") != 0) {
    KelMessage(tituloTipo, "Tipo de arquivo invalido.");
    janela.cursorNormal();
    return nullptr;
  }
  ArquivoVolumetrico* arquivo = nullptr;
  try {
    // Both pointers are released before the constructor runs, so from here on this function no
    // longer deletes the project or the file.
    arquivo = new ArquivoGDVP(remoto.release(), remotoArquivo.release(), servidor, porta);
  } catch (ExcecaoBase& e) {
    janela.mostraMensagem("Arquivo", std::string("Erro na criacao do arquivo\n\"") + e.getMensagem() + "\"");
    janela.cursorNormal();
    return nullptr;
  }
  janela.cursorNormal();
  arquivo->setNome(textoFormatado("[GM][%s]%s", nomeRemoto.c_str(), relativo.c_str()).c_str());
  return arquivo;
}
