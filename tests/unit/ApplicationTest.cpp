/*
 * Tests what becomes of an exception thrown in a handler, how dialogs block the window, and the
 * debug log that errors are written to. Tests that need a form run it on FakePlatform, which
 * records each box, can leave boxes open to be answered later, and throws Terminated where a real
 * program would end. The log tests write to real files and, outside Windows, to a FIFO, to check
 * that logging neither blocks nor kills the program.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "FakePlatform.h"
#include "TempDir.h"
#include "ui/Accessibility.h"

namespace {

// Follows the message in every error box, so an empty message leaves just these lines.
const std::string kLines =
    "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";

// A stop is added only to a message that has text and does not end with one: "ręka" becomes
// "ręka.", while "ends with dots.." stays as it is.
TEST(ErrorBox, TextEndsTheMessageWithOneFullStop) {
  const std::pair<std::string, std::string> cases[] = {
      {"Failed to execute x : 2", "Failed to execute x : 2."},
      {"Already stopped.", "Already stopped."},
      {"", ""},
      {"ends with dots..", "ends with dots.."},
      {"ręka", "ręka."},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ui::errorBoxText(message), shown + kLines) << message;
  }
}

// The title is what follows the last slash or backslash, without ".exe".
TEST(ErrorBox, CaptionIsTheExecutableName) {
  EXPECT_EQ(ui::titleFromExecutable("/usr/bin/cialo"), "cialo");
  EXPECT_EQ(ui::titleFromExecutable("C:\\Programy\\cialo.exe"), "cialo");
  EXPECT_EQ(ui::titleFromExecutable("./build/cialo"), "cialo");
  EXPECT_EQ(ui::titleFromExecutable("cialo"), "cialo");
}

// A started form whose trunk throws when pressed. The handler is replaced after started(), so that
// the form's own setup cannot put its handler back.
struct Throwing : FormFixture {
  explicit Throwing(core::DebugLog log = core::DebugLog()) : FormFixture(std::move(log)) {
    started();
    form().BBrzuch->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
      throw core::Error("test failure");
    };
  }
  // The exception does not come out of MouseDown: the application catches it and shows the error
  // box. Only Terminated, thrown by the fake platform, reaches the caller.
  void pressTrunk() { form().BBrzuch->MouseDown(ui::MouseButton::Left, 0, 1, 1); }
};

TEST(ErrorBox, OkGoesOnWithTheWindowAsItWas) {
  Throwing f;
  // Names a part first, so that there is a visible state for the error to leave alone.
  f.form().BLNoga->MouseDown(ui::MouseButton::Left, 0, 1, 1);
  f.pressTrunk();
  ASSERT_EQ(f.platform.errorBoxes.size(), 1u);
  EXPECT_EQ(f.platform.errorBoxes[0].caption, "cialo");
  EXPECT_EQ(f.platform.errorBoxes[0].text, "test failure." + kLines);
  EXPECT_TRUE(f.form().LLNoga->Visible());
  f.pressTrunk();
  EXPECT_EQ(f.platform.errorBoxes.size(), 2u) << "the program goes on handling errors";
}

TEST(ErrorBox, CancelEndsTheProgramWithExitCodeZero) {
  Throwing f;
  f.platform.errorBoxAnswer = ui::ErrorBoxAnswer::Cancel;
  try {
    f.pressTrunk();
    // Reached only if the press returns, which would mean that Cancel did not end the program.
    FAIL() << "the program went on";
  } catch (const FakePlatform::Terminated& t) {
    EXPECT_EQ(t.code, 0);
  }
}

// Up while a desktop's box waits for its answer, or while the page's, which
// returned at once, has yet to be answered.
TEST(ErrorBox, ASecondErrorWhileTheBoxIsUpEndsTheProgram) {
  for (const bool returnsAtOnce : {false, true}) {
    SCOPED_TRACE(returnsAtOnce ? "the box returns at once" : "the box waits");
    Throwing f;
    f.platform.dialogsReturnAtOnce = returnsAtOnce;
    // When the box waits, the second error has to come from inside the first press, while the box
    // is still up.
    f.platform.whileErrorBoxShown = [&] {
      f.platform.whileErrorBoxShown = nullptr;
      f.pressTrunk();
    };
    try {
      f.pressTrunk();
      // When the box returns at once, the first press can come back with its box still open, and
      // this press brings the second error.
      if (returnsAtOnce) f.pressTrunk();
      FAIL() << "the program went on";
    } catch (const FakePlatform::Terminated& t) {
      EXPECT_EQ(t.code, 0);
    }
    // The second error ends the program without a box of its own, so one box is recorded either
    // way.
    EXPECT_EQ(f.platform.errorBoxes.size(), 1u);
  }
}

// The page's error box returns at once and is answered later, from the
// page's event loop: the answer decides then, as a desktop's box decides
// before it returns.
TEST(ErrorBox, AnAnswerThatComesLaterDecidesThen) {
  struct Case {
    ui::ErrorBoxAnswer answer;
    bool ends;
  };
  for (const Case& c :
       {Case{ui::ErrorBoxAnswer::Ok, false}, Case{ui::ErrorBoxAnswer::Cancel, true}}) {
    SCOPED_TRACE(c.ends ? "Cancel" : "OK");
    Throwing f;
    f.platform.dialogsReturnAtOnce = true;
    f.pressTrunk();
    ASSERT_EQ(f.platform.openErrorBoxes.size(), 1u) << "the box shows, unanswered";
    EXPECT_TRUE(f.app.ModalShowing());
    bool ended = false;
    try {
      // Cancel throws Terminated out of this call, not out of the press that raised the error,
      // since that press has already returned.
      f.platform.answerErrorBox(c.answer);
    } catch (const FakePlatform::Terminated& t) {
      EXPECT_EQ(t.code, 0);
      ended = true;
    }
    EXPECT_EQ(ended, c.ends);
    // The window is unblocked after either answer, even when the answer ends the program.
    EXPECT_FALSE(f.app.ModalShowing());
    if (c.ends) continue;
    f.pressTrunk();
    EXPECT_EQ(f.platform.openErrorBoxes.size(), 1u) << "the next error has a box of its own";
    // errorBoxes keeps each box ever shown, openErrorBoxes only the unanswered ones: after the
    // second error they hold 2 and 1.
    EXPECT_EQ(f.platform.errorBoxes.size(), 2u);
  }
}

// The form is blocked from the moment a dialog shows until it is closed, also
// when the dialog returned at once; each one counts once as shown.
TEST(MessageDialog, OneThatReturnsAtOnceBlocksTheWindowUntilItIsClosed) {
  FormFixture f;
  TForm1& t = f.started();
  f.platform.dialogsReturnAtOnce = true;
  // A recording that fails to start is what brings up the dialog in this test.
  f.platform.soundStarts = false;
  t.BLNoga->MouseDown(ui::MouseButton::Left, ui::ssLeft, 1, 1);
  ASSERT_EQ(f.platform.openDialogs.size(), 1u);
  EXPECT_EQ(f.app.DialogsShown(), 1);
  EXPECT_TRUE(f.app.ModalShowing());
  ui::performAccessibleAction(*t.SGlowa);
  EXPECT_FALSE(t.LGlowa->Visible()) << "the head's action did not run under the dialog";
  f.platform.closeDialog();
  EXPECT_FALSE(f.app.ModalShowing());
  // DialogsShown counts dialogs shown so far, not those open, so closing one leaves it at 1.
  EXPECT_EQ(f.app.DialogsShown(), 1);
  ui::performAccessibleAction(*t.SGlowa);
  EXPECT_TRUE(t.LGlowa->Visible());
  EXPECT_EQ(f.platform.dialogs.size(), 2u) << "one dialog for each failed press";
}

TEST(MessageDialog, ADialogDroppedUnansweredBlocksNoMore) {
  FormFixture f;
  f.started();
  f.platform.dialogsReturnAtOnce = true;
  f.app.MessageDlg("!", ui::DialogType::Error);
  f.app.MessageDlg("!", ui::DialogType::Error);
  EXPECT_TRUE(f.app.ModalShowing());
  f.platform.closeDialog();
  EXPECT_TRUE(f.app.ModalShowing()) << "the second still shows";
  // Dropping the open dialogs without closing them must release the window too, or it would stay
  // blocked for good. The count of dialogs shown remains 2.
  f.platform.openDialogs.clear();
  EXPECT_FALSE(f.app.ModalShowing());
  EXPECT_EQ(f.app.DialogsShown(), 2);
}

// The page's test ends its application while a dialog may still show; its
// answer then reaches nothing of the application.
TEST(MessageDialog, AnAnswerAfterTheApplicationHasGoneTouchesNothingOfIt) {
  // The platform is declared outside the block so that it outlives the application, with a dialog
  // and an error box still unanswered.
  FakePlatform platform;
  platform.dialogsReturnAtOnce = true;
  {
    ui::Application app(platform, "cialo", core::DebugLog());
    app.MessageDlg("!", ui::DialogType::Error);
    // An open message dialog does not count as an error box that is up, so this error gets its own
    // box and does not end the program.
    app.handleException(std::make_exception_ptr(core::Error("late")));
  }
  platform.closeDialog();
  EXPECT_THROW(platform.answerErrorBox(ui::ErrorBoxAnswer::Cancel), FakePlatform::Terminated)
      << "Cancel still ends the program";
}

TEST(ErrorBox, ForeignExceptionsAreReportedToo) {
  FormFixture f;
  f.started();
  f.form().BSzyja->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
    // An int is no std::exception and carries no message, so the box falls back to "unknown
    // error", which gets its full stop like other messages.
    throw 42;
  };
  f.form().BSzyja->MouseDown(ui::MouseButton::Left, 0, 1, 1);
  ASSERT_EQ(f.platform.errorBoxes.size(), 1u);
  EXPECT_EQ(f.platform.errorBoxes[0].text, "unknown error." + kLines);
}

// Gives an empty string when the file cannot be opened, so a missing log fails the comparison that
// follows.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ErrorBox, WritesTheErrorAndItsBacktraceToTheDebugOutput) {
  TempDir dir;
  const auto log = dir.path() / "debug.log";
  {
    // The fixture goes at the end of the block, and its log with it, before the file is read.
    Throwing f{core::DebugLog(log.string())};
    f.pressTrunk();
  }
  const std::string text = readFile(log);
  EXPECT_NE(text.find("test failure\n"), std::string::npos) << text;
  // Backtrace lines are told from the message by their two-space indent.
  EXPECT_NE(text.find("\n  "), std::string::npos) << "a backtrace follows: " << text;
}

// An address is padded with zeros to the pointer's full width: 0x40a1b2 has six digits, so it gets
// two zeros where pointers have 4 bytes and ten where they have 8.
TEST(ErrorBox, BacktraceAddressesShowEveryHexDigit) {
  const bool wide = sizeof(void*) == 8;
  struct Case {
    std::uintptr_t address;
    const char* narrow;
    const char* wide;
  };
  const Case cases[] = {{0, "$00000000", "$0000000000000000"},
                        {0x40a1b2, "$0040A1B2", "$000000000040A1B2"},
                        {0xfedcba98, "$FEDCBA98", "$00000000FEDCBA98"}};
  for (const Case& c : cases) {
    EXPECT_EQ(core::hexAddress(reinterpret_cast<const void*>(c.address)), wide ? c.wide : c.narrow);
  }
}

// The option wins over the variable, unrelated arguments are passed over, and with neither the
// path is empty.
TEST(DebugLog, TheOptionOrTheVariableNamesTheFile) {
  const char* none[] = {"cialo"};
  const char* option[] = {"cialo", "--debug-log=/from/option"};
  const char* other[] = {"cialo", "--something", "--debug-log=second"};
  EXPECT_EQ(core::DebugLog::fromCommandLine(1, const_cast<char**>(none), nullptr).path(), "");
  EXPECT_EQ(core::DebugLog::fromCommandLine(1, const_cast<char**>(none), "/from/env").path(),
            "/from/env");
  EXPECT_EQ(core::DebugLog::fromCommandLine(2, const_cast<char**>(option), "/from/env").path(),
            "/from/option");
  EXPECT_EQ(core::DebugLog::fromCommandLine(3, const_cast<char**>(other), nullptr).path(),
            "second");
}

// The process's working directory, changed for as long as this lives.
class WorkingDirectory {
 public:
  // previous_ is read before the directory changes. If the change throws, the destructor does not
  // run, and there is nothing to restore.
  explicit WorkingDirectory(const std::filesystem::path& to)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
  }
  ~WorkingDirectory() {
    // The overload that takes an error code does not throw for a failed change; an exception
    // leaving a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

TEST(DebugLog, AppendsLinesAndDropsThemWhenTheFileCannotBeWritten) {
  TempDir dir;
  const auto path = dir.path() / "log.txt";
  {
    core::DebugLog log(path.string());
    // The "%s" must come out as written: a line is text, not a format.
    log.line("Path=/usr/bin/xdg-open Params=\"%s\"");
    log.line("second");
  }
  // A second log on the same path adds to the file and does not truncate it.
  core::DebugLog(path.string()).line("third");
  EXPECT_EQ(readFile(path), "Path=/usr/bin/xdg-open Params=\"%s\"\nsecond\nthird\n");

  core::DebugLog unwritable((dir.path() / "missing" / "dir" / "log.txt").string());
  unwritable.line("dropped");
  unwritable.line("dropped again");
  // The log does not create the directories its path lacks.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));

  // A log that names no file writes none, not even where the program runs.
  const auto empty = dir.path() / "working";
  std::filesystem::create_directory(empty);
  {
    const WorkingDirectory inEmpty(empty);
    core::DebugLog nowhere;
    nowhere.line("nowhere");
    EXPECT_EQ(nowhere.path(), "");
  }
  EXPECT_TRUE(std::filesystem::is_empty(empty));
}

#ifndef _WIN32

// The read end of a FIFO, opened without waiting for a writer.
class FifoReader {
 public:
  // O_NONBLOCK also applies to later reads, so read() can return when the pipe is empty.
  explicit FifoReader(const std::filesystem::path& fifo)
      : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoReader() { close(); }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  // Takes what the pipe holds now. The loop ends on 0, when no writer has it open, or on -1, when
  // a writer has it open but it is empty.
  std::string read() {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) got.append(buffer, std::size_t(n));
    return got;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the descriptor as closed, so that the destructor does not close the same number again
    // after an explicit close().
    fd_ = -1;
  }

 private:
  int fd_;
};

// A SIGPIPE that was blocked during a write but not consumed would still be pending, and would
// strike once unblocked.
bool sigpipePending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

TEST(DebugLog, APipeThatCannotTakeALineLosesItWithoutWaitingOrDying) {
  TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  core::DebugLog log(fifo.string());
  log.line("lost: no reader yet");  // a blocking open would wait here for ever

  FifoReader reader(fifo);
  ASSERT_TRUE(reader.isOpen());
  log.line("first");
  EXPECT_EQ(reader.read(), "first\n") << "a FIFO with a reader takes the line";

  reader.close();
  log.line("lost: the reader has gone");  // SIGPIPE would end this test's process
  EXPECT_FALSE(sigpipePending());

  FifoReader next(fifo);
  log.line("second");
  EXPECT_EQ(next.read(), "second\n") << "a new reader gets the lines after it came";

  const std::string line(1000, 'x');
  // 200 lines of 1001 bytes make 200,200 bytes, against the 64 KiB a Linux pipe holds by default.
  // Nothing reads until the loop ends, so a write that waited for room would hang here.
  for (int i = 0; i < 200; ++i) log.line(line);  // far more than the pipe holds
  const std::string got = next.read();
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), 200u * 1001u) << "what the full pipe could not take was dropped";
  // The first line arrives whole, newline included.
  EXPECT_EQ(got.substr(0, 1001), line + "\n");
}

TEST(DebugLog, TheProgramsItStartsDoNotInheritTheLog) {
  TempDir dir;
  const auto path = dir.path() / "log.txt";
  core::DebugLog log(path.string());
  log.line("opened");
  int found = 0;
  // Each entry is named after a descriptor number and links to what it has open, which is how the
  // log's own descriptor is found.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != path) continue;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "close-on-exec";
    EXPECT_NE(::fcntl(fd, F_GETFL) & O_APPEND, 0) << "appends";
    ++found;
  }
  // Without this count the test would pass even if no descriptor matched the path and nothing had
  // been checked.
  EXPECT_EQ(found, 1);
}

#endif

}  // namespace
