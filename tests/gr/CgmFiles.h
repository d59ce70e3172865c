#pragma once
// Where the metafile tests write their files: a folder of the build's test output, kept so that
// a person (or the player's tests) can look at them.

#include <sys/stat.h>

#include <string>

inline std::string cgmTestPath(const std::string &name) {
  const std::string dir = std::string(TARN_TEST_OUTPUT) + "/cgm";
  mkdir(TARN_TEST_OUTPUT, 0755);
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}
