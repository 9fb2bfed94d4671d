// Field splitting shared by both readers: double-quote quoting, fields that
// continue over line ends inside quotes, and a limit on the size of one field.
// Lines and fields are UTF-8; the limit counts code points.
#pragma once

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "readers/ostrzezenia.h"

namespace wira::readers {

inline constexpr std::size_t LIMIT_POLA = 131072;

// Thrown when one field would grow beyond LIMIT_POLA characters; what() is Polish.
class ZaDlugiePole : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Field splitting one row at a time, so a reader need not hold every row at once.
// Lines are taken from the text one at a time (nastepna_linia), so no list of lines
// is built. The text must outlive the splitter.
class DzielnikPol {
 public:
  // The separator is an ASCII character; blank lines (text::pusty) are left out
  // when `bez_pustych`.
  DzielnikPol(std::string_view tekst, char32_t separator, bool bez_pustych)
      : tekst_(tekst), bez_pustych_(bez_pustych), separator_(static_cast<char>(separator)) {}

  // Fills `pola` with the next row's fields, reusing its storage; false when no row
  // is left. The views point into the text for plain fields, into the splitter for
  // quoted ones, and are valid until the next call.
  bool nastepny(std::vector<std::string_view>& pola);

  // The quoted fields read so far that ran over line ends, by the numbers of the
  // lines as an editor shows them (from 1, ended by LF, CR or CR LF, blank lines
  // counted): a field that crosses only other line ends (NEL, FF...) is no warning.
  const PolaWieluWierszy& pola_wielu_wierszy() const { return pola_wielu_wierszy_; }

 private:
  std::string_view czytaj_pole(std::size_t numer, std::string_view& linia, std::size_t& pozycja);
  void czytaj_cytat(std::string& pole, std::string_view& linia, std::size_t& pozycja);
  void dopisz(std::string& pole, std::string_view kawalek);
  bool wez_linie(std::string_view& linia);
  std::size_t linia_w_pliku(const char* znak);
  void zapisz_pole_wielu_wierszy(const char* poczatek, const char* koniec);

  std::string_view tekst_;
  std::size_t pozycja_w_tekscie_ = 0;
  bool bez_pustych_ = false;
  char separator_;
  // Code points of the current field's first `policzone_` bytes; counted only once
  // the field has more bytes than the limit has characters, so each byte once.
  std::size_t policzone_ = 0;
  std::size_t znaki_ = 0;
  std::size_t numer_linii_ = 0;      // 1-based number of the line taken last
  std::size_t policzone_linie_ = 0;  // editor line ends in tekst_ before policzone_do_
  std::size_t policzone_do_ = 0;
  PolaWieluWierszy pola_wielu_wierszy_;
  std::deque<std::string> cytaty_;  // quoted fields by position; a deque keeps them in place
};

}  // namespace wira::readers
