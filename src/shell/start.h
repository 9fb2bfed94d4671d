// Start-up and shutdown: the clock of the shell, the watchdog `straznik`, the
// immediate exit and `main`'s start-up sequence, which builds the context.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "srodowisko.h"

namespace wira::shell {

inline constexpr double LIMIT_BEZCZYNNOSCI_S = 120.0;  // idle limit of the watchdog
inline constexpr double PAUZA_STRAZNIKA_S = 15.0;      // watchdog's sleep before each test
inline constexpr double OPOZNIENIE_OKNA_S = 0.7;       // from scheduling to otworz_okno
inline constexpr const char* NAZWA_KATALOGU_DANYCH = "WIRA_Kontrolka";
inline constexpr const char* NAZWA_LOGU = "ostatni_start.log";

// Now on the system's wall clock, in seconds with fraction.
double teraz();

// Ends the process at once with status 0: no exit handlers, no flushing,
// no waiting for threads.
[[noreturn]] void natychmiastowe_wyjscie();

// The data directory for a given root: root/WIRA_Kontrolka, created with its
// parents, or `katalog` when there is no root or it cannot be created.
std::filesystem::path wybierz_katalog_danych(const std::filesystem::path* korzen,
                                             const std::filesystem::path& katalog);

// The start log's one line: "YYYY-MM-DDTHH:MM:SS  URL" and the line end.
std::string linia_logu(std::time_t chwila, const std::string& url);

// This process's environment, read once at start-up: its variables and the
// data directory's root as the platform layer finds it.
Srodowisko czytaj_srodowisko();

// The whole life of the process; returns main's exit status (failure when
// the server cannot be created; 0 after an interrupt from the console).
int uruchom();

}  // namespace wira::shell
