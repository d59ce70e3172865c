// The peers of the file tests written in Python (numpy, python3-segyio), run through
// /usr/bin/python3 from scripts the tests hold.
#ifndef APOIOPYTHON_H
#define APOIOPYTHON_H

#include <cstdio>
#include <cstdlib>
#include <string>

const char* const PYTHON = "/usr/bin/python3";

// True when /usr/bin/python3 imports segyio and numpy.
inline bool temSegyio()
{
  std::string cmd = std::string(PYTHON) + " -c 'import segyio, numpy' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Writes the script to caminhoScript and runs it with the arguments; true when it ends well.
// What it prints (output and errors) is added to *saida when one is given, and otherwise goes
// to the test's own output.
inline bool executaPython(const std::string& caminhoScript, const char* script, const std::string& argumentos,
                          std::string* saida = nullptr)
{
  FILE* f = std::fopen(caminhoScript.c_str(), "w");
  if (f == nullptr)
    return false;
  std::fputs(script, f);
  std::fclose(f);
  std::string cmd = std::string(PYTHON) + " " + caminhoScript + " " + argumentos;
  if (saida == nullptr)
    return std::system(cmd.c_str()) == 0;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (p == nullptr)
    return false;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, p) != nullptr)
    saida->append(buf);
  return pclose(p) == 0;
}

#endif
