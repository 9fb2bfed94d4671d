// Writes one day's index while the day file streams past: hashes go straight
// to a temporary file, so memory holds only the prefix counts and the masks.
// Not thread-safe; one writer per import.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plik_plaski/format_indeksu.h"
#include "plik_plaski/sha512.h"

namespace wira::plik_plaski {

class PisarzIndeksu {
 public:
  // Creates the temporary file `tymczasowy`. Throws std::runtime_error when it cannot.
  explicit PisarzIndeksu(std::filesystem::path tymczasowy);
  // Removes the temporary file unless it was handed over by zakoncz.
  ~PisarzIndeksu();
  PisarzIndeksu(const PisarzIndeksu&) = delete;
  PisarzIndeksu& operator=(const PisarzIndeksu&) = delete;

  // Starts list `l`; each list once. Throws when it was started before.
  void zacznij(Lista l);
  // Appends a hash to the list being written. Throws unless it is greater than
  // the one before (the lists are sorted, without duplicates).
  void dodaj(const Skrot& s);
  void dodaj_maske(std::string maska);

  // Writes the prefix tables, the masks and the header, flushes and closes;
  // the file is then complete under its temporary name. Throws on a write failure.
  void zakoncz(const std::string& data, int rundy, const Skrot* sha512);

  std::uint64_t liczba(Lista l) const { return liczba_[l]; }
  std::uint64_t liczba_masek() const { return maski_.size(); }
  const std::filesystem::path& sciezka() const { return sciezka_; }
  // After zakoncz: the caller has moved the file; the destructor leaves it.
  void przekazany() { przekazany_ = true; }

 private:
  void zapisz(const void* dane, std::size_t n);

  std::filesystem::path sciezka_;
  std::FILE* plik_ = nullptr;
  std::vector<char> bufor_;
  int biezaca_ = -1;
  bool zaczeta_[LICZBA_LIST] = {false, false};
  std::uint64_t liczba_[LICZBA_LIST] = {0, 0};
  std::uint64_t poczatek_[LICZBA_LIST] = {0, 0};
  std::vector<std::uint32_t> kubelki_[LICZBA_LIST];
  Skrot poprzedni_{};
  std::uint64_t pozycja_ = 0;
  std::vector<std::string> maski_;
  bool przekazany_ = false;
};

}  // namespace wira::plik_plaski
