// The start-up clean-up of the data directory.
#include "shell/sprzatanie_danych.h"

#include "historia/plik_atomowy.h"
#include "plik_plaski/dni.h"
#include "shell/plik_plaski_procesu.h"

namespace wira::shell {

// Walks the data tree once and removes regular files that bear a temporary name and are old
// enough, after the flat-file directory has had its own clean-up.
void sprzatnij_katalog_danych(const std::filesystem::path& dane) {
  plik_plaski::usun_niepoprawne(katalog_pliku_plaskiego(dane));
  const auto dawno = std::filesystem::file_time_type::clock::now() - plik_plaski::WIEK_PORZUCONEGO_PLIKU;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(
      dane, std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ec_wpisu;
    // Links are not followed, and a failed status query yields a type other than regular, so both
    // are skipped.
    if (it->symlink_status(ec_wpisu).type() != std::filesystem::file_type::regular ||
        !historia::tymczasowy_zapisu(it->path().filename().string()))
      continue;
    const auto czas = it->last_write_time(ec_wpisu);
    // On failure last_write_time returns the minimum time, which would pass as old, hence the
    // error test first.
    if (!ec_wpisu && czas < dawno) std::filesystem::remove(it->path(), ec_wpisu);
  }
}

}  // namespace wira::shell
