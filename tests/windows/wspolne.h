// What the tests of the Windows executable share: the result document of a job
// without its time stamp, and running one file through a program's job API.
#pragma once

#include <regex>
#include <string>

#include "support/klient_zadan.h"

namespace wira::test {

// The final job record with meta's "czas" blanked: two runs of the same file agree on the rest.
inline std::string bez_czasu(const std::string& rekord) {
  static const std::regex CZAS(R"("czas": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d")");
  return std::regex_replace(rekord, CZAS, R"("czas": "-")");
}

// Starts a job over `bajty` for the fixed date 2026-12-20; its id, or "" after failing the test.
inline std::string rozpocznij(unsigned short port, const std::string& nazwa, const std::string& bajty,
                              bool nip = false) {
  return KlientZadan(port).start(
      {{"data_b64", base64(bajty)}, {"filename", nazwa}, {"data", "2026-12-20"}, {"nip_check", nip}});
}

// The final record of job `id`, time blanked; "" after failing the test.
inline std::string wynik_zadania(unsigned short port, const std::string& id) {
  if (id.empty()) return {};
  return bez_czasu(KlientZadan(port).czekaj(id, std::chrono::seconds(120)).koncowy);
}

inline std::string wynik_pliku(unsigned short port, const std::string& nazwa, const std::string& bajty,
                               bool nip = false) {
  return wynik_zadania(port, rozpocznij(port, nazwa, bajty, nip));
}

}  // namespace wira::test
