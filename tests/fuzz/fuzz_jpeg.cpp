// JPEG files through the registry and the JPEG driver: headers, colour spaces, comments, EXIF
// data through libexif, progressive and damaged scans, and libjpeg's errors turned into codes.
#include "PicFuzzCodec.h"

namespace {
void jpegSeeds() {
  using picfuzz::writeSeed;
  float exposure = 0.5f, bias = -0.5f, res = 72;
  int interlaced = 1;
  writeSeed("JPEG", "gray.jpg", 17, 9, PIC_GRAY, PIC_BYTE, {{"Description", PIC_BYTE, 6, "hello"}});
  writeSeed("JPEG", "rgb-exif.jpg", 17, 9, PIC_RGB | PIC_PACKED, PIC_BYTE,
            {{"ExposureTime", PIC_FLOAT, 1, &exposure}, {"ExposureBiasValue", PIC_FLOAT, 1, &bias},
             {"Make", PIC_BYTE, 6, "maker"}, {"ResolutionUnit", PIC_BYTE, 4, "DPI"},
             {"XResolution", PIC_FLOAT, 1, &res}, {"YResolution", PIC_FLOAT, 1, &res}});
  writeSeed("JPEG", "cmyk-progressive.jpg", 17, 9, PIC_CMYK | PIC_PACKED, PIC_BYTE,
            {{"Interlaced", PIC_INT, 1, &interlaced}});
  picfuzz::peerSeed("/usr/bin/convert src.ppm -interlace JPEG peer-progressive.jpg");
  picfuzz::peerSeed("/usr/bin/convert src.ppm -colorspace CMYK peer-cmyk.jpg");
  picfuzz::peerSeed("/usr/bin/convert src.ppm -set comment hi -density 72 -units PixelsPerInch peer-density.jpg");
  picfuzz::peerSeed("/usr/bin/convert src.ppm peer-exif.jpg && exiftool -q -overwrite_original "
                    "-ExposureTime=1/250 -Artist=someone peer-exif.jpg");
}
} // namespace

PIC_FUZZ_TARGET(jpegSeeds)
