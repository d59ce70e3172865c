#include "ArquivoGM.h"

#include "AcaoZep.h"
#include "LeituraAcompanhada.h"
#include "textoFalhaServidor.h"
#include "zepTraducao.h"
#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPProject.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Runs a remote request as part of the file's action; a client exception is deleted and gives
// the failure value (its server message to *mensagem, when given).
template <class F, class R>
R tenta(const std::shared_ptr<AcaoZep>& acao, F&& f, R falha, std::string* mensagem = nullptr)
{
  AcaoZep::Vigente vigente(acao);
  try {
    return f();
  } catch (zepapi::Exception* e) {
    if (mensagem != nullptr && e->getServerMessage() != nullptr)
      *mensagem = e->getServerMessage();
    delete e;
  } catch (...) {
  }
  return falha;
}

// What a stopped reading says of the read it did not make.
const char* const LEITURA_INTERROMPIDA = "A leitura foi interrompida.";

// size x count as a request's byte count; -1 when it does not fit.
int64_t bytesDe(int tamanho, int quantidade)
{
  if (tamanho <= 0 || quantidade <= 0)
    return 0;
  int64_t n = static_cast<int64_t>(tamanho) * quantidade;
  return n > INT_MAX ? -1 : n;
}

} // namespace

ArquivoGM::ArquivoGM(zepapi::ZEPFile* arquivo_, zepapi::ZEPProject* projeto_)
    : arquivo(arquivo_), projeto(projeto_), acao(std::make_shared<AcaoZep>())
{
}

ArquivoGM::~ArquivoGM()
{
  delete[] linha;
  AcaoZep::Vigente vigente(acao);
  delete arquivo;
  delete projeto;
}

void ArquivoGM::setOrigem(const std::string& projeto_, const std::string& caminho_, const std::string& servidor_,
                          const std::string& porta_)
{
  projetoOrigem = projeto_;
  caminhoOrigem = caminho_;
  servidor = servidor_;
  porta = porta_;
}

void ArquivoGM::notaFalha(const std::string& causa)
{
  if (falhou)
    return;
  falhou = true;
  causaFalha = causa;
}

std::string ArquivoGM::getFalha() const
{
  if (!falhou)
    return std::string();
  std::string t;
  if (!projetoOrigem.empty())
    t += "Projeto: " + projetoOrigem + "\n";
  if (!caminhoOrigem.empty() || temNome)
    t += "Arquivo: " + (caminhoOrigem.empty() ? nome : caminhoOrigem) + "\n";
  if (causaFalha == LEITURA_INTERROMPIDA)
    return t + causaFalha;
  return t + textoFalhaServidor(causaFalha, servidor, porta);
}

int ArquivoGM::pedeLeitura(int tamanho, char* destino)
{
  // A followed reading that was stopped makes no further request: the read fails.
  LeituraAcompanhada* leitura = LeituraAcompanhada::vigente();
  if (leitura != nullptr && !leitura->antesDoPedido()) {
    notaFalha(LEITURA_INTERROMPIDA);
    return -1;
  }
  std::string mensagem;
  const int n = tenta(acao, [&] { return arquivo->read(tamanho, destino, -1); }, -1, &mensagem);
  if (n < 0) {
    // The client words every broker failure of a transfer alike; the action knows when it was
    // the server's silence.
    notaFalha(acao->esgotada() ? std::string(zeptraducao::EXCECAO_TEMPO_ESGOTADO) : mensagem);
    return -1;
  }
  if (leitura != nullptr)
    leitura->recebidos(n);
  return n;
}

void ArquivoGM::esvaziaLinha()
{
  contagem = 0;
  posicaoLinha = 0;
}

bool ArquivoGM::abre(int modo)
{
  if (modo != 0 && modo != 1)
    return false;
  if (aberto)
    fecha();
  if (arquivo == nullptr)
    return false;
  delete[] linha;
  linha = new (std::nothrow) char[CAPACIDADE_LINHA];
  capacidade = CAPACIDADE_LINHA;
  esvaziaLinha();
  falhou = false;
  causaFalha.clear();
  if (linha == nullptr)
    return false;
  // Each opening is an action of its own: a file given up on a silent server may be opened again.
  acao = std::make_shared<AcaoZep>();
  aberto = tenta(acao,
      [&] {
        arquivo->open(modo == 0 ? zepapi::MODE_READ : zepapi::MODE_WRITE);
        return true;
      },
      false);
  // A reading followed off the window's loop counts the file's bytes as expected, when the
  // service tells them (a failure only leaves the gauge without them).
  LeituraAcompanhada* leitura = LeituraAcompanhada::vigente();
  if (aberto && modo == 0 && leitura != nullptr)
    leitura->somaTamanho(tenta(acao, [&] { return static_cast<int64_t>(arquivo->size()); }, int64_t(0)));
  return aberto;
}

bool ArquivoGM::fecha()
{
  delete[] linha;
  linha = nullptr;
  esvaziaLinha();
  if (!aberto)
    return false;
  aberto = false;
  return tenta(acao,
      [&] {
        arquivo->close();
        return true;
      },
      false);
}

bool ArquivoGM::fim()
{
  if (!aberto)
    return true;
  return posicaoLinha >= contagem && tenta(acao, [&] { return arquivo->eof(); }, true);
}

const char* ArquivoGM::getNome() const
{
  if (!temNome && arquivo != nullptr) {
    char* c = tenta(acao, [&] { return arquivo->getPath(); }, static_cast<char*>(nullptr));
    if (c != nullptr) {
      nome = c;
      temNome = true;
      delete[] c;
    }
  }
  return temNome ? nome.c_str() : nullptr;
}

bool ArquivoGM::esvazia()
{
  return false;
}

int ArquivoGM::proximoByte()
{
  if (posicaoLinha >= contagem) {
    const int n = pedeLeitura(capacidade, linha);
    if (n < 0)
      return -2;
    contagem = n;
    posicaoLinha = 0;
    if (contagem == 0)
      return -1;
  }
  return static_cast<unsigned char>(linha[posicaoLinha++]);
}

char* ArquivoGM::leLinha(char* destino, int tamanho)
{
  if (!aberto || linha == nullptr || destino == nullptr || tamanho <= 0)
    return nullptr;
  int n = 0;
  while (n < tamanho - 1) {
    int c = proximoByte();
    if (c == -2)
      return nullptr;
    if (c == -1) {
      if (n == 0)
        return nullptr;
      // A last line without its newline gets one, room permitting.
      if (n < tamanho - 1)
        destino[n++] = '\n';
      break;
    }
    if (c == '\r') {
      // "\r\n" is one newline, even when the pair straddles two refills; a '\r' that ends the
      // data is dropped, as the local file does.
      int d = proximoByte();
      if (d == -2)
        return nullptr;
      if (d == '\n' || d == -1) {
        if (d == -1 && n == 0)
          return nullptr;
        destino[n++] = '\n';
        break;
      }
      --posicaoLinha; // d is still in the line buffer: it was just taken from it
    }
    destino[n++] = static_cast<char>(c);
    if (c == '\n')
      break;
  }
  destino[n] = '\0';
  return destino;
}

bool ArquivoGM::escreveTexto(const char* texto)
{
  if (!aberto || texto == nullptr)
    return false;
  const size_t n = std::strlen(texto);
  if (n > INT_MAX)
    return false;
  const int tamanho = static_cast<int>(n);
  return tenta(acao, [&] { return arquivo->write(texto, tamanho, -1) == tamanho; }, false);
}

int ArquivoGM::le(void* buffer, int tamanhoElemento, int quantidade)
{
  const int64_t n = bytesDe(tamanhoElemento, quantidade);
  if (!aberto || n < 0 || buffer == nullptr)
    return -1;
  if (n == 0)
    return 0;
  const int lidos = pedeLeitura(static_cast<int>(n), static_cast<char*>(buffer));
  return lidos < 0 ? -1 : lidos / tamanhoElemento;
}

int ArquivoGM::escreve(const void* buffer, int tamanhoElemento, int quantidade)
{
  const int64_t n = bytesDe(tamanhoElemento, quantidade);
  if (!aberto || n < 0 || buffer == nullptr)
    return -1;
  if (n == 0)
    return 0;
  int escritos =
      tenta(acao, [&] { return arquivo->write(static_cast<const char*>(buffer), static_cast<int>(n), -1); }, -1);
  return escritos < 0 ? -1 : escritos / tamanhoElemento;
}

bool ArquivoGM::posiciona(int deslocamento, int origem)
{
  if (!aberto)
    return false;
  int tipo;
  if (origem == 0)
    tipo = zepapi::FROM_START;
  else if (origem == 1)
    tipo = zepapi::FROM_END;
  else if (origem == 2)
    tipo = zepapi::FROM_CURRENT;
  else
    return false;
  esvaziaLinha();
  return tenta(acao,
      [&] {
        arquivo->seek(deslocamento, tipo);
        return true;
      },
      false);
}

int ArquivoGM::posicao()
{
  if (!aberto)
    return -1;
  return tenta(acao, [&] { return arquivo->tell(); }, -1);
}

void ArquivoGM::rebobina()
{
  esvaziaLinha();
  falhou = false;
  causaFalha.clear();
  if (aberto)
    tenta(acao,
        [&] {
          arquivo->seek(0, zepapi::FROM_START);
          return true;
        },
        false);
}
