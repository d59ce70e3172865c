// The project folder under the paths and names users really have: folders longer than any fixed
// buffer, names with dots, volume files whose paths the project file cannot hold, damaged or
// unreadable files. Every save or open is the one the project window makes; every refused one
// leaves the whole folder byte for byte as it was.
#include "ApoioExcecao.h"
#include "ApoioProjeto.h"
#include "ApoioRequisitos.h"
#include "ArquivoDVP.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Projeto.h"
#include "Semente.h"
#include "sobeLimiteDeArquivos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

GridVolumetrico gridDe(int inlineFinal)
{
  return GridVolumetrico(1, inlineFinal, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);
}

// A DVP description and its samples (3 x 4 x 8 bytes) in the folder; the description's path.
std::string escreveDVP(const std::string& pasta)
{
  const GridVolumetrico g = gridDe(3);
  escreveArquivo(pasta + "/sismica.dat", std::string(3 * 4 * 8, '\x11'));
  escreveArquivo(pasta + "/sismica.dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                             "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\n"
                                             "dados = sismica.dat\n");
  return pasta + "/sismica.dvp";
}

// The project "campo" of the folder opened for writing, as the project window opens it.
std::unique_ptr<Projeto> abre(const std::string& pasta, const std::string& nome = "campo")
{
  return std::make_unique<Projeto>((pasta + "/" + nome + ".pcq").c_str(), "", Projeto::ESCRITA);
}

std::string nomeDaTabela(Projeto& p)
{
  return p.getLuts1D()->getNumero() > Projeto::NUMERO_LUTS_PADRAO ? p.getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->getNome()
                                                                  : "";
}

// Three folders whose paths are 255, 260 and 4000 bytes long, the two longer ones beginning with
// the first one's path (a folder path cut at 255 bytes would name the first): each project saves
// and reopens in its own folder, and the other two stay byte for byte. The first one's volume
// file lies in the deepest folder: its paths come back whole.
TEST(ProjetoCaminhoLongo, CadaProjetoFicaNaSuaPasta)
{
  const std::string raiz = pastaDeProjetoLimpa("projeto_longos");
  if (raiz.size() + 2 >= 255)
    FALTA_REQUISITO("espaco no caminho da saida dos testes para uma pasta de 255 bytes: " + raiz);
  const std::string a = raiz + "/" + std::string(255 - raiz.size() - 1, 'a');
  const std::string b = a + "bbbbb";
  std::string c = a + "c";
  while (c.size() < 4000)
    c += "/" + std::string(std::min<size_t>(200, 4000 - c.size() - 1), 'c');
  ASSERT_EQ(a.size(), 255u);
  ASSERT_EQ(b.size(), 260u);
  ASSERT_EQ(c.size(), 4000u);
  const struct {
    std::string pasta, tabela;
    int inlineFinal;
  } projetos[] = {{a, "tabela_a", 3}, {b, "tabela_b", 4}, {c, "tabela_c", 5}};
  ASSERT_TRUE(criaPastas(c));
  const std::string dvp = escreveDVP(c);
  for (const auto& p : projetos) {
    ASSERT_TRUE(criaPastas(p.pasta));
    Projeto novo("campo", p.pasta.c_str(), "Tempo", gridDe(p.inlineFinal));
    novo.adicionaLut1D(novaLut1D(p.tabela));
    if (p.pasta == a) {
      ArquivoDVP* arquivo = new ArquivoDVP(dvp.c_str());
      arquivo->setNome("sismica.dvp");
      novo.adicionaArquivo(arquivo);
    }
    ASSERT_EQ(mensagemDe([&] { novo.salva(); }), "(nada lancado)") << p.pasta.size();
  }
  std::vector<std::map<std::string, std::string>> salvos;
  for (const auto& p : projetos)
    salvos.push_back(conteudoDaPasta(p.pasta));

  for (size_t i = 0; i < std::size(projetos); ++i) {
    SCOPED_TRACE(projetos[i].pasta.size());
    {
      std::unique_ptr<Projeto> p = abre(projetos[i].pasta);
      EXPECT_EQ(p->getDiretorio(), projetos[i].pasta + "/");
      EXPECT_EQ(nomeDaTabela(*p), projetos[i].tabela);
      EXPECT_EQ(p->getGrid()->getInlineFinal(), projetos[i].inlineFinal);
      p->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->setNome((projetos[i].tabela + "_salva").c_str());
      ASSERT_EQ(mensagemDe([&] { p->salva(); }), "(nada lancado)");
    }
    for (size_t k = 0; k < std::size(projetos); ++k) {
      if (k != i) {
        EXPECT_EQ(conteudoDaPasta(projetos[k].pasta), salvos[k]) << "folder of " << projetos[k].pasta.size();
      }
    }
    EXPECT_EQ(nomeDaTabela(*abre(projetos[i].pasta)), projetos[i].tabela + "_salva");
    salvos[i] = conteudoDaPasta(projetos[i].pasta);
  }

  std::unique_ptr<Projeto> p = abre(a);
  ASSERT_EQ(p->getArquivos()->getNumero(), 1);
  ArquivoDVP* arquivo = dynamic_cast<ArquivoDVP*>(p->getArquivos()->get(0));
  ASSERT_NE(arquivo, nullptr);
  EXPECT_EQ(std::string(arquivo->getNomeArquivo()), dvp);
  EXPECT_EQ(std::string(arquivo->getCaminhoDados()), c + "/sismica.dat");
}

// At a system limit the save is refused with the path, before anything is written: a folder
// whose files would pass PATH_MAX, a name whose files would pass NAME_MAX (temporaries of the
// save included). The longest name that fits saves and reopens.
TEST(ProjetoCaminhoLongo, UmLimiteDoSistemaRecusaComOCaminho)
{
  const std::string raiz = pastaDeProjetoLimpa("projeto_limites");
  std::string funda = raiz;
  while (funda.size() < PATH_MAX - 30)
    funda += "/" + std::string(std::min<size_t>(200, PATH_MAX - 30 - funda.size()), 'f');
  ASSERT_TRUE(criaPastas(funda));
  escreveArquivo(funda + "/do_usuario.txt", "nada do projeto");
  const long nomeMax = pathconf(raiz.c_str(), _PC_NAME_MAX);
  ASSERT_GT(nomeMax, 40);
  // The longest name a save writes: the project's, ".pcq.lista" and a temporary's ".tmp-" and 16
  // hexadecimal digits.
  const std::string longo(static_cast<size_t>(nomeMax) - 30, 'n'), cabe(static_cast<size_t>(nomeMax) - 31, 'm');
  const struct {
    std::string pasta, nome, inicio;
  } recusas[] = {
      {funda, "campo", "Caminho de projeto longo demais: " + funda + "/campo.pcq\n"},
      {raiz, longo, "Nome de projeto longo demais: " + raiz + "/" + longo + ".pcq\n"},
  };
  for (const auto& r : recusas) {
    const auto antes = conteudoDaPasta(r.pasta);
    Projeto p(r.nome.c_str(), r.pasta.c_str(), "Tempo", gridDe(3));
    p.adicionaLut1D(novaLut1D("tabela"));
    const std::string m = mensagemDe([&] { p.salva(); });
    EXPECT_EQ(m.rfind(r.inicio, 0), 0u) << m;
    EXPECT_NE(m.find("O projeto não foi gravado."), std::string::npos) << m;
    EXPECT_EQ(conteudoDaPasta(r.pasta), antes) << r.nome.size();
    EXPECT_EQ(Projeto::problemaDeLimite(r.pasta, r.nome).rfind(r.inicio, 0), 0u) << "the new-project window's check";
  }
  {
    Projeto p(cabe.c_str(), raiz.c_str(), "Tempo", gridDe(3));
    p.adicionaLut1D(novaLut1D("tabela"));
    EXPECT_EQ(Projeto::problemaDeLimite(raiz, cabe), "");
    ASSERT_EQ(mensagemDe([&] { p.salva(); }), "(nada lancado)");
  }
  std::unique_ptr<Projeto> p = abre(raiz, cabe);
  EXPECT_EQ(std::string(p->getNome()), cabe);
  EXPECT_EQ(nomeDaTabela(*p), "tabela");
}

// A project name with a character its files cannot hold (a backslash, which a project's
// reading takes for a folder's end; a tab or a line break, which the save's list cannot hold) is
// refused naming the character, before anything is written, by the save and by the new-project
// window's check.
TEST(ProjetoNomeComCaractere, RecusadoPeloCaractere)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_caracteres");
  const struct {
    std::string nome, caractere;
  } casos[] = {{"a\\b", "uma barra invertida (\\)"}, {"a\tb", "uma tabulacao"}, {"a\nb", "uma quebra de linha"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string inicio = "Nome de projeto recusado: " + pasta + "/" + c.nome + ".pcq\nO nome tem " + c.caractere;
    const auto antes = conteudoDaPasta(pasta);
    Projeto p(c.nome.c_str(), pasta.c_str(), "Tempo", gridDe(3));
    p.adicionaLut1D(novaLut1D("tabela"));
    const std::string m = mensagemDe([&] { p.salva(); });
    EXPECT_EQ(m.rfind(inicio, 0), 0u) << m;
    EXPECT_NE(m.find("O projeto não foi gravado."), std::string::npos) << m;
    EXPECT_EQ(conteudoDaPasta(pasta), antes);
    EXPECT_EQ(Projeto::problemaDeLimite(pasta, c.nome).rfind(inicio, 0), 0u);
  }
}

// A name with dots, as the new-project window accepts it, reopens under that name with its grid
// (the name is cut at the extension's dot), and save, open and save give the same bytes. A
// project file whose grid file is missing is refused by the grid's name, nothing written.
TEST(ProjetoNomeComPonto, ReabreComONomeEOGrid)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_pontos");
  for (const std::string nome : {"linha.v2", "a.b.c", "fim.", ".oculto", "campo.pcq"}) {
    SCOPED_TRACE(nome);
    std::system(("rm -rf '" + pasta + "'/* '" + pasta + "'/.[!.]*").c_str());
    {
      Projeto p(nome.c_str(), pasta.c_str(), "Tempo", gridDe(7));
      p.adicionaLut1D(novaLut1D("tabela"));
      p.salva();
    }
    const auto salvo = conteudoDaPasta(pasta);
    ASSERT_EQ(salvo.count(nome + ".pcq"), 1u);
    ASSERT_EQ(salvo.count(nome + ".grid"), 1u);
    {
      std::unique_ptr<Projeto> p = abre(pasta, nome);
      EXPECT_EQ(std::string(p->getNome()), nome);
      EXPECT_EQ(p->getGrid()->getInlineFinal(), 7);
      EXPECT_EQ(nomeDaTabela(*p), "tabela");
      p->salva();
    }
    EXPECT_EQ(conteudoDaPasta(pasta), salvo);

    std::remove((pasta + "/" + nome + ".grid").c_str());
    const auto semGrid = conteudoDaPasta(pasta);
    EXPECT_EQ(mensagemDe([&] { abre(pasta, nome); }),
              "Arquivo de grid do projeto não encontrado: " + pasta + "/" + nome + ".grid");
    EXPECT_EQ(conteudoDaPasta(pasta), semGrid);
  }
  std::string separadoPasta, separadoNome;
  Projeto::separaCaminho("E:\\dados\\proj\\campo.alfa.pcq", &separadoPasta, &separadoNome);
  EXPECT_EQ(separadoPasta, "E:\\dados\\proj\\");
  EXPECT_EQ(separadoNome, "campo.alfa");
}

// A name of the save held by a folder (where a new object file goes) is refused before the
// commit, with the file named, never taken for "saved": the project opens as it was last saved,
// and saves once the way is clear.
TEST(ProjetoPasta, UmaRenomeacaoQueFalhaNaoEhGravacaoFeita)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_renomeacao");
  {
    Projeto p("campo", pasta.c_str(), "Tempo", gridDe(3));
    p.adicionaLut1D(novaLut1D("primeira"));
    p.salva();
  }
  ASSERT_TRUE(criaPastas(pasta + "/lut1d_012.ocq/do_usuario"));
  {
    std::unique_ptr<Projeto> p = abre(pasta);
    p->adicionaLut1D(novaLut1D("segunda"));
    const std::string m = mensagemDe([&] { p->salva(); });
    EXPECT_EQ(m.rfind("Erro na gravacao de arquivo.\n" + pasta + "/lut1d_012.ocq\n", 0), 0u) << m;
  }
  EXPECT_EQ(abre(pasta)->getLuts1D()->getNumero(), Projeto::NUMERO_LUTS_PADRAO + 1);
  std::system(("rm -rf '" + pasta + "/lut1d_012.ocq'").c_str());
  {
    std::unique_ptr<Projeto> p = abre(pasta);
    p->adicionaLut1D(novaLut1D("segunda"));
    p->salva();
  }
  std::unique_ptr<Projeto> p = abre(pasta);
  EXPECT_EQ(p->getLuts1D()->getNumero(), Projeto::NUMERO_LUTS_PADRAO + 2);
  EXPECT_EQ(conteudoDaPasta(pasta).count("campo.pcq.lista"), 0u);
}

// A save that fails (a write past a size limit, as on a full disk) names the project's file
// that could not be written, not the temporary written in its place, and leaves the last save.
TEST(ProjetoPasta, GravacaoQueFalhaNomeiaOArquivoDoProjeto)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_falha_nomeada");
  Projeto p("campo", pasta.c_str(), "Tempo", gridDe(3));
  p.salva();
  const auto salvo = conteudoDaPasta(pasta);
  p.adicionaLut1D(novaLut1D("grande"));
  std::string m;
  {
    LimiteDeTamanho limite(1024);
    m = mensagemDe([&] { p.salva(); });
  }
  EXPECT_EQ(m.rfind("Erro na gravacao de arquivo.\n" + pasta + "/lut1d_011.ocq\n", 0), 0u) << m;
  EXPECT_EQ(m.find(".novo"), std::string::npos) << m;
  EXPECT_EQ(conteudoDaPasta(pasta), salvo);
}

// A damaged seeds file stops the open with the file and the line, instead of opening as "no
// seeds" (which the next save would write over the seeds): a garbled, binary or missing count
// line, a count of more seeds than the file holds. Nothing in the folder changes.
TEST(ProjetoSementes, ArquivoDanificadoRecusaComArquivoELinha)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_sementes");
  {
    Projeto p("campo", pasta.c_str(), "Tempo", gridDe(3));
    p.adicionaSemente(new Semente(2, 3, 8.0f));
    p.adicionaSemente(new Semente(1, 1, 0.0f));
    p.salva();
  }
  const std::string caminho = pasta + "/sementes.ocq";
  const std::string bom = leArquivo(caminho);
  ASSERT_EQ(bom.rfind("Numero_de_sementes = 2\n", 0), 0u);
  const std::string corpo = bom.substr(bom.find('\n') + 1);
  const std::string contagem = "Arquivo de sementes danificado: " + caminho + "\nA linha ";
  const struct {
    std::string texto, mensagem;
  } casos[] = {
      {"Numero_de_sementes = x\n" + corpo, contagem + "1 não é \"Numero_de_sementes = <número>\"."},
      {"Numero_de_sementes = 2x\n" + corpo, contagem + "1 não é \"Numero_de_sementes = <número>\"."},
      {"Numero_de_sementes = -1\n", contagem + "1 não é \"Numero_de_sementes = <número>\"."},
      {"\n\nNumero_de_semente = 2\n" + corpo, contagem + "3 não é \"Numero_de_sementes = <número>\"."},
      {"", contagem + "1 não é \"Numero_de_sementes = <número>\"."},
      {"Numero_de_se", contagem + "1 não é \"Numero_de_sementes = <número>\"."},
      {std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe", 10) + "\n" + corpo,
       contagem + "1 não é \"Numero_de_sementes = <número>\"."},
      {"Numero_de_sementes = 3\n" + corpo, "\nArquivo: " + caminho + ", linha "},
  };
  for (const auto& c : casos) {
    escreveArquivo(caminho, c.texto);
    const auto antes = conteudoDaPasta(pasta);
    const std::string m = mensagemDe([&] { abre(pasta); });
    if (c.mensagem[0] == '\n')
      EXPECT_NE(m.find(c.mensagem), std::string::npos) << m;
    else
      EXPECT_EQ(m, c.mensagem) << c.texto;
    EXPECT_EQ(conteudoDaPasta(pasta), antes) << c.texto;
  }
  escreveArquivo(caminho, "Numero_de_sementes = 2\r\n" + corpo);
  EXPECT_EQ(mensagemDe([&] { EXPECT_EQ(abre(pasta)->getSementes()->getNumero(), 2); }), "(nada lancado)");
}

// The message an open of the project gives in a child process without the right to read one of
// its files: a user's (root reads every file, so a root test runs the open as "nobody"). Empty
// when the child cannot reach the project at all.
std::string aberturaSemPermissao(const std::string& pasta)
{
  int canal[2];
  if (pipe(canal) != 0)
    return "(pipe)";
  const pid_t filho = fork();
  if (filho == 0) {
    close(canal[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(3);
    if (access((pasta + "/campo.pcq").c_str(), R_OK) != 0)
      _exit(4);
    const std::string m = mensagemDe([&] { Projeto p((pasta + "/campo.pcq").c_str()); });
    (void)!write(canal[1], m.data(), m.size());
    _exit(0);
  }
  close(canal[1]);
  std::string m;
  char b[512];
  ssize_t n;
  while ((n = read(canal[0], b, sizeof b)) > 0)
    m.append(b, static_cast<size_t>(n));
  close(canal[0]);
  int estado = 0;
  waitpid(filho, &estado, 0);
  return m;
}

// A seeds or object file the user may not read says so, not "nao encontrado".
TEST(ProjetoSementes, SemPermissaoNaoEhNaoEncontrado)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_permissao");
  {
    Projeto p("campo", pasta.c_str(), "Tempo", gridDe(3));
    p.adicionaLut1D(novaLut1D("tabela"));
    p.adicionaSemente(new Semente(2, 3, 8.0f));
    p.salva();
  }
  for (const char* arquivo : {"sementes.ocq", "lut1d_011.ocq"}) {
    const std::string caminho = pasta + "/" + arquivo;
    ASSERT_EQ(chmod(caminho.c_str(), 0), 0);
    const auto antes = conteudoDaPasta(pasta);
    const std::string m = aberturaSemPermissao(pasta);
    chmod(caminho.c_str(), 0644);
    if (m.empty())
      FALTA_REQUISITO("uma pasta de saida dos testes que outro usuario alcance (a abertura roda como nobody)");
    EXPECT_EQ(m, "Arquivo \"" + caminho + "\": sem permissão de leitura.");
    chmod(caminho.c_str(), 0);
    EXPECT_EQ(conteudoDaPasta(pasta), antes);
    chmod(caminho.c_str(), 0644);
  }
}

// A volume file whose path holds a line feed (or a carriage return) never reaches the project
// file, which could not be opened again: the save is refused with the path before anything is
// written, and the project keeps its objects.
TEST(ProjetoCaminhoDeArquivo, QuebraDeLinhaNaoEntraNoArquivoDoProjeto)
{
  const std::string raiz = pastaDeProjetoLimpa("projeto_quebra");
  const std::string pasta = raiz + "/campo";
  ASSERT_TRUE(criaPastas(pasta));
  for (const std::string estranha : {"dados\nnovos", "dados\r"}) {
    SCOPED_TRACE(estranha);
    const std::string dados = raiz + "/" + estranha;
    ASSERT_TRUE(criaPastas(dados));
    const std::string dvp = escreveDVP(dados);
    EXPECT_NE(Projeto::motivoCaminhoRecusado(dvp), "");
    {
      Projeto p("campo", pasta.c_str(), "Tempo", gridDe(3));
      p.salva();
    }
    const auto antes = conteudoDaPasta(pasta);
    std::unique_ptr<Projeto> p = abre(pasta);
    ArquivoDVP* arquivo = new ArquivoDVP(dvp.c_str());
    arquivo->setNome(dvp.c_str());
    p->adicionaArquivo(arquivo);
    const std::string m = mensagemDe([&] { p->salva(); });
    EXPECT_EQ(m, "Caminho de arquivo recusado: \"" + dvp +
                     "\".\nO caminho tem uma quebra de linha, que o arquivo do projeto não pode guardar: o projeto "
                     "não abriria de novo.\nO projeto não foi gravado: retire o arquivo do projeto.");
    EXPECT_EQ(p->getArquivos()->getNumero(), 1);
    p.reset();
    EXPECT_EQ(conteudoDaPasta(pasta), antes);
  }
  EXPECT_EQ(Projeto::motivoCaminhoRecusado(raiz + "/dados novos/sismica.dvp"), "");
}

} // namespace

// A project of 2,000 objects (1,000 user tables and 1,000 small horizons, one file each) where
// the process may hold 256 files open, as a desktop's limit lets far fewer than a large
// project's files: it saves, opens with every object, saves over itself as "Salvar" does
// (the same files, byte for byte, nothing left beside them), and opens again.
TEST(ProjetoPasta, MilharesDeObjetosComPoucosArquivosAbertos)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_muitos_objetos");
  const int tabelas = 1000, horizontes = 1000;
  struct rlimit antes;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &antes), 0);
  struct Restaura {
    rlimit limite;
    ~Restaura() { ::setrlimit(RLIMIT_NOFILE, &limite); }
  } restaura{antes};
  rlimit baixo = antes;
  baixo.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &baixo), 0);
  {
    Projeto p("campo", pasta.c_str(), "Tempo", gridDe(3));
    for (int i = 0; i < tabelas; ++i)
      p.adicionaLut1D(novaLut1D("tabela_" + std::to_string(i), i % 256));
    for (int i = 0; i < horizontes; ++i) {
      Horizonte* h = new Horizonte();
      h->setNome(("horizonte_" + std::to_string(i)).c_str());
      h->setGrid(gridDe(3));
      h->alocaNos(4, 3);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
          h->setAtributo(r, c, 127);
          h->setAltura(r, c, static_cast<float>(4 * (r + c + i % 3)));
        }
      h->setLut1D(p.getLut1DPadrao());
      p.adicionaHorizonte(h);
    }
    p.salva();
  }
  // The names of the folder's files: the save's own, and nothing beside them.
  auto nomes = [&] {
    std::vector<std::string> n;
    for (const auto& arquivo : conteudoDaPasta(pasta))
      n.push_back(arquivo.first);
    return n;
  };
  const std::vector<std::string> salvos = nomes();
  EXPECT_EQ(salvos.size(), static_cast<size_t>(tabelas + horizontes + 3));
  const auto primeiro = conteudoDaPasta(pasta);
  auto confere = [&](Projeto& p) {
    ASSERT_EQ(p.getLuts1D()->getNumero(), Projeto::NUMERO_LUTS_PADRAO + tabelas);
    ASSERT_EQ(p.getHorizontes()->getNumero(), horizontes);
    for (int i : {0, tabelas / 2, tabelas - 1})
      EXPECT_EQ(std::string(p.getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO + i)->getNome()), "tabela_" + std::to_string(i));
    for (int i : {0, horizontes / 2, horizontes - 1}) {
      Horizonte* h = static_cast<Horizonte*>(p.getHorizontes()->get(i));
      EXPECT_EQ(std::string(h->getNome()), "horizonte_" + std::to_string(i));
      EXPECT_EQ(h->getAltura(2, 3), static_cast<float>(4 * (5 + i % 3)));
    }
  };
  {
    std::unique_ptr<Projeto> p = abre(pasta);
    confere(*p);
    p->salva();
  }
  EXPECT_EQ(nomes(), salvos);
  // Nothing changed between the opening and the save: not one byte either.
  std::string mudados;
  for (const auto& [nome, bytes] : conteudoDaPasta(pasta))
    if (primeiro.count(nome) == 0 || primeiro.at(nome) != bytes)
      mudados += nome + " ";
  EXPECT_EQ(mudados, "");
  confere(*abre(pasta));
}

// The program's start raises the soft limit on open files to the hard one (to the kernel's
// ceiling when the hard one is unlimited).
TEST(ProjetoPasta, InicioSobeOLimiteDeArquivos)
{
  struct rlimit antes;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &antes), 0);
  rlim_t teto = antes.rlim_max;
  if (teto == RLIM_INFINITY)
    teto = static_cast<rlim_t>(std::stoull(leArquivo("/proc/sys/fs/nr_open")));
  rlimit baixo = antes;
  baixo.rlim_cur = std::min<rlim_t>(teto, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &baixo), 0);
  EXPECT_EQ(sobeLimiteDeArquivos(), static_cast<unsigned long long>(teto));
  struct rlimit agora;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &agora), 0);
  EXPECT_EQ(agora.rlim_cur, teto);
  ::setrlimit(RLIMIT_NOFILE, &antes);
}
