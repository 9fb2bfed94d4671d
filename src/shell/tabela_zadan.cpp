// The job table.
#include "shell/tabela_zadan.h"

#include <utility>
#include <vector>

#include "shell/watek.h"

namespace wira::shell {

// Keeps two separately locked states: the job records under mutex_, and the count of running
// workers in a block that each worker co-owns. A job is added, then run; its progress lands in the
// record until a final text takes over, and a reader gets that shared text or one built from a
// copy outside the lock. Destruction blocks until the count is zero.
TabelaZadan::~TabelaZadan() { czekaj_na_prace(); }

void TabelaZadan::dodaj(const std::string& id) {
  std::lock_guard blokada(mutex_);
  rekordy_[id] = Rekord{};
}

void TabelaZadan::uruchom(const std::string& id, std::function<void()> praca) {
  {
    // Counted before the thread starts, so a wait begun right after this call cannot see zero
    // while the work is still pending.
    std::lock_guard blokada(pracujace_->mutex);
    ++pracujace_->ile;
  }
  try {
    uruchom_w_tle([pracujace = pracujace_, praca = std::move(praca)]() mutable {
      {
        const std::function<void()> p = std::move(praca);
        p();
      }
      std::lock_guard blokada(pracujace->mutex);
      if (--pracujace->ile == 0) pracujace->koniec.notify_all();
    });
  } catch (const std::exception& e) {
    {
      std::lock_guard blokada(pracujace_->mutex);
      --pracujace_->ile;
    }
    // No thread: the job must not stay "praca" for ever.
    zakoncz(id, rekord_blad(e.what()));
  }
}

void TabelaZadan::czekaj_na_prace() {
  std::unique_lock blokada(pracujace_->mutex);
  pracujace_->koniec.wait(blokada, [this] { return pracujace_->ile == 0; });
}

void TabelaZadan::postep(const std::string& id, const std::string& krok, int procent) {
  std::lock_guard blokada(mutex_);
  const auto it = rekordy_.find(id);
  if (it == rekordy_.end() || it->second.koncowy) return;
  it->second.krok = krok;
  it->second.procent = procent;
}

void TabelaZadan::zakoncz(const std::string& id, std::string tekst_rekordu) {
  zakoncz(id, std::make_shared<const std::string>(std::move(tekst_rekordu)));
}

void TabelaZadan::zakoncz(const std::string& id, std::shared_ptr<const std::string> koncowy) {
  // Locals are destroyed in reverse order, so this vector, declared ahead of the lock, frees the
  // old texts once mutex_ is released.
  std::vector<std::shared_ptr<const std::string>> zwolnione;  // let go after the lock
  std::lock_guard blokada(mutex_);
  Rekord& rekord = rekordy_[id];
  // An id is queued only at its first ending; ending it again replaces the text without taking
  // another place.
  if (!rekord.koncowy && !rekord.zapomniany) zakonczone_.push_back(id);
  rekord.koncowy = std::move(koncowy);
  // With 5 kept, a sixth ending makes the size 6: the front id loses its text, is marked
  // forgotten, and the size is 5 again.
  while (zakonczone_.size() > ZACHOWANE_WYNIKI) {
    Rekord& najstarszy = rekordy_[zakonczone_.front()];
    zwolnione.push_back(std::move(najstarszy.koncowy));
    najstarszy.zapomniany = true;
    zakonczone_.pop_front();
  }
}

std::shared_ptr<const std::string> TabelaZadan::tekst(const std::string& id) const {
  Rekord kopia;
  bool jest = false;
  {
    std::lock_guard blokada(mutex_);
    const auto it = rekordy_.find(id);
    if (it != rekordy_.end()) {
      kopia = it->second;
      jest = true;
    }
  }
  if (!jest) return std::make_shared<const std::string>(REKORD_BRAK);
  if (kopia.zapomniany) return nullptr;
  if (kopia.koncowy) return kopia.koncowy;
  return std::make_shared<const std::string>(rekord_praca(kopia.krok, kopia.procent));
}

}  // namespace wira::shell
