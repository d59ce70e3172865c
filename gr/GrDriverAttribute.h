#pragma once
// A named setting that a driver publishes on its canvases (for example the device context or
// the planes of an image canvas). A driver registers its records with grRegisterDriverAttribute
// during its create; callers reach them by name with grSetDriverAttribute and
// grGetDriverAttribute on the active canvas. The records belong to the driver.

struct GrDriverAttribute {
  const char *name;
  void (*set)(const void *data);  // may be null
  void *(*get)();                 // may be null
};
