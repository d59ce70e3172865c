/*
 * Holds what the region shapes share: table sides, selection, painting mode, profile and drag
 * state, with helpers for limits, key steps and rubber-band drawing. A shape such as Poligono
 * builds on the constructors, sets its own tipo and calls the base imprime before writing its own
 * data.
 */
#include "Regiao.h"

#include "EditorRegiao.h"
#include "LocalidadeC.h"
#include "OpacidadeDaTabela.h"
#include "gr.h"

#include <algorithm>
#include <cmath>

Regiao::Regiao() : Regiao(0, 0) {}

Regiao::Regiao(int tamanho1, int tamanho2)
    : tipo(0), n1(tamanho1), n2(tamanho2), selecionada(0), modo(SUBSTITUI), altura(-1.0f), fracao(-1.0f),
      arrastando(0), movendo(0), ancoraX(0.0), ancoraY(0.0), ultimoX(0.0), ultimoY(0.0)
{
}

Regiao::Regiao(FILE* arquivo) : Regiao()
{
  LocalidadeC localidade;
  // The type line that imprime writes first must already have been consumed. A failed read stops
  // the loop, and the remaining values keep these defaults.
  int valores[4] = {0, 0, 0, SUBSTITUI};
  for (int k = 0; k < 4; ++k)
    if (std::fscanf(arquivo, "%d\n", &valores[k]) != 1)
      break;
  n1 = std::clamp(valores[0], 0, OpacidadeDaTabela::TAMANHO_MAXIMO);
  n2 = std::clamp(valores[1], 0, OpacidadeDaTabela::TAMANHO_MAXIMO);
  selecionada = valores[2] != 0 ? 1 : 0;
  // Kept unchecked; Poligono treats anything but MULTIPLICA as replacement.
  modo = valores[3];
}

Regiao::~Regiao() {}

bool Regiao::imprime(FILE* arquivo)
{
  return std::fprintf(arquivo, "%d\n%d\n%d\n%d\n%d\n", tipo, n1, n2, selecionada ? 1 : 0, modo) >= 0;
}

bool Regiao::estaArrastando()
{
  return arrastando != 0;
}

float Regiao::getAltura()
{
  return altura;
}

float Regiao::getFracao()
{
  return fracao;
}

void Regiao::setAltura(float valor)
{
  altura = valor;
}

void Regiao::setFracao(float valor)
{
  fracao = valor;
}

void Regiao::editaParametros(EditorRegiao* dialogo)
{
  if (dialogo == nullptr)
    return;
  dialogo->setRegiao(this);
  dialogo->mostra();
}

int Regiao::getTipo() const
{
  return tipo;
}

void Regiao::setTipo(int valor)
{
  tipo = valor;
}

int Regiao::getModo() const
{
  return modo;
}

void Regiao::setModo(int valor)
{
  modo = valor;
}

bool Regiao::estaSelecionada() const
{
  return selecionada != 0;
}

void Regiao::setSelecionada(bool valor)
{
  selecionada = valor ? 1 : 0;
  // Selecting redraws at once through the shape's own desenha, so its state should be ready for
  // drawing before the call.
  desenha();
}

namespace {

// Within 0 to 1; a value that is no number gives 0.
float entreZeroEUm(float v)
{
  return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}

} // namespace

float Regiao::alturaPintada() const
{
  // Only painting uses the limited value; getAltura and the saved text keep the one that was set.
  return entreZeroEUm(altura);
}

float Regiao::fracaoPintada() const
{
  return entreZeroEUm(fracao);
}

double Regiao::limitaX(double x) const
{
  // The upper limit is applied first, so a side of 0, whose limit is -1, still gives 0.
  return std::max(0.0, std::min(x, static_cast<double>(n1 - 1)));
}

double Regiao::limitaY(double y) const
{
  return std::max(0.0, std::min(y, static_cast<double>(n2 - 1)));
}

bool Regiao::coordenadaValida(double v)
{
  return std::isfinite(v) && std::fabs(v) <= LIMITE_COORDENADA;
}

bool Regiao::passoDeTecla(int tecla, double xmin, double xmax, double ymin, double ymax, double* dx,
                          double* dy) const
{
  const int CIMA = 328, ESQUERDA = 331, DIREITA = 333, BAIXO = 336;
  *dx = *dy = 0;
  // A step needs room for the whole box: with n2 256, a ymax of 254 may rise to 255 and then
  // stops.
  if (tecla == CIMA && ymax < n2 - 1)
    *dy = 1;
  else if (tecla == BAIXO && ymin > 0)
    *dy = -1;
  else if (tecla == DIREITA && xmax < n1 - 1)
    *dx = 1;
  else if (tecla == ESQUERDA && xmin > 0)
    *dx = -1;
  return *dx != 0 || *dy != 0;
}

bool Regiao::haCanvas()
{
  return grGetActiveCanvas() != nullptr;
}

Regiao::Elastico::Elastico() : ativo(haCanvas()), estilo(0), modo(0)
{
  if (!ativo)
    return;
  estilo = grSetLineStyle(2);
  modo = grSetWriteMode(2);
}

Regiao::Elastico::~Elastico()
{
  // The canvas is checked again because it may have been deactivated since the constructor ran.
  if (!ativo || !haCanvas())
    return;
  grSetLineStyle(estilo);
  grSetWriteMode(modo);
}
