// The built programs as a person starts them, and the web link's process.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "AccessibleTree.h"
#include "Win32Fixture.h"
#include "platform/win32/Win32Text.h"

namespace {

using win32ui::narrow;
using win32ui::widen;

std::wstring windowsPath(const char* unixPath) {
  std::wstring path = L"Z:" + widen(unixPath);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring environment(const wchar_t* name) {
  wchar_t value[4096] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 4096);
  return n > 0 && n < 4096 ? value : L"";
}

// Sets environment variables for the test and the programs it starts, and puts
// them back afterwards.
class Environment {
 public:
  void set(const wchar_t* name, const std::wstring& value) {
    saved_.emplace_back(name, environment(name));
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      SetEnvironmentVariableW(it->first.c_str(), it->second.empty() ? nullptr : it->second.c_str());
    }
  }

 private:
  std::vector<std::pair<std::wstring, std::wstring>> saved_;
};

// A fresh directory whose name holds Polish letters.
class Directory {
 public:
  Directory() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::random_device random;
    path_ = std::wstring(temp) + L"cialo-łódź-" + std::to_wstring(random());
    CreateDirectoryW(path_.c_str(), nullptr);
    CreateDirectoryW((path_ + L"\\bin").c_str(), nullptr);
  }
  ~Directory() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
  }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

std::string readFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A fake rundll32 on the search path: it writes down how it was started.
void installRecorder(const Directory& dir, Environment& env) {
  ASSERT_TRUE(CopyFileW(windowsPath(CIALO_RECORDER).c_str(),
                        (dir.path() + L"\\bin\\rundll32.exe").c_str(), FALSE));
  env.set(L"PATH", dir.path() + L"\\bin;" + environment(L"PATH"));
  env.set(L"CIALO_RECORD_FILE", dir.path() + L"\\record.txt");
}

std::string expectedBrowserLine(const Directory& dir) {
  return narrow(dir.path()) +
         "\\bin\\rundll32.exe url.dll,FileProtocolHandler http://www.example.org";
}

class Program {
 public:
  explicit Program(const std::wstring& commandLine) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
  }
  ~Program() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return started_; }
  bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

  // The first window of the given class the program shows; its state when it was first seen.
  HWND waitForWindow(const wchar_t* windowClass, bool* zoomedWhenFirstSeen = nullptr) const {
    Search search{process_.dwProcessId, windowClass, nullptr};
    const DWORD start = GetTickCount();
    while (search.found == nullptr && GetTickCount() - start < 15000 && running()) {
      EnumWindows(&Program::visit, reinterpret_cast<LPARAM>(&search));
      if (search.found == nullptr) Sleep(1);
    }
    if (search.found == nullptr) return nullptr;
    if (zoomedWhenFirstSeen != nullptr) *zoomedWhenFirstSeen = IsZoomed(search.found);
    settle(search.found);
    return search.found;
  }

  // The exit code once it ended; -1 while it runs on.
  long exitCode(DWORD timeout = 10000) const {
    if (WaitForSingleObject(process_.hProcess, timeout) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  // Until the program waits for input and the window manager has stopped moving
  // the window: a busy machine can take a while over both, and a press meant for
  // the window must not land where it was a moment before.
  void settle(HWND window) const {
    WaitForInputIdle(process_.hProcess, 5000);
    RECT last{};
    int steady = 0;
    const DWORD start = GetTickCount();
    while (steady < 3 && GetTickCount() - start < 5000) {
      RECT now{};
      GetWindowRect(window, &now);
      steady = EqualRect(&now, &last) ? steady + 1 : 0;
      last = now;
      Sleep(50);
    }
  }

  struct Search {
    DWORD pid;
    const wchar_t* windowClass;
    HWND found;
  };
  static BOOL CALLBACK visit(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<Search*>(l);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == s->pid && IsWindowVisible(w) && className(w) == s->windowClass) {
      s->found = w;
      return FALSE;
    }
    return TRUE;
  }

  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

POINT clientPoint(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  return at;
}

// Handles this thread's messages meanwhile, which may be what starts the writer.
bool waitForFile(const std::wstring& path) {
  if (!pumpUntil([&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; },
                 10000)) {
    return false;
  }
  Sleep(100);
  return true;
}

const std::wstring kProgram = L"\"" + windowsPath(CIALO_PROGRAM) + L"\"";

TEST(Program, ItIsMaximizedWhenFirstSeenAndClosingItEndsItWithExitCodeZero) {
  Program cialo(kProgram);
  ASSERT_TRUE(cialo.started());
  bool zoomed = false;
  HWND window = cialo.waitForWindow(win32ui::kFormClass, &zoomed);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(zoomed);
  EXPECT_EQ(windowText(window), L"Kliknij część ciała");
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(cialo.exitCode(), 0);
}

TEST(Program, TheDebugOutputGoesWhereTheOptionOrTheVariableSaysInAnyLetters) {
  struct Case {
    const char* how;
    bool byOption;
  };
  for (const Case c : {Case{"option", true}, Case{"variable", false}}) {
    SCOPED_TRACE(c.how);
    Directory dir;
    Environment env;
    installRecorder(dir, env);
    const std::wstring log = dir.path() + L"\\dziennik-źdźbło.log";
    std::wstring line = kProgram;
    if (c.byOption) {
      line += L" \"--debug-log=" + log + L"\"";
    } else {
      env.set(L"cialo_debuglog", log);
    }
    Program cialo(line);
    HWND window = cialo.waitForWindow(win32ui::kFormClass);
    ASSERT_NE(window, nullptr);
    // The link's first letters: the panel at 217, 127 and the link at 48, 121 in it.
    pressAndRelease(Button::Left, clientPoint(window, 217 + 48 + 6, 127 + 121 + 6));
    ASSERT_TRUE(waitForFile(dir.path() + L"\\record.txt"));
    EXPECT_EQ(readFile(dir.path() + L"\\record.txt"), expectedBrowserLine(dir));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(cialo.exitCode(), 0);
    EXPECT_EQ(readFile(log), "Path=" + narrow(dir.path()) +
                                 "\\bin\\rundll32.exe Params=url.dll,FileProtocolHandler %s\r\n")
        << "one line, ended as Windows ends lines";
  }
}

// Whether the window's thread handles its messages: what Windows asks before it
// calls a window "Not Responding".
bool answers(HWND window, UINT within = 1000) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, within,
                             &result) != 0;
}

TEST(Program, ADebugLogPipeWhoseServerNeverReadsHoldsNothingUp) {
  Directory dir;
  Environment env;
  installRecorder(dir, env);
  const std::wstring pipe = L"\\\\.\\pipe\\cialo-debuglog-" + std::to_wstring(GetTickCount());
  // No buffer: no line fits until a read waits for it, and none ever does.
  HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  Program cialo(kProgram + L" \"--debug-log=" + pipe + L"\"");
  HWND window = cialo.waitForWindow(win32ui::kFormClass);
  ASSERT_NE(window, nullptr);
  for (int click = 0; click < 3; ++click) {
    SCOPED_TRACE("click " + std::to_string(click + 1));
    DeleteFileW((dir.path() + L"\\record.txt").c_str());
    // Apart, so that no click is the second of a double click, which opens nothing.
    if (click > 0) Sleep(GetDoubleClickTime() + 50);
    pressAndRelease(Button::Left, clientPoint(window, 217 + 48 + 6, 127 + 121 + 6));
    const DWORD start = GetTickCount();
    EXPECT_TRUE(waitForFile(dir.path() + L"\\record.txt")) << "the browser was started";
    EXPECT_TRUE(answers(window)) << "the window goes on";
    EXPECT_LT(GetTickCount() - start, 5000u);
  }
  PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(cialo.exitCode(5000), 0) << "the close box ends it";
  CloseHandle(server);
}

TEST(Program, TheErrorBoxEndsTheProgramWithExitCodeZeroUnlessOkIsChosen) {
  const std::wstring throwing = L"\"" + windowsPath(CIALO_THROWING_PROGRAM) + L"\"";
  for (auto answer : {DialogWatcher::Answer::Cancel, DialogWatcher::Answer::Escape,
                      DialogWatcher::Answer::CloseBox, DialogWatcher::Answer::Ok}) {
    SCOPED_TRACE(static_cast<int>(answer));
    Program cialo(throwing);
    HWND window = cialo.waitForWindow(win32ui::kFormClass);
    ASSERT_NE(window, nullptr);
    pressAndRelease(Button::Left, clientPoint(window, 283 + 36, 54 + 32));
    HWND box = cialo.waitForWindow(L"#32770");
    ASSERT_NE(box, nullptr);
    const DialogWatcher::Seen seen = DialogWatcher::describe(box);
    EXPECT_EQ(seen.caption, L"cialo");
    EXPECT_EQ(seen.text, widen(ui::errorBoxText("thrown by the head for a test")));
    EXPECT_TRUE(seen.errorIcon);
    EXPECT_TRUE(seen.okButton);
    EXPECT_TRUE(seen.cancelButton);
    DialogWatcher::answer(box, answer);
    if (answer == DialogWatcher::Answer::Ok) {
      EXPECT_EQ(cialo.exitCode(500), -1) << "OK goes on";
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(cialo.exitCode(), 0);
  }
}

class WebLinkTest : public Win32Form {
 protected:
  explicit WebLinkTest(const std::wstring& log = {})
      : Win32Form(core::DebugLog(narrow(log))), log_(log) {}
  std::wstring log_;
};

class WebLinkWithLog : public WebLinkTest {
 protected:
  WebLinkWithLog() : WebLinkTest(dir_.path() + L"\\log-ąę.txt") {}
  static Directory dir_;
};
Directory WebLinkWithLog::dir_;

// Clicked with the mouse, or through its accessible object as a screen reader does.
TEST_F(WebLinkWithLog, BothLinksStartTheUrlHandlerOfRundll32FoundOnThePath) {
  Environment env;
  installRecorder(dir_, env);
  std::string lines;
  for (const bool assistive : {false, true}) {
    for (const char* link : {"LWebLink1", "Image3"}) {
      SCOPED_TRACE(std::string(link) + (assistive ? " by its accessible action" : " by the mouse"));
      DeleteFileW((dir_.path() + L"\\record.txt").c_str());
      if (assistive) {
        ASSERT_EQ(accessible::elementOf(control(link)).doDefaultAction(), S_OK);
      } else {
        pressAndRelease(Button::Left, onScreen(link, 5, 5));
      }
      ASSERT_TRUE(waitForFile(dir_.path() + L"\\record.txt"));
      EXPECT_EQ(readFile(dir_.path() + L"\\record.txt"), expectedBrowserLine(dir_));
      lines += "Path=" + narrow(dir_.path()) +
               "\\bin\\rundll32.exe Params=url.dll,FileProtocolHandler %s\r\n";
    }
  }
  EXPECT_EQ(readFile(log_), lines);
}

// Runs in the given directory while it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::wstring& dir) {
    GetCurrentDirectoryW(MAX_PATH, previous_);
    SetCurrentDirectoryW(dir.c_str());
  }
  ~WorkingDirectory() { SetCurrentDirectoryW(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  wchar_t previous_[MAX_PATH] = {};
};

// Decoys of rundll32 in the working directory and in its folder bin, which
// relative folders of the search path name, and the one to start in a folder
// named in full after them. Each writes down how it was started.
TEST_F(WebLinkTest, ARundll32InTheWorkingDirectoryOrARelativeFolderOfThePathNeverRuns) {
  Directory dir;
  const std::wstring system = dir.path() + L"\\system32";
  ASSERT_TRUE(CreateDirectoryW(system.c_str(), nullptr));
  for (const std::wstring& folder : {dir.path(), dir.path() + L"\\bin", system}) {
    ASSERT_TRUE(CopyFileW(windowsPath(CIALO_RECORDER).c_str(), (folder + L"\\rundll32.exe").c_str(),
                          FALSE));
  }
  WorkingDirectory here(dir.path());
  // The working directory's path from its drive's root, and in its drive's
  // working directory: both name it without being absolute.
  const std::wstring fromRoot = dir.path().substr(2);
  for (const std::wstring& first :
       {std::wstring(L"."), std::wstring(L"bin"), std::wstring(L".\\bin"),
        std::wstring(L"..\\") + dir.path().substr(dir.path().rfind(L'\\') + 1), fromRoot,
        dir.path().substr(0, 2) + L"bin"}) {
    SCOPED_TRACE(narrow(first));
    Environment env;
    env.set(L"PATH", first + L";" + system + L";" + environment(L"PATH"));
    env.set(L"CIALO_RECORD_FILE", dir.path() + L"\\record.txt");
    DeleteFileW((dir.path() + L"\\record.txt").c_str());
    // Apart, so that no click is the second of a double click, which opens nothing.
    Sleep(GetDoubleClickTime() + 50);
    pressAndRelease(Button::Left, onScreen("LWebLink1", 5, 5));
    ASSERT_TRUE(waitForFile(dir.path() + L"\\record.txt"));
    EXPECT_EQ(readFile(dir.path() + L"\\record.txt"),
              narrow(system) + "\\rundll32.exe url.dll,FileProtocolHandler http://www.example.org");
  }
}

TEST_F(WebLinkTest, AFailedStartShowsTheErrorBoxAndOkGoesOn) {
  Environment env;
  env.set(L"PATH", L"Z:\\no-such-directory-of-cialo");
  DialogWatcher watcher(DialogWatcher::Answer::Ok);
  pressAndRelease(Button::Left, onScreen("LWebLink1", 5, 5));
  pumpFor(300);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const std::wstring& text = watcher.seen()[0].text;
  const std::wstring start = L"Failed to execute  \"http://www.example.org\" : ";
  EXPECT_EQ(text.substr(0, start.size()), start);
  const std::wstring rest = text.substr(std::min(text.size(), start.size()));
  EXPECT_GT(std::wcstol(rest.c_str(), nullptr, 10), 0) << "the system's error code";
  EXPECT_NE(rest.find(L".\n\nPress OK to ignore"), std::wstring::npos);
  EXPECT_EQ(watcher.seen()[0].caption, L"cialo");
  EXPECT_TRUE(IsWindowVisible(window("Panel1"))) << "OK leaves everything as it was";
}

}  // namespace
