// The back end's start: the program's own text is UTF-8 throughout, so its
// arguments and its debug-output variable are read as UTF-16 and converted.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32Text.h"
#include "ui/Application.h"

namespace win32ui {

namespace {

// The C library's argv is in the ANSI code page; this puts UTF-8 in its place.
void useUtf8Arguments(int& argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  // They stand in for argv, so they last as long as the program.
  static std::vector<std::string> arguments;
  arguments.clear();
  for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide[i]));
  LocalFree(wide);
  const int n = std::min(argc, count);
  for (int i = 0; i < n; ++i) argv[i] = arguments[static_cast<std::size_t>(i)].data();
  argc = n;
}

// getenv answers in the ANSI code page too: the variable naming the debug
// output is given to it in UTF-8.
void useUtf8DebugLogVariable(const char* program) {
  const std::wstring name = widen(ui::titleFromExecutable(program) + "_debuglog");
  const DWORD length = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (length == 0) return;
  std::wstring value(length, L'\0');
  value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), length));
  const std::string setting = narrow(name) + "=" + narrow(value);
  _putenv(setting.c_str());
}

}  // namespace

}  // namespace win32ui

std::unique_ptr<ui::Platform> ui::createPlatform(int& argc, char** argv) {
  win32ui::useUtf8Arguments(argc, argv);
  win32ui::useUtf8DebugLogVariable(argc > 0 ? argv[0] : "cialo");
  auto platform = std::make_unique<win32ui::Win32Platform>(GetModuleHandleW(nullptr));
  // main() returns 0 once the platform has gone.
  platform->endProcessWhenGone();
  return platform;
}
