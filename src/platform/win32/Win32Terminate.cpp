// The handler std::terminate calls when an exception escapes everything. It
// takes the place of the run-time's own, which names the exception's type and
// for that links in a whole C++ name demangler and formatted printing: about a
// twentieth of the program, for a message nobody sees in a program without a
// console. This one prints the exception's message to the standard error and
// aborts, as that one does.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  if (const std::exception_ptr escaped = std::current_exception()) {
    try {
      std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
      std::fputs("terminate called after throwing an exception\n  what():  ", stderr);
      std::fputs(error.what(), stderr);
      std::fputs("\n", stderr);
    } catch (...) {
      std::fputs("terminate called after throwing an exception\n", stderr);
    }
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}

}  // namespace __gnu_cxx
