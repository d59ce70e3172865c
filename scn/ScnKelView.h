// The event view of a toolkit canvas element. Its construction names the five entry points in
// the element's callback attributes ("scn_button", "scn_motion", "scn_keyboard", "scn_enter",
// "scn_leave"), which serve every view: an event goes to each view of its element.
//
// The idle function: while any task of any view lives, scnIdleRedraw is the toolkit's idle
// function ("kel-idle"); when the last task is deleted the toolkit is left with none.
#ifndef SCN_KEL_VIEW_H
#define SCN_KEL_VIEW_H

#include "ScnView.h"

class ScnKelView : public ScnView {
public:
  explicit ScnKelView(KelElement* element);
  // Releases the idle request of every task still held.
  ~ScnKelView() override;

  void requestIdle() override;
  void releaseIdle() override;

  // Live tasks of all views.
  static int getIdleRequests();
  // The view's key code of a toolkit key code, with the modifier the key implies.
  static int mapKey(int toolkitCode, bool* control, bool* shift);
};

// Runs every view's idle tasks; KEL_RESULT_WAIT when no task worked and none waits for its
// first run.
int scnIdleRedraw(void);

#endif
