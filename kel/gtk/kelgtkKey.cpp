// GDK key values and modifier states to the toolkit's key codes.
//
// Every key has four codes: plain, with Shift, with Control and with Alt (0: no key). Alt
// decides first, then Control, then Shift. A character key gives the character GDK reports,
// which already carries Shift, Caps Lock and the keyboard layout: so letters follow Shift and
// Caps Lock as typed, and digits and punctuation are the characters the layout puts on the key
// (Caps Lock does not shift them). Control with a letter gives 1 to 26; Alt with a letter or a
// digit gives its PC extended code.
#include "kelgtkint.h"

namespace
{

struct Codes
{
  int plain, shift, control, alt;
};

const int kAltDigit[10] = {385, 376, 377, 378, 379, 380, 381, 382, 383, 384};

bool specialKey(unsigned kv, Codes* c)
{
  switch (kv)
  {
  case GDK_KEY_BackSpace:
    *c = {8, 8, 0, 0};
    return true;
  case GDK_KEY_Tab:
  case GDK_KEY_ISO_Left_Tab:
  case GDK_KEY_KP_Tab:
    *c = {9, 271, 404, 421};
    return true;
  case GDK_KEY_Return:
  case GDK_KEY_KP_Enter:
  case GDK_KEY_ISO_Enter:
    *c = {13, 270, 0, 0};
    return true;
  case GDK_KEY_Escape:
    *c = {27, 27, 0, 0};
    return true;
  case GDK_KEY_space:
  case GDK_KEY_KP_Space:
    *c = {32, 464, 465, 0};
    return true;
  case GDK_KEY_Clear:
  case GDK_KEY_KP_Begin:
    *c = {332, 0, 399, 0};
    return true;
  case GDK_KEY_Pause:
    *c = {326, 0, 0, 0};
    return true;
  case GDK_KEY_Page_Up:
  case GDK_KEY_KP_Page_Up:
    *c = {329, 458, 388, 409};
    return true;
  case GDK_KEY_Page_Down:
  case GDK_KEY_KP_Page_Down:
    *c = {337, 463, 374, 417};
    return true;
  case GDK_KEY_End:
  case GDK_KEY_KP_End:
    *c = {335, 461, 373, 415};
    return true;
  case GDK_KEY_Home:
  case GDK_KEY_KP_Home:
    *c = {327, 456, 375, 407};
    return true;
  case GDK_KEY_Left:
  case GDK_KEY_KP_Left:
    *c = {331, 459, 371, 411};
    return true;
  case GDK_KEY_Up:
  case GDK_KEY_KP_Up:
    *c = {328, 457, 397, 408};
    return true;
  case GDK_KEY_Right:
  case GDK_KEY_KP_Right:
    *c = {333, 460, 372, 413};
    return true;
  case GDK_KEY_Down:
  case GDK_KEY_KP_Down:
    *c = {336, 462, 401, 416};
    return true;
  case GDK_KEY_Insert:
  case GDK_KEY_KP_Insert:
    *c = {338, 0, 402, 418};
    return true;
  case GDK_KEY_Delete:
  case GDK_KEY_KP_Delete:
    *c = {339, 0, 403, 419};
    return true;
  case GDK_KEY_KP_Multiply:
    *c = {42, 0, 0, 0};
    return true;
  case GDK_KEY_KP_Add:
    *c = {43, 0, 0, 0};
    return true;
  case GDK_KEY_KP_Subtract:
    *c = {45, 0, 0, 0};
    return true;
  case GDK_KEY_KP_Decimal:
    *c = {46, 0, 0, 0};
    return true;
  case GDK_KEY_KP_Divide:
    *c = {47, 0, 0, 0};
    return true;
  case GDK_KEY_F11:
    *c = {389, 391, 393, 395};
    return true;
  case GDK_KEY_F12:
    *c = {390, 392, 394, 396};
    return true;
  default:
    break;
  }
  if (kv >= GDK_KEY_F1 && kv <= GDK_KEY_F10)
  {
    const int n = static_cast<int>(kv - GDK_KEY_F1);
    *c = {315 + n, 340 + n, 350 + n, 360 + n};
    return true;
  }
  if (kv >= GDK_KEY_KP_0 && kv <= GDK_KEY_KP_9)
  {
    const int d = static_cast<int>(kv - GDK_KEY_KP_0);
    *c = {'0' + d, '0' + d, 0, kAltDigit[d]};
    return true;
  }
  return false;
}

bool characterKey(unsigned kv, Codes* c)
{
  if (kv < 33 || kv > 126)
    return false; // GDK's key values of ASCII characters are the characters themselves
  const int ch = static_cast<int>(kv);
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
  {
    const int i = (ch | 0x20) - 'a';
    *c = {ch, ch, 1 + i, kelKeyAltLetterCodes[i]};
    return true;
  }
  if (ch >= '0' && ch <= '9')
  {
    *c = {ch, ch, 0, kAltDigit[ch - '0']};
    return true;
  }
  *c = {ch, ch, 0, 0};
  return true;
}

} // namespace

int kelgtkTranslateKey(unsigned keyval, unsigned state)
{
  Codes c;
  if (!specialKey(keyval, &c) && !characterKey(keyval, &c))
    return 0;
  if (state & GDK_MOD1_MASK)
    return c.alt;
  if (state & GDK_CONTROL_MASK)
    return c.control;
  if (state & GDK_SHIFT_MASK)
    return c.shift;
  return c.plain;
}

int kelgtkTranslateKeyEvent(const GdkEventKey* event)
{
  if (!event)
    return 0;
  unsigned keyval = event->keyval;
  if (event->state & (GDK_MOD1_MASK | GDK_CONTROL_MASK))
  {
    guint base = 0;
    GdkDisplay* d = event->window ? gdk_window_get_display(event->window) : gdk_display_get_default();
    GdkKeymap* km = d ? gdk_keymap_get_for_display(d) : nullptr;
    if (km && gdk_keymap_translate_keyboard_state(km, event->hardware_keycode, static_cast<GdkModifierType>(0),
                                                  event->group, &base, nullptr, nullptr, nullptr))
      keyval = base;
  }
  return kelgtkTranslateKey(keyval, event->state);
}
