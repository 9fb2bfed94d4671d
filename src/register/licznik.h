// The register counters of one register object. Thread-safe: every change and
// every copy is one step under one mutex, so a copy never mixes two moments.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>

namespace wira {

struct StanLicznika {
  long long zapytania = 0;
  long long checki = 0;
  long long konta = 0;
  long long z_cache = 0;
  bool limit_wyczerpany = false;
};

nlohmann::ordered_json licznik_json(const StanLicznika& s);

class LicznikApi {
 public:
  // One answered search request that carried `liczba_kont` accounts.
  void dodaj_zapytanie(long long liczba_kont);
  void dodaj_check();
  void dodaj_z_cache(long long ile = 1);
  // Once set, never cleared.
  void ustaw_limit();
  StanLicznika kopia() const;

 private:
  mutable std::mutex mutex_;
  StanLicznika stan_;
};

}  // namespace wira
