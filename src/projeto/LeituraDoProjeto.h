// The project's text form, read: the head of the project file (its version, the remote block,
// the sample axis), the grid, and the sections of objects, each object built from its own file
// and added to the project through ConteudoDoProjeto. The files come from a source (the
// folder or a recovery copy); a failure names the file (and, in the project file, the line), so
// that the user knows which one is damaged.
#ifndef LEITURADOPROJETO_H
#define LEITURADOPROJETO_H

#include "EntradaDeixada.h"
#include "ConteudoDoProjeto.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GeneroDeObjeto;
class FonteDoProjeto;
class GridVolumetrico;
class Lut1D;
class VolumeUChar;

class LeituraDoProjeto {
public:
  // arquivoProjeto: the project file's path, which the messages of a damaged one name.
  LeituraDoProjeto(ConteudoDoProjeto& projeto, FonteDoProjeto& fonte, const std::string& arquivoProjeto);

  // The version line that opens a project file ("versao = <n>", or "VERSAO"): false when the
  // first line that is not blank is not one.
  static bool leVersao(FILE* f, int* versao);
  // The remote block that may follow the version: true with the server, the port and the user
  // (buffers of ConteudoDoProjeto::TAMANHO_TEXTO bytes); without it, false with the stream where
  // it was.
  static bool leDadosConexao(FILE* f, char* servidor, char* porta, char* usuario);
  // The sample axis's line when it comes next, into eixo (ConteudoDoProjeto::TAMANHO_EIXO bytes);
  // without it, the stream where it was and eixo as it was.
  static void leEixoX(FILE* f, char* eixo);

  // The project's grid from its file; ExcecaoBase naming the file when it is missing, does not
  // open or is damaged.
  void leGrid(const std::string& caminho, GridVolumetrico* grid);
  // Every section of objects after the head of a project file of that version, each object
  // added to the project; what the volume files' descriptions say changed since the save goes to
  // avisos, one paragraph per file. A count line that is there and does not read as its section's
  // ("Numero_de_pocos = <number>"), and text after the last section, throw ExcecaoBase naming the
  // project file and the line: taken for a section that is not there, the next save would drop
  // its objects and remove their files. Only the sections older files lack (rays, polygonal
  // slices, probes, wells) may be missing, at the end of the file or before a later section's
  // count line. An object file that opens and whose text cannot be read as its object
  // (ExcecaoCargaObjetoPersistente: damaged, cut short), and an entry that refers to such an
  // object, are left out (Projeto::deixaDeFora) and the load goes on; a file that does not open,
  // a file an object names that cannot be read (a volume's samples), an entry that refers to
  // nothing the project holds and a shortage of memory still throw.
  void leObjetos(FILE* f, int versao, std::string* avisos);
  // leObjetos in two parts, so that the first may run off the window's loop. The first reads the
  // whole project file and every object's file, and builds every object that touches no drawing
  // context (the volume files, the tables, the volumes, the horizons, the seeds, the rays, the
  // wells); the slices, polygonal slices and probes, which make their textures, are only read
  // (their entries checked, their files' bytes kept). The second builds these from the bytes
  // kept, in the context current on its thread.
  void leDados(FILE* f, std::string* avisos);
  void leCena(FILE* f, int versao);

private:
  using ArquivoAberto = std::unique_ptr<FILE, ConteudoDoProjeto::FechaArquivo>;

  // An entry of a section as its lines read: the lines before its object file's name, the name
  // line, the lines after it.
  struct Entrada {
    const char* chave;
    std::string antes;
    std::string nome;
    std::string depois;
  };

  // The section of a kind, by its reader below.
  void leSecao(FILE* f, const GeneroDeObjeto& genero);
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
  // A section's count line, which must be there.
  int leContagem(FILE* f, const char* chave);
  // The count line of a section older files may lack: -1 (the stream where it was) when the file
  // ends or the next line is a later section's count line.
  int leContagemOpcional(FILE* f, const char* chave);
  // Nothing but blank lines left after the last section.
  void verificaFim(FILE* f);
  [[noreturn]] void corrompido(FILE* f, const char* chave, long inicio);
  // One entry line (at most 1023 characters) without its line end.
  std::string leEntrada(FILE* f, const char* chave);
  // Opens an object file named by an entry line; caminho: the path it opened from.
  ArquivoAberto abreObjeto(const std::string& linha, std::string* caminho);
  // The entry's object built from its open file; null, the entry left out, when the file cannot
  // be read as one.
  // lido: the file's bytes already read whole (o reads them), which the object's text is then.
  template <class F>
  auto constroiOuDeixa(const ArquivoAberto& o, const std::string& caminho, Entrada entrada, F constroi,
                       std::shared_ptr<const std::string> lido = nullptr) -> decltype(constroi(o.get()));
  // The object (null: none) given its file's text, for the recovery copy (Projeto::textoLido).
  template <class T>
  T* guardaTexto(T* objeto, std::shared_ptr<const std::string> texto)
  {
    if (objeto != nullptr)
      projeto.textoLido(objeto, std::move(texto));
    return objeto;
  }
  // A slice, polygonal slice or probe of the first step: its entry, its volume and table, and its
  // file's bytes (with a read error, those before it), built by the second.
  struct Adiada {
    Entrada entrada;
    std::string caminho;
    VolumeUChar* volume = nullptr;
    Lut1D* lut = nullptr;
    std::shared_ptr<const std::string> texto;
    bool inteiro = true;
  };
  void adia(ArquivoAberto o, const std::string& caminho, const Entrada& entrada, VolumeUChar* volume, Lut1D* lut);
  // The entry left out because it refers by nome to an object of the section chaveDoNome, which
  // this load left out; false (nothing left out) when that section left out nothing.
  bool deixaDependente(const Entrada& entrada, const char* chaveDoNome, const std::string& nome);
  void deixa(const Entrada& entrada, const std::string& aviso);
  ArquivoAberto leEntradaDeFatia(FILE* f, const char* chave, VolumeUChar** volume, Lut1D** lut, Entrada* entrada,
                                 std::string* caminho);
  Lut1D* lutDoNome(const std::string& nome) const;
  VolumeUChar* volumeDoNome(const std::string& nome) const;
  // The line (from 1) of a text file where the text at or after a byte position begins.
  long linhaDoTexto(const std::string& caminho, long posicao);

  ConteudoDoProjeto& projeto;
  FonteDoProjeto& fonte;
  // The project's folder.
  const std::string pasta;
  const std::string arquivoProjeto;
  std::string* avisos = nullptr;
  // The sections of which this load left an entry out.
  std::vector<std::string> secoesComDeixados;
  // What the first step left to the second, in the file's order.
  std::vector<Adiada> adiadas;
};

#endif
