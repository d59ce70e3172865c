// The tree's pictures: the five default 16x16 images every new tree defines, and the copy of an
// image element into the indexed form the tree draws (with its marked, blue-tinted colours).
#include "keltreeint.h"

#include "kelcore.h"
#include "kelctrl.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

struct Picture
{
  const char* handle;
  const char* rows[16]; // top row first, one index digit per pixel
  const char* colours[9]; // by index, from 1
};

// Index 1 is the white background in every picture.
const Picture kPictures[] = {
  {"IMGLEAF",
   {"1111111111111111", "1111111111111111", "1111111111111111", "1111111111111111",
    "1111114566111111", "1111145677611111", "1111345677651111", "1111345666651111",
    "1111334555541111", "1111234444431111", "1111123333311111", "1111112222111111",
    "1111111111111111", "1111111111111111", "1111111111111111", "1111111111111111"},
   {nullptr, "255 255 255", "56 56 56", "99 99 99", "128 128 128", "161 161 161", "192 192 192", "222 222 222",
    nullptr}},
  {"IMGCOLLAPSED",
   {"1111111111111111", "1111111111111111", "1111111111111111", "1122222111111111",
    "1258867222222111", "1255555555555231", "1257777777777431", "1257777777777431",
    "1257777777777431", "1257777777777431", "1257777777777431", "1257777777777431",
    "1257777777777431", "1244444444444431", "1233333333333331", "1111111111111111"},
   {nullptr, "255 255 255", "156 156 0", "0 0 0", "206 206 99", "255 255 206", "255 206 156", "255 255 156",
    "247 247 247"}},
  {"IMGEXPANDED",
   {"1111111111111111", "1111111111111111", "1111111111111111", "1222221111111111",
    "2355532222222111", "2366666666666211", "2362222222222222", "2363333333333324",
    "2323333333333341", "2623333333333341", "2233333333333411", "2633333333333411",
    "2333333333334111", "2444444444444111", "1111111111111111", "1111111111111111"},
   {nullptr, "255 255 255", "156 156 0", "255 255 156", "0 0 0", "255 206 156", "206 206 99", nullptr,
    nullptr}},
  {"IMGBLANK",
   {"1111111111111111", "1113434343411111", "1114666666451111", "1113666666455111",
    "1114666666444211", "1113666666666211", "1114666666666211", "1113666666666211",
    "1114666666666211", "1113666666666211", "1114666666666211", "1113666666666211",
    "1114666666666211", "1113666666666211", "1112222222222211", "1111111111111111"},
   {nullptr, "255 255 255", "000 000 000", "119 119 119", "136 136 136", "187 187 187", "255 255 255", nullptr,
    nullptr}},
  {"IMGPAPER",
   {"1111111111111111", "1113434343411111", "1114666666451111", "1113666666455111",
    "1114666666444211", "1113636363636211", "1114666666666211", "1113636363636211",
    "1114666666666211", "1113636363636211", "1114666666666211", "1113636363636211",
    "1114666666666211", "1113636363636211", "1112222222222211", "1111111111111111"},
   {nullptr, "255 255 255", "000 000 000", "119 119 119", "136 136 136", "187 187 187", "255 255 255", nullptr,
    nullptr}},
};

// Every image element the trees defined. A later tree defines the images again under the same
// names; the earlier elements stay alive (something may still show them) and reachable.
std::vector<KelElement*>* defined = new std::vector<KelElement*>();

} // namespace

void kelTreeDefineImages(void)
{
  for (const Picture& p : kPictures)
  {
    unsigned char pixels[256];
    for (int row = 0; row < 16; ++row)
    {
      for (int col = 0; col < 16; ++col)
        pixels[row * 16 + col] = static_cast<unsigned char>(p.rows[row][col] - '0');
    }
    KelElement* image = KelImage(16, 16, pixels);
    if (!image)
      continue;
    for (int i = 1; i < 9; ++i)
    {
      if (!p.colours[i])
        continue;
      char index[4];
      std::snprintf(index, sizeof index, "%d", i);
      KelStoreAttribute(image, index, p.colours[i]);
    }
    KelSetHandleName(p.handle, image);
    defined->push_back(image);
  }
}

int kelTreeLoadImage(KelTreeImage* image, const char* handleName)
{
  KelElement* e = handleName ? KelGetHandle(handleName) : nullptr;
  if (!image || !e || e->className != KEL_CLASS_IMAGE || KelGetInt(e, "WIDTH") != 16 || KelGetInt(e, "HEIGHT") != 16)
    return 0;
  // The element's rows run from the top; the tree keeps the bottom row first. Indexes the
  // element's buffer does not reach are 0.
  const unsigned char* src = static_cast<const unsigned char*>(kelGetElementData(e));
  const size_t have = src ? e->dataSize : 0;
  bool used[256] = {};
  for (int row = 0; row < 16; ++row)
  {
    for (int col = 0; col < 16; ++col)
    {
      const size_t at = static_cast<size_t>(row) * 16 + col;
      const unsigned char index = at < have ? src[at] : 0;
      image->pixels[(15 - row) * 16 + col] = index;
      used[index] = true;
    }
  }
  for (int i = 0; i < 256; ++i)
  {
    if (!used[i])
      continue;
    char name[4];
    std::snprintf(name, sizeof name, "%d", i);
    const int colour = kelCtlStringToColor(KelGetAttribute(e, name));
    image->colours[i] = colour;
    image->markedColours[i] = i == 1 ? colour : (colour | 0xFF);
  }
  return 1;
}
