// ArquivoDVP: the description of a pair, its text read and written, the identities of its two
// files, and the check of the description a project kept against the one on the disk.
#include "ArquivoDVP.h"

#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "LeituraConjunto.h"
#include "LocalidadeC.h"
#include "PalavrasDVP.h"
#include "Quantizador.h"
#include "TextoPersistente.h"
#include "abreParaLeitura.h"
#include "textoFormatado.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

ExcecaoLerArquivo descricaoInvalida(const std::string& caminho, const char* chave)
{
  std::string texto = caminho + "\n\nDescricao de volume DVP incompleta ou invalida na linha \"" + chave + "\".";
  return ExcecaoLerArquivo(texto.c_str());
}

// Two paths of one file (its identity when both exist, else the spelling).
bool mesmoArquivo(const std::string& a, const std::string& b)
{
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

} // namespace

void ArquivoDVP::leDescricao()
{
  LocalidadeC c;
  struct stat st;
  FILE* f = abreStreamParaLeituraOuFalha(nome_arquivo, &st);
  std::unique_ptr<FILE, int (*)(FILE*)> fecha(f, std::fclose);
  interpretaDescricao(f, PalavrasDVP::pastaComSeparador(nome_arquivo));
  identidadeArquivo = IdentidadeArquivo(st);
}

void ArquivoDVP::interpretaDescricao(FILE* f, const std::string& pastaDados)
{
  LocalidadeC c;
  // Every word is cut to its buffer; the keys are not compared.
  char chave[TextoPersistente::TAMANHO_PALAVRA], valor[TextoPersistente::TAMANHO_PALAVRA];
  auto le = [&]() { return PalavrasDVP::leChaveValor(f, chave, sizeof chave, valor, sizeof valor); };
  auto linha = [&](const char* nome) {
    if (!le())
      throw descricaoInvalida(nome_arquivo, nome);
  };
  auto inteiro = [&](const char* nome) {
    linha(nome);
    char* fim = nullptr;
    long v = std::strtol(valor, &fim, 10);
    if (fim == valor || v < 0 || v > INT_MAX)
      throw descricaoInvalida(nome_arquivo, nome);
    return static_cast<int>(v);
  };

  if (!PalavrasDVP::le(f, versao, sizeof versao))
    throw descricaoInvalida(nome_arquivo, "versao");
  if (!grid.carrega(f))
    throw descricaoInvalida(nome_arquivo, "grid");
  header = inteiro("header");
  atributos_por_amostra = inteiro("atributos_por_amostra");
  if (atributos_por_amostra < 1)
    throw descricaoInvalida(nome_arquivo, "atributos_por_amostra");
  linha("tipo_do_atributo");
  char tipo[TAMANHO_TIPO];
  PalavrasDVP::copia(tipo, sizeof tipo, valor, false);
  setTipoAtributo(tipo);
  linha("dados");
  dados = pastaDados + valor;

  adotaQuantizador(nullptr);
  if (std::strcmp(versao, "DVP1.0") != 0 && le()) {
    char tipoQuantizacao[TextoPersistente::TAMANHO_PALAVRA];
    PalavrasDVP::copia(tipoQuantizacao, sizeof tipoQuantizacao, valor, true);
    if (std::strcmp(tipoQuantizacao, "NULO") != 0) {
      float v[4];
      bool completo = true;
      for (float& x : v) {
        if (!le()) {
          completo = false;
          break;
        }
        x = TextoPersistente::realDoTexto(valor);
      }
      // A quantiser whose values are missing is no quantiser.
      if (completo)
        adotaQuantizador(
            new Quantizador(v[2], v[3], v[0], v[1], std::strcmp(tipoQuantizacao, "UNIFORME_SIMETRICO") == 0));
    }
  }
  recalculaTraco();
}

bool ArquivoDVP::gravaDescricao()
{
  GravacaoArquivo gravacao(nome_arquivo);
  escreveDescricao(&gravacao);
  gravacao.substitui();
  // The description now at the name (in the folder written into) is this file's own.
  struct stat st;
  identidadeArquivo = gravacao.estadoNoLugar(&st) == 0 ? IdentidadeArquivo(st) : IdentidadeArquivo();
  return true;
}

void ArquivoDVP::confereArquivos(const struct stat& st) const
{
  if (!identidadeDados.confere(st))
    throw ExcecaoLerArquivo(identidadeDados.textoMudanca(dados, nome_arquivo, st).c_str());
  // A description gone from its name leaves the samples checked; another one there is a new pair.
  struct stat descricao;
  if (identidadeArquivo.isConhecida() && ::stat(nome_arquivo.c_str(), &descricao) == 0 &&
      !identidadeArquivo.confere(descricao))
    throw ExcecaoLerArquivo(identidadeArquivo.textoMudanca(nome_arquivo, nome_arquivo, descricao).c_str());
}

void ArquivoDVP::verificaPar(const std::string& descricao)
{
  const std::string alvo = GravacaoArquivo::destino(descricao);
  const std::string nome = GravacaoArquivo::nomeDe(alvo);
  std::string base;
  separaCaminho(nome, nullptr, &base, nullptr);
  const std::string amostras = base + ".dat";
  LeituraConjunto::verificaLeitura(GravacaoArquivo::pastaDe(alvo), nome,
                                    [nome, amostras](const std::string& n) { return n == nome || n == amostras; });
}

std::string ArquivoDVP::confereDescricaoGuardada()
{
  // A remote file's description is the repository's, read at its reading.
  if (nome_arquivo.empty() || ehRemoto())
    return std::string();
  std::unique_ptr<ArquivoDVP> lido;
  try {
    lido.reset(new ArquivoDVP(nome_arquivo.c_str()));
  } catch (const ExcecaoBase& e) {
    return textoNaoRelido(e);
  }
  std::vector<std::string> diferencas = diferencasDe(*lido);
  if (header != lido->header)
    diferencas.push_back(textoFormatado("os bytes antes das amostras (%d, antes %d)", lido->header, header));
  if (std::strcmp(tipo_atributo, lido->tipo_atributo) != 0)
    diferencas.push_back(textoFormatado("o tipo das amostras (%s, antes %s)", lido->tipo_atributo, tipo_atributo));
  if (!mesmoArquivo(dados, lido->dados))
    diferencas.push_back(textoFormatado("o arquivo de amostras (%s, antes %s)", lido->dados.c_str(), dados.c_str()));
  if (!diferencas.empty()) {
    // The samples on the disk are the ones the file's own description tells how to read.
    adotaDescricaoDe(*lido);
    std::memcpy(versao, lido->versao, sizeof versao);
    header = lido->header;
    setTipoAtributo(lido->tipo_atributo);
    dados = lido->dados;
    maior_menor_encontrados = 0;
    recalculaTraco();
  }
  identidadeArquivo = lido->identidadeArquivo;
  identidadeDados = lido->identidadeDados;
  return textoMudouDesdeOProjeto(diferencas);
}

void ArquivoDVP::escreveDescricao(GravacaoArquivo* gravacao)
{
  std::string base, extensao;
  separaCaminho(dados, nullptr, &base, &extensao);
  std::string arquivoDados = extensao.empty() ? base : base + "." + extensao;
  // The description's words end at white space: such a name could not be read back.
  if (arquivoDados.empty() || arquivoDados.find_first_of(" \t\r\n") != std::string::npos) {
    // The name before its extension is what the user typed: told where the space is.
    const char* porque = arquivoDados.empty()           ? "o nome esta vazio"
                         : arquivoDados.front() == ' '  ? "o nome comeca com um espaco"
                         : !base.empty() && base.back() == ' ' ? "o nome termina com um espaco (antes da extensao)"
                         : arquivoDados.find_first_of("\t\r\n") != std::string::npos
                             ? "o nome tem uma tabulacao ou quebra de linha"
                             : "o nome tem um espaco";
    std::string texto = dados + "\n\nNome de arquivo de amostras invalido para a descricao DVP: " + porque +
                        ". A descricao separa suas palavras por espacos, e esse nome nao poderia ser lido de volta: "
                        "escolha um nome sem espacos no inicio, no fim ou no meio.";
    throw ExcecaoGravarArquivo(texto.c_str());
  }
  FILE* f = gravacao->abre();
  LocalidadeC c;
  std::fprintf(f, "DVP2.0\n");
  grid.imprime(f);
  std::fprintf(f, "header = %d\n", header);
  std::fprintf(f, "atributos_por_amostra = %d\n", atributos_por_amostra);
  std::fprintf(f, "tipo_do_atributo = %s\n", tipo_atributo[0] != '\0' ? tipo_atributo : SEM_TIPO);
  std::fprintf(f, "dados = %s\n", arquivoDados.c_str());
  Quantizador* q = getQuantizador();
  if (q == nullptr) {
    std::fprintf(f, "tipo_de_quantizacao = NULO\n");
  } else {
    std::fprintf(f, "tipo_de_quantizacao = %s\n", q->isSimetrico() ? "UNIFORME_SIMETRICO" : "UNIFORME");
    std::fprintf(f, "menor_valor_original = %f\n", q->getMenorValorOriginal());
    std::fprintf(f, "maior_valor_original = %f\n", q->getMaiorValorOriginal());
    std::fprintf(f, "limiar_inferior = %f\n", q->getLimiarInferior());
    std::fprintf(f, "limiar_superior = %f\n", q->getLimiarSuperior());
  }
  const int erro = GravacaoArquivo::fecha(f, false);
  if (erro != 0) {
    gravacao->abandona();
    throw ExcecaoGravarArquivo(nome_arquivo.c_str(), erro);
  }
}
