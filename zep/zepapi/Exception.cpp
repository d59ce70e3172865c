/*
 * Keeps a failure's three texts as private copies, so they outlive the caller's buffers. The
 * getters lend pointers that stay valid only until the object is deleted.
 */
#include "zepapi/Exception.h"

#include <cstdlib>
#include <cstring>

namespace zepapi {

// The parameters put the client text before the server text; the initializers follow the members'
// declaration order instead.
Exception::Exception(const char* where_, const char* clientMessage_, const char* serverMessage_)
    : where(strdup(where_ != nullptr ? where_ : "")),
      serverMessage(strdup(serverMessage_ != nullptr ? serverMessage_ : "")),
      clientMessage(strdup(clientMessage_ != nullptr ? clientMessage_ : ""))
{
}

Exception::~Exception()
{
  // strdup allocates with malloc, hence free and not delete[].
  std::free(where);
  std::free(serverMessage);
  std::free(clientMessage);
  where = serverMessage = clientMessage = nullptr;
}

// strdup answers null when memory is short: the getters answer "" rather than null.
const char* Exception::getWhere() const { return where != nullptr ? where : ""; }
const char* Exception::getServerMessage() const { return serverMessage != nullptr ? serverMessage : ""; }
const char* Exception::getClientMessage() const { return clientMessage != nullptr ? clientMessage : ""; }

} // namespace zepapi
