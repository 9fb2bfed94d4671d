// A table shared by threads: one mutex, held only for one lookup
// or one store. Entries are never removed.
#pragma once

#include <map>
#include <mutex>
#include <optional>

namespace wira {

template <class Klucz, class Wartosc>
class TablicaWspolna {
 public:
  // A copy of the value under `klucz`, if there is one.
  std::optional<Wartosc> znajdz(const Klucz& klucz) const {
    std::lock_guard blokada(mutex_);
    const auto it = mapa_.find(klucz);
    if (it == mapa_.end()) return std::nullopt;
    return it->second;
  }

  // Stores `wartosc` under `klucz`, replacing whatever is there.
  void zapisz(const Klucz& klucz, Wartosc wartosc) {
    std::lock_guard blokada(mutex_);
    mapa_.insert_or_assign(klucz, std::move(wartosc));
  }

  std::size_t rozmiar() const {
    std::lock_guard blokada(mutex_);
    return mapa_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::map<Klucz, Wartosc> mapa_;
};

}  // namespace wira
