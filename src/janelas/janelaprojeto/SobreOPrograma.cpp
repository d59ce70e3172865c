/*
 * Builds the about text from fixed lines and the driver's OpenGL strings, then shows it in a
 * read-only field of a modal dialog. mostra calls texto, which makes the main view's context
 * current before glTexto queries it, and that context is still current when texto returns.
 */
#include "SobreOPrograma.h"

#include "kel.h"
#include "textoFormatado.h"

#include <GL/gl.h>

#include <string>

namespace {

// The release year the about box shows.
const int ANO_DA_VERSAO = 2026;
// The width of the lines of the OpenGL extensions in the about box.
const size_t LARGURA_EXTENSOES = 80;

// glGetString gives null when no context is current or the name is not accepted; the line then
// stays empty, since a std::string cannot be built from null.
std::string glTexto(GLenum nome)
{
  const GLubyte* s = glGetString(nome);
  return s ? reinterpret_cast<const char*>(s) : "";
}

int JanelaProjeto_ok_sobre_act(KelElement*)
{
  return KEL_RESULT_CLOSE;
}

} // namespace

SobreOPrograma::SobreOPrograma(JanelaProjeto& janela) : ParteDaJanelaProjeto(janela) {}

std::string SobreOPrograma::texto()
{
  // The strings of the main view's context: the one the program draws its scene with.
  tornaCorrenteVisualizacao();
  std::string texto = ":: Tarn - Visualizador para Controle de Qualidade de Dados Sísmicos 3D\n"
                      ":: Geofísica de Reservatórios\n"
                      ":: Morvath/Quenby\n";
  texto += textoFormatado(":: Versão 2_0_beta - %d\n", ANO_DA_VERSAO);
  texto += "-----\nInformações sobre a placa gráfica\n-----\n";
  texto += "Vendor:\n\t" + glTexto(GL_VENDOR) + "\n";
  texto += "Renderer:\n\t" + glTexto(GL_RENDERER) + "\n";
  texto += "Version:\n\t" + glTexto(GL_VERSION) + "\n";
  texto += "Extensions:\n";
  const std::string extensoes = glTexto(GL_EXTENSIONS);
  // The cut is by length alone, so a name may be split: 200 characters give lines of 80, 80 and
  // 40. An empty string gives no line.
  for (size_t i = 0; i < extensoes.size(); i += LARGURA_EXTENSOES)
    texto += extensoes.substr(i, LARGURA_EXTENSOES) + "\n";
  return texto;
}

void SobreOPrograma::mostra()
{
  KelElement* campo = KelMultiLine("multiline_act");
  KelSetAttributes(campo, "SIZE=400x200, SCROLLBAR=YES, EXPAND=YES, READONLY=YES, BORDER=YES");
  KelStoreAttribute(campo, "APPEND", texto().c_str());
  KelElement* ok = KelButton("    Ok    ", "JanelaProjeto_ok_sobre_act");
  KelSetFunction("JanelaProjeto_ok_sobre_act", KelToCallback(JanelaProjeto_ok_sobre_act));
  KelElement* caixa = KelDialog(KelVbox(campo, KelHbox(KelFill(), ok, KelFill(), nullptr), nullptr));
  KelSetAttribute(caixa, "RESIZE", "NO");
  KelSetAttribute(caixa, "TITLE", "Tarn");
  // Returns once the Ok callback answers KEL_RESULT_CLOSE; only then is the box destroyed.
  KelPopup(caixa, KEL_POS_MOUSE, KEL_POS_MOUSE);
  KelDestroy(caixa);
}
