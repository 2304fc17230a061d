// The clipboard object: the one way the program writes to the system clipboard.
#pragma once

#include <string>

class TClipboard {
 public:
  /// Replaces the whole system clipboard with `utf8` as text, marked as a secret for clipboard
  /// history, sync and managers when it is one (TNativeClipboard::SetText names the marks).
  /// Reports no failure: a clipboard that another program holds is left as it was.
  void SetAsText(const std::string& utf8, bool secret = false);
};

/// The clipboard object, made at its first use in a run.
TClipboard* Clipboard();
/// Frees the clipboard object at shutdown; the system clipboard keeps its content.
void FreeClipboard();
