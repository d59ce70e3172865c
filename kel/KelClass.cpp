// KelClass: control classes, their registry, the default methods and the method dispatch.
#include "KelClass.h"

#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <cstdlib>
#include <cstring>

namespace
{

// Null until kelClassOpen and again after kelClassClose. Its entries own their class structures
// and the copied names.
KelTable* classes = nullptr; // class name -> KelClass

char* copyText(const char* s)
{
  size_t n = std::strlen(s) + 1;
  char* c = static_cast<char*>(std::malloc(n));
  if (c)
    std::memcpy(c, s, n);
  return c;
}

// Methods of different signatures travel as one generic pointer type. A function pointer may be
// cast there and back, but must be called with its real type, so a function set under a method
// name needs exactly that slot's signature.
template <typename F>
F as(KelMethod fn)
{
  return reinterpret_cast<F>(fn);
}

template <typename F>
KelMethod method(F fn)
{
  return reinterpret_cast<KelMethod>(fn);
}

const char kEmpty[] = "";

} // namespace

void kelClassOpen()
{
  // A second open keeps the existing table and the classes in it.
  if (!classes)
    classes = kelTableCreateDefault(KEL_TABLE_STRING_KEYS);
}

void kelClassClose()
{
  if (!classes)
    return;
  // The cursor starts null, is carried from step to step by kelTableNext, and is freed after the
  // walk.
  void* state = nullptr;
  for (void* key = kelTableNext(classes, &state); key; key = kelTableNext(classes, &state))
  {
    KelClass* c = static_cast<KelClass*>(kelTableGetCurrent(classes, state));
    std::free(c->name);
    std::free(c);
  }
  std::free(state);
  kelTableFree(classes);
  classes = nullptr;
}

// Returns null for a missing name, before kelClassOpen, for a name already taken, or when memory
// runs out; an existing class is never replaced.
KelClass* kelClassRegister(const char* name, const char* format)
{
  if (!name || !classes || kelTableGet(classes, name))
    return nullptr;
  KelClass* c = static_cast<KelClass*>(std::calloc(1, sizeof(KelClass)));
  if (!c)
    return nullptr;
  c->name = copyText(name);
  if (!c->name)
  {
    std::free(c);
    return nullptr;
  }
  // Only the pointer is kept, so the format text must outlive the class, whereas the name is
  // copied.
  c->format = format;
  // Every slot except popup starts with a default, so a new class works as a plain canvas and
  // overrides just what it needs through kelClassSetMethod.
  c->setNaturalSize = kelClassDefaultSetNaturalSize;
  c->setCurrentSize = kelClassDefaultSetCurrentSize;
  c->getSize = kelClassDefaultGetSize;
  c->setPosition = kelClassDefaultSetPosition;
  c->create = kelClassDefaultCreate;
  c->destroy = kelClassDefaultDestroy;
  c->map = kelClassDefaultMap;
  c->unmap = kelClassDefaultUnmap;
  c->setAttr = kelClassDefaultSetAttribute;
  c->getAttr = kelClassDefaultGetAttribute;
  c->getDefaultAttr = kelClassDefaultGetDefault;
  c->popup = nullptr;
  kelTableSet(classes, c->name, c, 0);
  kelKovRegisterName(c->name, c);
  return c;
}

// Returns 0 on success and 1 for a null class, a null name or an unknown method; names are
// case-sensitive. A null fn is accepted and empties the slot, which the dispatch functions treat
// as doing nothing or returning 0 or null.
int kelClassSetMethod(KelClass* c, const char* m, KelMethod fn)
{
  if (!c || !m)
    return 1;
  if (!std::strcmp(m, "SETNATURALSIZE"))
    c->setNaturalSize = as<KelSetNaturalSizeMethod>(fn);
  else if (!std::strcmp(m, "SETCURRENTSIZE"))
    c->setCurrentSize = as<KelSetCurrentSizeMethod>(fn);
  else if (!std::strcmp(m, "GETSIZE"))
    c->getSize = as<KelGetSizeMethod>(fn);
  else if (!std::strcmp(m, "SETPOSITION"))
    c->setPosition = as<KelSetPositionMethod>(fn);
  else if (!std::strcmp(m, "CREATE"))
    c->create = as<KelCreateMethod>(fn);
  else if (!std::strcmp(m, "DESTROY"))
    c->destroy = as<KelDestroyMethod>(fn);
  else if (!std::strcmp(m, "MAP"))
    c->map = as<KelMapMethod>(fn);
  else if (!std::strcmp(m, "UNMAP"))
    c->unmap = as<KelUnmapMethod>(fn);
  else if (!std::strcmp(m, "SETATTR"))
    c->setAttr = as<KelSetAttrMethod>(fn);
  else if (!std::strcmp(m, "GETATTR"))
    c->getAttr = as<KelGetAttrMethod>(fn);
  else if (!std::strcmp(m, "GETDEFAULTATTR"))
    c->getDefaultAttr = as<KelGetDefaultMethod>(fn);
  else if (!std::strcmp(m, "POPUP"))
    c->popup = as<KelPopupMethod>(fn);
  else
    return 1;
  return 0;
}

// Null means either an unknown name or an empty slot. Cast the result back to the slot's own type
// before calling it.
KelMethod kelClassGetMethod(KelClass* c, const char* m)
{
  if (!c || !m)
    return nullptr;
  if (!std::strcmp(m, "SETNATURALSIZE"))
    return method(c->setNaturalSize);
  if (!std::strcmp(m, "SETCURRENTSIZE"))
    return method(c->setCurrentSize);
  if (!std::strcmp(m, "GETSIZE"))
    return method(c->getSize);
  if (!std::strcmp(m, "SETPOSITION"))
    return method(c->setPosition);
  if (!std::strcmp(m, "CREATE"))
    return method(c->create);
  if (!std::strcmp(m, "DESTROY"))
    return method(c->destroy);
  if (!std::strcmp(m, "MAP"))
    return method(c->map);
  if (!std::strcmp(m, "UNMAP"))
    return method(c->unmap);
  if (!std::strcmp(m, "SETATTR"))
    return method(c->setAttr);
  if (!std::strcmp(m, "GETATTR"))
    return method(c->getAttr);
  if (!std::strcmp(m, "GETDEFAULTATTR"))
    return method(c->getDefaultAttr);
  if (!std::strcmp(m, "POPUP"))
    return method(c->popup);
  return nullptr;
}

// Call this only after kelClassOpen, since the table is passed on untested.
KelClass* kelClassFind(const char* name)
{
  return static_cast<KelClass*>(kelTableGet(classes, name));
}

const char* kelClassGetName(KelClass* c)
{
  return c ? c->name : nullptr;
}

const char* kelClassGetFormat(KelClass* c)
{
  return c ? c->format : nullptr;
}

void kelClassFree(KelClass* c)
{
  if (!c)
    return;
  // The entry goes only if it leads to this very class, and before c->name, which is used for the
  // lookup, is freed. No element may still refer to the class through controlClass.
  if (classes && kelTableGet(classes, c->name) == c)
    kelTableRemove(classes, c->name);
  // The description language must not find a freed class under its name.
  kelKovUnregisterName(c->name, c);
  std::free(c->name);
  std::free(c);
}

KelElement* kelClassCreateElement(KelClass* c, void** args)
{
  if (!c || !c->create)
    return nullptr;
  KelElement* e = c->create(c, args);
  // The class is attached only after create returns, so calls dispatched on the element during its
  // creation still take the path of an element without a class.
  if (e)
    e->controlClass = c;
  return e;
}

// Default methods.

int kelClassDefaultSetNaturalSize(KelElement* e)
{
  int w = 0, h = 0;
  // The size is asked through the dispatcher, so a class that replaces only GETSIZE still gets its
  // own natural size here.
  kelCallGetSize(e, &w, &h);
  e->naturalWidth = w;
  e->naturalHeight = h;
  return static_cast<int>(e->expand);
}

void kelClassDefaultSetCurrentSize(KelElement* e, int width, int height)
{
  // Either bit of 0xC0 lets the width follow the offer, and either bit of 0x30 the height;
  // otherwise the natural size stands. With expand 0x40, natural 80 x 20 and offered 200 x 100,
  // the result is 200 x 20. The natural size must have been set beforehand.
  e->currentWidth = (e->expand & 0xC0) ? width : e->naturalWidth;
  e->currentHeight = (e->expand & 0x30) ? height : e->naturalHeight;
}

int kelClassDefaultGetSize(KelElement* e, int* width, int* height)
{
  return kelgtkCanvasSize(e, width, height);
}

int kelClassDefaultGetSizeFlags(KelElement* e, int* width, int* height)
{
  int flags = kelgtkCanvasSize(e, width, height);
  // Bits 1 and 2 add 0x40 and 0x20, which lie in the width and height masks of
  // kelClassDefaultSetCurrentSize: flags 3 become 0x63.
  if (flags & 1)
    flags |= 0x40;
  if (flags & 2)
    flags |= 0x20;
  return flags;
}

void kelClassDefaultSetPosition(KelElement*, int, int) {}

KelElement* kelClassDefaultCreate(KelClass*, void**)
{
  // A class without its own create method yields a canvas, and the arguments are ignored.
  return KelCanvas(kEmpty);
}

void kelClassDefaultDestroy(KelElement*) {}

int kelClassDefaultMap(KelElement* e, KelElement*)
{
  // The parent argument is unused; kelCallMap fills e->parent, if it was null, before it calls the
  // method.
  kelgtkCreateNative(e);
  return 0;
}

void kelClassDefaultUnmap(KelElement*) {}

void kelClassDefaultSetAttribute(KelElement* e, const char* name, const char* value)
{
  kelgtkAttributeChanged(e, name, value);
}

char* kelClassDefaultGetAttribute(KelElement* e, const char* name)
{
  return kelgtkGetAttribute(e, name);
}

char* kelClassDefaultGetDefault(KelElement* e, const char* name)
{
  return kelgtkGetDefault(e, name);
}

// Dispatch.

int kelCallSetNaturalSize(KelElement* e)
{
  if (!e)
    return 0;
  // A class takes over completely: with an empty slot the answer is 0, and the built-in layout is
  // not tried. The other dispatchers follow the same rule.
  if (e->controlClass)
    return e->controlClass->setNaturalSize ? e->controlClass->setNaturalSize(e) : 0;
  return kelLayoutNaturalSize(e);
}

void kelCallSetCurrentSize(KelElement* e, int width, int height)
{
  if (!e)
    return;
  if (e->controlClass)
  {
    if (e->controlClass->setCurrentSize)
      e->controlClass->setCurrentSize(e, width, height);
    return;
  }
  kelLayoutCurrentSize(e, width, height);
}

int kelCallGetSize(KelElement* e, int* width, int* height)
{
  if (!e)
    return 0;
  // With an empty slot, width and height stay unwritten, so callers should initialise them, as the
  // default natural-size method does.
  if (e->controlClass)
    return e->controlClass->getSize ? e->controlClass->getSize(e, width, height) : 0;
  return kelgtkNaturalSize(e, width, height);
}

void kelCallSetPosition(KelElement* e, int x, int y)
{
  if (!e)
    return;
  if (e->controlClass)
  {
    // The position is stored before the method runs, because the default setPosition is empty and
    // would leave it unrecorded.
    e->x = x;
    e->y = y;
    if (e->controlClass->setPosition)
      e->controlClass->setPosition(e, x, y);
    return;
  }
  kelLayoutPosition(e, x, y);
}

void kelCallDestroy(KelElement* e)
{
  // Elements without a class have nothing to do here, and the same holds for unmapping.
  if (e && e->controlClass && e->controlClass->destroy)
    e->controlClass->destroy(e);
}

void kelCallUnmap(KelElement* e)
{
  if (e && e->controlClass && e->controlClass->unmap)
    e->controlClass->unmap(e);
}

int kelCallMap(KelElement* e, KelElement* parent)
{
  if (!e)
    return 0;
  // A parent already set is kept, even if it differs from the one passed.
  if (!e->parent)
    e->parent = parent;
  if (e->controlClass)
    return e->controlClass->map ? e->controlClass->map(e, parent) : 0;
  return kelgtkMapUnder(e, parent);
}

void kelCallSetAttribute(KelElement* e, const char* name, const char* value)
{
  if (!e)
    return;
  if (e->controlClass)
  {
    // A class with an empty setAttr slot swallows the change; it does not reach the toolkit code
    // below.
    if (e->controlClass->setAttr)
      e->controlClass->setAttr(e, name, value);
    return;
  }
  kelgtkAttributeChanged(e, name, value);
}

char* kelCallGetAttribute(KelElement* e, const char* name)
{
  if (!e)
    return nullptr;
  if (e->controlClass)
    return e->controlClass->getAttr ? e->controlClass->getAttr(e, name) : nullptr;
  return kelgtkGetAttribute(e, name);
}

char* kelCallGetDefault(KelElement* e, const char* name)
{
  if (!e)
    return nullptr;
  if (e->controlClass)
    return e->controlClass->getDefaultAttr ? e->controlClass->getDefaultAttr(e, name) : nullptr;
  return kelgtkGetDefault(e, name);
}

int kelCallPopup(KelElement* e, int x, int y)
{
  if (!e)
    return 0;
  // Popup has no default method, so 0 is the answer until a class sets POPUP, just as for elements
  // without a class.
  if (e->controlClass)
    return e->controlClass->popup ? e->controlClass->popup(e, x, y) : 0;
  return 0;
}
