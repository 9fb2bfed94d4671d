// Local time through each platform's reentrant conversion (std::localtime shares
// one static buffer between threads, and concurrent jobs ask for the time).
#include "engine/czas.h"

namespace wira {
namespace {

std::string formatuj(std::time_t chwila, const char* format) {
  std::tm lokalnie{};
#ifdef _WIN32
  const bool jest = localtime_s(&lokalnie, &chwila) == 0;
#else
  const bool jest = localtime_r(&chwila, &lokalnie) != nullptr;
#endif
  char bufor[32] = {};
  if (!jest || std::strftime(bufor, sizeof bufor, format, &lokalnie) == 0) return {};
  return bufor;
}

}  // namespace

std::string czas_lokalny(std::time_t chwila) { return formatuj(chwila, "%Y-%m-%dT%H:%M:%S"); }

std::string dzisiaj_lokalnie() { return formatuj(std::time(nullptr), "%Y-%m-%d"); }

std::string teraz_lokalnie() { return czas_lokalny(std::time(nullptr)); }

}  // namespace wira
