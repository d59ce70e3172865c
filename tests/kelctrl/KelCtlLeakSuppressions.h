// GTK and the libraries under it keep blocks to the end of the process. In sanitizer builds the
// leak check leaves those aside and still watches what the controls allocate themselves.
// Include in one file of each test program.
#pragma once

// A test program whose own libraries keep blocks too (Mesa's) names them in
// KEL_SUPRESSOES_EXTRAS before it includes this file.
#ifndef KEL_SUPRESSOES_EXTRAS
#define KEL_SUPRESSOES_EXTRAS ""
#endif

extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libX11.so\n"
         "leak:libatk\n" KEL_SUPRESSOES_EXTRAS;
}
