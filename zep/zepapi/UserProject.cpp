/*
 * Starts the three texts null, so deleting an unfilled record is harmless.
 */
#include "zepapi/UserProject.h"

namespace zepapi {

UserProject::UserProject() : owner(nullptr), name(nullptr), id(nullptr) {}

UserProject::~UserProject()
{
  delete[] owner;
  delete[] name;
  delete[] id;
}

} // namespace zepapi
