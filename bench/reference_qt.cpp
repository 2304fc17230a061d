// The main window written directly with Qt widgets, as the start-up and memory reference: the
// same five controls with their texts at their designed places and the icon set as the program
// sets it: every image of the icon file read once and made into the application's icon, which
// the window shows as its own, nothing else. Built with REFERENCE_EMPTY it is only an empty window of the same
// size and title, the floor. Built with REFERENCE_PHASES it times, in the process, readying (the
// application object, the application icon read and set; of it, the icon alone), building the
// window (the window and its controls with their texts and places) and showing it, as
// bench_startup_phases times the program's, prints
//   build_us <n> show_us <n> ready_us <n> icon_us <n>
// and exits without running the event loop.
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <string_view>

#include "app/main_icon.h"

#ifdef REFERENCE_PHASES
#include <chrono>
#include <cstdio>
#endif

#ifndef REFERENCE_EMPTY
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#endif

namespace {
// Every image of the embedded icon file, read by Qt's own icon reader.
QList<QImage> EmbeddedIconImages() {
  QByteArray file;
  for (const auto piece : MainIconPieces()) file.append(piece.data(), static_cast<qsizetype>(piece.size()));
  QBuffer buffer(&file);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  QList<QImage> images;
  const int count = reader.imageCount();
  for (int i = 0; i < count && reader.jumpToImage(i); ++i) images.append(reader.read());
  return images;
}

QIcon IconOf(const QList<QImage>& images) {
  QIcon icon;
  for (const auto& image : images) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}
}  // namespace

int main(int argc, char** argv) {
#ifdef REFERENCE_PHASES
  using Clock = std::chrono::steady_clock;
  const auto readying = Clock::now();
#endif
  QApplication app(argc, argv);
#ifdef REFERENCE_PHASES
  const auto icons = Clock::now();
#endif
  const QList<QImage> icon_images = EmbeddedIconImages();
  QApplication::setWindowIcon(IconOf(icon_images));
#ifdef REFERENCE_PHASES
  const auto building = Clock::now();
#endif
  QWidget window(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint);
  window.setWindowTitle(QString::fromUtf8("Квирлинд"));
  window.setFixedSize(359, 221);
  window.move(361, 236);
#ifndef REFERENCE_EMPTY
  auto* group = new QGroupBox(QString::fromUtf8("Сколько символов будет в пароле?"), &window);
  group->setGeometry(0, 0, 359, 132);
  const char* items[] = {"от 6 до 8 символов", "от 8 до 15 символов", "от 16 до 24 символов"};
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(items[i]), group);
    item->setGeometry(8, 22 + i * 35, 343, 35);
    item->setChecked(i == 0);
  }
  (new QCheckBox(QString::fromUtf8("Скопировать в буфер обмена"), &window))->setGeometry(0, 132, 359, 21);
  (new QPushButton(QString::fromUtf8("Абракадабра, создайся пароль!"), &window))->setGeometry(0, 153, 359, 25);
  auto* field = new QLineEdit(QString::fromUtf8("[Тут будет Ваш пароль]"), &window);
  field->setGeometry(0, 178, 359, 25);
  // Kept from input methods, as the program's field must be.
  field->setAttribute(Qt::WA_InputMethodEnabled, false);
  field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  field->setFocus();  // the first focus, as in the program
  (new QLabel(QString::fromUtf8(KVIRLIND_MAKER_URL), &window))->setGeometry(0, 203, 359, 18);
#endif
#ifdef REFERENCE_PHASES
  const auto showing = Clock::now();
#endif
  window.show();
#ifdef REFERENCE_PHASES
  const auto shown = Clock::now();
  const auto micro = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
  };
  std::printf("build_us %.0f show_us %.0f ready_us %.0f icon_us %.0f\n", micro(building, showing),
              micro(showing, shown), micro(readying, building), micro(icons, building));
  return 0;
#else
  return QApplication::exec();
#endif
}
