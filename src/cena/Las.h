// A set of well logs: the well's name, the depth sampling (STRT, STOP, STEP, and the count it
// gives), the surface location, the elevation, the curves in file order and the NULL value.
#ifndef LAS_H
#define LAS_H

#include <string>
#include <vector>

class CurvaLas;

class Las {
public:
  Las();
  Las(const Las&) = delete;
  Las& operator=(const Las&) = delete;
  // Deletes the curves.
  virtual ~Las();

  virtual const char* getNome() const;
  virtual int getNumAmostras() const;
  virtual double getInicio() const;
  virtual double getFim() const;
  virtual double getPasso() const;
  virtual double getX() const;
  virtual double getY() const;
  virtual double getElevacao() const;
  virtual int getNumCurvas() const;
  virtual CurvaLas* getCurva(int indice) const;
  // The NULL value as the header wrote it ("" without one).
  const char* getTextoNulo() const;

protected:
  std::string nome;
  int numAmostras;
  double inicio, fim, passo;
  double x, y;
  double elevacao;
  std::vector<CurvaLas*> curvas;
  std::string textoNulo;
};

#endif
