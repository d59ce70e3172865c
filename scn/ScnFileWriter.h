// The table writer over a C stream. The error flag is sticky: once a write fails (or a write
// finds no stream), nothing more is written until takeError clears it.
#ifndef SCN_FILE_WRITER_H
#define SCN_FILE_WRITER_H

#include "ScnWriter.h"

#include <cstdio>

class ScnFileWriter : public ScnWriter {
public:
  ScnFileWriter();
  ~ScnFileWriter() override; // closes the stream unless it is null or the standard output

  bool writeFloat(const char* key, float value) override;
  bool writeInt(const char* key, int value) override;
  bool writeBool(const char* key, bool value) override;
  bool writeString(const char* key, const char* text) override;
  bool writeLongString(const char* key, const char* text) override;
  bool writeRaw(const char* key, const char* text) override;
  bool beginTable(const char* name) override;
  bool writeLine(const char* text) override;
  bool endTable() override;
  bool writeFloatArray(const char* key, int count, ...) override;

  // A stream opened by the caller.
  void setFile(FILE* stream);
  // Opens the path for writing; false when it cannot be opened.
  bool open(const char* path);
  void setIndentStep(int n);
  // True for the standard output (left open); otherwise closes and forgets the stream and
  // answers whether the close succeeded.
  bool close();
  // The error flag, cleared.
  bool takeError();
  int getIndent() const;

protected:
  // The indent, then the formatted text; both skipped once the error flag is set.
  bool put(bool indent, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
  FILE* file;
  int indent;
  int indentStep;
  bool error;
};

#endif
