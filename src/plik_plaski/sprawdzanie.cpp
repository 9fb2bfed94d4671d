// Pair checks and their spread over threads: each thread takes the next pair
// from a shared counter, so long mask searches do not hold back the others.
#include "plik_plaski/sprawdzanie.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "plik_plaski/lancuch.h"
#include "plik_plaski/maski.h"

namespace wira::plik_plaski {

bool sprawdz_pare(const IndeksDnia& dzien, const Para& para) {
  const std::string data = dzien.data();
  if (dzien.zawiera(skrot_pary(data, para.nip, para.konto, dzien.rundy()))) return true;
  if (para.konto.size() != DLUGOSC_MASKI) return false;
  for (std::string_view maska : dzien.maski_banku(numer_banku(para.konto))) {
    const std::optional<std::string> kandydat = kandydat_z_maski(maska, para.konto);
    if (!kandydat) continue;                // the account is outside the mask's range
    if (*kandydat == para.konto) continue;  // the exact hash, already looked up
    if (dzien.zawiera(skrot_pary(data, para.nip, *kandydat, dzien.rundy()))) return true;
  }
  return false;
}

std::vector<char> sprawdz_pary(const IndeksDnia& dzien, const std::vector<Para>& pary, unsigned watki) {
  std::vector<char> wynik(pary.size(), 0);
  if (pary.empty()) return wynik;
  if (watki == 0) watki = std::max(1u, std::thread::hardware_concurrency());
  watki = static_cast<unsigned>(std::min<std::size_t>(watki, pary.size()));
  std::atomic<std::size_t> nastepna{0};
  const auto pracuj = [&] {
    for (std::size_t i; (i = nastepna.fetch_add(1, std::memory_order_relaxed)) < pary.size();)
      wynik[i] = sprawdz_pare(dzien, pary[i]) ? 1 : 0;
  };
  std::vector<std::thread> pula;
  pula.reserve(watki - 1);
  for (unsigned t = 1; t < watki; ++t) pula.emplace_back(pracuj);
  pracuj();
  for (std::thread& w : pula) w.join();
  return wynik;
}

}  // namespace wira::plik_plaski
