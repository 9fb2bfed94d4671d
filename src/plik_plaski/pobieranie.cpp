// The archive's address; the download itself is the platform's
// (pobieranie_curl.cpp on Linux, pobieranie_winhttp.cpp on Windows).
#include "plik_plaski/pobieranie.h"

namespace wira::plik_plaski {

std::string adres_archiwum(std::string_view baza, std::string_view rrrrmmdd) {
  std::string adres(baza);
  if (!adres.ends_with('/')) adres += '/';
  return adres + std::string(rrrrmmdd) + ".7z";
}

}  // namespace wira::plik_plaski
