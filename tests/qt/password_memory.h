// Searches this process's memory, on the Qt widget set, for the text the field showed: while it
// shows, once the next password has replaced it, once the field has gone (the window driver's
// searches, tests/window/window_driver.h).
#pragma once

#include <memory>

#include "tests/window/window_driver.h"

class QLineEdit;

namespace qttest {

/// The noted text (kept masked) and the blocks that held it, between the searches.
class PasswordMemory {
 public:
  PasswordMemory();
  ~PasswordMemory();
  PasswordMemory(const PasswordMemory&) = delete;
  PasswordMemory& operator=(const PasswordMemory&) = delete;

  /// Notes the text `field` shows, and the blocks that hold it: the field's text, the field's
  /// layout copy, and the clipboard's text when it holds the same.
  void Note(QLineEdit& field);
  /// While it shows: the field's and the clipboard's blocks hold it where they were noted.
  window::PasswordCopies WhileShown();
  /// Once the next password is shown: the field's and the clipboard's blocks no longer hold it,
  /// no copy in UTF-8 is left, and in UTF-16 at most Qt's own layout copy of it.
  window::PasswordCopies AfterReplaced();
  /// Once the field has gone: its text and its layout copy were wiped where they lay, and no copy
  /// in UTF-8 of the text's last characters (the key's among them) is left.
  window::PasswordCopies AfterFieldWent();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qttest
