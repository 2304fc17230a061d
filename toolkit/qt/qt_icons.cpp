// The layer's decoded icons as Qt icons.
#include "toolkit/qt/qt_icons.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <cstring>

#include "toolkit/icon.h"

namespace {

// One decoded image as a Qt image: the layer's pixels are ARGB32 words, top row first.
QImage ImageOf(const TIconImage& image) {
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
  for (const auto& image : icon.Images()) result.addPixmap(QPixmap::fromImage(ImageOf(image)));
  return result;
}
