/*
 * Parses a well-log text in one pass, line by line, into the fields and curves of the base set.
 * le() keeps the current section and hands each line to leEntradaPoco, leCurva or leDados. Section
 * order matters: the sample count is worked out from the well entries at the first ~C or ~A,
 * because each curve is sized with it, and data values go only to curves already listed. Samples
 * are placed by line order; the depth on a data line is not compared with STRT or STEP.
 */
#include "LasArquivo.h"

#include "Arquivo.h"
#include "CurvaLas.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoLerArquivo.h"
#include "LocalidadeC.h"
#include "leLinhaArquivo.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {



std::string apara(const std::string& s)
{
  size_t i = 0, f = s.size();
  while (i < f && std::isspace(static_cast<unsigned char>(s[i])))
    ++i;
  while (f > i && std::isspace(static_cast<unsigned char>(s[f - 1])))
    --f;
  return s.substr(i, f - i);
}

bool ehComentarioOuVazia(const std::string& linha)
{
  std::string a = apara(linha);
  return a.empty() || a[0] == '#';
}

// Splits "MNEM.UNIT value : description" into the trimmed mnemonic and value; false without a
// ".".
bool separaEntrada(const std::string& linha, std::string* mnemonico, std::string* valor, std::string* descricao)
{
  size_t ponto = linha.find('.');
  if (ponto == std::string::npos)
    return false;
  *mnemonico = apara(linha.substr(0, ponto));
  // The unit also ends at a ":", so an entry without a value gives an empty one. "STEP.M -0.125 :
  // INCREMENT" gives "STEP", "-0.125" and "INCREMENT"; the "." inside the value does no harm, as
  // only the first one on the line splits.
  size_t i = ponto + 1;
  while (i < linha.size() && linha[i] != ' ' && linha[i] != '\t' && linha[i] != ':')
    ++i;
  size_t doisPontos = linha.find(':', i);
  *valor = apara(linha.substr(i, doisPontos == std::string::npos ? std::string::npos : doisPontos - i));
  *descricao = doisPontos == std::string::npos ? std::string() : apara(linha.substr(doisPontos + 1));
  return true;
}

std::string maiusculas(std::string s)
{
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

} // namespace

LasArquivo::LasArquivo() : arquivo(nullptr), temNulo(false), valorNulo(0.0) {}

LasArquivo::LasArquivo(Arquivo* arquivo) : arquivo(arquivo), temNulo(false), valorNulo(0.0)
{
  // Curves read before a failure are not lost: the Las base is already built, so its destructor
  // runs and deletes them.
  try {
    if (!arquivo->abre(0))
      throw ExcecaoAbrirArquivoLeitura(arquivo->getNome());
    le();
  } catch (...) {
    // A constructor that throws runs no destructor of its own: the file goes here.
    arquivo->fecha();
    delete arquivo;
    throw;
  }
  arquivo->fecha();
  for (CurvaLas* c : curvas)
    c->calculaMaximo();
}

LasArquivo::~LasArquivo()
{
  delete arquivo;
}

void LasArquivo::le()
{
  LocalidadeC localidade;
  char secao = 0;
  bool contou = false;
  int amostra = 0;
  std::string linha;
  while (leLinhaArquivo(arquivo, &linha)) {
    std::string a = apara(linha);
    if (!a.empty() && a[0] == '~') {
      secao = static_cast<char>(std::toupper(static_cast<unsigned char>(a.size() > 1 ? a[1] : 0)));
      if (secao == 'C' || secao == 'A') {
        // Counted once, before the first curve needs it: a ~W section further down still changes
        // the fields but no longer the count.
        if (!contou)
          calculaNumAmostras();
        contou = true;
      }
      continue;
    }
    if (ehComentarioOuVazia(linha))
      continue;
    switch (secao) {
    case 'V': {
      std::string m, v, d;
      // Only the start of the value is compared, so "yes" followed by other words on the line also
      // counts.
      if (separaEntrada(linha, &m, &v, &d) && maiusculas(m) == "WRAP" && maiusculas(v).rfind("YES", 0) == 0)
        throw ExcecaoLerArquivo((std::string(arquivo->getNome()) + ": dados quebrados em varias linhas (WRAP)").c_str());
      break;
    }
    case 'W':
      leEntradaPoco(linha);
      break;
    case 'C':
      leCurva(linha);
      break;
    case 'A':
      // Data lines beyond the declared count are dropped; when there are fewer, the remaining
      // samples stay null.
      if (amostra < numAmostras)
        leDados(linha, amostra++);
      break;
    default:
      break;
    }
  }
  if (!contou)
    calculaNumAmostras();
}

void LasArquivo::leEntradaPoco(const std::string& linha)
{
  std::string m, v, d;
  if (!separaEntrada(linha, &m, &v, &d))
    return;
  m = maiusculas(m);
  const double numero = std::atof(v.c_str());
  if (m == "STRT")
    inicio = numero;
  else if (m == "STOP")
    fim = numero;
  else if (m == "STEP")
    passo = numero;
  else if (m == "XCOORD")
    x = numero;
  else if (m == "YCOORD")
    y = numero;
  else if (m == "ELEV")
    elevacao = numero;
  else if (m == "WELL")
    nome = v;
  else if (m == "NULL") {
    textoNulo = v.substr(0, v.find_first_of(" \t"));
    char* fimNumero = nullptr;
    valorNulo = std::strtod(textoNulo.c_str(), &fimNumero);
    // strtod leaves the pointer at the start when it reads no number; then no value is treated as
    // null by comparison.
    temNulo = fimNumero != textoNulo.c_str();
  }
}

void LasArquivo::calculaNumAmostras()
{
  // A zero step gives an infinity or NaN here, refused below. From 100 to 101 by 0.4, q is 2.5:
  // round gives 3, too far from q, so trunc takes 2 and the count is 3 (100, 100.4, 100.8).
  const double q = (fim - inicio) / passo;
  double n = std::round(q);
  if (std::fabs(q - n) > 1e-6)
    n = std::trunc(q);
  if (passo == 0.0 || !std::isfinite(q) || n < 0.0 || n + 1.0 > MAXIMO_AMOSTRAS)
    throw ExcecaoLerArquivo(
        (std::string(arquivo->getNome()) + ": amostragem invalida (STRT, STOP, STEP)").c_str());
  numAmostras = static_cast<int>(n) + 1;
}

void LasArquivo::leCurva(const std::string& linha)
{
  std::string m, v, d;
  // A line without a "." still makes a curve, named by the whole line, so that the data columns
  // keep matching the curves.
  if (!separaEntrada(linha, &m, &v, &d))
    m = apara(linha);
  CurvaLas* c = new CurvaLas();
  curvas.push_back(c);
  c->setNome(m.c_str());
  c->setDescricao(d.c_str());
  c->setNumAmostras(numAmostras);
}

void LasArquivo::leDados(const std::string& linha, int amostra)
{
  const char* p = linha.c_str();
  for (CurvaLas* c : curvas) {
    while (*p == ' ' || *p == '\t')
      ++p;
    if (*p == '\0')
      break;
    char* fimNumero = nullptr;
    double v = std::strtod(p, &fimNumero);
    if (fimNumero == p) {
      // Not a number: null, and the word is passed over.
      while (*p != '\0' && *p != ' ' && *p != '\t')
        ++p;
      continue;
    }
    // Whatever is stuck to the number is passed over too, or it would be taken as the next curve's
    // value.
    p = fimNumero;
    while (*p != '\0' && *p != ' ' && *p != '\t')
      ++p;
    // strtod also accepts "nan" and "inf"; such samples stay null, like those equal to the NULL
    // value.
    if (!(temNulo && v == valorNulo) && std::isfinite(v)) {
      c->setNulo(amostra, false);
      c->setValor(amostra, v);
    }
  }
}
