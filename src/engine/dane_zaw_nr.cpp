// The order date and address are written only where the ZAW-NR list may use them.
#include "engine/dane_zaw_nr.h"

#include <charconv>
#include <string>

namespace wira {

double kwota_prosta(std::string_view kwota) {
  std::string tekst(kwota);
  const std::size_t przecinek = tekst.find(',');
  if (przecinek != std::string::npos) tekst[przecinek] = '.';
  if (tekst.empty() || tekst.find_first_not_of("0123456789.") != std::string::npos) return -1.0;
  double wartosc = 0.0;
  const auto [koniec, blad] = std::from_chars(tekst.data(), tekst.data() + tekst.size(), wartosc);
  // Only the first comma became a dot, so "1,234,5" already failed the character check, while
  // "12.561,92" becomes "12.561.92": parsing stops at the second dot and this end test returns
  // -1.0. Signs are refused above, so a negative result means unreadable text.
  if (blad != std::errc{} || koniec != tekst.data() + tekst.size()) return -1.0;
  return wartosc;
}

bool moze_wymagac_zaw_nr(const Przelew& p) {
  const bool niepotwierdzone =
      p.status == "BRAK_W_WYKAZIE" || (p.status == "NIEZGODNY" && p.nip_check == "NIE");
  if (!niepotwierdzone) return false;
  const double wartosc = kwota_prosta(p.kwota);
  // The -1.0 of an unreadable amount counts as above the threshold; exactly 15000 does not.
  return wartosc < 0.0 || wartosc > PROG_ZAW_NR;
}

void zostaw_dane_zaw_nr(Przelew& p) {
  const readers::Dodatki& z_pliku = p.rzadkie->z_pliku;
  if (z_pliku.adres.empty() && z_pliku.data_zlecenia.empty()) return;  // nothing to clear: most files
  if (moze_wymagac_zaw_nr(p)) return;
  // Reached only with something to clear, so zmien() finds the members already allocated.
  readers::Dodatki& zmieniane = p.rzadkie.zmien().z_pliku;
  zmieniane.adres.clear();
  zmieniane.data_zlecenia.clear();
}

}  // namespace wira
