#pragma once
// A driver descriptor: static, one per driver, handed out by the driver's getter
// (grDriverKelCanvas, grDriverDoubleBuffer, ...). The descriptor's address is the driver handle
// that grCreateCanvas, grPlay and grRegisterCallback take.

#include <cstdint>

struct GrCanvas;

// Function type of the callbacks a playing driver accepts; each id has its own signature,
// which the caller casts to this type and the driver casts back.
typedef void (*GrCallbackFunction)();

struct GrDriver {
  // Reported unchanged by grGetDriverCaps; the library tests no bit of it. Bit 2 (value 4) is
  // set exactly in the masks of drivers that have a play function.
  uint32_t caps;
  // Builds the driver canvas: stores it in canvas->driverCanvas and fills width, height,
  // widthMM, heightMM, xResolution, yResolution, bitsPerPixel and invertY. Leaving
  // driverCanvas null refuses the canvas. A driver may register its driver attributes here.
  void (*create)(GrCanvas *canvas, const void *data);
  // Overwrites the slots of canvas->table that the driver implements.
  void (*fillTable)(GrCanvas *canvas);
  // Plays the driver's data (a metafile's name) onto the active canvas in the given box
  // (optional; -1 when the data cannot be opened).
  int (*play)(int xmin, int xmax, int ymin, int ymax, const void *data);
  // Stores a play callback for an id (optional): 0, or -1 for an id the driver does not know.
  int (*registerCallback)(int id, GrCallbackFunction function);
};
