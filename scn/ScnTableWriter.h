// The file writer that writes a yes/no value as the integer 1 or 0, the form the camera reads
// back.
#ifndef SCN_TABLE_WRITER_H
#define SCN_TABLE_WRITER_H

#include "ScnFileWriter.h"

class ScnTableWriter : public ScnFileWriter {
public:
  bool writeBool(const char* key, bool value) override;
};

#endif
