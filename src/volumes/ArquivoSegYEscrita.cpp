// ArquivoSegY: the writing, in file order, of a regular file with the model's headers and this
// file's private block, beside the old file until it is put in place.
#include "ArquivoSegY.h"

#include "CamposSegY.h"
#include "ExcecaoArquivoSegY.h"
#include "ExcecaoGravarArquivo.h"
#include "SegY.h"
#include "SomaCodigos.h"
#include "limitaInt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Writing.

bool ArquivoSegY::iniciaEscrita()
{
  liberaLeitor();
  amostrasGravadas = 0;
  somaQuadrados = 0.0;
  ultimoGravado = -1;
  menor_valor = FLT_MAX;
  maior_valor = -FLT_MAX;

  // The text and binary headers of the model, read in its own byte order.
  char bin[SegY::TAMANHO_CABECALHO_BINARIO];
  std::string texto;
  {
    std::unique_ptr<SegY> modelo(new SegY(arquivoModelo.c_str()));
    if (!aplicaBlocoPrivado(modelo.get()) && modelo->getSwap() != swapModelo)
      modelo->setSwap(swapModelo);
    std::memcpy(bin, modelo->getCabecalhoBinario(), sizeof bin);
    texto = modelo->getCabecalhoTexto();
  }

  calculaLayoutArquivo();
  calculaLayoutLeitura(grid);
  if (amostrasPorTracoLeitura < 1 || amostrasPorTracoLeitura > 65535)
    throw ExcecaoArquivoSegY(this, "Numero de amostras por traco fora do intervalo de 1 a 65535 de arquivos SegY.");
  grava16(bin + CamposSegY::BIN_FORMATO, codigo_do_tipo_do_atributo);
  grava16(bin + CamposSegY::BIN_AMOSTRAS, amostrasPorTracoLeitura);
  grava16(bin + CamposSegY::BIN_INTERVALO,
          CamposSegY::limitaU16(CamposSegY::arredonda(grid.getTempoIncremento() * 1000.0)));
  // No extended text header is written after the model's binary header.
  grava16(bin + CamposSegY::BIN_ESTENDIDOS, 0);
  // The writer writes big-endian, and the block says so.
  _flagSwapBytes = true;
  _flagArquivoRegular = true;
  gravaBlocoPrivado(bin);

  // Written beside the old file, which keeps its bytes until the new one is whole.
  std::unique_ptr<GravacaoArquivo> novo(conjuntoEscrita != nullptr ? new GravacaoArquivo(nome_arquivo, conjuntoEscrita)
                                                                    : new GravacaoArquivo(nome_arquivo));
  // Into the folder checked when the output was chosen, when it is held.
  novo->usaPasta(pastaSaida);
  std::unique_ptr<SegY> s(new SegY(novo->abre(), nome_arquivo.c_str(), texto.c_str(), bin));
  s->setCodigoFormato(codigo_do_tipo_do_atributo);
  s->setParametrosLeitura(_byteLineNumber, _byteCDPNumber, _byteXCoord, _byteYCoord, _trataFatorCoord);
  segy = s.release();
  gravacao = std::move(novo);
  fatorSubamostragem = 1;
  inlineNoEscrita = _ordem == 0 ? _zInicialArq : _yInicialArq;
  crosslineNoEscrita = _ordem == 0 ? _yInicialArq : _zInicialArq;
  gravando = true;
  // The traces written at their places are paced; the headers before them count as written.
  if (escritaPosicional()) {
    ritmoEscrita->inicia(segy->getDescritor());
    ritmoEscrita->gravados(0, segy->getInicioTracos());
  }
  return true;
}

bool ArquivoSegY::terminaEscrita()
{
  std::unique_ptr<GravacaoArquivo> fechado = fechaEscrita();
  if (!fechado)
    return false;
  fechado->substitui();
  // The file now at the name is the one this file describes: looked at in the folder written
  // into, not by a path that may lead elsewhere since.
  struct stat st;
  identidadeArquivo = fechado->estadoNoLugar(&st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  return true;
}

void ArquivoSegY::setConjuntoEscrita(GravacaoConjunto* conjunto) { conjuntoEscrita = conjunto; }

void ArquivoSegY::usaPastaSaida(int descritor)
{
  if (pastaSaida >= 0)
    ::close(pastaSaida);
  pastaSaida = descritor >= 0 ? ::fcntl(descritor, F_DUPFD_CLOEXEC, 0) : -1;
}

std::unique_ptr<GravacaoArquivo> ArquivoSegY::fechaEscrita()
{
  if (!gravando || segy == nullptr)
    return nullptr;
  std::unique_ptr<GravacaoArquivo> fechado = std::move(gravacao);
  int erro = 0;
  try {
    if (getQuantizador() == nullptr) {
      char bin[SegY::TAMANHO_CABECALHO_BINARIO];
      std::memcpy(bin, segy->getCabecalhoBinario(), sizeof bin);
      gravaBlocoPrivado(bin);
      segy->setCabecalhoBinario(bin);
      segy->gravaCabecalhoBinario();
    }
    // Flushed and closed, not synced: the loop would wait for the whole file to reach the disk.
    erro = segy->fecha();
  } catch (...) {
    liberaLeitor();
    throw;
  }
  liberaLeitor();
  if (erro != 0)
    throw ExcecaoGravarArquivo(nome_arquivo.c_str(), erro);
  return fechado;
}

void ArquivoSegY::abandonaEscrita()
{
  if (gravando)
    liberaLeitor();
  gravacao.reset();
}

void ArquivoSegY::avancaNoEscrita()
{
  int64_t l = lento(inlineNoEscrita, crosslineNoEscrita);
  int64_t r = static_cast<int64_t>(rapido(inlineNoEscrita, crosslineNoEscrita)) + _yIncArq;
  if (_yIncArq == 0 || CamposSegY::alem(r, _yFinalArq, _yIncArq)) {
    r = _yInicialArq;
    l += _zIncArq;
  }
  l = limitaInt(l);
  inlineNoEscrita = static_cast<int>(_ordem == 0 ? l : r);
  crosslineNoEscrita = static_cast<int>(_ordem == 0 ? r : l);
}

void ArquivoSegY::contaAmostras(const float* v, int n)
{
  for (int i = 0; i < n; ++i) {
    somaQuadrados += static_cast<double>(v[i]) * v[i];
    // The range written is that of the finite samples.
    if (std::isfinite(v[i])) {
      menor_valor = std::min(menor_valor, v[i]);
      maior_valor = std::max(maior_valor, v[i]);
    }
  }
  amostrasGravadas += n;
}

void ArquivoSegY::somaCodigos(const SomaCodigos& s)
{
  if (s.getCodigos() <= 0)
    return;
  somaQuadrados += static_cast<double>(s.getSomaQuadrados());
  menor_valor = std::min(menor_valor, static_cast<float>(s.getMenor()));
  maior_valor = std::max(maior_valor, static_cast<float>(s.getMaior()));
  amostrasGravadas += s.getCodigos();
}

void ArquivoSegY::contaAmostras(const unsigned char* v, int n)
{
  SomaCodigos s;
  s.conta(v, n);
  somaCodigos(s);
}

template <class T>
bool ArquivoSegY::gravaTracoDe(unsigned char* header, T* traco)
{
  if (!gravando || segy == nullptr || header == nullptr || traco == nullptr ||
      bytes_por_atributo != (std::is_same<T, float>::value ? 4 : 1))
    return false;
  preencheHeader(header, grid);
  contaAmostras(traco, amostrasPorTracoLeitura);
  segy->gravaTraco(reinterpret_cast<char*>(header), traco);
  inlineGravada = segy->getLine(reinterpret_cast<const char*>(header));
  crosslineGravada = segy->getCrossline(reinterpret_cast<const char*>(header));
  avancaNoEscrita();
  return true;
}

template <class T>
bool ArquivoSegY::gravaTracoSemHeader(T* traco)
{
  // A file written without headers still names its nodes, so that it reopens on its grid.
  unsigned char h[TAMANHO_HEADER] = {};
  if (segy != nullptr)
    nomeiaNo(*segy, h, inlineNoEscrita, crosslineNoEscrita);
  return gravaTracoDe(h, traco);
}

template <class T>
bool ArquivoSegY::gravaInlineDe(unsigned char* headers, T* linha)
{
  for (int i = 0; i < tracosPorPainel; ++i) {
    T* t = linha + static_cast<size_t>(i) * amostrasPorTracoLeitura;
    const bool ok =
        headers != nullptr ? gravaTraco(headers + static_cast<size_t>(i) * TAMANHO_HEADER, t) : gravaTraco(t);
    if (!ok)
      return false;
  }
  return true;
}

template <class T>
bool ArquivoSegY::gravaBlocoDe(unsigned char* headers, T* bloco)
{
  // The file takes its traces in file order.
  const int64_t total = static_cast<int64_t>(numPaineis) * tracosPorPainel;
  for (int64_t k = 0; k < total; ++k) {
    const int64_t lugar = lugarNoBloco(k);
    T* t = bloco + lugar * amostrasPorTracoLeitura;
    const bool ok = headers != nullptr ? gravaTraco(headers + lugar * TAMANHO_HEADER, t) : gravaTraco(t);
    if (!ok)
      return false;
  }
  return true;
}

bool ArquivoSegY::gravaTraco(unsigned char* header, unsigned char* traco) { return gravaTracoDe(header, traco); }
bool ArquivoSegY::gravaTraco(unsigned char* header, float* traco) { return gravaTracoDe(header, traco); }

bool ArquivoSegY::gravaTraco(unsigned char* traco) { return gravaTracoSemHeader(traco); }
bool ArquivoSegY::gravaTraco(float* traco) { return gravaTracoSemHeader(traco); }

bool ArquivoSegY::gravaInline(unsigned char* headers, unsigned char* linha) { return gravaInlineDe(headers, linha); }
bool ArquivoSegY::gravaInline(unsigned char* headers, float* linha) { return gravaInlineDe(headers, linha); }
bool ArquivoSegY::gravaInline(unsigned char* linha) { return gravaInlineDe<unsigned char>(nullptr, linha); }
bool ArquivoSegY::gravaInline(float* linha) { return gravaInlineDe<float>(nullptr, linha); }
bool ArquivoSegY::gravaBloco(unsigned char* headers, unsigned char* bloco) { return gravaBlocoDe(headers, bloco); }
bool ArquivoSegY::gravaBloco(unsigned char* headers, float* bloco) { return gravaBlocoDe(headers, bloco); }
bool ArquivoSegY::gravaBloco(unsigned char* bloco) { return gravaBlocoDe<unsigned char>(nullptr, bloco); }
bool ArquivoSegY::gravaBloco(float* bloco) { return gravaBlocoDe<float>(nullptr, bloco); }

int64_t ArquivoSegY::getBytesGravados() const { return gravando && segy != nullptr ? segy->getBytesArquivo() : 0; }
int64_t ArquivoSegY::getAmostrasGravadas() const { return amostrasGravadas; }
double ArquivoSegY::getSomaQuadrados() const { return somaQuadrados; }
int ArquivoSegY::getInlineGravada() const { return inlineGravada; }
int ArquivoSegY::getCrosslineGravada() const { return crosslineGravada; }

int64_t ArquivoSegY::getBytesTracoGravado() const
{
  const int largura = segy != nullptr ? segy->getBytesPorAmostra() : bytes_por_atributo;
  return TAMANHO_HEADER + static_cast<int64_t>(amostrasPorTracoLeitura) * largura;
}
