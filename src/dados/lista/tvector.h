// The program's own growable array of plain records or pointers, kept in a heap block obtained
// with malloc and grown with realloc.
//
// Growth never loses data: when a larger block cannot be obtained the operation answers false
// and the vector keeps its elements and capacity. An index outside 0 .. getNumero() - 1 given to
// operator[] or remove is a programming error: it is reported ("n >= 0 && n < _NumElem") and
// the program is aborted, in every build.
#ifndef TVECTOR_H
#define TVECTOR_H

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

[[noreturn]] inline void tvectorIndiceInvalido(int n, int numElem)
{
  std::fprintf(stderr, "TVector: assertion \"n >= 0 && n < _NumElem\" failed (n = %d, _NumElem = %d)\n", n,
               numElem);
  std::abort();
}

template <class T>
class TVector {
public:
  // No block, 0 elements, capacity 0.
  TVector() : itens(nullptr), numElem(0), capacidade(0), indiceCorrente(0) {}
  ~TVector() { libera(); }
  TVector(const TVector&) = delete;
  TVector& operator=(const TVector&) = delete;

  int getNumero() const { return numElem; }
  int getCapacidade() const { return capacidade; }
  int getIndiceCorrente() const { return indiceCorrente; }
  void setIndiceCorrente(int indice) { indiceCorrente = indice; }

  // Appends a copy; a full vector grows to 2 x capacity + 1 (1, 3, 7, 15, ...).
  bool adiciona(const T& elemento)
  {
    if (numElem == capacidade) {
      if (capacidade > (INT_MAX - 1) / 2)
        return false;
      T copia(elemento); // the element may live in this vector's own block
      if (!realoca(2 * capacidade + 1))
        return false;
      new (itens + numElem) T(std::move(copia));
    } else {
      new (itens + numElem) T(elemento);
    }
    ++numElem;
    return true;
  }

  // Appends all elements of the other vector (this vector itself included); when the free room
  // is too small, the capacity becomes exactly the sum of both counts.
  bool adicionaTodos(const TVector<T>& outro)
  {
    int n = outro.numElem;
    if (n > INT_MAX - numElem)
      return false;
    if (capacidade - numElem < n && !realoca(numElem + n))
      return false;
    for (int i = 0; i < n; ++i)
      new (itens + numElem + i) T(outro.itens[i]);
    numElem += n;
    return true;
  }

  // Inserts a copy after index i (-1 inserts at the front; i at most the last index).
  bool insereApos(const T& elemento, int i)
  {
    if (i < -1 || i >= numElem)
      tvectorIndiceInvalido(i, numElem);
    T copia(elemento);
    if (!adiciona(copia))
      return false;
    if constexpr (std::is_trivially_copyable<T>::value) {
      std::memmove(static_cast<void*>(itens + i + 2), static_cast<const void*>(itens + i + 1),
                   sizeof(T) * (numElem - 2 - i));
    } else {
      for (int k = numElem - 1; k > i + 1; --k)
        itens[k] = std::move(itens[k - 1]);
    }
    itens[i + 1] = std::move(copia);
    return true;
  }

  T& operator[](int n)
  {
    if (n < 0 || n >= numElem)
      tvectorIndiceInvalido(n, numElem);
    return itens[n];
  }

  const T& operator[](int n) const
  {
    if (n < 0 || n >= numElem)
      tvectorIndiceInvalido(n, numElem);
    return itens[n];
  }

  // Removes element n and shifts the rest down; a current index above n follows its element.
  bool remove(int n)
  {
    if (n < 0 || n >= numElem)
      tvectorIndiceInvalido(n, numElem);
    if constexpr (std::is_trivially_copyable<T>::value) {
      std::memmove(static_cast<void*>(itens + n), static_cast<const void*>(itens + n + 1),
                   sizeof(T) * (numElem - n - 1));
    } else {
      for (int k = n; k < numElem - 1; ++k)
        itens[k] = std::move(itens[k + 1]);
      itens[numElem - 1].~T();
    }
    --numElem;
    if (n < indiceCorrente)
      --indiceCorrente;
    return true;
  }

  // Empties the vector and frees its block: 0 elements, capacity 0.
  void limpa() { libera(); }

  // For a vector of owned pointers: deletes every element, from the last to the first, then
  // empties the vector.
  void apagaTodos()
  {
    static_assert(std::is_pointer<T>::value, "apagaTodos deletes pointers");
    for (int k = numElem - 1; k >= 0; --k)
      delete itens[k];
    libera();
  }

  // Frees the block: 0 elements, capacity 0.
  void libera()
  {
    if constexpr (!std::is_trivially_destructible<T>::value) {
      for (int k = 0; k < numElem; ++k)
        itens[k].~T();
    }
    std::free(itens);
    itens = nullptr;
    numElem = 0;
    capacidade = 0;
  }

private:
  // A block of the new capacity holding the current elements; on failure nothing changes.
  bool realoca(int novaCapacidade)
  {
    if (static_cast<size_t>(novaCapacidade) > SIZE_MAX / sizeof(T))
      return false;
    size_t bytes = sizeof(T) * static_cast<size_t>(novaCapacidade);
    if constexpr (std::is_trivially_copyable<T>::value) {
      void* novo = std::realloc(static_cast<void*>(itens), bytes);
      if (novo == nullptr)
        return false;
      itens = static_cast<T*>(novo);
    } else {
      // Records with their own copy semantics (a grid with a virtual destructor, say) are moved
      // into a fresh block rather than bit-copied by realloc.
      T* novo = static_cast<T*>(std::malloc(bytes));
      if (novo == nullptr)
        return false;
      for (int k = 0; k < numElem; ++k) {
        new (novo + k) T(std::move(itens[k]));
        itens[k].~T();
      }
      std::free(itens);
      itens = novo;
    }
    capacidade = novaCapacidade;
    return true;
  }

  T* itens;
  int numElem;
  int capacidade;
  int indiceCorrente;
};

#endif
