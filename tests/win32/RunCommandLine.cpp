// Runs a command line as Windows runs one from "Add or remove programs" or a
// deployment script: given to CreateProcess as it stands, with no quoting added;
// or opens a shortcut as Explorer opens it. Waits for the program it starts and
// ends with its exit code.
//
//   cialo_run_command_line HKCU|HKLM VALUE   a value of the program's uninstall key
//   cialo_run_command_line --environment NAME   an environment variable
//   cialo_run_command_line --shortcut PATH   a shortcut (.lnk), opened by the shell
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <string>

namespace {

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\cialo";
// How long the program a shortcut names may take to start.
constexpr DWORD kStartMs = 60000;

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

template <class Interface>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  void** out() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

class ComApartment {
 public:
  ComApartment() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (started_) CoUninitialize();
  }
  bool started() const { return started_; }

 private:
  bool started_;
};

bool ReadValue(const wchar_t* root, const wchar_t* name, std::wstring& line) {
  const HKEY key = std::wcscmp(root, L"HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  DWORD bytes = 0;
  if (RegGetValueW(key, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  line.assign(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(key, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, line.data(), &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  line.resize(std::wcslen(line.c_str()));
  return true;
}

bool ReadEnvironment(const wchar_t* name, std::wstring& line) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return false;
  line.assign(size, L'\0');
  line.resize(GetEnvironmentVariableW(name, line.data(), size));
  return true;
}

int ExitCodeOf(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return static_cast<int>(code);
}

int RunCommandLine(std::wstring line) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "CreateProcess failed: %lu\n", GetLastError());
    return 2;
  }
  const Handle thread(process.hThread), started(process.hProcess);
  return ExitCodeOf(started.get());
}

// The program a shortcut starts.
std::wstring TargetOf(const wchar_t* shortcut) {
  Com<IShellLinkW> link;
  Com<IPersistFile> file;
  wchar_t target[MAX_PATH] = L"";
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.out())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.out())) ||
      FAILED(file->Load(shortcut, STGM_READ)) ||
      FAILED(link->GetPath(target, MAX_PATH, nullptr, 0))) {
    return {};
  }
  return target;
}

// The processes running the program at this path.
std::set<DWORD> ProcessesOf(const std::wstring& program) {
  std::set<DWORD> found;
  const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    const Handle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (process.get() != nullptr && QueryFullProcessImageNameW(process.get(), 0, path, &size) &&
        CompareStringOrdinal(path, -1, program.c_str(), -1, TRUE) == CSTR_EQUAL) {
      found.insert(entry.th32ProcessID);
    }
  }
  return found;
}

// The shell need not hand back the process it starts for a shortcut (Wine 10's
// passes a shortcut on to the shortcut's own command, which keeps it), so the
// program is found among the processes, by the path the shortcut names, as the
// one that was not running before.
int OpenShortcut(const wchar_t* shortcut) {
  const ComApartment com;
  if (!com.started()) {
    std::fputs("COM does not start\n", stderr);
    return 2;
  }
  const std::wstring program = TargetOf(shortcut);
  if (program.empty()) {
    std::fprintf(stderr, "%ls names no program\n", shortcut);
    return 2;
  }
  const std::set<DWORD> before = ProcessesOf(program);
  SHELLEXECUTEINFOW open = {};
  open.cbSize = sizeof open;
  open.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  open.lpVerb = L"open";
  open.lpFile = shortcut;
  open.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&open)) {
    std::fprintf(stderr, "the shell does not open %ls: %lu\n", shortcut, GetLastError());
    return 2;
  }
  for (DWORD waited = 0; waited < kStartMs; waited += 20) {
    for (DWORD id : ProcessesOf(program)) {
      if (before.count(id) != 0) continue;
      const Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
      if (process.get() != nullptr) return ExitCodeOf(process.get());
    }
    Sleep(20);
  }
  std::fprintf(stderr, "%ls did not start %ls\n", shortcut, program.c_str());
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs(
        "usage: cialo_run_command_line HKCU|HKLM VALUE | --environment NAME | "
        "--shortcut PATH\n",
        stderr);
    return 2;
  }
  if (std::wcscmp(argv[1], L"--shortcut") == 0) return OpenShortcut(argv[2]);
  std::wstring line;
  const bool found = std::wcscmp(argv[1], L"--environment") == 0
                         ? ReadEnvironment(argv[2], line)
                         : ReadValue(argv[1], argv[2], line);
  if (!found) {
    std::fprintf(stderr, "no command line in %ls %ls\n", argv[1], argv[2]);
    return 2;
  }
  return RunCommandLine(line);
}
