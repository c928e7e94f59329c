// Prints where every control of the window is once it is shown, one line each:
// name, left, top, width, height, in the window's client coordinates. The
// end-to-end scripts take their click points from it (tests/qt/e2e/places.py),
// so the window description stays the one place that holds the geometry.
#include <cstdio>

#include "FakePlatform.h"

namespace {

void print(const ui::Control& control, int originX, int originY) {
  const ui::Rect& r = control.BoundsRect();
  std::printf("%s %d %d %d %d\n", control.Name().c_str(), originX + r.left, originY + r.top,
              r.width, r.height);
  for (const auto& child : control.children()) print(*child, originX + r.left, originY + r.top);
}

}  // namespace

int main() {
  FormFixture fixture;
  const TForm1& form = fixture.started();
  for (const auto& child : form.children()) print(*child, 0, 0);
  return 0;
}
