// Texts between the component layer (UTF-8, counted in characters) and Qt (UTF-16 QStrings),
// and wiping the QStrings that held a password.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qt {

QString ToQString(const std::string& utf8);

/// `text` as UTF-8; the intermediate bytes are wiped (the text may be a password).
std::string ToStdString(const QString& text);

/// Wipes the characters of `text` and releases it, when this is its last reference: a QString we
/// handed to Qt that may hold a password. While Qt still shares it, it is Qt's live data (the
/// shown text, the clipboard's offer) and is left alone.
void WipeString(QString& text);

/// Wipes the characters of `text` where they lie, however many share them: the buffers of a
/// widget's own copies of a password (its text, the layout of its text), read through the copies
/// the widget hands out, just before the widget frees them. Only for a widget that is going: the
/// buffers are the widget's live data until then.
void WipeSharedString(const QString& text);

/// The UTF-16 units of `text`, for the layer's counting helpers.
std::u16string_view Utf16Of(const QString& text);

}  // namespace qt
