// The driver's global attributes: "CURSORPOS" (set: the pointer moves there; read: where it is
// now), "SHIFTKEY" and "CONTROLKEY" (the keys' state now). Names are compared with exact case.
#include "kelgtkint.h"

#include <cstdio>
#include <cstring>

namespace
{

const char kOn[] = "ON";
const char kOff[] = "OFF";

char* modifierState(GdkModifierType mask)
{
  GdkDisplay* d = gdk_display_get_default();
  GdkKeymap* km = d ? gdk_keymap_get_for_display(d) : nullptr;
  const bool down = km && (gdk_keymap_get_modifier_state(km) & mask);
  return const_cast<char*>(down ? kOn : kOff);
}

} // namespace

void kelgtkSetGlobal(const char* name, const char* value)
{
  if (!name || !value || std::strcmp(name, "CURSORPOS") != 0)
    return;
  int x, y;
  GdkDevice* p = kelgtkPointer();
  if (p && std::sscanf(value, "%dx%d", &x, &y) == 2)
    gdk_device_warp(p, gdk_screen_get_default(), x, y);
  // The text just stored on the global element would answer every later reading with this
  // position; the pointer moves on, so readings must ask where it is now.
  kelSetOwnAttribute(kelGetGlobalElement(), name, nullptr);
}

char* kelgtkGetGlobal(const char* name)
{
  if (!name)
    return nullptr;
  if (!std::strcmp(name, "CURSORPOS"))
  {
    int x, y;
    kelgtkPointerPosition(&x, &y);
    char* buf = kelgtkStringBuffer(21);
    if (buf)
      std::snprintf(buf, 22, "%dx%d", x, y);
    return buf;
  }
  if (!std::strcmp(name, "SHIFTKEY"))
    return modifierState(GDK_SHIFT_MASK);
  if (!std::strcmp(name, "CONTROLKEY"))
    return modifierState(GDK_CONTROL_MASK);
  return nullptr;
}
