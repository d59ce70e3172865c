// A seismic attribute: a computation that turns one volume file into a new volume file over
// the same part of the survey grid, streaming one unit (a trace or an inline) at a time, so the
// whole volume is never in memory. The item's name is the attribute's display name.
//
// Contract kept by every kind: configura (input file, reading grid, output path) stores the
// input, copies the grid into gridLeitura and gridSaida and creates arquivoSaida (null when it
// cannot be made); inicia starts the reading and the writing and allocates the buffers (false,
// with everything it started ended and everything it allocated freed, when it cannot);
// executaPasso does one unit (false once every unit is done; a unit that cannot be read or
// written throws ExcecaoLerArquivo / ExcecaoGravarArquivo); termina ends the reading and the
// writing (once, however often it is called) and frees the buffers; concluido tells whether
// every unit was done.
//
// The output file belongs to whoever started the attribute once configura made it, except
// after executaTudo found that inicia failed (it is then deleted here). The input file is never
// owned.
#ifndef ATRIBUTO_H
#define ATRIBUTO_H

#include <string>

#include "GridVolumetrico.h"
#include "Item.h"

#include <cstdio>

class ArquivoVolumetrico;

class Atributo : public Item {
public:
  Atributo();
  // From the project text (the Item reader); no file.
  explicit Atributo(FILE* arquivo);
  // The Item part, both grids and both file pointers.
  Atributo(const Atributo& outro);
  Atributo& operator=(const Atributo&) = delete;
  ~Atributo() override;

  // The base answers false (3 to 6), 1.0 (7), does nothing (8) and answers null (9, 10).
  virtual bool inicia();
  virtual bool executaPasso();
  // The units of one step of the attribute's process: the base does units until about
  // BlocoTracos::ALVO_MS have passed (one at least); 0 once every unit is done. A kind whose
  // units run on threads of their own between steps answers the units done since the last step,
  // or 1 while they go on with none done yet.
  virtual int executaPassos();
  // Units on threads of their own start none until continua (the process was paused); the base
  // does nothing.
  virtual void pausa();
  virtual void continua();
  // Stops the units running on threads of their own and joins those threads (the files stay
  // open until termina); the base runs none.
  virtual void paraThreads();
  virtual bool termina();
  virtual bool concluido();
  virtual float getProgresso();
  virtual void configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida);
  // A fresh attribute of the same kind; null when memory runs out.
  virtual Atributo* novaInstancia();
  // configura, then the whole computation at once: the output file, or null when it could not
  // be made or inicia failed. A step that throws has the output file deleted (arquivoSaida
  // null) before the exception goes on.
  virtual ArquivoVolumetrico* calcula(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida);

  // When inicia answers true: every step, then termina; true. Otherwise the output file is
  // deleted and false. A step that throws has termina run before the exception goes on.
  bool executaTudo();

  // Why the last inicia answered false, when a file said so ("" otherwise).
  const std::string& getErroInicio() const;
  // Why the last termina answered false, when a file said so ("" otherwise): the output's
  // exception, naming the file and the system's reason.
  const std::string& getErroFim() const;

  ArquivoVolumetrico* getArquivoSaida() const;
  void setArquivoSaida(ArquivoVolumetrico* arquivo);
  ArquivoVolumetrico* getArquivoEntrada() const;
  const GridVolumetrico& getGridLeitura() const;

protected:
  // The common part of configura: keeps the input, copies the grids and, when saida is not
  // null, gives it the output grid, the values per sample, the sample type code and the path
  // (also as its item name); saida becomes arquivoSaida.
  void configuraSaida(ArquivoVolumetrico* entrada, const GridVolumetrico* grid, const char* caminhoSaida,
                      ArquivoVolumetrico* saida, int atributosPorAmostra, int codigoTipo);
  // The sample type code in which real values computed from samples of the given code are
  // written: integer codes (2, 3, 4 and 7), which cannot hold them and which SEG-Y files
  // cannot be written in, become 5 (IEEE single precision); the others stay.
  static int codigoTipoReais(int codigo);
  // configura followed by executaTudo, as calcula does for every kind that computes.
  ArquivoVolumetrico* calculaTudo(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida);

  GridVolumetrico gridLeitura;
  GridVolumetrico gridSaida;
  ArquivoVolumetrico* arquivoSaida = nullptr;
  ArquivoVolumetrico* arquivoEntrada = nullptr;
  // Set by inicia from the exception of a file that refused its reading or writing.
  std::string erroInicio;
  // Set by termina from the exception of an output that could not be closed or put in place.
  std::string erroFim;
};

#endif
