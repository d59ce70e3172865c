// Loaded before the program under measurement (LD_PRELOAD) by the start-up benchmark: the first
// buffer swap of any OpenGL window writes the monotonic clock, in nanoseconds, to the file named
// by TARN_PRIMEIRO_QUADRO, then every swap goes on to the real GLX.
#include <GL/glx.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

extern "C" void glXSwapBuffers(Display* dpy, GLXDrawable drawable)
{
  using Troca = void (*)(Display*, GLXDrawable);
  static Troca real = reinterpret_cast<Troca>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  static bool anotado = false;
  if (!anotado) {
    anotado = true;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (const char* caminho = std::getenv("TARN_PRIMEIRO_QUADRO")) {
      // Written under another name and renamed, so that the reader never sees half a number.
      const std::string temporario = std::string(caminho) + ".tmp";
      if (FILE* f = std::fopen(temporario.c_str(), "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        std::fclose(f);
        std::rename(temporario.c_str(), caminho);
      }
    }
  }
  if (real)
    real(dpy, drawable);
}
