#include "criaArquivoVolumetrico.h"

#include "ArquivoDVP.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ExcecaoBase.h"
#include "JanelaArquivoSegY.h"
#include "SegY.h"
#include "SegY3D.h"
#include "executaComJanelaCancela.h"
#include "kel.h"
#include "mensagem.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// The text after the last '.', in upper case; a dot at the very start does not count.
bool extensaoDe(const char* caminho, std::string* extensao)
{
  const size_t n = std::strlen(caminho);
  for (size_t i = n; i-- > 1;) {
    if (caminho[i] == '.') {
      extensao->clear();
      for (const char* c = caminho + i + 1; *c; ++c)
        extensao->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*c))));
      return true;
    }
  }
  return false;
}

// The dialog's loop: a file, or null when the user cancelled or the scan could not be made.
ArquivoVolumetrico* abreSegY(JanelaArquivoSegY* janela)
{
  for (;;) {
    std::unique_ptr<SegY3D> varredura;
    try {
      if (janela->executa() != 0)
        return nullptr;
      SegY* leitor = janela->getSegY();
      if (ArquivoSegY::temAssinatura(leitor->getCabecalhoBinario()))
        return new ArquivoSegY(leitor);
      varredura.reset(new (std::nothrow) SegY3D(leitor));
      if (!varredura) {
        mostraMensagem("Leitor SegY", "Não foi possível criar estrutura de leitor segy");
        return nullptr;
      }
      // The scan is stepped here, its progress shown between steps; the close box and
      // "Cancela" end it.
      executaComJanelaCancela(varredura.get());
      ArquivoVolumetrico* arquivo = nullptr;
      if (varredura->isIdentificado())
        arquivo = new ArquivoSegY(leitor, varredura.get());
      varredura.reset();
      if (arquivo != nullptr)
        return arquivo;
    } catch (ExcecaoBase& e) {
      varredura.reset();
      mostraMensagem("Erro na criacao do arquivo SegY", e.getMensagem());
    }
  }
}

} // namespace

ArquivoVolumetrico* criaArquivoVolumetrico(const char* caminho)
{
  std::string extensao;
  if (caminho == nullptr || !extensaoDe(caminho, &extensao))
    return nullptr;
  if (extensao == "DVP" || extensao == "MSY") {
    try {
      if (extensao == "DVP")
        return new ArquivoDVP(caminho);
      return new ArquivoMultiSegY(caminho);
    } catch (ExcecaoBase& e) {
      mostraMensagem("Erro em Arquivo Volumetrico", e.getMensagem());
      return nullptr;
    }
  }
  if (extensao != "SEGY" && extensao != "SGY" && extensao.find("PARTE") == std::string::npos)
    return nullptr;

  std::unique_ptr<JanelaArquivoSegY> janela(new JanelaArquivoSegY(caminho));
  SegY* leitor = janela->getSegY();
  ArquivoVolumetrico* arquivo = abreSegY(janela.get());
  janela.reset();
  // The file took the reader over; without a file nothing else would ever free it.
  if (arquivo == nullptr)
    delete leitor;
  return arquivo;
}
