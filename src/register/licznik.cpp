// The register counters.
#include "register/licznik.h"

namespace wira {

// ordered_json writes the keys in the order they are set here; plain json would sort them.
nlohmann::ordered_json licznik_json(const StanLicznika& s) {
  nlohmann::ordered_json j;
  j["zapytania"] = s.zapytania;
  j["checki"] = s.checki;
  j["konta"] = s.konta;
  j["z_cache"] = s.z_cache;
  j["limit_wyczerpany"] = s.limit_wyczerpany;
  return j;
}

void LicznikApi::dodaj_zapytanie(long long liczba_kont) {
  std::lock_guard blokada(mutex_);
  // Both counters change under one lock: a request with 30 accounts adds 1 and 30 together.
  stan_.zapytania += 1;
  stan_.konta += liczba_kont;
}

void LicznikApi::dodaj_check() {
  std::lock_guard blokada(mutex_);
  stan_.checki += 1;
}

void LicznikApi::dodaj_z_cache(long long ile) {
  std::lock_guard blokada(mutex_);
  stan_.z_cache += ile;
}

void LicznikApi::ustaw_limit() {
  std::lock_guard blokada(mutex_);
  stan_.limit_wyczerpany = true;
}

StanLicznika LicznikApi::kopia() const {
  std::lock_guard blokada(mutex_);
  // The returned copy is made before the guard releases the mutex.
  return stan_;
}

}  // namespace wira
