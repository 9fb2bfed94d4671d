// Pair checks within the run's budget. The budget is planned in file order
// before any chain runs, so which pairs fit never depends on the threads; the
// chains then go to the threads one at a time from a shared counter, so a bank
// with many masks does not hold back the others.
#include "plik_plaski/sprawdzanie.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "plik_plaski/jako_wynik.h"
#include "plik_plaski/lancuch.h"
#include "plik_plaski/maski.h"

namespace wira::plik_plaski {
namespace {

template <class Praca>
void na_watkach(unsigned watki, std::size_t ile, const Praca& praca) {
  if (ile == 0) return;
  if (watki == 0) watki = std::max(1u, std::thread::hardware_concurrency());
  watki = static_cast<unsigned>(std::min<std::size_t>(watki, ile));
  std::atomic<std::size_t> nastepna{0};
  const auto pracuj = [&] {
    for (std::size_t i; (i = nastepna.fetch_add(1, std::memory_order_relaxed)) < ile;) praca(i);
  };
  std::vector<std::thread> pula;
  pula.reserve(watki - 1);
  for (unsigned t = 1; t < watki; ++t) pula.emplace_back(pracuj);
  pracuj();
  for (std::thread& w : pula) w.join();
}

bool na_liscie(const IndeksDnia& dzien, const std::string& data, const std::string& nip,
               const std::string& konto) {
  return dzien.zawiera(skrot_pary(data, nip, konto, dzien.rundy()));
}

// The candidates the masks of the account's bank make of it, the account
// itself left out (its exact hash is looked up on its own).
std::vector<std::string> kandydaci(const IndeksDnia& dzien, const std::string& konto) {
  std::vector<std::string> wynik;
  if (konto.size() != DLUGOSC_MASKI) return wynik;
  for (std::string_view maska : dzien.maski_banku(numer_banku(konto))) {
    std::optional<std::string> kandydat = kandydat_z_maski(maska, konto);
    if (kandydat && *kandydat != konto) wynik.push_back(std::move(*kandydat));
  }
  return wynik;
}

struct Kandydat {
  std::size_t para;
  std::string konto;
};

}  // namespace

bool sprawdz_pare(const IndeksDnia& dzien, const Para& para) {
  const std::string data = dzien.data();
  if (na_liscie(dzien, data, para.nip, para.konto)) return true;
  for (const std::string& kandydat : kandydaci(dzien, para.konto))
    if (na_liscie(dzien, data, para.nip, kandydat)) return true;
  return false;
}

namespace {

std::vector<Werdykt> sprawdz_w_budzecie(const IndeksDnia& dzien, const std::vector<Para>& pary,
                                        unsigned watki, std::uint64_t budzet_rund) {
  std::vector<Werdykt> wynik(pary.size(), NIESPRAWDZONA);
  const std::string data = dzien.data();
  const std::uint64_t rundy = std::max<std::uint64_t>(1, dzien.naglowek().rundy);

  // Every pair's exact hash before any mask: the common case, one chain each.
  const std::size_t dokladne =
      static_cast<std::size_t>(std::min<std::uint64_t>(pary.size(), budzet_rund / rundy));
  std::uint64_t zostalo = budzet_rund - dokladne * rundy;
  na_watkach(watki, dokladne, [&](std::size_t i) {
    wynik[i] = na_liscie(dzien, data, pary[i].nip, pary[i].konto) ? JEST : BRAK;
  });

  std::vector<Kandydat> plan;
  for (std::size_t i = 0; i < dokladne; ++i) {
    if (wynik[i] != BRAK) continue;
    std::vector<std::string> k = kandydaci(dzien, pary[i].konto);
    if (k.empty()) continue;
    const std::uint64_t koszt = k.size() * rundy;
    if (koszt > zostalo) {
      wynik[i] = NIESPRAWDZONA;
      continue;
    }
    zostalo -= koszt;
    for (std::string& konto : k) plan.push_back({i, std::move(konto)});
  }
  std::vector<std::atomic<bool>> znaleziona(pary.size());
  na_watkach(watki, plan.size(), [&](std::size_t j) {
    const Kandydat& k = plan[j];
    if (znaleziona[k.para].load(std::memory_order_relaxed)) return;  // its pair is answered
    if (na_liscie(dzien, data, pary[k.para].nip, k.konto))
      znaleziona[k.para].store(true, std::memory_order_relaxed);
  });
  for (const Kandydat& k : plan)
    if (znaleziona[k.para].load(std::memory_order_relaxed)) wynik[k.para] = JEST;
  return wynik;
}

}  // namespace

Wynik<std::vector<Werdykt>> sprawdz_pary(const IndeksDnia& dzien, const std::vector<Para>& pary,
                                         unsigned watki, std::uint64_t budzet_rund) {
  return jako_wynik([&] { return sprawdz_w_budzecie(dzien, pary, watki, budzet_rund); });
}

}  // namespace wira::plik_plaski
