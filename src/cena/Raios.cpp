/*
 * Loads rays from a big-endian binary file and draws them as lines, or as fronts, the surfaces
 * that join one sample of neighbouring rays. An object made from a header has no rays yet:
 * calculaGrid finds the cells the file covers, and carregaFrentes turns a choice from that grid
 * into ranges and loads them. One made from a project text already has its ranges and needs
 * recarregaFrentes. Both ways end in carrega, which fills raios, counts the fronts and sizes the
 * normals. The normals hold one front at a time.
 */
#include "Raios.h"

#include "abreParaLeitura.h"
#include "arquivo64.h"
#include "CabecalhoRaios.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "MudancasDoTexto.h"
#include "TextoPersistente.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The big-endian 32-bit real of four bytes.
float realBigEndian(const unsigned char* b)
{
  // Built with shifts, so the result does not depend on the byte order of the machine: 3F 80 00 00
  // gives 0x3F800000, which is 1.0.
  const uint32_t w = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                     (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
  float v;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

// How many of inicio, inicio + passo, ... lie below fim.
int contaPassos(int inicio, int fim, int passo)
{
  if (fim <= inicio || passo < 1)
    return 0;
  // For 0, 10 and step 3: (10 - 0 - 1) / 3 + 1 = 4, for 0, 3, 6 and 9. fim itself is not counted.
  return static_cast<int>((static_cast<int64_t>(fim) - inicio - 1) / passo + 1);
}

// The next line of the stream that is not blank, without its leading blanks and line end;
// false at the end of input. Lines have no length limit.
bool proximaLinha(FILE* f, std::string* linha)
{
  for (;;) {
    linha->clear();
    int ch;
    while ((ch = std::fgetc(f)) != EOF && ch != '\n')
      linha->push_back(static_cast<char>(ch));
    // A last line without a line end still counts; the input is over when EOF comes with nothing
    // gathered.
    if (ch == EOF && linha->empty())
      return false;
    if (!linha->empty() && linha->back() == '\r')
      linha->pop_back();
    const size_t inicio = linha->find_first_not_of(" \t");
    if (inicio != std::string::npos) {
      linha->erase(0, inicio);
      return true;
    }
    if (ch == EOF)
      return false;
  }
}

// Reads the project text of a rays object line by line: each expected line must begin with its
// label; a line that does not throws ExcecaoCargaObjetoPersistente naming "Raios" and the label.
class LeitorRaios {
public:
  explicit LeitorRaios(FILE* f) : f(f) {}

  std::string texto(const char* rotulo)
  {
    std::string linha;
    const size_t n = std::strlen(rotulo);
    // The end of the text and a wrong label fail the same way; a line shorter than the label also
    // compares unequal.
    if (!proximaLinha(f, &linha) || linha.compare(0, n, rotulo) != 0)
      throw ExcecaoCargaObjetoPersistente("Raios", rotulo);
    // Nothing but the label is removed, so a path with blanks comes back whole. Section titles are
    // read with this method too and their rest is dropped.
    return linha.substr(n);
  }

  int inteiro(const char* rotulo)
  {
    const std::string resto = texto(rotulo);
    char* fim = nullptr;
    // Text after the number is ignored. strtol saturates at the range of long, and the clamp below
    // brings that into 32 bits, whatever the width of long.
    const long v = std::strtol(resto.c_str(), &fim, 10);
    if (fim == resto.c_str())
      throw ExcecaoCargaObjetoPersistente("Raios", rotulo);
    return static_cast<int>(std::max<long>(INT32_MIN, std::min<long>(INT32_MAX, v)));
  }

  float real(const char* rotulo)
  {
    const std::string resto = texto(rotulo);
    char* fim = nullptr;
    // strtof expects the decimal separator of the current locale; the constructor that uses this
    // reader holds a LocalidadeC meanwhile.
    const float v = std::strtof(resto.c_str(), &fim);
    if (fim == resto.c_str())
      throw ExcecaoCargaObjetoPersistente("Raios", rotulo);
    return v;
  }

private:
  FILE* f;
};

// These labels are the format of the project text: imprime writes them and the reading constructor
// demands them. The three increment labels occur in two sections, so the position in the text
// decides which value is meant.
const char* const T_ARQUIVO = "Arquivo de raios: ";
const char* const T_DADOS_ARQUIVO = "Dados dos raios contidos no arquivo de raios:";
const char* const T_AMOSTRAS = "numero de amostras por raio: ";
const char* const T_RAIOS_LINHA = "numero de raios por linha: ";
const char* const T_LINHAS = "numero de linhas: ";
const char* const T_INC_CARGA = "Incrementos para carregar raios do arquivo de raios:";
const char* const T_INC_RAIOS = "incremento de raios (crossline): ";
const char* const T_INC_LINHAS = "incremento de linhas (inline): ";
const char* const T_INC_AMOSTRAS = "incremento de amostras (tempo): ";
const char* const T_DADOS_CARGA = "Dados dos raios carregados do arquivo de raios:";
const char* const T_CARREGADOS_LINHA = "numero de raios carregados por linha: ";
const char* const T_LINHAS_CARREGADAS = "numero de linhas carregadas: ";
const char* const T_PRIMEIRA_LINHA = "indice da primeira linha carregada: ";
const char* const T_ULTIMA_LINHA = "indice da ultima linha carregada: ";
const char* const T_PRIMEIRO_RAIO = "indice do primeiro raio carregado: ";
const char* const T_ULTIMO_RAIO = "indice do ultimo raio carregado: ";
const char* const T_INC_VIS = "Incrementos para visualizar raios carregados:";
const char* const T_CAMPO = "Dados do campo velocidades:";
const char* const T_POSX = "posicao inicial dos raios na direcao x (posx): ";
const char* const T_POSY = "posicao inicial dos raios na direcao y (posy): ";
const char* const T_N1 = "num de amostras na direcao 1 (n1): ";
const char* const T_N2 = "num de amostras na direcao 2 (n2): ";
const char* const T_N3 = "num de amostras na direcao 3 (n3): ";
const char* const T_D1 = "tamanho das amostras da direcao 1 (d1): ";
const char* const T_D2 = "tamanho das amostras da direcao 2 (d2): ";
const char* const T_D3 = "tamanho das amostras da direcao 3 (d3): ";
const char* const T_C2INI = "celula onde passa o primeiro raio (c2ini): ";
const char* const T_C3INI = "celula onde passa o primeiro raio (c3ini): ";
const char* const T_C2FIN = "celula onde passa o ultimo raio (c2fin): ";
const char* const T_C3FIN = "celula onde passa o ultimo raio (c3fin): ";

} // namespace

Raios::Raios(const char* caminhoCabecalho) : Objeto(RAIO)
{
  const CabecalhoRaios cabecalho(caminhoCabecalho, true);
  // Without the model, with a single sample a ray or with a cell of size 0 no ray could be
  // placed or drawn; without one whole line there is nothing to load.
  if (!cabecalho.temModelo())
    throw ExcecaoLerArquivo("Arquivo de cabecalho de raios incompleto!");
  arquivoRaios = cabecalho.getArquivoRaios();
  raiosPorLinha = cabecalho.getRaiosPorLinha();
  amostrasPorRaio = cabecalho.getAmostrasPorRaio();
  linhasNoArquivo = cabecalho.getNumLinhas();
  posicaoInicialX = cabecalho.getPosicaoInicialX();
  posicaoInicialY = cabecalho.getPosicaoInicialY();
  cabecalho.getAmostrasModelo(&n1, &n2, &n3);
  cabecalho.getTamanhosModelo(&d1, &d2, &d3);
  // indiceCor divides by amostrasPorRaio - 1, and a line segment needs a following sample.
  if (amostrasPorRaio < 2)
    throw ExcecaoLerArquivo("Raios com menos de duas amostras!");
  if (d1 == 0 || d2 == 0 || d3 == 0)
    throw ExcecaoLerArquivo("Tamanho de celula nulo no cabecalho de raios!");
  // A model without cells in a direction has no last cell to bound the rays' grid by.
  if (n1 < 1 || n2 < 1 || n3 < 1)
    throw ExcecaoLerArquivo("Modelo sem amostras no cabecalho de raios!");
  if (linhasNoArquivo < 1)
    throw ExcecaoLerArquivo("Arquivo de raios sem uma linha completa!");
  setNome(caminhoCabecalho);
}

Raios::Raios(FILE* arquivo, Lut1D* lut) : Objeto(arquivo, RAIO), lut(lut)
{
  // Reading follows the order in which imprime writes. The counts of loaded rays are taken from
  // the text, but raios stays empty until recarregaFrentes; until then nos() finds too few rays
  // for the mesh and no front is drawn.
  LocalidadeC c;
  LeitorRaios l(arquivo);
  arquivoRaios = l.texto(T_ARQUIVO);
  l.texto(T_DADOS_ARQUIVO);
  amostrasPorRaio = l.inteiro(T_AMOSTRAS);
  raiosPorLinha = l.inteiro(T_RAIOS_LINHA);
  linhasNoArquivo = l.inteiro(T_LINHAS);
  l.texto(T_INC_CARGA);
  incRaioCarga = l.inteiro(T_INC_RAIOS);
  incLinhaCarga = l.inteiro(T_INC_LINHAS);
  incAmostraCarga = l.inteiro(T_INC_AMOSTRAS);
  l.texto(T_DADOS_CARGA);
  raiosCarregadosPorLinha = l.inteiro(T_CARREGADOS_LINHA);
  linhasCarregadas = l.inteiro(T_LINHAS_CARREGADAS);
  linhaInicial = l.inteiro(T_PRIMEIRA_LINHA);
  linhaFinal = l.inteiro(T_ULTIMA_LINHA);
  raioInicial = l.inteiro(T_PRIMEIRO_RAIO);
  raioFinal = l.inteiro(T_ULTIMO_RAIO);
  l.texto(T_INC_VIS);
  int r = l.inteiro(T_INC_RAIOS);
  int li = l.inteiro(T_INC_LINHAS);
  int a = l.inteiro(T_INC_AMOSTRAS);
  // Goes through the setter, which raises values below 1; the drawing loops would not advance with
  // an increment of 0.
  setIncrementos(r, li, a);
  l.texto(T_CAMPO);
  posicaoInicialX = l.real(T_POSX);
  posicaoInicialY = l.real(T_POSY);
  n1 = l.inteiro(T_N1);
  n2 = l.inteiro(T_N2);
  n3 = l.inteiro(T_N3);
  d1 = l.real(T_D1);
  d2 = l.real(T_D2);
  d3 = l.real(T_D3);
  c2ini = l.inteiro(T_C2INI);
  c3ini = l.inteiro(T_C3INI);
  c2fin = l.inteiro(T_C2FIN);
  c3fin = l.inteiro(T_C3FIN);
}

Raios::~Raios()
{
  liberaRaios();
}

void Raios::liberaRaios()
{
  const MudancasDoTexto::Aviso aviso(this);
  // The mesh counts are left as they are; nos() compares them with the size of raios and so finds
  // no usable mesh.
  raios.clear();
  nx.clear();
  ny.clear();
  nz.clear();
}

void Raios::alocaRaio(Raio* raio) const
{
  const size_t n = static_cast<size_t>(amostrasPorRaio);
  raio->x.reset(new (std::nothrow) float[n]);
  raio->y.reset(new (std::nothrow) float[n]);
  raio->z.reset(new (std::nothrow) float[n]);
  if (!raio->x || !raio->y || !raio->z)
    throw ExcecaoMemoriaInsuficiente("Nao ha memoria para alocar raios!");
}

void Raios::calculaGrid(GridVolumetrico* grid)
{
  const MudancasDoTexto::Aviso aviso(this);
  // The cell of file coordinate 0, taken as the first: carrega converts a coordinate v as (v -
  // posicaoInicialY) / d2. A start of -100 with d2 = 25 gives cell 4.
  const int a2 = TextoPersistente::truncaInteiro(-posicaoInicialY / d2);
  const int a3 = TextoPersistente::truncaInteiro(-posicaoInicialX / d3);
  std::string motivo;
  FILE* f = abreStreamParaLeitura(arquivoRaios, &motivo);
  if (f == nullptr)
    throw ExcecaoLerArquivo(errno == ENOENT ? "Arquivo de raios inexistente!"
                                            : textoRecusaLeitura(arquivoRaios, motivo).c_str());
  // Start of the last ray of the last line. A ray is three blocks of 4-byte reals, x, y and then
  // z, hence 12 bytes a sample: 10 lines of 20 rays with 100 samples give 199 * 1200 = 238800, and
  // the y block starts 400 bytes later.
  const int64_t inicio =
      (static_cast<int64_t>(linhasNoArquivo) * raiosPorLinha - 1) * static_cast<int64_t>(amostrasPorRaio) * 12;
  unsigned char bx[4], by[4];
  int erro = 0;
  const bool lido = inicio >= 0 && posiciona64(f, inicio, 0, &erro) == 0 && std::fread(bx, 1, 4, f) == 4 &&
                    posiciona64(f, inicio + static_cast<int64_t>(amostrasPorRaio) * 4, 0, &erro) == 0 &&
                    std::fread(by, 1, 4, f) == 4;
  std::fclose(f);
  if (!lido)
    throw ExcecaoLerArquivo("Arquivo de raios incompleto!");
  const float xUltimo = realBigEndian(bx), yUltimo = realBigEndian(by);
  // Last cell, from the first sample of the last ray: y = 950, start 0 and d2 = 25 give 38, then
  // held to the model's last cell.
  int b2 = TextoPersistente::truncaInteiro((yUltimo - posicaoInicialY) / d2);
  int b3 = TextoPersistente::truncaInteiro((xUltimo - posicaoInicialX) / d3);
  b2 = std::min(b2, n2 - 1);
  b3 = std::min(b3, n3 - 1);
  if (b2 < a2 || b3 < a3)
    throw ExcecaoLerArquivo("Ultima celula dos raios antes da primeira!");
  // Cells at the ends of the int range come from sizes no model has; their 1-based numbers
  // would not fit.
  if (a2 <= INT32_MIN + 1 || a3 <= INT32_MIN + 1 || b2 >= INT32_MAX - 1 || b3 >= INT32_MAX - 1)
    throw ExcecaoLerArquivo("Celulas dos raios fora do alcance!");
  // Cells are numbered from 1 from here on. Direction 3 becomes the grid's inline, direction 2 its
  // crossline and direction 1 its time.
  c2ini = a2 + 1;
  c3ini = a3 + 1;
  c2fin = b2 + 1;
  c3fin = b3 + 1;
  *grid = GridVolumetrico(c3ini, c3fin, 1, c2ini, c2fin, 1, 1.0f, static_cast<float>(n1), 1.0f);
}

void Raios::carregaFrentes(const GridVolumetrico& g)
{
  const MudancasDoTexto::Aviso aviso(this);
  incRaioCarga = std::max(1, g.getCrosslineIncremento());
  incLinhaCarga = std::max(1, g.getInlineIncremento());
  // Differences of cell numbers are taken in 64 bits: the cells come from the files.
  auto celulas = [](int64_t a, int64_t b) { return static_cast<float>(a - b); };
  // Needs the cells that calculaGrid found or the project text held. The lines are spread evenly
  // over the cells: 80 lines over cells 1 to 40 are 2 a cell, so inlines 11 to 20 take lines (11 -
  // 1) * 2 = 20 up to (21 - 1) * 2 = 40.
  const float linhasPorInline = static_cast<float>(linhasNoArquivo) / celulas(int64_t(c3fin) + 1, c3ini);
  const float raiosPorCrossline = static_cast<float>(raiosPorLinha) / celulas(int64_t(c2fin) + 1, c2ini);
  linhaInicial = TextoPersistente::truncaInteiro(celulas(g.getInlineInicial(), c3ini) * linhasPorInline);
  // The 1 added to the last inline makes linhaFinal the line after the last one; raioFinal is
  // exclusive in the same way.
  linhaFinal = TextoPersistente::truncaInteiro(celulas(int64_t(g.getInlineFinal()) + 1, c3ini) * linhasPorInline);
  raioInicial = TextoPersistente::truncaInteiro(celulas(g.getCrosslineInicial(), c2ini) * raiosPorCrossline);
  raioFinal = TextoPersistente::truncaInteiro(celulas(int64_t(g.getCrosslineFinal()) + 1, c2ini) * raiosPorCrossline);
  carrega();
}

void Raios::recarregaFrentes()
{
  const MudancasDoTexto::Aviso aviso(this);
  carrega();
}

void Raios::carrega()
{
  const MudancasDoTexto::Aviso aviso(this);
  incRaioCarga = std::max(1, incRaioCarga);
  incLinhaCarga = std::max(1, incLinhaCarga);
  // An empty range gives 0 and is accepted: the result is an object without rays.
  const int raiosNaLinha = contaPassos(raioInicial, raioFinal, incRaioCarga);
  const int linhas = contaPassos(linhaInicial, linhaFinal, incLinhaCarga);

  std::string motivo;
  FILE* f = abreStreamParaLeitura(arquivoRaios, &motivo);
  if (f == nullptr)
    throw ExcecaoLerArquivo(errno == ENOENT ? "Arquivo de raios inexistente!"
                                            : textoRecusaLeitura(arquivoRaios, motivo).c_str());
  // A range outside the file, or one the file is too short for, is refused before anything is
  // allocated for it; the rays loaded before stay.
  const int64_t bytesRaio = static_cast<int64_t>(amostrasPorRaio) * 12;
  int64_t tamanho = 0;
  int erro = 0;
  // The end of the range is measured in long double: the counts of a project text are arbitrary
  // and their product may leave the 64-bit range.
  const bool cabe =
      amostrasPorRaio >= 2 && raiosPorLinha >= 1 && tamanho64(f, &tamanho, &erro) == 0 && bytesRaio <= tamanho &&
      (linhas == 0 || raiosNaLinha == 0 ||
       (linhaInicial >= 0 && raioInicial >= 0 && raioFinal <= raiosPorLinha &&
        ((static_cast<long double>(linhaFinal) - 1) * raiosPorLinha + raioFinal) * bytesRaio <=
            static_cast<long double>(tamanho)));
  if (!cabe) {
    std::fclose(f);
    throw ExcecaoLerArquivo("Faixa de raios fora do arquivo de raios!");
  }
  // From here on the old rays are gone. If reading a ray fails later, raios holds fewer rays than
  // the new counts ask for, and nos() keeps the incomplete mesh from being drawn.
  liberaRaios();
  raiosCarregadosPorLinha = raiosNaLinha;
  linhasCarregadas = linhas;
  frentes = 0;
  frenteAtual = 0;
  std::vector<unsigned char> bloco(static_cast<size_t>(bytesRaio));
  const size_t n = static_cast<size_t>(amostrasPorRaio);
  try {
    // Counted loops: the next line or ray after the last may lie beyond the int range (the
    // range comes from a project text), and a range of lines without rays reads nothing.
    for (int i = 0; raiosNaLinha > 0 && i < linhas; ++i)
      for (int j = 0; j < raiosNaLinha; ++j) {
        const int64_t l = linhaInicial + static_cast<int64_t>(i) * incLinhaCarga;
        const int64_t r = raioInicial + static_cast<int64_t>(j) * incRaioCarga;
        Raio raio;
        alocaRaio(&raio);
        const int64_t deslocamento = (l * raiosPorLinha + r) * bytesRaio;
        if (posiciona64(f, deslocamento, 0, &erro) != 0 || std::fread(bloco.data(), 1, bloco.size(), f) != bloco.size())
          throw ExcecaoLerArquivo("Arquivo de raios incompleto!");
        for (size_t s = 0; s < n; ++s) {
          // From file units to cells, the unit of c2ini to c3fin. x, y and z are the three blocks
          // of the ray, n reals each; z has no start to subtract.
          raio.x[s] = (realBigEndian(&bloco[4 * s]) - posicaoInicialX) / d3;
          raio.y[s] = (realBigEndian(&bloco[4 * (n + s)]) - posicaoInicialY) / d2;
          raio.z[s] = realBigEndian(&bloco[4 * (2 * n + s)]) / d1;
        }
        raios.push_back(std::move(raio));
      }
  } catch (...) {
    std::fclose(f);
    throw;
  }
  std::fclose(f);
  contaFrentes();
  const size_t nosMalha = static_cast<size_t>(nos());
  try {
    // One normal for each node of the mesh, whatever the number of samples: calculaNormais
    // overwrites them for the front in hand.
    nx.assign(nosMalha, 0.0f);
    ny.assign(nosMalha, 0.0f);
    nz.assign(nosMalha, 0.0f);
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente("Nao ha memoria para alocar normais das frentes!");
  }
}

int Raios::nos() const
{
  const int64_t n = static_cast<int64_t>(linhasCarregadas) * raiosCarregadosPorLinha;
  // Only a mesh whose every node was loaded.
  return n <= static_cast<int64_t>(raios.size()) ? static_cast<int>(n) : 0;
}

bool Raios::trianguloValido(int s, int p, int q, int r) const
{
  // The test looks at sample s + 1, so the last sample has no valid triangle: 100 samples allow
  // fronts 0 to 98.
  if (s < 0 || s + 1 >= amostrasPorRaio)
    return false;
  const int cantos[3] = {p, q, r};
  for (int k = 0; k < 3; ++k) {
    const Raio& raio = raios[static_cast<size_t>(cantos[k])];
    const float z = raio.z[s], zSeguinte = raio.z[s + 1];
    // Written as a negated comparison so that a NaN is rejected too; z > n1 would let it pass.
    if (!(z <= static_cast<float>(n1)))
      return false;
    // z must still grow towards the next sample; corner p may stand still, the other two may not.
    if (k == 0 ? !(z <= zSeguinte) : !(z < zSeguinte))
      return false;
    if (!(raio.y[s] >= c2ini && raio.y[s] <= c2fin && raio.x[s] >= c3ini && raio.x[s] <= c3fin))
      return false;
  }
  return true;
}

void Raios::contaFrentes()
{
  const MudancasDoTexto::Aviso aviso(this);
  frentes = 0;
  const int n = raiosCarregadosPorLinha;
  if (nos() == 0)
    return;
  // Counts the leading run: the first sample without a valid triangle ends it, even if later
  // samples had some. algum in the loop conditions stops the search at the first valid triangle.
  for (int s = 0; s < amostrasPorRaio; ++s) {
    bool algum = false;
    for (int i = 0; i < linhasCarregadas - 1 && !algum; ++i)
      for (int j = 0; j < n - 1 && !algum; ++j) {
        // The corners are a, a + n on the next line, a + n + 1 and a + 1. The split must match the
        // one in desenhaFrente, or the count would not describe what is drawn.
        const int a = i * n + j;
        algum = trianguloValido(s, a, a + n, a + n + 1) || trianguloValido(s, a, a + n + 1, a + 1);
      }
    if (!algum)
      break;
    ++frentes;
  }
}

void Raios::calculaNormais(int s)
{
  const int n = raiosCarregadosPorLinha, L = linhasCarregadas;
  if (n < 2 || L < 2 || nos() == 0 || s < 0 || s >= amostrasPorRaio || nx.size() < static_cast<size_t>(nos()))
    return;
  auto ponto = [&](int k, float p[3]) {
    const Raio& r = raios[static_cast<size_t>(k)];
    p[0] = r.x[s];
    p[1] = r.y[s];
    p[2] = r.z[s];
  };
  for (int i = 0; i < L; ++i)
    for (int j = 0; j < n; ++j) {
      const int k = i * n + j;
      int pares[4][2];
      int np = 0;
      // Each pair spans a triangle with node k. The conditions keep the neighbours inside the
      // mesh, so an inner node has three pairs and one on the edge fewer.
      if (i > 0 && j > 0) {
        pares[np][0] = k - n;
        pares[np++][1] = k - n - 1;
      }
      if (i < L - 1 && j > 0) {
        pares[np][0] = k - 1;
        pares[np++][1] = k + n;
      }
      if (i < L - 1 && j < n - 1) {
        pares[np][0] = k + n + 1;
        pares[np++][1] = k + 1;
      }
      // Reached in one corner, the first ray of the last line, where the three conditions fail; k
      // + 1 and k - n exist there because n and L are at least 2.
      if (np == 0) {
        pares[np][0] = k + 1;
        pares[np++][1] = k - n;
      }
      float p0[3], soma[3] = {0, 0, 0};
      ponto(k, p0);
      for (int c = 0; c < np; ++c) {
        float a1[3], a2[3];
        ponto(pares[c][0], a1);
        ponto(pares[c][1], a2);
        // Cross product of the two edges. Its sign depends on the order inside each pair, so
        // swapping the entries of one would turn that triangle's normal against the others.
        const float u[3] = {a2[0] - p0[0], a2[1] - p0[1], a2[2] - p0[2]};
        const float v[3] = {a1[0] - p0[0], a1[1] - p0[1], a1[2] - p0[2]};
        soma[0] += u[1] * v[2] - u[2] * v[1];
        soma[1] += u[2] * v[0] - u[0] * v[2];
        soma[2] += u[0] * v[1] - u[1] * v[0];
      }
      // A mean, not a unit vector, so desenhaFrentes has to enable GL_NORMALIZE for the lighting.
      nx[static_cast<size_t>(k)] = soma[0] / static_cast<float>(np);
      ny[static_cast<size_t>(k)] = soma[1] / static_cast<float>(np);
      nz[static_cast<size_t>(k)] = soma[2] / static_cast<float>(np);
    }
}

void Raios::setLut1D(Lut1D* l)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  lut = l;
}

Lut1D* Raios::getLut1D() const
{
  return lut;
}

void Raios::setIncrementos(int raio, int linha, int amostra)
{
  const MudancasDoTexto::Aviso aviso(this);
  incRaioVis = std::max(1, raio);
  incLinhaVis = std::max(1, linha);
  incAmostraVis = std::max(1, amostra);
}

void Raios::getIncrementos(int* raio, int* linha, int* amostra) const
{
  *raio = incRaioVis;
  *linha = incLinhaVis;
  *amostra = incAmostraVis;
}

void Raios::setVisualizacao(int m)
{
  const MudancasDoTexto::Aviso aviso(this);
  // Stored as given; a value other than RAIOS, FRENTES or FRENTE_ATUAL makes desenha draw nothing.
  modo = m;
}

int Raios::getVisualizacao() const
{
  return modo;
}

void Raios::setFrenteAtual(int indice)
{
  const MudancasDoTexto::Aviso aviso(this);
  // Wraps at both ends, which lets a caller step through the fronts in a circle: with 10 fronts,
  // 10 becomes 0 and -1 becomes 9. Without fronts the result is 0.
  if (indice >= frentes)
    frenteAtual = 0;
  else if (indice < 0)
    frenteAtual = frentes > 0 ? frentes - 1 : 0;
  else
    frenteAtual = indice;
}

int Raios::getFrenteAtual() const
{
  return frenteAtual;
}

int Raios::getNumeroFrentes() const
{
  return frentes;
}

const std::string& Raios::getArquivoRaios() const
{
  return arquivoRaios;
}

int Raios::getAmostrasPorRaio() const
{
  return amostrasPorRaio;
}

int Raios::getRaiosPorLinha() const
{
  return raiosPorLinha;
}

int Raios::getLinhasNoArquivo() const
{
  return linhasNoArquivo;
}

void Raios::getCelulas(int* c2i, int* c3i, int* c2f, int* c3f) const
{
  *c2i = c2ini;
  *c3i = c3ini;
  *c2f = c2fin;
  *c3f = c3fin;
}

// lf and rf lie one past the range, since carrega counts with them as exclusive ends.
void Raios::getFaixaCarregada(int* li, int* lf, int* ri, int* rf) const
{
  *li = linhaInicial;
  *lf = linhaFinal;
  *ri = raioInicial;
  *rf = raioFinal;
}

void Raios::getMalha(int* rpl, int* linhas) const
{
  *rpl = raiosCarregadosPorLinha;
  *linhas = linhasCarregadas;
}

int Raios::getNumRaiosCarregados() const
{
  return static_cast<int>(raios.size());
}

bool Raios::getAmostra(int k, int s, float* x, float* y, float* z) const
{
  if (k < 0 || static_cast<size_t>(k) >= raios.size() || s < 0 || s >= amostrasPorRaio)
    return false;
  const Raio& r = raios[static_cast<size_t>(k)];
  *x = r.x[s];
  *y = r.y[s];
  *z = r.z[s];
  return true;
}

// Gives the normal of the front last passed to calculaNormais, not normalised; zeros before that
// or outside the mesh.
void Raios::getNormal(int k, float* x, float* y, float* z) const
{
  if (k < 0 || static_cast<size_t>(k) >= nx.size()) {
    *x = *y = *z = 0;
    return;
  }
  *x = nx[static_cast<size_t>(k)];
  *y = ny[static_cast<size_t>(k)];
  *z = nz[static_cast<size_t>(k)];
}

int Raios::indiceCor(int s) const
{
  // Spreads the samples over 256 colours: with 101 samples, sample 50 gives 127.5 and so index
  // 127.
  const float f = static_cast<float>(s) / static_cast<float>(amostrasPorRaio - 1) * 255.0f;
  return std::max(0, std::min(255, TextoPersistente::truncaInteiro(f)));
}

void Raios::corDaFrente(int s, float cor[3]) const
{
  if (lut != nullptr) {
    float a;
    lut->getCorOpacidade(indiceCor(s), &cor[0], &cor[1], &cor[2], &a);
    return;
  }
  // Without a table the colour runs from black to cyan: sample 25 of 101 gives green and blue
  // 0.25. The test avoids dividing by 0 for a single sample.
  const float v = amostrasPorRaio < 2 ? 0.0f
                                     : static_cast<float>(s % amostrasPorRaio) / static_cast<float>(amostrasPorRaio - 1);
  cor[0] = 0;
  cor[1] = v;
  cor[2] = v;
}

void Raios::descreve(char* texto) const
{
  std::snprintf(texto, Item::TAMANHO_DESCRICAO,
                "Arquivo de Header: %s\nArquivo Binario: %s\nLut1D: %s\nIncremento inline: %d\n"
                "Incremento crossline: %d\nIncremento tempo: %d\nVisualização: %s\n",
                getNome(), arquivoRaios.c_str(), lut ? lut->getNome() : "<sem_lut>", incRaioVis, incLinhaVis,
                incAmostraVis, modo == RAIOS ? "Raios" : "Frentes");
}

void Raios::imprime(FILE* arquivo)
{
  // The base part comes first, as the reading constructor lets Objeto read first. Order and labels
  // must match that constructor; indentation and blank lines between the labels may change,
  // because proximaLinha drops them.
  Objeto::imprime(arquivo);
  LocalidadeC c;
  std::fprintf(arquivo, "%s%s\n\n", T_ARQUIVO, arquivoRaios.c_str());
  std::fprintf(arquivo, "%s\n", T_DADOS_ARQUIVO);
  std::fprintf(arquivo, "\t %s%d\n\t %s%d\n\t %s%d\n\n", T_AMOSTRAS, amostrasPorRaio, T_RAIOS_LINHA, raiosPorLinha,
               T_LINHAS, linhasNoArquivo);
  std::fprintf(arquivo, "%s\n\t %s%d\n\t %s%d\n\t %s%d\n\n", T_INC_CARGA, T_INC_RAIOS, incRaioCarga, T_INC_LINHAS,
               incLinhaCarga, T_INC_AMOSTRAS, incAmostraCarga);
  std::fprintf(arquivo, "%s\n\t %s%d\n\t %s%d\n\t %s%d\n\t %s%d\n\t %s%d\n\t %s%d\n\n", T_DADOS_CARGA,
               T_CARREGADOS_LINHA, raiosCarregadosPorLinha, T_LINHAS_CARREGADAS, linhasCarregadas, T_PRIMEIRA_LINHA,
               linhaInicial, T_ULTIMA_LINHA, linhaFinal, T_PRIMEIRO_RAIO, raioInicial, T_ULTIMO_RAIO, raioFinal);
  std::fprintf(arquivo, "%s\n\t %s%d\n\t %s%d\n\t %s%d\n\n", T_INC_VIS, T_INC_RAIOS, incRaioVis, T_INC_LINHAS,
               incLinhaVis, T_INC_AMOSTRAS, incAmostraVis);
  std::fprintf(arquivo, "%s\n\t %s%f\n\t %s%f\n\t %s%d\n\t %s%d\n\t %s%d\n\t %s%f\n\t %s%f\n\t %s%f\n", T_CAMPO,
               T_POSX, static_cast<double>(posicaoInicialX), T_POSY, static_cast<double>(posicaoInicialY), T_N1, n1,
               T_N2, n2, T_N3, n3, T_D1, static_cast<double>(d1), T_D2, static_cast<double>(d2), T_D3,
               static_cast<double>(d3));
  std::fprintf(arquivo, "\t %s%d\n\t %s%d\n\t %s%d\n\t %s%d\n", T_C2INI, c2ini, T_C3INI, c3ini, T_C2FIN, c2fin,
               T_C3FIN, c3fin);
}

void Raios::desenhaRaios(bool comCores)
{
  const int n = raiosCarregadosPorLinha;
  if (comCores) {
    glColor3f(1, 0, 0);
    glLineWidth(2);
  }
  glBegin(GL_LINES);
  // 64-bit counters: adding a large increment to an int could overflow before the test ends the
  // loop.
  for (int64_t i = 0; i < linhasCarregadas; i += incLinhaVis)
    for (int64_t j = 0; j < n; j += incRaioVis) {
      const int64_t k = i * n + j;
      if (k >= static_cast<int64_t>(raios.size()))
        continue;
      const Raio& r = raios[static_cast<size_t>(k)];
      for (int s = 0; s < amostrasPorRaio - 1; ++s) {
        // The ray ends at its first segment that stops advancing in z, reaches n1 or leaves the
        // cells; samples after it are not drawn even if they fit again.
        if (r.z[s + 1] >= static_cast<float>(n1) || r.z[s] >= r.z[s + 1] || r.y[s + 1] < c2ini ||
            r.y[s + 1] > c2fin || r.x[s + 1] < c3ini || r.x[s + 1] > c3fin)
          break;
        if (comCores && lut != nullptr) {
          float cor[3];
          corDaFrente(s, cor);
          glColor3f(cor[0], cor[1], cor[2]);
        }
        glVertex3f(r.z[s], r.y[s], r.x[s]);
        glVertex3f(r.z[s + 1], r.y[s + 1], r.x[s + 1]);
      }
    }
  glEnd();
  if (comCores)
    glLineWidth(1);
}

void Raios::defineLuz() const
{
  const GLfloat ambiente[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambiente);
  glEnable(GL_LIGHT0);
}

void Raios::defineMaterial(const float cor[3]) const
{
  const GLfloat ambiente[4] = {0.3f * cor[0], 0.3f * cor[1], 0.3f * cor[2], 1.0f};
  const GLfloat difusa[4] = {0.25f * cor[0], 0.25f * cor[1], 0.25f * cor[2], 1.0f};
  const GLfloat especular[4] = {0.45f * cor[0], 0.45f * cor[1], 0.45f * cor[2], 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambiente);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, difusa);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, especular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
}

void Raios::desenhaFrente(int s, bool comCores)
{
  const int n = raiosCarregadosPorLinha;
  if (n < 2 || linhasCarregadas < 2 || nos() == 0)
    return;
  // The normals are needed for lighting alone, so the picking draw does not compute them; it still
  // reads nx, ny and nz, which carrega sized to the mesh.
  if (comCores) {
    float cor[3];
    corDaFrente(s, cor);
    glColor3f(cor[0], cor[1], cor[2]);
    defineMaterial(cor);
    calculaNormais(s);
  }
  auto vertice = [&](int k) {
    const Raio& r = raios[static_cast<size_t>(k)];
    glNormal3f(nx[static_cast<size_t>(k)], ny[static_cast<size_t>(k)], nz[static_cast<size_t>(k)]);
    glVertex3f(r.z[s], r.y[s], r.x[s]);
  };
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < linhasCarregadas - 1; ++i)
    for (int j = 0; j < n - 1; ++j) {
      const int a = i * n + j;
      const int triangulos[2][3] = {{a, a + n, a + n + 1}, {a, a + n + 1, a + 1}};
      for (const auto& t : triangulos)
        if (trianguloValido(s, t[0], t[1], t[2]))
          for (int v : t)
            vertice(v);
    }
  glEnd();
}

void Raios::desenhaFrentes(bool comCores)
{
  if (comCores) {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    // The tracked values are chosen before tracking is enabled, so that the colour current at that
    // moment does not reach other material values.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    defineLuz();
    glEnable(GL_LIGHTING);
  }
  if (modo == FRENTES) {
    for (int64_t s = 0; s < amostrasPorRaio; s += incAmostraVis)
      desenhaFrente(static_cast<int>(s), comCores);
  } else {
    desenhaFrente(frenteAtual, comCores);
  }
  // Switched off rather than restored, so whatever is drawn next has to enable what it needs, the
  // depth test included.
  if (comCores) {
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_NORMALIZE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHT0);
  }
}

void Raios::desenha(OpcoesDesenho*)
{
  if (modo == RAIOS)
    desenhaRaios(true);
  else if (modo == FRENTES || modo == FRENTE_ATUAL)
    desenhaFrentes(true);
}

void Raios::desenhaSelecao(OpcoesDesenho*)
{
  // The names are the object's id and RAIO, with none per ray or front: a hit tells which object,
  // not which part. The two pops below must match.
  glPushName(static_cast<GLuint>(ScnManipulatable::getId()));
  glPushName(RAIO);
  if (modo == RAIOS)
    desenhaRaios(false);
  else if (modo == FRENTES || modo == FRENTE_ATUAL)
    desenhaFrentes(false);
  glPopName();
  glPopName();
}
