// A growable array of plain values, kept with realloc and free.
//
// Growing multiplies the capacity by the growth factor (from 2 when empty) until it holds what
// is asked; when a debug name is set each growth prints "DS: realloc(name,old->new)". A growth
// that the heap refuses leaves the array and its items as they were.
#ifndef DS_ARRAY_H
#define DS_ARRAY_H

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <typename T>
class DsArray {
  static_assert(std::is_trivially_copyable<T>::value, "DsArray moves its items with realloc");

public:
  explicit DsArray(float growthFactor) : capacity(0), size(0), factor(growthFactor), items(nullptr), debugName(nullptr)
  {
  }
  DsArray(const DsArray&) = delete;
  DsArray& operator=(const DsArray&) = delete;
  virtual ~DsArray()
  {
    std::free(items);
    std::free(debugName);
  }

  // Capacity at least n, then size at least n; false (nothing changed) when memory fails.
  bool grow(int n)
  {
    if (n > capacity) {
      if (debugName)
        std::printf("DS: realloc(%s,%d->", debugName, capacity);
      int c = capacity;
      while (c < n) {
        const double next = c == 0 ? 2.0 : static_cast<double>(c) * factor;
        // Each step makes progress whatever the factor, and the capacity stays an int.
        if (!(next < static_cast<double>(INT_MAX)))
          c = n;
        else
          c = static_cast<int>(next) > c ? static_cast<int>(next) : c + 1;
      }
      if (debugName)
        std::printf("%d)\n", c);
      if (static_cast<size_t>(c) > SIZE_MAX / sizeof(T))
        return false;
      void* p = std::realloc(items, static_cast<size_t>(c) * sizeof(T));
      if (!p)
        return false;
      items = static_cast<T*>(p);
      capacity = c;
    }
    if (size < n)
      size = n;
    return true;
  }

  // grow(n), then the size becomes exactly n (it may shrink).
  bool setSize(int n)
  {
    if (n < 0 || !grow(n))
      return false;
    size = n;
    return true;
  }

  // Element i, growing the array to hold it; throws std::bad_alloc when memory fails.
  T& at(int i)
  {
    if (i < 0 || !grow(i + 1))
      throw std::bad_alloc();
    return items[i];
  }

  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
  int getSize() const { return size; }
  int getCapacity() const { return capacity; }
  float getGrowthFactor() const { return factor; }
  T* getItems() const { return items; }

  // The name printed with each growth (copied; null stops the trace).
  void setDebugName(const char* name)
  {
    std::free(debugName);
    debugName = nullptr;
    if (name) {
      const size_t len = std::strlen(name) + 1;
      debugName = static_cast<char*>(std::malloc(len));
      if (debugName)
        std::memcpy(debugName, name, len);
    }
  }

private:
  int capacity;
  int size;
  float factor;
  T* items;
  char* debugName;
};

#endif
