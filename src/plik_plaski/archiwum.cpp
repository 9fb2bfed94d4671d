// Reading the archive through libarchive (Linux) or an installed 7-Zip
// (Windows), and the sha512sum line.
#include "plik_plaski/archiwum.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "limity.h"
#include "plik_plaski/zrodlo_w_tle.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <archive.h>
#include <archive_entry.h>
#endif

namespace wira::plik_plaski {
namespace {

// Bounds what is held in memory for the checksum member; a valid line needs only 128 digits and a
// name.
constexpr std::size_t MAKS_SHA512SUM = 4096;

// Being noreturn, it can end a function that returns a value, as in czytaj, without a return after
// it.
[[noreturn]] void zle_archiwum(const std::string& powod) {
  throw std::runtime_error("Nie udało się rozpakować pliku płaskiego: " + powod);
}

}  // namespace

// Takes the first 128 characters and requires a blank, a tab, a line end or nothing after them, so
// 129 hexadecimal digits are refused rather than cut. The file name that follows is not looked at.
std::optional<std::string> skrot_z_sha512sum(std::string_view tekst) {
  if (tekst.size() < 128) return std::nullopt;
  std::string wynik(tekst.substr(0, 128));
  for (char& c : wynik) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  if (tekst.size() > 128 && tekst[128] != ' ' && tekst[128] != '\t' && tekst[128] != '\r' &&
      tekst[128] != '\n')
    return std::nullopt;
  return wynik;
}

#ifdef _WIN32

namespace {

// 7z.exe of an installed 7-Zip, in the usual places.
std::optional<std::filesystem::path> znajdz_7zip() {
  // In a 32-bit process ProgramFiles names the x86 folder, so ProgramW6432 is asked first to find
  // a 64-bit 7-Zip.
  for (const wchar_t* zmienna : {L"ProgramW6432", L"ProgramFiles", L"ProgramFiles(x86)"}) {
    wchar_t bufor[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(zmienna, bufor, MAX_PATH);
    // Zero means the variable is unset; a value of MAX_PATH or more means it did not fit and the
    // buffer cannot be used.
    if (n == 0 || n >= MAX_PATH) continue;
    const std::filesystem::path exe = std::filesystem::path(bufor) / L"7-Zip" / L"7z.exe";
    // With an error code the check does not throw, so a folder that cannot be read counts as one
    // without 7-Zip.
    std::error_code ec;
    if (std::filesystem::is_regular_file(exe, ec)) return exe;
  }
  return std::nullopt;
}

// "7z.exe e -so ARCHIVE PATTERN": the matching members' bytes on the process's
// standard output, read here through a pipe while 7-Zip unpacks.
class Rozpakowanie7z {
 public:
  Rozpakowanie7z(const std::filesystem::path& exe, const std::filesystem::path& archiwum,
                 const wchar_t* wzorzec) {
    // The TRUE makes the handles inheritable, which the child needs to use them as its standard
    // streams.
    SECURITY_ATTRIBUTES dziedziczone{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE zapis = nullptr;
    if (!CreatePipe(&odczyt_, &zapis, &dziedziczone, 1 << 20)) zle_archiwum("nie można uruchomić 7-Zip");
    // The read end stays out of the child. If 7-Zip held a copy, its writes would not fail once
    // this side closed the pipe.
    SetHandleInformation(odczyt_, HANDLE_FLAG_INHERIT, 0);
    // Messages on standard error are discarded, and anything read from standard input finds the
    // end at once instead of waiting.
    HANDLE nic = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &dziedziczone, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nic;
    si.hStdOutput = zapis;
    si.hStdError = nic;
    // CreateProcessW may modify the command line, so it gets a writable string. The "--" ends the
    // switches, so what follows is taken as names, and the quotes keep paths with spaces whole.
    std::wstring linia = L"\"" + exe.wstring() + L"\" e -so -y -- \"" + archiwum.wstring() + L"\" " + wzorzec;
    const BOOL uruchomiony = CreateProcessW(nullptr, linia.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                            nullptr, nullptr, &si, &proces_);
    CloseHandle(zapis);  // ours; the child holds its own, so the pipe ends when 7-Zip does
    if (nic != INVALID_HANDLE_VALUE) CloseHandle(nic);
    if (!uruchomiony) zle_archiwum("nie można uruchomić 7-Zip");
  }
  ~Rozpakowanie7z() {
    if (proces_.hProcess) {
      // The zero timeout only asks whether 7-Zip is still running. It can be when the reader threw
      // midway, perhaps blocked on a full pipe, and is then ended rather than waited for.
      if (WaitForSingleObject(proces_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(proces_.hProcess, 1);
      CloseHandle(proces_.hProcess);
      CloseHandle(proces_.hThread);
    }
    if (odczyt_) CloseHandle(odczyt_);
  }
  Rozpakowanie7z(const Rozpakowanie7z&) = delete;
  Rozpakowanie7z& operator=(const Rozpakowanie7z&) = delete;

  // Returns 0 at the end of the output. That also happens when 7-Zip stops early with an error, so
  // the data counts as complete only after zakoncz. The request is capped so that it fits a DWORD.
  std::size_t czytaj(char* bufor, std::size_t n) {
    DWORD ile = 0;
    if (ReadFile(odczyt_, bufor, static_cast<DWORD>(std::min<std::size_t>(n, 1 << 30)), &ile, nullptr))
      return ile;
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;  // 7-Zip has finished writing
    zle_archiwum("błąd odczytu z 7-Zip");
  }

  // Waits for 7-Zip; throws unless it ended with success.
  void zakoncz() {
    DWORD kod = 1;
    // Call this only once the output has been read to its end: with the pipe full, 7-Zip would
    // block on writing and this wait would not finish.
    WaitForSingleObject(proces_.hProcess, INFINITE);
    GetExitCodeProcess(proces_.hProcess, &kod);
    if (kod != 0) zle_archiwum("7-Zip zgłosił błąd archiwum (kod " + std::to_string(kod) + ")");
  }

 private:
  HANDLE odczyt_ = nullptr;
  PROCESS_INFORMATION proces_{};
};

}  // namespace

// 7-Zip unpacks in a process of its own; the JSON first, then the .sha512sum
// (in a solid archive whose checksum comes last, that costs a second unpacking).
ZawartoscArchiwum czytaj_archiwum(
    const std::filesystem::path& plik,
    const std::function<void(const ZrodloBajtow&, const std::string&, std::uint64_t)>& na_json) {
  const auto exe = znajdz_7zip();
  if (!exe)
    zle_archiwum(
        "do archiwum .7z potrzebny jest zainstalowany 7-Zip (www.7-zip.org); można też wczytać "
        "rozpakowany plik .json");
  ZawartoscArchiwum z;
  {
    Rozpakowanie7z json(*exe, plik, L"*.json");
    const ZrodloBajtow zrodlo = [&json](char* bufor, std::size_t n) { return json.czytaj(bufor, n); };
    na_json(zrodlo, "", 0);
    // Checked even though the reader was satisfied, since 7-Zip may report a damaged archive after
    // handing over all the bytes.
    json.zakoncz();
  }
  Rozpakowanie7z suma(*exe, plik, L"*.sha512sum");
  std::string tekst;
  char bufor[1024];
  for (std::size_t n; (n = suma.czytaj(bufor, sizeof bufor)) > 0;) {
    tekst.append(bufor, n);
    if (tekst.size() > MAKS_SHA512SUM) zle_archiwum("plik .sha512sum jest za duży");
  }
  suma.zakoncz();
  // No output means no checksum member was found, which is allowed: sha512sum stays unset. Text
  // without a valid digest is an error.
  if (!tekst.empty()) {
    z.sha512sum = skrot_z_sha512sum(tekst);
    if (!z.sha512sum) zle_archiwum("plik .sha512sum nie zawiera skrótu SHA-512");
  }
  return z;
}

#else

namespace {

constexpr std::size_t BLOK_ARCHIWUM = std::size_t{1} << 20;

using Archiwum = std::unique_ptr<archive, decltype(&archive_read_free)>;

std::string opis_bledu(archive* a) {
  // libarchive may have no message to give, and a std::string must not be built from a null
  // pointer.
  const char* tekst = archive_error_string(a);
  return tekst ? tekst : "nieznany błąd archiwum";
}

// Reads the current entry to its end. The limit is tested after each block, so at most one block
// beyond it is ever held.
std::string czytaj_maly(archive* a) {
  std::string tekst;
  char bufor[1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, bufor, sizeof bufor);
    if (n < 0) zle_archiwum(opis_bledu(a));
    if (n == 0) return tekst;
    tekst.append(bufor, static_cast<std::size_t>(n));
    if (tekst.size() > MAKS_SHA512SUM) zle_archiwum("plik .sha512sum jest za duży");
  }
}

}  // namespace

ZawartoscArchiwum czytaj_archiwum(
    const std::filesystem::path& plik,
    const std::function<void(const ZrodloBajtow&, const std::string&, std::uint64_t)>& na_json) {
  // Declared before the background source below, so the handle outlives it even when an exception
  // unwinds the function.
  Archiwum a(archive_read_new(), archive_read_free);
  if (!a) zle_archiwum("brak pamięci");
  archive_read_support_format_7zip(a.get());
  archive_read_support_filter_all(a.get());
  if (archive_read_open_filename(a.get(), plik.c_str(), BLOK_ARCHIWUM) != ARCHIVE_OK)
    zle_archiwum(opis_bledu(a.get()));
  ZawartoscArchiwum z;
  bool json = false;
  std::uint64_t zapowiedziane = 0;
  // A single pass in archive order, so the checksum is picked up whether it stands before or after
  // the JSON.
  for (;;) {
    archive_entry* wpis = nullptr;
    const int r = archive_read_next_header(a.get(), &wpis);
    if (r == ARCHIVE_EOF) break;
    // A warning still leaves a usable entry; any other result ends the import.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) zle_archiwum(opis_bledu(a.get()));
    // 7z declares every member's size: a bomb is refused before anything is unpacked,
    // and no member is skipped (unpacked for nothing) past the limit either.
    if (archive_entry_size_is_set(wpis)) {
      // The sizes add up over all members: 1500 MB and then 600 MB pass the 2048 MB limit at the
      // second header. A negative size counts as 0, as the cast would make it huge.
      zapowiedziane += static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(wpis), 0));
      if (zapowiedziane > MAX_JSON_PLIKU_PLASKIEGO)
        throw std::runtime_error("Plik płaski jest za duży: archiwum rozpakowuje się do ponad " +
                                 std::to_string(MAX_JSON_PLIKU_PLASKIEGO >> 20) + " MB");
    }
    const char* nazwa_c = archive_entry_pathname(wpis);
    const std::string nazwa = nazwa_c ? nazwa_c : "";
    // Only the first .json is read; a later one matches neither branch and is passed over.
    if (!json && nazwa.ends_with(".json")) {
      json = true;
      z.nazwa_json = nazwa;
      // Unpacked on a thread of its own while the JSON is read: the two take about as long.
      ZrodloWTle w_tle([&a](char* bufor, std::size_t n) -> std::size_t {
        // This runs on the background thread. A libarchive handle must not be used from two
        // threads at once, so w_tle has to be gone before the loop asks for the next header; the
        // end of this block sees to that.
        const la_ssize_t ile = archive_read_data(a.get(), bufor, n);
        if (ile < 0) zle_archiwum(opis_bledu(a.get()));
        return static_cast<std::size_t>(ile);
      });
      const ZrodloBajtow zrodlo = [&w_tle](char* bufor, std::size_t n) { return w_tle.czytaj(bufor, n); };
      const auto rozmiar = archive_entry_size_is_set(wpis) ? archive_entry_size(wpis) : 0;
      na_json(zrodlo, nazwa, static_cast<std::uint64_t>(rozmiar > 0 ? rozmiar : 0));
    } else if (nazwa.ends_with(".sha512sum")) {
      z.sha512sum = skrot_z_sha512sum(czytaj_maly(a.get()));
      if (!z.sha512sum) zle_archiwum("plik .sha512sum nie zawiera skrótu SHA-512");
    }
  }
  // An archive without a checksum is accepted and leaves sha512sum unset; one without JSON is not.
  if (!json) zle_archiwum("w archiwum nie ma pliku .json");
  return z;
}

#endif

}  // namespace wira::plik_plaski
