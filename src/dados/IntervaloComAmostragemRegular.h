// A regularly sampled interval (first, last, step) held as integers scaled by a power of ten,
// so that two intervals, real-valued times included, intersect exactly.
#ifndef INTERVALOCOMAMOSTRAGEMREGULAR_H
#define INTERVALOCOMAMOSTRAGEMREGULAR_H

class IntervaloComAmostragemRegular {
public:
  // The empty interval: every field 0.
  IntervaloComAmostragemRegular();
  // Whole values; scale 0.
  IntervaloComAmostragemRegular(int inicio, int fim, int passo);
  // Real values; the scale is the smallest number of decimals k (0 to 9) that makes 10^k x step
  // whole (isInteiro) and the first and last values whole as well, limited so that the scaled
  // values fit an int. Values that are not finite give the empty interval.
  IntervaloComAmostragemRegular(float inicio, float fim, float passo);
  virtual ~IntervaloComAmostragemRegular();

  // Value / 10^current scale.
  double getInicio() const;
  double getFim() const;
  double getPasso() const;
  // The same rounded to the nearest whole number.
  int getInicioInteiro() const;
  int getFimInteiro() const;
  int getPassoInteiro() const;
  int getEscala() const;

  // Back to the interval's own scale (integer division of the three values).
  void restauraEscala();
  // Brings both intervals to the larger of their own scales; false (both left at their own
  // scales) when the scaled values would not fit an int.
  bool igualaEscala(IntervaloComAmostragemRegular& outro);
  // The common samples of the two intervals, into resultado: false when they have none, when
  // their steps have opposite signs, or when the scales cannot be matched. A step of 0 stands
  // for the single sample at the interval's first value.
  bool intersecao(IntervaloComAmostragemRegular& outro, IntervaloComAmostragemRegular* resultado);

  // a^n by repeated multiplication (n <= 0 gives 1), limited to the int range.
  static int potencia(int a, int n);
  // Greatest common divisor of |a| and |b| (Euclid); mdc(0, 0) = 0.
  static int mdc(int a, int b);
  // Least common multiple a x b / mdc(a, b), limited to the int range; 0 when either is 0.
  static int mmc(int a, int b);
  // |v| < 0.00001, or |nearest(|v|) / |v| - 1| <= 0.00001 computed in float.
  static bool isInteiro(float v);

private:
  int inicio;
  int fim;
  int passo;
  int escalaPropria;
  int escalaCorrente;
};

#endif
