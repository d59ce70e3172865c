// KelClass: a control class. The toolkit's additional controls (and the driver's own file
// dialog and timer) define new kinds of element by a name, a creation-argument format and
// twelve methods that take the place of the toolkit's built-in behaviour for their elements.
#pragma once

struct KelElement;
struct KelClass;

typedef int (*KelSetNaturalSizeMethod)(KelElement* e);                 // returns expand flags
typedef void (*KelSetCurrentSizeMethod)(KelElement* e, int width, int height);
typedef int (*KelGetSizeMethod)(KelElement* e, int* width, int* height); // returns size flags
typedef void (*KelSetPositionMethod)(KelElement* e, int x, int y);
typedef KelElement* (*KelCreateMethod)(KelClass* c, void** args);
typedef void (*KelDestroyMethod)(KelElement* e);
typedef int (*KelMapMethod)(KelElement* e, KelElement* parent);
typedef void (*KelUnmapMethod)(KelElement* e);
typedef void (*KelSetAttrMethod)(KelElement* e, const char* name, const char* value);
typedef char* (*KelGetAttrMethod)(KelElement* e, const char* name);
typedef char* (*KelGetDefaultMethod)(KelElement* e, const char* name);
typedef int (*KelPopupMethod)(KelElement* e, int x, int y);

// A method as handed to kelClassSetMethod: any of the types above, cast to this one.
typedef void (*KelMethod)(void);

struct KelClass
{
  char* name;         // owned copy, matched as written
  const char* format; // creation-argument format for the description language (not copied)
  KelSetNaturalSizeMethod setNaturalSize;
  KelSetCurrentSizeMethod setCurrentSize;
  KelGetSizeMethod getSize;
  KelSetPositionMethod setPosition;
  KelCreateMethod create;
  KelDestroyMethod destroy;
  KelMapMethod map;
  KelUnmapMethod unmap;
  KelSetAttrMethod setAttr;
  KelGetAttrMethod getAttr;
  KelGetDefaultMethod getDefaultAttr;
  KelPopupMethod popup;
};

// Registry of control classes (created by KelOpen, freed by KelClose).
void kelClassOpen();
void kelClassClose();
KelClass* kelClassRegister(const char* name, const char* format);
int kelClassSetMethod(KelClass* c, const char* method, KelMethod fn);
KelMethod kelClassGetMethod(KelClass* c, const char* method);
KelClass* kelClassFind(const char* name);
const char* kelClassGetName(KelClass* c);
const char* kelClassGetFormat(KelClass* c);
void kelClassFree(KelClass* c);
KelElement* kelClassCreateElement(KelClass* c, void** args);

// The default methods a new class starts with; other classes' methods may call them too.
int kelClassDefaultSetNaturalSize(KelElement* e);
void kelClassDefaultSetCurrentSize(KelElement* e, int width, int height);
int kelClassDefaultGetSize(KelElement* e, int* width, int* height);
int kelClassDefaultGetSizeFlags(KelElement* e, int* width, int* height);
void kelClassDefaultSetPosition(KelElement* e, int x, int y);
KelElement* kelClassDefaultCreate(KelClass* c, void** args);
void kelClassDefaultDestroy(KelElement* e);
int kelClassDefaultMap(KelElement* e, KelElement* parent);
void kelClassDefaultUnmap(KelElement* e);
void kelClassDefaultSetAttribute(KelElement* e, const char* name, const char* value);
char* kelClassDefaultGetAttribute(KelElement* e, const char* name);
char* kelClassDefaultGetDefault(KelElement* e, const char* name);

// Method dispatch: the element's control-class method when it has a control class (nothing,
// 0 or null when that method is missing), otherwise the toolkit's built-in behaviour.
int kelCallSetNaturalSize(KelElement* e);
void kelCallSetCurrentSize(KelElement* e, int width, int height);
int kelCallGetSize(KelElement* e, int* width, int* height);
void kelCallSetPosition(KelElement* e, int x, int y);
void kelCallDestroy(KelElement* e);
void kelCallUnmap(KelElement* e);
int kelCallMap(KelElement* e, KelElement* parent);
void kelCallSetAttribute(KelElement* e, const char* name, const char* value);
char* kelCallGetAttribute(KelElement* e, const char* name);
char* kelCallGetDefault(KelElement* e, const char* name);
int kelCallPopup(KelElement* e, int x, int y);
