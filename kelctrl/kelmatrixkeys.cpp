// The matrix control's keys and the in-place edition of its cells.
#include "kelmatrixint.h"

namespace
{

// K_HOME and K_END pressed so many times in a row (one matrix is operated at a time).
int homePresses = 0;
int endPresses = 0;

} // namespace

void kelMatrixResetKeyCounters(void)
{
  homePresses = 0;
  endPresses = 0;
}
