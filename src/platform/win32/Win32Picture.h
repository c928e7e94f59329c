#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Win32Gdi.h"

namespace win32ui {

// Starts GDI+ for the pictures and shuts it down again.
class GdiPlusSession {
 public:
  GdiPlusSession();
  ~GdiPlusSession();
  GdiPlusSession(const GdiPlusSession&) = delete;
  GdiPlusSession& operator=(const GdiPlusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

// A picture of the program's resources (a PNG held as RCDATA under its name),
// decoded once into premultiplied pixels and blended onto what lies beneath.
class Picture {
 public:
  Picture() = default;
  // Empty when there is no such resource or it cannot be decoded.
  static Picture fromResource(HINSTANCE instance, const std::string& name);

  bool empty() const { return width_ == 0 || height_ == 0; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the picture scaled to the rectangle, keeping its transparency.
  void draw(HDC dc, const RECT& target) const;

 private:
  void scaleTo(int width, int height) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // premultiplied BGRA, top row first
  // The last size drawn, as a DIB section ready for AlphaBlend.
  mutable GdiObject<HBITMAP> scaled_;
  mutable SIZE scaledSize_{};
};

}  // namespace win32ui
