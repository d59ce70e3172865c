// Writes named values as an indented text table: "key = value," one per line, tables opened by
// "name{" and closed by "}". Every operation answers the writer's error flag after the write.
#ifndef SCN_WRITER_H
#define SCN_WRITER_H

class ScnWriter {
public:
  virtual ~ScnWriter() = default;
  virtual bool writeFloat(const char* key, float value) = 0;
  virtual bool writeInt(const char* key, int value) = 0;
  virtual bool writeBool(const char* key, bool value) = 0;
  virtual bool writeString(const char* key, const char* text) = 0;
  virtual bool writeLongString(const char* key, const char* text) = 0;
  virtual bool writeRaw(const char* key, const char* text) = 0;
  virtual bool beginTable(const char* name) = 0;
  virtual bool writeLine(const char* text) = 0;
  virtual bool endTable() = 0;
  // count values passed as doubles.
  virtual bool writeFloatArray(const char* key, int count, ...) = 0;
};

#endif
