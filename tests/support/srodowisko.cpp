// Environment variables for tests: setenv on POSIX, _putenv_s on Windows (which
// also updates what GetEnvironmentVariable sees).
#include "support/srodowisko.h"

#include <stdlib.h>

namespace wira::test {
namespace {

void ustaw(const std::string& nazwa, const std::optional<std::string>& wartosc) {
#ifdef _WIN32
  _putenv_s(nazwa.c_str(), wartosc ? wartosc->c_str() : "");  // "" removes it
#else
  if (wartosc)
    setenv(nazwa.c_str(), wartosc->c_str(), 1);
  else
    unsetenv(nazwa.c_str());
#endif
}

}  // namespace

ZmiennaSrodowiska::ZmiennaSrodowiska(std::string nazwa, const std::optional<std::string>& wartosc)
    : nazwa_(std::move(nazwa)) {
  if (const char* stara = getenv(nazwa_.c_str())) poprzednia_ = stara;
  ustaw(nazwa_, wartosc);
}

ZmiennaSrodowiska::~ZmiennaSrodowiska() { ustaw(nazwa_, poprzednia_); }

}  // namespace wira::test
