// A survey gathered from several SEG-Y files chosen together, each file a part holding whole
// inlines (or the end of one and the start of the next) of the survey: every trace header of
// every part is read with the key positions the user chose, and the samples for the survey's
// range of values. The parts are put in the order of their inline ranges and the survey they
// make is told, before anything is written; parts that cannot make one survey are refused,
// naming the file and why (an overlap, another sample count, interval, start time or format,
// inlines or crosslines off the survey's steps, traces out of order, a name the description
// cannot list). grava then writes the multi-part description (.msy) that ArquivoMultiSegY
// reads, beside the parts, through the set writer.
#ifndef LEVANTAMENTOEMPARTES_H
#define LEVANTAMENTOEMPARTES_H

#include "AjusteCantos.h"
#include "FaixaValores.h"
#include "GridVolumetrico.h"

#include <cstdint>
#include <string>
#include <vector>

class SegY;

class LevantamentoEmPartes {
public:
  struct Parte {
    std::string arquivo;
    int64_t tracos = 0;
    int inlineInicial = 0, inlineFinal = 0;
    int crosslineMenor = 0, crosslineMaior = 0;
    // The first and last crosslines of the first inline and of the last inline.
    int cdpInicialLinhaInicial = 0, cdpFinalLinhaInicial = 0;
    int cdpInicialLinhaFinal = 0, cdpFinalLinhaFinal = 0;
    // The smallest change of a key between consecutive traces (0 while it never changed).
    int passoInline = 0, passoCrossline = 0;
    int formato = 0;
    int amostras = 0;
    int intervalo = 0; // microseconds
    int atraso = 0;    // milliseconds
  };

  // Reads the files, each through a reader opened as the model is read (byte order, format, key
  // and coordinate positions, scalar), orders and checks them. Throws ExcecaoArquivoMultiSegY
  // with the refusal; the readers' exceptions pass on.
  LevantamentoEmPartes(const SegY& modelo, const std::vector<std::string>& arquivos);

  // In the order of their inline ranges.
  const std::vector<Parte>& getPartes() const;
  // The survey: the parts' inlines and crosslines, their time sampling, the corners fitted on
  // the positions of the traces that carry one (all 0 when none fixes them).
  const GridVolumetrico& getGrid() const;
  // No trace carries a position that fixes the corners: they are unknown.
  bool isSemPosicao() const;
  int64_t getTracos() const;
  float getMenorValor() const;
  float getMaiorValor() const;

  // What the user sees before the description is written under caminho.
  std::string resumo(const std::string& caminho) const;
  // Writes the description under caminho (in the parts' folder) through the set writer of the
  // description and its parts: one writer at a time, the old file replaced only whole. Throws
  // ExcecaoAbrirArquivoGravacao or ExcecaoGravarArquivo naming the file. pasta: the file's
  // folder, held by the caller since its check (ArquivosDeSaida::prendePasta), that the
  // description goes into whatever the path leads to since (-1: the path is opened).
  void grava(const std::string& caminho, int pasta = -1) const;

  // The description proposed beside the parts: their names' common start (without the digits
  // and separators it ends with) and ".msy"; "levantamento.msy" when they share none.
  static std::string caminhoProposto(const std::vector<std::string>& arquivos);

private:
  Parte le(const SegY& modelo, const std::string& arquivo);
  void confere();
  void ajustaCantos();

  std::vector<Parte> partes;
  GridVolumetrico grid;
  int64_t tracos = 0;
  FaixaValores faixa;
  double somaQuadrados = 0.0;
  int64_t amostrasFinitas = 0;
  // The plane of the traces' positions the corners are fitted to.
  AjusteCantos ajuste;
  bool semPosicao = false;
};

#endif
