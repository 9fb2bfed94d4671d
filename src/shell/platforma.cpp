// Windows and POSIX branches of the platform layer. The Windows branch uses
// nothing but the Windows API and the standard library.
#include "shell/platforma.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#ifdef _WIN32
// winsock2.h must come before windows.h, which would bring the old winsock.h.
#include <winsock2.h>
// windows.h after it.
#include <windows.h>
// shellapi.h and bcrypt.h need windows.h first.
#include <bcrypt.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif
// Gives the rest of the program one set of system calls with two bodies, chosen at compile time:
// finding the program and data directories, opening the page in a browser window, drawing random
// bytes and handling sockets, descriptors and the heap. Opening a window looks for a Chromium-type
// browser first, to start it with the page as an app window, and falls back to the system's
// default opener. Sockets and handles travel as std::uintptr_t, and each branch casts them back to
// its own type.
extern char** environ;
#endif

namespace wira::shell {
namespace {

// One argument for both branches; it holds no blanks, so the Windows command line needs no quotes
// around it.
constexpr const char* ROZMIAR_OKNA = "--window-size=1120,860";

}  // namespace

#ifdef _WIN32

const char* const KONIEC_LINII = "\r\n";

namespace {

std::wstring szerokie(const std::string& utf8) {
  // The first call only measures, the second fills. With the length passed explicitly no
  // terminator is counted, so `n` is exactly the text's length.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wynik(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wynik.data(), n);
  return wynik;
}

std::optional<std::wstring> zmienna(const wchar_t* nazwa) {
  // With no buffer the call returns the size including the terminator, and 0 for an unset
  // variable. The second call returns the length without it, so "C:" gives 3 and then 2, and the
  // resize drops the terminator.
  DWORD n = GetEnvironmentVariableW(nazwa, nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring wartosc(n, L'\0');
  n = GetEnvironmentVariableW(nazwa, wartosc.data(), n);
  wartosc.resize(n);
  // A variable set to nothing counts as unset, which lets `korzen_danych` go on to its next
  // choice.
  if (wartosc.empty()) return std::nullopt;
  return wartosc;
}

// True for a directory as well as for a file.
bool istnieje(const wchar_t* sciezka) { return GetFileAttributesW(sciezka) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::filesystem::path katalog_programu() {
  std::vector<wchar_t> bufor(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, bufor.data(), static_cast<DWORD>(bufor.size()));
    // A path that was cut short returns the full buffer size, so only a smaller value proves it
    // whole; otherwise the buffer doubles, 260 to 520 and so on.
    if (n < bufor.size()) return std::filesystem::absolute(std::wstring(bufor.data(), n)).parent_path();
    bufor.resize(bufor.size() * 2);
  }
}

std::optional<std::filesystem::path> korzen_danych() {
  if (auto lad = zmienna(L"LOCALAPPDATA")) return std::filesystem::path(*lad);
  if (auto profil = zmienna(L"USERPROFILE")) return std::filesystem::path(*profil);
  auto dysk = zmienna(L"HOMEDRIVE");
  auto sciezka = zmienna(L"HOMEPATH");
  // Joined as text, since HOMEPATH starts with its own backslash: "C:" and "\Users\x" give
  // "C:\Users\x". One without the other is no use.
  if (dysk && sciezka) return std::filesystem::path(*dysk + *sciezka);
  return std::nullopt;
}

namespace {

// The path that the App Paths key of `exe` registers (per user first, then per machine).
std::optional<std::wstring> z_app_paths(const wchar_t* exe) {
  const std::wstring klucz = std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + exe;
  for (HKEY korzen : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t sciezka[MAX_PATH * 2];
    // In bytes, not characters. The call overwrites it, so it is set anew for each root key.
    DWORD rozmiar = sizeof sciezka;
    // The null value name reads the key's default value. A registered path whose file is gone is
    // passed over, and the next root is tried.
    if (RegGetValueW(korzen, klucz.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, sciezka, &rozmiar) ==
            ERROR_SUCCESS &&
        istnieje(sciezka))
      return std::wstring(sciezka);
  }
  return std::nullopt;
}

// Edge, then Chrome: each through its App Paths key, else its usual install folders.
std::optional<std::wstring> znajdz_przegladarke() {
  struct Przegladarka {
    const wchar_t* exe;
    std::array<const wchar_t*, 2> miejsca;
  };
  static constexpr std::array<Przegladarka, 2> PRZEGLADARKI = {{
      {L"msedge.exe",
       {L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
        L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe"}},
      {L"chrome.exe",
       {L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
        L"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe"}},
  }};
  for (const Przegladarka& p : PRZEGLADARKI) {
    // Both sources are tried for one browser before the next, so Edge in a usual folder wins over
    // a registered Chrome.
    if (auto z_rejestru = z_app_paths(p.exe)) return z_rejestru;
    for (const wchar_t* miejsce : p.miejsca)
      if (istnieje(miejsce)) return std::wstring(miejsce);
  }
  return std::nullopt;
}

}  // namespace

void otworz_okno(const std::string& url) {
  const std::wstring wurl = szerokie(url);
  if (auto program = znajdz_przegladarke()) {
    // The program path is quoted because install folders contain blanks. CreateProcessW may write
    // into the command line, hence a modifiable string and `data()`.
    std::wstring linia = L"\"" + *program + L"\" --app=" + wurl + L" " + szerokie(ROZMIAR_OKNA);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(program->c_str(), linia.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                       &pi)) {
      // Closing the handles does not end the browser; it only gives up this process's hold on it.
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    return;  // a failed start tries nothing else
  }
  ShellExecuteW(nullptr, L"open", wurl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool ma_standardowe_wyjscie() {
  // The handle is null when the process has no standard output, and may also be stale, which the
  // file type check catches.
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void losowe_bajty(unsigned char* cel, std::size_t ile) {
  if (!BCRYPT_SUCCESS(
          BCryptGenRandom(nullptr, cel, static_cast<ULONG>(ile), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    throw std::runtime_error("brak źródła liczb losowych");
  }
}

// Windows has no per-process descriptor limit of that kind.
void podnies_limit_deskryptorow() {}

void bez_dziedziczenia(std::uintptr_t uchwyt) {
  // The mask names the one flag to change and the 0 clears it; other flags stay.
  SetHandleInformation(reinterpret_cast<HANDLE>(uchwyt), HANDLE_FLAG_INHERIT, 0);
}

bool czekaj_na_gniazdo(std::uintptr_t gniazdo, bool do_zapisu, std::chrono::milliseconds limit) {
  WSAPOLLFD p{};
  p.fd = static_cast<SOCKET>(gniazdo);
  p.events = do_zapisu ? POLLWRNORM : POLLRDNORM;
  // Zero means only that the time ran out. An error is nonzero and so gives true, leaving the next
  // socket call to report it.
  return WSAPoll(&p, 1, static_cast<INT>(limit.count())) != 0;
}

// Nothing to do in this branch; it exists so that callers need no platform check.
void oddaj_wolna_pamiec() {}

void pamiec_duzych_blokow_osobno() {}

#else  // POSIX

const char* const KONIEC_LINII = "\n";

namespace {

std::optional<std::string> zmienna(const char* nazwa) {
  const char* wartosc = std::getenv(nazwa);
  // Empty counts as unset, as in the Windows branch. The value is copied because getenv's pointer
  // may not survive a later change of the environment.
  if (!wartosc || !*wartosc) return std::nullopt;
  return std::string(wartosc);
}

// The first executable named `nazwa` in the directories of PATH.
std::optional<std::string> znajdz_w_path(std::string_view nazwa) {
  auto path = zmienna("PATH");
  if (!path) return std::nullopt;
  std::string_view reszta = *path;
  while (true) {
    std::size_t dwukropek = reszta.find(':');
    // An empty entry means the current directory: "/usr/bin::/opt" is searched as /usr/bin, "."
    // and /opt. At the last entry `dwukropek` is npos and substr takes all that is left.
    std::string_view katalog = reszta.substr(0, dwukropek);
    std::string kandydat = std::string(katalog.empty() ? "." : katalog) + "/" + std::string(nazwa);
    struct stat st {};
    // The regular-file test is needed because a directory can pass the X_OK test too.
    if (stat(kandydat.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(kandydat.c_str(), X_OK) == 0)
      return kandydat;
    if (dwukropek == std::string_view::npos) return std::nullopt;
    reszta.remove_prefix(dwukropek + 1);
  }
}

void uruchom_bez_czekania(const std::string& program, const std::vector<std::string>& argumenty) {
  // The pointers borrow the text of `program` and `argumenty`, which outlive the spawn call. The
  // closing null marks the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : argumenty) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t akcje;
  posix_spawn_file_actions_init(&akcje);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
  // Whatever another thread has open at this moment (a register connection, a
  // file being read) stays ours even if it lacks close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&akcje, 3);
#endif
  pid_t pid = 0;
  // A name with a slash is run as it is, a bare one is looked up in PATH, so both a found path and
  // "xdg-open" work here.
  posix_spawnp(&pid, program.c_str(), &akcje, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&akcje);
}

}  // namespace

std::filesystem::path katalog_programu() {
  std::error_code ec;
#ifdef __APPLE__
  std::vector<char> bufor(4096);
  uint32_t rozmiar = static_cast<uint32_t>(bufor.size());
  // Fails when the path does not fit in the buffer; the steps below then decide.
  if (_NSGetExecutablePath(bufor.data(), &rozmiar) == 0)
    return std::filesystem::weakly_canonical(bufor.data(), ec).parent_path();
#endif
  // On Linux this link names the running binary wherever it was started from. Without /proc the
  // error code is set instead of an exception, and the current directory is used.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return std::filesystem::current_path();
}

std::optional<std::filesystem::path> korzen_danych() {
  if (auto lad = zmienna("LOCALAPPDATA")) return std::filesystem::path(*lad);
  if (auto dom = zmienna("HOME")) return std::filesystem::path(*dom);
  // The user database serves a process started without HOME.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
    return std::filesystem::path(pw->pw_dir);
  return std::nullopt;
}

void otworz_okno(const std::string& url) {
  static constexpr std::array<const char*, 5> CHROMIUMY = {"chromium", "chromium-browser", "google-chrome",
                                                           "google-chrome-stable", "microsoft-edge"};
  for (const char* nazwa : CHROMIUMY) {
    auto program = znajdz_w_path(nazwa);
    if (!program) continue;
    std::vector<std::string> argumenty = {"--app=" + url, ROZMIAR_OKNA};
    // Chromium refuses to run as root without it.
    if (geteuid() == 0) argumenty.push_back("--no-sandbox");
    uruchom_bez_czekania(*program, argumenty);
    return;
  }
#ifdef __APPLE__
  uruchom_bez_czekania("open", {url});
#else
  uruchom_bez_czekania("xdg-open", {url});
#endif
}

bool ma_standardowe_wyjscie() {
  struct stat st {};
  // Fails when descriptor 1 is closed, so there is nothing to write to.
  if (fstat(STDOUT_FILENO, &st) != 0) return false;
  return isatty(STDOUT_FILENO) || S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) ||
         S_ISSOCK(st.st_mode);
}

void losowe_bajty(unsigned char* cel, std::size_t ile) {
  std::size_t gotowe = 0;
  while (gotowe < ile) {
    // One call may fill only part of the range, so the loop asks for the remainder. A signal that
    // arrives before any byte gives EINTR and is simply retried.
    const ssize_t n = getrandom(cel + gotowe, ile - gotowe, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("brak źródła liczb losowych");
    }
    gotowe += static_cast<std::size_t>(n);
  }
}

void podnies_limit_deskryptorow() {
  rlimit limit{};
  // Nothing to raise when the soft limit already equals the hard one. Going up to the hard limit
  // needs no privileges.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);  // e.g. macOS refuses an unlimited soft limit: keep what we have
}

void bez_dziedziczenia(std::uintptr_t uchwyt) {
  const int fd = static_cast<int>(uchwyt);
  // Read first, so that setting close-on-exec keeps the other descriptor flags.
  const int flagi = fcntl(fd, F_GETFD);
  if (flagi >= 0) fcntl(fd, F_SETFD, flagi | FD_CLOEXEC);
}

bool czekaj_na_gniazdo(std::uintptr_t gniazdo, bool do_zapisu, std::chrono::milliseconds limit) {
  pollfd p{static_cast<int>(gniazdo), static_cast<short>(do_zapisu ? POLLOUT : POLLIN), 0};
  // An error or a signal also gives true: the next read or write tells which.
  return poll(&p, 1, static_cast<int>(limit.count())) != 0;
}

// Sanitizers bring an allocator of their own; glibc's heap is then never set up,
// and trimming it from two threads at once reads through its unset arena list.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WIRA_ALOKATOR_SANITIZERA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WIRA_ALOKATOR_SANITIZERA 1
#endif
#endif

void oddaj_wolna_pamiec() {
#if defined(__GLIBC__) && !defined(WIRA_ALOKATOR_SANITIZERA)
  // The 0 asks glibc to keep no spare room at the top of the heap.
  malloc_trim(0);
#endif
}

void pamiec_duzych_blokow_osobno() {
#ifdef __GLIBC__
  constexpr int DUZY_BLOK = 256 * 1024;
  // Blocks of 262144 bytes or more get a mapping of their own, which goes back to the system as
  // soon as they are freed. Setting the threshold also stops glibc from raising it by itself.
  mallopt(M_MMAP_THRESHOLD, DUZY_BLOK);
#endif
}

#endif

}  // namespace wira::shell
