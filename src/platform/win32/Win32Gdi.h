#pragma once

#include <windows.h>

#include <utility>

#include "ui/Graphics.h"

namespace win32ui {

// Owns a GDI pen, brush, font or bitmap and deletes it when it goes.
template <class Handle>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle handle) : handle_(handle) {}
  ~GdiObject() { reset(); }
  GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Handle get() const { return handle_; }
  void reset(Handle handle = nullptr) {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

// Selects an object into a device context for the guard's lifetime.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selected() { SelectObject(dc_, old_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A system colour is the index of GetSysColor, as in the Windows convention.
COLORREF colorRef(ui::Color color);

// A negative height is the character height in pixels; an empty name and a zero
// height take the face and size of the system's message font.
GdiObject<HFONT> createFont(const ui::Font& font);

// The width and height of one line of text in a font.
SIZE textExtent(HFONT font, const std::wstring& text);

}  // namespace win32ui
