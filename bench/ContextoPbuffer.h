// The OpenGL context of the drawing benchmarks: an off-screen GLX pbuffer made current, with
// 8-bit colour and a 24-bit depth buffer, its viewport the whole buffer.
#ifndef CONTEXTOPBUFFER_H
#define CONTEXTOPBUFFER_H

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

// False when there is no X display or no such context.
inline bool criaContextoPbuffer(int largura, int altura, Display** dpyCriado = nullptr)
{
  Display* dpy = XOpenDisplay(nullptr);
  if (dpyCriado)
    *dpyCriado = dpy;
  if (dpy == nullptr)
    return false;
  int atributos[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                     GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, 0};
  int n = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), atributos, &n);
  if (configs == nullptr || n == 0)
    return false;
  int pb[] = {GLX_PBUFFER_WIDTH, largura, GLX_PBUFFER_HEIGHT, altura, 0};
  GLXPbuffer pbuffer = glXCreatePbuffer(dpy, configs[0], pb);
  GLXContext ctx = glXCreateNewContext(dpy, configs[0], GLX_RGBA_TYPE, nullptr, True);
  XFree(configs);
  if (ctx == nullptr || !glXMakeContextCurrent(dpy, pbuffer, pbuffer, ctx))
    return false;
  glViewport(0, 0, largura, altura);
  return true;
}

#endif
