// Starts a program and reports how long it took to paint its first frame, from
// the X server's damage reports, and its resident memory at that moment.
//
//   first_frame_probe PROGRAM [ARGS...]   ->   "<milliseconds> <resident kB>"
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  Display* d = display.get();
  int damageEvent = 0, damageError = 0;
  if (d == nullptr || !XDamageQueryExtension(d, &damageEvent, &damageError)) return 2;
  XSetErrorHandler(ignoreErrors);  // windows may go before we look at them
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);

  const double started = now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double painted = -1;
  long resident = -1;
  while (painted < 0 && now() - started < 20000) {
    if (XPending(d) == 0) {
      pollfd pfd{ConnectionNumber(d), POLLIN, 0};
      poll(&pfd, 1, 10);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == CreateNotify) {
      // Watch every new top-level window; only the one that is drawn reports.
      XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
      XFlush(d);
    } else if (e.type == damageEvent + XDamageNotify) {
      painted = now() - started;
      resident = residentKb(child);
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  std::printf("%.1f %ld\n", painted, resident);
  return painted < 0 ? 1 : 0;
}
