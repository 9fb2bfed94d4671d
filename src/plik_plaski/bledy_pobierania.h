// The user's texts for a failed download of the archive, the same over
// libcurl and WinHTTP; only the reason inside them is the platform's.
#pragma once

#include <string>
#include <string_view>

namespace wira::plik_plaski {

inline constexpr const char* TEKST_ZAPISU_POBIERANEGO = "Nie można zapisać pobieranego pliku płaskiego";

// A final reply whose status is not 2xx: for 404, that day `rrrrmmdd` is not
// published yet; otherwise the status.
std::string tekst_statusu_pobierania(long status, std::string_view rrrrmmdd);

// The transfer did not start: a refused address, no connection, TLS, a redirect.
std::string tekst_nieudanego_pobierania(std::string_view powod);

// The reply had begun and then stopped: cut off, or silent past the limit.
std::string tekst_przerwanego_pobierania(std::string_view powod);

}  // namespace wira::plik_plaski
