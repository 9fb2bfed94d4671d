// The archive's address; the download itself is the platform's
// (pobieranie_curl.cpp on Linux, pobieranie_winhttp.cpp on Windows).
#include "plik_plaski/pobieranie.h"

#include <stdlib.h>

namespace wira::plik_plaski {

std::string adres_archiwum(std::string_view rrrrmmdd) {
  const char* z_srodowiska = getenv("WIRA_PLIK_PLASKI_URL");
  std::string baza = z_srodowiska && *z_srodowiska ? z_srodowiska : DOMYSLNY_ADRES_PLIKU_PLASKIEGO;
  if (!baza.ends_with('/')) baza += '/';
  return baza + std::string(rrrrmmdd) + ".7z";
}

}  // namespace wira::plik_plaski
