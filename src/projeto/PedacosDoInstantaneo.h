// A snapshot's files in their order, held in blocks that the snapshots share: the next snapshot
// that changes a few files copies only the blocks that hold them, not the whole list, so that
// its cost on the loop follows what changed, not the size of the project. Never changed once
// handed over (the copy's writer reads it on its own thread); a new one is made from it.
#ifndef PEDACOSDOINSTANTANEO_H
#define PEDACOSDOINSTANTANEO_H

#include "CopiaDeRecuperacao.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class PedacosDoInstantaneo {
public:
  using Pedaco = CopiaDeRecuperacao::Pedaco;
  // Files a block holds.
  static const size_t BLOCO = 64;

  PedacosDoInstantaneo() = default;
  // The files of a whole list (a test's, a save's): implicit, as the list they are.
  PedacosDoInstantaneo(std::vector<Pedaco> pedacos);
  PedacosDoInstantaneo(std::initializer_list<Pedaco> pedacos);

  size_t size() const { return n; }
  bool empty() const { return n == 0; }
  const Pedaco& operator[](size_t i) const { return (*blocos[i / BLOCO])[i % BLOCO]; }
  // File i takes the bytes texto: its block is copied, the others stay shared with the snapshot
  // this one was copied from.
  void trocaTexto(size_t i, std::shared_ptr<const std::string> texto);
  // The files as one list (a copy of each entry; the bytes stay shared).
  std::vector<Pedaco> vetor() const;

  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Pedaco;
    using difference_type = std::ptrdiff_t;
    using pointer = const Pedaco*;
    using reference = const Pedaco&;
    const_iterator(const PedacosDoInstantaneo* dono, size_t i) : dono(dono), i(i) {}
    reference operator*() const { return (*dono)[i]; }
    pointer operator->() const { return &(*dono)[i]; }
    const_iterator& operator++()
    {
      ++i;
      return *this;
    }
    const_iterator operator++(int)
    {
      const_iterator antes = *this;
      ++i;
      return antes;
    }
    bool operator==(const const_iterator& outro) const { return i == outro.i && dono == outro.dono; }
    bool operator!=(const const_iterator& outro) const { return !(*this == outro); }

  private:
    const PedacosDoInstantaneo* dono;
    size_t i;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, n); }

private:
  // Each made as a changeable vector (trocaTexto changes a block only this one holds).
  std::vector<std::shared_ptr<const std::vector<Pedaco>>> blocos;
  size_t n = 0;
};

#endif
