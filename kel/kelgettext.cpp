// The text editor: a multi-line text over the caller's text; OK copies the edited text back,
// cut to the caller's buffer.
#include "kelcore.h"

#include <cstring>

int KelGetText(const char* title, char* text, int size)
{
  if (!text || size <= 0)
    return 0;
  kelDialogRegisterCallbacks();
  KelElement* editor = KelMultiLine("do_nothing");
  if (!editor)
    return 0;
  KelSetAttributes(editor, "EXPAND=YES, SIZE=200x80, FONT=COURIER_NORMAL_12");
  KelStoreAttribute(editor, "VALUE", text);
  KelElement* ok = kelDialogOkButton("KelGetTextOkButton");
  KelElement* cancel = kelDialogCancelButton("kel_cb_cancela", "KelGetTextCancelButton");
  KelElement* d =
    kelDialogMake(kelDialogBody(editor, ok, cancel), title, "KelGetTextOkButton", "KelGetTextCancelButton", 1);
  if (!d)
  {
    KelDestroy(editor);
    return 0;
  }
  kelDialogRun(d);
  const int status = KelGetInt(d, "STATUS");
  if (status == 1)
    kelCopyText(text, size, KelGetAttribute(editor, "VALUE"));
  KelDestroy(d);
  return status;
}
