/*
 * Sends booleans through writeInt, so they take the integer form.
 */
#include "ScnTableWriter.h"

bool ScnTableWriter::writeBool(const char* key, bool value)
{
  return writeInt(key, value ? 1 : 0);
}
