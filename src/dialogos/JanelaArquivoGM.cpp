/*
 * Runs two dialogs in turn, the project list and then the remote file dialog, and opens the chosen
 * file over the caller's connection. The results of the previous choice are forgotten first, so
 * arquivo and caminho describe the latest run. A cancelled or failed step leaves arquivo null and
 * caminho empty.
 */
#include "JanelaArquivoGM.h"

#include "ArquivoGM.h"
#include "ConexaoGM.h"
#include "kel.h"
#include "zepFileDialog.h"
#include "zepTextoUtf8.h"
#include "zepapi/Exception.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

JanelaArquivoGM* JanelaArquivoGM::unica = nullptr;

JanelaArquivoGM::JanelaArquivoGM() : conexao(nullptr), arquivo(nullptr) {}

JanelaArquivoGM::~JanelaArquivoGM() = default;

JanelaArquivoGM* JanelaArquivoGM::instancia()
{
  if (unica == nullptr)
    unica = new JanelaArquivoGM();
  return unica;
}

ArquivoGM* JanelaArquivoGM::getArquivo()
{
  return arquivo;
}

ArquivoGM* JanelaArquivoGM::tomaArquivo()
{
  ArquivoGM* a = arquivo;
  arquivo = nullptr;
  return a;
}

const std::string& JanelaArquivoGM::getCaminho() const
{
  return caminho;
}

void JanelaArquivoGM::escolheArquivoRemoto(ConexaoGM* conexao_)
{
  conexao = conexao_;
  // The earlier file is dropped without being deleted, because it belongs to the caller.
  arquivo = nullptr;
  caminho.clear();
  if (conexao == nullptr)
    return;
  int n = 0;
  char** projetos = conexao->getProjetos(&n);
  if (projetos == nullptr)
    return;
  if (n > 0) {
    // The names as the screen shows them (the service may send Latin-1).
    std::vector<std::string> nomes;
    std::vector<const char*> itens;
    int largura = 32;
    for (int i = 0; i < n; ++i) {
      nomes.push_back(zepTextoUtf8(projetos[i]));
      largura = std::max(largura, static_cast<int>(std::strlen(projetos[i])));
    }
    // The pointers are taken after nomes is complete: a growing vector moves its strings and would
    // leave earlier pointers dangling.
    for (const std::string& s : nomes)
      itens.push_back(s.c_str());
    const int escolhido = KelListDialog(1, "Projetos", n, itens.data(), 1, largura, 8, nullptr);
    // An index outside the list means that no project was chosen.
    if (escolhido >= 0 && escolhido < n) {
      char* escolha = nullptr;
      try {
        escolha = zepFileDialog(conexao->getServidor(), conexao->getPorta(), conexao->getUsuario(),
                                conexao->getSenha(), projetos[escolhido], conexao->getUsuario(), 0, nullptr);
      } catch (zepapi::Exception* e) {
        // The client has written the failure on standard error; the choice gives none.
        delete e;
      }
      if (escolha != nullptr && escolha[0] != '\0') {
        arquivo = conexao->abreArquivo(projetos[escolhido], escolha);
        if (arquivo != nullptr)
          caminho = escolha;
      }
      delete[] escolha;
    }
  }
  // The names and their array are owned here and released whatever the user chose.
  for (int i = 0; i < n; ++i)
    delete[] projetos[i];
  delete[] projetos;
}
