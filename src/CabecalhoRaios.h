// A ray field's header (".raio"): three text lines "arq_raios = <file>", "n_raios_por_linha =
// <n>" and "n_amostras_por_raio = <n>" (the keys themselves are not compared), and the binary
// file it names, which holds three reals (12 bytes) for every sample of every ray. The number of
// ray lines comes from that file's size.
#ifndef CABECALHORAIOS_H
#define CABECALHORAIOS_H

#include <string>

class CabecalhoRaios {
public:
  // Reads the header and measures the binary file (a relative name is taken from the current
  // folder). ExcecaoLerArquivo when the header is missing, names no file or gives no rays or no
  // samples (0 or less), or when the binary file is missing.
  explicit CabecalhoRaios(const char* caminho);

  const std::string& getArquivoRaios() const;
  int getRaiosPorLinha() const;
  int getAmostrasPorRaio() const;
  int getNumLinhas() const;

private:
  std::string arquivoRaios;
  int raiosPorLinha;
  int amostrasPorRaio;
  int numLinhas;
};

#endif
