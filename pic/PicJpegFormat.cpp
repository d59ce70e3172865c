/*
 * Moves one image between a JPEG file and the caller's pixels, one scanline at a time through
 * lineBuffer. Opening or creating a file builds the libjpeg object and ties it to the file by a
 * source or destination manager. readInfo must then precede readPixels, and writeInfo must precede
 * writePixels, because the info calls start the decompression or compression that the pixel calls
 * carry on. Each operation that enters libjpeg first sets error_.jump, and a libjpeg error lands
 * there and becomes a return code. The functions that do the work after that are kept separate, so
 * that no local of theirs has to survive the jump.
 */
#include "PicJpegFormat.h"

#include "PicAttributeTable.h"
#include "PicAttributeValues.h"
#include "PicCounter.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <jerror.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char *const jpegCompressions[] = {"JPEG"};

// Size of the buffers of both managers, and so of each full block written and the most asked for
// in one read.
constexpr int BUFFER_SIZE = 4096;

// A Huffman-coded block costs at least one bit per component; with sampling factors up to 4
// one byte of data can stand for about 1,400 bytes of samples. Arithmetic coding spends a
// small fraction of a bit on an empty block.
constexpr int HUFFMAN_EXPANSION = 4096;
constexpr int ARITHMETIC_EXPANSION = 65536;

// libjpeg's messages never reach the user: an error jumps back to the operation that called
// libjpeg; warnings are dropped, except that the data ended early, which the reader reports.
void picJpegErrorExit(j_common_ptr common) {
  // The cast holds because manager is the first member of PicJpegError, so the pointer libjpeg
  // keeps is also the address of the whole struct. libjpeg requires that this function does not
  // return, and the jump leaves without running destructors.
  auto *error = reinterpret_cast<PicJpegError *>(common->err);
  std::longjmp(error->jump, 1);
}

void picJpegEmitMessage(j_common_ptr common, int level) {
  auto *error = reinterpret_cast<PicJpegError *>(common->err);
  // Negative levels are warnings, the others trace output. The WARNMS in picJpegFillInput arrives
  // here, and the flag is what readRows looks at after the last line.
  if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF) error->endOfFile = 1;
}

void picJpegOutputMessage(j_common_ptr) {}

// pub must stay the first member: libjpeg holds a pointer to it, and the callbacks cast that
// pointer back to the whole struct.
struct SourceManager {
  jpeg_source_mgr pub;
  PicBinaryFile *file;
  JOCTET *buffer;
  boolean startOfFile;
};

void picJpegInitSource(j_decompress_ptr decompress) {
  reinterpret_cast<SourceManager *>(decompress->src)->startOfFile = TRUE;
}

// Refills the buffer from its start. It never returns FALSE, which would ask libjpeg to suspend,
// so the callers need not handle a suspended read.
boolean picJpegFillInput(j_decompress_ptr decompress) {
  auto *src = reinterpret_cast<SourceManager *>(decompress->src);
  long long n = picBinRead(src->file, src->buffer, BUFFER_SIZE, 1);
  if (n <= 0) {
    // A file with no bytes at all is an error and jumps away. Once a block has been delivered, the
    // end of the data is only a warning, and decoding goes on.
    if (src->startOfFile) ERREXIT(decompress, JERR_INPUT_EMPTY);
    WARNMS(decompress, JWRN_JPEG_EOF);
    // An end-of-image marker lets libjpeg finish what it has.
    src->buffer[0] = 0xFF;
    // Each further call at the end supplies the same two bytes again, so a reader that asks for
    // more always gets some.
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = static_cast<size_t>(n);
  src->startOfFile = FALSE;
  return TRUE;
}

// Skips by using up buffers rather than seeking. To skip 5,000 bytes with 1,000 in the buffer, the
// loop leaves 4,000 and refills; with 4,096 bytes read, the pointer moves on 4,000 and 96 remain.
void picJpegSkipInput(j_decompress_ptr decompress, long count) {
  if (count <= 0) return;
  jpeg_source_mgr *src = decompress->src;
  // A count equal to what is left ends the loop and empties the buffer; libjpeg asks for the
  // refill when it next needs a byte. Past the end of the file the two marker bytes of each refill
  // still bring the count down.
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    picJpegFillInput(decompress);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release: the buffer belongs to libjpeg's pool and the file to PicJpegFormat.
void picJpegTermSource(j_decompress_ptr) {}

// As with SourceManager, pub has to come first for the casts in the callbacks.
struct DestinationManager {
  jpeg_destination_mgr pub;
  PicBinaryFile *file;
  JOCTET *buffer;
};

void picJpegInitDestination(j_compress_ptr compress) {
  auto *dest = reinterpret_cast<DestinationManager *>(compress->dest);
  // The image pool is emptied when a compression finishes or is aborted, so the buffer is
  // allocated anew at each start.
  dest->buffer = static_cast<JOCTET *>(
      (*compress->mem->alloc_small)(reinterpret_cast<j_common_ptr>(compress), JPOOL_IMAGE, BUFFER_SIZE));
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = BUFFER_SIZE;
}

boolean picJpegEmptyOutput(j_compress_ptr compress) {
  auto *dest = reinterpret_cast<DestinationManager *>(compress->dest);
  // libjpeg calls this with the buffer full and expects all of it written; free_in_buffer is not
  // to be relied on here, hence the fixed size.
  if (picBinWrite(dest->file, dest->buffer, BUFFER_SIZE, 1) != BUFFER_SIZE)
    ERREXIT(compress, JERR_FILE_WRITE);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = BUFFER_SIZE;
  return TRUE;
}

void picJpegTermDestination(j_compress_ptr compress) {
  auto *dest = reinterpret_cast<DestinationManager *>(compress->dest);
  // Only the used part of the last block goes out: with 4,000 bytes still free, n is 96. With n at
  // 0 there is nothing to write, but the file's failure state is still checked.
  long long n = BUFFER_SIZE - static_cast<long long>(dest->pub.free_in_buffer);
  if (n > 0 && picBinWrite(dest->file, dest->buffer, n, 1) != n) ERREXIT(compress, JERR_FILE_WRITE);
  if (picBinFailed(dest->file)) ERREXIT(compress, JERR_FILE_WRITE);
}

// Complementing a byte is the same as 255 minus it: 0 becomes 255 and 200 becomes 55.
void picJpegInvertLine(unsigned char *line, int count) {
  for (int i = 0; i < count; i++) line[i] = static_cast<unsigned char>(~line[i]);
}

} // namespace

void picJpegSource(j_decompress_ptr decompress, PicBinaryFile *file) {
  // The manager and its buffer come from the permanent pool, which lasts until the object is
  // destroyed, so a second readInfo reuses them instead of allocating again.
  if (!decompress->src) {
    auto common = reinterpret_cast<j_common_ptr>(decompress);
    auto *src = static_cast<SourceManager *>(
        (*decompress->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(SourceManager)));
    src->buffer = static_cast<JOCTET *>(
        (*decompress->mem->alloc_small)(common, JPOOL_PERMANENT, BUFFER_SIZE));
    decompress->src = &src->pub;
  }
  auto *src = reinterpret_cast<SourceManager *>(decompress->src);
  src->pub.init_source = picJpegInitSource;
  src->pub.fill_input_buffer = picJpegFillInput;
  src->pub.skip_input_data = picJpegSkipInput;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = picJpegTermSource;
  // With no bytes on hand the first read must call picJpegFillInput. It also drops bytes left from
  // an earlier pass, which would not match the file position after a rewind.
  src->pub.next_input_byte = nullptr;
  src->pub.bytes_in_buffer = 0;
  src->file = file;
  src->startOfFile = TRUE;
}

void picJpegDestination(j_compress_ptr compress, PicBinaryFile *file) {
  if (!compress->dest) {
    compress->dest = static_cast<jpeg_destination_mgr *>((*compress->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(compress), JPOOL_PERMANENT, sizeof(DestinationManager)));
  }
  auto *dest = reinterpret_cast<DestinationManager *>(compress->dest);
  dest->pub.init_destination = picJpegInitDestination;
  dest->pub.empty_output_buffer = picJpegEmptyOutput;
  dest->pub.term_destination = picJpegTermDestination;
  dest->file = file;
  // The buffer comes only with picJpegInitDestination, which jpeg_start_compress calls.
  dest->buffer = nullptr;
}

// Returns null when memory runs out instead of throwing.
PicFormat *picJpegCreate() { return new (std::nothrow) PicJpegFormat; }

int picJpegRegister() { return picFormatRegister(picJpegCreate); }

PicJpegFormat::PicJpegFormat()
    : PicFormat("JPEG", "JPEG File Interchange Format", "*.jpg;*.jpeg;*.jpe;*.jfif;*.jif;*.jfi;",
                jpegCompressions, 1, 0) {
  std::memset(&decompress_, 0, sizeof decompress_);
  std::memset(&compress_, 0, sizeof compress_);
  std::memset(&error_, 0, sizeof error_);
}

PicJpegFormat::~PicJpegFormat() { closeFile(); }

void *PicJpegFormat::nativeHandle() {
  // Before any file is open this gives the decompression struct, which the constructor has zeroed.
  return haveCompress_ ? static_cast<void *>(&compress_) : static_cast<void *>(&decompress_);
}

void PicJpegFormat::setUpErrors() {
  // jpeg_std_error fills in every handler, so the replacements have to come after it.
  jpeg_std_error(&error_.manager);
  error_.manager.error_exit = picJpegErrorExit;
  error_.manager.emit_message = picJpegEmitMessage;
  error_.manager.output_message = picJpegOutputMessage;
  error_.endOfFile = 0;
}

// May be called at any time and more than once, since the flags and file_ are cleared. Destroying
// a libjpeg object also frees the manager and buffer in its pools.
void PicJpegFormat::closeFile() {
  if (haveCompress_) jpeg_destroy_compress(&compress_);
  if (haveDecompress_) jpeg_destroy_decompress(&decompress_);
  haveCompress_ = haveDecompress_ = 0;
  if (file_) picBinClose(file_);
  file_ = nullptr;
}

int PicJpegFormat::openFile(const char *fileName) {
  file_ = picBinOpen(fileName);
  if (!file_) return PIC_E_OPEN;
  unsigned char marker[2];
  long long got = picBinRead(file_, marker, 2, 1);
  // FF D8 is the start-of-image marker that opens every JPEG stream.
  if (got < 2 || marker[0] != 0xFF || marker[1] != 0xD8) {
    closeFile();
    // An empty file is an access error; a single byte or a different marker means another format.
    return got == 0 ? PIC_E_ACCESS : PIC_E_FORMAT;
  }
  // libjpeg has to see the marker that was just read.
  picBinSeekTo(file_, 0);
  std::strcpy(compression, "JPEG");
  imageCount = 1;
  setUpErrors();
  decompress_.err = &error_.manager;
  // The error manager and the jump point must be in place before jpeg_create_decompress, which can
  // itself fail. haveDecompress_ is set only after it succeeds, so closeFile destroys only an
  // object that was completed.
  if (setjmp(error_.jump)) {
    closeFile();
    return PIC_E_FORMAT;
  }
  jpeg_create_decompress(&decompress_);
  haveDecompress_ = 1;
  picJpegSource(&decompress_, file_);
  return PIC_OK;
}

// Nothing is written yet: the first bytes are produced when writeInfo starts the compression.
int PicJpegFormat::createFile(const char *fileName) {
  file_ = picBinCreate(fileName);
  if (!file_) return PIC_E_OPEN;
  setUpErrors();
  compress_.err = &error_.manager;
  if (setjmp(error_.jump)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  jpeg_create_compress(&compress_);
  haveCompress_ = 1;
  picJpegDestination(&compress_, file_);
  std::strcpy(compression, "JPEG");
  imageCount = 1;
  return PIC_OK;
}

// Everything of readInfo that calls libjpeg. Nothing with a destructor lives here: a libjpeg
// error jumps straight back to readInfo.
int PicJpegFormat::readHeader() {
  // Must come before jpeg_read_header, which otherwise passes over these markers without keeping
  // them. The limit exceeds the longest marker, so none is cut.
  jpeg_save_markers(&decompress_, JPEG_COM, 0xFFFF);
  jpeg_save_markers(&decompress_, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&decompress_, TRUE) != JPEG_HEADER_OK) return PIC_E_ACCESS;
  width = static_cast<int>(decompress_.image_width);
  height = static_cast<int>(decompress_.image_height);
  fileType = PIC_BYTE;
  switch (decompress_.jpeg_color_space) {
  case JCS_GRAYSCALE: fileMode = PIC_GRAY; break;
  case JCS_RGB: fileMode = PIC_RGB; break;
  case JCS_YCbCr:
    fileMode = PIC_YCBCR;
    decompress_.out_color_space = JCS_YCbCr; // the samples as they are, not RGB
    break;
  case JCS_CMYK: fileMode = PIC_CMYK; break;
  case JCS_YCCK:
    fileMode = PIC_CMYK;
    // libjpeg turns YCCK into CMYK but not YCbCr to anything else here; the flag then makes
    // readRows complement each line. Files stored as plain CMYK are passed on as they are.
    decompress_.out_color_space = JCS_CMYK;
    invertCmyk_ = 1;
    break;
  default: return PIC_E_DATA;
  }
  fileMode |= PIC_TOPDOWN;
  // libjpeg delivers the components of a pixel side by side, so one scanline is one packed line.
  if (picPlaneCount(fileMode) > 1) fileMode |= PIC_PACKED;

  if (decompress_.progressive_mode) {
    int32_t one = 1;
    attributes->set("Interlaced", PIC_INT, 1, &one);
  }
  // Unit 0 means the two densities give only an aspect ratio, so no resolution is reported.
  if (decompress_.density_unit != 0) {
    picAttributeSetText(attributes, "ResolutionUnit", decompress_.density_unit == 1 ? "DPI" : "DPC");
    float density[2] = {static_cast<float>(decompress_.X_density),
                        static_cast<float>(decompress_.Y_density)};
    attributes->set("XResolution", PIC_FLOAT, 1, &density[0]);
    attributes->set("YResolution", PIC_FLOAT, 1, &density[1]);
  }
  for (jpeg_saved_marker_ptr m = decompress_.marker_list; m; m = m->next) {
    if (m->marker == JPEG_COM) {
      // Marker data has no terminator, hence the extra byte, which the attribute's count includes:
      // a comment of 5 bytes is stored as 6.
      char *text = static_cast<char *>(std::malloc(m->data_length + 1));
      // Running out of memory costs the comment, not the image.
      if (!text) continue;
      if (m->data_length) std::memcpy(text, m->data, m->data_length);
      text[m->data_length] = '\0';
      attributes->set("Description", PIC_BYTE, static_cast<int>(m->data_length) + 1, text);
      std::free(text);
    } else if (m->marker == JPEG_APP0 + 1) {
      picJpegReadExif(m->data, m->data_length, attributes);
    }
  }

  // The decompression allocates from the image size: measure it against the file first.
  sourceExpansion = decompress_.arith_code ? ARITHMETIC_EXPANSION : HUFFMAN_EXPANSION;
  if (picFileCheckImage(this, width, height, fileMode, fileType) != PIC_OK) return PIC_E_DATA;
  // Comes after the choice of out_color_space, and fixes the output size that readPixels and
  // readRows use. For a file in several scans it reads them all here, so endOfFile may already be
  // set before the first line is fetched.
  if (!jpeg_start_decompress(&decompress_)) return PIC_E_ACCESS;
  return PIC_OK;
}

int PicJpegFormat::readInfo(int) {
  if (!haveDecompress_) return PIC_E_ACCESS;
  invertCmyk_ = 0;
  error_.endOfFile = 0;
  // Each operation sets the jump point afresh, because jumping into a function that has returned
  // is undefined.
  if (setjmp(error_.jump)) return PIC_E_ACCESS;
  // A description asked for again starts over from the first byte.
  jpeg_abort_decompress(&decompress_);
  picBinSeekTo(file_, 0);
  picJpegSource(&decompress_, file_);
  return readHeader();
}

int PicJpegFormat::readRows(void *data) {
  picCounterSetTotal(counter, static_cast<int>(decompress_.output_height), "Reading JPEG...");
  int line = 0, plane = 0;
  while (decompress_.output_scanline < decompress_.output_height) {
    JSAMPROW row = lineBuffer;
    // Each call advances output_scanline by the line read, which is what ends the loop.
    if (jpeg_read_scanlines(&decompress_, &row, 1) == 0) return PIC_E_ACCESS;
    if (invertCmyk_) picJpegInvertLine(lineBuffer, width * 4);
    picFileLineToUser(this, data, line, plane);
    if (!picCounterStep(counter)) {
      jpeg_abort_decompress(&decompress_);
      return PIC_E_ABORTED;
    }
    picFileLineNext(this, &line, &plane);
  }
  // Leaves the object idle, as an abort does, so readInfo has to run again before the pixels can
  // be read a second time.
  jpeg_finish_decompress(&decompress_);
  // A file cut short reads to its end, but its picture is not whole.
  return error_.endOfFile ? PIC_E_DATA : PIC_OK;
}

int PicJpegFormat::readPixels(void *data) {
  // Also refuses a width that no longer agrees with the lines libjpeg is about to put into
  // lineBuffer.
  if (!haveDecompress_ || decompress_.output_width != static_cast<JDIMENSION>(width))
    return PIC_E_ACCESS;
  if (setjmp(error_.jump)) return PIC_E_ACCESS;
  return readRows(data);
}

int PicJpegFormat::startCompress() {
  // Relies on in_color_space being set by writeInfo. It resets the other parameters, so
  // progression, quality and density must follow it.
  jpeg_set_defaults(&compress_);
  double v;
  if (picAttributeNumber(attributes, "Interlaced", 0, &v) && v != 0)
    jpeg_simple_progression(&compress_);
  if (picAttributeNumber(attributes, "JPEGQuality", 0, &v)) jpeg_set_quality(&compress_, static_cast<int>(v), TRUE);
  double x, y;
  // All three attributes are needed; otherwise the default stays, which states no unit.
  if (picAttributeCount(attributes, "ResolutionUnit") &&
      picAttributeNumber(attributes, "XResolution", 0, &x) &&
      picAttributeNumber(attributes, "YResolution", 0, &y)) {
    auto density = [](double d) -> UINT16 {
      // Written as a negation so that a NaN gives 0 too, like zero and negative values. Fractions
      // are dropped and large values held at the 16-bit limit: 72.9 gives 72, and 70000 gives
      // 65535.
      if (!(d > 0)) return 0;
      return d >= 65535 ? 65535 : static_cast<UINT16>(d);
    };
    compress_.density_unit = picAttributeTextIs(attributes, "ResolutionUnit", "DPI") ? 1 : 2;
    compress_.X_density = density(x);
    compress_.Y_density = density(y);
  }
  // Extra markers may be written only between this call and the first scanline, so the comment and
  // the EXIF data follow directly.
  jpeg_start_compress(&compress_, TRUE);
  int count = 0;
  const char *text = picAttributeBytes(attributes, "Description", &count);
  if (text) {
    // The text up to its terminator; a marker holds at most 65,533 bytes.
    unsigned int n = static_cast<unsigned int>(picStrLengthMax(text, count));
    if (n > 65533) n = 65533;
    jpeg_write_marker(&compress_, JPEG_COM, reinterpret_cast<const JOCTET *>(text), n);
  }
  picJpegWriteExif(&compress_, attributes);
  return PIC_OK;
}

int PicJpegFormat::writeInfo() {
  int space = userMode & PIC_SPACE_MASK;
  // Only the colour space is taken from the user's mode; picUserLineToFile brings each line into
  // this layout.
  fileMode = space | PIC_TOPDOWN;
  if (picPlaneCount(fileMode) > 1) fileMode |= PIC_PACKED;
  fileType = PIC_BYTE;
  packedBits = 0;
  J_COLOR_SPACE inSpace = JCS_UNKNOWN;
  switch (space) {
  case PIC_RGB: inSpace = JCS_RGB; break;
  case PIC_GRAY: inSpace = JCS_GRAYSCALE; break;
  case PIC_BINARY:
    inSpace = JCS_GRAYSCALE;
    packedBits = -1; // binary samples are written as bytes 0 and 255
    break;
  case PIC_CMYK: inSpace = JCS_CMYK; break;
  case PIC_YCBCR: inSpace = JCS_YCbCr; break;
  default: return PIC_E_DATA;
  }
  if (!haveCompress_) return PIC_E_ACCESS;
  compress_.image_width = static_cast<JDIMENSION>(width);
  compress_.image_height = static_cast<JDIMENSION>(height);
  // Must agree with in_color_space, or libjpeg raises an error at the start.
  compress_.input_components = picPlaneCount(fileMode);
  compress_.in_color_space = inSpace;
  if (setjmp(error_.jump)) return PIC_E_ACCESS;
  return startCompress();
}

int PicJpegFormat::writeRows(const void *data) {
  picCounterSetTotal(counter, static_cast<int>(compress_.image_height), "Writing JPEG...");
  int line = 0, plane = 0;
  while (compress_.next_scanline < compress_.image_height) {
    picUserLineToFile(this, data, line, plane);
    JSAMPROW row = lineBuffer;
    if (jpeg_write_scanlines(&compress_, &row, 1) == 0) return PIC_E_ACCESS;
    if (!picCounterStep(counter)) {
      // Blocks already written stay in the file, which is then incomplete.
      jpeg_abort_compress(&compress_);
      return PIC_E_ABORTED;
    }
    picFileLineNext(this, &line, &plane);
  }
  // Writes what libjpeg still holds and the end marker, then calls picJpegTermDestination. A
  // failed write there jumps back to writePixels.
  jpeg_finish_compress(&compress_);
  return PIC_OK;
}

int PicJpegFormat::writePixels(const void *data) {
  if (!haveCompress_) return PIC_E_ACCESS;
  if (setjmp(error_.jump)) return PIC_E_ACCESS;
  return writeRows(data);
}

int PicJpegFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  int space = colorMode & PIC_SPACE_MASK;
  if (space == PIC_MAP || space == PIC_LAB || space == PIC_LUV || space == PIC_XYZ) return PIC_E_DATA;
  if (dataType != PIC_BYTE) return PIC_E_DATA;
  // A null or empty name leaves the choice to the format and passes.
  if (compressionName && compressionName[0] && !picStrEqual(compressionName, "JPEG"))
    return PIC_E_COMPRESSION;
  return PIC_OK;
}
