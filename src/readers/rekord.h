// The record a reader makes of one transfer in the file: the five members that
// come from the file. The run turns it into a Przelew.
#pragma once

#include <string>

namespace wira::readers {

struct PrzelewZPliku {
  int lp = 0;
  std::string nazwa;
  std::string nrb;
  std::string kwota;
  std::string nip;
};

}  // namespace wira::readers
