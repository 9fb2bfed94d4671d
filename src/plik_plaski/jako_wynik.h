// How the folder's entry points keep their promise to return a Wynik: the
// readers, writers and transfers below them throw std::runtime_error with the
// user's text, and the entry point turns it into the failure. Anything else
// (std::bad_alloc, a logic error) is not the flat file's failure and goes on.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "wynik.h"

namespace wira::plik_plaski {

template <class Praca>
auto jako_wynik(Praca&& praca) {
  using T = std::invoke_result_t<Praca&>;
  using W = std::conditional_t<std::is_void_v<T>, WynikOperacji, Wynik<T>>;
  try {
    if constexpr (std::is_void_v<T>) {
      praca();
      return W(Gotowe{});
    } else {
      return W(praca());
    }
  } catch (const std::runtime_error& e) {
    const std::string tekst = e.what();
    return W(blad(tekst.empty() ? "Nieoczekiwany błąd pliku płaskiego" : tekst));
  }
}

}  // namespace wira::plik_plaski
