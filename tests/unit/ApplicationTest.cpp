#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakePlatform.h"
#include "TempDir.h"

namespace {

const std::string kLines =
    "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";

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

TEST(ErrorBox, CaptionIsTheExecutableName) {
  EXPECT_EQ(ui::titleFromExecutable("/usr/bin/cialo"), "cialo");
  EXPECT_EQ(ui::titleFromExecutable("C:\\Programy\\cialo.exe"), "cialo");
  EXPECT_EQ(ui::titleFromExecutable("./build/cialo"), "cialo");
  EXPECT_EQ(ui::titleFromExecutable("cialo"), "cialo");
}

struct Throwing : FormFixture {
  explicit Throwing(ui::DebugLog log = ui::DebugLog()) : FormFixture(std::move(log)) {
    started();
    form().BBrzuch->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
      throw ui::Error("test failure");
    };
  }
  void pressTrunk() { form().BBrzuch->MouseDown(ui::MouseButton::Left, 0, 1, 1); }
};

TEST(ErrorBox, OkGoesOnWithTheWindowAsItWas) {
  Throwing f;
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
    FAIL() << "the program went on";
  } catch (const FakePlatform::Terminated& t) {
    EXPECT_EQ(t.code, 0);
  }
}

TEST(ErrorBox, ASecondErrorWhileTheBoxIsUpEndsTheProgram) {
  Throwing f;
  f.platform.whileErrorBoxShown = [&] {
    f.platform.whileErrorBoxShown = nullptr;
    f.pressTrunk();
  };
  try {
    f.pressTrunk();
    FAIL() << "the program went on";
  } catch (const FakePlatform::Terminated& t) {
    EXPECT_EQ(t.code, 0);
  }
  EXPECT_EQ(f.platform.errorBoxes.size(), 1u);
}

TEST(ErrorBox, ForeignExceptionsAreReportedToo) {
  FormFixture f;
  f.started();
  f.form().BSzyja->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
    throw 42;
  };
  f.form().BSzyja->MouseDown(ui::MouseButton::Left, 0, 1, 1);
  ASSERT_EQ(f.platform.errorBoxes.size(), 1u);
  EXPECT_EQ(f.platform.errorBoxes[0].text, "unknown error." + kLines);
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ErrorBox, WritesTheErrorAndItsBacktraceToTheDebugOutput) {
  TempDir dir;
  const auto log = dir.path() / "debug.log";
  {
    Throwing f{ui::DebugLog(log.string())};
    f.pressTrunk();
  }
  const std::string text = readFile(log);
  EXPECT_NE(text.find("test failure\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  "), std::string::npos) << "a backtrace follows: " << text;
}

TEST(DebugLog, TheOptionOrTheVariableNamesTheFile) {
  const char* none[] = {"cialo"};
  const char* option[] = {"cialo", "--debug-log=/from/option"};
  const char* other[] = {"cialo", "--something", "--debug-log=second"};
  EXPECT_EQ(ui::DebugLog::fromCommandLine(1, const_cast<char**>(none), nullptr).path(), "");
  EXPECT_EQ(ui::DebugLog::fromCommandLine(1, const_cast<char**>(none), "/from/env").path(),
            "/from/env");
  EXPECT_EQ(ui::DebugLog::fromCommandLine(2, const_cast<char**>(option), "/from/env").path(),
            "/from/option");
  EXPECT_EQ(ui::DebugLog::fromCommandLine(3, const_cast<char**>(other), nullptr).path(), "second");
}

TEST(DebugLog, AppendsLinesAndDropsThemWhenTheFileCannotBeWritten) {
  TempDir dir;
  const auto path = dir.path() / "log.txt";
  {
    ui::DebugLog log(path.string());
    log.line("Path=/usr/bin/xdg-open Params=\"%s\"");
    log.line("second");
  }
  ui::DebugLog(path.string()).line("third");
  EXPECT_EQ(readFile(path), "Path=/usr/bin/xdg-open Params=\"%s\"\nsecond\nthird\n");

  ui::DebugLog unwritable((dir.path() / "missing" / "dir" / "log.txt").string());
  unwritable.line("dropped");
  unwritable.line("dropped again");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
  ui::DebugLog().line("nowhere");
}

}  // namespace
