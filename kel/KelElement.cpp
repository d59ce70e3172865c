// KelElement: element records, their constructors, the element tree and the record accessors.
#include "KelElement.h"

#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

// Creates the elements of the interface, links them into trees and tears them down again. The
// public constructors are thin wrappers: those for childless elements mostly go through titled,
// those for containers through container, and creation by name picks a constructor or falls back
// to a registered control class. Parents reach their children through firstChild and nextSibling,
// so appending and unlinking walk that chain. An element added below a parent that already has a
// native handle gets its native side at once. Destruction runs the other way, from detaching
// through children, native object and registrations to the record itself, and that order matters.
const char KEL_CLASS_UNKNOWN[] = "unknown";
// A namespace-scope const has internal linkage in C++ unless declared extern first, as the header
// does. That gives each text one address for the whole program, which the comparisons by address
// depend on.
const char KEL_CLASS_COLOR[] = "color";
const char KEL_CLASS_IMAGE[] = "image";
const char KEL_CLASS_BUTTON[] = "button";
const char KEL_CLASS_CANVAS[] = "canvas";
const char KEL_CLASS_DIALOG[] = "dialog";
const char KEL_CLASS_FILL[] = "fill";
const char KEL_CLASS_FRAME[] = "frame";
const char KEL_CLASS_HBOX[] = "hbox";
const char KEL_CLASS_ITEM[] = "item";
const char KEL_CLASS_SEPARATOR[] = "separator";
const char KEL_CLASS_SUBMENU[] = "submenu";
const char KEL_CLASS_KEYACTION[] = "keyaction";
const char KEL_CLASS_LABEL[] = "label";
const char KEL_CLASS_LIST[] = "list";
const char KEL_CLASS_MENU[] = "menu";
const char KEL_CLASS_RADIO[] = "radio";
const char KEL_CLASS_TEXT[] = "text";
const char KEL_CLASS_TOGGLE[] = "toggle";
const char KEL_CLASS_VBOX[] = "vbox";
const char KEL_CLASS_ZBOX[] = "zbox";
const char KEL_CLASS_MULTILINE[] = "multiline";
const char KEL_CLASS_USER[] = "user";
const char KEL_CLASS_CONTROL[] = "control";

namespace
{

// Default alignments, stored by pointer.
const char kAlignTop[] = "ATOP";
const char kAlignLeft[] = "ALEFT";
const char kAlignNorthEast[] = "NE";

// Links the children in order below a new container.
KelElement* container(const char* className, KelElement** children, int count, const char* alignment)
{
  KelElement* e = kelNewElement();
  if (!e)
    return nullptr;
  KelElement* last = nullptr;
  for (int i = 0; i < count; ++i)
  {
    KelElement* c = children[i];
    if (!c)
      continue;
    c->parent = e;
    // Clears a link left from earlier use, so that the last child ends the chain.
    c->nextSibling = nullptr;
    if (last)
      last->nextSibling = c;
    else
      e->firstChild = c;
    last = c;
  }
  e->className = className;
  if (alignment)
    kelSetOwnAttribute(e, "ALIGNMENT", alignment);
  return e;
}

// Counts up to the terminating null. A null array counts as no children and gives an empty
// container, which is what KelCreate relies on when it passes no arguments.
KelElement* fromArray(const char* className, KelElement** children, const char* alignment)
{
  int n = 0;
  while (children && children[n])
    ++n;
  return container(className, children, n, alignment);
}

// Collects a null-terminated argument list into a heap array (terminated too).
KelElement* fromList(const char* className, KelElement* first, va_list ap, const char* alignment)
{
  int capacity = 8, n = 0;
  KelElement** list = static_cast<KelElement**>(std::malloc(capacity * sizeof(KelElement*)));
  if (!list)
    return nullptr;
  for (KelElement* c = first; c; c = va_arg(ap, KelElement*))
  {
    // Keeps one slot free for the terminator: with capacity 8 and seven elements stored, the
    // eighth first grows the array to 16.
    if (n + 1 >= capacity)
    {
      capacity *= 2;
      void* grown = std::realloc(list, capacity * sizeof(KelElement*));
      if (!grown)
      {
        // A failed realloc leaves the old block allocated, so it has to be freed here.
        std::free(list);
        return nullptr;
      }
      list = static_cast<KelElement**>(grown);
    }
    list[n++] = c;
  }
  list[n] = nullptr;
  KelElement* e = container(className, list, n, alignment);
  std::free(list);
  return e;
}

// The address of the parameter serves as an array of one. A null child gives count 0 and so an
// empty container.
KelElement* single(const char* className, KelElement* child)
{
  return container(className, &child, child ? 1 : 0, nullptr);
}

// An element with a title and an action, both stored as copies when given.
KelElement* titled(const char* className, const char* title, const char* action, const char* alignment)
{
  KelElement* e = kelNewElement();
  if (!e)
    return nullptr;
  e->className = className;
  if (title)
    kelStoreOwnAttribute(e, "TITLE", title);
  if (action)
    kelStoreOwnAttribute(e, "ACTION", action);
  if (alignment)
    kelSetOwnAttribute(e, "ALIGNMENT", alignment);
  return e;
}

// The chain is singly linked, so the predecessor is searched from the first child. With children
// A, B, C, unlinking B makes A point to C. Both links of e are cleared, while its own children
// stay below it.
void unlink(KelElement* e)
{
  KelElement* p = e->parent;
  if (!p)
    return;
  if (p->firstChild == e)
    p->firstChild = e->nextSibling;
  else
  {
    KelElement* c = p->firstChild;
    while (c && c->nextSibling != e)
      c = c->nextSibling;
    if (c)
      c->nextSibling = e->nextSibling;
  }
  e->nextSibling = nullptr;
  e->parent = nullptr;
}

// Predicate for kelDialogListFind: true when the dialog's MENU attribute is a name that resolves
// to this very menu element.
int namesMenu(KelElement* dialog, void* menu)
{
  return KelGetHandle(KelGetAttribute(dialog, "MENU")) == menu;
}

// The first creation argument as a child, or null when there is no array or it starts with its
// terminator.
KelElement* first(void** args)
{
  return args ? static_cast<KelElement*>(args[0]) : nullptr;
}

// Hooks sit in a fixed table and are called by KelDestroy in the order of registration.
const int kMaxFreeHooks = 16;
KelElementFreeHook freeHooks[kMaxFreeHooks];
int freeHookCount = 0;

// The images made and not yet destroyed. They belong to no tree: the application defines them
// under names that any dialog may show, and often keeps them to its end; those still alive when
// the toolkit closes are destroyed with it.
std::set<KelElement*>& liveImages()
{
  // Constructed on first use, so the set exists whenever the first image is made.
  static std::set<KelElement*> images;
  return images;
}

} // namespace

// calloc leaves the links, handle, sizes and data at zero; only the table, slot and className need
// other values. Returns null with nothing leaked when either allocation fails.
KelElement* kelNewElement(void)
{
  KelElement* e = static_cast<KelElement*>(std::calloc(1, sizeof(KelElement)));
  if (!e)
    return nullptr;
  e->attributes = kelTableCreateDefault(KEL_TABLE_STRING_KEYS);
  if (!e->attributes)
  {
    std::free(e);
    return nullptr;
  }
  e->slot = -1;
  e->className = KEL_CLASS_UNKNOWN;
  return e;
}

// Frees just the record, its attribute table and an image's pixels. It neither unlinks the element
// nor removes its registrations, so use KelDestroy for an element that is in use.
void kelFreeElementRecord(KelElement* e)
{
  if (!e)
    return;
  // data is freed for images alone, because for a key action it holds a number and not a pointer
  // to memory.
  if (e->className == KEL_CLASS_IMAGE)
    std::free(e->data);
  kelTableFree(e->attributes);
  std::free(e);
}

KelElement* KelColor(unsigned red, unsigned green, unsigned blue)
{
  KelElement* e = kelNewElement();
  if (!e)
    return nullptr;
  e->className = KEL_CLASS_COLOR;
  // Ten digits are enough for a 32-bit unsigned value, so 16 bytes suffice. The buffer is reused
  // for each channel because the stored attribute is a copy.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", red);
  kelStoreOwnAttribute(e, "255 0 0", buf);
  std::snprintf(buf, sizeof buf, "%u", green);
  kelStoreOwnAttribute(e, "0 255 0", buf);
  std::snprintf(buf, sizeof buf, "%u", blue);
  kelStoreOwnAttribute(e, "0 0 255", buf);
  return e;
}

// Copies the pixels, one byte each, so the caller keeps its own buffer: a 4 by 3 image takes 12
// bytes. Without pixels, or when the buffer can't be allocated, the element is still returned,
// with null data and dataSize 0.
KelElement* KelImage(unsigned width, unsigned height, const unsigned char* pixels)
{
  KelElement* e = kelNewElement();
  if (!e)
    return nullptr;
  e->className = KEL_CLASS_IMAGE;
  liveImages().insert(e);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", width);
  kelStoreOwnAttribute(e, "WIDTH", buf);
  std::snprintf(buf, sizeof buf, "%u", height);
  kelStoreOwnAttribute(e, "HEIGHT", buf);
  // Widened before multiplying, so that with a 64-bit size_t the product isn't cut to 32 bits.
  size_t n = static_cast<size_t>(width) * height;
  if (pixels && n > 0)
  {
    e->data = std::malloc(n);
    if (e->data)
    {
      std::memcpy(e->data, pixels, n);
      e->dataSize = n;
    }
  }
  return e;
}

KelElement* KelButton(const char* title, const char* action)
{
  return titled(KEL_CLASS_BUTTON, title, action, nullptr);
}

KelElement* KelCanvas(const char* action)
{
  return titled(KEL_CLASS_CANVAS, nullptr, action, nullptr);
}

// The dialog list is what KelGetDialog searches to get from a menu to its dialog; KelDestroy takes
// the entry out again.
KelElement* KelDialog(KelElement* child)
{
  KelElement* e = single(KEL_CLASS_DIALOG, child);
  kelDialogListAdd(e);
  return e;
}

KelElement* KelFill(void)
{
  return titled(KEL_CLASS_FILL, nullptr, nullptr, nullptr);
}

KelElement* KelFrame(KelElement* child)
{
  return single(KEL_CLASS_FRAME, child);
}

KelElement* KelUser(void)
{
  return titled(KEL_CLASS_USER, nullptr, nullptr, nullptr);
}

// The arguments must end with a null pointer, since fromList reads on until it meets one. A null
// first argument gives an empty box. The same holds for KelVbox, KelZbox and KelMenu.
KelElement* KelHbox(KelElement* child, ...)
{
  va_list ap;
  va_start(ap, child);
  KelElement* e = fromList(KEL_CLASS_HBOX, child, ap, kAlignTop);
  va_end(ap);
  return e;
}

KelElement* KelHboxFromArray(KelElement** children)
{
  return fromArray(KEL_CLASS_HBOX, children, kAlignTop);
}

KelElement* KelItem(const char* title, const char* action)
{
  return titled(KEL_CLASS_ITEM, title, action, nullptr);
}

KelElement* KelSubmenu(const char* title, KelElement* menu)
{
  KelElement* e = single(KEL_CLASS_SUBMENU, menu);
  if (e && title)
    kelStoreOwnAttribute(e, "TITLE", title);
  return e;
}

// The key code is stored in the data pointer itself, through intptr_t to match the pointer's
// width, so nothing is allocated for it.
KelElement* KelKeyAction(int keyCode)
{
  KelElement* e = titled(KEL_CLASS_KEYACTION, nullptr, nullptr, nullptr);
  if (e)
    e->data = reinterpret_cast<void*>(static_cast<intptr_t>(keyCode));
  return e;
}

KelElement* KelLabel(const char* title)
{
  return titled(KEL_CLASS_LABEL, title, nullptr, kAlignLeft);
}

KelElement* KelList(const char* action)
{
  return titled(KEL_CLASS_LIST, nullptr, action, nullptr);
}

KelElement* KelMenu(KelElement* item, ...)
{
  va_list ap;
  va_start(ap, item);
  KelElement* e = fromList(KEL_CLASS_MENU, item, ap, nullptr);
  va_end(ap);
  return e;
}

KelElement* KelMenuFromArray(KelElement** items)
{
  return fromArray(KEL_CLASS_MENU, items, nullptr);
}

KelElement* KelRadio(KelElement* child)
{
  return single(KEL_CLASS_RADIO, child);
}

KelElement* KelText(const char* action)
{
  return titled(KEL_CLASS_TEXT, nullptr, action, kAlignLeft);
}

KelElement* KelMultiLine(const char* action)
{
  return titled(KEL_CLASS_MULTILINE, nullptr, action, kAlignLeft);
}

KelElement* KelToggle(const char* title, const char* action)
{
  return titled(KEL_CLASS_TOGGLE, title, action, nullptr);
}

KelElement* KelSeparator(void)
{
  return titled(KEL_CLASS_SEPARATOR, nullptr, nullptr, nullptr);
}

KelElement* KelVbox(KelElement* child, ...)
{
  va_list ap;
  va_start(ap, child);
  KelElement* e = fromList(KEL_CLASS_VBOX, child, ap, kAlignLeft);
  va_end(ap);
  return e;
}

KelElement* KelVboxFromArray(KelElement** children)
{
  return fromArray(KEL_CLASS_VBOX, children, kAlignLeft);
}

KelElement* KelZbox(KelElement* child, ...)
{
  va_list ap;
  va_start(ap, child);
  KelElement* e = fromList(KEL_CLASS_ZBOX, child, ap, kAlignNorthEast);
  va_end(ap);
  return e;
}

KelElement* KelZboxFromArray(KelElement** children)
{
  return fromArray(KEL_CLASS_ZBOX, children, kAlignNorthEast);
}

// Built-in names match in any letter case and win over control classes of the same name. Only
// containers use args here; titles and actions start unset and have to be given as attributes. A
// null args makes an empty container.
KelElement* KelCreateFromArray(const char* className, void** args)
{
  if (!className)
    return nullptr;
  size_t len = std::strlen(className);
  // The longest name accepted has 29 characters, which with the terminator fills the buffer below;
  // the copy loop includes that terminator.
  if (len >= 30)
    return nullptr;
  char name[30];
  // tolower is defined only for unsigned char values and EOF, hence the cast for bytes above 127.
  for (size_t i = 0; i <= len; ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(className[i])));
  KelElement** children = reinterpret_cast<KelElement**>(args);

  if (!std::strcmp(name, "dialog"))
    return KelDialog(first(args));
  if (!std::strcmp(name, "canvas"))
    return KelCanvas(nullptr);
  if (!std::strcmp(name, "button"))
    return KelButton(nullptr, nullptr);
  if (!std::strcmp(name, "toggle"))
    return KelToggle(nullptr, nullptr);
  if (!std::strcmp(name, "label"))
    return KelLabel(nullptr);
  if (!std::strcmp(name, "frame"))
    return KelFrame(first(args));
  if (!std::strcmp(name, "list"))
    return KelList(nullptr);
  if (!std::strcmp(name, "multiline"))
    return KelMultiLine(nullptr);
  if (!std::strcmp(name, "text"))
    return KelText(nullptr);
  if (!std::strcmp(name, "user"))
    return KelUser();
  if (!std::strcmp(name, "fill"))
    return KelFill();
  if (!std::strcmp(name, "separator"))
    return KelSeparator();
  if (!std::strcmp(name, "item"))
    return KelItem(nullptr, nullptr);
  if (!std::strcmp(name, "hbox"))
    return KelHboxFromArray(children);
  if (!std::strcmp(name, "zbox"))
    return KelZboxFromArray(children);
  if (!std::strcmp(name, "vbox"))
    return KelVboxFromArray(children);
  if (!std::strcmp(name, "menu"))
    return KelMenuFromArray(children);
  if (!std::strcmp(name, "radio"))
    return KelRadio(first(args));
  if (!std::strcmp(name, "submenu"))
    return KelSubmenu(nullptr, first(args));

  // Registered names are matched as written, so the lower-case form is tried first and then the
  // caller's spelling, which finds a class registered with capitals.
  KelClass* c = kelClassFind(name);
  if (!c)
    c = kelClassFind(className);
  return c ? kelClassCreateElement(c, args) : nullptr;
}

KelElement* KelCreate(const char* className)
{
  return KelCreateFromArray(className, nullptr);
}

// Collects the arguments up to the first null pointer, which must be there to end the list.
KelElement* KelCreateWithArgs(const char* className, void* firstArg, ...)
{
  int capacity = 8, n = 0;
  void** args = static_cast<void**>(std::malloc(capacity * sizeof(void*)));
  if (!args)
    return nullptr;
  va_list ap;
  va_start(ap, firstArg);
  for (void* a = firstArg; a; a = va_arg(ap, void*))
  {
    if (n + 1 >= capacity)
    {
      capacity *= 2;
      void* grown = std::realloc(args, capacity * sizeof(void*));
      if (!grown)
      {
        va_end(ap);
        std::free(args);
        return nullptr;
      }
      args = static_cast<void**>(grown);
    }
    args[n++] = a;
  }
  va_end(ap);
  args[n] = nullptr;
  KelElement* e = KelCreateFromArray(className, args);
  // The array is gone after this call, so a control class's create method may keep the arguments
  // but not the args pointer.
  std::free(args);
  return e;
}

// Returns the parent, not the child, and null when either is missing. The child is linked before
// it is mapped, so mapping already finds its parent.
KelElement* KelAppend(KelElement* parent, KelElement* child)
{
  if (!parent || !child)
    return nullptr;
  child->nextSibling = nullptr;
  child->parent = parent;
  KelElement* last = kelGetLastChild(parent);
  if (last)
    last->nextSibling = child;
  else
    parent->firstChild = child;
  if (parent->nativeHandle)
    KelMap(child);
  return parent;
}

// Looks up the last child once and then carries it along, where repeated KelAppend calls would
// walk the chain each time. A null or empty array changes nothing.
KelElement* KelAppendArray(KelElement* parent, KelElement** children)
{
  if (!parent)
    return nullptr;
  KelElement* last = kelGetLastChild(parent);
  KelElement* first = nullptr;
  for (KelElement** c = children; c && *c; ++c)
  {
    (*c)->nextSibling = nullptr;
    (*c)->parent = parent;
    if (last)
      last->nextSibling = *c;
    else
      parent->firstChild = *c;
    last = *c;
    if (!first)
      first = *c;
  }
  if (!first || !parent->nativeHandle)
    return parent;
  // The new children stand at the end of the chain, so walking from first covers exactly those.
  // Menu entries go to the driver in one call, other children are mapped one by one.
  if (parent->className == KEL_CLASS_MENU)
    kelgtkMenuAddEntries(parent, first);
  else
    for (KelElement* c = first; c; c = c->nextSibling)
      KelMap(c);
  return parent;
}

// Takes the element out of its tree and drops its native object, but keeps the record and its
// subtree. An element without a parent is left alone, native object included.
void KelDetach(KelElement* e)
{
  if (!e || !e->parent)
    return;
  unlink(e);
  if (e->nativeHandle)
    kelgtkDestroyNative(e);
}

void KelDestroy(KelElement* e)
{
  if (!e)
    return;
  // Detaching first keeps the parent from pointing at a freed record. It also ends the loop below,
  // as each destroyed child moves firstChild on to the next.
  KelDetach(e);
  while (e->firstChild)
    KelDestroy(e->firstChild); // each child detaches itself first
  // Reached with a handle by a root such as a mapped dialog, which KelDetach skips for want of a
  // parent.
  if (e->nativeHandle)
    kelgtkDestroyNative(e);
  else if (e->controlClass)
    kelCallDestroy(e); // never mapped: its class still lets go of its record
  if (e->className == KEL_CLASS_DIALOG)
    kelDialogListRemove(e);
  if (e->className == KEL_CLASS_IMAGE)
    liveImages().erase(e);
  kelRemoveNamesOf(e);
  kelgtkElementFreed(e);
  // Hooks run while the record and its attributes can still be read, but by now the element has no
  // parent and no children.
  for (int i = 0; i < freeHookCount; ++i)
    freeHooks[i](e);
  kelFreeElementRecord(e);
}

void kelDestroyLiveImages(void)
{
  // Works on a copy, because KelDestroy erases each image from the live set and would invalidate
  // an iterator over it.
  const std::set<KelElement*> images = liveImages();
  for (KelElement* image : images)
    KelDestroy(image);
  liveImages().clear();
}

// A hook added twice is kept once, so it runs once per element. Null is ignored, and so is a new
// hook when the table is full.
void kelAddElementFreeHook(KelElementFreeHook hook)
{
  if (!hook)
    return;
  for (int i = 0; i < freeHookCount; ++i)
  {
    if (freeHooks[i] == hook)
      return;
  }
  if (freeHookCount < kMaxFreeHooks)
    freeHooks[freeHookCount++] = hook;
}

KelElement* KelGetParent(KelElement* e)
{
  return e ? e->parent : nullptr;
}

KelElement* KelGetNextSibling(KelElement* e)
{
  return e ? e->nextSibling : nullptr;
}

KelElement* kelGetFirstChild(KelElement* e)
{
  return e ? e->firstChild : nullptr;
}

// Iteration step: pass a null child to start, then the previous result until null comes back.
// Fetch the next child before destroying the current one.
KelElement* KelGetNextChild(KelElement* parent, KelElement* child)
{
  if (!parent)
    return nullptr;
  return child ? child->nextSibling : parent->firstChild;
}

KelElement* kelGetLastChild(KelElement* e)
{
  if (!e)
    return nullptr;
  KelElement* c = e->firstChild;
  while (c && c->nextSibling)
    c = c->nextSibling;
  return c;
}

// Climbs to the root of the tree. A menu is not a child of its dialog, so when the root is a menu
// the dialog is found through its MENU attribute. Other roots, such as a box not yet placed in a
// dialog, give null.
KelElement* KelGetDialog(KelElement* e)
{
  if (!e)
    return nullptr;
  KelElement* root = e;
  while (root->parent)
    root = root->parent;
  if (root->className == KEL_CLASS_DIALOG)
    return root;
  if (root->className != KEL_CLASS_MENU)
    return nullptr;
  // Searched without the list's shared cursor, so a caller may be iterating the list.
  return kelDialogListFind(namesMenu, root);
}

// The search starts with e itself, so a radio element finds itself; with nested ones the nearest
// wins.
KelElement* kelFindRadio(KelElement* e)
{
  for (; e; e = e->parent)
  {
    if (e->className == KEL_CLASS_RADIO)
      return e;
  }
  return nullptr;
}

namespace
{

// Depth first, parents before their children: for a root holding A with child B, then C, the order
// is A, B, C. The predicate gets the original root at every depth, and the root itself isn't
// tested.
KelElement* findBelow(KelElement* root, KelElement* e, int (*predicate)(KelElement*, KelElement*))
{
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    if (predicate(root, c))
      return c;
    KelElement* found = findBelow(root, c, predicate);
    if (found)
      return found;
  }
  return nullptr;
}

} // namespace

KelElement* kelFindDescendant(KelElement* root, int (*predicate)(KelElement* root, KelElement* candidate))
{
  if (!root || !predicate)
    return nullptr;
  return findBelow(root, root, predicate);
}

// An element of a control class reports its registered name, so this text can't be compared by
// address with the KEL_CLASS_ texts.
const char* kelGetClassName(KelElement* e)
{
  if (!e)
    return nullptr;
  return e->controlClass ? e->controlClass->name : e->className;
}

// From here on the accessors read and write the record directly, so e must not be null.
void* kelGetElementData(KelElement* e)
{
  return e->data;
}

void* kelGetNativeHandle(KelElement* e)
{
  return e->nativeHandle;
}

// Only records the handle; it neither creates nor destroys a native object. Like the other setters
// it returns e, so calls can be nested.
KelElement* kelSetNativeHandle(KelElement* e, void* handle)
{
  e->nativeHandle = handle;
  return e;
}

int kelGetX(KelElement* e)
{
  return e->x;
}

KelElement* kelSetX(KelElement* e, int x)
{
  e->x = x;
  return e;
}

int kelGetY(KelElement* e)
{
  return e->y;
}

KelElement* kelSetY(KelElement* e, int y)
{
  e->y = y;
  return e;
}

int kelGetNaturalWidth(KelElement* e)
{
  return e->naturalWidth;
}

KelElement* kelSetNaturalWidth(KelElement* e, int w)
{
  e->naturalWidth = w;
  return e;
}

int kelGetNaturalHeight(KelElement* e)
{
  return e->naturalHeight;
}

KelElement* kelSetNaturalHeight(KelElement* e, int h)
{
  e->naturalHeight = h;
  return e;
}

int kelGetCurrentWidth(KelElement* e)
{
  return e->currentWidth;
}

KelElement* kelSetCurrentWidth(KelElement* e, int w)
{
  e->currentWidth = w;
  return e;
}

int kelGetCurrentHeight(KelElement* e)
{
  return e->currentHeight;
}

KelElement* kelSetCurrentHeight(KelElement* e, int h)
{
  e->currentHeight = h;
  return e;
}
