// Wynik<T>: the one shape of a recoverable failure in this program. A value,
// or the Polish text that tells the user what went wrong and the kind of
// failure; never both, never neither. Below every folder, so that any part may
// return it.
//
// The error policy, which every folder follows:
// - A function that another folder calls, and that can fail because of
//   something outside the program (the network, the register, a file, the data
//   directory, the flat file, a request body, a transfer file), returns
//   Wynik<T> or WynikOperacji. Callers branch on `rodzaj()`, never on the text.
// - Inside one folder a deep parser may throw to leave a nested read; the
//   folder's entry point catches it and returns a Wynik. One such exception
//   leaves its folder, on purpose: a register answer of the wrong shape,
//   which ends the whole run, goes from the register's parser up to
//   `weryfikuj`, which fails the run with its text.
// - Anything else that throws (std::bad_alloc, std::system_error from a thread,
//   a broken precondition) is exhaustion or a bug. It is caught once: by the
//   job runner, which ends the job with its text, and by the connection
//   function, which replies 500. Nowhere else.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace wira {

// What kind of failure a Blad is: what its callers branch on.
enum class RodzajBledu {
  zwykly,          // anything the caller only reports
  limit_dzienny,   // the register's daily quota is spent
  nie_znaleziono,  // what was asked for does not exist
  za_duzy,         // an input above its size limit
};

// The error side of a Wynik: a non-empty Polish text and its kind.
struct Blad {
  std::string tekst;
  RodzajBledu rodzaj = RodzajBledu::zwykly;
};

// Builds the error side; `tekst` must not be empty.
inline Blad blad(std::string tekst, RodzajBledu rodzaj = RodzajBledu::zwykly) {
  assert(!tekst.empty());
  return Blad{std::move(tekst), rodzaj};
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

  // The error text and its kind; only when !ok().
  const std::string& blad() const { return std::get<1>(stan_).tekst; }
  RodzajBledu rodzaj() const { return std::get<1>(stan_).rodzaj; }
  // The whole error side, to pass a failure on unchanged: `return w.jako_blad();`.
  const Blad& jako_blad() const { return std::get<1>(stan_); }

 private:
  std::variant<T, Blad> stan_;
};

// For operations that give back nothing but success or a failure.
struct Gotowe {};
using WynikOperacji = Wynik<Gotowe>;

}  // namespace wira
