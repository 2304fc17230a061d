// The system clipboard through Qt: replacing its content with a password, and wiping each
// password once the clipboard no longer offers it.
#pragma once

#include <QString>

#include <string>

class QtClipboard {
 public:
  QtClipboard() = default;
  QtClipboard(const QtClipboard&) = delete;
  QtClipboard& operator=(const QtClipboard&) = delete;
  /// Wipes the last text; call after the application (and with it the offer) is gone.
  ~QtClipboard();

  /// Replaces the clipboard's content with `utf8` as text, marked as a secret for clipboard
  /// managers.
  void SetText(const std::string& utf8);

 private:
  QString offered_;  // the text the clipboard offers now, if we set it
};
