/*
 * Checks that an embedded picture loads with the expected size and transparency, sampled at a
 * corner and at the centre, and that names without a usable picture give a null image.
 */
#include <gtest/gtest.h>
#include <QColor>
#include <QImage>

#include "platform/qt/QtPicture.h"

namespace {

TEST(EmbeddedPicture, TheLogoShowsFromItsRawPixels) {
  const QImage logo = qtui::embeddedPicture(QStringLiteral("logo"));
  ASSERT_FALSE(logo.isNull());
  EXPECT_EQ(logo.size(), QSize(150, 150));
  EXPECT_EQ(logo.pixelColor(0, 0).alpha(), 0) << "the corner is transparent";
  EXPECT_EQ(logo.pixelColor(75, 75).alpha(), 255) << "the figure is opaque";
}

TEST(EmbeddedPicture, MissingOrMalformedPicturesAreNull) {
  for (const char* name : {"no-such-picture", "short", "huge"}) {
    EXPECT_TRUE(qtui::embeddedPicture(QString::fromLatin1(name)).isNull()) << name;
  }
}

}  // namespace
