// The project's text form, read: the head of the project file (its version, the remote block,
// the sample axis), the grid, and the sections of objects, each object built from its own file
// and added to the project through its public operations. The files come from a source (the
// folder or a recovery copy); a failure names the file, so that the user knows which one is
// damaged.
#ifndef LEITURADOPROJETO_H
#define LEITURADOPROJETO_H

#include "Projeto.h"

#include <cstdio>
#include <memory>
#include <string>

class FonteDoProjeto;
class GridVolumetrico;
class Lut1D;
class VolumeUChar;

class LeituraDoProjeto {
public:
  LeituraDoProjeto(Projeto& projeto, FonteDoProjeto& fonte);

  // The version line that opens a project file ("versao = <n>", or "VERSAO"): false when the
  // first line that is not blank is not one.
  static bool leVersao(FILE* f, int* versao);
  // The remote block that may follow the version: true with the server, the port and the user
  // (buffers of Projeto::TAMANHO_TEXTO bytes); without it, false with the stream where it was.
  static bool leDadosConexao(FILE* f, char* servidor, char* porta, char* usuario);
  // The sample axis's line when it comes next, into eixo (Projeto::TAMANHO_EIXO bytes);
  // without it, the stream where it was and eixo as it was.
  static void leEixoX(FILE* f, char* eixo);

  // The project's grid from its file; ExcecaoBase naming the file when it is missing, does not
  // open or is damaged.
  void leGrid(const std::string& caminho, GridVolumetrico* grid);
  // Every section of objects after the head of a project file of that version, each object
  // added to the project; what the volume files' descriptions say changed since the save goes to
  // avisos, one paragraph per file. Throws ExcecaoBase (or the object readers' exceptions).
  void leObjetos(FILE* f, int versao, std::string* avisos);
  // leObjetos in two parts: the volume files, the tables and the volumes (no drawing context
  // touched), then the rest from where the first stopped (the slices make their textures).
  void leDados(FILE* f, std::string* avisos);
  void leCena(FILE* f, int versao);

private:
  using ArquivoAberto = std::unique_ptr<FILE, Projeto::FechaArquivo>;

  void carregaArquivos(FILE* f);
  void carregaLuts1D(FILE* f);
  void carregaLuts2D(FILE* f);
  void carregaVolumes(FILE* f);
  void carregaFatias(FILE* f);
  void carregaHorizontes(FILE* f);
  void carregaSementes(FILE* f);
  void carregaRaios(FILE* f);
  void carregaPoligonais(FILE* f);
  void carregaProbes(FILE* f);
  void carregaPocos(FILE* f);
  // Opens an object file named by an entry line.
  ArquivoAberto abreObjeto(const std::string& linha);
  ArquivoAberto leEntradaDeFatia(FILE* f, const char* chave, VolumeUChar** volume, Lut1D** lut);
  Lut1D* lutDoNome(const std::string& nome) const;
  VolumeUChar* volumeDoNome(const std::string& nome) const;
  // The line (from 1) of a text file where the text at or after a byte position begins.
  long linhaDoTexto(const std::string& caminho, long posicao);

  Projeto& projeto;
  FonteDoProjeto& fonte;
  // The project's folder.
  const std::string pasta;
  std::string* avisos = nullptr;
};

#endif
