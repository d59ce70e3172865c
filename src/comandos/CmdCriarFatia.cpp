/*
 * Works in two phases: construction settles volume, orientation, position and name, and executa
 * later makes the slice from them. The flag pronto joins the phases, since executa does nothing
 * without it. desfaz clears the slice but keeps the definition, so executa can make the slice
 * again without asking.
 */
#include "CmdCriarFatia.h"

#include "AvisoObjeto.h"
#include "Fatia.h"
#include "Item.h"
#include "LocalidadeC.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "escolheItemLista.h"
#include "kel.h"
#include "mensagem.h"
#include "textoFormatado.h"

namespace {

// By the number of the button pressed (1 to 3).
const int ORIENTACOES[3] = {Fatia::INLINE, Fatia::CROSSLINE, Fatia::TEMPO};
// Shares its order with ORIENTACOES, both being indexed by the button number minus one; changing
// one alone would name slices after the wrong axis.
const char* const NOMES_EIXO[3] = {"INLINE", "CROSSLINE", "TIME"};

std::string cortaNome(const char* nome)
{
  std::string n = nome != nullptr ? nome : "";
  // The limit counts bytes and leaves one of TAMANHO_NOME for the terminator.
  if (n.size() > Item::TAMANHO_NOME - 1)
    n.resize(Item::TAMANHO_NOME - 1);
  return n;
}

} // namespace

// pronto starts false and only a complete, accepted set of answers raises it, so a cancelled
// dialog or a null project gives a command that does nothing.
CmdCriarFatia::CmdCriarFatia(Projeto* projeto)
    : fatia(nullptr), projeto(projeto), posicao(0), orientacao(0), volume(nullptr), pronto(false)
{
  if (projeto != nullptr)
    perguntaFatia();
}

// Takes posicao as a sample index, not a line number or a time, and uses it unchanged.
CmdCriarFatia::CmdCriarFatia(Projeto* projeto, const char* nome, Volume* volume, int orientacao, int posicao)
    : fatia(nullptr), projeto(projeto), posicao(posicao), orientacao(orientacao), volume(volume),
      nome(cortaNome(nome)), pronto(true)
{
}

void CmdCriarFatia::perguntaFatia()
{
  volume = static_cast<Volume*>(escolheItemLista("Fatia", projeto->getVolumes()));
  if (volume == nullptr)
    return;
  const int botao = KelAlarm("Fatia", "Orientação da fatia:", "Inline", "Crossline", projeto->getEixoX());
  // The box has no close button; any other answer leaves the command without a slice.
  if (botao < 1 || botao > 3)
    return;
  orientacao = ORIENTACOES[botao - 1];
  float inicial = 0, final = 0, incremento = 0;
  // The button number also selects the axis whose range is fetched: 1 inline, 2 crossline, 3 time.
  volume->getGrid()->getIntervalo(botao, &inicial, &final, &incremento);

  float valor;
  if (botao != 3) {
    int linha = static_cast<int>(inicial);
    // The text is formatted twice: this pass fills in the range and turns "%%64.16%%d" into
    // "%64.16%d", which the form then reads as its input field.
    const std::string formato =
        textoFormatado("Fatia\nPosição (%d - %d):%d = %%64.16%%d\n", static_cast<int>(inicial),
                       static_cast<int>(final), static_cast<int>(incremento));
    if (KelFormattedInput(formato.c_str(), &linha) != 1)
      return;
    nome = cortaNome(textoFormatado("%s_%s_%d", volume->getNome(), NOMES_EIXO[botao - 1], linha).c_str());
    valor = static_cast<float>(linha);
  } else {
    float tempo = inicial;
    std::string formato;
    {
      // The inner block ends c before the form opens, so it covers the formatting only.
      LocalidadeC c;
      formato = textoFormatado("Fatia\nPosição (%.2f - %.2f):%.2f = %%64.16%%f\n", static_cast<double>(inicial),
                               static_cast<double>(final), static_cast<double>(incremento));
    }
    if (KelFormattedInput(formato.c_str(), &tempo) != 1)
      return;
    LocalidadeC c;
    nome = cortaNome(textoFormatado("%s_%s_%.3f", volume->getNome(), NOMES_EIXO[2], static_cast<double>(tempo)).c_str());
    valor = tempo;
  }
  int k;
  // The range is tested first, and a value inside it can still be refused by indiceNaAmostra. k is
  // read only when that call succeeded, and posicao then holds the index rather than the typed
  // value.
  if (valor >= inicial && valor <= final && indiceNaAmostra(valor, inicial, incremento, &k)) {
    posicao = k;
    pronto = true;
  } else {
    mostraMensagem("Fatia", "Fora do grid do _volume");
  }
}

void CmdCriarFatia::executa()
{
  if (projeto == nullptr || !pronto)
    return;
  // A volume of another type makes no slice and announces nothing.
  VolumeUChar* v = dynamic_cast<VolumeUChar*>(volume);
  if (v == nullptr)
    return;
  Fatia* nova = new Fatia(v, projeto->getLut1DPadrao(), orientacao, posicao);
  nova->setNome(nome.c_str());
  projeto->adicionaFatia(nova);
  fatia = nova;
  AvisoObjeto aviso(1, fatia);
  projeto->notificaObservadores(&aviso);
}

void CmdCriarFatia::desfaz()
{
  if (projeto == nullptr || fatia == nullptr)
    return;
  // Observers are told first because removal deletes the slice their notice points to. Clearing
  // fatia afterwards makes a second undo harmless and keeps getFatia from returning a deleted
  // object.
  AvisoObjeto aviso(2, fatia);
  projeto->notificaObservadores(&aviso);
  projeto->removeFatia(fatia);
  fatia = nullptr;
}

bool CmdCriarFatia::isPronto() const
{
  return pronto;
}

const char* CmdCriarFatia::getNome() const
{
  return nome.c_str();
}

int CmdCriarFatia::getOrientacao() const
{
  return orientacao;
}

int CmdCriarFatia::getPosicao() const
{
  return posicao;
}

Fatia* CmdCriarFatia::getFatia() const
{
  return fatia;
}
