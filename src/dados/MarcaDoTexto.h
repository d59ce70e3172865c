// A mark of the values an object's text is written from, far cheaper to take than the text for
// a large object (a horizon's nodes, a table's entries are hashed as memory, not formatted): two
// marks taken from the same values are equal, and different values give different marks but by
// a chance of one in 2^64. Kept only in memory, for the time of one program: nothing stores it.
#ifndef MARCADOTEXTO_H
#define MARCADOTEXTO_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class MarcaDoTexto {
public:
  // The bytes as they are in memory.
  void bytes(const void* dados, size_t n);
  // A number by its bits (a float's -0 and 0 differ: only the same text is promised).
  template <class T>
  void valor(T v)
  {
    static_assert(std::is_arithmetic<T>::value, "a number");
    bytes(&v, sizeof v);
  }
  // A text up to its end.
  void texto(const char* t) { bytes(t, std::strlen(t) + 1); }
  uint64_t get() const { return h ^ n; }

private:
  uint64_t h = 0x9e3779b97f4a7c15ULL;
  uint64_t n = 0;
};

#endif
