/*
 * Keeps a texture name and the version last uploaded for each table, grouped by context and
 * drawable, in one registry behind a mutex. vincula creates or refreshes an entry as it binds it,
 * esquece drops a table's entries and contextoTermina drops a context's. A Quadro looks its group
 * up once and leaves it in doQuadro, which vincula then uses without asking GLX.
 */
#include "TexturasDeTabelas.h"

#include "TabelaEmTextura.h"

#include <GL/glx.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Textura {
  // 0 marks a texture not yet made, since glGenTextures does not hand out that name.
  GLuint nome = 0;
  uint64_t versao = 0;
};

struct DoContexto {
  std::unordered_map<const TabelaEmTextura*, Textura> texturas;
  // Of tables that ended while another context was current.
  std::vector<GLuint> aApagar;
};

using Chave = std::pair<void*, GLXDrawable>;

struct Registro {
  std::mutex trava;
  std::map<Chave, DoContexto> contextos;
};

// Never destroyed: tables may end after the static objects of the program.
Registro& registro()
{
  static Registro* r = new Registro;
  return *r;
}

Chave chaveCorrente()
{
  return {static_cast<void*>(glXGetCurrentContext()), glXGetCurrentDrawable()};
}

// The context's textures of the frame under way (Quadro), or null.
DoContexto* doQuadro = nullptr;

} // namespace

TexturasDeTabelas::Quadro::Quadro() : anterior(doQuadro)
{
  const Chave chave = chaveCorrente();
  if (chave.first == nullptr) {
    doQuadro = nullptr;
    return;
  }
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  // The pointer stays good while other contexts are added, because a std::map does not move its
  // elements.
  doQuadro = &r.contextos[chave];
}

TexturasDeTabelas::Quadro::~Quadro()
{
  // Puts back what was there before, so frames may be nested if they end in reverse order.
  doQuadro = static_cast<DoContexto*>(anterior);
}

GLuint TexturasDeTabelas::vincula(const TabelaEmTextura& tabela)
{
  Chave chave{nullptr, 0};
  if (doQuadro == nullptr) {
    chave = chaveCorrente();
    // No context means no entry to keep the texture in, so nothing is cached.
    if (chave.first == nullptr) {
      tabela.carregaTextura1D();
      return 0;
    }
  }
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  DoContexto& c = doQuadro != nullptr ? *doQuadro : r.contextos[chave];
  // Names left by esquece are deleted here because their own context is now current; deleting them
  // under another would hit that context's textures.
  if (!c.aApagar.empty()) {
    glDeleteTextures(static_cast<GLsizei>(c.aApagar.size()), c.aApagar.data());
    c.aApagar.clear();
  }
  // Tables are keyed by address, so a table must be forgotten before its memory is reused, or a
  // new one would inherit its entry.
  Textura& t = c.texturas[&tabela];
  const bool nova = t.nome == 0;
  if (nova)
    glGenTextures(1, &t.nome);
  glBindTexture(GL_TEXTURE_1D, t.nome);
  if (nova || t.versao != tabela.getVersao()) {
    tabela.carregaTextura1D();
    // Recorded after the upload, so the next binding skips it until the table's version changes.
    t.versao = tabela.getVersao();
  } else {
    // The mode belongs to the unit, not to the texture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
  return t.nome;
}

void TexturasDeTabelas::esquece(const TabelaEmTextura* tabela)
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  // GLX is asked (a system call) only for a table that has textures.
  bool conhecida = false;
  Chave corrente{nullptr, 0};
  for (auto& [chave, c] : r.contextos) {
    auto i = c.texturas.find(tabela);
    if (i == c.texturas.end())
      continue;
    if (!conhecida) {
      corrente = chaveCorrente();
      conhecida = true;
    }
    // Handle and drawable must both match; otherwise the name waits in aApagar for the next
    // binding there.
    if (chave == corrente)
      glDeleteTextures(1, &i->second.nome);
    else
      c.aApagar.push_back(i->second.nome);
    c.texturas.erase(i);
  }
}

void TexturasDeTabelas::contextoTermina(void* contexto)
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  // One context may have several entries, one for each drawable it was used with, so the walk does
  // not stop at the first match.
  for (auto i = r.contextos.begin(); i != r.contextos.end();) {
    if (i->first.first != contexto) {
      ++i;
      continue;
    }
    // Cleared before the erase, or vincula would follow a pointer to a destroyed entry for the
    // rest of the frame.
    if (doQuadro == &i->second)
      doQuadro = nullptr;
    i = r.contextos.erase(i);
  }
}

int TexturasDeTabelas::quantasNoContexto()
{
  Registro& r = registro();
  std::lock_guard<std::mutex> l(r.trava);
  // Looked up with find, so that counting does not create an entry for the context.
  auto i = r.contextos.find(chaveCorrente());
  return i != r.contextos.end() ? static_cast<int>(i->second.texturas.size()) : 0;
}
