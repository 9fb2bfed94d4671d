// Importing one day from a file the user gives or the program downloaded: the
// .7z archive or the unpacked .json, streamed into a new index that appears
// under its day's name only once it is whole. Thread-safe: concurrent imports
// write separate temporary files; the final step is serialised.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "plik_plaski/dni.h"
#include "wynik.h"

namespace wira::plik_plaski {

using PostepImportu = std::function<void(const std::string& krok, int procent)>;

struct ZlecenieImportu {
  std::filesystem::path plik;   // the file on disk
  std::string nazwa;            // its name as given (".7z" or ".json" decides the kind)
  std::string oczekiwana_data;  // YYYYMMDD the file must be of; empty: taken from the name, if it holds one
  int procent_od = 0, procent_do = 100;  // the span of progress this import reports in
};

// Imports the day into `katalog` (created when missing) and prunes old days.
// A day already present is not imported again: its entry is returned at once.
// Fails with the user's text when the file is of an unknown kind, damaged, of
// another day, or its .sha512sum does not match, or the index cannot be
// written; nothing of it is then left in `katalog`.
Wynik<DzienPliku> importuj(const ZlecenieImportu& z, const std::filesystem::path& katalog,
                           const PostepImportu& postep);

// The YYYYMMDD a file name starts with ("20261221.7z", "20261221.json"), or empty.
std::string data_z_nazwy_pliku(std::string_view nazwa);

}  // namespace wira::plik_plaski
