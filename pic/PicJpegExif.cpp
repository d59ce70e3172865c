// EXIF data of JPEG files: the tags of the main image (IFD 0) and of the EXIF IFD, read into
// attributes named as libexif names the tags, and written back from them.
#include "PicJpegFormat.h"

#include "PicAttributeTable.h"
#include "PicAttributeValues.h"
#include "PicFileStream.h"

#include <libexif/exif-data.h>
#include <libexif/exif-mem.h>
#include <libexif/exif-tag.h>
#include <libexif/exif-utils.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr ExifTag RESOLUTION_UNIT = EXIF_TAG_RESOLUTION_UNIT;
constexpr int LAST_IFD0_TAG = 33432; // Copyright; later tags go into the EXIF IFD

long long clampTo(long long v, long long low, long long high) {
  return v < low ? low : (v > high ? high : v);
}

double clampDouble(double v, double low, double high) {
  return v < low ? low : (v > high ? high : v);
}

// Stores one entry as an attribute under its tag name. Numbers are decoded with the file's byte
// order, which may differ from the machine's; tags without a name in this IFD are skipped.
void readEntry(ExifEntry *e, ExifByteOrder order, ExifIfd ifd, PicAttributeTable *attributes) {
  const char *name = exif_tag_get_name_in_ifd(e->tag, ifd);
  if (!name) return;
  if (e->tag == RESOLUTION_UNIT) {
    if (e->format != EXIF_FORMAT_SHORT || e->components < 1 || e->size < 2) return;
    // The unit becomes text: 2 is inch and 3 is centimetre. Other values set no attribute.
    ExifShort unit = exif_get_short(e->data, order);
    if (unit == 2) picAttributeSetText(attributes, "ResolutionUnit", "DPI");
    if (unit == 3) picAttributeSetText(attributes, "ResolutionUnit", "DPC");
    return;
  }
  unsigned int itemSize = exif_format_get_size(e->format);
  if (itemSize == 0) return;
  // The values the entry's data really holds.
  unsigned int n = e->components;
  if (!e->data) n = 0;
  // The declared number of components can exceed the data present: ten shorts in 12 bytes give n =
  // 6, which keeps the loops below inside the entry.
  if (n > e->size / itemSize) n = e->size / itemSize;
  int count = static_cast<int>(n);
  const unsigned char *d = e->data;
  switch (e->format) {
  case EXIF_FORMAT_BYTE:
  case EXIF_FORMAT_ASCII:
  case EXIF_FORMAT_UNDEFINED:
  case EXIF_FORMAT_SBYTE:
    attributes->set(name, PIC_BYTE, count, d);
    break;
  case EXIF_FORMAT_SHORT:
  // Signed shorts share this branch and keep their bits, so -1 is stored as 65535.
  case EXIF_FORMAT_SSHORT: {
    std::vector<uint16_t> v(n);
    for (unsigned int i = 0; i < n; i++) v[i] = exif_get_short(d + 2 * i, order);
    attributes->set(name, PIC_USHORT, count, v.data());
    break;
  }
  case EXIF_FORMAT_LONG:
  case EXIF_FORMAT_SLONG: {
    std::vector<int32_t> v(n);
    for (unsigned int i = 0; i < n; i++) v[i] = exif_get_slong(d + 4 * i, order);
    attributes->set(name, PIC_INT, count, v.data());
    break;
  }
  case EXIF_FORMAT_RATIONAL:
  case EXIF_FORMAT_SRATIONAL: {
    std::vector<float> v(n);
    for (unsigned int i = 0; i < n; i++) {
      double num, den;
      if (e->format == EXIF_FORMAT_RATIONAL) {
        ExifRational r = exif_get_rational(d + 8 * i, order);
        num = r.numerator;
        den = r.denominator;
      } else {
        ExifSRational r = exif_get_srational(d + 8 * i, order);
        num = r.numerator;
        den = r.denominator;
      }
      // The division is done in double, which holds both 32-bit parts exactly. A zero denominator
      // gives 0 and no infinity.
      v[i] = den != 0 ? static_cast<float>(num / den) : 0.0f;
    }
    attributes->set(name, PIC_FLOAT, count, v.data());
    break;
  }
  default:
    // FLOAT and DOUBLE: their count of zeros.
    attributes->set(name, PIC_BYTE, static_cast<int>(e->components > 65535 ? 65535 : e->components),
                    nullptr);
    break;
  }
}

// Stores the attribute's values into an entry libexif has initialised.
void writeEntry(ExifEntry *e, ExifByteOrder order, const PicAttributeTable *attributes,
                const char *name, ExifMem *mem) {
  if (e->tag == RESOLUTION_UNIT) {
    // Any text other than "DPI" is written as 3, centimetres.
    if (e->format == EXIF_FORMAT_SHORT && e->data && e->size >= 2)
      exif_set_short(e->data, order, picAttributeTextIs(attributes, name, "DPI") ? 2 : 3);
    return;
  }
  unsigned int itemSize = exif_format_get_size(e->format);
  int count = picAttributeCount(attributes, name);
  // A text keeps its own length; other entries keep the components libexif gave the tag.
  bool resize = e->components == 0 || (e->format == EXIF_FORMAT_ASCII && count > 0);
  if (resize) {
    // The new block is obtained before the old one is released, so a failed allocation leaves the
    // entry as libexif made it. Components and size must change together with the data.
    unsigned char *data = static_cast<unsigned char *>(exif_mem_alloc(mem, itemSize * count));
    if (!data && count > 0) return;
    if (e->data) exif_mem_free(mem, e->data);
    e->data = data;
    e->components = static_cast<unsigned long>(count);
    e->size = itemSize * static_cast<unsigned int>(count);
  }
  // Only the values both sides have are written: with four components and two values, the last two
  // stay as initialised; with six values, the last two are dropped.
  unsigned int n = e->components < static_cast<unsigned long>(count) ? e->components : count;
  if (!e->data || n * itemSize > e->size) return;
  for (unsigned int i = 0; i < n; i++) {
    double v = 0;
    picAttributeNumber(attributes, name, static_cast<int>(i), &v);
    unsigned char *p = e->data + i * itemSize;
    long long num = 0, den = 1;
    // Values are limited to the target's range before the cast, since converting a double that
    // does not fit an integer type is undefined. A byte of 300 becomes 255, and fractions are cut
    // off.
    switch (e->format) {
    case EXIF_FORMAT_BYTE:
    case EXIF_FORMAT_ASCII:
    case EXIF_FORMAT_UNDEFINED:
      *p = static_cast<unsigned char>(clampDouble(v, 0, 255));
      break;
    case EXIF_FORMAT_SHORT:
      exif_set_short(p, order, static_cast<ExifShort>(clampDouble(v, 0, 65535)));
      break;
    case EXIF_FORMAT_LONG:
      exif_set_long(p, order, static_cast<ExifLong>(clampDouble(v, 0, 4294967295.0)));
      break;
    case EXIF_FORMAT_SLONG:
      exif_set_slong(p, order, static_cast<ExifSLong>(clampDouble(v, INT32_MIN, INT32_MAX)));
      break;
    case EXIF_FORMAT_RATIONAL:
      picFloatToRational(v, &num, &den, 1);
      exif_set_rational(p, order, {static_cast<ExifLong>(num), static_cast<ExifLong>(den)});
      break;
    case EXIF_FORMAT_SRATIONAL:
      // A value that is not negative uses the unsigned limits, up to 4294967295, so both parts are
      // limited once more to the signed range before they are stored.
      picFloatToRational(v, &num, &den, v < 0 ? -1 : 1);
      exif_set_srational(p, order, {static_cast<ExifSLong>(clampTo(num, INT32_MIN, INT32_MAX)),
                                    static_cast<ExifSLong>(clampTo(den, INT32_MIN, INT32_MAX))});
      break;
    default:
      return; // SBYTE, SSHORT, FLOAT, DOUBLE stay as libexif initialised them
    }
  }
}

} // namespace

// Finds a fraction whose parts fit 32 bits: unsigned when sign is 1, signed when it is -1. Whole
// numbers get the denominator 1, exact reciprocals the numerator 1, and the rest is scaled by
// powers of 8.
void picFloatToRational(double value, long long *numerator, long long *denominator, int sign) {
  const double low = sign < 0 ? INT32_MIN : 0;
  const double high = sign < 0 ? INT32_MAX : 4294967295.0;
  // NaN has to go first because no comparison would limit it. Zero then takes the whole-number
  // branch, so the reciprocal test never divides by zero.
  if (std::isnan(value) || (sign >= 0 && value < 0)) value = 0;
  double num, den;
  if (value == std::floor(value)) {
    num = value;
    den = 1;
  } else if (1 / value == std::floor(1 / value)) {
    num = 1;
    den = 1 / value;
  } else {
    double v = std::fabs(value);
    den = 1;
    // Multiplying by 8 loses no precision, and stopping at 2 to the 28th keeps the results within
    // about 2 to the 31st. 2.5 takes nine steps and gives 335544320/134217728. A fraction already
    // above the limit takes none and is rounded to a whole number.
    while (v > 0 && v < 268435456.0 && den < 268435456.0) {
      v *= 8;
      den *= 8;
    }
    // The half is added to the absolute value before the sign, so negative values round the same
    // way as positive ones.
    num = std::trunc(sign * (v + 0.5));
  }
  *numerator = static_cast<long long>(clampDouble(num, low, high));
  *denominator = static_cast<long long>(clampDouble(den, low, high));
  if (*denominator == 0) *denominator = 1;
}

void picJpegReadExif(const unsigned char *data, unsigned int length, PicAttributeTable *attributes) {
  ExifData *exif = exif_data_new();
  if (!exif) return;
  // Only what the file holds: libexif must not add the entries the standard asks for.
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(exif, data, length);
  // The byte order is known only after loading, as it comes from the data's own header.
  ExifByteOrder order = exif_data_get_byte_order(exif);
  const ExifIfd ifds[2] = {EXIF_IFD_0, EXIF_IFD_EXIF};
  for (ExifIfd ifd : ifds) {
    ExifContent *content = exif->ifd[ifd];
    for (unsigned int i = 0; content && i < content->count; i++)
      readEntry(content->entries[i], order, ifd, attributes);
  }
  exif_data_unref(exif);
}

// Walks libexif's tag table, not the attributes, so an attribute is written only if its name is a
// tag name. As libjpeg requires for markers, the call belongs after jpeg_start_compress and before
// the first scanline.
void picJpegWriteExif(j_compress_ptr compress, const PicAttributeTable *attributes) {
  ExifData *exif = exif_data_new();
  if (!exif) return;
  ExifMem *mem = exif_mem_new_default();
  ExifByteOrder order = picMachineByteOrder() == PIC_LITTLE_ENDIAN ? EXIF_BYTE_ORDER_INTEL
                                                                   : EXIF_BYTE_ORDER_MOTOROLA;
  // Set before any entry is made, because libexif encodes the initial values in this order and
  // writeEntry uses the same one.
  exif_data_set_byte_order(exif, order);
  bool any = false;
  for (unsigned int i = 0, n = exif_tag_table_count(); i < n; i++) {
    const char *name = exif_tag_table_get_name(i);
    ExifTag tag = exif_tag_table_get_tag(i);
    if (!name || !picAttributeCount(attributes, name)) continue;
    ExifContent *ifd = exif->ifd[tag <= LAST_IFD0_TAG ? EXIF_IFD_0 : EXIF_IFD_EXIF];
    if (exif_content_get_entry(ifd, tag)) continue; // a name met twice in the table
    ExifEntry *e = exif_entry_new();
    if (!e) continue;
    // The entry must belong to an IFD before it is initialised, as libexif finds the byte order
    // through that parent.
    exif_content_add_entry(ifd, e);
    exif_entry_initialize(e, tag);
    // libexif leaves a tag it does not know how to make without a format, or as undefined bytes
    // with no value: such a tag only takes bytes; anything else is left out, not saved empty.
    int type = PIC_BYTE;
    attributes->get(name, &type, nullptr);
    bool unknown = e->format == 0 || (e->format == EXIF_FORMAT_UNDEFINED && e->components == 0 &&
                                      type != PIC_BYTE);
    if (unknown) {
      exif_content_remove_entry(ifd, e);
    } else {
      writeEntry(e, order, attributes, name, mem);
      any = true;
    }
    // The IFD holds its own reference, so this drops only ours: a kept entry lives on until
    // exif_data_unref, a removed one is freed here.
    exif_entry_unref(e);
  }
  unsigned char *block = nullptr;
  unsigned int size = 0;
  if (any) exif_data_save_data(exif, &block, &size);
  if (block) {
    // A JPEG marker's 16-bit length counts its own two bytes, which leaves 65535 - 2 = 65533 for
    // the data. A larger block is left out whole, and the image is written without EXIF data.
    if (size <= 65533) jpeg_write_marker(compress, JPEG_APP0 + 1, block, size);
    std::free(block);
  }
  exif_mem_unref(mem);
  exif_data_unref(exif);
}
