// Visibility: the "VISIBLE" setter and the step that shows or hides an element with its
// children. A box keeps the visibility it was given ("DRV_VISIBLE"), so that a control inside
// a hidden box is not shown by itself; a child shown with its parent keeps its own "NO".
#include "kelgtkint.h"

#include <string>

namespace
{

bool isYesOrOnVisible(const char* v)
{
  return v && (!std::string(v).compare("YES") || !std::string(v).compare("ON"));
}

bool isNoOrOffVisible(const char* v)
{
  return kelgtkParseBoolean(v) == 0;
}

// A radio that is shown checks its first toggle when none of the toggles shown is on.
struct RadioDefault
{
  bool seen = false;
  bool cleared = false;
  KelElement* first = nullptr;
};
RadioDefault* collecting = nullptr;

// An ancestor counts as visible when its "VISIBLE" (the live state for windows) and its
// recorded box visibility are not "NO" or "OFF", and the same holds above it.
bool ancestorsVisible(KelElement* e)
{
  for (KelElement* p = e->parent; p; p = p->parent)
  {
    if (isNoOrOffVisible(KelGetAttribute(p, "VISIBLE")) || isNoOrOffVisible(kelGetInheritedAttribute(p, "DRV_VISIBLE")))
      return false;
  }
  return true;
}

bool hasHandle(KelElement* e)
{
  if (e->className == KEL_CLASS_RADIO)
    return e->firstChild && e->firstChild->nativeHandle;
  return e->nativeHandle != nullptr;
}

void showOuter(KelElement* e, bool show)
{
  GtkWidget* o = kelgtkOuter(e);
  if (!o)
    return;
  if (show)
    gtk_widget_show(o);
  else
    gtk_widget_hide(o);
}

// A list shown again gets back the selection its "VALUE" holds.
void restoreListSelection(KelElement* e)
{
  const char* v = static_cast<const char*>(kelTableGet(e->attributes, "VALUE"));
  if (!v)
    return;
  KelgtkQuiet quiet;
  const std::string value(v);
  const std::string kept = kelTableGet(e->attributes, "LISTSEL_KELWIN")
                             ? static_cast<const char*>(kelTableGet(e->attributes, "LISTSEL_KELWIN"))
                             : std::string();
  const bool hadKept = kelTableGet(e->attributes, "LISTSEL_KELWIN") != nullptr;
  kelgtkSetListValue(e, value.c_str());
  // Only the widget follows: the record of the last notified selection stays.
  kelStoreOwnAttribute(e, "LISTSEL_KELWIN", hadKept ? kept.c_str() : nullptr);
}

} // namespace

void kelgtkSetVisible(KelElement* e, const char* given)
{
  if (!e)
    return;
  const std::string value = given ? given : "YES";
  const char* v = value.c_str();
  const char* c = e->className;
  if (c != KEL_CLASS_DIALOG)
  {
    KelElement* dialog = KelGetDialog(e);
    if (!dialog || !kelgtkWidget(dialog))
      return;
  }
  const bool yes = isYesOrOnVisible(v);
  const bool no = isNoOrOffVisible(v);
  if (yes && !hasHandle(e))
    KelMap(e);
  if (!hasHandle(e))
    return;

  // Children first: hidden with the element, or shown as their own setting says.
  if (c != KEL_CLASS_RADIO)
  {
    for (KelElement* child = e->firstChild; child; child = child->nextSibling)
    {
      if (no)
        kelgtkSetVisible(child, "NO");
      else if (yes)
      {
        const char* own = static_cast<const char*>(kelTableGet(child->attributes, "VISIBLE"));
        kelgtkSetVisible(child, own ? std::string(own).c_str() : nullptr);
      }
    }
  }

  if (c == KEL_CLASS_DIALOG)
  {
    if (no)
    {
      KelHide(e);
      return;
    }
    KelElement* start = KelGetHandle(KelGetAttribute(e, "STARTFOCUS"));
    if (start)
      KelSetFocus(start);
    else
      KelNextField(e);
    const char* showing = kelGetInheritedAttribute(e, "KELWIN_SHOWING");
    if (!(showing && std::string(showing) == "YES"))
      KelShow(e);
  }
  else if (c == KEL_CLASS_HBOX || c == KEL_CLASS_VBOX || c == KEL_CLASS_ZBOX)
    kelStoreOwnAttribute(e, "DRV_VISIBLE", v);
  else if (c == KEL_CLASS_TOGGLE)
  {
    showOuter(e, !no);
    if (!no && collecting)
    {
      if (!collecting->seen)
      {
        collecting->seen = true;
        collecting->first = e;
      }
      if (kelGetBoolean(e, "VALUE") != 0)
        collecting->cleared = true;
    }
  }
  else if (c == KEL_CLASS_LIST)
  {
    if (no)
    {
      const char* live = KelGetAttribute(e, "VALUE");
      if (live)
        kelStoreOwnAttribute(e, "VALUE", std::string(live).c_str());
      showOuter(e, false);
    }
    else
    {
      restoreListSelection(e);
      showOuter(e, true);
    }
  }
  else if (c == KEL_CLASS_BUTTON || c == KEL_CLASS_LABEL || c == KEL_CLASS_MULTILINE || c == KEL_CLASS_TEXT ||
           c == KEL_CLASS_CANVAS || c == KEL_CLASS_FRAME)
    showOuter(e, !no);
  else if (c == KEL_CLASS_RADIO)
  {
    RadioDefault state;
    RadioDefault* outer = collecting;
    collecting = &state;
    for (KelElement* child = e->firstChild; child; child = child->nextSibling)
    {
      const char* own = static_cast<const char*>(kelTableGet(child->attributes, "VISIBLE"));
      kelgtkSetVisible(child, no ? "NO" : (own ? std::string(own).c_str() : nullptr));
    }
    collecting = outer;
    if (state.seen && !state.cleared && state.first)
      kelgtkSetToggleState(state.first, 1);
  }
}

void kelgtkVisibleSetter(KelElement* e, const char* name, const char* value)
{
  const int b = kelgtkParseBoolean(value);
  if (b == 0)
    kelgtkSetVisible(e, "NO");
  else if (b == 1)
  {
    if (ancestorsVisible(e))
      kelgtkSetVisible(e, "YES");
  }
  else
  {
    // Neither yes nor no: the element follows its parent.
    const char* p = e->parent ? kelGetInheritedAttribute(e->parent, "VISIBLE") : nullptr;
    const std::string parent = p ? p : "";
    kelgtkVisibleSetter(e, name, p && kelgtkParseBoolean(p) != -1 ? parent.c_str() : "YES");
  }
}
