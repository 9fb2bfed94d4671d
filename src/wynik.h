// Wynik<T>: the one shape of a recoverable failure in this program. A value,
// or the Polish text that tells the user what went wrong; never both, never
// neither. Below every folder, so that any part may return it.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace wira {

// The error side of a Wynik: a non-empty Polish text.
struct Blad {
  std::string tekst;
};

// Builds the error side; `tekst` must not be empty.
inline Blad blad(std::string tekst) {
  assert(!tekst.empty());
  return Blad{std::move(tekst)};
}

template <class T>
class [[nodiscard]] Wynik {
 public:
  // Implicit from either side, so that `return wartosc;` and
  // `return blad("...");` both read naturally at the return site.
  Wynik(T wartosc) : stan_(std::in_place_index<0>, std::move(wartosc)) {}
  Wynik(Blad b) : stan_(std::in_place_index<1>, std::move(b)) {}

  bool ok() const { return stan_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  const T& wartosc() const& { return std::get<0>(stan_); }
  T& wartosc() & { return std::get<0>(stan_); }
  T&& wartosc() && { return std::get<0>(std::move(stan_)); }
  const T& operator*() const& { return wartosc(); }
  T& operator*() & { return wartosc(); }
  T&& operator*() && { return std::move(*this).wartosc(); }
  const T* operator->() const { return &wartosc(); }
  T* operator->() { return &wartosc(); }

  // The error text; only when !ok().
  const std::string& blad() const { return std::get<1>(stan_).tekst; }

 private:
  std::variant<T, Blad> stan_;
};

// For operations that give back nothing but success or a failure.
struct Gotowe {};
using WynikOperacji = Wynik<Gotowe>;

}  // namespace wira
