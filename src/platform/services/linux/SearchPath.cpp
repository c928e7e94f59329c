// The search path the POSIX way: PATH, ':' between its folders, '/' in paths,
// and a program is a regular file this user may execute.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/services/ProgramStart.h"

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

core::BrowserHost services::browserHost() {
  const char* path = std::getenv("PATH");
  return {.windows = false,
          .searchPath = path != nullptr ? path : "",
          .listSeparator = ':',
          .directorySeparator = '/',
          .executableSuffix = "",
          .isExecutable = isExecutableFile};
}
