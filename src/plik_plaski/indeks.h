// One imported day, mapped from its index file: exact lookups of hashes in
// both lists and the masks of a bank. Thread-safe for lookups once opened.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plik_plaski/format_indeksu.h"
#include "plik_plaski/mapowanie.h"
#include "plik_plaski/sha512.h"
#include "wynik.h"

namespace wira::plik_plaski {

class IndeksDnia {
 public:
  // Maps and checks the file. Throws std::runtime_error for a file that is
  // missing, cut off or not an index: for this folder's own use; other folders
  // open a day with otworz_indeks.
  explicit IndeksDnia(const std::filesystem::path& sciezka);

  // Whether `s` is on either list.
  bool zawiera(const Skrot& s) const;
  bool zawiera(Lista l, const Skrot& s) const;

  // The masks whose sort code is `numer_banku` (8 digits), 26 characters each.
  std::vector<std::string_view> maski_banku(std::string_view numer_banku) const;

  const NaglowekIndeksu& naglowek() const { return n_; }
  std::string data() const;  // YYYYMMDD
  int rundy() const { return static_cast<int>(n_.rundy); }

 private:
  MapowanyPlik plik_;
  NaglowekIndeksu n_{};
};

// The day's index at `sciezka`, mapped and checked; fails with the text of a
// file that is missing, cut off or not an index.
Wynik<std::unique_ptr<IndeksDnia>> otworz_indeks(const std::filesystem::path& sciezka);

// Reads only the header, checked against the file's size; throws like IndeksDnia.
NaglowekIndeksu czytaj_naglowek(const std::filesystem::path& sciezka);

}  // namespace wira::plik_plaski
