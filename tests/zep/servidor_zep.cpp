// A loopback remote file service for the tests: our own server from the same interface
// definition, run as a separate process so that every call crosses the wire.
//
//   servidor_zep ROOT [PORT]
//
// ROOT holds one folder per user: ROOT/<user>/.senha is the password, every other folder of
// ROOT/<user> is a project whose files are the folder's tree. The service object answers at
// corbaloc::127.0.0.1:PORT/ZEPMgr/ZEPMgrPOA/ZEPFileSystem (a free port when none is given);
// once it answers, the server prints "porta N".
//
// Commands, one per line on standard input, each answered on standard output (the last line of
// an answer is "ok"):
//   falha OP servico [TEXT]   the next OP raises the service's exception with TEXT (may be empty)
//   falha OP sistema          the next OP raises the broker's UNKNOWN
//   falha OP nulo             the next OP returns a nil reference
//   falha OP tipo             the next OP returns a reference of the other interface
//   falha OP@K ...            the same, for the call after the next K calls of OP
//   falha OP lento MS         the next OP answers after MS milliseconds
//   falha ZEPFile::read resposta R L   the next read answers count R with L octets
//   falha ZEPFile::write resposta R    the next write answers count R
//   falha ZEPFile::size resposta N     the next size answers N
//   isa recusa|aceita         the service object denies / confirms its interface
//   contagem                  "projetos P arquivos F destroyProjeto DP destroyArquivo DA"
//   zera                      forgets the live objects counted so far
//   log                       the requests since the last "log", one per line
//   para N                    the whole server stops (SIGSTOP) as the N-th request from now
//                             arrives, before it is handled: its connections stay open and silent
// OP is "Interface::operation", as the request log names it.
#include "zep.hh"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace idl = brioxa::server::services::zepservice::idl;

namespace {

struct Falha {
  std::string tipo; // servico, sistema, nulo, tipo, lento, resposta
  std::string texto;
  long a = 0, b = 0;
  int pula = 0; // calls of the operation that pass before it strikes
};

std::mutex mutex;
std::string raiz;
std::map<std::string, Falha> falhas;
std::vector<std::string> registro;
bool recusaIsA = false;
// The requests still to come before the server stops itself; 0: it does not.
long pedidosAteParar = 0;
int projetosVivos = 0, arquivosVivos = 0, destroyProjeto = 0, destroyArquivo = 0;
PortableServer::POA_var poa;

// Takes the fault set for an operation, if any; sleeps for a slow one.
bool falhaDe(const std::string& op, Falha* f)
{
  {
    std::lock_guard<std::mutex> l(mutex);
    auto it = falhas.find(op);
    if (it == falhas.end())
      return false;
    if (it->second.pula > 0) {
      --it->second.pula;
      return false;
    }
    *f = it->second;
    falhas.erase(it);
  }
  if (f->tipo == "lento") {
    std::this_thread::sleep_for(std::chrono::milliseconds(f->a));
    return false;
  }
  if (f->tipo == "servico")
    throw idl::ZEPServiceException(f->texto.c_str());
  if (f->tipo == "sistema")
    throw CORBA::UNKNOWN(0, CORBA::COMPLETED_NO);
  return true;
}

// Logs the request, then applies its fault: answers the fault left for the operation to apply
// (a reference or a read reply), or an empty type.
Falha pedido(const std::string& op, const std::string& argumentos = "")
{
  bool parar = false;
  {
    std::lock_guard<std::mutex> l(mutex);
    registro.push_back(argumentos.empty() ? op : op + " " + argumentos);
    parar = pedidosAteParar > 0 && --pedidosAteParar == 0;
  }
  if (parar)
    ::raise(SIGSTOP);
  Falha f;
  if (!falhaDe(op, &f))
    f.tipo.clear();
  return f;
}

[[noreturn]] void recusa(const std::string& texto)
{
  throw idl::ZEPServiceException(texto.c_str());
}

bool ehPasta(const std::string& caminho)
{
  struct stat st;
  return ::stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existe(const std::string& caminho)
{
  struct stat st;
  return ::stat(caminho.c_str(), &st) == 0;
}

// A path inside a project: no absolute path, no "..".
bool caminhoValido(const std::string& p)
{
  if (!p.empty() && p[0] == '/')
    return false;
  std::stringstream ss(p);
  std::string parte;
  while (std::getline(ss, parte, '/'))
    if (parte == "..")
      return false;
  return true;
}

std::vector<std::string> entradas(const std::string& pasta)
{
  std::vector<std::string> r;
  if (DIR* d = ::opendir(pasta.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != ".." && n[0] != '.')
        r.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(r.begin(), r.end());
  return r;
}

std::string senhaDe(const std::string& usuario)
{
  std::ifstream f(raiz + "/" + usuario + "/.senha");
  std::string s;
  std::getline(f, s);
  return f ? s : std::string("\x01");
}

void verificaUsuario(const char* usuario, const char* senha)
{
  std::string u = usuario;
  if (u.empty() || u.find('/') != std::string::npos || !ehPasta(raiz + "/" + u) || senhaDe(u) != senha)
    recusa("Usuario ou senha invalidos.");
}

// A servant handed out as the wrong interface (a fault) is not counted: the client cannot end it.
idl::ZEPProject_ptr novoProjeto(const std::string& usuario, const std::string& nome, bool contado = true);
idl::ZEPFile_ptr novoArquivo(const std::string& usuario, const std::string& projeto, const std::string& caminho,
                             bool contado = true);

// Activates a servant and hands its only reference count to the POA.
template <class S>
CORBA::Object_ptr ativa(S* s)
{
  PortableServer::ObjectId_var id = poa->activate_object(s);
  s->_remove_ref();
  return poa->id_to_reference(id);
}

void desativa(PortableServer::ServantBase* s)
{
  PortableServer::ObjectId_var id = poa->servant_to_id(s);
  poa->deactivate_object(id);
}

// Reads of at least this many bytes go through the thread's kept buffer.
const size_t LEITURA_LONGA = 256 << 10;
thread_local std::vector<CORBA::Octet> bufferDaThread;

class Arquivo : public POA_brioxa::server::services::zepservice::idl::ZEPFile {
public:
  Arquivo(const std::string& u, const std::string& p, const std::string& c, bool contado)
      : usuario(u), projeto(p), caminho(c), vivo(contado)
  {
    std::lock_guard<std::mutex> l(mutex);
    if (vivo)
      ++arquivosVivos;
  }
  ~Arquivo() override
  {
    if (stream)
      std::fclose(stream);
  }

  std::string local() const { return raiz + "/" + usuario + "/" + projeto + "/" + caminho; }

  void destroy() override
  {
    pedido("ZEPFile::destroy");
    {
      std::lock_guard<std::mutex> l(mutex);
      if (vivo) {
        vivo = false;
        --arquivosVivos;
      }
      ++destroyArquivo;
    }
    desativa(this);
  }
  char* getDescription() override
  {
    pedido("ZEPFile::getDescription");
    return CORBA::string_dup(descricao.c_str());
  }
  void setDescription(const char* d) override
  {
    pedido("ZEPFile::setDescription", d);
    descricao = d;
  }
  void appendDescription(const char* d) override
  {
    pedido("ZEPFile::appendDescription", d);
    descricao += d;
  }
  char* getPath() override
  {
    pedido("ZEPFile::getPath");
    return CORBA::string_dup(caminho.c_str());
  }
  idl::ZEPFile_ptr getParent() override
  {
    Falha f = pedido("ZEPFile::getParent");
    if (f.tipo == "nulo")
      return idl::ZEPFile::_nil();
    size_t barra = caminho.find_last_of('/');
    return novoArquivo(usuario, projeto, barra == std::string::npos ? "." : caminho.substr(0, barra));
  }
  idl::ZEPProject_ptr getProject() override
  {
    Falha f = pedido("ZEPFile::getProject");
    if (f.tipo == "nulo")
      return idl::ZEPProject::_nil();
    if (f.tipo == "tipo")
      return idl::ZEPProject::_unchecked_narrow(CORBA::Object_var(novoArquivo(usuario, projeto, ".", false)));
    return novoProjeto(usuario, projeto);
  }
  CORBA::Boolean canRead() override
  {
    pedido("ZEPFile::canRead");
    return ::access(local().c_str(), R_OK) == 0;
  }
  CORBA::Boolean canWrite() override
  {
    pedido("ZEPFile::canWrite");
    return ::access(local().c_str(), W_OK) == 0;
  }
  idl::ZEPFileMode getMode() override
  {
    pedido("ZEPFile::getMode");
    return modo;
  }
  CORBA::Boolean isDirectory() override
  {
    pedido("ZEPFile::isDirectory");
    return ehPasta(local());
  }
  char* getFileType() override
  {
    pedido("ZEPFile::getFileType");
    if (ehPasta(local()))
      return CORBA::string_dup("DIRETORIO");
    size_t ponto = caminho.find_last_of('.');
    std::string ext = ponto == std::string::npos ? "ARQUIVO" : caminho.substr(ponto + 1);
    for (char& c : ext)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return CORBA::string_dup(ext.c_str());
  }
  CORBA::Long getNumFiles() override
  {
    pedido("ZEPFile::getNumFiles");
    return static_cast<CORBA::Long>(entradas(local()).size());
  }
  idl::ZEPFile_ptr getFile(CORBA::Long i) override
  {
    Falha f = pedido("ZEPFile::getFile", std::to_string(i));
    if (f.tipo == "nulo")
      return idl::ZEPFile::_nil();
    if (f.tipo == "tipo")
      return idl::ZEPFile::_unchecked_narrow(CORBA::Object_var(novoProjeto(usuario, projeto, false)));
    std::vector<std::string> e = entradas(local());
    if (i < 0 || i >= static_cast<CORBA::Long>(e.size()))
      recusa("Indice invalido.");
    return novoArquivo(usuario, projeto, caminho == "." ? e[i] : caminho + "/" + e[i]);
  }
  void open(idl::ZEPFileMode m) override
  {
    pedido("ZEPFile::open", std::to_string(static_cast<int>(m)));
    if (stream)
      recusa("Arquivo ja aberto.");
    if (m == idl::MODE_READ)
      stream = std::fopen(local().c_str(), "rb");
    else if (m == idl::MODE_WRITE)
      stream = std::fopen(local().c_str(), existe(local()) ? "r+b" : "w+b");
    if (!stream)
      recusa("Nao foi possivel abrir o arquivo " + caminho + ".");
    modo = m;
  }
  void close() override
  {
    pedido("ZEPFile::close");
    if (!stream)
      recusa("Arquivo nao aberto.");
    std::fclose(stream);
    stream = nullptr;
    modo = idl::MODE_NONE;
  }
  CORBA::Long read(CORBA::Long n, idl::OctetSeq& dados) override
  {
    Falha f = pedido("ZEPFile::read", std::to_string(n) + " " + std::to_string(dados.length()));
    aberto();
    const size_t pedido = static_cast<size_t>(std::max<CORBA::Long>(n, 0));
    if (f.tipo == "resposta") {
      std::vector<unsigned char> lidos(pedido);
      size_t r = pedido > 0 ? std::fread(lidos.data(), 1, pedido, stream) : 0;
      dados.length(static_cast<CORBA::ULong>(f.b));
      for (CORBA::ULong i = 0; i < dados.length(); ++i)
        dados[i] = i < r ? lidos[i] : 0;
      return static_cast<CORBA::Long>(f.a);
    }
    if (pedido >= LEITURA_LONGA)
      return leNoBufferDaThread(pedido, dados);
    // Straight into the reply's buffer.
    dados.length(static_cast<CORBA::ULong>(pedido));
    size_t r = pedido > 0 ? std::fread(dados.get_buffer(), 1, pedido, stream) : 0;
    dados.length(static_cast<CORBA::ULong>(r));
    return static_cast<CORBA::Long>(r);
  }
  CORBA::Long size() override
  {
    Falha f = pedido("ZEPFile::size");
    if (f.tipo == "resposta")
      return static_cast<CORBA::Long>(f.a);
    struct stat st;
    if (::stat(local().c_str(), &st) != 0)
      recusa("Arquivo inexistente.");
    return static_cast<CORBA::Long>(st.st_size);
  }
  void resize(CORBA::Long n) override
  {
    pedido("ZEPFile::resize", std::to_string(n));
    if (::truncate(local().c_str(), n) != 0)
      recusa("Nao foi possivel mudar o tamanho.");
  }
  CORBA::Long write(const idl::OctetSeq& dados) override
  {
    Falha f = pedido("ZEPFile::write", std::to_string(dados.length()));
    aberto();
    size_t w = std::fwrite(dados.get_buffer(), 1, dados.length(), stream);
    std::fflush(stream);
    if (f.tipo == "resposta")
      return static_cast<CORBA::Long>(f.a);
    return static_cast<CORBA::Long>(w);
  }
  void seek(CORBA::Long d, idl::SeekType o) override
  {
    pedido("ZEPFile::seek", std::to_string(d) + " " + std::to_string(static_cast<int>(o)));
    aberto();
    int origem = o == idl::FROM_START ? SEEK_SET : o == idl::FROM_CURRENT ? SEEK_CUR : SEEK_END;
    if (std::fseek(stream, d, origem) != 0)
      recusa("Posicao invalida.");
  }
  CORBA::Long tell() override
  {
    pedido("ZEPFile::tell");
    aberto();
    return static_cast<CORBA::Long>(std::ftell(stream));
  }
  CORBA::Boolean eof() override
  {
    pedido("ZEPFile::eof");
    aberto();
    struct stat st;
    return ::fstat(fileno(stream), &st) == 0 && std::ftell(stream) >= st.st_size;
  }

private:
  void aberto()
  {
    if (!stream)
      recusa("Arquivo nao aberto.");
  }
  // A long read lands in a buffer of the thread's own, kept from one read to the next: a fresh
  // reply buffer of megabytes costs its page faults on every read. The reply's sequence lies over
  // it; the broker marshals the reply on the thread that ran the call, after it returns, before
  // the thread takes its next call.
  CORBA::Long leNoBufferDaThread(size_t pedido, idl::OctetSeq& dados)
  {
    std::vector<CORBA::Octet>& b = bufferDaThread;
    if (b.size() < pedido)
      b.resize(pedido);
    const size_t r = std::fread(b.data(), 1, pedido, stream);
    dados.replace(static_cast<CORBA::ULong>(r), static_cast<CORBA::ULong>(r), b.data(), false);
    return static_cast<CORBA::Long>(r);
  }

  std::string usuario, projeto, caminho, descricao;
  FILE* stream = nullptr;
  idl::ZEPFileMode modo = idl::MODE_NONE;
  bool vivo;
};

class Projeto : public POA_brioxa::server::services::zepservice::idl::ZEPProject {
public:
  Projeto(const std::string& u, const std::string& n, bool contado) : usuario(u), nome(n), vivo(contado)
  {
    std::lock_guard<std::mutex> l(mutex);
    if (vivo)
      ++projetosVivos;
  }

  std::string pasta() const { return raiz + "/" + usuario + "/" + nome; }

  CORBA::Long getNumOpenedFiles() override
  {
    pedido("ZEPProject::getNumOpenedFiles");
    std::lock_guard<std::mutex> l(mutex);
    return arquivosVivos;
  }
  CORBA::Long getMaxOpenedFiles() override
  {
    pedido("ZEPProject::getMaxOpenedFiles");
    return 4096;
  }
  void destroy() override
  {
    pedido("ZEPProject::destroy");
    {
      std::lock_guard<std::mutex> l(mutex);
      if (vivo) {
        vivo = false;
        --projetosVivos;
      }
      ++destroyProjeto;
    }
    desativa(this);
  }
  char* getId() override
  {
    pedido("ZEPProject::getId");
    return CORBA::string_dup(("proj:" + nome).c_str());
  }
  char* getUser() override
  {
    pedido("ZEPProject::getUser");
    return CORBA::string_dup(usuario.c_str());
  }
  idl::ZEPFile_ptr getRootFile() override
  {
    Falha f = pedido("ZEPProject::getRootFile");
    if (f.tipo == "nulo")
      return idl::ZEPFile::_nil();
    return novoArquivo(usuario, nome, ".");
  }
  idl::ZEPFile_ptr getFile(const char* c) override
  {
    Falha f = pedido("ZEPProject::getFile", c);
    if (f.tipo == "nulo")
      return idl::ZEPFile::_nil();
    if (f.tipo == "tipo")
      return idl::ZEPFile::_unchecked_narrow(CORBA::Object_var(novoProjeto(usuario, nome, false)));
    std::string p = c;
    if (p.empty())
      p = ".";
    if (!caminhoValido(p) || !existe(pasta() + "/" + p))
      recusa("Arquivo inexistente no projeto: " + p);
    return novoArquivo(usuario, nome, p);
  }
  idl::FileInfoSeq* getFilesInfo(const char* c, CORBA::Boolean) override
  {
    pedido("ZEPProject::getFilesInfo", c);
    return new idl::FileInfoSeq();
  }
  CORBA::Boolean fileExists(const char* c) override
  {
    pedido("ZEPProject::fileExists", c);
    return caminhoValido(c) && existe(pasta() + "/" + c);
  }
  void renameFile(const char* a, const char* b) override
  {
    pedido("ZEPProject::renameFile", std::string(a) + " " + b);
    muda(a, b);
  }
  void deleteFile(const char* c) override
  {
    pedido("ZEPProject::deleteFile", c);
    if (!caminhoValido(c) || ::remove((pasta() + "/" + c).c_str()) != 0)
      recusa("Nao foi possivel remover.");
  }
  void moveFile(const char* a, const char* b) override
  {
    pedido("ZEPProject::moveFile", std::string(a) + " " + b);
    muda(a, b);
  }
  void copyFile(const char* a, const char* b) override
  {
    pedido("ZEPProject::copyFile", std::string(a) + " " + b);
    if (!caminhoValido(a) || !caminhoValido(b))
      recusa("Caminho invalido.");
    std::ifstream de(pasta() + "/" + a, std::ios::binary);
    std::ofstream para(pasta() + "/" + b, std::ios::binary);
    if (!de || !para)
      recusa("Nao foi possivel copiar.");
    para << de.rdbuf();
  }
  idl::ZEPFile_ptr createFile(const char* c, const char* t, const char* d) override
  {
    pedido("ZEPProject::createFile", std::string(c) + " " + t + " " + d);
    if (!caminhoValido(c))
      recusa("Caminho invalido.");
    std::ofstream(pasta() + "/" + c, std::ios::binary);
    return novoArquivo(usuario, nome, c);
  }
  idl::ZEPFile_ptr createDirectory(const char* c) override
  {
    pedido("ZEPProject::createDirectory", c);
    if (!caminhoValido(c) || ::mkdir((pasta() + "/" + c).c_str(), 0755) != 0)
      recusa("Nao foi possivel criar a pasta.");
    return novoArquivo(usuario, nome, c);
  }

private:
  void muda(const char* a, const char* b)
  {
    if (!caminhoValido(a) || !caminhoValido(b) || ::rename((pasta() + "/" + a).c_str(), (pasta() + "/" + b).c_str()) != 0)
      recusa("Nao foi possivel mover.");
  }

  std::string usuario, nome;
  bool vivo;
};

idl::ZEPProject_ptr novoProjeto(const std::string& usuario, const std::string& nome, bool contado)
{
  CORBA::Object_var o = ativa(new Projeto(usuario, nome, contado));
  return idl::ZEPProject::_narrow(o);
}

idl::ZEPFile_ptr novoArquivo(const std::string& usuario, const std::string& projeto, const std::string& caminho,
                             bool contado)
{
  CORBA::Object_var o = ativa(new Arquivo(usuario, projeto, caminho, contado));
  return idl::ZEPFile::_narrow(o);
}

class SistemaArquivos : public POA_brioxa::server::services::zepservice::idl::ZEPFileSystem {
public:
  CORBA::Boolean _is_a(const char* id) override
  {
    {
      std::lock_guard<std::mutex> l(mutex);
      registro.push_back(std::string("_is_a ") + id);
      if (recusaIsA)
        return false;
    }
    return POA_brioxa::server::services::zepservice::idl::ZEPFileSystem::_is_a(id);
  }
  CORBA::Long getNumOpenedProjects() override
  {
    pedido("ZEPFileSystem::getNumOpenedProjects");
    std::lock_guard<std::mutex> l(mutex);
    return projetosVivos;
  }
  CORBA::Long getMaxOpenedProjects() override
  {
    pedido("ZEPFileSystem::getMaxOpenedProjects");
    return 1024;
  }
  CORBA::Long getMaxReadKb() override
  {
    pedido("ZEPFileSystem::getMaxReadKb");
    return 65536;
  }
  CORBA::Long getMaxWriteKb() override
  {
    pedido("ZEPFileSystem::getMaxWriteKb");
    return 32768;
  }
  char* getSeparatorChar() override
  {
    Falha f = pedido("ZEPFileSystem::getSeparatorChar");
    return CORBA::string_dup(f.tipo == "nulo" ? "" : "/");
  }
  CORBA::Boolean checkPassword(const char* u, const char* s) override
  {
    pedido("ZEPFileSystem::checkPassword", std::string(u) + " " + s);
    return senhaDe(u) == s;
  }
  idl::StringSeq* getProjects(const char* u, const char* s) override
  {
    pedido("ZEPFileSystem::getProjects", std::string(u) + " " + s);
    verificaUsuario(u, s);
    std::vector<std::string> nomes;
    for (const std::string& e : entradas(raiz + "/" + u))
      if (ehPasta(raiz + "/" + u + "/" + e))
        nomes.push_back(e);
    idl::StringSeq_var r = new idl::StringSeq();
    r->length(static_cast<CORBA::ULong>(nomes.size()));
    for (size_t i = 0; i < nomes.size(); ++i)
      r[static_cast<CORBA::ULong>(i)] = CORBA::string_dup(nomes[i].c_str());
    return r._retn();
  }
  idl::UserProjectSeq* getProjectsFromOthers(const char* u, const char* s) override
  {
    pedido("ZEPFileSystem::getProjectsFromOthers", std::string(u) + " " + s);
    verificaUsuario(u, s);
    idl::UserProjectSeq_var r = new idl::UserProjectSeq();
    for (const std::string& dono : entradas(raiz))
      if (dono != u && ehPasta(raiz + "/" + dono))
        for (const std::string& p : entradas(raiz + "/" + dono))
          if (ehPasta(raiz + "/" + dono + "/" + p)) {
            CORBA::ULong n = r->length();
            r->length(n + 1);
            r[n].owner = CORBA::string_dup(dono.c_str());
            r[n].name = CORBA::string_dup(p.c_str());
            r[n].id = CORBA::string_dup(("proj:" + p).c_str());
          }
    return r._retn();
  }
  idl::ZEPProject_ptr openProject(const char* u, const char* s, const char* p) override
  {
    Falha f = pedido("ZEPFileSystem::openProject", std::string(u) + " " + s + " " + p);
    verificaUsuario(u, s);
    return abre(f, u, p);
  }
  idl::ZEPProject_ptr openProjectFromOthers(const char* u, const char* s, const char* dono, const char* p) override
  {
    Falha f = pedido("ZEPFileSystem::openProjectFromOthers", std::string(u) + " " + s + " " + dono + " " + p);
    verificaUsuario(u, s);
    return abre(f, dono, p);
  }

private:
  idl::ZEPProject_ptr abre(const Falha& f, const std::string& dono, std::string p)
  {
    if (f.tipo == "nulo")
      return idl::ZEPProject::_nil();
    if (p.compare(0, 5, "proj:") == 0)
      p = p.substr(5);
    if (p.empty() || p[0] == '.' || p.find('/') != std::string::npos || !ehPasta(raiz + "/" + dono + "/" + p))
      recusa("Projeto inexistente: " + p);
    if (f.tipo == "tipo")
      return idl::ZEPProject::_unchecked_narrow(CORBA::Object_var(novoArquivo(dono, p, ".", false)));
    return novoProjeto(dono, p);
  }
};

void comandos()
{
  std::string linha;
  while (std::getline(std::cin, linha)) {
    std::istringstream ss(linha);
    std::string cmd;
    ss >> cmd;
    std::lock_guard<std::mutex> l(mutex);
    if (cmd == "falha") {
      std::string op;
      Falha f;
      ss >> op >> f.tipo;
      size_t arroba = op.find('@');
      if (arroba != std::string::npos) {
        f.pula = std::atoi(op.c_str() + arroba + 1);
        op.erase(arroba);
      }
      if (f.tipo == "servico") {
        std::getline(ss, f.texto);
        if (!f.texto.empty() && f.texto[0] == ' ')
          f.texto.erase(0, 1);
      } else {
        ss >> f.a >> f.b;
      }
      falhas[op] = f;
    } else if (cmd == "isa") {
      std::string v;
      ss >> v;
      recusaIsA = v == "recusa";
    } else if (cmd == "contagem") {
      std::cout << "projetos " << projetosVivos << " arquivos " << arquivosVivos << " destroyProjeto "
                << destroyProjeto << " destroyArquivo " << destroyArquivo << "\n";
    } else if (cmd == "zera") {
      projetosVivos = arquivosVivos = 0;
    } else if (cmd == "para") {
      ss >> pedidosAteParar;
    } else if (cmd == "log") {
      for (const std::string& r : registro)
        std::cout << r << "\n";
      registro.clear();
    }
    std::cout << "ok" << std::endl;
  }
  // The test closed our input: it is gone, and so are we.
  std::_Exit(0);
}

int portaLivre()
{
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t n = sizeof a;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0)
    return -1;
  ::close(s);
  return ntohs(a.sin_port);
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "uso: servidor_zep RAIZ [PORTA]\n");
    return 2;
  }
  raiz = argv[1];
  int porta = argc > 2 ? std::atoi(argv[2]) : portaLivre();
  std::string ponto = "giop:tcp:127.0.0.1:" + std::to_string(porta);
  const char* opcoes[][2] = {{"endPoint", ponto.c_str()},
                             {"traceLevel", "0"},
                             {"giopMaxMsgSize", "536870912"},
                             {nullptr, nullptr}};
  int n = 0;
  try {
    CORBA::ORB_var orb = CORBA::ORB_init(n, nullptr, "", opcoes);
    CORBA::Object_var o = orb->resolve_initial_references("RootPOA");
    poa = PortableServer::POA::_narrow(o);
    CORBA::Object_var oi = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var ins = PortableServer::POA::_narrow(oi);
    SistemaArquivos* fs = new SistemaArquivos();
    PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId("ZEPMgr/ZEPMgrPOA/ZEPFileSystem");
    ins->activate_object_with_id(id, fs);
    fs->_remove_ref();
    PortableServer::POAManager_var pm = poa->the_POAManager();
    pm->activate();
    PortableServer::POAManager_var pmi = ins->the_POAManager();
    pmi->activate();
    std::cout << "porta " << porta << std::endl;
    std::thread(comandos).detach();
    orb->run();
  } catch (const CORBA::Exception& e) {
    std::fprintf(stderr, "servidor_zep: %s\n", e._name());
    return 1;
  }
  return 0;
}
