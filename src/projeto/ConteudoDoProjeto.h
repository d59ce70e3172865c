// What a project's text reads from the project and fills it with: its names, its connection, its
// grid, its lists and the entries a load left out. The project owns its writing
// (EscritaDoProjeto), its reading (LeituraDoProjeto) and its recovery copy (RecuperacaoDoProjeto)
// and drives them; they reach the project only through this.
#ifndef CONTEUDODOPROJETO_H
#define CONTEUDODOPROJETO_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ArquivoVolumetrico;
class GeneroDeObjeto;
class Fatia;
class GridVolumetrico;
class Horizonte;
class Item;
class Lista;
class Lut1D;
class Lut2D;
class Poco;
class Poligonal;
class Probe;
class Raios;
class Semente;
class VolumeUChar;
struct EntradaDeixada;

namespace zepapi {
class ZEPFileSystem;
}

class ConteudoDoProjeto {
public:
  static const int TAMANHO_TEXTO = 256;
  static const int TAMANHO_EIXO = 16;
  // The version every save writes.
  static const int VERSAO = 8;

  // Closes a stream (unique_ptr deleter).
  struct FechaArquivo {
    void operator()(FILE* f) const
    {
      if (f != nullptr)
        std::fclose(f);
    }
  };

  virtual ~ConteudoDoProjeto() = default;

  virtual const char* getNome() const = 0;
  virtual const char* getDiretorio() const = 0;
  virtual const char* getEixoX() const = 0;
  virtual GridVolumetrico* getGrid() = 0;
  virtual Lut1D* getLut1DPadrao() const = 0;
  virtual bool isSomenteLeitura() const = 0;
  virtual bool isRemoto() const = 0;
  // Four buffers of TAMANHO_TEXTO bytes.
  virtual void getDadosConexao(char* servidor, char* porta, char* usuario, char* senha) const = 0;
  virtual zepapi::ZEPFileSystem* getSistemaArquivos() const = 0;
  // The folder held since the project was opened, or -1.
  virtual int getPastaPresa() const = 0;

  virtual const Lista* getArquivos() const = 0;
  virtual const Lista* getVolumes() const = 0;
  virtual const Lista* getLuts1D() const = 0;
  virtual const Lista* getLista(const GeneroDeObjeto& genero) const = 0;
  virtual const std::vector<EntradaDeixada>& getDeixadas() const = 0;

  virtual void adicionaArquivo(ArquivoVolumetrico* arquivo) = 0;
  virtual void adicionaVolume(VolumeUChar* volume) = 0;
  virtual void adicionaHorizonte(Horizonte* horizonte) = 0;
  virtual void adicionaFatia(Fatia* fatia) = 0;
  virtual void adicionaLut1D(Lut1D* lut) = 0;
  virtual void adicionaLut2D(Lut2D* lut) = 0;
  virtual void adicionaPoco(Poco* poco) = 0;
  virtual void adicionaPoligonal(Poligonal* poligonal) = 0;
  virtual void adicionaSemente(Semente* semente) = 0;
  virtual void adicionaRaios(Raios* raios) = 0;
  virtual void adicionaProbe(Probe* probe) = 0;
  virtual void deixaDeFora(const EntradaDeixada& entrada) = 0;
  virtual void textoLido(Item* objeto, std::shared_ptr<const std::string> texto) = 0;
};

#endif
