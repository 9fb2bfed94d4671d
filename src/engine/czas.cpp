// Local time through std::localtime, which shares one static buffer: a mutex
// serialises our calls so that concurrent jobs never read each other's time.
#include "engine/czas.h"

#include <ctime>
#include <mutex>

namespace wira {
namespace {

std::string formatuj_teraz(const char* format) {
  static std::mutex mutex;
  const std::time_t teraz = std::time(nullptr);
  char bufor[32] = {};
  std::lock_guard blokada(mutex);
  const std::tm* lokalnie = std::localtime(&teraz);
  if (lokalnie == nullptr || std::strftime(bufor, sizeof bufor, format, lokalnie) == 0) {
    return {};
  }
  return bufor;
}

}  // namespace

std::string dzisiaj_lokalnie() { return formatuj_teraz("%Y-%m-%d"); }

std::string teraz_lokalnie() { return formatuj_teraz("%Y-%m-%dT%H:%M:%S"); }

}  // namespace wira
