#include "platform/qt/QtConvert.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <utility>

namespace qtui {

namespace {

// The named face where it is installed, else its metric-compatible stand-in
// where that is, else the name as it stands, for fontconfig to choose.
// Naming the stand-in spares Qt its search for a missing family's fallbacks.
QString installedFace(const QString& name) {
  static const QStringList installed = QFontDatabase::families();
  if (installed.contains(name, Qt::CaseInsensitive)) return name;
  static const std::pair<QLatin1StringView, QLatin1StringView> standIns[] = {
      {QLatin1StringView("Times New Roman"), QLatin1StringView("Liberation Serif")},
      {QLatin1StringView("Arial"), QLatin1StringView("Liberation Sans")},
      {QLatin1StringView("Courier New"), QLatin1StringView("Liberation Mono")},
  };
  for (const auto& [face, standIn] : standIns) {
    if (name.compare(face, Qt::CaseInsensitive) == 0 && installed.contains(standIn)) return standIn;
  }
  return name;
}

}  // namespace

QColor toQColor(ui::Color color) {
  if (color.isSystem()) {
    // Only the button face is used by the program; other system colours fall back to it.
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
  }
  return QColor(color.red(), color.green(), color.blue());
}

QFont toQFont(const ui::Font& font) {
  QFont q = QApplication::font();
  if (!font.name.empty()) q.setFamilies({installedFace(toQString(font.name))});
  if (font.height < 0) q.setPixelSize(-font.height);
  if (font.height > 0) q.setPixelSize(font.height);
  q.setBold(font.bold);
  q.setUnderline(font.underline);
  return q;
}

}  // namespace qtui
