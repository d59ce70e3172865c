// What the toolkit's predefined dialogs share: their language, their OK and Cancel buttons,
// the body that holds a content above a button row, the dialog's settings, the callbacks of
// their buttons, and the modal run that shows a dialog centred and destroys it afterwards.
#include "kelcore.h"

#include <cstring>

namespace
{

KelElement* fillSized(const char* attributes)
{
  return KelSetAttributes(KelFill(), attributes);
}

} // namespace

int kelDialogEnglish(void)
{
  return std::strcmp(KelGetLanguage(), "ENGLISH") == 0 ? 1 : 0;
}

const char* kelDialogText(const char* english, const char* portuguese)
{
  return kelDialogEnglish() ? english : portuguese;
}

int kel_cb_ok(KelElement* e)
{
  KelStoreAttribute(KelGetDialog(e), "STATUS", "1");
  return KEL_RESULT_CLOSE;
}

int kel_cb_cancel(KelElement* e)
{
  KelStoreAttribute(KelGetDialog(e), "STATUS", "-1");
  return KEL_RESULT_CLOSE;
}

int kel_cb_button1(KelElement* e)
{
  const char* n = KelGetAttribute(e, "_BUTTON_NUMBER");
  KelStoreAttribute(KelGetDialog(e), "_BUTTON_NUMBER", n);
  return KEL_RESULT_CLOSE;
}

int okbuttonversion_cb(KelElement*)
{
  return KEL_RESULT_CLOSE;
}

void kelDialogRegisterCallbacks(void)
{
  KelSetFunction("kel_cb_ok", KelToCallback(kel_cb_ok));
  KelSetFunction("kel_cb_cancel", KelToCallback(kel_cb_cancel));
  KelSetFunction("kel_cb_cancela", KelToCallback(kel_cb_cancel));
  KelSetFunction("kel_cb_button1", KelToCallback(kel_cb_button1));
  KelSetFunction("kel_cb_button2", KelToCallback(kel_cb_button1));
  KelSetFunction("kel_cb_button3", KelToCallback(kel_cb_button1));
  KelSetFunction("okbuttonversion_cb", KelToCallback(okbuttonversion_cb));
}

KelElement* kelDialogOkButton(const char* handle)
{
  KelElement* b = KelButton(kelDialogText("OK", "Confirma"), "kel_cb_ok");
  if (!b)
    return nullptr;
  KelSetAttribute(b, "SIZE", "50x");
  KelSetHandleName(handle, b);
  return b;
}

KelElement* kelDialogCancelButton(const char* action, const char* handle)
{
  KelElement* b = KelButton(kelDialogText("Cancel", "Cancela"), action);
  if (!b)
    return nullptr;
  KelSetAttribute(b, "SIZE", "50x");
  KelSetHandleName(handle, b);
  return b;
}

KelElement* kelDialogBody(KelElement* content, KelElement* ok, KelElement* cancel)
{
  KelElement* row = KelHbox(fillSized("EXPAND=HORIZONTAL"), ok, fillSized("SIZE=1x"), cancel, nullptr);
  if (row)
    KelSetAttribute(row, "MARGIN", "0x0");
  KelElement* body = KelVbox(content, fillSized("SIZE=1x"), row, nullptr);
  if (body)
    KelSetAttributes(body, "MARGIN=10x10, GAP=5");
  return body;
}

KelElement* kelDialogMake(KelElement* body, const char* title, const char* okHandle, const char* cancelHandle,
                          int resize)
{
  KelElement* d = KelDialog(body);
  if (!d)
    return nullptr;
  KelStoreAttribute(d, "TITLE", title ? title : "");
  KelSetAttribute(d, "MENUBOX", "NO");
  KelSetAttribute(d, "MINBOX", "NO");
  KelSetAttribute(d, "MAXBOX", "NO");
  if (!resize)
    KelSetAttribute(d, "RESIZE", "NO");
  KelStoreAttribute(d, "DEFAULTENTER", okHandle);
  KelStoreAttribute(d, "DEFAULTESC", cancelHandle);
  // Owned by the dialog the global names, when there is one.
  KelStoreAttribute(d, "PARENTDIALOG", KelGetGlobal("PARENTDIALOG"));
  return d;
}

int kelDialogRun(KelElement* dialog)
{
  if (!dialog)
    return 1;
  return KelPopup(dialog, KEL_POS_CENTER, KEL_POS_CENTER);
}

int kelCopyText(char* out, int size, const char* text)
{
  if (!out || size <= 0)
    return 0;
  if (!text)
    text = "";
  size_t n = std::strlen(text);
  const size_t room = static_cast<size_t>(size) - 1;
  if (n > room)
  {
    // Cut before a continuation byte of UTF-8, so that no character is left half.
    n = room;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
      --n;
  }
  std::memmove(out, text, n);
  out[n] = '\0';
  return static_cast<int>(n);
}
