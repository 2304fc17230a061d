// The system clipboard through Qt.
#include "toolkit/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "toolkit/qt/qt_text.h"

QtClipboard::~QtClipboard() { WipeAndRelease(offered_); }

void QtClipboard::SetText(const std::string& utf8) {
  // As for the field: we keep a reference to the text the clipboard offers and wipe it once the
  // next offer has replaced it.
  QString previous = std::move(offered_);
  offered_ = ToQString(utf8);
  auto* mime = new QMimeData;
  mime->setText(offered_);
  // Asks clipboard managers and history tools to neither keep nor show the text.
  mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
  QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
  WipeAndRelease(previous);
}
