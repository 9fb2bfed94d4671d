// Fixture files as bytes, for tests where the exact bytes of a file matter.
#include "support/fixture_bajty.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace wira::test {

std::string wczytaj_plik(const std::string& sciezka) {
  std::ifstream plik(sciezka, std::ios::binary);
  if (!plik) {
    ADD_FAILURE() << "cannot read " << sciezka;
    return {};
  }
  std::ostringstream zawartosc;
  zawartosc << plik.rdbuf();
  return zawartosc.str();
}

std::string fixture(const std::string& nazwa) { return std::string(WIRA_FIXTURES) + "/" + nazwa; }

}  // namespace wira::test
