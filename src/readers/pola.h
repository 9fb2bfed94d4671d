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

namespace wira::readers {

inline constexpr std::size_t LIMIT_POLA = 131072;

using Wiersz = std::vector<std::string>;

// Thrown when one field would grow beyond LIMIT_POLA characters; what() is Polish.
class ZaDlugiePole : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Field splitting one row at a time, so a reader need not hold every row at once.
// The lines must outlive the splitter.
class DzielnikPol {
 public:
  // The separator is an ASCII character.
  DzielnikPol(const std::vector<std::string_view>& linie, char32_t separator)
      : linie_(&linie), separator_(static_cast<char>(separator)) {}
  // Lines taken from the text one at a time (nastepna_linia), so no list of lines is
  // built; blank lines (pusty_widok) are left out when `bez_pustych`. The text must
  // outlive the splitter.
  DzielnikPol(std::string_view tekst, char32_t separator, bool bez_pustych)
      : tekst_(tekst), bez_pustych_(bez_pustych), separator_(static_cast<char>(separator)) {}

  // Fills `wiersz` with the next row, reusing its storage; false when no row is left.
  bool nastepny(Wiersz& wiersz);
  // The same as views: into the lines for plain fields, into the splitter for
  // quoted ones; valid until the next call.
  bool nastepny(std::vector<std::string_view>& pola);

 private:
  std::string_view czytaj_pole(std::size_t numer, std::string_view& linia, std::size_t& pozycja);
  void czytaj_cytat(std::string& pole, std::string_view& linia, std::size_t& pozycja);
  void dopisz(std::string& pole, std::string_view kawalek);
  bool wez_linie(std::string_view& linia);

  const std::vector<std::string_view>* linie_ = nullptr;  // null: lines come from tekst_
  std::string_view tekst_;
  std::size_t pozycja_w_tekscie_ = 0;
  bool bez_pustych_ = false;
  char separator_;
  // Code points of the current field's first `policzone_` bytes; counted only once
  // the field has more bytes than the limit has characters, so each byte once.
  std::size_t policzone_ = 0;
  std::size_t znaki_ = 0;
  std::size_t nastepna_ = 0;        // index of the line where the next row starts (list of lines)
  std::deque<std::string> cytaty_;  // quoted fields by position; a deque keeps them in place
  std::vector<std::string_view> widoki_;
};

std::vector<Wiersz> podziel_pola(const std::vector<std::string_view>& linie, char32_t separator);

}  // namespace wira::readers
