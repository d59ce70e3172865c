// The TIFF driver: several images per file, read and written through libtiff over the
// binary-file layer (PicTiffIo.h). Photometric interpretations, sample formats, bit depths,
// planar layouts and orientations map onto colour modes and data types, and a fixed set of
// tags onto named attributes.
#pragma once

#include "PicFormat.h"

#include <cstdint>
#include <tiffio.h>

class PicTiffFormat : public PicFormat {
public:
  PicTiffFormat();
  ~PicTiffFormat() override;
  PicTiffFormat(const PicTiffFormat &) = delete;
  PicTiffFormat &operator=(const PicTiffFormat &) = delete;

  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override { return tiff; }
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

private:
  void picTiffReadAttributes(int bitsPerSample, int colorSamples);
  void picTiffReadTagTable();
  void picTiffWriteAttributes(int bitsPerSample, int colorSamples);
  void picTiffWriteTagTable();
  // Assembles file line `line` of sample plane `plane` of a tiled image into the line buffer
  // from the tile-row cache; below 1 when a tile cannot be read.
  long long picTiffReadTileLine(int line, int plane);
  int prepareTiles();
  void freeTiles();
  void dropExtraSamples();

  TIFF *tiff = nullptr;
  int invert = 0;      // min-is-white: byte samples are inverted after reading, before writing
  int complexKind = 0; // 1: complex of two signed 16-bit parts; 2: of two signed 32-bit parts
  int labShift = 0;    // CIELab: a* and b* move between the file's signed and the offset form
  unsigned char **tileBuffers = nullptr; // one row of tiles across the image, one plane
  int tileCount = 0;
  uint32_t tileWidth = 0;
  uint32_t tileLength = 0;
  int tileRow = 0;      // first image row of the tile row held in the cache
  int tilePlane = -1;   // the plane the cache holds, -1 when empty
  int tileRowSize = 0;  // bytes of one row of one tile
  int scanlineSize = 0; // bytes of one image row as libtiff delivers it
  int samplesPerPixel = 0;
  int sampleBytes = 0;  // bytes of one file sample (0 below 8 bits)
};

PicFormat *picTiffCreate();
int picTiffRegister(); // the registry slot, or -1

// The compression table: index of a TIFF code (-1 when not listed), the code of a name (0xFFFF
// when the name is not listed; names compare exactly), the code a file gets for a name (the
// default of the colour space and data type when the name is empty or null).
int picTiffCompressionIndex(int code);
int picTiffCompressionByName(const char *name);
int picTiffCompressionCode(const char *name, int colorMode, int dataType);
int picTiffDefaultCompression(int colorSpace, int dataType);

// Complex integer samples to complex floats in place: count complex values; kind 1 has two
// signed 16-bit parts (the result is twice as long), kind 2 two signed 32-bit parts.
void picTiffComplexToFloat(unsigned char *line, long long count, int kind);
// Moves a* and b* between the signed form of CIELab files and the offset form of images (byte
// and ushort samples; its own inverse). stride is the components per pixel of an interleaved
// line; a line of one plane (stride 1) is shifted whole when it holds plane 1 or 2.
void picTiffLabShift(unsigned char *line, int width, int dataType, int stride, int plane);
