// Build tool: turns a PNG into the raw picture the Qt back end embeds, so that
// the window shows it without decoding an image, or loading Qt's image
// plugins, while it starts.
//
//   picture_from_png IN.png OUT.argb
//
// OUT: width and height as 32-bit little-endian numbers, then the pixels row
// by row as premultiplied 32-bit ARGB in this machine's byte order.
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.png OUT.argb\n", argv[0]);
    return 2;
  }
  const QImage image =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  for (const auto size : {image.width(), image.height()}) {
    const auto n = static_cast<std::uint32_t>(size);
    const unsigned char le[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                 static_cast<unsigned char>(n >> 16),
                                 static_cast<unsigned char>(n >> 24)};
    out.write(reinterpret_cast<const char*>(le), 4);
  }
  for (int y = 0; y < image.height(); ++y) {
    out.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
  }
  return out ? 0 : 1;
}
