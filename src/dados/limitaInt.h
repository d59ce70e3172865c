// A 64-bit count, product or key of values read from files, kept inside the range of an int
// field: values beyond it give its limits.
#ifndef LIMITAINT_H
#define LIMITAINT_H

#include <climits>
#include <cstdint>

inline int limitaInt(int64_t v)
{
  return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

#endif
