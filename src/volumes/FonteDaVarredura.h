// What the scan of a file's values (VarreduraValores) needs of the file it scans: a reading of
// the file's reals of its own, and the place of the range it finds. The kind of file that
// offers the scan implements it, so that the scan knows no kind of file.
#ifndef FONTEDAVARREDURA_H
#define FONTEDAVARREDURA_H

class ArquivoVolumetrico;
class FaixaValores;

class FonteDaVarredura {
public:
  // A copy of the file with a reading of its own open (the file's reading goes on untouched),
  // with the values per trace and the number of traces it reads; null when the file holds no
  // reals or the copy cannot be made or read. The caller owns the copy and ends its reading. A
  // samples file that cannot be opened throws ExcecaoAbrirArquivoLeitura.
  virtual ArquivoVolumetrico* abreLeituraDaVarredura(int* valoresPorTraco, long long* tracos) = 0;
  // The range and the counts of the whole file, found by a scan that read every trace.
  virtual void recebeValoresDaVarredura(const FaixaValores& faixa) = 0;

protected:
  ~FonteDaVarredura() = default;
};

#endif
