#include "platform/qt/QtConvert.h"

#include <QApplication>
#include <QPalette>

namespace qtui {

QColor toQColor(ui::Color color) {
  if (color.isSystem()) {
    // Only the button face is used by the program; other system colours fall back to it.
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
  }
  return QColor(color.red(), color.green(), color.blue());
}

QFont toQFont(const ui::Font& font) {
  QFont q = QApplication::font();
  // Where the named face is missing, fontconfig picks its metric-compatible stand-in.
  if (!font.name.empty()) q.setFamilies({toQString(font.name)});
  if (font.height < 0) q.setPixelSize(-font.height);
  if (font.height > 0) q.setPixelSize(font.height);
  q.setBold(font.bold);
  q.setUnderline(font.underline);
  return q;
}

}  // namespace qtui
