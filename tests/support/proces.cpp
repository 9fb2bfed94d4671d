// Processes for the integration tests.
#include "support/proces.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace wira::test {

namespace {

// Starts a child process with a chosen argv, environment and output files, then follows it by
// polling. The constructor uses posix_spawn, or fork and exec when a resource limit is asked for;
// either way pid_ names the child. czekaj collects its exit and keeps it in status_, which dziala
// and the destructor rely on. The file helpers poll what a child writes and read a port out of it.
// The pointer arrays built here borrow the strings' storage, so those strings must stay unchanged
// until the exec.
std::vector<char*> wskazniki(const std::vector<std::string>& teksty) {
  std::vector<char*> w;
  for (const auto& t : teksty) w.push_back(const_cast<char*>(t.c_str()));
  w.push_back(nullptr);
  return w;
}

bool do_pliku(const char* plik, int deskryptor) {
  const int fd = open(plik, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || dup2(fd, deskryptor) < 0) return false;
  // When the target number was free, open may return it directly; closing it then would lose the
  // very descriptor wanted.
  if (fd != deskryptor) close(fd);
  return true;
}

// fork and exec, for what posix_spawn cannot do: limits of the child's own.
// Between the two only async-signal-safe calls.
pid_t uruchom_z_limitami(const std::string& sciezka, char** argv, char** env, const char* wyjscie,
                         const char* bledy, const OpcjeProcesu& o) {
  const pid_t pid = fork();
  // The parent leaves here with the child's pid, or -1 when fork failed. The rest runs in the
  // child alone, which ends in execve or _exit.
  if (pid != 0) return pid;
  if (o.limit_deskryptorow) {
    const rlimit r{o.limit_deskryptorow->first, o.limit_deskryptorow->second};
    // 126 marks a failed set-up and 127 a failed execve. The parent's constructor does not see
    // either, so they surface only through czekaj.
    if (setrlimit(RLIMIT_NOFILE, &r) != 0) _exit(126);
  }
  if (o.limit_rozmiaru_pliku) {
    struct sigaction pomin {};
    pomin.sa_handler = SIG_IGN;  // ignored stays ignored across exec
    const rlimit r{*o.limit_rozmiaru_pliku, *o.limit_rozmiaru_pliku};
    if (sigaction(SIGXFSZ, &pomin, nullptr) != 0 || setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(126);
  }
  if (wyjscie) {
    if (!do_pliku(wyjscie, STDOUT_FILENO)) _exit(126);
  } else {
    close(STDOUT_FILENO);
  }
  if (bledy && !do_pliku(bledy, STDERR_FILENO)) _exit(126);
  execve(sciezka.c_str(), argv, env);
  _exit(127);
}

}  // namespace

Proces::Proces(const std::filesystem::path& exe, const std::vector<std::string>& srodowisko,
               const std::optional<std::filesystem::path>& wyjscie, const std::vector<std::string>& argumenty,
               const OpcjeProcesu& opcje) {
  std::vector<char*> env = wskazniki(srodowisko);
  std::string sciezka = exe.string();
  std::vector<std::string> wywolanie = {sciezka};
  wywolanie.insert(wywolanie.end(), argumenty.begin(), argumenty.end());
  std::vector<char*> argv = wskazniki(wywolanie);
  const auto& bledy = opcje.bledy;
  if (opcje.limit_deskryptorow || opcje.limit_rozmiaru_pliku) {
    // Both path strings are built before the fork, since allocating in the child is not
    // async-signal-safe, and are named so that c_str() stays valid during the call.
    const std::string plik = wyjscie ? wyjscie->string() : std::string();
    const std::string plik_bledow = bledy ? bledy->string() : std::string();
    pid_ = uruchom_z_limitami(sciezka, argv.data(), env.data(), wyjscie ? plik.c_str() : nullptr,
                              bledy ? plik_bledow.c_str() : nullptr, opcje);
    // A constructor that throws runs no destructor, so the pid of -1 never reaches kill, where it
    // would address every process the user may signal.
    if (pid_ < 0) throw std::runtime_error("fork failed for " + sciezka);
    return;
  }
  posix_spawn_file_actions_t akcje;
  posix_spawn_file_actions_init(&akcje);
  if (wyjscie)
    posix_spawn_file_actions_addopen(&akcje, STDOUT_FILENO, wyjscie->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  else
    posix_spawn_file_actions_addclose(&akcje, STDOUT_FILENO);
  if (bledy)
    posix_spawn_file_actions_addopen(&akcje, STDERR_FILENO, bledy->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  int blad = posix_spawn(&pid_, sciezka.c_str(), &akcje, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&akcje);
  if (blad != 0) throw std::runtime_error("posix_spawn failed for " + sciezka);
}

Proces::~Proces() {
  // dziala also reaps a child that has already ended, so SIGKILL goes only to one not yet
  // collected; the wait then collects it.
  if (dziala()) {
    kill(pid_, SIGKILL);
    czekaj(std::chrono::seconds(10));
  }
}

void Proces::sygnal(int numer) const { kill(pid_, numer); }

std::optional<int> Proces::czekaj(std::chrono::milliseconds limit) {
  auto koniec = std::chrono::steady_clock::now() + limit;
  // A child can be reaped only once, so later calls skip the loop and return the stored status.
  while (!status_) {
    int s = 0;
    pid_t r = waitpid(pid_, &s, WNOHANG);
    if (r == pid_) {
      // An exit with 3 gives 3; death by SIGKILL gives 128 + 9 = 137.
      status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
      break;
    }
    // Checked after waitpid, so a zero limit still polls once, as dziala needs.
    if (std::chrono::steady_clock::now() >= koniec) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

bool Proces::dziala() { return !czekaj(std::chrono::milliseconds(0)); }

std::string przeczytaj(const std::filesystem::path& plik) {
  std::ifstream f(plik, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void zapisz(const std::filesystem::path& plik, const std::string& tresc) {
  std::ofstream f(plik, std::ios::binary | std::ios::trunc);
  f << tresc;
}

std::optional<std::string> czekaj_na_linie(const std::filesystem::path& plik,
                                           std::chrono::milliseconds limit) {
  auto koniec = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(plik, ec)) {
      std::string tresc = przeczytaj(plik);
      // Without a final line end the writer may be in mid-line, and a port cut short, such as 80
      // from 8080, would look valid.
      if (!tresc.empty() && tresc.back() == '\n') return tresc;
    }
    if (std::chrono::steady_clock::now() >= koniec) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::optional<unsigned short> port_z_linii(const std::string& linia) {
  const std::string znacznik = "http://127.0.0.1:";
  auto p = linia.find(znacznik);
  if (p == std::string::npos) return std::nullopt;
  p += znacznik.size();
  unsigned long port = 0;
  std::size_t cyfry = 0;
  while (p + cyfry < linia.size() && std::isdigit(static_cast<unsigned char>(linia[p + cyfry]))) {
    port = port * 10 + static_cast<unsigned long>(linia[p + cyfry] - '0');
    ++cyfry;
  }
  // The range is checked before the narrowing cast, which would turn 65537 into 1. Text after the
  // digits is ignored: ":8080/x" gives 8080.
  if (cyfry == 0 || port == 0 || port > 65535) return std::nullopt;
  return static_cast<unsigned short>(port);
}

}  // namespace wira::test
