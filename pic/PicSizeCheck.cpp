/*
 * Refuses sizes that overflow int arithmetic or that the source is too short to fill, working in
 * 64 bits so the products themselves can be compared with INT_MAX.
 */
#include "PicSizeCheck.h"

#include "PicBase.h"
#include "PicFile.h"

#include <climits>

int picFileCheckImage(const PicFile *file, int width, int height, int colorMode, int dataType) {
  if (width < 1 || height < 1) return PIC_E_DATA;
  if (!picModeValid(colorMode, dataType)) return PIC_E_DATA;
  long long planes = picPlaneCount(colorMode);
  long long typeSize = picDataTypeSize(dataType);
  long long pixels = static_cast<long long>(width) * height;
  if (pixels > INT_MAX) return PIC_E_DATA;
  long long bytes = pixels * planes * typeSize;
  if (bytes > INT_MAX) return PIC_E_DATA;
  // The widest line the line stage may hold: every component interleaved, in double precision.
  if (static_cast<long long>(width) * planes * typeSize * 2 > INT_MAX / 2) return PIC_E_DATA;
  // A negative sourceSize or a null file skips the comparison with the source.
  if (file && file->sourceSize >= 0) {
    long long expansion = file->sourceExpansion > 0 ? file->sourceExpansion : PIC_DEFAULT_EXPANSION;
    // Rounds up: 17 image bytes at expansion 8 need 3 file bytes.
    long long fileBytesNeeded = (bytes + expansion - 1) / expansion;
    if (fileBytesNeeded > file->sourceSize) return PIC_E_DATA;
  }
  return PIC_OK;
}

int picFileCheckCount(const PicFile *file, long long count, long long itemSize,
                      long long maxCount) {
  if (count < 0) return PIC_E_DATA;
  if (maxCount >= 0 && count > maxCount) return PIC_E_DATA;
  // Dividing avoids an overflowing product: a 10-byte file holds three 3-byte items, so a count of
  // 4 fails.
  if (file && file->sourceSize >= 0 && itemSize > 0 && count > file->sourceSize / itemSize)
    return PIC_E_DATA;
  return PIC_OK;
}
