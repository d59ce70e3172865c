// Handlers that write what they receive into one shared log, answering as told, for the tests
// of the view, the canvas and the handlers; and the set-up those tests share.
#pragma once

#include "ScnCamera.h"
#include "ScnHandler.h"

#include <GL/glut.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// GTK and Mesa keep a few blocks to the end of the process; in sanitizer builds they would fail
// these programs. Every test program here includes this header from its one source file.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace scnteste {

inline std::vector<std::string>& registro()
{
  static std::vector<std::string> linhas;
  return linhas;
}

template <typename... A>
std::string fmt(const char* f, A... a)
{
  char b[256];
  std::snprintf(b, sizeof b, f, a...);
  return b;
}

// GLUT once per program, before the first label is drawn.
inline void iniciaGlut()
{
  static bool feito = false;
  if (feito)
    return;
  int argc = 1;
  char nome[] = "teste";
  char* argv[] = {nome, nullptr};
  glutInit(&argc, argv);
  feito = true;
}

// The tests' camera: fitted to the unit cube round the origin, 20 degrees, looking down -z.
inline void cameraDoCuboUnitario(ScnCamera& camera)
{
  camera.setBox(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  camera.setAngle(20);
  camera.setAutofit(true);
  camera.setDop(0, 0, -1);
}

class Gravador : public ScnHandler {
public:
  explicit Gravador(std::string n, int r = 1) : nome(std::move(n)), resposta(r) {}
  const char* className() const override { return "Gravador"; }
  void attach() override { registro().push_back(nome + " attach"); }
  void detach() override { registro().push_back(nome + " detach"); }
  int keyboard(int k, int p, float x, float y) override
  {
    return anota(fmt("%s key %d %d %.2f %.2f", nome.c_str(), k, p, x, y));
  }
  int button(int b, int p, float x, float y) override
  {
    return anota(fmt("%s button %d %d %.2f %.2f", nome.c_str(), b, p, x, y));
  }
  int motion(int b, float x, float y) override { return anota(fmt("%s motion %d %.2f %.2f", nome.c_str(), b, x, y)); }
  int enterLeave(int e) override { return anota(fmt("%s enter %d", nome.c_str(), e)); }
  int drawBefore() override { return anota(nome + " before"); }
  int drawAfter() override { return anota(nome + " after"); }

  std::string nome;
  int resposta;
  std::function<void()> aoReceber; // runs inside each event, before the answer

private:
  int anota(const std::string& s)
  {
    registro().push_back(s);
    if (aoReceber)
      aoReceber();
    return resposta;
  }
};

} // namespace scnteste
