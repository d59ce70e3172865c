// The one form in which any failure leaves the remote client: created with new and thrown as a
// pointer; whoever catches it owns it and deletes it.
#ifndef ZEPAPI_EXCEPTION_H
#define ZEPAPI_EXCEPTION_H

namespace zepapi {

class Exception {
public:
  // Keeps a private copy of each text (null is kept as "").
  Exception(const char* where, const char* clientMessage, const char* serverMessage);
  Exception(const Exception&) = delete;
  Exception& operator=(const Exception&) = delete;
  ~Exception();

  // The class and operation that failed.
  const char* getWhere() const;
  // What the service said, or a fixed text of the client when the service said nothing; the
  // text the application shows the user.
  const char* getServerMessage() const;
  // What the client itself detected.
  const char* getClientMessage() const;

private:
  char* where;
  char* serverMessage;
  char* clientMessage;
};

} // namespace zepapi

#endif
