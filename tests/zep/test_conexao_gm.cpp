// The repository connection and the remote byte-stream file against the loopback service.
#include "ApoioZep.h"
#include "ArquivoGM.h"
#include "ArquivoLocal.h"
#include "ConexaoGM.h"

#include <gmock/gmock.h>

#include <memory>

using testing::ElementsAreArray;

namespace {

// Runs the remote connection and its byte-stream file against a service started afresh for each
// test on its own directory tree. SetUp brings up the broker, the tree and the service, then logs
// in as "ana"; tests write a text straight into the tree, open it through the connection and
// compare what comes back with the text or with a local read of it. The service's log shows which
// requests a call made, and reading it empties it, so tests read it just before the calls they
// check. TearDown drops the connection first and then requires that no project or file object is
// left open on the service.
class ConexaoZep : public testing::Test {
protected:
  void SetUp() override
  {
    iniciaOrbDeTeste();
    raiz = arvoreZep("zep_conexao");
    servidor.reset(new ServidorZep(raiz));
    conexao.reset(new ConexaoGM("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "s1"));
    servidor->log();
  }
  void TearDown() override
  {
    // Files opened by a test are locals of its body, so they are gone by now; with the connection
    // dropped too, a count above 0 is a leak.
    conexao.reset();
    ContagemZep c = servidor->contagem();
    EXPECT_EQ(c.projetos, 0);
    EXPECT_EQ(c.arquivos, 0);
  }
  // A text of the project "alfa", opened for reading through the connection.
  std::unique_ptr<ArquivoGM> abreTexto(const std::string& nome, const std::string& conteudo)
  {
    escreveArquivo(raiz + "/ana/alfa/" + nome, conteudo);
    std::unique_ptr<ArquivoGM> a(conexao->abreArquivo("alfa", ("/" + nome).c_str()));
    EXPECT_NE(a, nullptr);
    // The ASSERT macros need a void function, so a failed open is reported here and the null is
    // returned for the caller to assert on.
    if (a) {
      EXPECT_TRUE(a->abre(0));
    }
    return a;
  }

  std::string raiz;
  std::unique_ptr<ServidorZep> servidor;
  std::unique_ptr<ConexaoGM> conexao;
};

// Stops at the null from leLinha, not at fim, so each piece returned is kept. The capacity
// includes the terminator: 4 gives at most 3 characters a piece.
std::vector<std::string> linhasDe(Arquivo* a, int capacidade)
{
  std::vector<std::string> r;
  std::vector<char> buf(static_cast<size_t>(capacidade));
  while (a->leLinha(buf.data(), capacidade) != nullptr)
    r.push_back(buf.data());
  return r;
}

TEST_F(ConexaoZep, ConexaoListaEAbre)
{
  EXPECT_STREQ(conexao->getServidor(), "127.0.0.1");
  EXPECT_STREQ(conexao->getUsuario(), "ana");
  EXPECT_STREQ(conexao->getSenha(), "s1");
  int n = 0;
  char** p = conexao->getProjetos(&n);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(p[0], "alfa");
  // The caller owns the names as well as the array, each freed with delete[].
  for (int i = 0; i < n; ++i)
    delete[] p[i];
  delete[] p;
  // Only a leading "/" is dropped.
  for (const char* caminho : {"/dir/b.txt", "dir/b.txt"}) {
    SCOPED_TRACE(caminho);
    servidor->log();
    std::unique_ptr<ArquivoGM> a(conexao->abreArquivo("alfa", caminho));
    ASSERT_NE(a, nullptr);
    EXPECT_THAT(servidor->pedidos("ZEPProject::getFile"), ElementsAreArray({"dir/b.txt"}));
    EXPECT_STREQ(a->getNome(), "dir/b.txt");
  }
  // An unknown file and an unknown project both give null, not an exception.
  EXPECT_EQ(conexao->abreArquivo("alfa", "/nao/existe"), nullptr);
  EXPECT_EQ(conexao->abreArquivo("omega", "/dez.txt"), nullptr);

  // A second connection reuses the broker; a refused password still builds one.
  CORBA::ORB* orb = zepGetOrb();
  ConexaoGM errada("127.0.0.1", servidor->getPortaTexto().c_str(), "ana", "errada");
  EXPECT_EQ(zepGetOrb(), orb);
  EXPECT_EQ(errada.getProjetos(&n), nullptr);
  EXPECT_EQ(errada.abreArquivo("alfa", "/dez.txt"), nullptr);
}

TEST_F(ConexaoZep, CemArquivosAbertosEApagadosDevolvemAsContagens)
{
  ContagemZep antes = servidor->contagem();
  // Each file is deleted at the end of its turn without abre or fecha, so deletion alone must
  // release both the file and its project.
  for (int i = 0; i < 100; ++i) {
    std::unique_ptr<ArquivoGM> a(conexao->abreArquivo("alfa", "/dez.txt"));
    ASSERT_NE(a, nullptr);
    // The file keeps its project open on the service while it is in use.
    if (i == 0) {
      EXPECT_EQ(servidor->contagem().projetos, antes.projetos + 1);
    }
  }
  ContagemZep depois = servidor->contagem();
  EXPECT_EQ(depois.projetos, antes.projetos);
  EXPECT_EQ(depois.arquivos, antes.arquivos);
}

TEST_F(ConexaoZep, LinhasComoDoArquivoLocal)
{
  // 1500 characters need more than one block of 1024, so the line has to be joined across reads.
  const std::string longa(1500, 'x');
  // 1023 letters and the newline fill one block of 1024 exactly.
  const std::string exatos = std::string(1023, 'y') + "\n";
  struct {
    const char* nome;
    std::string texto;
    int capacidade;
    std::vector<std::string> linhas;
  } casos[] = {
      {"duas linhas", "um\ndois\n", 256, {"um\n", "dois\n"}},
      {"sem newline no fim", "um\ndois", 256, {"um\n", "dois\n"}},
      {"CRLF", "um\r\ndois\r\n", 256, {"um\n", "dois\n"}},
      {"linha em pedacos", "abcdefgh\n", 4, {"abc", "def", "gh\n"}},
      {"1024 bytes", exatos, 2048, {exatos}},
      {"linha acima de 1024", longa + "\r\nfim", 2048, {longa + "\n", "fim\n"}},
      {"vazio", "", 256, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::unique_ptr<ArquivoGM> a = abreTexto("linhas.txt", c.texto);
    ASSERT_NE(a, nullptr);
    servidor->log();
    EXPECT_EQ(linhasDe(a.get(), c.capacidade), c.linhas);
    EXPECT_TRUE(a->fim());
    // The first request brings all 1024 bytes; the second finds the end.
    if (c.texto == exatos) {
      EXPECT_THAT(servidor->pedidos("ZEPFile::read"), ElementsAreArray({"1024 1", "1024 1"}));
    }
    // Rewound, the lines come again.
    a->rebobina();
    // An empty text is at its end even when rewound, so this check would fail for it.
    if (!c.texto.empty()) {
      EXPECT_FALSE(a->fim());
    }
    EXPECT_EQ(linhasDe(a.get(), c.capacidade), c.linhas);
    EXPECT_TRUE(a->fecha());
  }
}

// A well trajectory text read the way its reader reads it (until fim, line by line), remotely
// and locally: the same lines, ends of line aside (a last line gets its newline remotely).
TEST_F(ConexaoZep, TrajetoriaIgualAoLocal)
{
  std::string texto = "# poco P-1\r\nX Y Z MD\r\n";
  for (int i = 0; i < 40; ++i)
    texto += std::to_string(1000 + i) + " " + std::to_string(2000 + 3 * i) + " " + std::to_string(10 * i) + "\r\n";
  texto += "# " + std::string(1100, 'c') + "\n";
  texto += "999 999 999";
  std::unique_ptr<ArquivoGM> remoto = abreTexto("trajetoria.txt", texto);
  ASSERT_NE(remoto, nullptr);
  ArquivoLocal local((raiz + "/ana/alfa/trajetoria.txt").c_str());
  ASSERT_TRUE(local.abre(0));
  // Both files go through the same loop. The null check ends it if a line cannot be had though fim
  // was false.
  auto le = [](Arquivo* a) {
    std::vector<std::string> r;
    char buf[512];
    while (!a->fim()) {
      if (a->leLinha(buf, sizeof buf) == nullptr)
        break;
      std::string s = buf;
      if (!s.empty() && s.back() == '\n')
        s.pop_back();
      r.push_back(s);
    }
    return r;
  };
  std::vector<std::string> l = le(&local);
  EXPECT_EQ(le(remoto.get()), l);
  // Two header lines, 40 points, the long comment in 3 pieces and the last line: 46. The comment
  // is 1102 characters and a newline; a buffer of 512 takes 511, 511 and then 80 with the newline.
  EXPECT_EQ(l.size(), 2u + 40u + 3u + 1u);
}

TEST_F(ConexaoZep, BytesPosicaoEFalhas)
{
  std::unique_ptr<ArquivoGM> a = abreTexto("bytes.bin", std::string("0123456789abcdefghijklmnopqrstuvwxyz0123"));
  ASSERT_NE(a, nullptr);
  char buf[64];
  servidor->log();
  // Elements of 4 bytes, 10 of them: the result counts elements, while the service is asked for
  // the 40 bytes in a single request.
  EXPECT_EQ(a->le(buf, 4, 10), 10);
  EXPECT_THAT(servidor->pedidos("ZEPFile::read"), ElementsAreArray({"40 1"}));
  EXPECT_EQ(a->posicao(), 40);
  EXPECT_EQ(a->le(buf, 4, 10), 0); // at the end
  // From 40, which is both the position and the end, this goes to 36, where the last "0123"
  // starts.
  EXPECT_TRUE(a->posiciona(-4, 1));
  EXPECT_EQ(a->le(buf, 1, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_TRUE(a->posiciona(10, 0));
  // Origin 2 counts from the current position, 10 + 2 = 12, unlike the numbering of fseek; 3 is no
  // origin and is refused.
  EXPECT_TRUE(a->posiciona(2, 2));
  EXPECT_EQ(a->posicao(), 12);
  EXPECT_FALSE(a->posiciona(0, 3));
  EXPECT_FALSE(a->esvazia());
  // Past the end is allowed; the next read gives nothing.
  EXPECT_TRUE(a->posiciona(100, 0));
  EXPECT_EQ(a->leLinha(buf, sizeof buf), nullptr);
  EXPECT_TRUE(a->fim());
  // A refused end-of-file question ends a reading loop.
  a->rebobina();
  // The rewind comes first because at the end fim would be true anyway and the refusal would prove
  // nothing.
  servidor->falha("ZEPFile::eof", "servico falhou");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(a->fim());
  testing::internal::GetCapturedStderr();
  // Failures of the service give the failure values.
  testing::internal::CaptureStderr();
  // The fault is set again before each call, so every operation meets its own failure.
  servidor->falha("ZEPFile::read", "servico falhou");
  EXPECT_EQ(a->le(buf, 1, 4), -1);
  servidor->falha("ZEPFile::read", "servico falhou");
  EXPECT_EQ(a->leLinha(buf, sizeof buf), nullptr);
  servidor->falha("ZEPFile::tell", "servico falhou");
  EXPECT_EQ(a->posicao(), -1);
  servidor->falha("ZEPFile::seek", "servico falhou");
  EXPECT_FALSE(a->posiciona(0, 0));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(a->fecha());
  // A file not open.
  EXPECT_FALSE(a->fecha());
  EXPECT_EQ(a->le(buf, 1, 4), -1);
  EXPECT_EQ(a->leLinha(buf, sizeof buf), nullptr);
  EXPECT_EQ(a->posicao(), -1);
  EXPECT_TRUE(a->fim());
  // With the log emptied first, the check after the refused mode shows that the service was not
  // asked at all.
  servidor->log();
  EXPECT_FALSE(a->abre(2));
  EXPECT_TRUE(servidor->log().empty());

  // Writing: whole elements, and a short write is a failure.
  std::unique_ptr<ArquivoGM> w(conexao->abreArquivo("alfa", "/dez.txt"));
  ASSERT_TRUE(w->abre(1));
  EXPECT_EQ(w->escreve("abcdefgh", 4, 2), 2);
  EXPECT_TRUE(w->escreveTexto("xy"));
  servidor->falha("ZEPFile::write", "resposta 1");
  EXPECT_FALSE(w->escreveTexto("xy"));
  EXPECT_TRUE(w->fecha());
  // 8 + 2 + 2 bytes: the second "xy" reached the file although its call reported failure, so a
  // false from escreveTexto does not mean that nothing was written.
  EXPECT_EQ(leArquivo(raiz + "/ana/alfa/dez.txt"), "abcdefghxyxy");
  // The name stays with the file.
  const char* nome = w->getNome();
  ASSERT_NE(nome, nullptr);
  EXPECT_STREQ(nome, "dez.txt");
  // The same pointer comes back, even after fecha, so callers must not free it.
  EXPECT_EQ(w->getNome(), nome);
}

} // namespace
