// The project's text files keep a decimal point whatever the program's locale is.
#include "ApoioTexto.h"

#include "GridVolumetrico.h"
#include "Quantizador.h"
#include "TextoPersistente.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds a Brazilian Portuguese locale (decimal comma) in a folder of this process and makes it
// the numeric locale; false when the machine cannot build one.
bool usaLocaleComVirgula(std::string& pasta)
{
  pasta = std::string(TARN_TEST_OUTPUT) + "/locale_XXXXXX";
  if (mkdtemp(pasta.data()) == nullptr)
    return false;
  std::string comando = "localedef -i pt_BR -f UTF-8 " + pasta + "/pt_BR.UTF-8 >/dev/null 2>&1";
  if (std::system(comando.c_str()) != 0)
    return false;
  setenv("LOCPATH", pasta.c_str(), 1);
  if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") == nullptr)
    return false;
  return std::localeconv()->decimal_point[0] == ',';
}

} // namespace

TEST(LocalidadeC, TextosComPontoDecimalSobLocaleComVirgula)
{
  std::string pasta;
  bool pronto = usaLocaleComVirgula(pasta);
  struct Limpeza {
    std::string pasta;
    ~Limpeza()
    {
      std::setlocale(LC_NUMERIC, "C");
      std::error_code erro;
      std::filesystem::remove_all(pasta, erro);
    }
  } limpeza{pasta};
  if (!pronto)
    FALTA_REQUISITO("uma localidade com virgula decimal");
  char amostra[16];
  std::snprintf(amostra, sizeof amostra, "%.1f", 1.5);
  ASSERT_STREQ(amostra, "1,5"); // the process really formats with a comma now

  GridVolumetrico g(1, 9, 1, 1, 9, 1, 0.5f, 100.25f, 0.25f, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5);
  std::string texto = textoEscrito([&](FILE* f) { g.imprime(f); });
  EXPECT_NE(texto.find("tempo_incremento = 0.250\n"), std::string::npos);
  EXPECT_NE(texto.find("P4 = ( 7.500000 , 8.500000 )\n"), std::string::npos);
  GridVolumetrico lido;
  FILE* f = streamDe(texto);
  ASSERT_TRUE(lido.carrega(f));
  std::fclose(f);
  EXPECT_FLOAT_EQ(lido.getTempoIncremento(), 0.25f);
  double c[8];
  lido.getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  EXPECT_DOUBLE_EQ(c[7], 8.5);

  Quantizador q(0.5f, 1.5f, -2.5f, 2.5f, 0);
  texto = textoEscrito([&](FILE* g2) { q.imprime(g2); });
  EXPECT_EQ(texto.substr(0, 26), "Limiar Inferior: 0.500000\n");
  f = streamDe(texto);
  Quantizador ql(f);
  std::fclose(f);
  EXPECT_FLOAT_EQ(ql.getLimiarSuperior(), 1.5f);

  texto = textoEscrito([](FILE* g3) { TextoPersistente::escreveReal(g3, "sx", 0.75); });
  EXPECT_EQ(texto, "sx = 0.750000\n");
  f = streamDe(texto);
  EXPECT_FLOAT_EQ(TextoPersistente::leReal(f, "Volume", "sx"), 0.75f);
  std::fclose(f);
}
