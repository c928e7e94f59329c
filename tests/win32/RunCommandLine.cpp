// Runs a command line as Windows runs one from "Add or remove programs" or a
// deployment script: given to CreateProcess as it stands, with no quoting added.
// Waits for that process and ends with its exit code.
//
//   cialo_run_command_line HKCU|HKLM VALUE   a value of the program's uninstall key
//   cialo_run_command_line --environment NAME   an environment variable
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\cialo";

// The names are ASCII.
std::wstring Wide(const char* text) {
  return std::wstring(text, text + std::strlen(text));
}

bool ReadValue(const char* root, const char* name, std::wstring& line) {
  const HKEY key = std::strcmp(root, "HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const std::wstring value = Wide(name);
  DWORD bytes = 0;
  if (RegGetValueW(key, kUninstallKey, value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  line.assign(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(key, kUninstallKey, value.c_str(), RRF_RT_REG_SZ, nullptr, line.data(),
                   &bytes) != ERROR_SUCCESS) {
    return false;
  }
  line.resize(std::wcslen(line.c_str()));
  return true;
}

bool ReadEnvironment(const char* name, std::wstring& line) {
  const std::wstring variable = Wide(name);
  const DWORD size = GetEnvironmentVariableW(variable.c_str(), nullptr, 0);
  if (size == 0) return false;
  line.assign(size, L'\0');
  line.resize(GetEnvironmentVariableW(variable.c_str(), line.data(), size));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: cialo_run_command_line HKCU|HKLM VALUE | --environment NAME\n", stderr);
    return 2;
  }
  std::wstring line;
  const bool found = std::strcmp(argv[1], "--environment") == 0 ? ReadEnvironment(argv[2], line)
                                                                : ReadValue(argv[1], argv[2], line);
  if (!found) {
    std::fprintf(stderr, "no command line in %s %s\n", argv[1], argv[2]);
    return 2;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "CreateProcess failed: %lu\n", GetLastError());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
