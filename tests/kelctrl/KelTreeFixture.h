// A tree control made through the toolkit (not mapped unless a test shows it), with helpers that
// read its nodes back through its attributes; on the toolkit alone, or beside a native canvas
// fixture whose pixel helpers the drawing tests use.
#pragma once

#include "KelGuiFixture.h"
#include "keltreeint.h"

#include <string>
#include <vector>

template <class Base>
class KelTreeFixtureOn : public Base
{
protected:
  using Base::keep;
  using Base::str;

  void SetUp() override
  {
    Base::SetUp();
    KelTreeOpen();
    tree = keep(KelTree());
    ASSERT_NE(tree, nullptr);
    *kelTreeMarkMode() = KelTreeMarkMode{0, 0};
  }

  std::string get(const char* name) const
  {
    return str(KelGetAttribute(tree, name));
  }

  std::string get(const std::string& name) const
  {
    return get(name.c_str());
  }

  void set(const std::string& name, const char* value)
  {
    KelStoreAttribute(tree, name.c_str(), value);
  }

  int count() const
  {
    return kelTreeCount(kelTreeData(tree));
  }

  // The tree as one line per node: depth dots, the name, and "+" for a branch.
  std::vector<std::string> outline() const
  {
    std::vector<std::string> lines;
    for (int id = 0; id < count(); ++id)
    {
      const std::string n = std::to_string(id);
      std::string line(static_cast<size_t>(std::stoi(get("DEPTH" + n))), '.');
      line += get("NAME" + n);
      if (get("KIND" + n) == "BRANCH")
        line += "+";
      lines.push_back(line);
    }
    return lines;
  }

  // The ids of the marked nodes, as a text such as "0 2 3".
  std::string marks() const
  {
    std::string s;
    for (int id = 0; id < count(); ++id)
    {
      if (get("MARKED" + std::to_string(id)) == "YES")
        s += (s.empty() ? "" : " ") + std::to_string(id);
    }
    return s;
  }

  KelElement* tree = nullptr;
};

using KelTreeFixture = KelTreeFixtureOn<KelGuiFixture>;
