// Key codes and their names. A key code is the character code of a printable character, 8, 9,
// 13, 27 or 32 for backspace, tab, Enter, Escape and space, 1 to 26 for Control with a letter,
// and 256 plus the PC extended key code for every other key and combination.
#include "kelcore.h"

#include <string>
#include <vector>

const int kelKeyAltLetterCodes[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279, 292, 293, 294, 306,
                                      305, 280, 281, 272, 275, 287, 276, 278, 303, 273, 301, 277, 300};

namespace
{

struct Row
{
  std::string name;
  int code;
};

// The table of key names in its search order: a code's name is the first row with that code.
const std::vector<Row>& table()
{
  static const std::vector<Row> rows = [] {
    std::vector<Row> r = {
      {"K_exclam", 33}, {"K_quotedbl", 34}, {"K_numbersign", 35}, {"K_dollar", 36}, {"K_percent", 37},
      {"K_ampersand", 38}, {"K_quoteright", 39}, {"K_parentleft", 40}, {"K_parentright", 41},
      {"K_asterisk", 42}, {"K_plus", 43}, {"K_comma", 44}, {"K_minus", 45}, {"K_period", 46},
      {"K_slash", 47}, {"K_colon", 58},
      {"K_semicolon ", 59}, // the name carries a trailing blank; callbacks are attached under it
      {"K_less", 60}, {"K_equal", 61}, {"K_greater", 62}, {"K_question", 63}, {"K_bracketleft", 91},
      {"K_backslash", 92}, {"K_bracketright", 93}, {"K_circum", 94}, {"K_underscore", 95},
      {"K_quoteleft", 96}, {"K_at", 64}, {"K_braceleft", 123}, {"K_bar", 124}, {"K_braceright", 125},
      {"K_tilde", 126},
      {"K_ESC", 27}, {"K_BS", 8}, {"K_PAUSE", 326}, {"K_CR", 13}, {"K_sCR", 270}, {"K_SP", 32},
      {"K_sSP", 464}, {"K_cSP", 465}, {"K_TAB", 9}, {"K_sTAB", 271}, {"K_cTAB", 404}, {"K_mTAB", 421},
      {"K_HOME", 327}, {"K_sHOME", 456}, {"K_cHOME", 375}, {"K_mHOME", 407},
      {"K_UP", 328}, {"K_sUP", 457}, {"K_cUP", 397}, {"K_mUP", 408},
      {"K_PGUP", 329}, {"K_sPGUP", 458}, {"K_cPGUP", 388}, {"K_mPGUP", 409},
      {"K_LEFT", 331}, {"K_sLEFT", 459}, {"K_cLEFT", 371}, {"K_mLEFT", 411},
      {"K_RIGHT", 333}, {"K_sRIGHT", 460}, {"K_cRIGHT", 372}, {"K_mRIGHT", 413},
      {"K_END", 335}, {"K_sEND", 461}, {"K_cEND", 373}, {"K_mEND", 415},
      {"K_DOWN", 336}, {"K_sDOWN", 462}, {"K_cDOWN", 401}, {"K_mDOWN", 416},
      {"K_PGDN", 337}, {"K_sPGDN", 463}, {"K_cPGDN", 374}, {"K_mPGDN", 417},
      {"K_INS", 338}, {"K_cINS", 402}, {"K_mINS", 418},
      {"K_DEL", 339}, {"K_cDEL", 403}, {"K_mDEL", 419},
      {"K_MIDDLE", 332}, {"K_cMIDDLE", 399},
    };
    for (int d = 0; d <= 9; ++d)
    {
      r.push_back({"K_" + std::to_string(d), '0' + d});
      r.push_back({"K_m" + std::to_string(d), d == 0 ? 385 : 375 + d});
    }
    for (int i = 0; i < 26; ++i)
    {
      const std::string upper(1, static_cast<char>('A' + i));
      const std::string lower(1, static_cast<char>('a' + i));
      r.push_back({"K_" + upper, 'A' + i});
      r.push_back({"K_" + lower, 'a' + i});
      r.push_back({"K_c" + upper, 1 + i});
      r.push_back({"K_m" + upper, kelKeyAltLetterCodes[i]});
    }
    for (int f = 1; f <= 10; ++f)
    {
      const std::string n = "F" + std::to_string(f);
      r.push_back({"K_" + n, 314 + f});
      r.push_back({"K_s" + n, 339 + f});
      r.push_back({"K_c" + n, 349 + f});
      r.push_back({"K_m" + n, 359 + f});
    }
    r.push_back({"K_F11", 389});
    r.push_back({"K_sF11", 391});
    r.push_back({"K_cF11", 393});
    r.push_back({"K_mF11", 395});
    r.push_back({"K_F12", 390});
    r.push_back({"K_sF12", 392});
    r.push_back({"K_cF12", 394});
    r.push_back({"K_mF12", 396});
    return r;
  }();
  return rows;
}

char oneCharName[2];

} // namespace

int kelKeyTableSize(void)
{
  return static_cast<int>(table().size());
}

const char* kelKeyName(int code)
{
  for (const Row& r : table())
  {
    if (r.code == code)
      return r.name.c_str();
  }
  oneCharName[0] = static_cast<char>(code);
  oneCharName[1] = '\0';
  return oneCharName;
}

int kelKeyCode(const char* name)
{
  if (!name)
    return 0;
  for (const Row& r : table())
  {
    if (r.name == name)
      return r.code;
  }
  return static_cast<unsigned char>(name[0]);
}
