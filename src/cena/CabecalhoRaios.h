// A ray field's header (".raio"): three text lines "arq_raios = <file>", "n_raios_por_linha =
// <n>" and "n_amostras_por_raio = <n>" (the keys themselves are not compared), and the binary
// file it names, which holds three reals (12 bytes) for every sample of every ray. The number of
// ray lines comes from that file's size. A full header goes on with the velocity model's eight
// lines, each key matched literally: "posicao_inicialX", "posicao_inicialY", "n1", "d1", "n2",
// "d2", "n3", "d3".
#ifndef CABECALHORAIOS_H
#define CABECALHORAIOS_H

#include <istream>
#include <string>

class CabecalhoRaios {
public:
  // Reads the header and measures the binary file (a relative name is taken from the current
  // folder). ExcecaoLerArquivo when the header is missing, names no file or gives no rays or no
  // samples (0 or less), or when the binary file is missing.
  explicit CabecalhoRaios(const char* caminho);
  // The same; with iniciaisMaiusculas the messages begin with a capital letter, as the rays
  // object reports them.
  CabecalhoRaios(const char* caminho, bool iniciaisMaiusculas);

  const std::string& getArquivoRaios() const;
  int getRaiosPorLinha() const;
  int getAmostrasPorRaio() const;
  int getNumLinhas() const;
  // Whether the eight velocity-model lines were all read, and their values (0 when not).
  bool temModelo() const;
  float getPosicaoInicialX() const;
  float getPosicaoInicialY() const;
  void getAmostrasModelo(int* n1, int* n2, int* n3) const;
  void getTamanhosModelo(float* d1, float* d2, float* d3) const;

private:
  void leModelo(std::istream& cabecalho);

  std::string arquivoRaios;
  int raiosPorLinha;
  int amostrasPorRaio;
  int numLinhas;
  bool modelo;
  float posicaoInicialX, posicaoInicialY;
  int n[3];
  float d[3];
};

#endif
