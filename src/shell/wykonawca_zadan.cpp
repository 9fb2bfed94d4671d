// The job runner: one thread, one catch, one final record per job.
#include "shell/wykonawca_zadan.h"

#include <exception>
#include <utility>

#include "shell/id_zadania.h"
#include "shell/platforma.h"

namespace wira::shell {
namespace {

// Made at start-up, so that a job out of memory still has a final record.
const std::shared_ptr<const std::string> REKORD_ZAPASOWY =
    std::make_shared<const std::string>(rekord_blad("Nieoczekiwany błąd weryfikacji"));

std::shared_ptr<const std::string> rekord_bledu(const std::string& blad) noexcept {
  try {
    return std::make_shared<const std::string>(rekord_blad(blad));
  } catch (...) {
    return REKORD_ZAPASOWY;
  }
}

Wynik<std::shared_ptr<const std::string>> wynik_pracy(TabelaZadan& zadania, const std::string& id,
                                                      const PracaZadania& praca) noexcept {
  try {
    return praca.wykonaj([&](const std::string& krok, int procent) { zadania.postep(id, krok, procent); });
  } catch (const std::exception& e) {
    try {
      return blad(e.what());
    } catch (...) {
    }
  } catch (...) {
  }
  try {
    return blad(praca.blad_nieoczekiwany);
  } catch (...) {
    return std::shared_ptr<const std::string>();
  }
}

}  // namespace

void wykonaj_zadanie(TabelaZadan& zadania, const std::string& id, const PracaZadania& praca) noexcept {
  auto wynik = wynik_pracy(zadania, id, praca);
  try {
    if (!wynik.ok() || !*wynik) {
      zadania.zakoncz(id, rekord_bledu(wynik.ok() ? praca.blad_nieoczekiwany : wynik.blad()));
      return;
    }
    const std::shared_ptr<const std::string> rekord = std::move(*wynik);
    if (praca.przed_zapisaniem) praca.przed_zapisaniem(id, rekord);
    try {
      zadania.zakoncz(id, rekord);
    } catch (...) {
      // No memory for the table's entry: what began before it still ends.
    }
    if (praca.po_zapisaniu) praca.po_zapisaniu(id, rekord);
  } catch (...) {
    // Out of memory even for the final record: the thread must still not end the process.
  }
}

Odpowiedz uruchom_zadanie(TabelaZadan& zadania, PracaZadania praca) {
  const std::string id = nowy_id_zadania();
  zadania.dodaj(id);
  zadania.uruchom(id, [&zadania, id, praca = std::move(praca)]() mutable {
    {
      const PracaZadania p = std::move(praca);
      wykonaj_zadanie(zadania, id, p);
    }
    // The job's memory is free by now, but glibc would keep it in the thread's arena.
    oddaj_wolna_pamiec();
  });
  return odpowiedz_z_id(id);
}

Odpowiedz odpowiedz_z_id(const std::string& id) {
  nlohmann::ordered_json j;
  j["job_id"] = id;
  return _json(j);
}

}  // namespace wira::shell
