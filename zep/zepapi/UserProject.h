// A project of another user, as the file system lists it: three texts the record owns (new[]),
// in the order the service sends them.
#ifndef ZEPAPI_USERPROJECT_H
#define ZEPAPI_USERPROJECT_H

namespace zepapi {

class UserProject {
public:
  UserProject();
  UserProject(const UserProject&) = delete;
  UserProject& operator=(const UserProject&) = delete;
  ~UserProject();

  char* owner;
  char* name;
  char* id;
};

} // namespace zepapi

#endif
