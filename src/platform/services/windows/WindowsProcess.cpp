// The search path and starting a program, the Windows way: PATH, ';' between
// its folders, '\' in paths, ".exe" programs, CreateProcess.
#include <windows.h>

#include "core/Error.h"
#include "platform/services/ProgramStart.h"
#include "platform/services/windows/WindowsText.h"

namespace services {

namespace {

std::string environmentVariable(const wchar_t* name) {
  std::wstring value(256, L'\0');
  DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (length > value.size()) {
    value.resize(length);
    length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  }
  if (length == 0 || length > value.size()) return {};
  value.resize(length);
  return narrow(value);
}

bool isProgramFile(const std::string& file) {
  const DWORD attributes = GetFileAttributesW(widen(file).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// A program is any file that is not a folder.
core::BrowserHost browserHost() {
  return {.windows = true,
          .searchPath = environmentVariable(L"PATH"),
          .listSeparator = ';',
          .directorySeparator = '\\',
          .executableSuffix = ".exe",
          .isExecutable = isProgramFile};
}

void startDetachedProcess(const std::string& commandLine) {
  // The program's path comes quoted where it holds a blank, so that Windows
  // takes the whole path for the program and no shorter prefix of it.
  std::wstring line = widen(commandLine);  // CreateProcessW may write into it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The browser inherits none of our handles, the open debug log among them.
  constexpr BOOL kInheritHandles = FALSE;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, kInheritHandles, 0, nullptr, nullptr,
                      &startup, &process)) {
    const DWORD code = GetLastError();
    throw core::Error("Failed to execute " + commandLine + " : " + std::to_string(code));
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace services
