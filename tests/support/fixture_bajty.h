// Reading test fixture files as raw bytes.
#pragma once

#include <string>

namespace wira::test {

// The whole file as bytes; fails the current test (and returns "") when it can't be read.
std::string wczytaj_plik(const std::string& sciezka);

// Path of a fixture under tests/fixtures.
std::string fixture(const std::string& nazwa);

}  // namespace wira::test
