// Stands in for a program the web link starts: writes the command line it was
// started with, in UTF-8, to the file that CIALO_RECORD_FILE names.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  wchar_t file[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"CIALO_RECORD_FILE", file, MAX_PATH) == 0) return 1;
  const wchar_t* line = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
  text.resize(text.size() - 1);
  std::FILE* out = _wfopen(file, L"wb");
  if (out == nullptr) return 1;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  return 0;
}
