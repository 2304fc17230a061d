// The system clipboard through Qt.
#include "toolkit/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "toolkit/qt/qt_text.h"

QtClipboard::~QtClipboard() { WipeAndRelease(offered_); }

void QtClipboard::SetText(const std::string& utf8, bool secret) {
  // As for the field: we keep a reference to the text the clipboard offers and wipe it once the
  // next offer has replaced it.
  QString previous = std::move(offered_);
  offered_ = ToQString(utf8);
  QGuiApplication::clipboard()->setMimeData(TextOffer(offered_, secret), QClipboard::Clipboard);
  WipeAndRelease(previous);
}

QMimeData* TextOffer(const QString& text, bool secret) {
  auto* mime = new QMimeData;
  mime->setText(text);
  // Asks clipboard managers and history tools to neither keep nor show the text.
  if (secret) mime->setData(QString::fromLatin1(kSecretHint), QByteArrayLiteral("secret"));
  return mime;
}

bool IsSecretText(const QMimeData& mime) { return mime.hasFormat(QString::fromLatin1(kSecretHint)); }
