// What the readers meet in the user's folders that the program did not leave there: another
// process of the user writing a volume again while it is open (a second run of "Quantizar" to
// the same name, with other limits: the same grid, new codes), a project reopened after that,
// and a FIFO with no writer at the name of a volume's or a project's file. An open volume
// refuses to read files that are not the ones it checked, naming them; a project says what
// changed and reads the files as they are; a FIFO is refused by name and holds nothing.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioRaios.h"
#include "ApoioRequisitos.h"
#include "ApoioSegY.h"
#include "ArquivoDVP.h"
#include "ArquivoLocal.h"
#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "CabecalhoRaios.h"
#include "ExcecaoBase.h"
#include "GravacaoConjunto.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "IdentidadeMembro.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Lut2DComEstatistica.h"
#include "NomesConjunto.h"
#include "PontosDeHorizonte.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "Raios.h"
#include "SegY.h"
#include "Selo.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace apoio_segy;

namespace {

// Runs f in a process of its own (as another program of the user would), and answers whether
// it succeeded.
bool emOutroProcesso(const std::function<bool()>& f)
{
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = f();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int estado = 0;
  return pid > 0 && ::waitpid(pid, &estado, 0) == pid && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

const GridVolumetrico GRID(1, 4, 1, 10, 14, 1, 0.0f, 116.0f, 4.0f);

// A volume of reals within +-2000.
std::string escreveReais(const std::string& pasta)
{
  const std::string caminho = pasta + "/reais.dvp";
  ArquivoDVP a;
  a.setNomeArquivo(caminho.c_str());
  a.setTipoAtributo("float");
  a.setGrid(GRID);
  EXPECT_TRUE(a.iniciaEscrita());
  std::vector<float> bloco(static_cast<size_t>(GRID.getNumTracos()) * GRID.getNumTempos());
  for (size_t i = 0; i < bloco.size(); ++i)
    bloco[i] = static_cast<float>(2000.0 * std::sin(0.37 * static_cast<double>(i)));
  EXPECT_TRUE(a.gravaBloco(bloco.data()));
  EXPECT_TRUE(a.terminaEscrita());
  return caminho;
}

// "Quantizar" of the input to the output, with the given limits.
bool quantiza(ArquivoVolumetrico& entrada, const std::string& saida, float limite)
{
  Quantizador q(-limite, limite, -2000.0f, 2000.0f, 1);
  if (!entrada.iniciaLeitura())
    return false;
  std::unique_ptr<ArquivoVolumetrico> copia(entrada.quantizaTudo(&q, saida.c_str()));
  entrada.terminaLeitura();
  return copia != nullptr;
}

// A clean folder with the volume of reals and its "Quantizar" to q.dvp (limits +-2000); the
// path of the reals.
std::string preparaQuantizado(const std::string& p)
{
  std::system(("rm -f '" + p + "'/*").c_str());
  const std::string reais = escreveReais(p);
  ArquivoDVP entrada(reais.c_str());
  EXPECT_TRUE(quantiza(entrada, p + "/q.dvp", 2000.0f));
  return reais;
}

std::vector<unsigned char> codigosDe(ArquivoVolumetrico& a)
{
  std::vector<unsigned char> c(static_cast<size_t>(a.getGrid()->getNumTracos()) * a.getGrid()->getNumTempos());
  EXPECT_TRUE(a.iniciaLeitura());
  EXPECT_TRUE(a.leBloco(c.data()));
  a.terminaLeitura();
  return c;
}

// The description of a multi-part volume of one part (the file named as the description without
// its extension), over the cube's grid 1..6 x 1..5.
std::string descricaoMulti()
{
  std::string t = "Volume de teste\n\n\n\n\nIncremento inline : 1 \nIncremento xline  : 1 \n";
  const int il[4] = {1, 1, 6, 6}, xl[4] = {1, 5, 1, 5};
  char linha[256];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(linha, sizeof linha, "P%d                : (%lf, %lf) Inline: %5d  Xline: %5d \n", i + 1,
                  coordX(il[i], xl[i]), coordY(il[i], xl[i]), il[i], xl[i]);
    t += linha;
  }
  return t + "AmplMin=-1.000000 AmplMax=1.000000 RmsMed=0.5\n";
}

// The cube of 6 x 5 traces as the SEG-Y file p/f, and p/f.msy, the multi-part volume of that
// one part.
Cubo cuboEmF(const std::string& p)
{
  Cubo c;
  c.grade(1, 6, 1, 1, 5, 1, 0);
  c.byteLine = 193;
  c.byteCrossline = 197;
  c.grava(p + "/f");
  escreveArquivo(p + "/f.msy", descricaoMulti());
  return c;
}

} // namespace

// The pair an open volume checked is written again by another process (a second "Quantizar" to
// the same name): the open volume and the copies it made refuse every later reading, naming the
// samples file, instead of reading the new codes through the old quantiser; opened again, the
// volume reads the new codes with the new quantiser.
TEST(VolumeReescrito, ParDVPDeOutraQuantizacaoNaoEhLidoComADescricaoAntiga)
{
  const std::string p = pastaDeTeste("leitores_dvp_reescrito");
  const std::string reais = preparaQuantizado(p);
  const std::string saida = p + "/q.dvp";
  ArquivoDVP aberto(saida.c_str());
  std::unique_ptr<ArquivoVolumetrico> copia(aberto.criaCopia());
  const std::vector<unsigned char> antes = codigosDe(aberto);

  ASSERT_TRUE(emOutroProcesso([&] {
    ArquivoDVP entrada(reais.c_str());
    return quantiza(entrada, saida, 500.0f);
  }));

  for (ArquivoVolumetrico* a : {static_cast<ArquivoVolumetrico*>(&aberto), copia.get()}) {
    const std::string m = mensagemDe([&] { a->iniciaLeitura(); });
    EXPECT_NE(m.find(p + "/q.dat\n"), std::string::npos) << m;
    EXPECT_NE(m.find("outro arquivo foi posto no lugar do que foi lido"), std::string::npos) << m;
    a->terminaLeitura();
    EXPECT_NE(mensagemDe([&] { VolumeUChar v(a, *a->getGrid()); }).find(p + "/q.dat"), std::string::npos);
  }

  ArquivoDVP novo(saida.c_str());
  ASSERT_NE(novo.getQuantizador(), nullptr);
  EXPECT_FLOAT_EQ(novo.getQuantizador()->getLimiarSuperior(), 500.0f);
  const std::vector<unsigned char> depois = codigosDe(novo);
  EXPECT_NE(depois, antes);
  ArquivoDVP entrada(reais.c_str());
  ASSERT_TRUE(entrada.iniciaLeitura());
  std::vector<float> valores(depois.size());
  ASSERT_TRUE(entrada.leBloco(valores.data()));
  std::vector<unsigned char> esperado(depois.size());
  novo.getQuantizador()->quantiza(valores.data(), esperado.data(), static_cast<int>(valores.size()));
  EXPECT_EQ(depois, esperado);

  // The description alone written again (another quantiser over the same samples): refused by
  // its name too.
  ASSERT_TRUE(emOutroProcesso([&] {
    ArquivoDVP d(saida.c_str());
    Quantizador outro(-100.0f, 100.0f, -2000.0f, 2000.0f, 1);
    d.setQuantizador(&outro);
    return d.gravaDescricao();
  }));
  const std::string m = mensagemDe([&] { novo.iniciaLeitura(); });
  EXPECT_NE(m.find(saida + "\n\nO arquivo mudou desde que o volume foi aberto"), std::string::npos) << m;
  novo.terminaLeitura();

  // The samples written over in place by another program (the same file, the same size), an
  // hour after they were last written: refused too.
  const std::string amostras = p + "/q.dat";
  const struct timespec horaAntes[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, amostras.c_str(), horaAntes, 0), 0);
  ArquivoDVP atual(saida.c_str());
  ASSERT_TRUE(emOutroProcesso([&] {
    FILE* f = std::fopen(amostras.c_str(), "r+b");
    const bool ok = f != nullptr && std::fputc(0x55, f) != EOF;
    return f != nullptr && std::fclose(f) == 0 && ok;
  }));
  const std::string emLugar = mensagemDe([&] { atual.iniciaLeitura(); });
  EXPECT_NE(emLugar.find(amostras + "\n\nO arquivo mudou desde que o volume"), std::string::npos) << emLugar;
  EXPECT_NE(emLugar.find("o arquivo foi gravado de novo"), std::string::npos) << emLugar;
  atual.terminaLeitura();

  // Programs that put a file's times back (a copy that keeps them, a tool that restores them):
  // another file of the same size and time at the name (another version copied from a
  // backup), or the same file grown, its time put back. Each is refused by what changed.
  struct Mudanca {
    const char* nome;
    std::function<bool()> faz; // in another process
    const char* texto;
  };
  const Mudanca mudancas[] = {
      {"outra versao copiada com a hora",
       [&] {
         struct stat st;
         if (::stat(amostras.c_str(), &st) != 0)
           return false;
         std::string outra = leArquivo(amostras);
         for (char& b : outra)
           b = static_cast<char>(~b);
         const std::string copia = amostras + ".copia";
         escreveArquivo(copia, outra);
         const struct timespec hora[2] = {st.st_atim, st.st_mtim};
         return ::utimensat(AT_FDCWD, copia.c_str(), hora, 0) == 0 &&
                std::rename(copia.c_str(), amostras.c_str()) == 0;
       },
       "outro arquivo foi posto no lugar do que foi lido"},
      {"o mesmo arquivo maior, a hora reposta",
       [&] {
         struct stat st;
         if (::stat(amostras.c_str(), &st) != 0)
           return false;
         FILE* f = std::fopen(amostras.c_str(), "ab");
         const bool ok = f != nullptr && std::fputc(0x55, f) != EOF;
         const struct timespec hora[2] = {st.st_atim, st.st_mtim};
         return f != nullptr && std::fclose(f) == 0 && ok && ::utimensat(AT_FDCWD, amostras.c_str(), hora, 0) == 0;
       },
       "o arquivo mudou de tamanho"},
  };
  for (const Mudanca& k : mudancas) {
    SCOPED_TRACE(k.nome);
    ArquivoDVP aberto2(saida.c_str());
    ASSERT_TRUE(emOutroProcesso(k.faz));
    const std::string recusa = mensagemDe([&] { aberto2.iniciaLeitura(); });
    EXPECT_NE(recusa.find(amostras + "\n\nO arquivo mudou desde que o volume"), std::string::npos) << recusa;
    EXPECT_NE(recusa.find(k.texto), std::string::npos) << recusa;
    aberto2.terminaLeitura();
  }

  // The volume a run wrote (the copy "Quantizar" hands the project) checks the files it wrote.
  std::unique_ptr<ArquivoVolumetrico> escrito;
  {
    ArquivoDVP entrada(reais.c_str());
    Quantizador q(-1000.0f, 1000.0f, -2000.0f, 2000.0f, 1);
    ASSERT_TRUE(entrada.iniciaLeitura());
    escrito.reset(entrada.quantizaTudo(&q, saida.c_str()));
    entrada.terminaLeitura();
  }
  ASSERT_NE(escrito, nullptr);
  ASSERT_TRUE(emOutroProcesso([&] {
    ArquivoDVP entrada(reais.c_str());
    return quantiza(entrada, saida, 500.0f);
  }));
  const std::string doEscrito = mensagemDe([&] { escrito->iniciaLeitura(); });
  EXPECT_NE(doEscrito.find(amostras + "\n\nO arquivo mudou desde que o volume"), std::string::npos) << doEscrito;
  escrito->terminaLeitura();
}

// The same with a multi-part volume: a reading started before the new writing goes on through
// the parts it opened and refuses the next one, naming it; a new reading refuses the new
// description.
TEST(VolumeReescrito, MultiSegYDeOutraQuantizacaoNaoEhLidoComADescricaoAntiga)
{
  const std::string p = pastaDeTeste("leitores_msy_reescrito");
  std::system(("rm -f '" + p + "'/*").c_str());
  const Cubo c = cuboEmF(p);
  const std::string saida = p + "/q.msy";
  // Five traces a part: six parts.
  ArquivoMultiSegY::setLimiteBytesParte(5 * (240 + c.amostras) + 1);
  {
    ArquivoMultiSegY fonte((p + "/f.msy").c_str());
    ASSERT_TRUE(quantiza(fonte, saida, 2000.0f));
  }
  ArquivoMultiSegY aberto(saida.c_str());
  ASSERT_EQ(aberto.getNumPartes(), 6);
  const std::vector<unsigned char> antes = codigosDe(aberto);
  const int n = aberto.getGrid()->getNumTempos();
  std::vector<unsigned char> traco(static_cast<size_t>(n));
  ASSERT_TRUE(aberto.iniciaLeitura());
  ASSERT_TRUE(aberto.leTraco(traco.data()));

  ASSERT_TRUE(emOutroProcesso([&] {
    ArquivoMultiSegY fonte((p + "/f.msy").c_str());
    return quantiza(fonte, saida, 500.0f);
  }));
  ArquivoMultiSegY::setLimiteBytesParte(ArquivoMultiSegY::LIMITE_BYTES_PARTE);

  // The first part's traces come as they were; when the second begins, the part after it is
  // made ready, and refused.
  int lidos = 1;
  const std::string m = mensagemDe([&] {
    while (aberto.leTraco(traco.data())) {
      EXPECT_EQ(0, std::memcmp(traco.data(), antes.data() + static_cast<size_t>(lidos) * n, n)) << lidos;
      ++lidos;
    }
  });
  EXPECT_EQ(lidos, 5);
  EXPECT_NE(m.find(p + "/q.parte003\n"), std::string::npos) << m;
  EXPECT_NE(m.find("(descrição " + saida + ")"), std::string::npos) << m;
  aberto.terminaLeitura();

  const std::string m2 = mensagemDe([&] { aberto.iniciaLeitura(); });
  EXPECT_NE(m2.find(saida + "\n"), std::string::npos) << m2;
  aberto.terminaLeitura();
  ArquivoMultiSegY novo(saida.c_str());
  EXPECT_NE(codigosDe(novo), antes);
}

// The same with a single SEG-Y file: the geometry the open file scanned is not used on another
// file written at its name.
TEST(VolumeReescrito, SegYDeOutraQuantizacaoNaoEhLidoComAGeometriaAntiga)
{
  const std::string p = pastaDeTeste("leitores_segy_reescrito");
  std::system(("rm -f '" + p + "'/*").c_str());
  const Cubo c = cuboEmF(p);
  const GridVolumetrico g = c.grid(1, 6, 1, 1, 5, 1);
  const std::string saida = p + "/q.sgy";
  {
    std::unique_ptr<ArquivoSegY> fonte(c.arquivo(p + "/f", g, 0));
    ASSERT_TRUE(quantiza(*fonte, saida, 2000.0f));
  }
  ArquivoSegY aberto(new SegY(saida.c_str()));
  const std::vector<unsigned char> antes = codigosDe(aberto);
  ASSERT_TRUE(emOutroProcesso([&] {
    std::unique_ptr<ArquivoSegY> fonte(c.arquivo(p + "/f", g, 0));
    return quantiza(*fonte, saida, 0.5f);
  }));
  const std::string m = mensagemDe([&] { aberto.iniciaLeitura(); });
  EXPECT_NE(m.find(saida + "\n\nO arquivo mudou desde que o volume foi aberto"), std::string::npos) << m;
  aberto.terminaLeitura();
  ArquivoSegY novo(new SegY(saida.c_str()));
  EXPECT_NE(codigosDe(novo), antes);
}

// A project saved with a volume file that another run wrote again since: opened, it says which
// file changed and how, and reads the file as it is now (the volume's codes with the new
// quantiser); a project whose files did not change opens without a word; one whose description
// is gone says so and opens with the description it kept.
TEST(ProjetoReaberto, VolumeMudadoDesdeASalvaEhDitoELidoComoEstaAgora)
{
  const std::string p = pastaDeTeste("leitores_projeto_reaberto");
  const std::string reais = preparaQuantizado(p);
  const std::string saida = p + "/q.dvp";
  {
    Projeto projeto("campo", p.c_str(), "Tempo", GRID);
    ArquivoDVP* a = new ArquivoDVP(saida.c_str());
    a->setNome("q.dvp");
    projeto.adicionaArquivo(a);
    VolumeUChar* v = new VolumeUChar(a, GRID);
    v->setNome("amplitude");
    projeto.adicionaVolume(v);
    projeto.salva();
  }
  const std::string pcq = p + "/campo.pcq";
  {
    Projeto igual(pcq.c_str());
    EXPECT_EQ(igual.getAvisosCarga(), "");
  }

  ASSERT_TRUE(emOutroProcesso([&] {
    ArquivoDVP entrada(reais.c_str());
    return quantiza(entrada, saida, 500.0f);
  }));
  ArquivoDVP novo(saida.c_str());
  const std::vector<unsigned char> novos = codigosDe(novo);
  {
    Projeto mudado(pcq.c_str());
    const std::string& aviso = mudado.getAvisosCarga();
    EXPECT_EQ(aviso.find(saida + "\n\nO volume mudou desde que o projeto foi salvo: mudou o quantizador"), 0u) << aviso;
    EXPECT_NE(aviso.find("limiares -500 e 500"), std::string::npos) << aviso;
    ArquivoVolumetrico* a = static_cast<ArquivoVolumetrico*>(mudado.getArquivos()->get(0));
    ASSERT_NE(a->getQuantizador(), nullptr);
    EXPECT_FLOAT_EQ(a->getQuantizador()->getLimiarSuperior(), 500.0f);
    VolumeUChar* v = static_cast<VolumeUChar*>(mudado.getVolumes()->get(0));
    EXPECT_EQ(std::vector<unsigned char>(v->getAmostras(), v->getAmostras() + novos.size()), novos);
  }

  ASSERT_EQ(std::remove(saida.c_str()), 0);
  Projeto semDescricao(pcq.c_str());
  EXPECT_EQ(semDescricao.getAvisosCarga().find(saida + "\n\nA descrição do volume não pôde ser lida de novo"), 0u)
      << semDescricao.getAvisosCarga();
  EXPECT_EQ(semDescricao.getVolumes()->getNumero(), 1);
}

// The same with a multi-part volume and a single SEG-Y file quantised by the program (their
// quantiser is in the files' private block): the project says which file changed and takes the
// quantiser the file has now.
TEST(ProjetoReaberto, MultiSegYESegYMudadosDesdeASalvaSaoDitos)
{
  const std::string p = pastaDeTeste("leitores_projeto_segy_reaberto");
  std::system(("rm -rf '" + p + "'/*").c_str());
  const Cubo c = cuboEmF(p);
  const GridVolumetrico g = c.grid(1, 6, 1, 1, 5, 1);
  // A copy is of its source's kind.
  auto quantizaFonte = [&](const std::string& saida, float limite) {
    std::unique_ptr<ArquivoVolumetrico> fonte;
    if (saida.find(".msy") != std::string::npos)
      fonte.reset(new ArquivoMultiSegY((p + "/f.msy").c_str()));
    else
      fonte.reset(c.arquivo(p + "/f", g, 0));
    return quantiza(*fonte, saida, limite);
  };
  const std::string msy = p + "/q.msy", sgy = p + "/q.sgy";
  ASSERT_TRUE(quantizaFonte(msy, 2000.0f));
  ASSERT_TRUE(quantizaFonte(sgy, 2000.0f));
  {
    Projeto projeto("campo", p.c_str(), "Tempo", g);
    ArquivoMultiSegY* m = new ArquivoMultiSegY(msy.c_str());
    m->setNome("q.msy");
    projeto.adicionaArquivo(m);
    ArquivoSegY* s = new ArquivoSegY(new SegY(sgy.c_str()));
    s->setNome("q.sgy");
    projeto.adicionaArquivo(s);
    projeto.salva();
  }
  const std::string pcq = p + "/campo.pcq";
  {
    Projeto igual(pcq.c_str());
    EXPECT_EQ(igual.getAvisosCarga(), "");
  }
  ASSERT_TRUE(emOutroProcesso([&] { return quantizaFonte(msy, 500.0f) && quantizaFonte(sgy, 500.0f); }));
  Projeto mudado(pcq.c_str());
  const std::string& aviso = mudado.getAvisosCarga();
  for (const std::string& f : {msy, sgy})
    EXPECT_NE(aviso.find(f + "\n\nO volume mudou desde que o projeto foi salvo: mudou o quantizador"),
              std::string::npos)
        << aviso;
  for (int i = 0; i < 2; ++i) {
    ArquivoVolumetrico* a = static_cast<ArquivoVolumetrico*>(mudado.getArquivos()->get(i));
    ASSERT_NE(a->getQuantizador(), nullptr);
    EXPECT_FLOAT_EQ(a->getQuantizador()->getLimiarSuperior(), 500.0f);
  }
}

// A FIFO that no one writes at the name of any file a reader opens: each reader refuses it at
// once, naming it and what it is, and nothing waits on it.
TEST(FIFONoLugar, CadaLeitorRecusaPeloNomeSemEsperar)
{
  const std::string p = pastaDeTeste("leitores_fifo");
  std::system(("rm -rf '" + p + "'/*").c_str());
  const std::string reais = escreveReais(p);
  const Cubo c = cuboEmF(p);
  {
    Projeto projeto("campo", p.c_str(), "Tempo", GRID);
    ArquivoDVP* a = new ArquivoDVP(reais.c_str());
    a->setNome("reais.dvp");
    projeto.adicionaArquivo(a);
    projeto.salva();
  }
  const std::string fifo = "Não é um arquivo comum: é um FIFO.";
  struct Caso {
    const char* nome;
    std::string caminho;      // where the FIFO goes (the file there is moved aside)
    std::function<void()> le; // what the user does
  };
  std::unique_ptr<ArquivoDVP> dvp(new ArquivoDVP(reais.c_str()));
  std::unique_ptr<ArquivoMultiSegY> msy(new ArquivoMultiSegY((p + "/f.msy").c_str()));
  char servidor[256], porta[256], usuario[256];
  const Caso casos[] = {
      {"descricao DVP", reais, [&] { ArquivoDVP a(reais.c_str()); }},
      {"amostras DVP", p + "/reais.dat", [&] { dvp->iniciaLeitura(); }},
      {"SEG-Y", p + "/f", [&] { SegY s((p + "/f").c_str()); }},
      {"descricao MSY", p + "/f.msy", [&] { ArquivoMultiSegY m((p + "/f.msy").c_str()); }},
      {"parte MSY", p + "/f", [&] { msy->iniciaLeitura(); }},
      {"projeto", p + "/campo.pcq", [&] { Projeto r((p + "/campo.pcq").c_str()); }},
      {"grid do projeto", p + "/campo.grid", [&] { Projeto r((p + "/campo.pcq").c_str()); }},
      {"objeto do projeto", p + "/arquivo_001.ocq", [&] { Projeto r((p + "/campo.pcq").c_str()); }},
      {"dados de conexao", p + "/campo.pcq",
       [&] {
         if (Projeto::leDadosConexao((p + "/campo.pcq").c_str(), servidor, porta, usuario))
           throw ExcecaoBase("lidos");
         throw ExcecaoBase((p + "/campo.pcq\n\n" + fifo).c_str());
       }},
      // The local file under the well log and trajectory readers answers only whether it opened.
      {"arquivo local", p + "/poco.las",
       [&] {
         ArquivoLocal a((p + "/poco.las").c_str());
         if (a.abre(0))
           throw ExcecaoBase("aberto");
         throw ExcecaoBase((p + "/poco.las\n\n" + fifo).c_str());
       }},
  };
  escreveArquivo(p + "/poco.las", "~V\n");
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    ASSERT_EQ(std::rename(k.caminho.c_str(), (k.caminho + ".guardado").c_str()), 0);
    ASSERT_EQ(::mkfifo(k.caminho.c_str(), 0600), 0);
    // A reader that waits on the FIFO is let go by a writer that comes and goes, so that it
    // fails here, by its message, instead of holding the whole test program.
    std::atomic<bool> lido{false};
    std::thread solta([&] {
      while (!lido) {
        const int w = ::open(k.caminho.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0)
          ::close(w);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const std::string m = mensagemDe(k.le);
    lido = true;
    solta.join();
    EXPECT_NE(m.find(k.caminho), std::string::npos) << m;
    EXPECT_NE(m.find(fifo), std::string::npos) << m;
    ASSERT_EQ(std::rename((k.caminho + ".guardado").c_str(), k.caminho.c_str()), 0);
  }
}

// The same for the color tables, horizons and rays a user loads from a file: each loader comes
// back at once, reading nothing; those that say why name the FIFO. Each runs in a process of its
// own that an alarm ends, so that a loader waiting on the FIFO fails its case (the window would
// freeze) rather than the whole test.
TEST(FIFONoLugar, TabelasHorizontesERaiosNaoEsperam)
{
  const std::string p = pastaDeTeste("leitores_fifo_objetos");
  std::system(("rm -rf '" + p + "'/*").c_str());
  const std::string fifo = "Não é um arquivo comum: é um FIFO.";
  const std::string cabecalho = preparaRaios(p, "malha", malha(3, 3, [](int, int, int) { return 0.0f; }), 3, 8);
  const std::string binario = p + "/malha.bin";
  struct Caso {
    const char* nome;
    std::string caminho;        // where the FIFO goes
    bool dito;                  // the loader says why, naming the FIFO
    std::function<bool()> le;   // loads; whether nothing was read (a refusal is a throw)
    std::function<void()> antes = nullptr; // done before the FIFO is put at its name
  };
  Raios* raios = nullptr;
  const Caso casos[] = {
      {"tabela de cores", p + "/cores.lut", false, [&] { Lut1D l; return l.carrega((p + "/cores.lut").c_str()) == 0; }},
      {"tabela 2D", p + "/cores.lut2d", false,
       [&] { Lut2D l((p + "/cores.lut2d").c_str()); return true; }},
      {"tabela 2D com estatistica", p + "/est.lut2d", true,
       [&] { Lut2DComEstatistica l((p + "/est.lut2d").c_str()); return false; }},
      {"horizonte", p + "/h.hrz", false, [&] { Horizonte h((p + "/h.hrz").c_str()); return h.getLinhas() == 0; }},
      {"pontos inline crossline z", p + "/h.txt", false,
       [&] { return PontosDeHorizonte::importaInlineCrosslineZ((p + "/h.txt").c_str()) == nullptr; }},
      {"pontos x y z", p + "/h.xyz", false,
       [&] { return PontosDeHorizonte::importaXYZ(&GRID, (p + "/h.xyz").c_str()) == nullptr; }},
      {"cabecalho de raios", cabecalho, true, [&] { Raios r(cabecalho.c_str()); return false; }},
      {"raios do cabecalho", binario, true, [&] { CabecalhoRaios c(cabecalho.c_str()); return false; }},
      {"raios do objeto", binario, true,
       [&] {
         GridVolumetrico g;
         raios->calculaGrid(&g);
         return false;
       },
       [&] { raios = new Raios(cabecalho.c_str()); }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    const bool havia = ::access(k.caminho.c_str(), F_OK) == 0;
    if (havia) {
      ASSERT_EQ(std::rename(k.caminho.c_str(), (k.caminho + ".guardado").c_str()), 0);
    }
    if (k.antes) {
      if (havia) {
        ASSERT_EQ(std::rename((k.caminho + ".guardado").c_str(), k.caminho.c_str()), 0);
      }
      k.antes();
      if (havia) {
        ASSERT_EQ(std::rename(k.caminho.c_str(), (k.caminho + ".guardado").c_str()), 0);
      }
    }
    ASSERT_EQ(::mkfifo(k.caminho.c_str(), 0600), 0);
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    std::fflush(nullptr);
    const pid_t filho = ::fork();
    if (filho == 0) {
      ::close(canal[0]);
      ::alarm(20);
      std::string m;
      bool nada = false;
      try {
        nada = k.le();
      } catch (const ExcecaoBase& e) {
        m = e.getMensagem();
      } catch (...) {
        m = "?";
      }
      m = (nada ? "1" : "0") + m;
      (void)!::write(canal[1], m.data(), m.size());
      ::_exit(0);
    }
    ::close(canal[1]);
    std::string resposta;
    char bloco[512];
    for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
      resposta.append(bloco, static_cast<size_t>(n));
    ::close(canal[0]);
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_FALSE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGALRM) << "the loader waited on the FIFO";
    ASSERT_FALSE(resposta.empty()) << "the loader ended the process";
    const std::string m = resposta.substr(1);
    if (k.dito) {
      EXPECT_NE(m.find(k.caminho), std::string::npos) << m;
      EXPECT_NE(m.find(fifo), std::string::npos) << m;
    } else {
      EXPECT_TRUE(resposta[0] == '1' || !m.empty()) << "something was read from the FIFO";
    }
    ASSERT_EQ(::unlink(k.caminho.c_str()), 0);
    if (havia) {
      ASSERT_EQ(std::rename((k.caminho + ".guardado").c_str(), k.caminho.c_str()), 0);
    }
  }
  delete raios;
}

// Ends the process as a kill does (nothing cleaned, nothing closed) at the first step of the set
// writer after its list is in place: a set left committed, with its renames still to do.
struct MorreAposCommit : GravacaoConjunto::Observador {
  std::string lista;
  void aposPasso(int) override
  {
    struct stat s;
    if (::lstat(lista.c_str(), &s) == 0)
      ::_exit(0);
  }
};

// Each file of the folder: its inode and bytes.
std::map<std::string, std::pair<ino_t, std::string>> estadoDaPasta(const std::string& pasta)
{
  std::map<std::string, std::pair<ino_t, std::string>> m;
  for (const auto& a : bytesDaPasta(pasta)) {
    struct stat s;
    if (::lstat((pasta + "/" + a.first).c_str(), &s) == 0)
      m[a.first] = {s.st_ino, a.second};
  }
  return m;
}

// A set left committed by a writer killed after its commit: its list records, for each member,
// the file to put in place (its temporary's identity: inode, bytes, a checksum of its ends) and
// the file the member's name held (the same three). Whoever takes the set next acts only on files
// those records prove: with one field of one record changed (the list sealed again, as a
// writer's list of another instant would be), a temporary is not renamed and an old member is
// not removed. For each kind of set of several files (a DVP pair, a multi-part SEG-Y volume
// that drops a part, a project save that drops a table): the next taker refuses, naming the set's
// list, and changes nothing; or, for a removal it cannot prove, keeps the file and finishes the
// rest. With the list as written it finishes the set.
TEST(ListaDeConjunto, CadaCampoDaIdentidadeEConferido)
{
  const std::string p = pastaDeTeste("leitores_identidade");
  struct Tipo {
    const char* nome;
    std::string conjunto;                            // the set's name (its list: "<conjunto>.lista")
    GravacaoConjunto::Aceita aceita;                 // its members
    std::function<void(int, MorreAposCommit*)> grava; // writes version 1 or 2 of the set
  };
  const auto dvp = [&](int v, MorreAposCommit* m) {
    ArquivoDVP a;
    a.setNomeArquivo((p + "/v.dvp").c_str());
    a.setTipoAtributo("float");
    a.setGrid(GRID);
    a.setObservadorGravacao(m);
    ASSERT_TRUE(a.iniciaEscrita());
    std::vector<float> bloco(static_cast<size_t>(GRID.getNumTracos()) * GRID.getNumTempos(), static_cast<float>(v));
    ASSERT_TRUE(a.gravaBloco(bloco.data()));
    ASSERT_TRUE(a.terminaEscrita());
  };
  const auto msy = [&](int v, MorreAposCommit* m) {
    ArquivoMultiSegY fonte((p + "/f.msy").c_str());
    const GridVolumetrico g = *fonte.getGrid();
    const int n = g.getNumTempos();
    std::vector<float> reais(static_cast<size_t>(g.getNumTracos()) * n, static_cast<float>(v));
    std::vector<unsigned char> headers(static_cast<size_t>(g.getNumTracos()) * 240);
    ASSERT_TRUE(fonte.iniciaLeitura(g));
    ASSERT_TRUE(fonte.leBloco(headers.data(), reais.data()));
    fonte.terminaLeitura();
    // Version 1 in three parts, version 2 in two: the third is removed.
    ArquivoMultiSegY::setLimiteBytesParte(int64_t{v == 1 ? 10 : 15} * (240 + 4 * n) + 1);
    std::unique_ptr<ArquivoVolumetrico> copia(fonte.criaCopia());
    dynamic_cast<ArquivoMultiSegY&>(*copia).setObservadorGravacao(m);
    copia->setNomeArquivo((p + "/q.msy").c_str());
    copia->setGrid(g);
    ASSERT_TRUE(copia->iniciaEscrita());
    ASSERT_TRUE(copia->gravaBloco(headers.data(), reais.data()));
    ASSERT_TRUE(copia->terminaEscrita());
    ArquivoMultiSegY::setLimiteBytesParte(ArquivoMultiSegY::LIMITE_BYTES_PARTE);
  };
  const auto projeto = [&](int v, MorreAposCommit* m) {
    Projeto pr("campo", p.c_str(), "Tempo", GridVolumetrico(1, 4 + v, 1, 10, 14, 1, 0.0f, 116.0f, 4.0f));
    if (v == 1) {
      Lut1D* l = new Lut1D(256);
      l->setNome("tabela");
      pr.adicionaLut1D(l);
    }
    pr.setObservadorGravacao(m);
    pr.salva();
  };
  const Tipo tipos[] = {
      {"par DVP", "v.dvp", [](const std::string& n) { return n == "v.dvp" || n == "v.dat"; }, dvp},
      {"SEG-Y em partes", "q.msy",
       [](const std::string& n) { return n == "q.msy" || n.compare(0, 7, "q.parte") == 0; }, msy},
      {"projeto", "campo.pcq", [](const std::string& n) { return Selo::ehArquivoDoProjeto(n); }, projeto},
  };
  // A clean folder with version 1 of the set and version 2 killed after its commit: its list.
  auto prepara = [&](const Tipo& t) {
    std::system(("rm -rf '" + p + "'/* '" + p + "'/.[!.]*").c_str());
    cuboEmF(p);
    t.grava(1, nullptr);
    MorreAposCommit morre;
    morre.lista = p + "/" + NomesConjunto::lista(t.conjunto);
    std::fflush(nullptr);
    const pid_t filho = ::fork();
    if (filho == 0) {
      t.grava(2, &morre);
      ::_exit(1); // never committed
    }
    int estado = 0;
    EXPECT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the writer died after its commit";
    return leArquivo(morre.lista);
  };
  auto separa = [](const std::string& texto, char c) {
    std::vector<std::string> r;
    for (size_t i = 0;;) {
      const size_t fim = texto.find(c, i);
      r.push_back(texto.substr(i, fim - i));
      if (fim == std::string::npos)
        return r;
      i = fim + 1;
    }
  };
  const int dir = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool inodesFixos = IdentidadeMembro::inodesFixos(dir);
  ::close(dir);
  for (const Tipo& t : tipos) {
    SCOPED_TRACE(t.nome);
    const std::string lista = p + "/" + NomesConjunto::lista(t.conjunto);
    // The lines: the mark, the user, "<temporary or ->\t<member>\t<new>\t<old>" each entry, the seal.
    const size_t entradas = separa(prepara(t), '\n').size() - 4;
    ASSERT_GE(entradas, 2u);
    bool removeu = false;
    int casos = 0;
    for (size_t l = 2; l < 2 + entradas; ++l)
      for (size_t registro = 2; registro <= 3; ++registro)
        for (size_t campo = 0; campo < 4; ++campo) {
          const std::string escrita = prepara(t);
          ASSERT_EQ(escrita.compare(0, 16, "TARN-CONJUNTO 2\n"), 0) << escrita;
          std::vector<std::string> linhas = separa(escrita, '\n');
          std::vector<std::string> f = separa(linhas[l], '\t');
          ASSERT_EQ(f.size(), 4u) << linhas[l];
          if (f[registro] == "-" || (campo == 0 && !inodesFixos))
            continue;
          // inode:bytes:checksum, and the file's birth where the file system tells it.
          std::vector<std::string> id = separa(f[registro], ':');
          ASSERT_TRUE(id.size() == 3u || id.size() == 4u) << f[registro];
          if (campo >= id.size())
            continue;
          SCOPED_TRACE(f[1] + (registro == 2 ? ": novo" : ": antigo") + std::string(", campo ") +
                       (campo == 0 ? "inode" : campo == 1 ? "tamanho" : campo == 2 ? "soma das pontas" : "nascimento"));
          // That record changed in that field alone, the list sealed again.
          if (campo < 2)
            id[campo] = std::to_string(std::stoull(id[campo]) + 1);
          else
            id[campo][15] = id[campo][15] == '0' ? '1' : '0';
          f[registro] = id[0];
          for (size_t k = 1; k < id.size(); ++k)
            f[registro] += ":" + id[k];
          linhas[l] = f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + f[3];
          std::string texto;
          for (size_t k = 0; k < 2 + entradas; ++k)
            texto += linhas[k] + "\n";
          texto += "soma " + Selo::hexa(Selo::soma(texto, Selo::BASE_LISTA)) + "\n";
          escreveArquivo(lista, texto);
          ++casos;
          auto antes = estadoDaPasta(p);
          const std::string recusa = GravacaoConjunto::recupera(p, t.conjunto, t.aceita);
          auto depois = estadoDaPasta(p);
          if (f[0] == "-") {
            // A removal it cannot prove: the file is kept, the rest finished.
            removeu = true;
            EXPECT_EQ(recusa, "");
            EXPECT_EQ(depois.count(f[1]), 1u) << "the file not proven was removed";
            if (depois.count(f[1]) == 1) {
              EXPECT_EQ(depois[f[1]], antes[f[1]]);
            }
            EXPECT_EQ(depois.count(NomesConjunto::lista(t.conjunto)), 0u);
          } else {
            EXPECT_EQ(recusa.rfind(p + "/" + t.conjunto + "\n", 0), 0u) << recusa;
            EXPECT_NE(recusa.find(NomesConjunto::lista(t.conjunto)), std::string::npos) << recusa;
            antes.erase(NomesConjunto::trava(t.conjunto));
            depois.erase(NomesConjunto::trava(t.conjunto));
            EXPECT_EQ(depois, antes) << "the refusal changed the folder";
            // As written, the list is finished.
            escreveArquivo(lista, escrita);
            EXPECT_EQ(GravacaoConjunto::recupera(p, t.conjunto, t.aceita), "");
            EXPECT_EQ(estadoDaPasta(p).count(NomesConjunto::lista(t.conjunto)), 0u);
          }
        }
    EXPECT_GE(casos, 8);
    EXPECT_EQ(removeu, std::string(t.nome) != "par DVP") << "a removal was met (or not) as the set makes one";
  }
}

// Two unprivileged users share a folder everyone may write, with or without the sticky bit. The
// second puts a link at a volume's name the first user will open, to a volume of the first
// user's own elsewhere: the first user's reader refuses it, naming it and its owner, rather than
// read what the other user chose (the system does the same in a sticky folder where it protects
// links; without the sticky bit the reader still does). A link of the first user's own or of the
// superuser there is followed.
TEST(LigacaoDeOutroUsuario, NaPastaCompartilhadaNaoEhSeguidaPeloLeitor)
{
  // Two unprivileged users are made with setpriv, which needs the superuser.
  REQUER(::geteuid() == 0, "o superusuario");
  char modelo[] = "/tmp/tarn_leitores_XXXXXX";
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string raiz = modelo;
  struct Limpa {
    std::string raiz;
    ~Limpa() { std::system(("rm -rf '" + raiz + "'").c_str()); }
  } limpa{raiz};
  ::chmod(raiz.c_str(), 0755);
  const uid_t a = 61001, b = 61002;
  auto como = [](uid_t u) {
    return "setpriv --reuid=" + std::to_string(u) + " --regid=" + std::to_string(u) + " --clear-groups ";
  };
  const std::string programa = std::string("'") + TARN_ESCREVE_VOLUME + "'";
  auto roda = [](const std::string& comando) {
    std::string r;
    FILE* p = ::popen((comando + " 2>&1").c_str(), "r");
    char bloco[512];
    for (size_t n; p != nullptr && (n = std::fread(bloco, 1, sizeof bloco, p)) > 0;)
      r.append(bloco, n);
    if (p != nullptr)
      ::pclose(p);
    while (!r.empty() && r.back() == '\n')
      r.pop_back();
    return r;
  };
  const std::string casa = raiz + "/casa_a";
  ASSERT_EQ(std::system(("mkdir -m 0755 '" + casa + "' && chown " + std::to_string(a) + ":" + std::to_string(a) + " '" +
                         casa + "'")
                            .c_str()),
            0);
  ASSERT_EQ(roda(como(a) + programa + " '" + casa + "/outro.dvp' 2"), "");
  ASSERT_EQ(roda(como(a) + programa + " --le '" + casa + "/outro.dvp'"), "valor 2");
  for (const char* modo : {"1777", "0777"}) {
    SCOPED_TRACE(std::string("pasta compartilhada ") + modo);
    const std::string comum = raiz + "/comum_" + modo;
    ASSERT_EQ(std::system(("mkdir -m " + std::string(modo) + " '" + comum + "'").c_str()), 0);
    const std::string deB = comum + "/novo.dvp", deA = comum + "/meu.dvp";
    ASSERT_EQ(roda(como(b) + "ln -s '" + casa + "/outro.dvp' '" + deB + "'"), "");
    // The user's own links to the pair (the description names its samples beside it).
    ASSERT_EQ(roda(como(a) + "ln -s '" + casa + "/outro.dvp' '" + deA + "' && " + como(a) + "ln -s '" + casa +
                   "/outro.dat' '" + comum + "/outro.dat'"),
              "");
    const std::string lido = roda(como(a) + programa + " --le '" + deB + "'");
    EXPECT_EQ(lido.rfind("erro ", 0), 0u) << lido;
    EXPECT_NE(lido.find(deB), std::string::npos) << lido;
    EXPECT_NE(lido.find("ligacao simbolica " + deB + ", do uid 61002, numa pasta compartilhada (" + comum + ")"),
              std::string::npos)
        << lido;
    EXPECT_EQ(roda(como(a) + programa + " --le '" + deA + "'"), "valor 2");
    // The superuser's link is followed too (so the system does).
    const std::string doDono = comum + "/dono.dvp";
    ASSERT_EQ(::symlink((casa + "/outro.dvp").c_str(), doDono.c_str()), 0);
    EXPECT_EQ(roda(como(a) + programa + " --le '" + doDono + "'"), "valor 2");
  }
}
