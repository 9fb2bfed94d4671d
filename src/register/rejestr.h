// Rejestr: the register as one process sees it. It owns what the register
// operations keep between requests: the two caches, the counters, the pacing
// gate and the answer listener. The process makes one at start-up and passes
// it on; tests make their own. Thread-safe once the listener is set.
#pragma once

#include <filesystem>
#include <string>

#include "register/bramka.h"
#include "register/operacje.h"
#include "register/wlasciciele.h"

namespace wira {

// The lock file in the data directory through which the processes of one user
// pace their register requests together.
inline constexpr const char* NAZWA_PLIKU_BRAMKI = "bramka_rejestru.lock";

class Rejestr {
 public:
  enum class Tryb { na_zywo, demo };

  // Live requests go through `lacze` (by default api_get at API_URL_DOMYSLNY with real
  // pauses), always through this object's gate, PAUZA_S apart. In demo mode
  // the built-in table answers and `lacze` is not used.
  explicit Rejestr(Tryb tryb, LaczeRejestru lacze = {});
  Rejestr(const Rejestr&) = delete;
  Rejestr& operator=(const Rejestr&) = delete;

  // The operations the verification run uses. They refer to this object,
  // which must outlive every copy of them.
  const OperacjeRejestru& operacje() const { return operacje_; }

  // A copy of the counters taken in one piece.
  StanLicznika licznik() const { return pamiec_.licznik.kopia(); }

  // Told of every answer the register gives from now on. Set before the
  // first search; it is read without a lock.
  void ustaw_sluchacza(SluchaczRejestru sluchacz);

  // Paces this object's requests together with every process that gives the
  // same file (see BramkaRejestru::dziel_z_procesami). Set before the first
  // request; demo mode sends none, so it creates no file.
  void dziel_bramke(std::filesystem::path plik);

  // Answers kept from earlier today: found by later searches and checks as if
  // this object had fetched them (and counted in z_cache when used).
  void zapamietaj_rekord(const KluczRekordu& klucz, RekordWykazu rekord);
  void zapamietaj_sprawdzenie(const KluczSprawdzenia& klucz, std::string przypisanie);

 private:
  OperacjeRejestru na_zywo();
  OperacjeRejestru demo();

  PamiecRejestru pamiec_;
  BramkaRejestru bramka_;
  LaczeRejestru lacze_;
  OperacjeRejestru operacje_;
};

}  // namespace wira
