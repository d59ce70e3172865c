// GIF files: GIF87a and GIF89a with any number of images, each with its local or the global
// colour table, interlaced or not; graphic-control, comment and looping extensions become
// attributes. Written files are GIF89a with a local table per image. The LZW coder is our own.
#pragma once

#include "PicBinaryFile.h"
#include "PicFormat.h"

#include <cstdint>

class PicGifFormat : public PicFormat {
public:
  static constexpr int MAX_IMAGES = 512;
  static constexpr int MAX_COMMENT = 25500;

  PicGifFormat();
  ~PicGifFormat() override;
  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override { return file_; }
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

private:
  // Reading the block structure.
  int readByte(int *value);
  int readWord(int *value);
  int skipSubBlocks();
  int scanNextImage(int *found);
  int readExtension();
  int readImageDescriptor();
  int readColorTable(int entries, unsigned char *table);
  // Decoding.
  int nextDataByte(int *value);
  int readCode(int *code);
  int firstValue(int code) const;
  void resetDecoder();
  int decodeLine(unsigned char *line, int length);
  void advanceRow(int *row);
  // Writing.
  int writeBytes(const void *bytes, int count);
  int writeWord(int value);
  int writeExtensions();
  int writeImageDescriptor();
  void emptyHash();
  int putByte(int byte);
  int flushSubBlock();
  int outputCode(int code);
  int encodeLine(const unsigned char *line, int length);

  PicBinaryFile *file_ = nullptr;
  unsigned char globalTable_[768] = {};
  int globalColorCount_ = 0;
  int screenWidth_ = 0, screenHeight_ = 0;
  long long imageOffsets_[MAX_IMAGES] = {};
  int interlaced_ = 0, interlacePass_ = 0;

  // LZW state shared by the decoder and the encoder.
  int minCodeSize_ = 0, clearCode_ = 0, endCode_ = 0, nextCode_ = 0;
  int codeBits_ = 0, codeLimit_ = 0;
  int lastCode_ = 0, prefixCode_ = 0, stackCount_ = 0;
  int bitCount_ = 0;
  uint32_t bitBuffer_ = 0;
  unsigned char subBlock_[256] = {}; // [0] the byte count, then the data bytes
  int subBlockNext_ = 0;             // reading: the next data byte to hand out
  int dataEnded_ = 0;                // reading: the image's closing 0 size byte was read

  int prefixTable_[4096] = {};
  unsigned char suffixTable_[4096] = {};
  unsigned char pixelStack_[4096] = {};
  uint32_t hashTable_[8192] = {};
};

PicFormat *picGifCreate();
