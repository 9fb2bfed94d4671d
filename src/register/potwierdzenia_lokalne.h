// NIP–account pairs answered on this machine before the register is asked
// (the ministry's daily flat file), as the verification run sees them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wira {

// What the local source says of one pair. Both "nie_ma" and "bez_odpowiedzi"
// leave the pair to the register; the second one is a pair the source could
// not check within its limit of work, which the run reports.
enum class WerdyktLokalny : char { nie_ma, jest, bez_odpowiedzi };

struct PotwierdzeniaLokalne {
  std::string data;                      // the day of the source, YYYY-MM-DD
  std::string sha512;                    // the source file's SHA-512, lower-case hex, or empty
  std::vector<WerdyktLokalny> werdykty;  // one a pair, in the pairs' order
};

// Pairs (NIP, account) and the run's date; nullopt when no source holds that date.
using PotwierdzLokalnie = std::function<std::optional<PotwierdzeniaLokalne>(
    const std::vector<std::pair<std::string, std::string>>& pary, const std::string& dzien)>;

}  // namespace wira
