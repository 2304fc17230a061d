// The layer's icons as Qt icons.
#include "toolkit/qt/qt_icons.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <cstring>

#include "toolkit/icon.h"

namespace qt {

namespace {

// One image as a Qt image; a null image when it is a PNG that Qt cannot decode.
QImage ImageOf(const TIconImage& image) {
  if (image.IsPng()) {
    QImage decoded;
    decoded.loadFromData(reinterpret_cast<const uchar*>(image.Png.data()), static_cast<int>(image.Png.size()), "PNG");
    return decoded;
  }
  // The layer's pixels are ARGB32 words, top row first.
  QImage result(image.Width, image.Height, QImage::Format_ARGB32);
  const auto row = static_cast<std::size_t>(image.Width) * sizeof(std::uint32_t);
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(result.scanLine(y),
                image.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width), row);
  return result;
}

}  // namespace

QIcon QIconOf(const TIcon& icon) {
  QIcon result;
  // A null pixmap, of a PNG image that did not decode, adds nothing.
  for (const auto& image : icon.Images()) result.addPixmap(QPixmap::fromImage(ImageOf(image)));
  return result;
}

}  // namespace qt
