// The error text of a Wynik for assertions: empty for a success, so that a
// wrong outcome shows in the comparison instead of ending the test.
#pragma once

#include <string>

#include "wynik.h"

namespace wira::test {

template <class T>
std::string tekst_bledu(const Wynik<T>& w) {
  return w.ok() ? std::string() : w.blad();
}

}  // namespace wira::test
