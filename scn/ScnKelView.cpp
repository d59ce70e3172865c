/*
 * Carries toolkit events to the views of an element and runs the views' idle tasks. The entry
 * points turn pixels, status text and key codes into the view's terms, then toViewsOf delivers the
 * result to the registered views of that element. Idle work rests on one counter shared by all
 * views: requestIdle and releaseIdle must balance, because the counter decides when scnIdleRedraw
 * is installed and removed.
 */
#include "ScnKelView.h"

#include "kel.h"

#include <cstdio>
#include <vector>

namespace {

int idleRequests = 0;

// The views of the element; the walk leaves out any view destroyed by an earlier one's
// handlers.
template <typename F>
void toViewsOf(KelElement* e, F deliver)
{
  // Collected before any delivery, because a handler may create or destroy views and so change the
  // registry during the walk.
  std::vector<ScnView*> views;
  for (DsListIterator<ScnView*> it = ScnView::registry().begin(); it.valid(); it.advance())
    if (it.value()->getElement() == e)
      views.push_back(it.value());
  for (ScnView* v : views)
    if (ScnView::registry().contains(v))
      deliver(v);
}

// The element's size in pixels; false when "RASTERSIZE" cannot be read.
bool rasterSize(KelElement* e, int* w, int* h)
{
  const char* size = KelGetAttribute(e, "RASTERSIZE");
  return size && std::sscanf(size, "%dx%d", w, h) == 2;
}

// 0 at the first pixel and 1 at the last; 0 on an axis one pixel long.
float normalised(int pixel, int length)
{
  // Dividing by length - 1 makes the last pixel exactly 1: in a width of 640, pixel 639 gives 639
  // / 639. The length test also avoids a division by zero.
  return length > 1 ? static_cast<float>(pixel) / static_cast<float>(length - 1) : 0.0f;
}

int scn_button(KelElement* e, int buttonChar, int pressed, int x, int y, char* status)
{
  int w, h;
  if (!rasterSize(e, &w, &h))
    return KEL_RESULT_DEFAULT;
  // The toolkit names buttons by character; one other than '1' to '3' becomes 0.
  const int b = buttonChar == '1' ? 1 : buttonChar == '2' ? 2 : buttonChar == '3' ? 3 : 0;
  const bool down = pressed == 1;
  const float fx = normalised(x, w);
  // Toolkit rows count downwards and view positions upwards, so the axis is flipped: in a height
  // of 480, row 0 gives 1 and row 479 gives 0.
  const float fy = h > 1 ? 1.0f - normalised(y, h) : 0.0f;
  // Shift is marked at position 0 and control at position 1. Position 0 is tested first so that an
  // empty text is not read past its end.
  const bool control = status && status[0] && status[1] == 'C';
  const bool shift = status && status[0] == 'S';
  toViewsOf(e, [&](ScnView* v) {
    // Repeating tasks are dropped before the dispatch, so one that a handler adds in answer to
    // this very press survives.
    if (down)
      v->dropRepeatingTasks();
    v->dispatchButton(b, down ? 1 : 0, fx, fy, control, shift);
  });
  return KEL_RESULT_DEFAULT;
}

int scn_motion(KelElement* e, int x, int y)
{
  int w, h;
  if (!rasterSize(e, &w, &h))
    return KEL_RESULT_DEFAULT;
  const float fx = normalised(x, w);
  const float fy = h > 1 ? 1.0f - normalised(y, h) : 0.0f;
  toViewsOf(e, [&](ScnView* v) { v->dispatchMotion(fx, fy); });
  return KEL_RESULT_DEFAULT;
}

int scn_keyboard(KelElement* e, int code, int press)
{
  bool control = false, shift = false;
  const int key = ScnKelView::mapKey(code, &control, &shift);
  const int down = press != 0 ? 1 : 0;
  toViewsOf(e, [&](ScnView* v) {
    if (down)
      v->dropRepeatingTasks();
    // A key event brings no pointer position, so the middle of the view is given.
    v->dispatchKey(key, down, 0.5f, 0.5f, control, shift);
  });
  return KEL_RESULT_DEFAULT;
}

int scn_enter(KelElement* e)
{
  toViewsOf(e, [](ScnView* v) { v->dispatchFocus(1); });
  return KEL_RESULT_DEFAULT;
}

int scn_leave(KelElement* e)
{
  toViewsOf(e, [](ScnView* v) { v->dispatchFocus(0); });
  return KEL_RESULT_DEFAULT;
}

} // namespace

ScnKelView::ScnKelView(KelElement* e) : ScnView(e)
{
  KelSetAttribute(e, "BUTTON_CB", "scn_button");
  KelSetAttribute(e, "MOTION_CB", "scn_motion");
  KelSetAttribute(e, "KEYPRESS_CB", "scn_keyboard");
  KelSetAttribute(e, "ENTERWINDOW_CB", "scn_enter");
  KelSetAttribute(e, "LEAVEWINDOW_CB", "scn_leave");
  KelSetFunction("scn_button", KelToCallback(scn_button));
  KelSetFunction("scn_motion", KelToCallback(scn_motion));
  KelSetFunction("scn_keyboard", KelToCallback(scn_keyboard));
  KelSetFunction("scn_enter", KelToCallback(scn_enter));
  KelSetFunction("scn_leave", KelToCallback(scn_leave));
}

ScnKelView::~ScnKelView()
{
  // Done here and not left to the base destructor, where a virtual call to releaseIdle would no
  // longer reach this class and the shared counter would stay too high.
  deleteAllTasks();
}

void ScnKelView::requestIdle()
{
  // Only the step from 0 to 1 installs the function; later requests just raise the count.
  if (idleRequests++ == 0)
    KelSetFunction("kel-idle", KelToCallback(scnIdleRedraw));
}

void ScnKelView::releaseIdle()
{
  // A surplus release is ignored, since a negative count would keep the next request from
  // installing the function.
  if (idleRequests <= 0)
    return;
  if (idleRequests-- == 1)
    KelSetFunction("kel-idle", nullptr);
}

int ScnKelView::getIdleRequests()
{
  return idleRequests;
}

int ScnKelView::mapKey(int code, bool* control, bool* shift)
{
  *control = false;
  *shift = false;
  // Several toolkit codes share one view code and differ only in the modifier: 328, 397 and 457
  // all give 256, alone, with control and with shift.
  switch (code) {
  case 328:
    return 256;
  case 336:
    return 257;
  case 331:
    return 258;
  case 333:
    return 259;
  case 389:
    return 271;
  case 390:
    return 272;
  case 397:
    *control = true;
    return 256;
  case 401:
    *control = true;
    return 257;
  case 371:
    *control = true;
    return 258;
  case 372:
    *control = true;
    return 259;
  case 457:
    *shift = true;
    return 256;
  case 462:
    *shift = true;
    return 257;
  case 459:
    *shift = true;
    return 258;
  case 460:
    *shift = true;
    return 259;
  default:
    break;
  }
  // The range moves as a block: 315 becomes 261 and 324 becomes 270, just below the 271 and 272
  // given above. Codes not listed pass unchanged.
  if (code >= 315 && code <= 324) // F1 .. F10
    return code - 315 + 261;
  return code;
}

int scnIdleRedraw(void)
{
  bool worked = false;
  std::vector<ScnView*> views;
  for (DsListIterator<ScnView*> it = ScnView::registry().begin(); it.valid(); it.advance())
    views.push_back(it.value());
  // Walks a copy, since a task may destroy views. The registry test must come before runIdleTasks,
  // or a view deleted by an earlier task would be called.
  for (ScnView* v : views)
    if (ScnView::registry().contains(v) && v->runIdleTasks())
      worked = true;
  return worked ? KEL_RESULT_DEFAULT : KEL_RESULT_WAIT;
}
