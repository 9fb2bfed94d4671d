// The order date and the split-payment title of a CSV row.
#include "readers/csv_dodatki.h"

#include "readers/data_zlecenia.h"
#include "readers/mpp.h"

namespace wira::readers {

// Every output is assigned or cleared on each call, so the buffers reused row after row carry
// nothing over from the previous row.
bool dodatki_csv(std::string_view tytul, std::string_view data, bool ma_nip, Dodatki& dodatki,
                 std::string& nip) {
  dodatki.data_zlecenia = data.empty() ? std::string() : data_iso(data);
  dodatki.mpp = false;
  dodatki.mpp_idc.clear();
  nip.clear();
  // The row's own NIP wins: the title is then not examined, and mpp stays false whatever it says.
  if (!ma_nip && !tytul.empty()) {
    NipZTytulu z_tytulu = nip_z_tytulu(tytul);
    nip = std::move(z_tytulu.nip);
    dodatki.mpp = z_tytulu.mpp;
    dodatki.mpp_idc = std::move(z_tytulu.idc_bledny);
  }
  return dodatki.mpp || !dodatki.mpp_idc.empty() || !dodatki.data_zlecenia.empty();
}

}  // namespace wira::readers
