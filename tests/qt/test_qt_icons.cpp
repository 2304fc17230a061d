// The Qt widget set's icons: bitmap images from the layer's pixels, PNG images decoded by Qt's
// image reader, and a PNG image that does not decode left out.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <string>

#include "app/main_icon.h"
#include "tests/icon_files.h"
#include "tests/test_files.h"
#include "toolkit/icon.h"
#include "toolkit/qt/qt_icons.h"

using qt::QIconOf;

namespace {

// Joins the pieces of MainIconPieces() in order into one string, the whole icon file that both
// tests load or cut images from.
std::string ProgramIconFile() {
  std::string file;
  for (std::string_view piece : MainIconPieces()) file.append(piece);
  return file;
}

// The renderer's image of `size` pixels, premultiplied, as both sides are compared.
QImage Rendered(int size) {
  const QString path =
      QString::fromStdString(TestPath("KVIRLIND_ICON_DIR") + "/kvirlind-" + std::to_string(size) + ".png");
  // A file that is missing or fails to decode gives a null image of size 0x0, which
  // DifferingPixels reports as -1 against a real pixmap.
  return QImage(path, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Counts the positions whose colours differ. Images of unequal size give -1, so a caller expecting
// 0 fails and no pixel is read out of range.
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

class QtIcons : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QGuiApplication keeps references to argc and argv, so they must outlive this function; hence
    // the statics.
    static int argc = 1;
    static char name[] = "test_qt_icons";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }
};

TEST_F(QtIcons, EveryImageOfTheProgramIconShowsAsRendered) {
  TIcon icon;
  icon.LoadFromBytes(ProgramIconFile());
  // Makes sure the PNG path is exercised too, not only bitmaps.
  ASSERT_TRUE(icon.Images()[0].IsPng());
  const QIcon native = QIconOf(icon);
  const QList<QSize> sizes = native.availableSizes();
  // Six entries, with each of the six distinct sizes found below, leave no room for an extra or
  // repeated size.
  ASSERT_EQ(sizes.size(), 6);
  for (int size : {256, 128, 64, 48, 32, 16}) {
    SCOPED_TRACE(std::to_string(size) + " px");
    ASSERT_TRUE(sizes.contains(QSize(size, size)));
    const QImage shown =
        native.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(DifferingPixels(shown, Rendered(size)), 0);
  }
}

TEST_F(QtIcons, APngImageThatDoesNotDecodeIsLeftOut) {
  const std::string file = ProgramIconFile();
  const std::string damaged = icon_files::WithDamagedData(icon_files::ImageData(file, 0));
  TIcon alone;
  alone.LoadFromBytes(icon_files::OneImageIco(damaged, 256));
  EXPECT_TRUE(QIconOf(alone).availableSizes().isEmpty());
  // Beside a bitmap image that shows.
  TIcon mixed;
  mixed.LoadFromBytes(icon_files::IcoOf({{damaged, 256}, {icon_files::ImageData(file, 5), 16}}));
  // Loading keeps the damaged image, so it is QIconOf that leaves it out, and only the 16 pixel
  // size remains.
  ASSERT_EQ(mixed.Images().size(), 2u);
  EXPECT_EQ(QIconOf(mixed).availableSizes(), QList<QSize>{QSize(16, 16)});
}

}  // namespace
