/*
 * Writes nested tables of key and value pairs as text, one entry to a line, such as "size = 1.5,".
 * The write methods all go through put, which returns the error flag, so a method made of several
 * puts can return just the last result. beginTable and endTable share the indent and must be
 * paired. A stream from setFile or open has to be in place before the first write.
 */
#include "ScnFileWriter.h"

#include <cstdarg>

ScnFileWriter::ScnFileWriter() : file(nullptr), indent(0), indentStep(0), error(false) {}

ScnFileWriter::~ScnFileWriter()
{
  if (file && file != stdout)
    std::fclose(file);
}

bool ScnFileWriter::put(bool withIndent, const char* format, ...)
{
  if (error)
    return true;
  if (!file) {
    error = true;
    return true;
  }
  if (withIndent) {
    // A failed space ends the loop at once, and the text after it is then not written either.
    for (int i = 0; i < indent && !error; ++i)
      if (std::fputc(' ', file) == EOF)
        error = true;
    if (error)
      return true;
  }
  va_list ap;
  va_start(ap, format);
  if (std::vfprintf(file, format, ap) < 0)
    error = true;
  va_end(ap);
  return error;
}

bool ScnFileWriter::writeFloat(const char* key, float value)
{
  return put(true, "%s = %g,\n", key, static_cast<double>(value));
}

bool ScnFileWriter::writeInt(const char* key, int value)
{
  return put(true, "%s = %d,\n", key, value);
}

bool ScnFileWriter::writeBool(const char* key, bool value)
{
  return put(true, "%s = %s,\n", key, value ? "true" : "false");
}

bool ScnFileWriter::writeString(const char* key, const char* text)
{
  return put(true, "%s = \"%s\",\n", key, text);
}

bool ScnFileWriter::writeLongString(const char* key, const char* text)
{
  put(true, "%s = [[\n", key);
  put(false, "%s\n", text);
  return put(false, "]],\n");
}

bool ScnFileWriter::writeRaw(const char* key, const char* text)
{
  return put(true, "%s = %s,\n", key, text);
}

bool ScnFileWriter::beginTable(const char* name)
{
  put(true, "%s{\n", name);
  indent += indentStep;
  return error;
}

bool ScnFileWriter::writeLine(const char* text)
{
  return put(true, "%s\n", text);
}

bool ScnFileWriter::endTable()
{
  // The indent drops before the brace is printed, so the brace lines up with the table's name:
  // with a step of 2, entries sit at column 2 and the brace returns to 0.
  indent -= indentStep;
  return put(true, "}\n");
}

bool ScnFileWriter::writeFloatArray(const char* key, int count, ...)
{
  put(true, "%s = { ", key);
  va_list ap;
  va_start(ap, count);
  for (int i = 0; i < count; ++i) {
    // A float passed through the ellipsis arrives as a double, so double is the type to read.
    // Callers must pass floating values, as an int here would be misread.
    const double v = va_arg(ap, double);
    put(false, "%g, ", v);
  }
  va_end(ap);
  return put(false, "},\n");
}

void ScnFileWriter::setFile(FILE* stream)
{
  file = stream;
}

bool ScnFileWriter::open(const char* path)
{
  FILE* f = path ? std::fopen(path, "w") : nullptr;
  // The new path is opened before the old stream is closed, so a failure leaves the writer on its
  // current stream.
  if (!f)
    return false;
  if (file && file != stdout)
    std::fclose(file);
  file = f;
  return true;
}

void ScnFileWriter::setIndentStep(int n)
{
  indentStep = n;
}

bool ScnFileWriter::close()
{
  if (!file || file == stdout)
    return true;
  const int r = std::fclose(file);
  // Forgotten even when fclose fails, because the stream may not be used again and the destructor
  // must not close it twice.
  file = nullptr;
  return r == 0;
}

bool ScnFileWriter::takeError()
{
  const bool e = error;
  error = false;
  return e;
}

int ScnFileWriter::getIndent() const
{
  return indent;
}
