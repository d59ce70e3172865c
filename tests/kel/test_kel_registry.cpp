// Registries (callbacks, handle names, control classes), element constructors and the tree.
#include "KelCoreFixture.h"
#include "gtk/kelgtkint.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

// The registry tests tell these three functions apart by address and never call them. Their
// different return values keep the bodies distinct, so a linker that merges identical functions
// cannot give two of them one address.
int callbackA(KelElement*)
{
  return 1;
}
int callbackB(KelElement*)
{
  return 2;
}
int fallback(KelElement*)
{
  return 3;
}

class KelRegistry : public KelCoreFixture
{
};

// Shared log of the recording methods below, in call order. It is a global and outlives a test, so
// a test that compares it must clear it first.
std::vector<std::string> calls;

// The unusual result 0x40 lets a test see that the dispatcher hands back the method's own return
// value. Only the width is written; the height stays as it was.
int recSetNaturalSize(KelElement* e)
{
  calls.push_back("SETNATURALSIZE");
  e->naturalWidth = 11;
  return 0x40;
}
void recSetCurrentSize(KelElement*, int w, int h)
{
  calls.push_back("SETCURRENTSIZE " + std::to_string(w) + "x" + std::to_string(h));
}
// Writes through both pointers unconditionally, so a caller must pass two real ints. The fixed
// 30x40 is what the tests look for, both through kelCallGetSize and as the natural size the
// default method derives from GETSIZE.
int recGetSize(KelElement*, int* w, int* h)
{
  calls.push_back("GETSIZE");
  *w = 30;
  *h = 40;
  return 1;
}
void recSetPosition(KelElement* e, int x, int y)
{
  // The position is in the element before the method runs.
  calls.push_back("SETPOSITION " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(e->x) + "," +
                  std::to_string(e->y));
}
// A null args array and an array whose first entry is null both log as "-". The result is a plain
// user element: attaching the control class is left to the caller, which the test checks through
// e->controlClass.
KelElement* recCreate(KelClass*, void** args)
{
  calls.push_back(std::string("CREATE ") + (args && args[0] ? static_cast<const char*>(args[0]) : "-"));
  return KelUser();
}
// Frees nothing, so an element stays usable after kelCallDestroy and still needs KelDestroy.
void recDestroy(KelElement*)
{
  calls.push_back("DESTROY");
}
// Logs whether the parent pointer was already in the element on entry, which pins down that
// kelCallMap sets it before it runs the method.
int recMap(KelElement* e, KelElement* parent)
{
  calls.push_back(std::string("MAP ") + (e->parent == parent ? "parent-set" : "no-parent"));
  return 0;
}
void recUnmap(KelElement*)
{
  calls.push_back("UNMAP");
}
// The null check is needed because appending a null char pointer to a std::string is undefined; a
// removed attribute may arrive as null.
void recSetAttr(KelElement*, const char* name, const char* value)
{
  calls.push_back(std::string("SETATTR ") + name + "=" + (value ? value : "null"));
}
// Answers for "LIVE" alone. Null for any other name lets the look-up go on to the element's own
// table. The array is static because the pointer is used after the return.
char* recGetAttr(KelElement*, const char* name)
{
  static char live[] = "live";
  return std::strcmp(name, "LIVE") == 0 ? live : nullptr;
}
// Last stage of the look-up: it knows "DEFAULTED" only, so any other name ends in null.
char* recGetDefault(KelElement*, const char* name)
{
  static char def[] = "class-default";
  return std::strcmp(name, "DEFAULTED") == 0 ? def : nullptr;
}
int recPopup(KelElement*, int x, int y)
{
  calls.push_back("POPUP " + std::to_string(x) + "," + std::to_string(y));
  return 0;
}

// Erases the signature so that one setter can take every method. The compiler no longer checks
// anything here: a function must have exactly the signature the library casts back to for that
// method name, or calling it is undefined.
template <typename F>
KelMethod m(F f)
{
  return reinterpret_cast<KelMethod>(f);
}

// Registers a class that has a recording function for each method set below. If the name is
// already taken, registration gives null and so does this function, hence the ASSERT in its
// caller. The caller releases the class with kelClassFree.
KelClass* recordingClass(const char* name)
{
  KelClass* c = kelClassRegister(name, "n");
  kelClassSetMethod(c, "SETNATURALSIZE", m(recSetNaturalSize));
  kelClassSetMethod(c, "SETCURRENTSIZE", m(recSetCurrentSize));
  kelClassSetMethod(c, "GETSIZE", m(recGetSize));
  kelClassSetMethod(c, "SETPOSITION", m(recSetPosition));
  kelClassSetMethod(c, "CREATE", m(recCreate));
  kelClassSetMethod(c, "DESTROY", m(recDestroy));
  kelClassSetMethod(c, "MAP", m(recMap));
  kelClassSetMethod(c, "UNMAP", m(recUnmap));
  kelClassSetMethod(c, "SETATTR", m(recSetAttr));
  kelClassSetMethod(c, "GETATTR", m(recGetAttr));
  kelClassSetMethod(c, "GETDEFAULTATTR", m(recGetDefault));
  kelClassSetMethod(c, "POPUP", m(recPopup));
  return c;
}

// Collects the direct children in order. A null second argument asks for the first child, the
// previous child asks for the one after it, and null ends the walk. Each child's parent pointer is
// checked on the way, so a link that runs only one way fails here.
std::vector<KelElement*> children(KelElement* e)
{
  std::vector<KelElement*> v;
  for (KelElement* c = KelGetNextChild(e, nullptr); c; c = KelGetNextChild(e, c))
  {
    EXPECT_EQ(KelGetParent(c), e);
    v.push_back(c);
  }
  return v;
}

} // namespace

TEST_F(KelRegistry, Callbacks)
{
  EXPECT_EQ(KelSetFunction("a_act", callbackA), nullptr);
  EXPECT_EQ(KelSetFunction("a_act", callbackB), callbackA); // returns the previous one
  EXPECT_EQ(KelGetFunction("a_act"), callbackB);
  EXPECT_EQ(KelGetFunction("unknown"), nullptr);
  // The name of a look-up is recorded even when nothing was found under it.
  EXPECT_STREQ(kelGetLastFunctionName(), "unknown");

  // The function under this name answers for names that have none. From here on a failed look-up
  // gives fallback instead of null.
  KelSetFunction("kel-default", fallback);
  EXPECT_EQ(KelGetFunction("unknown"), fallback);
  EXPECT_EQ(KelGetFunction("kel-idle"), nullptr); // the idle slot has no fallback
  EXPECT_EQ(KelSetFunction("a_act", nullptr), callbackB);
  EXPECT_EQ(KelGetFunction("a_act"), fallback); // removed: falls back
  EXPECT_STREQ(kelGetLastFunctionName(), "a_act");

  // A null name stores nothing, and looking it up gives null even though a default is registered
  // by now.
  EXPECT_EQ(KelSetFunction(nullptr, callbackA), nullptr);
  EXPECT_EQ(KelGetFunction(nullptr), nullptr);
}

TEST_F(KelRegistry, HandleNames)
{
  KelElement* a = KelUser();
  KelElement* b = KelUser();
  // The setter answers with the element that held the name before, so null means the name was
  // free.
  EXPECT_EQ(KelSetHandleName("main", a), nullptr);
  EXPECT_EQ(KelGetHandle("main"), a);
  EXPECT_STREQ(KelGetName(a), "main");
  // The name moves to b: it answers the element it named before.
  EXPECT_EQ(KelSetHandleName("main", b), a);
  EXPECT_EQ(KelGetHandle("main"), b);
  EXPECT_STREQ(KelGetName(b), "main");
  EXPECT_EQ(KelGetName(a), nullptr);
  // Giving a the name that b's record owns (the text is copied before anything is freed).
  EXPECT_EQ(KelSetHandleName(KelGetName(b), a), b);
  EXPECT_EQ(KelGetHandle("main"), a);
  EXPECT_EQ(KelGetName(b), nullptr);

  // A second name for one element; destroying it leaves no name naming it.
  KelSetHandleName("alias", a);
  // An element can hold several names; the one given last is the one reported.
  EXPECT_STREQ(KelGetName(a), "alias");
  KelDestroy(a);
  EXPECT_EQ(KelGetHandle("main"), nullptr);
  EXPECT_EQ(KelGetHandle("alias"), nullptr);

  KelSetHandleName("b", b);
  // A null element removes the name and still answers with its former holder.
  EXPECT_EQ(KelSetHandleName("b", nullptr), b);
  EXPECT_EQ(KelGetHandle("b"), nullptr);
  EXPECT_EQ(KelGetName(b), nullptr);
  EXPECT_EQ(KelGetHandle(nullptr), nullptr);
  KelDestroy(b);
}

TEST_F(KelRegistry, ListingNamesAndDialogs)
{
  KelElement* d1 = KelDialog(nullptr);
  KelElement* d2 = KelDialog(nullptr);
  KelElement* u = KelUser();
  KelSetHandleName("d1", d1);
  KelSetHandleName("d2", d2);
  KelSetHandleName("u", u);

  char* names[5];
  // Fills the array with non-null garbage, so a null found in it later must have been written by
  // the call.
  std::memset(names, 0x7f, sizeof names);
  ASSERT_EQ(KelGetAllNames(names, 5), 3);
  EXPECT_EQ(names[3], nullptr); // fewer than asked for: a null follows
  // Compared as sets, so the test does not depend on the order in which names are listed.
  EXPECT_EQ((std::set<std::string>{names[0], names[1], names[2]}), (std::set<std::string>{"d1", "d2", "u"}));

  // Only names that belong to dialogs count, so "u" drops out. The array still holds three names
  // from the call before, which makes the null in names[2] proof of a fresh write.
  ASSERT_EQ(KelGetAllDialogs(names, 5), 2);
  EXPECT_EQ((std::set<std::string>{names[0], names[1]}), (std::set<std::string>{"d1", "d2"}));
  EXPECT_EQ(names[2], nullptr);

  char* two[2] = {nullptr, nullptr};
  // Three names exist but there is room for two: the result is the number stored, not the number
  // available.
  EXPECT_EQ(KelGetAllNames(two, 2), 2); // exactly full: no null written past the end
  // An address that is only compared, never followed. A count of zero must leave it as it is, and
  // a negative count is treated like zero.
  char* untouched = reinterpret_cast<char*>(0x1);
  EXPECT_EQ(KelGetAllNames(&untouched, 0), 0);
  EXPECT_EQ(untouched, reinterpret_cast<char*>(0x1));
  EXPECT_EQ(KelGetAllDialogs(&untouched, -1), 0);
  KelDestroy(d1);
  KelDestroy(d2);
  KelDestroy(u);
}

TEST_F(KelRegistry, ControlClassesAndTheirMethods)
{
  KelClass* c = recordingClass("Matrix");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(kelClassRegister("Matrix", nullptr), nullptr); // a second registration: null
  EXPECT_EQ(kelClassFind("Matrix"), c);
  EXPECT_STREQ(kelClassGetName(c), "Matrix");
  EXPECT_STREQ(kelClassGetFormat(c), "n");
  // The result 1 marks a refusal: the lower-case name is no known method, and on the next line
  // there is no class to set it in.
  EXPECT_EQ(kelClassSetMethod(c, "popup", m(recPopup)), 1); // method names match exactly
  EXPECT_EQ(kelClassSetMethod(nullptr, "POPUP", m(recPopup)), 1);
  EXPECT_EQ(kelClassGetMethod(c, "POPUP"), m(recPopup));
  EXPECT_EQ(kelClassGetMethod(c, "NOPE"), nullptr);

  calls.clear();
  // Arguments travel as an array closed by a null entry; recCreate reads the first one and logs
  // "CREATE arg".
  void* args[] = {const_cast<char*>("arg"), nullptr};
  KelElement* e = kelClassCreateElement(c, args);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->controlClass, c);
  // The control class's name wins over the class name of the user element that recCreate made.
  EXPECT_STREQ(kelGetClassName(e), "Matrix");

  KelElement* parent = KelUser();
  // From here to KelPopup each call must reach exactly one recording method. The log compared
  // below therefore checks both the arguments and the order.
  EXPECT_EQ(kelCallSetNaturalSize(e), 0x40);
  kelCallSetCurrentSize(e, 5, 6);
  int w = 0, h = 0;
  EXPECT_EQ(kelCallGetSize(e, &w, &h), 1);
  kelCallSetPosition(e, 7, 8);
  EXPECT_EQ(kelCallMap(e, parent), 0);
  kelCallUnmap(e);
  // Runs the DESTROY method alone. The element itself lives on, and the lines below keep using it
  // until KelDestroy.
  kelCallDestroy(e);
  KelSetAttribute(e, "VALUE", "3");
  EXPECT_EQ(KelPopup(e, -1, -5), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"CREATE arg", "SETNATURALSIZE", "SETCURRENTSIZE 5x6", "GETSIZE",
                                             "SETPOSITION 7,8 7,8", "MAP parent-set", "UNMAP", "DESTROY",
                                             "SETATTR VALUE=3", "POPUP -1,-5"}));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 40);
  EXPECT_EQ(e->parent, parent); // kelCallMap gave the element a parent (not a child link)
  EXPECT_EQ(parent->firstChild, nullptr);
  // Takes the one-sided link back before the elements are destroyed, as the parent's child list
  // does not hold e.
  e->parent = nullptr;

  // Look-up order: GETATTR, own table, GETDEFAULTATTR.
  KelSetAttribute(e, "LIVE", "stored");
  EXPECT_STREQ(KelGetAttribute(e, "LIVE"), "live");
  EXPECT_STREQ(KelGetAttribute(e, "VALUE"), "3");
  EXPECT_STREQ(KelGetAttribute(e, "DEFAULTED"), "class-default");
  EXPECT_EQ(KelGetAttribute(e, "CURSOR"), nullptr); // the class's default replaces the driver's
  EXPECT_STREQ(kelCallGetAttribute(e, "LIVE"), "live");
  EXPECT_STREQ(kelCallGetDefault(e, "DEFAULTED"), "class-default");

  // A class with a missing method does nothing for it.
  kelClassSetMethod(c, "SETATTR", nullptr);
  calls.clear();
  KelSetAttribute(e, "VALUE", "4");
  EXPECT_TRUE(calls.empty());
  EXPECT_STREQ(KelGetAttribute(e, "VALUE"), "4");

  // Creation by name, in any case, through the class's CREATE.
  calls.clear();
  KelElement* byName = KelCreate("Matrix");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->controlClass, c);
  EXPECT_EQ(calls, (std::vector<std::string>{"CREATE -"}));
  KelElement* withArgs = KelCreateWithArgs("Matrix", const_cast<char*>("x"), nullptr);
  // Only the last entry is looked at, because the log still holds "CREATE -" from the creation
  // before.
  EXPECT_EQ(calls.back(), "CREATE x");

  KelDestroy(e);
  KelDestroy(byName);
  KelDestroy(withArgs);
  KelDestroy(parent);
  // The class goes last: the elements made from it point to it through controlClass. Afterwards
  // its name can be neither found nor used to create.
  kelClassFree(c);
  EXPECT_EQ(kelClassFind("Matrix"), nullptr);
  EXPECT_EQ(KelCreate("Matrix"), nullptr);
  kelClassFree(nullptr);
}

TEST_F(KelRegistry, DefaultMethods)
{
  KelClass* c = kelClassRegister("gauge", nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(kelClassGetMethod(c, "POPUP"), nullptr);
  // A new class starts with defaults for some methods, such as this one, while others, such as
  // POPUP, stay null until they are set.
  EXPECT_EQ(kelClassGetMethod(c, "SETCURRENTSIZE"), m(kelClassDefaultSetCurrentSize));

  // The default CREATE makes a canvas with an empty action.
  KelElement* e = kelClassCreateElement(c, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->className, KEL_CLASS_CANVAS);
  EXPECT_STREQ(KelGetAttribute(e, "ACTION"), "");
  // className says canvas, but the name reported is that of the control class.
  EXPECT_STREQ(kelGetClassName(e), "gauge");
  EXPECT_EQ(KelPopup(e, 0, 0), 0); // no POPUP method

  // Current size: offered in the directions the element expands, natural in the others.
  struct Case
  {
    unsigned expand;
    int w, h;
  };
  // 0x40 or 0x80 gives the element the offered width, 0x10 or 0x20 the offered height. With
  // natural 10x20 and 100x200 on offer, 0x40 leads to 100x20, 0x20 to 10x200 and 0xF0 to 100x200;
  // with no bits it stays 10x20.
  for (const Case& k : {Case{0x00, 10, 20}, Case{0x40, 100, 20}, Case{0x80, 100, 20}, Case{0x20, 10, 200},
                        Case{0x10, 10, 200}, Case{0xF0, 100, 200}})
  {
    e->expand = k.expand;
    e->naturalWidth = 10;
    e->naturalHeight = 20;
    kelCallSetCurrentSize(e, 100, 200);
    EXPECT_EQ(e->currentWidth, k.w) << k.expand;
    EXPECT_EQ(e->currentHeight, k.h) << k.expand;
  }

  // Natural size from GETSIZE; the flags variant adds the expand bits of what it computed.
  kelClassSetMethod(c, "GETSIZE", m(recGetSize));
  e->expand = 0x30;
  // The default method takes 30x40 from GETSIZE as the natural size and answers with the element's
  // expand bits, here 0x30 unchanged.
  EXPECT_EQ(kelCallSetNaturalSize(e), 0x30);
  EXPECT_EQ(e->naturalWidth, 30);
  EXPECT_EQ(e->naturalHeight, 40);
  int w = 0, h = 0;
  EXPECT_EQ(kelClassDefaultGetSizeFlags(e, &w, &h), 0x63);
  // Only the sign is checked, since the computed size depends on the font in use.
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  KelDestroy(e);
  // The canvas's size came through the driver's font cache, which only the driver's close
  // empties; this test opens the core alone.
  kelgtkFontsClose();
}

TEST_F(KelRegistry, CreationByName)
{
  struct Case
  {
    const char* name;
    const char* cls;
  };
  // The names are in mixed case on purpose of the look-up: "HBOX", "Dialog" and "canvas" must all
  // be found whatever their case.
  const Case cases[] = {
    {"HBOX", KEL_CLASS_HBOX},     {"Dialog", KEL_CLASS_DIALOG}, {"canvas", KEL_CLASS_CANVAS},
    {"button", KEL_CLASS_BUTTON}, {"toggle", KEL_CLASS_TOGGLE}, {"label", KEL_CLASS_LABEL},
    {"frame", KEL_CLASS_FRAME},   {"list", KEL_CLASS_LIST},     {"multiline", KEL_CLASS_MULTILINE},
    {"text", KEL_CLASS_TEXT},     {"user", KEL_CLASS_USER},     {"fill", KEL_CLASS_FILL},
    {"separator", KEL_CLASS_SEPARATOR}, {"item", KEL_CLASS_ITEM}, {"zbox", KEL_CLASS_ZBOX},
    {"vbox", KEL_CLASS_VBOX},     {"menu", KEL_CLASS_MENU},     {"radio", KEL_CLASS_RADIO},
    {"submenu", KEL_CLASS_SUBMENU},
  };
  for (const Case& c : cases)
  {
    KelElement* e = KelCreate(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->className, c.cls) << c.name;
    // Created without arguments, so even the container classes must come out empty.
    EXPECT_EQ(e->firstChild, nullptr) << c.name;
    KelDestroy(e);
  }
  EXPECT_EQ(KelCreate("nonesuch"), nullptr);
  EXPECT_EQ(KelCreate(nullptr), nullptr);
  // Long names must end in null like any unknown name, on both sides of the step from 29 to 30
  // characters. The temporary string lives until the whole statement ends, so c_str() stays valid
  // during the call.
  EXPECT_EQ(KelCreate(std::string(30, 'a').c_str()), nullptr);
  EXPECT_EQ(KelCreate(std::string(29, 'a').c_str()), nullptr); // not registered

  KelElement* a = KelButton("a", nullptr);
  KelElement* b = KelButton("b", nullptr);
  // The variable argument list has no count, so the closing nullptr is what ends it. Leaving it
  // out would make the call read past its arguments.
  KelElement* box = KelCreateWithArgs("vbox", a, b, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(children(box), (std::vector<KelElement*>{a, b}));
  KelElement* menu = KelMenu(nullptr);
  // The single argument is taken as the child menu, not as a title, so TITLE stays unset.
  KelElement* sub = KelCreateWithArgs("submenu", menu, nullptr);
  EXPECT_EQ(sub->firstChild, menu);
  EXPECT_EQ(KelGetAttribute(sub, "TITLE"), nullptr);
  // Destroying a box destroys its children too; a, b and menu must not be destroyed again.
  KelDestroy(box);
  KelDestroy(sub);
}

TEST_F(KelRegistry, Constructors)
{
  KelElement* red = KelColor(255, 0, 0);
  EXPECT_EQ(red->className, KEL_CLASS_COLOR);
  // Asked for with a triple that is full in one component, a colour answers with its own value
  // there: 255 for red, 0 for blue.
  EXPECT_STREQ(KelGetAttribute(red, "255 0 0"), "255");
  EXPECT_STREQ(KelGetAttribute(red, "0 0 255"), "0");
  EXPECT_EQ(red->slot, -1);

  unsigned char pixels[6] = {0, 1, 2, 3, 4, 5};
  KelElement* img = KelImage(3, 2, pixels);
  // Changes the caller's buffer after creation. The element must still hold 0 as its first byte,
  // which shows that it keeps its own copy of the 3 x 2 = 6 bytes.
  pixels[0] = 9;
  EXPECT_STREQ(KelGetAttribute(img, "WIDTH"), "3");
  EXPECT_STREQ(KelGetAttribute(img, "HEIGHT"), "2");
  ASSERT_NE(kelGetElementData(img), nullptr);
  // Compared with memcmp and a length because the data starts with a zero byte, where a string
  // comparison would stop.
  EXPECT_EQ(std::memcmp(kelGetElementData(img), "\0\1\2\3\4\5", 6), 0);

  KelElement* label = KelLabel("Nome:");
  EXPECT_STREQ(KelGetAttribute(label, "TITLE"), "Nome:");
  EXPECT_STREQ(KelGetAttribute(label, "ALIGNMENT"), "ALEFT");
  KelElement* text = KelText("t_act");
  EXPECT_STREQ(KelGetAttribute(text, "ACTION"), "t_act");
  EXPECT_STREQ(KelGetAttribute(text, "ALIGNMENT"), "ALEFT");
  KelElement* ml = KelMultiLine(nullptr);
  EXPECT_EQ(KelGetAttribute(ml, "ACTION"), nullptr); // a null action stores nothing
  KelElement* button = KelButton("Ok", "ok_act");
  KelElement* toggle = KelToggle("Sim", "t_act");
  KelElement* radio = KelRadio(KelVbox(toggle, nullptr));
  // The radio is found through the box between it and the toggle, so the search goes up past the
  // direct parent. The button has no radio above it and gives null.
  EXPECT_EQ(kelFindRadio(toggle), radio);
  EXPECT_EQ(kelFindRadio(button), nullptr);
  KelElement* hbox = KelHbox(label, text, ml, nullptr);
  EXPECT_STREQ(KelGetAttribute(hbox, "ALIGNMENT"), "ATOP");
  KelElement* zbox = KelZbox(nullptr);
  EXPECT_STREQ(KelGetAttribute(zbox, "ALIGNMENT"), "NE");
  KelElement* key = KelKeyAction(315);
  // The key code itself is stored in the data pointer; it is a number and must never be followed
  // as an address.
  EXPECT_EQ(reinterpret_cast<intptr_t>(kelGetElementData(key)), 315);
  KelElement* vbox = KelVbox(hbox, button, radio, zbox, nullptr);
  // An array with nothing but its terminator, and further down no array at all: both make an empty
  // box.
  KelElement* list[] = {nullptr};
  KelElement* empty = KelHboxFromArray(list);
  EXPECT_EQ(empty->firstChild, nullptr);
  KelElement* noArray = KelVboxFromArray(nullptr);
  EXPECT_EQ(noArray->firstChild, nullptr);
  KelDestroy(noArray);

  // Takes the label, text, multiline, button, toggle, radio and both inner boxes with it. Only the
  // elements that were never given a parent are destroyed one by one below.
  KelDestroy(vbox);
  KelDestroy(red);
  KelDestroy(img);
  KelDestroy(key);
  KelDestroy(empty);
}

TEST_F(KelRegistry, TheElementTree)
{
  KelElement* a = KelButton("a", nullptr);
  KelElement* b = KelButton("b", nullptr);
  KelElement* c = KelButton("c", nullptr);
  KelElement* box = KelHbox(a, b, nullptr);
  // Success answers with the parent; a null on either side answers null and leaves the tree as it
  // was.
  EXPECT_EQ(KelAppend(box, c), box);
  EXPECT_EQ(children(box), (std::vector<KelElement*>{a, b, c}));
  EXPECT_EQ(kelGetLastChild(box), c);
  EXPECT_EQ(KelGetNextSibling(a), b);
  EXPECT_EQ(KelAppend(nullptr, c), nullptr);
  EXPECT_EQ(KelAppend(box, nullptr), nullptr);

  KelDetach(b);
  EXPECT_EQ(children(box), (std::vector<KelElement*>{a, c}));
  EXPECT_EQ(KelGetParent(b), nullptr);
  EXPECT_EQ(KelGetNextSibling(b), nullptr);
  KelDetach(b); // no parent: unchanged

  // Depth first, root excluded: an element, its children's subtrees, then its next siblings.
  KelElement* inner = KelVbox(b, nullptr);
  KelAppend(box, inner);
  std::vector<KelElement*> order;
  // kelFindDescendant is given lambdas without captures, so they cannot reach the local vector
  // directly. A static pointer needs no capture; it is valid only while this test runs and is set
  // again before use.
  static std::vector<KelElement*>* seen;
  seen = &order;
  auto none = [](KelElement*, KelElement* cand) {
    seen->push_back(cand);
    return 0;
  };
  // A callback result of 0 means "go on", so this search visits every descendant and ends in null.
  // A non-zero result stops it and gives the candidate, as isB shows.
  EXPECT_EQ(kelFindDescendant(box, none), nullptr);
  EXPECT_EQ(order, (std::vector<KelElement*>{a, c, inner, b}));
  // The box inside has no TITLE, and strcmp on null is undefined, hence the empty text in its
  // place.
  auto isB = [](KelElement*, KelElement* cand) { return std::strcmp(KelGetAttribute(cand, "TITLE") ? KelGetAttribute(cand, "TITLE") : "", "b") == 0 ? 1 : 0; };
  EXPECT_EQ(kelFindDescendant(box, isB), b);

  KelSetHandleName("b", b);
  KelDestroy(box); // the whole subtree, names with it
  EXPECT_EQ(KelGetHandle("b"), nullptr);
  KelDestroy(nullptr);
}

TEST_F(KelRegistry, DialogsAndMenus)
{
  KelElement* item = KelItem("Abrir", "abrir_act");
  KelElement* menu = KelMenu(KelSubmenu("Arquivo", KelMenu(item, nullptr)), nullptr);
  KelSetHandleName("menu_principal", menu);
  KelElement* button = KelButton("Ok", nullptr);
  KelElement* dialog = KelDialog(KelVbox(button, nullptr));
  EXPECT_EQ(KelGetDialog(button), dialog);
  EXPECT_EQ(KelGetDialog(dialog), dialog);
  // Going up from the item ends at the menu bar, which is no dialog's child. Only the MENU
  // attribute, which holds the bar's handle name, ties the two together.
  EXPECT_EQ(KelGetDialog(item), nullptr); // no dialog names the menu yet
  KelSetAttribute(dialog, "MENU", "menu_principal");
  EXPECT_EQ(KelGetDialog(item), dialog);
  KelElement* loose = KelHbox(KelButton("x", nullptr), nullptr);
  EXPECT_EQ(KelGetDialog(loose->firstChild), nullptr);

  // The open-dialog list: newest first, with one cursor.
  KelElement* second = KelDialog(nullptr);
  std::vector<KelElement*> listed;
  for (KelElement* d = kelDialogListFirst(); d; d = kelDialogListNext())
    listed.push_back(d);
  // Only the two newest entries are checked, so older dialogs further down the list do not matter.
  ASSERT_GE(listed.size(), 2u);
  EXPECT_EQ(listed[0], second);
  EXPECT_EQ(listed[1], dialog);
  // KelGetDialog inside an iteration leaves the iteration's cursor alone.
  EXPECT_EQ(kelDialogListFirst(), second);
  // This look-up has to go through the dialogs to find the one whose MENU names the bar. Were it
  // to move the shared cursor, the next call would not give dialog.
  EXPECT_EQ(KelGetDialog(item), dialog);
  EXPECT_EQ(kelDialogListNext(), dialog);

  KelDestroy(second); // leaves the list
  EXPECT_EQ(kelDialogListFirst(), dialog);
  KelElement* third = KelDialog(nullptr);
  // Takes the newest dialog off the list without destroying it. It is put back below before its
  // real KelDestroy.
  EXPECT_EQ(kelDialogListPop(), third);
  EXPECT_EQ(kelDialogListFirst(), dialog);
  kelDialogListAdd(third);

  KelDestroy(dialog);
  KelDestroy(third);
  // The menu bar is tied to the dialog by name only, so destroying the dialog did not destroy it.
  KelDestroy(menu);
  KelDestroy(loose);
}

TEST(KelVersionInfo, Texts)
{
  EXPECT_STREQ(KelVersion(), "1.4.0");
  EXPECT_STREQ(KelVersionDate(), "2004/11/15");
  // The same version as the text: 1 x 100000 + 4 x 1000 + 0 = 104000. The three values have to be
  // changed together.
  EXPECT_EQ(KelVersionNumber(), 104000);
}
