#pragma once

#include <QImage>
#include <QString>

namespace qtui {

// A picture embedded by the build as raw pixels (see tools/picture_from_png.cpp),
// shown straight from the program's own memory; null if it is missing or its
// sizes do not add up.
QImage embeddedPicture(const QString& name);

}  // namespace qtui
