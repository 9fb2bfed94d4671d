// The live program's settings and its start with a job client.
#include "support/program_na_zywo.h"

namespace wira::test {

UstawieniaProgramu ustawienia_na_zywo(const FalszywyRejestr& rejestr) {
  UstawieniaProgramu u;
  u.demo = false;
  u.srodowisko = {{"WIRA_API_URL", rejestr.api_url()}, {"SSL_CERT_FILE", FalszywyRejestr::plik_ca()}};
  return u;
}

std::unique_ptr<KlientZadan> uruchom_z_klientem(Program& program) {
  program.uruchom();
  const unsigned short port = program.czekaj_na_start();
  if (port == 0) return nullptr;
  return std::make_unique<KlientZadan>(port);
}

}  // namespace wira::test
