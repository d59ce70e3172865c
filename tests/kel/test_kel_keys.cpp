// Key codes: the names of the codes, and GDK key values with modifiers turned into codes.
#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <string>

TEST(KelKeyNames, TableAndEdgeCases)
{
  EXPECT_EQ(kelKeyTableSize(), 256);
  struct Case
  {
    int code;
    const char* name;
  };
  const Case cases[] = {
    {8, "K_BS"},      {9, "K_TAB"},      {13, "K_CR"},       {27, "K_ESC"},    {32, "K_SP"},
    {33, "K_exclam"}, {59, "K_semicolon "}, {64, "K_at"},   {126, "K_tilde"}, {327, "K_HOME"},
    {315, "K_F1"},    {389, "K_F11"},    {390, "K_F12"},     {340, "K_sF1"},   {375, "K_cHOME"},
    {286, "K_mA"},    {304, "K_mB"},     {300, "K_mZ"},      {1, "K_cA"},      {26, "K_cZ"},
    {65, "K_A"},      {122, "K_z"},      {48, "K_0"},        {385, "K_m0"},    {376, "K_m1"},
    {384, "K_m9"},    {324, "K_F10"},    {349, "K_sF10"},    {359, "K_cF10"},  {369, "K_mF10"},
    {396, "K_mF12"},  {332, "K_MIDDLE"}, {399, "K_cMIDDLE"}, {326, "K_PAUSE"}, {465, "K_cSP"},
    {421, "K_mTAB"},  {419, "K_mDEL"},   {270, "K_sCR"},
  };
  for (const Case& c : cases)
  {
    EXPECT_STREQ(kelKeyName(c.code), c.name) << c.code;
    EXPECT_EQ(kelKeyCode(c.name), c.code) << c.name;
  }
  // Codes that no row names are their own one-character text.
  EXPECT_STREQ(kelKeyName(200), "\xc8");
  // Names without a row answer their first character.
  EXPECT_EQ(kelKeyCode("K_semicolon"), 'K');
  EXPECT_EQ(kelKeyCode("x"), 'x');
  EXPECT_EQ(kelKeyCode("K_ANY"), 'K');
  EXPECT_EQ(kelKeyCode(nullptr), 0);
}

TEST(KelKeyNames, EveryCodeIsNamedByItsFirstRow)
{
  // 8 is "K_BS", not "K_cH"; 9 "K_TAB" not "K_cI"; 13 "K_CR" not "K_cM".
  EXPECT_STREQ(kelKeyName(8), "K_BS");
  EXPECT_EQ(kelKeyCode("K_cH"), 8);
  EXPECT_EQ(kelKeyCode("K_cI"), 9);
  EXPECT_EQ(kelKeyCode("K_cM"), 13);
}

TEST(KelKeyTranslation, GdkKeysWithModifiers)
{
  const unsigned S = GDK_SHIFT_MASK, C = GDK_CONTROL_MASK, A = GDK_MOD1_MASK, L = GDK_LOCK_MASK;
  struct Case
  {
    unsigned keyval, state;
    int code;
    const char* name;
  };
  const Case cases[] = {
    // Letters follow the case GDK reports (Shift and Caps Lock already applied).
    {GDK_KEY_a, 0, 97, "K_a"},
    {GDK_KEY_A, S, 65, "K_A"},
    {GDK_KEY_A, L, 65, "K_A"},     // Caps Lock with a
    {GDK_KEY_a, L | S, 97, "K_a"}, // Caps Lock with Shift and a
    {GDK_KEY_a, C, 1, "K_cA"},
    {GDK_KEY_A, C | S, 1, "K_cA"},
    {GDK_KEY_z, C, 26, "K_cZ"},
    {GDK_KEY_a, A, 286, "K_mA"},
    {GDK_KEY_q, A | C, 272, "K_mQ"}, // Alt decides first
    // Digits and punctuation: the character the layout types.
    {GDK_KEY_1, 0, 49, "K_1"},
    {GDK_KEY_exclam, S, 33, "K_exclam"},
    {GDK_KEY_1, L, 49, "K_1"}, // Caps Lock leaves digits alone
    {GDK_KEY_1, A, 376, "K_m1"},
    {GDK_KEY_0, A, 385, "K_m0"},
    {GDK_KEY_1, C, 0, ""},
    {GDK_KEY_semicolon, 0, 59, "K_semicolon "},
    {GDK_KEY_colon, S, 58, "K_colon"},
    {GDK_KEY_quotedbl, S, 34, "K_quotedbl"},
    {GDK_KEY_bracketleft, 0, 91, "K_bracketleft"},
    {GDK_KEY_asciitilde, S, 126, "K_tilde"},
    // Special keys.
    {GDK_KEY_BackSpace, 0, 8, "K_BS"},
    {GDK_KEY_Tab, 0, 9, "K_TAB"},
    {GDK_KEY_ISO_Left_Tab, S, 271, "K_sTAB"},
    {GDK_KEY_Tab, C, 404, "K_cTAB"},
    {GDK_KEY_Return, 0, 13, "K_CR"},
    {GDK_KEY_KP_Enter, S, 270, "K_sCR"},
    {GDK_KEY_Return, C, 0, ""},
    {GDK_KEY_Escape, 0, 27, "K_ESC"},
    {GDK_KEY_space, 0, 32, "K_SP"},
    {GDK_KEY_space, S, 464, "K_sSP"},
    {GDK_KEY_space, C, 465, "K_cSP"},
    {GDK_KEY_Home, 0, 327, "K_HOME"},
    {GDK_KEY_Home, C, 375, "K_cHOME"},
    {GDK_KEY_Home, S, 456, "K_sHOME"},
    {GDK_KEY_Home, L, 327, "K_HOME"}, // Caps Lock is not Shift for the other keys
    {GDK_KEY_KP_Home, 0, 327, "K_HOME"},
    {GDK_KEY_Up, A, 408, "K_mUP"},
    {GDK_KEY_Page_Up, 0, 329, "K_PGUP"},
    {GDK_KEY_Page_Down, C, 374, "K_cPGDN"},
    {GDK_KEY_Left, S, 459, "K_sLEFT"},
    {GDK_KEY_Right, C, 372, "K_cRIGHT"},
    {GDK_KEY_End, 0, 335, "K_END"},
    {GDK_KEY_Down, 0, 336, "K_DOWN"},
    {GDK_KEY_Insert, 0, 338, "K_INS"},
    {GDK_KEY_Delete, 0, 339, "K_DEL"},
    {GDK_KEY_KP_Delete, C, 403, "K_cDEL"},
    {GDK_KEY_Delete, S, 0, ""},
    {GDK_KEY_KP_Begin, 0, 332, "K_MIDDLE"},
    {GDK_KEY_Pause, 0, 326, "K_PAUSE"},
    {GDK_KEY_F1, 0, 315, "K_F1"},
    {GDK_KEY_F1, S, 340, "K_sF1"},
    {GDK_KEY_F1, C, 350, "K_cF1"},
    {GDK_KEY_F1, A, 360, "K_mF1"},
    {GDK_KEY_F10, S, 349, "K_sF10"},
    {GDK_KEY_F11, 0, 389, "K_F11"},
    {GDK_KEY_F12, A, 396, "K_mF12"},
    {GDK_KEY_KP_5, 0, 53, "K_5"},
    {GDK_KEY_KP_0, A, 385, "K_m0"},
    {GDK_KEY_KP_Multiply, 0, 42, "K_asterisk"},
    {GDK_KEY_KP_Add, S, 0, ""},
    {GDK_KEY_KP_Divide, 0, 47, "K_slash"},
    // Keys without a code.
    {GDK_KEY_Shift_L, S, 0, ""},
    {GDK_KEY_eacute, 0, 0, ""},
  };
  for (const Case& c : cases)
  {
    const int code = kelgtkTranslateKey(c.keyval, c.state);
    EXPECT_EQ(code, c.code) << gdk_keyval_name(c.keyval) << " state " << c.state;
    if (code)
    {
      EXPECT_STREQ(kelKeyName(code), c.name) << gdk_keyval_name(c.keyval);
    }
  }
}
