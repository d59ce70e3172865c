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
#include "textoFormatado.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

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
ArquivoVolumetrico* abreSegY(JanelaArquivoSegY* janela, ObservadorVarredura* observador)
{
  if (!janela->isValido()) {
    // Without a sample count no trace can be found: said, not left as a dialog that never
    // opens.
    const SegY* leitor = janela->getSegY();
    mostraMensagem("Erro na criacao do arquivo SegY",
                   textoFormatado("Numero de amostras por traco nulo: o cabecalho binario diz %d (bytes 3221-3222) "
                                  "e o primeiro traco diz %d (bytes 115-116).",
                                  leitor->getNumAmostrasBinario(), leitor->getNumAmostrasPrimeiroTraco())
                       .c_str());
    return nullptr;
  }
  for (;;) {
    std::unique_ptr<SegY3D> varredura;
    try {
      if (janela->executa() != 0)
        return nullptr;
      SegY* leitor = janela->getSegY();
      if (ArquivoSegY::temAssinatura(leitor->getCabecalhoBinario()))
        return new ArquivoSegY(leitor);
      // A format or sample count the file cannot be read with is refused before the scan.
      ArquivoSegY::verificaLeitor(leitor);
      varredura.reset(new (std::nothrow) SegY3D(leitor));
      if (!varredura) {
        mostraMensagem("Leitor SegY", "Não foi possível criar estrutura de leitor segy");
        return nullptr;
      }
      varredura->setObservador(observador);
      // The scan is stepped here, its progress shown between steps; the close box and
      // "Cancela" end it.
      executaComJanelaCancela(varredura.get());
      ArquivoVolumetrico* arquivo = nullptr;
      std::string aviso;
      if (varredura->isIdentificado()) {
        arquivo = new ArquivoSegY(leitor, varredura.get());
        aviso = varredura->getAviso();
      }
      varredura.reset();
      // What the scan passed over is said, not kept silent.
      if (!aviso.empty())
        mostraMensagem("Arquivo SegY", aviso.c_str());
      if (arquivo != nullptr)
        return arquivo;
    } catch (ExcecaoBase& e) {
      varredura.reset();
      mostraMensagem("Erro na criacao do arquivo SegY", e.getMensagem());
    }
  }
}

// A multi-part file: its description, then the reading dialog on its first part, whose choices
// are applied to every part; a part that the choices put off the grid sends the user back to
// the dialog.
ArquivoVolumetrico* abreMultiSegY(const char* caminho)
{
  std::unique_ptr<ArquivoMultiSegY> multi;
  try {
    multi.reset(new ArquivoMultiSegY(caminho));
  } catch (ExcecaoBase& e) {
    mostraMensagem("Erro em Arquivo Volumetrico", e.getMensagem());
    return nullptr;
  }
  // The dialog reads the first part and counts the survey over all of them.
  std::vector<std::string> partes;
  for (int i = 0; i < multi->getNumPartes(); ++i)
    partes.push_back(multi->getEntrada(i).nomeArquivo);
  std::unique_ptr<JanelaArquivoSegY> janela(new JanelaArquivoSegY(partes));
  std::unique_ptr<SegY> leitor(janela->getSegY());
  for (;;) {
    try {
      if (janela->executa() != 0)
        return nullptr;
      multi->aplicaLeitor(leitor.get());
      // What the check passed over is said, as for a single file.
      const std::string aviso = multi->verificaPartes();
      if (!aviso.empty())
        mostraMensagem("Arquivo SegY", aviso.c_str());
      return multi.release();
    } catch (ExcecaoBase& e) {
      mostraMensagem("Erro em Arquivo Volumetrico", e.getMensagem());
    }
  }
}

} // namespace

ArquivoVolumetrico* criaArquivoVolumetrico(const char* caminho, ObservadorVarredura* observador)
{
  std::string extensao;
  if (caminho == nullptr || !extensaoDe(caminho, &extensao))
    return nullptr;
  if (extensao == "DVP") {
    try {
      return new ArquivoDVP(caminho);
    } catch (ExcecaoBase& e) {
      mostraMensagem("Erro em Arquivo Volumetrico", e.getMensagem());
      return nullptr;
    }
  }
  if (extensao == "MSY")
    return abreMultiSegY(caminho);
  if (extensao != "SEGY" && extensao != "SGY" && extensao.find("PARTE") == std::string::npos)
    return nullptr;

  std::unique_ptr<JanelaArquivoSegY> janela(new JanelaArquivoSegY(caminho));
  SegY* leitor = janela->getSegY();
  ArquivoVolumetrico* arquivo = abreSegY(janela.get(), observador);
  janela.reset();
  // The file took the reader over; without a file nothing else would ever free it.
  if (arquivo == nullptr)
    delete leitor;
  return arquivo;
}
