// The platform layer: the only place that knows which system it runs on.
// Program and data directories, the browser window, console detection, line end,
// and the few descriptor and memory calls of the server.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace wira::shell {

// The platform's line end for text files ("\r\n" on Windows, "\n" elsewhere).
extern const char* const KONIEC_LINII;

// Absolute path of the directory that holds the running executable.
std::filesystem::path katalog_programu();

// Root of the data directory: LOCALAPPDATA when set and not empty, otherwise
// the user's home folder; nullopt when neither is known.
std::optional<std::filesystem::path> korzen_danych();

// Opens the window on `url` and returns without waiting for the browser.
// Windows: Microsoft Edge, else Google Chrome, each found through its App Paths
// registry key or its usual install folders, in application mode; else the
// system's opener. Elsewhere: the first Chromium-family browser on PATH in
// application mode, else xdg-open (open on macOS). Failures are ignored. The
// browser inherits no descriptor of ours beyond the standard three.
void otworz_okno(const std::string& url);

// Whether the process has a standard output (a console or a redirection).
bool ma_standardowe_wyjscie();

// Fills `cel` with `ile` bytes from the system's cryptographic random source;
// throws std::runtime_error when it fails.
void losowe_bajty(unsigned char* cel, std::size_t ile);

// POSIX: raises the soft limit on open descriptors to the hard limit. Nothing
// on Windows. A failure leaves the limit as it was.
void podnies_limit_deskryptorow();

// Marks a descriptor or socket (its native handle) so that programs the process
// starts do not inherit it. Failures are ignored.
void bez_dziedziczenia(std::uintptr_t uchwyt);

// Waits until the socket `gniazdo` (a native handle) can be read, or written
// with `do_zapisu`, or has failed or been closed by the peer; false when `limit`
// passed first. A signal may end the wait early with true.
bool czekaj_na_gniazdo(std::uintptr_t gniazdo, bool do_zapisu, std::chrono::milliseconds limit);

// Gives memory that the allocator keeps but no longer uses back to the system
// (glibc keeps freed memory of a large run in its arenas). Nothing elsewhere.
void oddaj_wolna_pamiec();

// Makes the allocator map every large block on its own and unmap it when freed.
// glibc otherwise raises that limit to the size of the first large block freed (an
// upload's text), and keeps the blocks of a later run in its heap after they are
// freed, so a run's peak holds both. Nothing elsewhere.
void pamiec_duzych_blokow_osobno();

}  // namespace wira::shell
