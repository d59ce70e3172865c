// Formatted messages: the text is made in one buffer shared by all calls and shown in the
// message box. A longer text is cut to the buffer (the box shows a character cut in half as
// a replacement character).
#include "kelcore.h"

#include <cstdarg>
#include <cstdio>

namespace
{

char messageBuffer[32768];

} // namespace

void KelMessagef(const char* title, const char* format, ...)
{
  if (!format)
  {
    KelMessage(title, nullptr);
    return;
  }
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(messageBuffer, sizeof messageBuffer, format, ap);
  va_end(ap);
  if (n < 0)
    messageBuffer[0] = '\0';
  KelMessage(title, messageBuffer);
}
