// Registration of the additional controls.
#include "kelctrl.h"

#include "keldial.h"
#include "kelcolorbrowser.h"
#include "kelgauge.h"
#include "kelgetcolor.h"
#include "kelinputmask.h"
#include "kelmatrix.h"
#include "kelsbox.h"
#include "keltabs.h"
#include "keltree.h"
#include "kelvaluator.h"

namespace
{

int opened = 0;

} // namespace

int KelControlsOpen(void)
{
  if (opened)
    return 0;
  // Each control registers here, in this order (each registration is itself guarded):
  // input masks, valuator, dial, gauge, tabs, colour browser, colour dialog, matrix, tree,
  // split box. The OpenGL canvas is not among them: the program's entry registers it.
  KelMaskOpen();
  KelValOpen();
  KelDialOpen();
  KelGaugeOpen();
  KelTabsOpen();
  KelColorBrowserOpen();
  KelGetColorOpen();
  KelMatrixOpen();
  KelTreeOpen();
  KelSboxOpen();
  opened = 1;
  return 0;
}

int KelControlsClose(void)
{
  KelMatrixClose();
  KelGetColorClose();
  opened = 0;
  return 0;
}
