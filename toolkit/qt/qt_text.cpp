// Texts between the component layer and Qt.
#include "toolkit/qt/qt_text.h"

#include <algorithm>

#include "toolkit/text_utils.h"

namespace qt {

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToStdString(const QString& text) {
  QByteArray bytes = text.toUtf8();
  std::string result(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // The bytes are cleared only after `result` has its own copy of them.
  std::fill(bytes.begin(), bytes.end(), '\0');
  return result;
}

void WipeString(QString& text) {
  if (text.isDetached() && !text.isEmpty())
    WipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
  text = QString();
}

void WipeSharedString(const QString& text) {
  // A text of the program's own storage (a literal) is not on the heap, and may be read-only.
  if (text.isEmpty() || !text.data_ptr().isMutable()) return;
  WipeBytes(const_cast<QChar*>(text.constData()), static_cast<std::size_t>(text.size()) * sizeof(QChar));
}

std::u16string_view Utf16Of(const QString& text) {
  // The view borrows the string's buffer, so `text` must outlive it unchanged.
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace qt
