#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "ui/Graphics.h"

namespace qtui {

inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// System colours resolve against the application palette.
QColor toQColor(ui::Color color);

// A negative height is the character height in pixels, which is Qt's pixel size.
QFont toQFont(const ui::Font& font);

}  // namespace qtui
