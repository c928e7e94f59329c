#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "ui/Graphics.h"

// What the screen shows, as pixels, and how a driver reads a drawn text off
// the screen: its ink, the pixels of its box that stand out from what lies
// beneath. Anti-aliasing gives a letter's edge every shade between the two, so
// a pixel counts only once it is nearer the text's colour than the
// background's; a pixel another control covers tells nothing and is left out.
namespace contract {

struct Colour {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

// The form's client area, each pixel as the screen shows it.
struct Picture {
  int width = 0, height = 0;
  std::vector<Colour> pixels;
  Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline int difference(Colour a, Colour b) {
  return std::max(
      {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Fewer pixels than this are no letter: a 13-pixel "i" has more.
inline constexpr int kLeastInk = 12;

class Ink {
 public:
  enum Mark : signed char { Left = -1, Blank = 0, Drawn = 1 };

  // The box of the picture, its pixels in `covered` left out. Where nothing
  // stands out by more than `faint`, nothing is drawn.
  Ink(const Picture& picture, ui::Rect box, Colour background,
      const std::vector<ui::Rect>& covered = {}, int faint = 48)
      : box_(box),
        marks_(static_cast<std::size_t>(std::max(box.width, 0) * std::max(box.height, 0)), Left) {
    int strongest = 0;
    forEach([&](int x, int y) {
      if (visible(picture, x, y, covered)) {
        strongest = std::max(strongest, difference(picture.at(x, y), background));
      }
    });
    const int threshold = std::max(faint, strongest / 2);
    forEach([&](int x, int y) {
      if (!visible(picture, x, y, covered)) return;
      mark(x, y) = difference(picture.at(x, y), background) > threshold ? Drawn : Blank;
    });
  }

  const ui::Rect& box() const { return box_; }
  int count() const { return static_cast<int>(std::count(marks_.begin(), marks_.end(), Drawn)); }
  bool drawn() const { return count() >= kLeastInk; }
  Mark at(int x, int y) const {
    if (!box_.contains(x, y)) return Left;
    return marks_[static_cast<std::size_t>(y - box_.top) * box_.width + (x - box_.left)];
  }
  // Ink within a pixel of the point, as a glyph rendered again may land.
  bool nearby(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (at(x + dx, y + dy) == Drawn) return true;
      }
    }
    return false;
  }

 private:
  template <class F>
  void forEach(F f) const {
    for (int y = box_.top; y < box_.bottom(); ++y) {
      for (int x = box_.left; x < box_.right(); ++x) f(x, y);
    }
  }
  static bool visible(const Picture& picture, int x, int y, const std::vector<ui::Rect>& covered) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
    return std::none_of(covered.begin(), covered.end(),
                        [&](const ui::Rect& r) { return r.contains(x, y); });
  }
  Mark& mark(int x, int y) {
    return marks_[static_cast<std::size_t>(y - box_.top) * box_.width + (x - box_.left)];
  }

  ui::Rect box_;
  std::vector<Mark> marks_;
};

// Whether the screen's ink shows the text of a rendering made afresh in the
// same box: where the screen shows anything, each pixel of one within a pixel
// of the other's, but for a few.
// The rendering's box may lie elsewhere; its top left is the screen's.
inline bool sameText(const Ink& screen, const Ink& rendered) {
  int compared = 0, misses = 0;
  const ui::Rect& box = screen.box();
  const int dx = rendered.box().left - box.left, dy = rendered.box().top - box.top;
  for (int y = box.top; y < box.bottom(); ++y) {
    for (int x = box.left; x < box.right(); ++x) {
      const Ink::Mark shown = screen.at(x, y);
      if (shown == Ink::Left) continue;
      const bool expected = rendered.at(x + dx, y + dy) == Ink::Drawn;
      compared += expected;
      if (shown == Ink::Drawn && !rendered.nearby(x + dx, y + dy)) ++misses;
      if (expected && !screen.nearby(x, y)) ++misses;
    }
  }
  if (compared == 0) return screen.count() == 0 && rendered.count() == 0;
  return misses <= std::max(3, compared / 20);
}

// The colour most of a picture's box shows, outside the boxes of what lies on it.
inline Colour mostOf(const Picture& picture, ui::Rect box, const std::vector<ui::Rect>& on) {
  std::map<std::tuple<int, int, int>, int> seen;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom(), picture.height); ++y) {
    for (int x = std::max(box.left, 0); x < std::min(box.right(), picture.width); ++x) {
      if (std::any_of(on.begin(), on.end(), [&](const ui::Rect& r) { return r.contains(x, y); })) {
        continue;
      }
      const Colour c = picture.at(x, y);
      ++seen[{c.red, c.green, c.blue}];
    }
  }
  if (seen.empty()) return {-1, -1, -1};
  const auto most = std::max_element(
      seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return {std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
}

// Whether a check box's indicator shows its tick: inside its frame, a share of
// the pixels dark or coloured where an empty box is white.
inline bool tickIn(const Picture& picture, ui::Rect inside) {
  int marked = 0, all = 0;
  for (int y = inside.top; y < inside.bottom(); ++y) {
    for (int x = inside.left; x < inside.right(); ++x) {
      ++all;
      marked += difference(picture.at(x, y), {255, 255, 255}) > 96;
    }
  }
  return all > 0 && marked * 10 >= all;
}

// The white inside of a check box's indicator in a box of the picture: what
// its pixels of the window's white span.
inline ui::Rect whiteIn(const Picture& picture, ui::Rect box) {
  int left = box.right(), right = box.left - 1, top = box.bottom(), bottom = box.top - 1;
  for (int y = box.top; y < box.bottom(); ++y) {
    for (int x = box.left; x < box.right(); ++x) {
      if (difference(picture.at(x, y), {255, 255, 255}) > 2) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace contract
