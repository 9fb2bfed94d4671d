// The archive's download where no server answers, the same on both platforms
// (libcurl on Linux, WinHTTP on Windows): the user's text says why, and the
// file is not left behind. Replies from a server are tested over the real
// executable (tests/integration, tests/windows).
#include "plik_plaski/pobieranie.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "plik_plaski/bledy_pobierania.h"
#include "support/temp_dir.h"

namespace wira::plik_plaski {
namespace {

// A loopback port on which nothing listens: bound, then closed.
std::uint16_t port_bez_serwera() {
  boost::asio::io_context ioc;
  boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

// The failure's text of pobierz_archiwum for `adres`, or "" when it succeeds.
std::string porazka(const std::string& adres, const std::filesystem::path& plik) {
  const WynikOperacji w = pobierz_archiwum(adres, plik, "20261220", "", {});
  return w ? "" : w.blad();
}

TEST(PobieranieArchiwum, AnAddressThatIsRefusedOrUnreachableFailsAndLeavesNoFile) {
  const test::KatalogTymczasowy tmp;
  const std::string port = std::to_string(port_bez_serwera());
  for (const std::string& adres : {"http://localhost:" + port + "/20261220.7z",  // https only
                                   "https://localhost:" + port + "/20261220.7z"}) {
    const auto plik = tmp.sciezka() / "pobrany.tmp";
    const std::string tekst = porazka(adres, plik);
    EXPECT_TRUE(tekst.starts_with("Nie udało się pobrać pliku płaskiego: ")) << adres << ": " << tekst;
    EXPECT_FALSE(std::filesystem::exists(plik)) << adres;
  }
}

TEST(PobieranieArchiwum, AFileThatCannotBeCreatedIsReportedAsSuch) {
  const test::KatalogTymczasowy tmp;
  const std::string adres = "https://localhost:" + std::to_string(port_bez_serwera()) + "/20261220.7z";
  EXPECT_EQ(porazka(adres, tmp.sciezka() / "brak" / "pobrany.tmp"), TEKST_ZAPISU_POBIERANEGO);
}

TEST(AdresArchiwum, TheBaseWithOneSlashBeforeTheDaysName) {
  const struct {
    std::string baza, adres;
  } przypadki[] = {
      {"https://wykazpodatnikowvat.mf.gov.pl/plikplaski/",
       "https://wykazpodatnikowvat.mf.gov.pl/plikplaski/20261221.7z"},
      {"https://localhost:8443/pp", "https://localhost:8443/pp/20261221.7z"},
      {"https://localhost:8443/pp/", "https://localhost:8443/pp/20261221.7z"},
  };
  for (const auto& p : przypadki) EXPECT_EQ(adres_archiwum(p.baza, "20261221"), p.adres) << p.baza;
}

}  // namespace
}  // namespace wira::plik_plaski
