// Texts of real numbers that read back to the very value they show.
#pragma once

#include <string>

// The shortest "%.Ng" text (N from 6 up to what the type needs) that reads back to the value:
// as a float when single is set (the value is a float widened), else as a double.
std::string kelCtlExactText(double value, bool single);
