// The off-screen picture of the canvas controls, and the small helpers they share.
#include "KelCtlImage.h"

#include "gr.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <cstring>

bool kelCtlImageResize(KelCtlImage* m, KelElement* e)
{
  if (!m || !e)
    return false;
  GrCanvas* previous = grGetActiveCanvas();
  bool made = false;
  if (!m->windowCanvas)
  {
    m->windowCanvas = grCreateCanvas(grDriverKelCanvas(), e);
    made = m->windowCanvas != nullptr;
  }
  if (!m->windowCanvas)
    return false;
  grActivateCanvas(m->windowCanvas);
  grGetCanvasSize(&m->width, &m->height, nullptr, nullptr);
  if (m->imageCanvas)
    grDestroyCanvas(m->imageCanvas);
  if (m->image)
    grDestroyServerImage(m->image);
  m->imageCanvas = nullptr;
  m->image = m->width > 0 && m->height > 0 ? grCreateServerImage(m->width, m->height) : nullptr;
  if (m->image)
    m->imageCanvas = grCreateCanvas(grDriverServerImage(), m->image);
  if (previous && previous != m->imageCanvas)
    grActivateCanvas(previous);
  else
    grActivateCanvas(m->windowCanvas);
  return made;
}

GrCanvas* kelCtlImageBegin(KelCtlImage* m, KelElement* e, int background, bool* ready)
{
  GrCanvas* previous = grGetActiveCanvas();
  if (!m->windowCanvas || !m->imageCanvas)
    kelCtlImageResize(m, e);
  *ready = m->windowCanvas && m->imageCanvas && grActivateCanvas(m->imageCanvas) == 0;
  if (*ready)
  {
    grSetBackground(background);
    grClear();
  }
  return previous;
}

void kelCtlImageEnd(KelCtlImage* m, KelElement* e, bool focused, GrCanvas* previous)
{
  if (m->windowCanvas && grActivateCanvas(m->windowCanvas) == 0)
  {
    grPutServerImage(m->image, 0, 0);
    if (focused)
      kelCtlDrawFocusRect(e, 0, 0, m->width - 1, m->height - 1);
  }
  if (previous && previous != m->windowCanvas)
    grActivateCanvas(previous);
}

void kelCtlImageRelease(KelCtlImage* m)
{
  if (!m)
    return;
  GrCanvas* previous = grGetActiveCanvas();
  if (m->imageCanvas)
    grDestroyCanvas(m->imageCanvas);
  if (m->image)
    grDestroyServerImage(m->image);
  if (previous && previous != m->imageCanvas && previous != m->windowCanvas)
    grActivateCanvas(previous);
  if (m->windowCanvas)
    grDestroyCanvas(m->windowCanvas);
  m->image = nullptr;
  m->imageCanvas = m->windowCanvas = nullptr;
}

bool kelCtlImageReady(const KelCtlImage* m, KelElement* e)
{
  return m && m->windowCanvas && m->imageCanvas && e && e->nativeHandle;
}

void kelCtlCallValue(KelElement* e, const char* attribute, double value)
{
  const char* name = KelGetAttribute(e, attribute);
  KelCallback fn = name ? KelGetFunction(name) : nullptr;
  if (fn)
    KelCallbackAs<int (*)(KelElement*, double)>(fn)(e, value);
}

int kelCtlActive(const char* value)
{
  return !value || !std::strcmp(value, "YES") ? 1 : 0;
}
