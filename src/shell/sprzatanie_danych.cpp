// The start-up clean-up of the data directory.
#include "shell/sprzatanie_danych.h"

#include "plik_plaski/dni.h"
#include "shell/plik_plaski_procesu.h"

namespace wira::shell {
namespace {

bool cyfra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool tymczasowy_zapisu(std::string_view nazwa) {
  constexpr std::string_view ZNACZNIK = ".tmp-";
  std::size_t k = nazwa.size();
  const auto cyfry_wstecz = [&] {
    const std::size_t koniec = k;
    while (k > 0 && cyfra(nazwa[k - 1])) --k;
    return k < koniec;
  };
  if (!cyfry_wstecz() || k == 0 || nazwa[--k] != '-' || !cyfry_wstecz()) return false;
  return k > ZNACZNIK.size() && nazwa.substr(k - ZNACZNIK.size(), ZNACZNIK.size()) == ZNACZNIK;
}

void sprzatnij_katalog_danych(const std::filesystem::path& dane) {
  plik_plaski::usun_niepoprawne(katalog_pliku_plaskiego(dane));
  const auto dawno = std::filesystem::file_time_type::clock::now() - plik_plaski::WIEK_PORZUCONEGO_PLIKU;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(
      dane, std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ec_wpisu;
    if (it->symlink_status(ec_wpisu).type() != std::filesystem::file_type::regular ||
        !tymczasowy_zapisu(it->path().filename().string()))
      continue;
    const auto czas = it->last_write_time(ec_wpisu);
    if (!ec_wpisu && czas < dawno) std::filesystem::remove(it->path(), ec_wpisu);
  }
}

}  // namespace wira::shell
