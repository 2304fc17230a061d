// The direct click on Qt: the main window's QLineEdit, and the clipboard given the text with
// the hint that asks clipboard managers to neither keep nor show it.
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QString>
#include <QWidget>
#include <string>

#include "bench/direct_field.h"

namespace {
QLineEdit* field = nullptr;
}  // namespace

bool DirectFieldFind() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && (field = window->findChild<QLineEdit*>()) != nullptr) return true;
  return false;
}

void DirectFieldSetText(const std::string& utf8) {
  field->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void DirectFieldSelectAll() { field->selectAll(); }

void DirectCopy(const std::string& utf8) {
  auto* mime = new QMimeData;
  mime->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
  QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}
