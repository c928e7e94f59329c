/*
 * Decodes an image resource with GDI+ and draws it with its transparency through AlphaBlend. The
 * bytes go from the resource through a memory stream and a GDI+ bitmap into an array of
 * premultiplied pixels, which is kept at the original size. Drawing goes through scaleTo, which
 * keeps one bitmap of the last size and rebuilds it from the original pixels when the size
 * changes, so repeated scaling loses no quality. Decoding and scaling both need GDI+ to be
 * running. A failed decoding gives an empty picture, and a failed scaling draws nothing.
 */
#include "platform/win32/Win32Picture.h"

#include <windows.h>

#include <objidl.h>
#include <shlwapi.h>

#include <gdiplus.h>
#include <cstring>
#include <memory>

#include "platform/win32/Win32Text.h"

namespace win32ui {

namespace gp = Gdiplus::DllExports;

namespace {

struct BitmapDeleter {
  void operator()(Gdiplus::GpBitmap* bitmap) const { gp::GdipDisposeImage(bitmap); }
};
using Bitmap = std::unique_ptr<Gdiplus::GpBitmap, BitmapDeleter>;

struct GraphicsDeleter {
  void operator()(Gdiplus::GpGraphics* graphics) const { gp::GdipDeleteGraphics(graphics); }
};

struct StreamReleaser {
  void operator()(IStream* stream) const { stream->Release(); }
};

// Copies the bitmap's pixels as premultiplied BGRA, whatever its own format.
bool readPixels(Gdiplus::GpBitmap* bitmap, int width, int height, std::uint32_t* out) {
  const Gdiplus::GpRect all(0, 0, width, height);
  Gdiplus::BitmapData data{};
  if (gp::GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB,
                             &data) != Gdiplus::Ok) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // Rows are copied one at a time because Stride, the distance between rows in the locked data,
    // need not equal width * 4 and may be negative. The output is packed: at width 3, row 2 starts
    // at pixel 6.
    std::memcpy(out + static_cast<std::size_t>(y) * width,
                static_cast<const char*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                static_cast<std::size_t>(width) * 4);
  }
  gp::GdipBitmapUnlockBits(bitmap, &data);
  return true;
}

}  // namespace

GdiPlusSession::GdiPlusSession() {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

GdiPlusSession::~GdiPlusSession() {
  // A token still 0 means startup gave none, so there is nothing to shut down.
  if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

Picture Picture::fromResource(HINSTANCE instance, const std::string& name) {
  Picture picture;
  const std::wstring wideName = widen(name);
  HRSRC found = FindResourceW(instance, wideName.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (found == nullptr) return picture;
  // Resource memory belongs to the loaded module, so neither the handle nor the locked pointer is
  // freed.
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(instance, found);
  if (bytes == nullptr || size == 0) return picture;

  // GDI+ may read from the stream for as long as the bitmap lives. Declared before the bitmap, the
  // stream is released after it.
  const std::unique_ptr<IStream, StreamReleaser> stream(
      SHCreateMemStream(static_cast<const BYTE*>(bytes), size));
  if (!stream) return picture;
  Gdiplus::GpBitmap* decoded = nullptr;
  if (gp::GdipCreateBitmapFromStream(stream.get(), &decoded) != Gdiplus::Ok) return picture;
  const Bitmap bitmap(decoded);
  // Starting from 0 means a failed size query ends in the empty-picture return below.
  UINT width = 0, height = 0;
  gp::GdipGetImageWidth(bitmap.get(), &width);
  gp::GdipGetImageHeight(bitmap.get(), &height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (width == 0 || height == 0 ||
      !readPixels(bitmap.get(), static_cast<int>(width), static_cast<int>(height), pixels.data())) {
    return picture;
  }
  // The fields are filled only after every step has succeeded, so each earlier return hands back
  // an empty picture.
  picture.width_ = static_cast<int>(width);
  picture.height_ = static_cast<int>(height);
  picture.pixels_ = std::move(pixels);
  return picture;
}

void Picture::scaleTo(int width, int height) const {
  if (scaled_.get() != nullptr && scaledSize_.cx == width && scaledSize_.cy == height) return;
  // Dropped before rebuilding, so that a failure below leaves null, which draw checks, and not a
  // bitmap of the wrong size.
  scaled_.reset();

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (width == width_ && height == height_) {
    pixels = pixels_;
  } else {
    Gdiplus::GpBitmap* source = nullptr;
    Gdiplus::GpBitmap* target = nullptr;
    // This bitmap uses the memory of pixels_ without copying it, so pixels_ must stay unchanged
    // while it exists. It is only read from here, which is why the const_cast does no harm.
    gp::GdipCreateBitmapFromScan0(
        width_, height_, width_ * 4, PixelFormat32bppPARGB,
        reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels_.data())), &source);
    gp::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &target);
    // Both are owned before the null check, so one that was created is freed even when the other
    // was not.
    const Bitmap sourceOwner(source), targetOwner(target);
    if (source == nullptr || target == nullptr) return;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (gp::GdipGetImageGraphicsContext(target, &graphics) != Gdiplus::Ok) return;
    {
      // The inner block deletes the graphics object, and so finishes its drawing, before the
      // target's pixels are read.
      const std::unique_ptr<Gdiplus::GpGraphics, GraphicsDeleter> owner(graphics);
      gp::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
      gp::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
      gp::GdipDrawImageRectI(graphics, source, 0, 0, width, height);
    }
    if (!readPixels(target, width, height, pixels.data())) return;
  }

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  scaled_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (scaled_.get() == nullptr) return;
  // One copy is enough, as 32-bit rows have no padding: 10 by 4 pixels are 40 values, or 160
  // bytes, in both places.
  std::memcpy(bits, pixels.data(), pixels.size() * 4);
  scaledSize_ = {width, height};
}

void Picture::draw(HDC dc, const RECT& target) const {
  const int width = target.right - target.left;
  const int height = target.bottom - target.top;
  if (empty() || width <= 0 || height <= 0) return;
  scaleTo(width, height);
  if (scaled_.get() == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  {
    // The inner block ends the selection before DeleteDC, while the source context still exists.
    const Selected selected(source, scaled_.get());
    // The constant alpha of 255 leaves the blending to each pixel's own alpha. AC_SRC_ALPHA
    // expects premultiplied colours: white at alpha 128 is stored as 128 in all four channels and
    // gives 128 over black.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, target.left, target.top, width, height, source, 0, 0, width, height, blend);
  }
  DeleteDC(source);
}

}  // namespace win32ui
