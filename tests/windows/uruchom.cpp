// A test tool run under Wine: starts a program with LOCALAPPDATA taken from
// WIRA_TEST_LOCALAPPDATA (Wine replaces LOCALAPPDATA with the prefix's own),
// waits for it and exits with its status. The program runs in a job that ends
// with this launcher, so a test that kills the launcher ends the program too.
// Usage: wira-uruchom.exe C:\path\program.exe
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <string>

namespace {

void przenies_zmienna(const wchar_t* z, const wchar_t* do_) {
  wchar_t wartosc[32768];
  const DWORD n = GetEnvironmentVariableW(z, wartosc, static_cast<DWORD>(std::size(wartosc)));
  if (n > 0 && n < std::size(wartosc)) SetEnvironmentVariableW(do_, wartosc);
}

HANDLE zadanie_konczone_z_nami() {
  HANDLE zadanie = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limity{};
  limity.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(zadanie, JobObjectExtendedLimitInformation, &limity, sizeof limity);
  return zadanie;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 2) return 2;
  przenies_zmienna(L"WIRA_TEST_LOCALAPPDATA", L"LOCALAPPDATA");
  przenies_zmienna(L"WIRA_TEST_USERPROFILE", L"USERPROFILE");
  std::wstring linia = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  HANDLE zadanie = zadanie_konczone_z_nami();
  if (!CreateProcessW(argv[1], linia.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                      &pi))
    return 3;
  AssignProcessToJobObject(zadanie, pi.hProcess);
  ResumeThread(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  return static_cast<int>(status);
}
