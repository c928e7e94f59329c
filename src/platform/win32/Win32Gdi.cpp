/*
 * Turns the program's colours and font descriptions into GDI values and measures text with the
 * fonts made. A font without a name or height takes it from the system's message font. Text is
 * measured in the screen's device context, so its size comes in screen pixels.
 */
#include "platform/win32/Win32Gdi.h"

#include <string>

#include "platform/win32/Win32Text.h"

namespace win32ui {

COLORREF colorRef(ui::Color color) {
  if (color.isSystem()) return GetSysColor(color.systemIndex());
  return RGB(color.red(), color.green(), color.blue());
}

namespace {

LOGFONTW messageFont() {
  NONCLIENTMETRICSW metrics{};
  // The call fails unless the structure states its own size.
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    LOGFONTW fallback{};
    fallback.lfHeight = -11;
    wcscpy(fallback.lfFaceName, L"MS Shell Dlg 2");
    return fallback;
  }
  return metrics.lfMessageFont;
}

DWORD charsetOf(ui::FontCharset charset) {
  switch (charset) {
    case ui::FontCharset::EastEurope:
      return EASTEUROPE_CHARSET;
    case ui::FontCharset::Default:
      break;
  }
  return DEFAULT_CHARSET;
}

DWORD pitchOf(ui::FontPitch pitch) {
  switch (pitch) {
    case ui::FontPitch::Variable:
      return VARIABLE_PITCH;
    case ui::FontPitch::Fixed:
      return FIXED_PITCH;
    case ui::FontPitch::Default:
      break;
  }
  return DEFAULT_PITCH;
}

DWORD qualityOf(ui::FontQuality quality) {
  switch (quality) {
    case ui::FontQuality::Draft:
      return DRAFT_QUALITY;
    case ui::FontQuality::Proof:
      return PROOF_QUALITY;
    case ui::FontQuality::NonAntialiased:
      return NONANTIALIASED_QUALITY;
    case ui::FontQuality::Antialiased:
      return ANTIALIASED_QUALITY;
    case ui::FontQuality::ClearType:
      return CLEARTYPE_QUALITY;
    case ui::FontQuality::Default:
      break;
  }
  return DEFAULT_QUALITY;
}

}  // namespace

GdiObject<HFONT> createFont(const ui::Font& font) {
  // Read once and kept, so a later change of the system's message font does not reach fonts made
  // afterwards.
  static const LOGFONTW base = messageFont();
  const std::wstring face = font.name.empty() ? std::wstring(base.lfFaceName) : widen(font.name);
  // With a base height of -12, a height of 0 gives -12, while -16 stays -16.
  const int height = font.height != 0 ? font.height : base.lfHeight;
  return GdiObject<HFONT>(CreateFontW(
      height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, font.underline ? TRUE : FALSE, FALSE,
      charsetOf(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, qualityOf(font.quality),
      pitchOf(font.pitch) | FF_DONTCARE, face.c_str()));
}

SIZE textExtent(HFONT font, const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  SIZE size{};
  {
    // The inner block ends the selection, putting the old font back, before the device context is
    // released.
    const Selected selected(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The height is the font's, not the string's: a line of any letters is equally tall, and an
    // empty text has a width of 0 but still a line's height.
    size.cy = metrics.tmHeight;
  }
  ReleaseDC(nullptr, dc);
  return size;
}

}  // namespace win32ui
