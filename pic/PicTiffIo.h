// The file operations libtiff calls, routed to the library's binary-file layer, so that TIFF
// files live in whatever binary-file module is selected (system file, runtime file, memory
// buffer, part of another file).
#pragma once

#include "PicBinaryFile.h"

#include <tiffio.h>

// Opens ("r") or creates (any other mode) the binary file and hands it to libtiff; null when
// either fails. The TIFF's client data is the binary file, which TIFFClose closes.
TIFF *picTiffOpen(const char *name, const char *mode);
// libtiff over an open binary file; null when libtiff refuses it (the binary file is then
// closed).
TIFF *picTiffClientOpen(const char *name, const char *mode, PicBinaryFile *file);

tmsize_t picTiffReadProc(thandle_t file, void *buffer, tmsize_t size);
tmsize_t picTiffWriteProc(thandle_t file, void *buffer, tmsize_t size);
toff_t picTiffSeekProc(thandle_t file, toff_t offset, int origin);
int picTiffCloseProc(thandle_t file);
toff_t picTiffSizeProc(thandle_t file);
int picTiffMapProc(thandle_t file, void **base, toff_t *size);
void picTiffUnmapProc(thandle_t file, void *base, toff_t size);
