#pragma once
// A row of the clear-text keyword table: the element's keyword as the reader normalises it
// (lower case, no "_" or "$") and the handler that reads its parameters (0 go on, 1 or -1 stop).

struct CgmKeyword {
  const char *name;
  int (*handler)();
};
