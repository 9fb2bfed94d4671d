// Mask shape and the candidate a mask makes of an account.
#include "plik_plaski/maski.h"

namespace wira::plik_plaski {

std::string_view numer_banku(std::string_view konto_lub_maska) { return konto_lub_maska.substr(2, 8); }

bool poprawna_maska(std::string_view maska) {
  if (maska.size() != DLUGOSC_MASKI) return false;
  for (char c : numer_banku(maska))
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> kandydat_z_maski(std::string_view maska, std::string_view konto) {
  if (maska.size() != konto.size()) return std::nullopt;
  std::string wynik(maska);
  for (std::size_t i = 0; i < wynik.size(); ++i) {
    if (wynik[i] == 'Y') {
      wynik[i] = konto[i];
    } else if (wynik[i] != 'X' && wynik[i] != konto[i]) {
      return std::nullopt;  // copying the mask's digit would confirm another account
    }
  }
  return wynik;
}

}  // namespace wira::plik_plaski
