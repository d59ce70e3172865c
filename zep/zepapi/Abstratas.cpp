// The bodies of the interfaces' pure destructors, so that the implementations can be deleted.
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

namespace zepapi {

ZEPFile::~ZEPFile() = default;
ZEPProject::~ZEPProject() = default;
ZEPFileSystem::~ZEPFileSystem() = default;

} // namespace zepapi
