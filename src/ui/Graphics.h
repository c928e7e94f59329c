#pragma once

#include <cstdint>
#include <string>

namespace ui {

// A colour in the 0x00BBGGRR layout, or a system colour (high bit set) that the
// back end resolves to the platform's own value.
class Color {
 public:
  constexpr Color() = default;
  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Color(static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
                 (static_cast<std::uint32_t>(b) << 16));
  }
  static constexpr Color system(std::uint8_t index) { return Color(kSystemFlag | index); }

  constexpr bool isSystem() const { return (value_ & kSystemFlag) != 0; }
  constexpr std::uint8_t systemIndex() const { return static_cast<std::uint8_t>(value_ & 0xFF); }
  constexpr std::uint8_t red() const { return value_ & 0xFF; }
  constexpr std::uint8_t green() const { return (value_ >> 8) & 0xFF; }
  constexpr std::uint8_t blue() const { return (value_ >> 16) & 0xFF; }
  constexpr std::uint32_t value() const { return value_; }
  constexpr bool operator==(const Color&) const = default;

 private:
  static constexpr std::uint32_t kSystemFlag = 0x80000000u;
  constexpr explicit Color(std::uint32_t v) : value_(v) {}
  std::uint32_t value_ = 0;
};

inline constexpr Color clBlack = Color::rgb(0, 0, 0);
inline constexpr Color clGreen = Color::rgb(0, 128, 0);
inline constexpr Color clRed = Color::rgb(255, 0, 0);
inline constexpr Color clWhite = Color::rgb(255, 255, 255);
inline constexpr Color clBtnFace = Color::system(15);

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  constexpr int right() const { return left + width; }
  constexpr int bottom() const { return top + height; }
  constexpr bool contains(int x, int y) const {
    return x >= left && x < right() && y >= top && y < bottom();
  }
  constexpr bool operator==(const Rect&) const = default;
};

// What a font request may add for a font mapper that knows them (Windows GDI);
// elsewhere the face, height and style are what count.
enum class FontCharset { Default, EastEurope };
enum class FontPitch { Default, Variable, Fixed };
enum class FontQuality { Default, Draft, Proof, NonAntialiased, Antialiased, ClearType };

// A font request. A negative height is the character height in pixels (as in the
// Windows convention); zero keeps the platform's default size. An empty name is
// the platform's default user-interface face.
struct Font {
  std::string name{};
  int height = 0;
  bool bold = false;
  bool underline = false;
  Color color = clBlack;
  FontCharset charset = FontCharset::Default;
  FontPitch pitch = FontPitch::Default;
  FontQuality quality = FontQuality::Default;
  bool operator==(const Font&) const = default;
};

enum class Cursor : int { Default = 0, HandPoint = -21 };

enum class MouseButton { Left, Right, Middle, Extra1, Extra2 };

// Modifier keys and mouse buttons held during a mouse event; Double marks the
// second press of a double click.
enum ShiftFlag : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
  ssExtra1 = 1u << 7,
  ssExtra2 = 1u << 8,
};
using ShiftState = unsigned;

}  // namespace ui
