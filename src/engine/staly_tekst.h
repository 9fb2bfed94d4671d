// StalyTekst: a text that lives as long as the program, a status or the source
// of one, held as a pointer: 8 bytes in each transfer where a std::string takes 32.
#pragma once

#include <string>
#include <string_view>

namespace wira {

class StalyTekst {
 public:
  // Only from texts of static storage (literals, the program's constants); a
  // std::string would end before the record, so it is refused.
  constexpr StalyTekst(const char* tekst) : tekst_(tekst) {}
  StalyTekst(const std::string&) = delete;

  constexpr std::string_view widok() const { return tekst_; }
  constexpr operator std::string_view() const { return tekst_; }
  friend constexpr bool operator==(StalyTekst a, std::string_view b) { return a.widok() == b; }

 private:
  const char* tekst_;
};

}  // namespace wira
