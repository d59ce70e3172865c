// A set of well logs as the project keeps it inside its well's object file: what the LAS file
// gave (the well's name, the depth sampling, the surface location, the elevation, the NULL text
// and every curve with its samples), so that a well opened again has its logs without the file.
//
// The block, one line each: "nome_do_las = \"%s\"", "numero_de_amostras = %d", "inicio",
// "fim", "passo", "x", "y", "elevacao" (each "%.17g"), "nulo = \"%s\"", "numero_de_curvas =
// %d"; per curve "curva = \"%s\"" and "descricao = \"%s\""; then, when there are curves, one
// line per sample with the value of every curve in curve order ("%.17g", or "NULO" for a null
// sample), separated by blanks.
#ifndef LASGRAVADO_H
#define LASGRAVADO_H

#include "Las.h"

#include <cstdio>

class MarcaDoTexto;

class LasGravado : public Las {
public:
  // The word written for a null sample.
  static constexpr const char* NULO = "NULO";

  // Reads the block. A line or sample that cannot be read, or counts the rest of the file
  // cannot hold (a sample count beyond LasArquivo::MAXIMO_AMOSTRAS included), throws
  // ExcecaoCargaObjetoPersistente naming the key.
  explicit LasGravado(FILE* arquivo);
  // Writes the block of any set.
  static void escreve(FILE* arquivo, const Las& las);
  // What escreve writes from, into the mark.
  static void marca(MarcaDoTexto& marca, const Las& las);
};

#endif
