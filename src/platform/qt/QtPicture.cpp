/*
 * Turns an embedded resource into an image without decoding: an 8-byte header with width and
 * height, then rows of premultiplied 32-bit pixels without padding. The image normally points into
 * the resource's own memory.
 */
#include "platform/qt/QtPicture.h"

#include <QResource>
#include <cstdint>

namespace qtui {

namespace {

constexpr qint64 kHeaderBytes = 8;
constexpr std::uint32_t kLargestSide = 4096;

// Lowest byte first on any processor: the bytes 16, 1, 0, 0 give 16 + 256 = 272.
std::uint32_t littleEndian(const uchar* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

QImage embeddedPicture(const QString& name) {
  const QResource resource(QStringLiteral(":/") + name + QStringLiteral(".argb"));
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
      resource.size() < kHeaderBytes) {
    return {};
  }
  const uchar* data = resource.data();
  const std::uint32_t width = littleEndian(data);
  const std::uint32_t height = littleEndian(data + 4);
  // The size must match exactly: 2 by 3 pixels need 8 + 24 = 32 bytes. The product is taken in 64
  // bits, so it cannot overflow.
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
      resource.size() != kHeaderBytes + qint64{width} * height * 4) {
    return {};
  }
  const uchar* pixels = data + kHeaderBytes;
  const QImage picture(pixels, static_cast<int>(width), static_cast<int>(height),
                       static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32_Premultiplied);
  // Qt reads the pixels as 32-bit words: where they are not aligned so, a copy is.
  const bool aligned = reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) == 0;
  return aligned ? picture : picture.copy();
}

}  // namespace qtui
