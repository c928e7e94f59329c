#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <initializer_list>

#include "FakePlatform.h"
#include "TempDir.h"
#include "form/BrowserCommandLine.h"
#include "form/WebAddress.h"
#include "ui/CommandLine.h"

namespace {

// The search path as the system spells it: Windows paths hold ':' themselves.
#ifdef _WIN32
constexpr char kListSeparator = ';';
constexpr char kDirectorySeparator = '\\';
#else
constexpr char kListSeparator = ':';
constexpr char kDirectorySeparator = '/';
#endif

std::string searchPath(std::initializer_list<std::string> entries) {
  std::string path;
  for (const std::string& entry : entries) {
    if (&entry != entries.begin()) path += kListSeparator;
    path += entry;
  }
  return path;
}

// A program: on POSIX an executable file; Windows has no such mode bit, so any file.
bool runnable(const std::string& f) {
#ifdef _WIN32
  return std::filesystem::is_regular_file(f);
#else
  struct stat s {};
  return ::stat(f.c_str(), &s) == 0 && S_ISREG(s.st_mode) && (s.st_mode & 0111);
#endif
}

constexpr auto kPosix = ui::CommandLineRules::Posix;
constexpr auto kWindows = ui::CommandLineRules::Windows;
#ifdef _WIN32
constexpr auto kSystemRules = kWindows;
#else
constexpr auto kSystemRules = kPosix;
#endif

TEST(BrowserCommandLine, PutsTheAddressInPlaceOfTheFirstPlaceholder) {
  struct Case {
    ui::BrowserCommand browser;
    std::string expected;
    ui::CommandLineRules rules = kPosix;
  };
  const Case cases[] = {
      {{"/usr/bin/xdg-open", "\"%s\""}, "/usr/bin/xdg-open \"http://a.b/\""},
      {{"C:\\Windows\\system32\\rundll32.exe", "url.dll,FileProtocolHandler %s"},
       "C:\\Windows\\system32\\rundll32.exe url.dll,FileProtocolHandler http://a.b/",
       kWindows},
      {{"/bin/b", "--new-window"}, "/bin/b http://a.b/--new-window"},
      {{"/bin/b", ""}, "/bin/b http://a.b/"},
      {{"/bin/b", "%s and %s"}, "/bin/b http://a.b/ and %s"},
      {{"", "\"%s\""}, " \"http://a.b/\""},
      {{"", "\"%s\""}, " \"http://a.b/\"", kWindows},
      {{"/bin/b", "%"}, "/bin/b http://a.b/%"},
      // The path is quoted only where splitting would not give it back whole.
      {{"/tmp/a b/xdg-open", "\"%s\""}, "'/tmp/a b/xdg-open' \"http://a.b/\""},
      {{"/tmp/it's/xdg-open", "\"%s\""}, "'/tmp/it'\\''s/xdg-open' \"http://a.b/\""},
      {{"/tmp/$HOME;*/xdg-open", "\"%s\""}, "/tmp/$HOME;*/xdg-open \"http://a.b/\""},
      {{"C:\\Program Files\\rundll32.exe", "url.dll,FileProtocolHandler %s"},
       "\"C:\\Program Files\\rundll32.exe\" url.dll,FileProtocolHandler http://a.b/",
       kWindows},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browserCommandLine(c.browser, "http://a.b/", c.rules), c.expected)
        << c.browser.path << " / " << c.browser.params;
  }
  EXPECT_EQ(browserCommandLine({"/bin/b", "%s"}, "http://x/?q=%s&a=\"b\"", kPosix),
            "/bin/b http://x/?q=%s&a=\"b\"")
      << "the address goes in unchanged";
}

TEST(BrowserCommandLine, SplittingGivesThePathBackWholeWhateverItHolds) {
  const std::string paths[] = {"/usr/bin/xdg-open",
                               "/tmp/a b/xdg-open",
                               "/tmp/it's/xdg-open",
                               "/tmp/say \"hi\"/xdg-open",
                               "/tmp/back\\slash/xdg-open",
                               "/tmp/tab\there/xdg-open",
                               "/tmp/new\nline/xdg-open",
                               "/tmp/'\"\\ '' \\\\/xdg-open",
                               "/tmp/-dash/$HOME/`x`/xdg-open",
                               "/tmp/ende\\"};
  for (const std::string& path : paths) {
    const std::string line = browserCommandLine({path, "\"%s\""}, "http://a.b/?c=d", kPosix);
    EXPECT_EQ(ui::splitPosixCommandLine(line), (std::vector<std::string>{path, "http://a.b/?c=d"}))
        << line;
  }
}

class SearchPath : public ::testing::Test {
 protected:
  std::filesystem::path dir(const std::string& name) {
    auto p = root.path() / name;
    std::filesystem::create_directories(p);
    return p;
  }
  static void file(const std::filesystem::path& p, bool executable) {
    using std::filesystem::perms;
    std::ofstream(p) << "#!/bin/sh\n";
    std::filesystem::permissions(p, executable ? perms(0755) : perms(0644));
  }
  ui::BrowserHost host(const std::string& path) {
    return {.windows = false,
            .searchPath = path,
            .listSeparator = kListSeparator,
            .directorySeparator = kDirectorySeparator,
            .executableSuffix = "",
            .isExecutable = runnable};
  }
  TempDir root;
};

TEST_F(SearchPath, FirstDirectoryInOrderWins) {
  const auto a = dir("a"), b = dir("b");
  file(a / "xdg-open", true);
  file(b / "xdg-open", true);
  EXPECT_EQ(ui::findDefaultBrowser(host(searchPath({b.string(), a.string()}))),
            (ui::BrowserCommand{(b / "xdg-open").string(), "\"%s\""}));
  EXPECT_EQ(ui::findDefaultBrowser(host(searchPath({a.string(), b.string()}))).path,
            (a / "xdg-open").string());
}

TEST_F(SearchPath, KnownBrowsersAreTriedInTheirOrder) {
  const auto a = dir("a"), b = dir("b");
  file(a / "opera", true);
  file(b / "firefox", true);
  file(b / "iexplore", true);
  // firefox comes before opera in the list, whatever directory holds it.
  EXPECT_EQ(ui::findDefaultBrowser(host(searchPath({a.string(), b.string()}))).path,
            (b / "firefox").string());
}

TEST_F(SearchPath, SkipsWhatCannotRunAndEmptyEntries) {
  const auto a = dir("a"), b = dir("b");
#ifndef _WIN32
  file(a / "xdg-open", false);  // no execute bit: a thing of POSIX
#endif
  std::filesystem::create_directories(a / "htmlview");
  file(b / "galeon", true);
  EXPECT_EQ(ui::findDefaultBrowser(host(searchPath({"", a.string(), "", b.string(), ""}))).path,
            (b / "galeon").string());
}

TEST_F(SearchPath, NothingFoundGivesAnEmptyPathAndTheQuotedTemplate) {
  const auto a = dir("a");
  file(a / "lynx", true);
  EXPECT_EQ(ui::findDefaultBrowser(host(a.string())), (ui::BrowserCommand{"", "\"%s\""}));
  EXPECT_EQ(ui::findDefaultBrowser(host("")), (ui::BrowserCommand{"", "\"%s\""}));
}

TEST_F(SearchPath, WindowsUsesTheUrlHandlerOfRundll32) {
  const auto sys = dir("system32"), other = dir("bin");
  file(sys / "rundll32.exe", true);
  file(other / "firefox.exe", true);
  auto windows = host(other.string() + ";" + sys.string());
  windows.directorySeparator = kDirectorySeparator;
  windows.windows = true;
  windows.listSeparator = ';';
  windows.executableSuffix = ".exe";
  EXPECT_EQ(
      ui::findDefaultBrowser(windows),
      (ui::BrowserCommand{(sys / "rundll32.exe").string(), "url.dll,FileProtocolHandler %s"}));
  std::filesystem::remove(sys / "rundll32.exe");
  EXPECT_EQ(ui::findDefaultBrowser(windows),
            (ui::BrowserCommand{(other / "firefox.exe").string(), "\"%s\""}));
}

TEST(CommandLine, SplitsLikeAShellWithoutExpandingAnything) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ui::splitPosixCommandLine("/usr/bin/xdg-open \"http://a.b/?x=1&y=$HOME\""),
            (V{"/usr/bin/xdg-open", "http://a.b/?x=1&y=$HOME"}));
  EXPECT_EQ(ui::splitPosixCommandLine(" \"http://a.b/\""), (V{"http://a.b/"}));
  EXPECT_EQ(ui::splitPosixCommandLine("a  'b c' d\\ e \"f\\\"g\" ; rm"),
            (V{"a", "b c", "d e", "f\"g", ";", "rm"}));
  EXPECT_EQ(ui::splitPosixCommandLine("/bin/b http://a.b/--new-window"),
            (V{"/bin/b", "http://a.b/--new-window"}));
  EXPECT_EQ(ui::splitPosixCommandLine("\"\""), (V{""}));
  EXPECT_EQ(ui::splitPosixCommandLine("   "), V{});
}

TEST(WebLink, ClickLogsTheLookupThenStartsTheBrowser) {
  TempDir dir;
  const auto bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\n";
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms(0755));
  const auto log = dir.path() / "debug.log";

  FormFixture f{ui::DebugLog(log.string())};
  f.platform.host = {.windows = kSystemRules == kWindows,
                     .searchPath = bin.string(),
                     .listSeparator = kListSeparator,
                     .directorySeparator = kDirectorySeparator,
                     .isExecutable = runnable};
  f.started();
  f.form().Image3->Click();
  f.form().LWebLink1->Click();
  const std::string expected =
      (bin / "xdg-open").string() + " \"" + std::string(kWebAddress) + "\"";
  EXPECT_EQ(f.platform.processes, (std::vector<std::string>{expected, expected}));
  std::ifstream in(log);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::string line = "Path=" + (bin / "xdg-open").string() + " Params=\"%s\"\n";
  EXPECT_EQ(text, line + line);
}

TEST(WebLink, FailedStartReachesTheErrorBox) {
  FormFixture f;
  f.started();
  f.platform.processFailure = "Failed to execute  \"" + std::string(kWebAddress) + "\" : 2";
  f.form().LWebLink1->Click();
  ASSERT_EQ(f.platform.errorBoxes.size(), 1u);
  EXPECT_EQ(f.platform.errorBoxes[0].caption, "cialo");
  EXPECT_EQ(f.platform.errorBoxes[0].text,
            "Failed to execute  \"" + std::string(kWebAddress) +
                "\" : 2.\n\nPress OK to ignore and risk data corruption.\n"
                "Press Cancel to kill the program.");
  EXPECT_TRUE(f.form().Panel1->Visible()) << "OK leaves everything as it was";
}

TEST(IntroPanel, OkHidesThePanelAndTheVoiceOptionStays) {
  FormFixture f;
  TForm1& t = f.started();
  t.CBGlos->checkedByUser(false);
  t.Button1->Click();
  EXPECT_FALSE(t.Panel1->Visible());
  EXPECT_FALSE(t.CBGlos->IsShowing());
  EXPECT_FALSE(t.Image3->IsShowing());
  t.BSzyja->MouseDown(ui::MouseButton::Left, 0, 1, 1);
  EXPECT_TRUE(f.platform.sounds.empty()) << "the voice option chosen before stays";
}

TEST(IntroPanel, PointerTurnsToAHandOverTheLinkOnly) {
  FormFixture f;
  TForm1& t = f.started();
  t.Image3->MouseEnter();
  EXPECT_EQ(t.Image3->GetCursor(), ui::Cursor::HandPoint);
  EXPECT_EQ(t.LWebLink1->GetCursor(), ui::Cursor::Default);
  t.LWebLink1->MouseEnter();
  t.Image3->MouseLeave();
  EXPECT_EQ(t.Image3->GetCursor(), ui::Cursor::Default);
  EXPECT_EQ(t.LWebLink1->GetCursor(), ui::Cursor::HandPoint);
  t.LWebLink1->MouseLeave();
  EXPECT_EQ(t.LWebLink1->GetCursor(), ui::Cursor::Default);
}

}  // namespace
