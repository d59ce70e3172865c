/*
 * Connects two sliders, their labels and three buttons to a Regiao. The toolkit calls the free
 * functions at the top, which fetch the object from the element's THIS attribute and pass the call
 * to a method. Values reach the controls in atualizaControles and return to the region in
 * registra, so dragging a slider changes its label but not the region. What a button's method
 * returns goes back to the toolkit, where the close code ends the modal run.
 */
#include "JanelaRetangulo.h"

#include "LocalidadeC.h"
#include "Regiao.h"
#include "kel.h"
#include "kelvaluator.h"

#include <cstdio>

namespace {

JanelaRetangulo* janelaDeRetangulo(KelElement* e)
{
  // The attribute holds an address, not text. It must be read back as the type poeJanela stored:
  // the class has two bases, and a pointer to one of them may be a different address.
  return reinterpret_cast<JanelaRetangulo*>(KelGetAttribute(e, "THIS"));
}

void poeJanela(KelElement* e, JanelaRetangulo* j)
{
  KelSetAttribute(e, "THIS", reinterpret_cast<const char*>(j));
}

int aplicar_act_retangulo(KelElement* e)
{
  JanelaRetangulo* j = janelaDeRetangulo(e);
  return j != nullptr ? j->aplica() : KEL_RESULT_DEFAULT;
}

int multiplicar_act(KelElement* e)
{
  JanelaRetangulo* j = janelaDeRetangulo(e);
  return j != nullptr ? j->multiplica() : KEL_RESULT_DEFAULT;
}

int cancelar_act_retangulo(KelElement* e)
{
  JanelaRetangulo* j = janelaDeRetangulo(e);
  return j != nullptr ? j->cancela() : KEL_RESULT_DEFAULT;
}

int button_press_act(KelElement* e, double)
{
  JanelaRetangulo* j = janelaDeRetangulo(e);
  return j != nullptr ? j->pressionaValor(e) : KEL_RESULT_DEFAULT;
}

int button_release_act(KelElement* e, double)
{
  JanelaRetangulo* j = janelaDeRetangulo(e);
  return j != nullptr ? j->soltaValor(e) : KEL_RESULT_DEFAULT;
}

int mousemove_act(KelElement* e, double v)
{
  JanelaRetangulo* j = janelaDeRetangulo(e);
  return j != nullptr ? j->moveValor(e, v) : KEL_RESULT_DEFAULT;
}

// "altura = %.2f" or "fracao = %.2f" of the value into the buffer.
void formataRotulo(char* texto, const char* nome, double v)
{
  LocalidadeC localidade;
  // 64 matches TAMANHO_TEXTO, the size of the label buffers passed in, so the two must change
  // together; longer text is cut. The name fracao with 0.256 gives "fracao = 0.26".
  std::snprintf(texto, 64, "%s = %.2f", nome, v);
}

} // namespace

JanelaRetangulo::JanelaRetangulo(Janela* dono_)
    : Janela(dono_), regiao(nullptr), valorAltura(nullptr), valorFracao(nullptr), rotuloAltura(nullptr),
      rotuloFracao(nullptr), textoValorAltura{}, textoValorFracao{}, textoRotuloAltura{}, textoRotuloFracao{}
{
  criaDialogo();
}

JanelaRetangulo::JanelaRetangulo() : JanelaRetangulo(static_cast<Janela*>(nullptr)) {}

JanelaRetangulo::JanelaRetangulo(Janela* dono_, Regiao* regiao_) : JanelaRetangulo(dono_)
{
  regiao = regiao_;
}

JanelaRetangulo::~JanelaRetangulo()
{
  // The text buffers still exist while the elements are destroyed, since members go after this
  // body has run.
  KelDestroy(dialogo);
}

void JanelaRetangulo::criaDialogo()
{
  // The valuators and buttons refer to their callbacks by these names, so a renamed string must
  // change in both places.
  KelSetFunction("JanelaRetangulo_aplicar_act", KelToCallback(aplicar_act_retangulo));
  KelSetFunction("JanelaRetangulo_multiplicar_act", KelToCallback(multiplicar_act));
  KelSetFunction("JanelaRetangulo_cancelar_act", KelToCallback(cancelar_act_retangulo));
  KelSetFunction("JanelaRetangulo_button_press_act", KelToCallback(button_press_act));
  KelSetFunction("JanelaRetangulo_button_release_act", KelToCallback(button_release_act));
  KelSetFunction("JanelaRetangulo_mousemove_act", KelToCallback(mousemove_act));

  KelValOpen();
  auto valuator = [this](const char* tipo, const char* dica) {
    KelElement* v = KelVal("HORIZONTAL");
    // ehAltura reads this tag to tell which of the two valuators a callback came from.
    KelSetAttribute(v, "TIPO", tipo);
    KelSetAttribute(v, "TIP", dica);
    KelSetAttribute(v, "BUTTON_PRESS_CB", "JanelaRetangulo_button_press_act");
    KelSetAttribute(v, "BUTTON_RELEASE_CB", "JanelaRetangulo_button_release_act");
    KelSetAttribute(v, "MOUSEMOVE_CB", "JanelaRetangulo_mousemove_act");
    poeJanela(v, this);
    return v;
  };
  auto rotulo = [this](const char* titulo) {
    KelElement* r = KelLabel(titulo);
    KelSetAttribute(r, "SIZE", "55");
    poeJanela(r, this);
    return r;
  };
  valorAltura = valuator("1", "Altura (opacidade) do topo da função trapezoidal.");
  rotuloAltura = rotulo("altura = 0.0");
  valorFracao = valuator("2", "Fracao da largura do topo em relação a base da função trapezoidal.");
  rotuloFracao = rotulo("fracao = 0.0");

  auto botao = [this](const char* titulo, const char* acao) {
    KelElement* b = KelButton(titulo, acao);
    KelSetAttribute(b, "EXPAND", "HORIZONTAL");
    poeJanela(b, this);
    return b;
  };
  KelElement* parametros =
      KelVbox(KelFill(), KelFrame(KelHbox(valorAltura, rotuloAltura, nullptr)), KelFill(),
              KelFrame(KelHbox(valorFracao, rotuloFracao, nullptr)), KelFill(), nullptr);
  dialogo = KelDialog(KelVbox(KelFill(), KelFrame(parametros), KelFill(),
                              botao("Aplicar", "JanelaRetangulo_aplicar_act"),
                              botao("Multiplicar", "JanelaRetangulo_multiplicar_act"),
                              botao("Cancelar", "JanelaRetangulo_cancelar_act"), nullptr));
  KelSetAttribute(dialogo, "TITLE", "Parametros da Função Trapézio");
}

void JanelaRetangulo::setRegiao(Regiao* nova)
{
  // Returning early keeps slider positions the user has not yet applied. A change to null passes
  // this test, but atualizaControles then returns at once and the former values stay on show.
  if (nova == regiao)
    return;
  regiao = nova;
  atualizaControles();
}

Regiao* JanelaRetangulo::getRegiao() const
{
  return regiao;
}

void JanelaRetangulo::atualizaControles()
{
  if (regiao == nullptr)
    return;
  const float h = regiao->getAltura(), f = regiao->getFracao();
  {
    // The inner block ends this object's life before formataRotulo creates its own. A height of
    // 0.5 gives the valuator "0.500000" and the label "altura = 0.50".
    LocalidadeC localidade;
    std::snprintf(textoValorAltura, TAMANHO_TEXTO, "%f", static_cast<double>(h));
    std::snprintf(textoValorFracao, TAMANHO_TEXTO, "%f", static_cast<double>(f));
  }
  formataRotulo(textoRotuloAltura, "altura", h);
  formataRotulo(textoRotuloFracao, "fracao", f);
  KelSetAttribute(valorAltura, "VALUE", textoValorAltura);
  KelSetAttribute(rotuloAltura, "TITLE", textoRotuloAltura);
  KelSetAttribute(valorFracao, "VALUE", textoValorFracao);
  KelSetAttribute(rotuloFracao, "TITLE", textoRotuloFracao);
}

int JanelaRetangulo::mostra()
{
  KelPopup(dialogo, KEL_POS_MOUSE, KEL_POS_MOUSE);
  return KEL_RESULT_DEFAULT;
}

int JanelaRetangulo::esconde()
{
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

int JanelaRetangulo::fecha()
{
  return KEL_RESULT_CLOSE;
}

int JanelaRetangulo::registra(int modo)
{
  if (regiao != nullptr) {
    // Read from the valuator, so the region does not get the label's two-decimal rounding. Height,
    // fraction and mode are all set before notifica, so the owner finds them complete.
    regiao->setAltura(KelGetFloat(valorAltura, "VALUE"));
    regiao->setFracao(KelGetFloat(valorFracao, "VALUE"));
    regiao->setModo(modo);
    if (dono != nullptr)
      dono->notifica(this);
  }
  // Without a region nothing is written and the owner is not notified, yet the dialog still
  // closes.
  return fecha();
}

int JanelaRetangulo::aplica()
{
  return registra(Regiao::SUBSTITUI);
}

int JanelaRetangulo::multiplica()
{
  return registra(Regiao::MULTIPLICA);
}

int JanelaRetangulo::cancela()
{
  // Dragging never touches the region, so its values can undo the slider moves. Without this,
  // setRegiao with the same region would leave the abandoned values on show.
  atualizaControles();
  return fecha();
}

bool JanelaRetangulo::ehAltura(KelElement* valor) const
{
  const char* tipo = KelGetAttribute(valor, "TIPO");
  // The first character alone decides; a missing tag or another character selects the fraction.
  return tipo != nullptr && tipo[0] == '1';
}

int JanelaRetangulo::pressionaValor(KelElement* valor)
{
  KelSetAttribute(ehAltura(valor) ? rotuloAltura : rotuloFracao, "FGCOLOR", "255 0 0");
  return KEL_RESULT_DEFAULT;
}

int JanelaRetangulo::soltaValor(KelElement* valor)
{
  KelSetAttribute(ehAltura(valor) ? rotuloAltura : rotuloFracao, "FGCOLOR", "0 0 0");
  return KEL_RESULT_DEFAULT;
}

int JanelaRetangulo::moveValor(KelElement* valor, double v)
{
  const bool altura = ehAltura(valor);
  char* texto = altura ? textoRotuloAltura : textoRotuloFracao;
  formataRotulo(texto, altura ? "altura" : "fracao", v);
  KelSetAttribute(altura ? rotuloAltura : rotuloFracao, "TITLE", texto);
  return KEL_RESULT_DEFAULT;
}
