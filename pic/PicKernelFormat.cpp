/*
 * Stores one grey image as text: a magic line, a description line, then width, height and a number
 * for the sample type, followed by the samples as decimal words. Reading goes through
 * picKernelReadLine for the description and readToken for the numbers, which the two number
 * readers convert strictly. readInfo must run before readPixels, because it records in samplesAt_
 * where the samples start. On the writing side createFile puts out the magic, and writeInfo and
 * writePixels append to it in that order.
 */
#include "PicKernelFormat.h"

#include "PicAttributeTable.h"
#include "PicBinaryFile.h"
#include "PicCLocale.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char *const kernelCompressions[] = {"NONE"};
const char kernelMagic[] = "PXKERNEL\n";
constexpr int MAGIC_CHECKED = 8; // the newline after the magic is not checked

// The longest tokens the writer produces: "-2147483648" and "%f" of -FLT_MAX (47 characters).
constexpr int INT_TOKEN = 11;
constexpr int REAL_TOKEN = 48;
constexpr int LINE_SIZE = 512;

bool isSpaceKernel(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Words such as "-" or "." are made of permitted characters yet hold no number.
bool hasDigit(const char *text) {
  for (; *text; text++)
    if (*text >= '0' && *text <= '9')
      return true;
  return false;
}

} // namespace

PicFormat *picKernelCreate() { return new (std::nothrow) PicKernelFormat; }

// The order is moot: only single bytes are read and written.
PicKernelFormat::PicKernelFormat()
    : PicBinaryFormat("KRN", "PIC Kernel File Format", "*.krn;", kernelCompressions, 1, 0,
                      PIC_LITTLE_ENDIAN) {}

int PicKernelFormat::openFile(const char *fileName) {
  if (openBinary(fileName) != PIC_OK)
    return PIC_E_OPEN;
  char magic[MAGIC_CHECKED];
  // A file shorter than the magic counts as an access error, not as a foreign format.
  if (picBinRead(file_, magic, MAGIC_CHECKED, 1) != MAGIC_CHECKED) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (std::memcmp(magic, kernelMagic, MAGIC_CHECKED) != 0) {
    closeFile();
    return PIC_E_FORMAT;
  }
  imageCount = 1;
  std::strcpy(compression, "NONE");
  return PIC_OK;
}

int PicKernelFormat::createFile(const char *fileName) {
  if (PicBinaryFormat::createFile(fileName) != PIC_OK)
    return PIC_E_OPEN;
  // Nine bytes: the newline is written, the string's terminating zero is not.
  const long long n = sizeof kernelMagic - 1;
  if (picBinWrite(file_, const_cast<char *>(kernelMagic), n, 1) != n) {
    closeFile();
    return PIC_E_ACCESS;
  }
  return PIC_OK;
}

int PicKernelFormat::picKernelReadLine(char *line, int lineSize, int *length) {
  unsigned c = 0;
  do {
    if (!picBinReadU8(file_, &c))
      return 0;
  } while (c != '\n');
  int n = 0;
  for (;;) {
    if (!picBinReadU8(file_, &c))
      return 0;
    if (c == '\n')
      break;
    // The rest of a long line is still read up to its newline, so that the numbers after it are
    // found where they should be. Carriage returns are dropped wherever they stand.
    if (c == '\r' || n >= lineSize - 1)
      continue; // a line too long is cut
    line[n++] = static_cast<char>(c);
  }
  line[n] = '\0';
  *length = n > 0 ? n + 1 : 0;
  return 1;
}

int PicKernelFormat::readToken(bool real, char *text, int size) {
  // Numbers are words between white space; a word that is not wholly a number (an exponent,
  // a letter, a minus inside it) is an error, never a number and something skipped.
  int n = 0;
  for (;;) {
    unsigned c = 0;
    if (!picBinReadU8(file_, &c))
      break; // the end of the file completes a word
    if (isSpaceKernel(c)) {
      // The white space that ends a word is consumed with it, while any before the word is
      // skipped.
      if (n > 0)
        break;
      continue;
    }
    const bool part = (c >= '0' && c <= '9') || c == '-' || (real && c == '.');
    // A word too long for the buffer is refused rather than split into two numbers.
    if (!part || n >= size - 1)
      return 0;
    text[n++] = static_cast<char>(c);
  }
  text[n] = '\0';
  return n > 0 && hasDigit(text) ? 1 : 0;
}

int PicKernelFormat::picKernelReadInt(int *value) {
  char text[INT_TOKEN + 1];
  if (!readToken(false, text, sizeof text))
    return 0;
  char *end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // "12-3" passes readToken, but the conversion stops at the minus, so end is not at the
  // terminator. "99999999999" fits a long long and is refused by the int range.
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
    return 0;
  *value = static_cast<int>(v);
  return 1;
}

int PicKernelFormat::picKernelReadReal(float *value) {
  char text[REAL_TOKEN + 1];
  if (!readToken(true, text, sizeof text))
    return 0;
  // strtof takes its decimal point from the locale, while readToken admits only a full stop, so
  // this object has to exist before the conversion.
  PicCLocale c;
  char *end = nullptr;
  errno = 0;
  const float v = std::strtof(text, &end);
  // ERANGE is also reported for values too small for a float; those are kept as strtof returns
  // them, and only overflow to infinity is refused.
  if (*end != '\0' || (errno == ERANGE && std::isinf(v)))
    return 0;
  *value = v;
  return 1;
}

int PicKernelFormat::readInfo(int) {
  fileMode = PIC_GRAY | PIC_TOPDOWN;
  // From the magic on, so that the description may be read again.
  picBinSeekTo(file_, MAGIC_CHECKED);
  char line[LINE_SIZE];
  int length = 0;
  // Reading starts at the newline of the magic line, which is the line that picKernelReadLine
  // discards.
  if (!picKernelReadLine(line, LINE_SIZE, &length))
    return PIC_E_ACCESS;
  // Otherwise a description set earlier would remain when this line is empty.
  attributes->unset("Description");
  if (length > 0)
    attributes->set("Description", PIC_BYTE, length, line);
  int kind = 0;
  // The evaluation order of the tests is the order of the numbers in the file.
  if (!picKernelReadInt(&width) || !picKernelReadInt(&height) || !picKernelReadInt(&kind))
    return PIC_E_ACCESS;
  // Any number other than 0 selects float samples.
  fileType = kind == 0 ? PIC_INT : PIC_FLOAT;
  samplesAt_ = picBinTell(file_);
  return PIC_OK;
}

int PicKernelFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading KRN...");
  // Going back to the recorded place lets the pixels be read more than once.
  picBinSeekTo(file_, samplesAt_);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // Both sample types take four bytes; memcpy is used because a byte buffer promises no
      // alignment for int or float.
      unsigned char *at = lineBuffer + 4 * x;
      if (fileType == PIC_INT) {
        int v = 0;
        if (!picKernelReadInt(&v))
          return PIC_E_ACCESS;
        std::memcpy(at, &v, 4);
      } else {
        float v = 0;
        if (!picKernelReadReal(&v))
          return PIC_E_ACCESS;
        std::memcpy(at, &v, 4);
      }
    }
    picFileLineToUser(this, data, y, 0);
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  return PIC_OK;
}

int PicKernelFormat::writeInfo() {
  fileType = userType;
  fileMode = PIC_GRAY | PIC_TOPDOWN;
  int count = 0;
  const char *description = picTextAttribute(attributes, "Description", &count);
  int ok = description ? picWriteTextLine(file_, description, count) : 1;
  // The first newline ends the description line, or leaves it empty when there is none, so the
  // width always starts after it.
  picBinPrintf(file_, "\n%d\n%d\n%d\n", width, height, fileType == PIC_INT ? 0 : 1);
  // The result of picBinPrintf is not looked at above; the file's failure state covers it.
  return ok && !picBinFailed(file_) ? PIC_OK : PIC_E_ACCESS;
}

int PicKernelFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing KRN...");
  // Needed for the "%f" below, whose decimal point also follows the locale.
  PicCLocale c;
  for (int y = 0; y < height; y++) {
    picUserLineToFile(this, data, y, 0);
    for (int x = 0; x < width; x++) {
      const unsigned char *at = lineBuffer + 4 * x;
      int written;
      if (fileType == PIC_INT) {
        int v;
        std::memcpy(&v, at, 4);
        written = picBinPrintf(file_, "%d ", v);
      } else {
        float v;
        std::memcpy(&v, at, 4);
        // "%f" never writes an exponent, which readToken would refuse, but it keeps only six
        // decimals: 0.1234567 is stored as 0.123457.
        written = picBinPrintf(file_, "%f ", static_cast<double>(v));
      }
      if (written <= 0)
        return PIC_E_ACCESS;
    }
    // Ends the row for the eye only, since readToken takes a newline like any other white space.
    picBinPrintf(file_, "\n");
    if (picBinFailed(file_))
      return PIC_E_ACCESS;
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  return PIC_OK;
}

int PicKernelFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  // These two types are the ones the type number in the header can tell apart.
  if ((colorMode & PIC_SPACE_MASK) != PIC_GRAY || (dataType != PIC_INT && dataType != PIC_FLOAT))
    return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
