// The message of the exception a step throws, for the tests that check the texts the user sees.
#ifndef APOIOEXCECAO_H
#define APOIOEXCECAO_H

#include "ExcecaoBase.h"

#include <functional>
#include <string>

// The message of the ExcecaoBase the function throws, or "(nada lancado)" when it throws none.
inline std::string mensagemDe(const std::function<void()>& f)
{
  try {
    f();
  } catch (ExcecaoBase& e) {
    return e.getMensagem();
  }
  return "(nada lancado)";
}

#endif
