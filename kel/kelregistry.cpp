// Registries by name: callbacks, and handle names of elements (both directions).
#include "kelcore.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

KelTable* functionsRegistry = nullptr;   // callback name -> function
KelTable* names = nullptr;       // handle name -> element
KelTable* elementNames = nullptr; // element -> copy of its handle name
std::string lastFunctionName;

const char kDefaultName[] = "kel-default";
const char kIdleNameRegistry[] = "kel-idle";

// Functions are kept in the table as data pointers; they are never called through them.
void* asData(KelCallback fn)
{
  return reinterpret_cast<void*>(fn);
}

KelCallback asFunction(void* p)
{
  return reinterpret_cast<KelCallback>(p);
}

// Forgets the element's recorded name when it is this name.
void forgetRecordedName(KelElement* e, const char* name)
{
  const char* recorded = static_cast<const char*>(kelTableGet(elementNames, e));
  if (recorded && std::strcmp(recorded, name) == 0)
    kelTableRemove(elementNames, e);
}

} // namespace

void kelFunctionsOpen(void)
{
  if (!functionsRegistry)
    functionsRegistry = kelTableCreateDefault(KEL_TABLE_STRING_KEYS);
}

void kelFunctionsClose(void)
{
  kelTableFree(functionsRegistry);
  functionsRegistry = nullptr;
  lastFunctionName.clear();
}

KelCallback KelSetFunction(const char* name, KelCallback fn)
{
  if (!name || !functionsRegistry)
    return nullptr;
  KelCallback old = asFunction(kelTableGet(functionsRegistry, name));
  if (fn)
    kelTableSet(functionsRegistry, name, asData(fn), 0);
  else
    kelTableRemove(functionsRegistry, name);
  return old;
}

KelCallback KelGetFunction(const char* name)
{
  if (!name)
    return nullptr;
  lastFunctionName = name;
  void* fn = kelTableGet(functionsRegistry, name);
  if (!fn && std::strcmp(name, kIdleNameRegistry) != 0)
    fn = kelTableGet(functionsRegistry, kDefaultName);
  return asFunction(fn);
}

const char* kelGetLastFunctionName(void)
{
  return lastFunctionName.c_str();
}

void kelNamesOpen(void)
{
  if (!names)
    names = kelTableCreateDefault(KEL_TABLE_STRING_KEYS);
  if (!elementNames)
    elementNames = kelTableCreateDefault(KEL_TABLE_POINTER_KEYS);
}

void kelNamesClose(void)
{
  kelTableFree(names);
  kelTableFree(elementNames);
  names = nullptr;
  elementNames = nullptr;
}

KelElement* KelSetHandleName(const char* givenName, KelElement* e)
{
  if (!givenName || !names)
    return nullptr;
  // The caller may pass the copy that a table owns (KelGetName of another element), which
  // the steps below can free: work on a copy of our own.
  const std::string nameCopy(givenName);
  const char* name = nameCopy.c_str();
  KelElement* old = static_cast<KelElement*>(kelTableGet(names, name));
  if (old && old != e)
    forgetRecordedName(old, name);
  if (!e)
  {
    kelTableRemove(names, name);
    return old;
  }
  kelTableSet(elementNames, e, name, 1);
  kelTableSet(names, name, e, 0);
  return old;
}

KelElement* KelGetHandle(const char* name)
{
  return static_cast<KelElement*>(kelTableGet(names, name));
}

char* KelGetName(KelElement* e)
{
  return static_cast<char*>(kelTableGet(elementNames, e));
}

// Removes every name that names the element, and the element's record.
void kelRemoveNamesOf(KelElement* e)
{
  if (!e || !names)
    return;
  std::vector<std::string> found;
  void* state = nullptr;
  for (void* key = kelTableNext(names, &state); key; key = kelTableNext(names, &state))
  {
    if (kelTableGetCurrent(names, state) == e)
      found.emplace_back(static_cast<const char*>(key));
  }
  std::free(state);
  for (const std::string& n : found)
    kelTableRemove(names, n.c_str());
  kelTableRemove(elementNames, e);
}

namespace
{

int listNames(char** out, int n, bool dialogsOnly)
{
  if (!out || n < 1 || !names)
    return 0;
  int count = 0;
  void* state = nullptr;
  for (void* key = kelTableNext(names, &state); key && count < n; key = kelTableNext(names, &state))
  {
    KelElement* e = static_cast<KelElement*>(kelTableGetCurrent(names, state));
    if (dialogsOnly && (!e || e->className != KEL_CLASS_DIALOG))
      continue;
    out[count++] = static_cast<char*>(key);
  }
  std::free(state);
  if (count < n)
    out[count] = nullptr;
  return count;
}

} // namespace

int KelGetAllNames(char** out, int n)
{
  return listNames(out, n, false);
}

int KelGetAllDialogs(char** out, int n)
{
  return listNames(out, n, true);
}
