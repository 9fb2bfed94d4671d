// The platform layer: the only place that knows which system it runs on.
// Program and data directories, the browser window, console detection, line end.
#pragma once

#include <cstddef>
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
// application mode, else xdg-open (open on macOS). Failures are ignored.
void otworz_okno(const std::string& url);

// Whether the process has a standard output (a console or a redirection).
bool ma_standardowe_wyjscie();

// Local calendar time of `chwila`.
std::tm czas_lokalny(std::time_t chwila);

// Fills `cel` with `ile` bytes from the system's cryptographic random source;
// throws std::runtime_error when it fails.
void losowe_bajty(unsigned char* cel, std::size_t ile);

}  // namespace wira::shell
