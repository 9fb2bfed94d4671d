// A context of a test's own, so that no test writes the process's state: a
// fresh clock and job table, the demo register, no history, and the program
// and data directories the test gives (none by default).
#pragma once

#include <atomic>
#include <filesystem>

#include "register/operacje.h"
#include "shell/kontekst.h"
#include "shell/tabela_zadan.h"

namespace wira::test {

struct KontekstTestowy {
  explicit KontekstTestowy(std::filesystem::path katalog = {}, std::filesystem::path katalog_dane = {}) {
    k.katalog = std::move(katalog);
    k.katalog_dane = std::move(katalog_dane);
  }
  // The jobs of this context end before its register and table go.
  ~KontekstTestowy() { zadania.czekaj_na_prace(); }
  KontekstTestowy(const KontekstTestowy&) = delete;
  KontekstTestowy& operator=(const KontekstTestowy&) = delete;

  std::atomic<double> ostatni_ping{0.0};
  shell::TabelaZadan zadania;
  OperacjeRejestru rejestr = operacje_demo();
  shell::Kontekst k{.demo = true, .ostatni_ping = ostatni_ping, .zadania = zadania, .rejestr = rejestr};
};

}  // namespace wira::test
