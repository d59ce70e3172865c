/*
 * Runs a parameter dialog whose callback pushes the typed values into the camera while the dialog
 * is still open. The dialog refers to its parameters by position in the format string, so the
 * numbers 0 to 7 used by the callback and the helpers must follow that string. estereo opens the
 * dialog on the kept values, the callback reads the live ones from the dialog's attributes, and
 * the camera's computed zero-parallax distance is written back into parameter 7.
 */
#include "VisaoEstereo.h"

#include "TarnCamera.h"
#include "kel.h"
#include "kelparamdlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The stereo dialog's values, kept from one opening to the next for the whole run.
struct ValoresEstereo {
  int ativa = 0;
  float paralaxeMinima = -1.5f;
  float paralaxeMaxima = 1.5f;
  float largura = 40.0f;
  float distancia = 60.0f;
  int solicita = 0;
  float zpsSolicitado = 0.0f;
  float zpsCalculado = 0.0f;
};

// The dialog gets the addresses of these fields, so they live in a function static and outlast
// each opening.
ValoresEstereo& valoresEstereo()
{
  static ValoresEstereo v;
  return v;
}

// Title lines (%t) take no number: "ZPS solicitado" is PARAM6, though it is the ninth line of the
// format.
KelElement* parametro(KelElement* dialogo, int i)
{
  return reinterpret_cast<KelElement*>(KelGetAttribute(dialogo, ("PARAM" + std::to_string(i)).c_str()));
}

KelElement* parte(KelElement* registro, const char* nome)
{
  return registro ? reinterpret_cast<KelElement*>(KelGetAttribute(registro, nome)) : nullptr;
}

// A missing value reads as 0, and so does text that atof cannot parse.
float valorReal(KelElement* dialogo, int i)
{
  const char* v = KelGetAttribute(parametro(dialogo, i), "VALUE");
  return v ? static_cast<float>(std::atof(v)) : 0.0f;
}

// "ACTIVE" of the parameter, of its control and, when it has one, of its second control.
void ativaParametro(KelElement* dialogo, int i, bool ativo, bool auxiliar)
{
  const char* v = ativo ? "YES" : "NO";
  KelElement* r = parametro(dialogo, i);
  KelSetAttribute(r, "ACTIVE", v);
  KelSetAttribute(parte(r, "CONTROL"), "ACTIVE", v);
  if (auxiliar)
    KelSetAttribute(parte(r, "AUXCONTROL"), "ACTIVE", v);
}

void ativaZps(KelElement* dialogo, bool ativo)
{
  ativaParametro(dialogo, 6, ativo, true);
  ativaParametro(dialogo, 7, ativo, false);
}

// The dialog's parallax, width and distance applied to the camera with the zero-parallax
// setting, the view fitted, and the computed distance shown.
void aplicaEstereo(KelElement* dialogo, ScnCamera* camera, float zps)
{
  const float pmin = valorReal(dialogo, 1), pmax = valorReal(dialogo, 2);
  std::printf("pmin: %g    pmax: %g\n", static_cast<double>(pmin), static_cast<double>(pmax));
  std::fflush(stdout);
  camera->setParallax(pmin, pmax);
  camera->setWidthDistance(valorReal(dialogo, 3), valorReal(dialogo, 4));
  camera->setZps(zps);
  // The fit comes after all the settings, and the computed distance is asked of the camera only
  // after it, so that the number shown belongs to the values just applied.
  camera->fit();
  char texto[64];
  std::snprintf(texto, sizeof texto, "%g", static_cast<double>(camera->getZeroParallaxDistance()));
  KelElement* r = parametro(dialogo, 7);
  KelStoreAttribute(r, "VALUE", texto);
  KelSetAttribute(parte(r, "CONTROL"), "VALUE", texto);
}

} // namespace

VisaoEstereo::VisaoEstereo(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

int VisaoEstereo::callbackEstereo(KelElement* dialogo, int indice, void* dados)
{
  ScnCamera* camera = static_cast<ScnCamera*>(dados);
  // Read from the dialog and not from ValoresEstereo, so that the callback acts on what the user
  // sees now.
  const bool ativa = valorReal(dialogo, 0) != 0.0f, solicita = valorReal(dialogo, 5) != 0.0f;
  switch (indice) {
  case -2:
  case 0:
    // Only the parameters given a range in the format (1, 2 and 6) have their second control
    // switched too.
    for (int i = 1; i <= 5; ++i)
      ativaParametro(dialogo, i, ativa, i <= 2);
    ativaZps(dialogo, solicita);
    break;
  case 5:
    ativaZps(dialogo, solicita);
    // Taking the request back applies at once, with -1, which lies outside the 0 to 1 that can be
    // typed and so cannot be taken for a requested setting. Turning it on only enables the fields:
    // the camera waits for a change of parameter 6 or for case -1.
    if (!solicita && camera)
      aplicaEstereo(dialogo, camera, -1.0f);
    break;
  case 6:
    if (camera)
      aplicaEstereo(dialogo, camera, valorReal(dialogo, 6));
    break;
  case -1:
    if (!camera)
      break;
    // Stereo off only zeroes the parallax range; the camera's width, distance and zero-parallax
    // setting stay as they were.
    if (!ativa)
      camera->setParallax(0.0f, 0.0f);
    else
      aplicaEstereo(dialogo, camera, solicita ? valorReal(dialogo, 6) : -1.0f);
    break;
  default:
    break;
  }
  return 1;
}

void VisaoEstereo::estereo()
{
  ValoresEstereo& v = valoresEstereo();
  // The addresses go in the order of the format's parameters, int for %b and float for %r, closed
  // by nullptr. A parameter added or moved must change this list, the format and the callback's
  // numbers together.
  const int r = KelParamDialog(
      "Visao Estereo", callbackEstereo, static_cast<ScnCamera*>(janela.getCamera()),
      "Ativa: %b[Nao,Sim]\nParametros %t\nAngulo de paralaxe minima: %r[-2.0f,2.0f]\n"
      "Angulo de paralaxe maxima: %r[-2.0f,2.0f]\nLargura da tela: %r\nDistancia do observador a tela: %r\n"
      "ZPS %t\nSolicita: %b[Nao,Sim]\nZPS solicitado: %r[0.0f,1.0f]\nZPS calculado: %r\n",
      &v.ativa, &v.paralaxeMinima, &v.paralaxeMaxima, &v.largura, &v.distancia, &v.solicita, &v.zpsSolicitado,
      &v.zpsCalculado, nullptr);
  if (r == 1)
    janela.enquadra();
  // The canvas asks for stereo at every start; its refusal is told once, when stereo is asked for.
  static bool avisado = false;
  const char* erro = KelGetAttribute(janela.getCanvas(), "ERROR");
  if (r == 1 && v.ativa && !avisado && erro && std::string(erro) == "Stereo not available.") {
    std::fprintf(stderr, "Stereo not available.\n");
    avisado = true;
  }
}

void VisaoEstereo::declaraComandos(std::vector<ComandoDaVisualizacao>& c)
{
  // The command holds this object's address, so the object must outlive the list of commands.
  c.push_back(ComandoDaVisualizacao::item(47, "Opções", "Estereo...", [this](JanelaVisualizacao&) {
    estereo();
    return KEL_RESULT_DEFAULT;
  }));
}
