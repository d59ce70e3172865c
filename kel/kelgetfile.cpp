// The file dialog element and the file chooser over one path, which is both the starting point
// ("/data/*.las": the folder and the filter) and the answer.
#include "kelcore.h"

#include <cstring>
#include <string>

KelElement* KelFileDialog(void)
{
  return KelCreate("filedlg");
}

int KelGetFile(char* path, int size)
{
  if (!path || size <= 0)
    return -3;
  KelElement* e = KelFileDialog();
  if (!e)
    return -2;
  const std::string given(path);
  const size_t cut = given.find_last_of("/\\");
  std::string directory, filter;
  if (cut == std::string::npos)
    filter = "*.*";
  else
  {
    directory = given.substr(0, cut + 1);
    filter = given.substr(cut + 1);
  }
  KelStoreAttribute(e, "FILTER", filter.c_str());
  KelStoreAttribute(e, "DIRECTORY", directory.c_str());
  KelSetAttribute(e, "ALLOWNEW", "YES");
  KelSetAttribute(e, "NOCHANGEDIR", "YES");
  KelStoreAttribute(e, "PARENTDIALOG", KelGetGlobal("PARENTDIALOG"));
  KelPopup(e, KEL_POS_CENTER, KEL_POS_CENTER);
  const char* value = KelGetAttribute(e, "VALUE");
  if (value)
    kelCopyText(path, size, value);
  const int status = KelGetInt(e, "STATUS");
  KelDestroy(e);
  return status;
}
