// Presses a point of a window through the XTest extension and reports, from
// the X server's damage events, how long the window took to paint a rectangle.
//
//   press_probe WINDOW BUTTON  X Y  RX RY RW RH  [X Y RX RY RW RH ...]
//
// Each group is one press at (X, Y) watched for paint in (RX, RY, RW, RH),
// all in the window's own coordinates. Prints one line per press:
//   <CLOCK_MONOTONIC seconds of the press> <milliseconds until painted>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Press {
  int x, y, rx, ry, rw, rh;
};

bool intersects(const XRectangle& a, const Press& p) {
  return a.x < p.rx + p.rw && p.rx < a.x + a.width && a.y < p.ry + p.rh && p.ry < a.y + a.height;
}

void drain(Display* d) {
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9 || (argc - 3) % 6 != 0) {
    std::fprintf(stderr, "usage: %s WINDOW BUTTON X Y RX RY RW RH [...]\n", argv[0]);
    return 2;
  }
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  Display* d = display.get();
  if (d == nullptr) return 2;
  int damageEvent = 0, damageError = 0, major = 0, minor = 0, ev = 0, er = 0;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError) ||
      !XTestQueryExtension(d, &ev, &er, &major, &minor)) {
    std::fprintf(stderr, "XDamage or XTest missing\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const unsigned button = static_cast<unsigned>(std::atoi(argv[2]));
  std::vector<Press> presses;
  for (int i = 3; i + 5 < argc; i += 6) {
    presses.push_back({std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                       std::atoi(argv[i + 3]), std::atoi(argv[i + 4]), std::atoi(argv[i + 5])});
  }
  const Damage damage = XDamageCreate(d, window, XDamageReportRawRectangles);
  const int fd = ConnectionNumber(d);

  for (const Press& p : presses) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), p.x, p.y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, -1, rootX, rootY, 0);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    XSync(d, False);
    drain(d);

    const double pressed = now();
    XTestFakeButtonEvent(d, button, True, 0);
    XFlush(d);
    double painted = -1;
    while (painted < 0 && now() - pressed < 2.0) {
      pollfd pfd{fd, POLLIN, 0};
      if (XPending(d) == 0) poll(&pfd, 1, 5);
      while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != damageEvent + XDamageNotify) continue;
        const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
        if (painted < 0 && intersects(n.area, p)) painted = now();
      }
    }
    XTestFakeButtonEvent(d, button, False, 0);
    XSync(d, False);
    std::printf("%.6f %.3f\n", pressed, painted < 0 ? -1.0 : (painted - pressed) * 1000.0);
    std::fflush(stdout);
  }
  XDamageDestroy(d, damage);
  return 0;
}
