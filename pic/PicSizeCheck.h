// The one check every size read from a file passes before it is used for memory.
//
// picFileReadInfo applies picFileCheckImage to every image a driver describes, so the caller's
// buffers, the whole-image readers and the line buffer never see a size that overflows the
// library's int sizes or that the file cannot fill. A driver that allocates or reads a table
// of its own in openFile or readInfo (colour maps, row tables, directory entries) checks the
// count it read with picFileCheckCount first, and one that allocates from the image size
// before readInfo returns calls picFileCheckImage itself.
#pragma once

struct PicFile;

// Most bytes of image data one byte of a file gives when the driver says nothing: eight
// one-byte samples from one byte of 1-bit samples, the densest uncompressed layout. A driver
// of a compressed format sets PicFile::sourceExpansion to its codec's worst case.
constexpr int PIC_DEFAULT_EXPANSION = 8;

// PIC_OK, or PIC_E_DATA when: width or height is below 1; the mode or type is invalid; the
// image's bytes (width x height x planes x type size) or its widest line do not fit an int;
// or the image's bytes exceed what the file can fill (sourceSize x expansion).
int picFileCheckImage(const PicFile *file, int width, int height, int colorMode, int dataType);

// PIC_OK, or PIC_E_DATA when count is negative, above maxCount (when maxCount >= 0), or when
// count items of itemSize bytes would not fit in the file.
int picFileCheckCount(const PicFile *file, long long count, long long itemSize,
                      long long maxCount);
