#include "TrajetoriaGravada.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "LocalidadeC.h"
#include "TextoPersistente.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

TrajetoriaGravada::TrajetoriaGravada(FILE* arquivo)
{
  LocalidadeC c;
  TextoPersistente::leCaminho(arquivo, &nome, "Trajetoria", "nome_da_trajetoria");
  const int n = TextoPersistente::leInteiro(arquivo, "Trajetoria", "numero_de_pontos");
  if (n < 0)
    throw ExcecaoCargaObjetoPersistente("Trajetoria", "numero_de_pontos");
  // Grown point by point: a count the file does not hold fails at its end, not at allocation.
  for (int i = 0; i < n; ++i) {
    char chave[TextoPersistente::TAMANHO_PALAVRA];
    double v[5];
    // A point that is not a number (nan, inf) would be drawn nowhere and bound nothing.
    if (std::fscanf(arquivo, " %255s = %lf %lf %lf %lf %lf", chave, &v[0], &v[1], &v[2], &v[3], &v[4]) != 6 ||
        !std::all_of(std::begin(v), std::end(v), [](double x) { return std::isfinite(x); }))
      throw ExcecaoCargaObjetoPersistente("Trajetoria", "ponto");
    coluna1.push_back(v[0]);
    coluna2.push_back(v[1]);
    z.push_back(std::fabs(v[2]));
    x.push_back(v[3]);
    y.push_back(v[4]);
  }
}

void TrajetoriaGravada::recarrega() {}

void TrajetoriaGravada::escreve(FILE* arquivo, const Trajetoria& t)
{
  LocalidadeC c;
  TextoPersistente::escreveNome(arquivo, "nome_da_trajetoria", t.getNome());
  const int n = t.getNumeroPontos();
  TextoPersistente::escreveInteiro(arquivo, "numero_de_pontos", n);
  for (int i = 0; i < n; ++i)
    std::fprintf(arquivo, "ponto = %.17g %.17g %.17g %.17g %.17g\n", t.getColuna1(i), t.getColuna2(i), t.getZ(i),
                 t.getX(i), t.getY(i));
}
