// Attributes: setting and forwarding, inheritance, defaults, typed readings, colours,
// attribute lists, listings and the global settings.
#include "KelCoreFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

// A control class that records what its SETATTR receives, and what the element's own table
// held for the name at that moment.
struct Forwarded
{
  std::string name;
  // Tells a removal from an empty text: value holds "" for a null pointer as well as for "".
  bool hasValue;
  std::string value;
  std::string inTable;
};
// One log shared by the recorder elements. recorderElement() empties it, so the indexes and counts
// in a test start from the latest call of that function.
std::vector<Forwarded> forwarded;

// Reads the element's own table rather than calling KelGetAttribute, which would also answer with
// an ancestor's value or a default and hide a missing entry. The texts are copied, so a caller
// changing its buffer later does not alter the record.
void recordSetAttr(KelElement* e, const char* name, const char* value)
{
  const char* own = static_cast<const char*>(kelTableGet(e->attributes, name));
  forwarded.push_back({name, value != nullptr, value ? value : "", own ? own : "<none>"});
}

// Registers the class only when the lookup fails, so it can be called from several tests whether
// or not the class is still registered.
KelElement* recorderElement()
{
  KelClass* c = kelClassFind("recorder");
  if (!c)
  {
    c = kelClassRegister("recorder", nullptr);
    kelClassSetMethod(c, "SETATTR", reinterpret_cast<KelMethod>(recordSetAttr));
  }
  forwarded.clear();
  return kelClassCreateElement(c, nullptr);
}

class KelAttributes : public KelCoreFixture
{
};

} // namespace

TEST_F(KelAttributes, SetForwardsAfterStoringAndNullRemoves)
{
  KelElement* e = recorderElement();
  ASSERT_NE(e, nullptr);
  // A writable array, not a literal: the test needs its address to compare and its contents to
  // change.
  char caller[] = "ARROW";
  KelSetAttribute(e, "CURSOR", caller);
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].name, "CURSOR");
  EXPECT_EQ(forwarded[0].value, "ARROW");
  EXPECT_EQ(forwarded[0].inTable, "ARROW"); // the setter runs with the value in the table
  // EXPECT_EQ on two char pointers compares addresses; EXPECT_STREQ would pass for a copy too.
  EXPECT_EQ(KelGetAttribute(e, "CURSOR"), caller); // pointer kept

  KelStoreAttribute(e, "TITLE", caller);
  // The buffer now reads "aRROW". TITLE was stored by copy and keeps "ARROW", while CURSOR still
  // points at this buffer.
  caller[0] = 'a';
  EXPECT_STREQ(KelGetAttribute(e, "TITLE"), "ARROW"); // private copy

  KelSetAttribute(e, "TITLE", nullptr);
  EXPECT_EQ(KelGetAttribute(e, "TITLE"), nullptr);
  // Three calls reached the setter: CURSOR set, TITLE stored and TITLE removed. Storing therefore
  // forwards just as setting does.
  ASSERT_EQ(forwarded.size(), 3u);
  EXPECT_FALSE(forwarded[2].hasValue);
  // The removal is forwarded after the entry has left the table, the same order as for a set.
  EXPECT_EQ(forwarded[2].inTable, "<none>");
  KelDestroy(e);

  // Null element or name: nothing, and no crash.
  KelSetAttribute(nullptr, "X", "1");
  KelElement* u = KelUser();
  KelSetAttribute(u, nullptr, "1");
  EXPECT_EQ(u->attributes->entryCount, 0u);
  KelDestroy(u);
  EXPECT_EQ(KelGetAttribute(nullptr, "X"), nullptr);
}

// Peels the lookup one layer at a time: the canvas's own "BUSY", then the dialog's "CROSS" reached
// through a box that has no CURSOR, then the default once neither holds a value.
TEST_F(KelAttributes, RemovedValueFallsThroughToAncestorsAndDefaults)
{
  KelElement* canvas = KelCanvas("draw");
  KelElement* box = KelVbox(canvas, nullptr);
  KelElement* dialog = KelDialog(box);
  KelSetAttribute(canvas, "CURSOR", "BUSY");
  EXPECT_STREQ(KelGetAttribute(canvas, "CURSOR"), "BUSY");
  KelSetAttribute(dialog, "CURSOR", "CROSS");
  KelSetAttribute(canvas, "CURSOR", nullptr);
  EXPECT_STREQ(KelGetAttribute(canvas, "CURSOR"), "CROSS");
  KelSetAttribute(dialog, "CURSOR", nullptr);
  EXPECT_STREQ(KelGetAttribute(canvas, "CURSOR"), "ARROW"); // the driver's default
  KelDestroy(dialog);
}

TEST_F(KelAttributes, SevenNamesDoNotInherit)
{
  KelElement* button = KelButton(nullptr, nullptr);
  KelElement* box = KelHbox(button, nullptr);
  KelElement* dialog = KelDialog(box);
  const char* notInherited[] = {"SIZE", "RASTERSIZE", "X", "Y", "VALUE", "TITLE", "ALIGNMENT"};
  for (const char* n : notInherited)
  {
    // The box is the button's direct parent, so an inheritable name set here would be found by
    // both getters below.
    KelSetAttribute(box, n, "on-the-box");
    EXPECT_EQ(KelGetAttribute(button, n), nullptr) << n;
    EXPECT_EQ(kelGetInheritedAttribute(button, n), nullptr) << n;
    EXPECT_EQ(kelIsInheritable(n), 0) << n;
  }
  // The list is compared without regard to case.
  EXPECT_EQ(kelIsInheritable("Title"), 0);
  EXPECT_EQ(kelIsInheritable("value"), 0);
  // A null name is not in the list, so it counts as inheritable instead of failing.
  EXPECT_EQ(kelIsInheritable(nullptr), 1);
  // Other names reach every descendant that has none of its own.
  KelSetAttribute(dialog, "FONT", "HELVETICA_NORMAL_8");
  KelSetAttribute(dialog, "BGCOLOR", "0 64 64");
  EXPECT_STREQ(KelGetAttribute(button, "FONT"), "Helvetica::8"); // recorded in its WINFONT form
  EXPECT_STREQ(kelGetInheritedAttribute(button, "BGCOLOR"), "0 64 64");
  KelSetAttribute(button, "BGCOLOR", "1 2 3");
  EXPECT_STREQ(KelGetAttribute(button, "BGCOLOR"), "1 2 3");
  // The button's own "1 2 3" hides the dialog's value for the button alone; its parent still reads
  // "0 64 64".
  EXPECT_STREQ(KelGetAttribute(box, "BGCOLOR"), "0 64 64");
  // Own attribute names match with regard to case.
  KelSetAttribute(button, "Visible", "NO");
  EXPECT_EQ(kelGetInheritedAttribute(button, "VISIBLE"), nullptr);
  KelDestroy(dialog);
}

TEST_F(KelAttributes, DefaultsOfTheDriver)
{
  KelElement* b = KelButton("b", nullptr);
  KelElement* f = KelFrame(b);
  // The last pair, "dx", shows that the defaults are found without regard to case, unlike names in
  // an element's own table.
  const std::pair<const char*, const char*> defaults[] = {
    {"ACTIVE", "YES"}, {"BORDER", "YES"}, {"CURSOR", "ARROW"}, {"NC", "32767"}, {"MULTIPLE", "NO"},
    {"SCROLLBAR", "NO"}, {"VERTICAL", "NO"}, {"POSX", "0.0"}, {"POSY", "0.0"}, {"MIN", "0.0"},
    {"XMIN", "0.0"}, {"YMIN", "0.0"}, {"MAX", "1.0"}, {"XMAX", "1.0"}, {"YMAX", "1.0"}, {"DX", "0.1"},
    {"DY", "0.1"}, {"dx", "0.1"},
  };
  for (const auto& d : defaults)
    EXPECT_STREQ(KelGetAttribute(b, d.first), d.second) << d.first;
  EXPECT_STREQ(KelGetAttribute(b, "EXPAND"), "NO");
  // This default depends on the class. The button sits inside this frame and still answers "NO",
  // so a default is not passed down as a set value is.
  EXPECT_STREQ(KelGetAttribute(f, "EXPAND"), "YES");
  KelElement* canvas = KelCanvas(nullptr);
  EXPECT_STREQ(KelGetAttribute(canvas, "BGCOLOR"), "TRANSPARENT");
  EXPECT_EQ(KelGetAttribute(b, "NO_SUCH_NAME"), nullptr);
  KelDestroy(f);
  KelDestroy(canvas);
}

TEST_F(KelAttributes, TypedReadings)
{
  KelElement* e = KelUser();
  struct IntCase
  {
    const char* value;
    int asInt;
    // 1 for yes or on, 0 for no or off, in either case of letters; -1 when the text is neither or
    // the attribute is missing.
    int boolean;
  };
  // The two readings differ on purpose-made cases: "yes" is true as a boolean but 0 as an integer,
  // since only upper-case "YES" and "ON" count as 1 there. Leading digits are enough for an
  // integer, so "12abc" gives 12, yet "42" is no boolean.
  const IntCase cases[] = {
    {"42", 42, -1},      {"12abc", 12, -1}, {"-7", -7, -1}, {"YES", 1, 1}, {"ON", 1, 1},  {"yes", 0, 1},
    {"On", 0, 1},        {"NO", 0, 0},      {"off", 0, 0},  {"maybe", 0, -1}, {"", 0, -1},
  };
  for (const IntCase& c : cases)
  {
    KelSetAttribute(e, "V", c.value);
    EXPECT_EQ(KelGetInt(e, "V"), c.asInt) << c.value;
    EXPECT_EQ(kelGetBoolean(e, "V"), c.boolean) << c.value;
  }
  EXPECT_EQ(KelGetInt(e, "MISSING"), 0);
  EXPECT_EQ(kelGetBoolean(e, "MISSING"), -1);

  KelSetAttribute(e, "F", "2.5");
  EXPECT_FLOAT_EQ(KelGetFloat(e, "F"), 2.5f);
  KelSetAttribute(e, "F", "abc");
  EXPECT_FLOAT_EQ(KelGetFloat(e, "F"), 0.0f);
  EXPECT_FLOAT_EQ(KelGetFloat(e, "MISSING"), 0.0f);

  KelSetAttribute(e, "RASTERSIZE", "256x260");
  EXPECT_EQ(KelGetInt(e, "RASTERSIZE"), 256);
  EXPECT_EQ(KelGetSecondInt(e, "RASTERSIZE"), 260);
  KelSetAttribute(e, "RASTERSIZE", "256");
  // Without an "x" and digits after it the second number is 0, which a caller cannot tell from a
  // written 0.
  EXPECT_EQ(KelGetSecondInt(e, "RASTERSIZE"), 0);
  KelSetAttribute(e, "RASTERSIZE", "256x");
  EXPECT_EQ(KelGetSecondInt(e, "RASTERSIZE"), 0);
  EXPECT_EQ(KelGetSecondInt(e, "MISSING"), 0);
  KelDestroy(e);
}

TEST_F(KelAttributes, Colours)
{
  unsigned r = 9, g = 9, b = 9;
  // The result is 0 but the outputs are set to white, so a 0 alone does not mean they were left
  // untouched.
  EXPECT_EQ(kelParseRGB("TRANSPARENT", &r, &g, &b), 0);
  EXPECT_EQ(r, 255u);
  EXPECT_EQ(g, 255u);
  EXPECT_EQ(b, 255u);
  EXPECT_EQ(kelParseRGB("0 64 64", &r, &g, &b), 1);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(g, 64u);
  EXPECT_EQ(b, 64u);
  EXPECT_EQ(kelParseRGB("300 1 2", &r, &g, &b), 1); // not clamped
  EXPECT_EQ(r, 300u);

  KelElement* teal = KelColor(0, 128, 128);
  // Asked for "255 0 0" the colour element answers its red component, and for "0 255 0" its green
  // one: 0 and 128 of 0 128 128.
  EXPECT_STREQ(KelGetAttribute(teal, "255 0 0"), "0");
  EXPECT_STREQ(KelGetAttribute(teal, "0 255 0"), "128");
  KelSetHandleName("teal", teal);
  EXPECT_EQ(kelParseRGB("teal", &r, &g, &b), 1);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(g, 128u);
  EXPECT_EQ(b, 128u);

  // Neither numbers nor a colour element: 0 and nothing set.
  r = g = b = 7;
  KelElement* notAColour = KelUser();
  KelSetHandleName("user", notAColour);
  EXPECT_EQ(kelParseRGB("user", &r, &g, &b), 0);
  EXPECT_EQ(kelParseRGB("nobody", &r, &g, &b), 0);
  EXPECT_EQ(kelParseRGB("1 2", &r, &g, &b), 0);
  EXPECT_EQ(kelParseRGB(nullptr, &r, &g, &b), 0);
  // Still 7 after four failures: "1 2" has a readable first number, but nothing is written unless
  // the whole colour is understood.
  EXPECT_EQ(r, 7u);

  KelElement* e = KelUser();
  KelSetAttribute(e, "BGCOLOR", "teal");
  EXPECT_EQ(KelGetRGB(e, "BGCOLOR", &r, &g, &b), 1);
  EXPECT_EQ(g, 128u);
  KelDestroy(e);
  KelDestroy(teal);
  KelDestroy(notAColour);
  EXPECT_EQ(kelParseRGB("teal", &r, &g, &b), 0); // the name went with the element
}

TEST_F(KelAttributes, AttributeLists)
{
  KelElement* e = recorderElement();
  EXPECT_EQ(KelSetAttributes(e, "ALIGNMENT=ATOP, GAP=2"), e);
  EXPECT_STREQ(KelGetAttribute(e, "ALIGNMENT"), "ATOP");
  EXPECT_STREQ(KelGetAttribute(e, "GAP"), "2");
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_EQ(forwarded[1].name, "GAP");
  EXPECT_EQ(forwarded[1].value, "2");

  // Blanks around "=" and a line break after a comma are skipped. Inside quotes the comma and "="
  // are plain text, so TITLE is one value and not the start of another pair.
  KelSetAttributes(e, "ACTIVE = YES, SIZE = 200x,\n TITLE=\"a, b = c\"");
  EXPECT_STREQ(KelGetAttribute(e, "ACTIVE"), "YES");
  EXPECT_STREQ(KelGetAttribute(e, "SIZE"), "200x");
  EXPECT_STREQ(KelGetAttribute(e, "TITLE"), "a, b = c");

  // A name alone leaves the attribute as it was and forwards a null value.
  forwarded.clear();
  KelSetAttributes(e, "GAP, MARGIN=");
  EXPECT_STREQ(KelGetAttribute(e, "GAP"), "2");
  EXPECT_EQ(KelGetAttribute(e, "MARGIN"), nullptr);
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_FALSE(forwarded[0].hasValue);
  EXPECT_FALSE(forwarded[1].hasValue);

  // Without a comma only the first name is set, to the last value.
  KelSetAttributes(e, "A=1 B=2");
  EXPECT_STREQ(KelGetAttribute(e, "A"), "2");
  EXPECT_EQ(KelGetAttribute(e, "B"), nullptr);

  // An unclosed quote ends the list at the end of the text.
  KelSetAttributes(e, "Q=\"open, R=1");
  EXPECT_STREQ(KelGetAttribute(e, "Q"), "open, R=1");
  EXPECT_EQ(KelGetAttribute(e, "R"), nullptr);

  // Unquoted UTF-8 values keep their letters; tokens keep at most 255 bytes.
  KelSetAttributes(e, "TITLE=\xc3\x93timo");
  EXPECT_STREQ(KelGetAttribute(e, "TITLE"), "\xc3\x93timo");
  std::string longValue(300, 'v');
  KelSetAttributes(e, ("LONG=" + longValue).c_str());
  // 300 bytes go in and 255 come out; the rest is dropped, not carried into another token.
  EXPECT_EQ(std::string(KelGetAttribute(e, "LONG")), std::string(255, 'v'));
  KelDestroy(e);
  EXPECT_EQ(KelSetAttributes(nullptr, "A=1"), nullptr);
}

TEST_F(KelAttributes, FormattedValuesAndListings)
{
  KelElement* e = KelUser();
  KelSetAttributeFormatted(e, "RASTERSIZE", "%dx%d", 256, 260);
  EXPECT_STREQ(KelGetAttribute(e, "RASTERSIZE"), "256x260");
  // A result beyond the old 32 KiB buffer is kept whole.
  std::string big(40000, 'x');
  KelSetAttributeFormatted(e, "BIG", "<%s>", big.c_str());
  EXPECT_EQ(std::string(KelGetAttribute(e, "BIG")), "<" + big + ">");
  // Formatting from the attribute's own stored text.
  KelSetAttributeFormatted(e, "RASTERSIZE", "%s!", KelGetAttribute(e, "RASTERSIZE"));
  // The argument points into the value being replaced, so the new text must be complete before the
  // old one is released.
  EXPECT_STREQ(KelGetAttribute(e, "RASTERSIZE"), "256x260!");
  KelDestroy(e);

  KelElement* l = KelUser();
  KelStoreAttribute(l, "A", "1");
  // WID is a pointer-valued name, so the listing must print the number 4096. Reading it as text
  // would follow a pointer to address 4096.
  KelSetAttribute(l, "WID", reinterpret_cast<const char*>(static_cast<uintptr_t>(4096)));
  std::string listing = KelGetAttributes(l);
  // Keys come in table order; check each entry and the separators.
  EXPECT_NE(listing.find("A=\"1\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("WID=\"4096\""), std::string::npos) << listing;
  // The order of the two entries is not fixed, so the length is compared: 5 + 1 + 10 = 16
  // characters leaves no room for a trailing separator.
  EXPECT_EQ(listing.size(), std::string("A=\"1\",WID=\"4096\"").size()) << listing;
  // A listing longer than 1 KiB is complete.
  for (int i = 0; i < 100; ++i)
    KelStoreAttribute(l, ("NAME" + std::to_string(i)).c_str(), "0123456789");
  listing = KelGetAttributes(l);
  EXPECT_NE(listing.find("NAME99=\"0123456789\""), std::string::npos);
  // The full listing has 2006 characters: 15 for A and WID, 1890 for the hundred NAME entries and
  // 101 commas. Losing a single NAME entry would bring it below the limit.
  EXPECT_GT(listing.size(), 2000u);
  KelDestroy(l);
  EXPECT_EQ(KelGetAttributes(nullptr), nullptr);
}

// Each call passes a value that may be the very pointer the table holds. Releasing the old text
// before copying or keeping the new one would leave the attribute reading freed memory.
TEST_F(KelAttributes, StoringTheOwnValueAgainIsSafe)
{
  KelElement* e = KelUser();
  KelStoreAttribute(e, "TITLE", "Janela");
  KelStoreAttribute(e, "TITLE", KelGetAttribute(e, "TITLE"));
  EXPECT_STREQ(KelGetAttribute(e, "TITLE"), "Janela");
  KelSetAttribute(e, "TITLE", KelGetAttribute(e, "TITLE"));
  EXPECT_STREQ(KelGetAttribute(e, "TITLE"), "Janela");
  kelStoreOwnAttribute(e, "TITLE", kelGetInheritedAttribute(e, "TITLE"));
  EXPECT_STREQ(KelGetAttribute(e, "TITLE"), "Janela");
  KelSetAttributes(e, "TITLE=Janela");
  EXPECT_STREQ(KelGetAttribute(e, "TITLE"), "Janela");
  // Pointer-valued names are never copied as texts.
  int object = 5;
  KelStoreAttribute(e, "HINSTANCE", reinterpret_cast<const char*>(&object));
  // Compares the address itself; the int behind it is no text, and a copy would give another
  // pointer.
  EXPECT_EQ(reinterpret_cast<int*>(KelGetAttribute(e, "HINSTANCE")), &object);
  KelDestroy(e);
}

TEST_F(KelAttributes, OwnAttributesTellNobody)
{
  KelElement* e = recorderElement();
  kelSetOwnAttribute(e, "KELWIN_IS_MAPPING", "YES");
  kelStoreOwnAttribute(e, "LISTSEL_KELWIN", "2");
  // A recorder is used because its log would show a call to SETATTR; both the set and the store
  // must leave it empty.
  EXPECT_TRUE(forwarded.empty());
  EXPECT_STREQ(kelGetInheritedAttribute(e, "KELWIN_IS_MAPPING"), "YES");
  kelSetOwnAttribute(e, "KELWIN_IS_MAPPING", nullptr);
  EXPECT_EQ(kelGetInheritedAttribute(e, "KELWIN_IS_MAPPING"), nullptr);
  KelDestroy(e);
}

TEST_F(KelAttributes, GlobalsAndLanguage)
{
  EXPECT_STREQ(KelGetLanguage(), "PORTUGUESE"); // set when the toolkit opens
  KelSetGlobal("PARENTDIALOG", "main");
  EXPECT_STREQ(KelGetGlobal("PARENTDIALOG"), "main");
  char buffer[] = "YES";
  KelStoreGlobal("LOCKLOOP", buffer);
  buffer[0] = 'N';
  EXPECT_STREQ(KelGetGlobal("LOCKLOOP"), "YES");
  KelSetGlobal("LOCKLOOP", nullptr);
  EXPECT_EQ(KelGetGlobal("LOCKLOOP"), nullptr);
  EXPECT_EQ(KelGetGlobal(nullptr), nullptr);
  KelSetLanguage("ENGLISH");
  EXPECT_STREQ(KelGetLanguage(), "ENGLISH");
  // Leaves the language as the test found it.
  KelSetLanguage("PORTUGUESE");
}

// A plain TEST, so no fixture opens the toolkit. It needs the toolkit to be closed when it runs:
// the global set here must be dropped, and the lookups must answer null.
TEST(KelGlobalsClosed, NothingBeforeTheToolkitOpens)
{
  KelSetGlobal("A", "1");
  EXPECT_EQ(KelGetGlobal("A"), nullptr);
  EXPECT_EQ(KelGetHandle("x"), nullptr);
  EXPECT_EQ(KelSetHandleName("x", nullptr), nullptr);
  EXPECT_EQ(KelGetFunction("x"), nullptr);
}

TEST(KelStrings, EqualWithoutRegardToCase)
{
  // Despite the name the result is an ordering, as with strcmp: 0 means equal, so using it
  // directly as a condition reads the wrong way round.
  EXPECT_EQ(kelStrEqualNoCase("Value", "VALUE"), 0);
  EXPECT_NE(kelStrEqualNoCase("VALUE", "VALUES"), 0);
  // Shows that letters are folded before ordering: by plain ASCII codes 'a' (97) would come after
  // 'B' (66).
  EXPECT_LT(kelStrEqualNoCase("a", "B"), 0);
  EXPECT_GT(kelStrEqualNoCase("c", "B"), 0);
  const char* same = "x";
  EXPECT_EQ(kelStrEqualNoCase(same, same), 0);
  EXPECT_EQ(kelIsPointerAttribute("WID"), 1);
  EXPECT_EQ(kelIsPointerAttribute("kelscript_object_table"), 1);
  EXPECT_EQ(kelIsPointerAttribute("VALUE"), 0);
  EXPECT_EQ(kelIsPointerAttribute(nullptr), 0);
}
