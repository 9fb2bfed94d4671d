// What start-up removes from the data directory: files the program wrote and
// left unfinished when a process ended mid-write, and flat-file indexes it can
// no longer use. Nothing else in the directory is touched.
#pragma once

#include <filesystem>

namespace wira::shell {

// Removes, anywhere under `dane`, temporary files of atomic writes
// (historia::tymczasowy_zapisu) untouched
// for plik_plaski::WIEK_PORZUCONEGO_PLIKU (a live writer touches its file as it
// goes), and in the flat file's directory what plik_plaski::usun_niepoprawne
// removes. Failures are ignored: what is left is tried again at the next start.
void sprzatnij_katalog_danych(const std::filesystem::path& dane);

}  // namespace wira::shell
