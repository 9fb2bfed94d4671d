// Fuzzes the reading of register answers: the body as the client reads it
// (strict UTF-8 JSON), then as a search answer and as a check answer. Only a
// std::runtime_error for a malformed answer may come out.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "register/bledy_api.h"
#include "register/wpisy_wykazu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
  const std::string_view tekst(reinterpret_cast<const char*>(dane), rozmiar);
  wira::blad_http(400, tekst);
  const auto body = wira::czytaj_json(tekst);
  if (!body) return 0;
  try {
    std::size_t wpisy = 0;
    wira::czytaj_wpisy_wyszukiwania(*body, "38101010100000001234567890",
                                    [&](const std::string& nrb, wira::RekordWykazu rekord) {
                                      wpisy += nrb.size() + rekord.podmioty.size() + rekord.request_id.size();
                                    });
  } catch (const std::runtime_error&) {
  }
  try {
    const std::string przypisanie = wira::czytaj_przypisanie(*body);
    (void)przypisanie;
  } catch (const std::runtime_error&) {
  }
  return 0;
}
