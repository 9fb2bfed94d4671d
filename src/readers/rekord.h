// The record a reader makes of one transfer in the file: the five members that
// come from the file. The run turns it into a Przelew.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wira::readers {

struct PrzelewZPliku {
  int lp = 0;
  std::string nazwa;
  std::string nrb;
  std::string kwota;
  std::string nip;
};

// The same record as views, handed to a callback while a reader streams the file:
// they point into the text or into the reader's own buffers and are valid only
// during the call, so a reader that streams allocates nothing per transfer.
struct PrzelewWidok {
  int lp = 0;
  std::string_view nazwa;
  std::string_view nrb;
  std::string_view kwota;
  std::string_view nip;
};

using NaPrzelew = std::function<void(const PrzelewWidok&)>;

inline PrzelewZPliku na_wlasnosc(const PrzelewWidok& p) {
  return {p.lp, std::string(p.nazwa), std::string(p.nrb), std::string(p.kwota), std::string(p.nip)};
}

}  // namespace wira::readers
