// Focus navigation: the order in which keyboard focus moves between the controls of a dialog
// (tree order, a radio group being one stop at its selected toggle), and the next and
// previous field.
#include "kelcore.h"

#include <vector>

namespace
{

bool isNoOrOff(const char* v)
{
  return v && (!kelStrEqualNoCase(v, "NO") || !kelStrEqualNoCase(v, "OFF"));
}

bool isYesOrOn(const char* v)
{
  return v && (!kelStrEqualNoCase(v, "YES") || !kelStrEqualNoCase(v, "ON"));
}

bool isControl(const char* c)
{
  return c == KEL_CLASS_BUTTON || c == KEL_CLASS_CANVAS || c == KEL_CLASS_LIST || c == KEL_CLASS_TEXT ||
         c == KEL_CLASS_MULTILINE || c == KEL_CLASS_TOGGLE;
}

bool takesNoFocus(const char* c)
{
  return c == KEL_CLASS_FILL || c == KEL_CLASS_LABEL || c == KEL_CLASS_ITEM || c == KEL_CLASS_SEPARATOR ||
         c == KEL_CLASS_SUBMENU || c == KEL_CLASS_KEYACTION || c == KEL_CLASS_MENU || c == KEL_CLASS_UNKNOWN;
}

KelElement* firstAmongChildren(KelElement* e)
{
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    KelElement* f = kelFirstFocusable(c);
    if (f)
      return f;
  }
  return nullptr;
}

int countElements(KelElement* e)
{
  int n = 1;
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
    n += countElements(c);
  return n;
}

} // namespace

int kelCanFocus(KelElement* e)
{
  if (!e || !e->nativeHandle || !isControl(e->className))
    return 0;
  if (isNoOrOff(KelGetAttribute(e, "ACTIVE")) || isNoOrOff(KelGetAttribute(e, "VISIBLE")))
    return 0;
  // A radio group is one stop, at its selected toggle.
  if (e->className == KEL_CLASS_TOGGLE && kelFindRadio(e))
    return isYesOrOn(KelGetAttribute(e, "VALUE")) ? 1 : 0;
  return 1;
}

KelElement* kelFirstFocusable(KelElement* e)
{
  if (!e)
    return nullptr;
  const char* c = e->className;
  if (c == KEL_CLASS_DIALOG || c == KEL_CLASS_FRAME || c == KEL_CLASS_RADIO || c == KEL_CLASS_HBOX ||
      c == KEL_CLASS_VBOX || c == KEL_CLASS_ZBOX)
    return firstAmongChildren(e);
  if (isControl(c))
    return kelCanFocus(e) ? e : nullptr;
  if (takesNoFocus(c))
    return nullptr;
  // Elements of control classes: the element itself when it has a window.
  return e->nativeHandle ? e : firstAmongChildren(e);
}

KelElement* kelNextFocusable(KelElement* e)
{
  if (!e)
    return nullptr;
  KelElement* f = firstAmongChildren(e);
  if (f)
    return f;
  for (KelElement* level = e; level->parent; level = level->parent)
  {
    for (KelElement* s = level->nextSibling; s; s = s->nextSibling)
    {
      f = kelFirstFocusable(s);
      if (f)
        return f;
    }
  }
  return kelFirstFocusable(KelGetDialog(e));
}

KelElement* KelNextField(KelElement* e)
{
  KelElement* next = kelNextFocusable(e);
  if (next)
    KelSetFocus(next);
  return next;
}

KelElement* KelPreviousField(KelElement* e)
{
  if (!e)
    return nullptr;
  KelElement* root = e;
  while (root->parent)
    root = root->parent;
  KelElement* dialog = KelGetDialog(e);
  KelElement* first = kelFirstFocusable(dialog ? dialog : root);
  if (!first)
    return nullptr;
  // The whole order, once round; bounded by the size of the tree whatever the elements say.
  std::vector<KelElement*> order;
  const int limit = countElements(root) + 1;
  KelElement* cur = first;
  do
  {
    order.push_back(cur);
    cur = kelNextFocusable(cur);
  } while (cur && cur != first && static_cast<int>(order.size()) < limit);

  // An element that is no stop itself comes just before the stop that follows it.
  KelElement* anchor = e;
  size_t i = 0;
  for (; i < order.size() && order[i] != anchor; ++i)
  {
  }
  if (i == order.size())
  {
    anchor = kelNextFocusable(e);
    for (i = 0; i < order.size() && order[i] != anchor; ++i)
    {
    }
    if (i == order.size())
      i = 0;
  }
  KelElement* previous = order[(i + order.size() - 1) % order.size()];
  KelSetFocus(previous);
  return previous;
}
