// How a menu with an entry per object of a list (the project's tables: thousands of them) is
// laid out. GTK styles, measures and lays out every entry of a menu as it maps, in time that grows
// faster than their number (seconds for 5,000 entries, and over 100 ms to show again a menu it
// has mapped before), and an X window cannot be taller than 32,767 pixels, which about 1,300
// entries pass. So a list longer than the limit is shown as runs of consecutive entries, each a
// submenu holding its entries, or runs of them again when it is itself longer than the limit:
// every level the user opens holds at most the limit's number of entries, whatever the list's
// length, and the entries keep their order from the first run to the last.
#ifndef FAIXASDOMENU_H
#define FAIXASDOMENU_H

#include <vector>

class FaixasDoMenu {
public:
  // The most entries one level of such a menu holds.
  static const int MAXIMO = 100;

  // A run of consecutive entries of the list: from inicio up to, not including, fim.
  struct Faixa {
    int inicio;
    int fim;
    bool operator==(const Faixa& o) const { return inicio == o.inicio && fim == o.fim; }
  };

  // The runs of the entries inicio..fim - 1 on one level: none when they are at most maximo, and
  // the level holds the entries themselves; else at most maximo runs in order that cover them
  // all, their sizes differing by one at most, none longer than the least power of maximo that
  // lets them be that few: the menu has as few levels as the count allows (a run longer than
  // maximo is divided again when it opens).
  static std::vector<Faixa> divide(int inicio, int fim, int maximo = MAXIMO);
};

#endif
