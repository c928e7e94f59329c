// Prints the visible controls of each visible top-level window whose title
// starts with a text (an installer adds each page's name to its own),
// one a line, as "CLASS<tab>TEXT" in UTF-8 (line breaks in a text written as
// spaces), a line "--" between two windows: what a person sees on an
// installer's page and in its message boxes, for its tests to read.
//
//   cialo_list_controls TITLE   exit code 1 when no visible window's title starts so
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// Asked of the window itself: GetWindowText gives only the caption the system
// keeps for a window of another process, none of a rich edit's text.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 5000, &copied)) {
    return {};
  }
  text.resize(copied);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  return text;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  // False too when a window it lies in is hidden, as a page's controls are.
  if (!IsWindowVisible(control)) return TRUE;
  wchar_t kind[64] = L"";
  GetClassNameW(control, kind, 64);
  const std::string line = Utf8(kind) + "\t" + Utf8(TextOf(control)) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return TRUE;
}

struct Search {
  const wchar_t* title;
  int found = 0;
};

BOOL CALLBACK PrintWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) && TextOf(window).starts_with(search.title)) {
    if (search.found++ > 0) std::fputs("--\n", stdout);
    EnumChildWindows(window, PrintControl, 0);
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: cialo_list_controls TITLE\n", stderr);
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(PrintWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found == 0) std::fputs("no visible window with that title\n", stderr);
  return std::fflush(stdout) == 0 && search.found > 0 ? 0 : 1;
}
