// Presses random points of a window with random mouse buttons, as fast as the
// X server takes them, through the XTest extension.
//
//   press_storm WINDOW COUNT SEED PAUSE_AT  X Y [X Y ...]
//
// After PAUSE_AT presses it prints "paused" and waits for a line on standard
// input, so that the caller can take a measurement; at the end it prints "done".
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 7 || (argc - 5) % 2 != 0) {
    std::fprintf(stderr, "usage: %s WINDOW COUNT SEED PAUSE_AT X Y [X Y ...]\n", argv[0]);
    return 2;
  }
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  Display* d = display.get();
  if (d == nullptr) return 2;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const long count = std::atol(argv[2]);
  std::mt19937 random(static_cast<unsigned>(std::atol(argv[3])));
  const long pauseAt = std::atol(argv[4]);
  struct Point {
    int x, y;
  };
  std::vector<Point> points;
  for (int i = 5; i + 1 < argc; i += 2) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), std::atoi(argv[i]),
                          std::atoi(argv[i + 1]), &rootX, &rootY, &child);
    points.push_back({rootX, rootY});
  }
  // Left, middle, right and the two side buttons; 4 to 7 are the wheel.
  const unsigned buttons[] = {1, 2, 3, 8, 9};
  std::uniform_int_distribution<std::size_t> pickPoint(0, points.size() - 1);
  std::uniform_int_distribution<std::size_t> pickButton(0, 4);

  for (long i = 1; i <= count; ++i) {
    const Point& p = points[pickPoint(random)];
    const unsigned button = buttons[pickButton(random)];
    XTestFakeMotionEvent(d, -1, p.x, p.y, 0);
    XTestFakeButtonEvent(d, button, True, 0);
    XTestFakeButtonEvent(d, button, False, 0);
    XSync(d, False);
    if (i == pauseAt) {
      std::puts("paused");
      std::fflush(stdout);
      char line[16];
      if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
    }
  }
  std::puts("done");
  return 0;
}
