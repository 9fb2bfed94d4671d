// The record a reader makes of one transfer in the file: the five members that
// come from the file, and what a few files add (split payment, address, order
// date; empty when the file has nothing to say). The run turns it into a Przelew.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wira::readers {

// Beyond the five members; each is left empty (false) unless the file gives it.
struct Dodatki {
  bool mpp = false;           // the NIP came from a split-payment title (mpp.h)
  std::string mpp_idc;        // that title's IDC when it is no valid NIP
  std::string adres;          // payee's address (Elixir-0 field 9 after the name)
  std::string data_zlecenia;  // order date, YYYY-MM-DD
};

// The record as views, handed to a callback while a reader streams the file:
// they point into the text or into the reader's own buffers and are valid only
// during the call, so a reader that streams allocates nothing per transfer.
struct PrzelewWidok {
  int lp = 0;
  std::string_view nazwa;
  std::string_view nrb;
  std::string_view kwota;
  std::string_view nip;
  const Dodatki* dodatki = nullptr;  // null when the file has none for this transfer
};

using NaPrzelew = std::function<void(const PrzelewWidok&)>;

}  // namespace wira::readers
