// The user's texts for a failed download of the archive.
#include "plik_plaski/bledy_pobierania.h"

#include "plik_plaski/dni.h"

namespace wira::plik_plaski {

// Only a 404 names the day, with data_iso turning the RRRRMMDD form into the one shown; a 503,
// say, gives just its number.
std::string tekst_statusu_pobierania(long status, std::string_view rrrrmmdd) {
  if (status == 404)
    return "Plik płaski z dnia " + data_iso(rrrrmmdd) + " nie jest (jeszcze) opublikowany (HTTP 404)";
  return "Serwer pliku płaskiego odpowiedział HTTP " + std::to_string(status);
}

std::string tekst_nieudanego_pobierania(std::string_view powod) {
  // The reason is copied first because a string literal and a string_view cannot be joined with +.
  return "Nie udało się pobrać pliku płaskiego: " + std::string(powod);
}

std::string tekst_przerwanego_pobierania(std::string_view powod) {
  return "Pobieranie pliku płaskiego zostało przerwane: " + std::string(powod);
}

}  // namespace wira::plik_plaski
