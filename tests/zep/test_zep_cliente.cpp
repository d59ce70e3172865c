// The remote client against the loopback service: every wrapper operation, its request, its
// error translation, the constructor's texts, destroy on deletion, chunked transfers.
#include "ApoioZep.h"
#include "ZEPFileImpl.h"
#include "zepTraducao.h"
#include "zepapi/UserProject.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <gmock/gmock.h>

#include <chrono>
#include <memory>

using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// One service process is started for the whole suite, and each test opens its own client on it in
// SetUp. The tests drive the wrappers and judge them from three sides: the texts of the exception,
// what was written on standard error, and the service's log and counts. The log hands over the
// requests made since it was last read, so a test reads it once to empty it before the calls it
// wants to check. Faults are armed on the service by command and hit a later request, so what a
// case needs is built before arming. Since the service outlives each test, TearDown demands that
// no project or file stays open on it.
class ClienteZep : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    iniciaOrbDeTeste();
    raiz = arvoreZep("zep_cliente");
    servidor = new ServidorZep(raiz);
  }
  static void TearDownTestSuite()
  {
    delete servidor;
    servidor = nullptr;
  }
  void SetUp() override
  {
    // excecaoDe runs the call and returns the texts of what it threw, so a failed connection shows
    // up as a message and stops the test before fs is used.
    TextosExcecao e = excecaoDe([&] { fs.reset(zepOpenFileSystem(enderecoDe(*servidor).c_str())); });
    ASSERT_FALSE(e.lancou) << e.cliente;
    // Empties the log of the requests made by the connection itself.
    servidor->log();
  }
  void TearDown() override
  {
    // Every test leaves the service as it found it.
    fs.reset();
    ContagemZep c = servidor->contagem();
    EXPECT_EQ(c.projetos, 0);
    EXPECT_EQ(c.arquivos, 0);
    // This sees only the requests since the test's last look at the log, not those a test has
    // already taken out of it.
    std::vector<std::string> log = servidor->log();
    for (const std::string& l : log)
      EXPECT_THAT(l, testing::Not(StartsWith("ZEPFileSystem::checkPassword")));
  }

  // Static because SetUpTestSuite runs without a fixture object and its service must last from one
  // test's fixture to the next.
  static std::string raiz;
  static ServidorZep* servidor;
  std::unique_ptr<zepapi::ZEPFileSystem> fs;
};

std::string ClienteZep::raiz;
ServidorZep* ClienteZep::servidor = nullptr;

// What a case works on: the project "alfa", its text "dez.txt" open for reading, a file open
// for writing, a file not open and a directory.
struct Contexto {
  // Makes real requests, among them openProject, getFile, open and createFile, so a fault armed
  // earlier for one of these would strike here instead of in the case's call.
  explicit Contexto(zepapi::ZEPFileSystem* fs_) : fs(fs_)
  {
    proj.reset(fs->openProject("ana", "s1", "alfa"));
    lido.reset(proj->getFile("dez.txt"));
    lido->open(zepapi::MODE_READ);
    escrito.reset(proj->createFile("novo.txt", "TXT", "escrita"));
    escrito->open(zepapi::MODE_WRITE);
    fechado.reset(proj->getFile("dir/b.txt"));
    pasta.reset(proj->getFile("dir"));
  }
  zepapi::ZEPFileSystem* fs;
  // Declared before the files on purpose: members are destroyed in reverse order, so the files
  // send their destroy before the project sends its own.
  std::unique_ptr<zepapi::ZEPProject> proj;
  std::unique_ptr<zepapi::ZEPFile> lido, escrito, fechado, pasta;
};

// Frees a list whose texts and array were allocated separately with new[]. With n at 0 or below
// only the array is freed.
void apagaTextos(char** t, int n)
{
  for (int i = 0; i < n; ++i)
    delete[] t[i];
  delete[] t;
}

// One row of the table: op arms the fault, and the other texts are what the client and the log
// must then show. tratador is kept apart from op because they differ in places, as in
// "ZEPFile::read()" or "ZEPProjectImpl::getRootFile".
struct Caso {
  const char* op;      // the operation as the server logs it
  const char* tratador; // the handler text of its exceptions
  std::function<void(Contexto&)> chama;
  const char* pedido;  // the request line expected in the log
};

// Every row runs three times, each on a new Contexto: refused with two different messages, then
// served. The refusals check the translation of the error, the served run checks the request line.
TEST_F(ClienteZep, CadaOperacaoFazSeuPedidoETraduzARecusaDoServico)
{
  // These four files are used up by the rename, move, copy and delete rows. The refused runs have
  // to leave them in place, since the served run that follows still needs them.
  escreveArquivo(raiz + "/ana/alfa/ren.txt", "r");
  escreveArquivo(raiz + "/ana/alfa/mov.txt", "m");
  escreveArquivo(raiz + "/ana/alfa/cop.txt", "c");
  escreveArquivo(raiz + "/ana/alfa/del.txt", "d");
  // Outlives the table because the read row captures it by reference; that row asks for 5 bytes,
  // well within the 16.
  char buf[16];
  // The rows run in order on one tree: moveFile puts mov.txt into dir, beside b.txt and c.txt,
  // before getNumFiles asks for at least 3 there. The expected requests show the arguments as the
  // service logs them, so seek(-2, FROM_END) becomes "seek -2 2" and open(MODE_READ) becomes "open
  // 1". Objects and texts that a call returns are deleted within the row.
  const Caso casos[] = {
      {"ZEPFileSystem::getSeparatorChar", "ZEPFileSystem::getSeparatorChar",
       [](Contexto& c) { delete[] c.fs->getSeparatorChar(); }, "ZEPFileSystem::getSeparatorChar"},
      {"ZEPFileSystem::getMaxReadKb", "ZEPFileSystem::getMaxReadKb", [](Contexto& c) { c.fs->getMaxReadKb(); },
       "ZEPFileSystem::getMaxReadKb"},
      {"ZEPFileSystem::getMaxWriteKb", "ZEPFileSystem::getMaxWriteKb", [](Contexto& c) { c.fs->getMaxWriteKb(); },
       "ZEPFileSystem::getMaxWriteKb"},
      {"ZEPFileSystem::getNumOpenedProjects", "ZEPFileSystem::getNumOpenedProjects",
       [](Contexto& c) { c.fs->getNumOpenedProjects(); }, "ZEPFileSystem::getNumOpenedProjects"},
      {"ZEPFileSystem::getMaxOpenedProjects", "ZEPFileSystem::getMaxOpenedProjects",
       [](Contexto& c) { c.fs->getMaxOpenedProjects(); }, "ZEPFileSystem::getMaxOpenedProjects"},
      {"ZEPFileSystem::getProjectsFromOthers", "ZEPFileSystem::getProjectsFromOthers",
       [](Contexto& c) {
         int n = -1;
         delete[] c.fs->getProjectsFromOthers("ana", "s1", &n);
       },
       "ZEPFileSystem::getProjectsFromOthers ana s1"},
      {"ZEPFileSystem::getProjects", "ZEPFileSystem::getProjects",
       [](Contexto& c) {
         int n = -1;
         char** p = c.fs->getProjects("ana", "s1", &n);
         // Reached only when the call was served; a refusal throws out of getProjects before p has
         // a value.
         apagaTextos(p, n);
       },
       "ZEPFileSystem::getProjects ana s1"},
      {"ZEPFileSystem::openProject", "ZEPFileSystem::openProject",
       [](Contexto& c) { delete c.fs->openProject("ana", "s1", "beta"); }, "ZEPFileSystem::openProject ana s1 beta"},
      {"ZEPFileSystem::openProjectFromOthers", "ZEPFileSystem::openProjectFromOthers",
       [](Contexto& c) { delete c.fs->openProjectFromOthers("ana", "s1", "bruno", "gama"); },
       "ZEPFileSystem::openProjectFromOthers ana s1 bruno gama"},
      {"ZEPProject::getId", "ZEPProject::getId()", [](Contexto& c) { delete[] c.proj->getId(); }, "ZEPProject::getId"},
      {"ZEPProject::getUser", "ZEPProject::getUser", [](Contexto& c) { delete[] c.proj->getUser(); },
       "ZEPProject::getUser"},
      {"ZEPProject::getRootFile", "ZEPProjectImpl::getRootFile", [](Contexto& c) { delete c.proj->getRootFile(); },
       "ZEPProject::getRootFile"},
      {"ZEPProject::getNumOpenedFiles", "ZEPProject::getNumOpenedFiles",
       [](Contexto& c) { c.proj->getNumOpenedFiles(); }, "ZEPProject::getNumOpenedFiles"},
      {"ZEPProject::getMaxOpenedFiles", "ZEPProject::getMaxOpenedFiles",
       [](Contexto& c) { c.proj->getMaxOpenedFiles(); }, "ZEPProject::getMaxOpenedFiles"},
      {"ZEPProject::getFile", "ZEPProject::getFile", [](Contexto& c) { delete c.proj->getFile("dir/c.txt"); },
       "ZEPProject::getFile dir/c.txt"},
      {"ZEPProject::fileExists", "ZEPProject::fileExists", [](Contexto& c) { EXPECT_TRUE(c.proj->fileExists("dez.txt")); },
       "ZEPProject::fileExists dez.txt"},
      {"ZEPProject::renameFile", "ZEPProject::renameFile", [](Contexto& c) { c.proj->renameFile("ren.txt", "ren2.txt"); },
       "ZEPProject::renameFile ren.txt ren2.txt"},
      {"ZEPProject::copyFile", "ZEPProject::copyFile", [](Contexto& c) { c.proj->copyFile("cop.txt", "cop2.txt"); },
       "ZEPProject::copyFile cop.txt cop2.txt"},
      {"ZEPProject::moveFile", "ZEPProject::moveFile", [](Contexto& c) { c.proj->moveFile("mov.txt", "dir/mov.txt"); },
       "ZEPProject::moveFile mov.txt dir/mov.txt"},
      {"ZEPProject::deleteFile", "ZEPProject::deleteFile", [](Contexto& c) { c.proj->deleteFile("del.txt"); },
       "ZEPProject::deleteFile del.txt"},
      {"ZEPProject::createFile", "ZEPProject::createFile",
       [](Contexto& c) { delete c.proj->createFile("cria.txt", "TXT", "um texto"); },
       "ZEPProject::createFile cria.txt TXT um texto"},
      {"ZEPProject::createDirectory", "ZEPProject::createDirectory",
       [](Contexto& c) { delete c.proj->createDirectory("nova"); }, "ZEPProject::createDirectory nova"},
      {"ZEPProject::destroy", "ZEPProject::destroy", [](Contexto& c) { c.proj->destroy(); }, "ZEPProject::destroy"},
      {"ZEPFile::getPath", "ZEPFile::getPath", [](Contexto& c) { delete[] c.lido->getPath(); }, "ZEPFile::getPath"},
      {"ZEPFile::getParent", "ZEPFile::getParent", [](Contexto& c) { delete c.fechado->getParent(); },
       "ZEPFile::getParent"},
      {"ZEPFile::getProject", "ZEPFile::getProject", [](Contexto& c) { delete c.lido->getProject(); },
       "ZEPFile::getProject"},
      {"ZEPFile::canRead", "ZEPFile::canRead", [](Contexto& c) { EXPECT_TRUE(c.lido->canRead()); }, "ZEPFile::canRead"},
      {"ZEPFile::canWrite", "ZEPFile::canWrite", [](Contexto& c) { c.lido->canWrite(); }, "ZEPFile::canWrite"},
      {"ZEPFile::getMode", "ZEPFile::getMode", [](Contexto& c) { EXPECT_EQ(c.lido->getMode(), zepapi::MODE_READ); },
       "ZEPFile::getMode"},
      {"ZEPFile::isDirectory", "ZEPFile::isDirectory", [](Contexto& c) { EXPECT_TRUE(c.pasta->isDirectory()); },
       "ZEPFile::isDirectory"},
      {"ZEPFile::getFileType", "ZEPFile::getFileType", [](Contexto& c) { delete[] c.lido->getFileType(); },
       "ZEPFile::getFileType"},
      {"ZEPFile::getNumFiles", "ZEPFile::getNumFiles", [](Contexto& c) { EXPECT_GE(c.pasta->getNumFiles(), 3); },
       "ZEPFile::getNumFiles"},
      {"ZEPFile::getFile", "ZEPFile::getFile", [](Contexto& c) { delete c.pasta->getFile(1); }, "ZEPFile::getFile 1"},
      {"ZEPFile::open", "ZEPFile::open", [](Contexto& c) { c.fechado->open(zepapi::MODE_READ); }, "ZEPFile::open 1"},
      {"ZEPFile::close", "ZEPFile::close", [](Contexto& c) { c.lido->close(); }, "ZEPFile::close"},
      {"ZEPFile::read", "ZEPFile::read()", [&](Contexto& c) { EXPECT_EQ(c.lido->read(5, buf, -1), 5); },
       "ZEPFile::read 5 1"},
      {"ZEPFile::size", "ZEPFile::size()", [](Contexto& c) { EXPECT_EQ(c.lido->size(), 10); }, "ZEPFile::size"},
      {"ZEPFile::resize", "ZEPFile::resize()", [](Contexto& c) { c.escrito->resize(3); }, "ZEPFile::resize 3"},
      {"ZEPFile::write", "ZEPFile::write()", [](Contexto& c) { EXPECT_EQ(c.escrito->write("abc", 3, -1), 3); },
       "ZEPFile::write 3"},
      {"ZEPFile::seek", "ZEPFile::seek()", [](Contexto& c) { c.lido->seek(-2, zepapi::FROM_END); },
       "ZEPFile::seek -2 2"},
      {"ZEPFile::tell", "ZEPFile::tell()", [](Contexto& c) { c.lido->tell(); }, "ZEPFile::tell"},
      {"ZEPFile::eof", "ZEPFile::eof()", [](Contexto& c) { EXPECT_FALSE(c.lido->eof()); }, "ZEPFile::eof"},
      {"ZEPFile::destroy", "ZEPFile::destroy()", [](Contexto& c) { c.fechado->destroy(); }, "ZEPFile::destroy"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.op);
    // Compared as std::string, since == on the const char* fields would compare addresses.
    const bool transferencia = std::string(caso.op) == "ZEPFile::read" || std::string(caso.op) == "ZEPFile::write";
    for (const char* mensagem : {"Recusado pelo servico.", ""}) {
      // Built before the fault is armed; otherwise the openProject, getFile, createFile and open
      // rows would lose their refusal to the setup.
      Contexto c(fs.get());
      // Arms a single refusal, for instance "falha ZEPFile::read servico Recusado pelo servico.".
      // The case's call uses it up, so the next Contexto is served normally.
      servidor->comando(std::string("falha ") + caso.op + " servico " + mensagem);
      // The capture covers the case's call alone: it starts after the Contexto is built and ends
      // before its deletion, whose own messages would spoil the exact comparison below.
      testing::internal::CaptureStderr();
      TextosExcecao e = excecaoDe([&] { caso.chama(c); });
      std::string erro = testing::internal::GetCapturedStderr();
      // Follows the end of the capture, so that leaving the test here does not keep standard error
      // redirected.
      ASSERT_TRUE(e.lancou);
      EXPECT_EQ(e.onde, caso.tratador);
      EXPECT_EQ(e.servidor, mensagem);
      if (transferencia) {
        // The transfers write the broker's form of the exception, without a heading.
        EXPECT_EQ(e.cliente, "");
        EXPECT_THAT(erro, StartsWith("ZEPServiceException"));
      } else {
        // The client's text is a fixed phrase here; the service's message travels in servidor and
        // is repeated under the heading on standard error.
        EXPECT_EQ(e.cliente, "Sem exceção no lado cliente");
        EXPECT_EQ(erro, std::string("EXCEÇÃO ZEP SERVICE\n") + mensagem + "\n");
      }
    }
    Contexto c(fs.get());
    // Drops the requests of the Contexto. It opens dez.txt for reading, which logs the same
    // "ZEPFile::open 1" that the open row looks for, so without this line that row would pass even
    // if its call sent nothing.
    servidor->log();
    testing::internal::CaptureStderr();
    TextosExcecao e = excecaoDe([&] { caso.chama(c); });
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(e.lancou) << e.onde << ": " << e.cliente << " / " << e.servidor;
    // Contains rather than equality, because a row may send more than its own request, such as the
    // destroy of an object it deletes.
    EXPECT_THAT(servidor->log(), Contains(caso.pedido));
  }
}

TEST_F(ClienteZep, ReferenciaNulaLancaSemPedidoNemLinhas)
{
  namespace idl = brioxa::server::services::zepservice::idl;
  idl::ZEPFile_var nulo = idl::ZEPFile::_nil();
  testing::internal::CaptureStderr();
  // The function handed to traduz would just return 0, so the exception can come only from the
  // check of the reference made before calling it.
  TextosExcecao e = excecaoDe([&] { zeptraducao::traduz(nulo, "ZEPFile::tell()", "ZEPFile::tell()", [] { return 0; }); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(e.onde, "ZEPFile::tell()");
  EXPECT_EQ(e.cliente, "Objeto CORBA nulo detectado!");
  EXPECT_EQ(e.servidor, "");
  // The constructor makes its own check and has its own text, different from that of traduz.
  EXPECT_EQ(excecaoDe([] { ZEPFileImpl f(idl::ZEPFile::_nil()); }).cliente, "Ponteiro nulo passado ao construtor!");
}

// References the service hands out that the client refuses: nil ones through the client's own
// exception, of the wrong interface through the broker's.
TEST_F(ClienteZep, ReferenciasNulasEDeOutraInterface)
{
  // Both are obtained before any fault is armed, since the rows below call on them while
  // openProject and getFile are made to fail.
  std::unique_ptr<zepapi::ZEPProject> p(fs->openProject("ana", "s1", "alfa"));
  std::unique_ptr<zepapi::ZEPFile> pasta(p->getFile("dir"));
  // onde names the constructor of the wrapper, not the operation: a nil reply to getFile is
  // noticed only when a ZEPFile is built from it.
  struct {
    const char* op;
    std::function<void()> chama;
    const char* onde;
    const char* cliente;
  } casos[] = {
      {"ZEPFileSystem::openProject", [&] { delete fs->openProject("ana", "s1", "alfa"); }, "ZEPProject::ZEPProject()",
       "Ponteiro nulo detectado!"},
      {"ZEPProject::getFile", [&] { delete p->getFile("dez.txt"); }, "ZEPFile::ZEPFile()",
       "Ponteiro nulo passado ao construtor!"},
      {"ZEPProject::getRootFile", [&] { delete p->getRootFile(); }, "ZEPFile::ZEPFile()",
       "Ponteiro nulo passado ao construtor!"},
      {"ZEPFile::getFile", [&] { delete pasta->getFile(0); }, "ZEPFile::ZEPFile()",
       "Ponteiro nulo passado ao construtor!"},
      {"ZEPFile::getParent", [&] { delete pasta->getParent(); }, "ZEPFile::ZEPFile()",
       "Ponteiro nulo passado ao construtor!"},
      {"ZEPFile::getProject", [&] { delete pasta->getProject(); }, "ZEPProject::ZEPProject()",
       "Ponteiro nulo detectado!"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.op);
    // Makes the service answer the next such request with a nil reference; each row arms its own.
    servidor->falha(caso.op, "nulo");
    testing::internal::CaptureStderr();
    TextosExcecao e = excecaoDe(caso.chama);
    std::string erro = testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.onde, caso.onde);
    EXPECT_EQ(e.cliente, caso.cliente);
    EXPECT_EQ(e.servidor, "");
    EXPECT_EQ(erro, std::string("EXCEÇÃO ZEP\n\n") + caso.cliente + "\n");
  }
  // A reference of the other interface: the broker refuses it at its first use at the latest,
  // and the client translates that.
  servidor->falha("ZEPProject::getFile", "tipo");
  testing::internal::CaptureStderr();
  // Both steps stand in one call because the broker may refuse the reference at getFile or only at
  // getPath. For the same reason onde is not checked afterwards.
  TextosExcecao e = excecaoDe([&] {
    std::unique_ptr<zepapi::ZEPFile> f(p->getFile("dez.txt"));
    delete[] f->getPath();
  });
  std::string erro = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(e.lancou);
  EXPECT_EQ(e.servidor, "Exceção CORBA detectada (sem informações do servidor)");
  // Only a part is looked for: if f was built, its deletion also sends a request on the bad
  // reference within the capture and may add lines.
  EXPECT_THAT(erro, HasSubstr("EXCEÇÃO CORBA\n"));
  // A system exception of the service.
  servidor->falha("ZEPFile::isDirectory", "sistema");
  testing::internal::CaptureStderr();
  // The service accepted the reference this time and failed in the call, so the operation itself
  // is named in onde.
  e = excecaoDe([&] { pasta->isDirectory(); });
  erro = testing::internal::GetCapturedStderr();
  EXPECT_EQ(e.onde, "ZEPFile::isDirectory");
  EXPECT_EQ(e.cliente, "Sem exceção no lado cliente");
  EXPECT_EQ(e.servidor, "Exceção CORBA detectada (sem informações do servidor)");
  EXPECT_EQ(erro, "EXCEÇÃO CORBA\nUNKNOWN (minor 0, COMPLETED_NO)\n");
}

TEST_F(ClienteZep, CadaExclusaoEnviaUmDestroy)
{
  // The destroy counters run on through the suite, so the checks compare with these values instead
  // of with fixed numbers.
  ContagemZep antes = servidor->contagem();
  zepapi::ZEPProject* p = fs->openProject("ana", "s1", "alfa");
  zepapi::ZEPFile* f = p->getFile("dez.txt");
  EXPECT_EQ(servidor->contagem().projetos, antes.projetos + 1);
  EXPECT_EQ(servidor->contagem().arquivos, antes.arquivos + 1);
  // Empties the log of the openings, leaving only what the two deletions send.
  servidor->log();
  delete f;
  delete p;
  std::vector<std::string> log = servidor->log();
  // Equality also proves that nothing else was sent, and the order is that of the deletions: the
  // file, then its project.
  EXPECT_EQ(log, (std::vector<std::string>{"ZEPFile::destroy", "ZEPProject::destroy"}));
  ContagemZep depois = servidor->contagem();
  EXPECT_EQ(depois.destroyArquivo, antes.destroyArquivo + 1);
  EXPECT_EQ(depois.destroyProjeto, antes.destroyProjeto + 1);

  // An explicit destroy, then the deletion: its second destroy fails on the service, is written
  // on standard error and goes no further.
  p = fs->openProject("ana", "s1", "alfa");
  // Ends the project on the service but leaves the wrapper alive, so the deletion below sends a
  // destroy to an object that is gone.
  p->destroy();
  testing::internal::CaptureStderr();
  // The destructor has to keep the failure to itself: an exception leaving a destructor ends the
  // program by default.
  delete p;
  EXPECT_THAT(testing::internal::GetCapturedStderr(), StartsWith("EXCEÇÃO CORBA\nOBJECT_NOT_EXIST"));
  // A refused destroy: the deletion still releases the reference and throws nothing.
  p = fs->openProject("ana", "s1", "alfa");
  // The first word picks the kind of fault and the rest is its message, which comes back under the
  // heading as "nao".
  servidor->falha("ZEPProject::destroy", "servico nao");
  testing::internal::CaptureStderr();
  delete p;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "EXCEÇÃO ZEP SERVICE\nnao\n");
  // The project the refusal left on the service is forgotten, so that the counts start again.
  EXPECT_EQ(servidor->contagem().projetos, antes.projetos + 1);
  // The client has no wrapper left for that project, so only this command can clear it. Without it
  // TearDown would find one project open, and so would the tests that run later on the same
  // service.
  servidor->comando("zera");
}

} // namespace
