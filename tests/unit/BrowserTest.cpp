/*
 * Checks how a default browser is looked up along a search path, how its command line is built
 * around an address, and how the form's link puts the two together. The lookup sees the system
 * only through a BrowserHost: the SearchPath fixture fills one for real files in a temporary
 * directory, while FakeFiles answers from a set of names, so that Windows and POSIX rules are both
 * tested on either platform. Command lines are also split again to show that nothing was lost. The
 * form tests act on the controls and then read what the fake platform recorded or what the
 * controls show.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <initializer_list>
#include <set>

#include "FakePlatform.h"
#include "TempDir.h"
#include "core/CommandLine.h"
#include "form/BrowserCommandLine.h"
#include "form/WebAddress.h"

namespace core {
// How a failed expectation shows a browser command.
void PrintTo(const BrowserCommand& command, std::ostream* out) {
  *out << "{\"" << command.path << "\", \"" << command.params << "\"}";
}
}  // namespace core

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
    // The address of the entry is compared, not its text, so empty or repeated entries still get
    // their separator: {"", "/a", ""} becomes ":/a:" on POSIX.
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
  // The mode is read only after stat has succeeded and filled it in. Directories usually have
  // execute bits too, hence the test for a regular file; any one of the owner, group and other
  // bits is enough.
  return ::stat(f.c_str(), &s) == 0 && S_ISREG(s.st_mode) && (s.st_mode & 0111);
#endif
}

constexpr auto kPosix = core::CommandLineRules::Posix;
constexpr auto kWindows = core::CommandLineRules::Windows;
#ifdef _WIN32
constexpr auto kSystemRules = kWindows;
#else
constexpr auto kSystemRules = kPosix;
#endif

TEST(BrowserCommandLine, PutsTheAddressInPlaceOfTheFirstPlaceholder) {
  struct Case {
    core::BrowserCommand browser;
    std::string expected;
    core::CommandLineRules rules = kPosix;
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
  // This address holds a "%s" of its own, which must not be taken for another placeholder once it
  // is in the line.
  EXPECT_EQ(browserCommandLine({"/bin/b", "%s"}, "http://x/?q=%s&a=\"b\"", kPosix),
            "/bin/b http://x/?q=%s&a=\"b\"")
      << "the address goes in unchanged";
}

TEST(BrowserCommandLine, SplittingGivesThePathBackWholeWhateverItHolds) {
  // Each path has something a splitter could take for syntax. The last one ends in a backslash:
  // unquoted, it would escape the space after it and join the path and the address into one word.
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
    // The address comes back without the double quotes of the template, since splitting removes
    // them.
    EXPECT_EQ(core::splitPosixCommandLine(line),
              (std::vector<std::string>{path, "http://a.b/?c=d"}))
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
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its mode is set.
    std::ofstream(p) << "#!/bin/sh\n";
    std::filesystem::permissions(p, executable ? perms(0755) : perms(0644));
  }
  core::BrowserHost host(const std::string& path) {
    // The rules follow the platform the test runs on, because the files are real. The suffix is
    // empty on Windows too, as the tests create their files without an extension.
    return {.windows = kSystemRules == kWindows,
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
  // The directories are given in reverse alphabetical order first, so a lookup that sorted them
  // would fail here.
  EXPECT_EQ(core::findDefaultBrowser(host(searchPath({b.string(), a.string()}))),
            (core::BrowserCommand{(b / "xdg-open").string(), "\"%s\""}));
  EXPECT_EQ(core::findDefaultBrowser(host(searchPath({a.string(), b.string()}))).path,
            (a / "xdg-open").string());
}

TEST_F(SearchPath, KnownBrowsersAreTriedInTheirOrder) {
  const auto a = dir("a"), b = dir("b");
  file(a / "opera", true);
  file(b / "firefox", true);
  // A further known browser beside firefox: the order of the names decides within one directory as
  // well as between two.
  file(b / "iexplore", true);
  // firefox comes before opera in the list, whatever directory holds it.
  EXPECT_EQ(core::findDefaultBrowser(host(searchPath({a.string(), b.string()}))).path,
            (b / "firefox").string());
}

TEST_F(SearchPath, SkipsWhatCannotRunAndEmptyEntries) {
  const auto a = dir("a"), b = dir("b");
#ifndef _WIN32
  file(a / "xdg-open", false);  // no execute bit: a thing of POSIX
#endif
  // A directory with a browser's name can carry execute bits, so only the check for a regular file
  // keeps it from being chosen.
  std::filesystem::create_directories(a / "htmlview");
  file(b / "galeon", true);
  EXPECT_EQ(core::findDefaultBrowser(host(searchPath({"", a.string(), "", b.string(), ""}))).path,
            (b / "galeon").string());
}

TEST_F(SearchPath, NothingFoundGivesAnEmptyPathAndTheQuotedTemplate) {
  const auto a = dir("a");
  // An executable under a name the lookup does not know, so having a program in the directory is
  // not enough.
  file(a / "lynx", true);
  EXPECT_EQ(core::findDefaultBrowser(host(a.string())), (core::BrowserCommand{"", "\"%s\""}));
  EXPECT_EQ(core::findDefaultBrowser(host("")), (core::BrowserCommand{"", "\"%s\""}));
}

// A system of the lookup's own: which files are programs, and which names the
// lookup asked about.
struct FakeFiles {
  std::set<std::string> programs;
  std::vector<std::string> asked{};
  // The host keeps a pointer to this object, so the object must outlive it and stay in place. In
  // return, a later change to the programs is seen by a host made earlier.
  core::BrowserHost host(bool windows, const std::string& path) {
    return {.windows = windows,
            .searchPath = path,
            .listSeparator = windows ? ';' : ':',
            .directorySeparator = windows ? '\\' : '/',
            .executableSuffix = windows ? ".exe" : "",
            .isExecutable = [this](const std::string& file) {
              // Noted before the answer is known, so names that were not found are on record too.
              asked.push_back(file);
              return programs.count(file) > 0;
            }};
  }
};

TEST(SearchPathFolder, OnlyAFolderNamedFromARootIsAbsolute) {
  struct Case {
    bool windows;
    const char* folder;
    bool absolute;
  };
  // On POSIX a leading slash decides. On Windows it takes a drive letter, a colon and a separator,
  // or exactly two separators with a name after them; either slash will do. "C:" lacks the
  // separator, "\Windows" the drive, and "1:\Windows" a letter. Blanks and quotes are not
  // stripped, so a folder that starts with one is relative.
  const Case cases[] = {
      {false, "/usr/bin", true},
      {false, "/", true},
      {false, "//usr/bin", true},
      {false, "/usr/../tmp", true},
      {false, "", false},
      {false, ".", false},
      {false, "..", false},
      {false, "bin", false},
      {false, "./bin", false},
      {false, "../bin", false},
      {false, "~/bin", false},  // no shell here to expand the tilde
      {false, " /usr/bin", false},
      {false, "C:\\Windows", false},
      {true, "C:\\Windows\\system32", true},
      {true, "c:\\", true},
      {true, "Z:/usr/bin", true},
      {true, "\\\\server\\share\\bin", true},
      {true, "//server/share/bin", true},
      {true, "\\\\?\\C:\\Windows", true},
      {true, "\\\\.\\C:\\Windows", true},
      {true, "", false},
      {true, ".", false},
      {true, ".\\bin", false},
      {true, "bin", false},
      {true, "..\\bin", false},
      {true, "\\Windows", false},  // the root of the working directory's drive
      {true, "/usr/bin", false},   // the same
      {true, "C:Windows", false},  // the working directory of drive C
      {true, "C:", false},
      {true, "\\\\", false},
      {true, "\\\\\\server", false},
      {true, "1:\\Windows", false},
      {true, "\"C:\\Windows\"", false},
  };
  for (const Case& c : cases) {
    // Only the kind of system is set, as the answer must come from the folder's text alone,
    // without looking at files.
    EXPECT_EQ(core::isAbsoluteFolder({.windows = c.windows}, c.folder), c.absolute)
        << (c.windows ? "Windows: " : "POSIX: ") << c.folder;
  }
}

TEST(SearchPathFolder, RelativeFoldersAreNeverAskedAndTheFindIsAbsolute) {
  struct Case {
    bool windows;
    std::string path;
    core::BrowserCommand expected;
  };
  const core::BrowserCommand none{"", "\"%s\""};
  // In each list the relative folders come before the absolute one, so trying any of them would
  // change the result. "/usr/local/bin/" also shows that a separator at the end is not doubled.
  const Case cases[] = {
      {false, ".:/usr/bin", {"/usr/bin/xdg-open", "\"%s\""}},
      {false, "bin:/usr/bin", {"/usr/bin/xdg-open", "\"%s\""}},
      {false, "./bin:/usr/bin", {"/usr/bin/xdg-open", "\"%s\""}},
      {false,
       "::.:..:~/bin:../bin:/usr/local/bin/:/usr/bin",
       {"/usr/local/bin/xdg-open", "\"%s\""}},
      {false, ".:bin:./bin", none},
      {true,
       ".;C:\\Windows\\system32",
       {"C:\\Windows\\system32\\rundll32.exe", "url.dll,FileProtocolHandler %s"}},
      {true,
       "bin;.\\bin;\\Windows\\system32;C:Windows\\system32;\\\\srv\\share",
       {"\\\\srv\\share\\rundll32.exe", "url.dll,FileProtocolHandler %s"}},
      {true, ".;bin;;\\Windows\\system32;C:", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FakeFiles files;
    // Every name the lookup could ask about is a program, relative ones too.
    const char* const inFolders[] = {"",
                                     ".",
                                     "..",
                                     "~/bin",
                                     "bin",
                                     "./bin",
                                     "../bin",
                                     "/usr/local/bin",
                                     "/usr/bin",
                                     ".\\bin",
                                     "\\Windows\\system32",
                                     "C:Windows\\system32",
                                     "C:",
                                     "C:\\Windows\\system32",
                                     "\\\\srv\\share"};
    for (const std::string folder : inFolders) {
      for (const char* name : {"xdg-open", "rundll32.exe"}) {
        // Both separators and none at all are covered: "C:" gives "C:/rundll32.exe",
        // "C:\rundll32.exe" and, from the line below, "C:rundll32.exe". A lookup that joined a
        // relative folder in any of these ways would find a program and give itself away.
        for (const char* separator : {"/", "\\"}) files.programs.insert(folder + separator + name);
        files.programs.insert(folder + name);
      }
    }
    EXPECT_EQ(core::findDefaultBrowser(files.host(c.windows, c.path)), c.expected);
    for (const std::string& asked : files.asked) {
      // Cuts the name off at the last separator: "/usr/bin/xdg-open" leaves "/usr/bin". Without a
      // separator the search gives npos and the whole name remains, which is relative and fails
      // the check; "/xdg-open" leaves an empty folder and fails as well.
      const std::string folder = asked.substr(0, asked.find_last_of(c.windows ? "\\" : "/"));
      EXPECT_TRUE(core::isAbsoluteFolder({.windows = c.windows}, folder))
          << "asked about " << asked;
    }
  }
}

TEST(SearchPathFolder, WindowsUsesTheUrlHandlerOfRundll32ElseAKnownBrowser) {
  FakeFiles files;
  files.programs = {"C:\\Windows\\system32\\rundll32.exe", "D:\\bin\\firefox.exe"};
  // The known browser's folder comes first, yet rundll32 in the second one is expected: it is
  // looked for along the whole path before any browser.
  const core::BrowserHost windows = files.host(true, "D:\\bin;C:\\Windows\\system32");
  EXPECT_EQ(core::findDefaultBrowser(windows),
            (core::BrowserCommand{"C:\\Windows\\system32\\rundll32.exe",
                                  "url.dll,FileProtocolHandler %s"}));
  // The same host is used again below and sees the removal, since it asks the set each time.
  files.programs.erase("C:\\Windows\\system32\\rundll32.exe");
  EXPECT_EQ(core::findDefaultBrowser(windows),
            (core::BrowserCommand{"D:\\bin\\firefox.exe", "\"%s\""}));
}

TEST(CommandLine, SplitsLikeAShellWithoutExpandingAnything) {
  using V = std::vector<std::string>;
  EXPECT_EQ(core::splitPosixCommandLine("/usr/bin/xdg-open \"http://a.b/?x=1&y=$HOME\""),
            (V{"/usr/bin/xdg-open", "http://a.b/?x=1&y=$HOME"}));
  EXPECT_EQ(core::splitPosixCommandLine(" \"http://a.b/\""), (V{"http://a.b/"}));
  // A run of blanks separates only once, a backslash keeps the blank or quote after it, and the
  // semicolon is an ordinary word because nothing is run by a shell.
  EXPECT_EQ(core::splitPosixCommandLine("a  'b c' d\\ e \"f\\\"g\" ; rm"),
            (V{"a", "b c", "d e", "f\"g", ";", "rm"}));
  EXPECT_EQ(core::splitPosixCommandLine("/bin/b http://a.b/--new-window"),
            (V{"/bin/b", "http://a.b/--new-window"}));
  // Quotes make a word even with nothing between them, while blanks alone make none.
  EXPECT_EQ(core::splitPosixCommandLine("\"\""), (V{""}));
  EXPECT_EQ(core::splitPosixCommandLine("   "), V{});
}

TEST(WebLink, ClickLogsTheLookupThenStartsTheBrowser) {
  TempDir dir;
  const auto bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\n";
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms(0755));
  const auto log = dir.path() / "debug.log";

  FormFixture f{core::DebugLog(log.string())};
  f.platform.host = {.windows = kSystemRules == kWindows,
                     .searchPath = bin.string(),
                     .listSeparator = kListSeparator,
                     .directorySeparator = kDirectorySeparator,
                     .isExecutable = runnable};
  f.started();
  // The picture and the label are both links, and each click does its own lookup and its own
  // start.
  f.form().Image3->Click();
  f.form().LWebLink1->Click();
  // The path is expected without quotes, which holds as long as the temporary directory's name has
  // no blank, quote or backslash that would need them on POSIX.
  const std::string expected =
      (bin / "xdg-open").string() + " \"" + std::string(kWebAddress) + "\"";
  EXPECT_EQ(f.platform.processes, (std::vector<std::string>{expected, expected}));
  std::ifstream in(log);
  // The form is still alive while the file is read, so a line has to be in the file by the time
  // the click returns.
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // The log shows the parameters as found, with "%s" still in them; the address appears only in
  // the command that is started.
  const std::string line = "Path=" + (bin / "xdg-open").string() + " Params=\"%s\"\n";
  EXPECT_EQ(text, line + line);
}

TEST(WebLink, FailedStartReachesTheErrorBox) {
  FormFixture f;
  f.started();
  f.platform.processFailure = "Failed to execute  \"" + std::string(kWebAddress) + "\" : 2";
  f.form().LWebLink1->Click();
  // This one must stop the test, because the lines below index the first box.
  ASSERT_EQ(f.platform.errorBoxes.size(), 1u);
  EXPECT_EQ(f.platform.errorBoxes[0].caption, "cialo");
  // The box takes over the platform's message unchanged and adds a full stop and the choice: ": 2"
  // becomes ": 2." before the blank line.
  EXPECT_EQ(f.platform.errorBoxes[0].text,
            "Failed to execute  \"" + std::string(kWebAddress) +
                "\" : 2.\n\nPress OK to ignore and risk data corruption.\n"
                "Press Cancel to kill the program.");
  EXPECT_TRUE(f.form().Panel1->Visible()) << "OK leaves everything as it was";
}

TEST(IntroPanel, OkHidesThePanelAndTheVoiceOptionStays) {
  FormFixture f;
  TForm1& t = f.started();
  // Switched off while the panel still shows; the press on BSzyja further down comes after it is
  // hidden and must still find the option off.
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
  // The label is entered before the picture is left, so for a moment both have the hand. Leaving
  // the picture must reset its own cursor and not the label's.
  t.LWebLink1->MouseEnter();
  t.Image3->MouseLeave();
  EXPECT_EQ(t.Image3->GetCursor(), ui::Cursor::Default);
  EXPECT_EQ(t.LWebLink1->GetCursor(), ui::Cursor::HandPoint);
  t.LWebLink1->MouseLeave();
  EXPECT_EQ(t.LWebLink1->GetCursor(), ui::Cursor::Default);
}

}  // namespace
