/*
 * Computes the statistics of a pair of volumes and colours the table from them. Choosing the
 * primary only records it; choosing the secondary builds the pair, its histogram and its
 * regression line, which calculaAVO later needs. Volumes are held by plain pointers beside a life
 * token, and verificaVolumes drops those that have gone before they are used again. The quantiser
 * copies belong to this object and serve the look-ups from code to value.
 */
#include "EstatisticaLut2D.h"

#include "ControlesLut2D.h"
#include "DesenhoLut2D.h"
#include "ExcecaoBase.h"
#include "Lut2DComEstatistica.h"
#include "Observavel.h"
#include "Quantizador.h"
#include "Sequencia2D.h"
#include "ServicosEditorLut.h"
#include "VolumeUChar.h"
#include "mensagem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char ERRO_SECUNDARIO[] = "Erro na selecao de volume secundario.";
const char ERRO_AVO[] = "Erro no calculo de AVO.";

// Gives an empty pointer for a null volume or one without a quantiser, which valorPrimario and
// valorSecundario then read as 0.
std::unique_ptr<Quantizador> copiaQuantizador(VolumeUChar* v)
{
  Quantizador* q = v != nullptr ? v->getQuantizador() : nullptr;
  return std::unique_ptr<Quantizador>(q != nullptr ? new Quantizador(*q) : nullptr);
}

} // namespace

EstatisticaLut2D::EstatisticaLut2D(JanelaLut2D& janela_)
    : ParteDaJanelaLut2D(janela_), volumePrimario(nullptr), volumeSecundario(nullptr), sequencias(nullptr), a(0), b(0),
      xIni(0), yIni(0), xFim(0), yFim(0)
{
}

EstatisticaLut2D::~EstatisticaLut2D()
{
  delete sequencias;
}

double EstatisticaLut2D::valorPrimario(int i) const
{
  return quantPrimario ? quantPrimario->tabela(i) : 0.0;
}

double EstatisticaLut2D::valorSecundario(int j) const
{
  return quantSecundario ? quantSecundario->tabela(j) : 0.0;
}

void EstatisticaLut2D::verificaVolumes()
{
  ServicosEditorLut* s = servicos();
  // The life token is tested first, so a pointer to a destroyed volume is never handed to
  // contemVolume. With no services a chosen volume counts as gone; a null one never does.
  auto saiu = [s](VolumeUChar* v, const std::weak_ptr<bool>& vida) {
    return v != nullptr && (!Observavel::existe(vida) || s == nullptr || !s->contemVolume(v));
  };
  if (saiu(volumePrimario, vidaPrimario)) {
    volumePrimario = nullptr;
    quantPrimario.reset();
    // The pair was built from both volumes, so the loss of either one discards it.
    delete sequencias;
    sequencias = nullptr;
  }
  if (saiu(volumeSecundario, vidaSecundario)) {
    volumeSecundario = nullptr;
    quantSecundario.reset();
    delete sequencias;
    sequencias = nullptr;
  }
}

void EstatisticaLut2D::escolheVolume(int tipo)
{
  verificaVolumes();
  ServicosEditorLut* s = servicos();
  VolumeUChar* escolhido = s != nullptr ? s->escolheVolume() : nullptr;
  if (escolhido == nullptr) {
    janela.cursorNormal();
    return;
  }
  janela.cursorOcupado();
  // A primary needs no checks here: the table's size and the quantisers are tested when the
  // secondary is chosen.
  if (tipo == 1) {
    volumePrimario = escolhido;
    vidaPrimario = escolhido->getVida();
    quantPrimario = copiaQuantizador(escolhido);
    controles().primarioEscolhido();
    desenho().desenha();
    janela.cursorNormal();
    return;
  }
  try {
    // Refusals that leave everything as it was.
    if (tabela == nullptr || tabela->getTamanho1() != 256 || tabela->getTamanho2() != 256)
      throw ExcecaoBase("A tabela 2D precisa ter 256 x 256 celulas.");
    if (volumePrimario == nullptr)
      throw ExcecaoBase("Nenhum volume primario selecionado.");
    for (VolumeUChar* v : {volumePrimario, escolhido})
      if (v->getQuantizador() == nullptr)
        throw ExcecaoBase((std::string("Volume ") + v->getNome() + " nao possui quantizador.").c_str());

    volumeSecundario = escolhido;
    vidaSecundario = escolhido->getVida();
    quantSecundario = copiaQuantizador(escolhido);
    controles().secundarioEscolhido();
    // A failed choice leaves no pair, so that the AVO colouring cannot run on an old one.
    delete sequencias;
    // Cleared before the new pair is built: if that throws, the next delete finds null and not the
    // freed object.
    sequencias = nullptr;
    sequencias = new Sequencia2D(volumePrimario, volumeSecundario);

    // Everything is computed before the table changes.
    std::vector<uint32_t> contagens(Sequencia2D::CELULAS);
    sequencias->histograma2D(contagens.data());
    float a_ = 0.0f, b_ = 0.0f;
    sequencias->regressaoLinear(&a_, &b_);
    // The line is evaluated at the primary's first and last codes and the results are quantised
    // into codes. With a = 10, b = 2 and primary values -1 and 1, the secondary values are 8 and
    // 12.
    const float x[2] = {quantPrimario->tabela(0), quantPrimario->tabela(255)};
    const float y[2] = {a_ + b_ * x[0], a_ + b_ * x[1]};
    unsigned char cx[2], cy[2];
    quantPrimario->quantiza(x, cx, 2);
    quantSecundario->quantiza(y, cy, 2);

    int32_t* frequencias = tabela->alocaFrequencias();
    // Adding 1 keeps an empty cell at log 1 = 0 and avoids log 0. The result is truncated: a count
    // of 2 gives 1, and a count of 1000 gives 6.
    for (int k = 0; k < Sequencia2D::CELULAS; ++k)
      frequencias[k] = static_cast<int32_t>(std::log(static_cast<double>(contagens[static_cast<size_t>(k)]) + 1.0));
    // The fields change only after the regression and the quantising have gone through; calculaAVO
    // reads a and b from here.
    a = a_;
    b = b_;
    xIni = cx[0];
    yIni = cy[0];
    xFim = cx[1];
    yFim = cy[1];
    tabela->setNomesSequencias(volumePrimario->getNome(), volumeSecundario->getNome());
    tabela->setReta(xIni, yIni, xFim, yFim);
    janela.setTituloVolumes(volumePrimario->getNome(), volumeSecundario->getNome());
    controles().habilitaDesvios(true);
  } catch (ExcecaoBase& e) {
    janela.cursorNormal();
    mostraMensagem(ERRO_SECUNDARIO, e.getMensagem());
    return;
  }
  desenho().desenha();
  janela.cursorNormal();
}

// The button and the flag are reset even without a table. With avo false, MarcasDoEixo1 accepts
// presses again.
void EstatisticaLut2D::aplicaCor1D()
{
  controles().desligaAVO();
  avo = false;
  if (tabela == nullptr)
    return;
  tabela->recalculaCores(1);
  tabela->setTipo(Lut2DComEstatistica::COR1D_OPAC2D);
  desenho().desenha();
}

// Colours all 256 x 256 cells by their distance from the regression line. It needs the pair left
// by a secondary choice and both quantisers. The flag avo is raised at the start and lowered again
// when a check fails.
bool EstatisticaLut2D::calculaAVO()
{
  janela.cursorOcupado();
  avo = true;
  verificaVolumes();
  float sigma = 0.0f, maior = 0.0f;
  try {
    if (tabela == nullptr || tabela->getTamanho1() != 256 || tabela->getTamanho2() != 256)
      throw ExcecaoBase("A tabela 2D precisa ter 256 x 256 celulas.");
    if (sequencias == nullptr)
      throw ExcecaoBase("Os volumes primario e secundario nao estao selecionados.");
    if (!quantPrimario || !quantSecundario)
      throw ExcecaoBase("Os volumes primario e secundario precisam ter quantizador.");
    sequencias->desvios(a, b, &sigma, &maior);
    // Written as a negation so that a NaN is refused as well as zero; sigma is a divisor below.
    if (!(sigma > 0.0f))
      throw ExcecaoBase("Desvio padrao nulo: todas as amostras estao sobre a reta de regressao.");
  } catch (ExcecaoBase& e) {
    janela.cursorNormal();
    mostraMensagem(ERRO_AVO, e.getMensagem());
    // The table keeps its colouring: its marks stay editable.
    avo = false;
    controles().ligaCor1D();
    return false;
  }
  // The number of steps is the largest distance in whole deviations, capped by the control, less
  // one and at least 1. With sigma 2, largest distance 11 and a limit of 4: 5, then 4, then n = 3
  // and a step of 1/3.
  int n = static_cast<int>(maior / sigma);
  const int limite = controles().getDesvios();
  if (limite < n)
    n = limite;
  n = n > 1 ? n - 1 : 1;
  const float passo = 1.0f / static_cast<float>(n);
  for (int q = 0; q < 256; ++q) {
    const float y = quantSecundario->tabela(q);
    for (int p = 0; p < 256; ++p) {
      const float d = Sequencia2D::distanciaReta(a, b, quantPrimario->tabela(p), y);
      // Whole deviations only, so cells nearer than one sigma get 0. With sigma 2 and n = 3, a
      // distance of 5 gives k = 2 and v = 0.67; from k = 3 on v stays at 1.
      const int k = static_cast<int>(std::fabs(d) / sigma);
      const float v = std::min(1.0f, static_cast<float>(k) * passo);
      // The quadrants split at code 128 on both axes. Low q gives (v, 0, 0) for low p and (0, v,
      // 0) for high p; high q gives (v, v, 0) and (0, 0, v).
      if (q < 128)
        tabela->setCor(p, q, p < 128 ? v : 0.0f, p < 128 ? 0.0f : v, 0.0f);
      else
        tabela->setCor(p, q, p < 128 ? v : 0.0f, p < 128 ? v : 0.0f, p < 128 ? 0.0f : v);
    }
  }
  tabela->setTipo(Lut2DComEstatistica::AVO);
  tabela->setNumMaxDesvios(n);
  desenho().desenha();
  janela.cursorNormal();
  return true;
}
