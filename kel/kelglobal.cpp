// The global element, whose attributes are the toolkit's global settings, and the language.
#include "gtk/kelgtk.h"
#include "kelcore.h"

namespace
{

KelElement* globalElement = nullptr;
const char* language = nullptr; // kept as given, not copied

} // namespace

// Does nothing when the element already exists, so the settings stored on it survive a repeated
// call.
void kelGlobalsOpen(void)
{
  if (!globalElement)
    globalElement = KelUser();
}

void kelGlobalsClose(void)
{
  KelElement* g = globalElement;
  // The pointer is cleared before the element is destroyed, so a lookup made during destruction
  // finds no global element.
  globalElement = nullptr;
  KelDestroy(g);
}

KelElement* kelGetGlobalElement(void)
{
  return globalElement;
}

void KelSetGlobal(const char* name, const char* value)
{
  if (!globalElement || !name)
    return;
  KelSetAttribute(globalElement, name, value);
  kelgtkSetGlobal(name, value);
}

void KelStoreGlobal(const char* name, const char* value)
{
  KelStoreAttribute(globalElement, name, value);
}

// The element's own value wins; the driver is asked only when the element has none.
char* KelGetGlobal(const char* name)
{
  if (!name || !globalElement)
    return nullptr;
  char* v = KelGetAttribute(globalElement, name);
  return v ? v : kelgtkGetGlobal(name);
}

void KelSetLanguage(const char* text)
{
  language = text;
}

// Returns an empty text, not null, before a language is set.
const char* KelGetLanguage(void)
{
  return language ? language : "";
}
