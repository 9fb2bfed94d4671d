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

std::string kandydat_z_maski(std::string_view maska, std::string_view konto) {
  std::string wynik(maska);
  for (std::size_t i = 0; i < wynik.size() && i < konto.size(); ++i)
    if (wynik[i] == 'Y') wynik[i] = konto[i];
  return wynik;
}

}  // namespace wira::plik_plaski
