// Python's colorsys as the peer of the colour conversions: a script run by /usr/bin/python3 on
// a file of input lines, answering one line per input line.
#pragma once

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace colorsyspeer
{

// Runs the Python body (which reads the lines of the file sys.argv[1] and prints one line
// each) and answers its output lines; an empty answer when Python could not run it.
inline std::vector<std::string> run(const std::string& body, const std::vector<std::string>& input, const char* name)
{
  g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
  const std::string base = std::string(TARN_TEST_OUTPUT) + "/" + name;
  {
    std::ofstream in(base + ".in");
    for (const std::string& line : input)
      in << line << '\n';
    std::ofstream script(base + ".py");
    script << "import colorsys, sys\nfor line in open(sys.argv[1]):\n" << body;
  }
  std::vector<std::string> out;
  FILE* p = popen(("/usr/bin/python3 '" + base + ".py' '" + base + ".in' 2>&1").c_str(), "r");
  if (!p)
    return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p))
  {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    out.push_back(line);
  }
  const int status = pclose(p);
  EXPECT_EQ(status, 0) << (out.empty() ? std::string() : out.back());
  return out;
}

} // namespace colorsyspeer
