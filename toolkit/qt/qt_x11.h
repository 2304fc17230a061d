// What the Qt widget set does on X11 itself, kept apart: Xlib's headers define macros (KeyPress,
// FocusIn, None) that clash with Qt's names. One setting of the keyboard, and the request that
// hands the clipboard to the session's clipboard manager.
#pragma once

#include <cstdint>

struct _XDisplay;
struct xcb_connection_t;

namespace qt {

/// Asks the X server to send only presses while a key is held, and one release when it goes up,
/// instead of a release and a press per repeat.
void ReportHeldKeysAsPresses(_XDisplay* display);

/// Asks the session's clipboard manager (the owner of the CLIPBOARD_MANAGER selection, as
/// freedesktop.org's clipboard manager convention has it) to take over what the program offers
/// on the clipboard: a SAVE_TARGETS conversion, every target saved, answered to a window of its
/// own. The manager then reads the clipboard from the program, which must go on answering it.
class ClipboardManagerRequest {
 public:
  /// Sends the request on `connection` if a clipboard manager runs; nothing otherwise.
  explicit ClipboardManagerRequest(xcb_connection_t* connection);
  ClipboardManagerRequest(const ClipboardManagerRequest&) = delete;
  ClipboardManagerRequest& operator=(const ClipboardManagerRequest&) = delete;
  /// Destroys the window the answer goes to: a manager still reading gives up.
  ~ClipboardManagerRequest();

  /// Whether a manager runs and the request went to it.
  bool Sent() const { return window_ != 0; }
  /// Whether `event` (an `xcb_generic_event_t` of the same connection) is the manager's answer:
  /// it has taken the clipboard over, or refused to.
  bool IsAnswer(const void* event) const;

 private:
  xcb_connection_t* connection_;
  std::uint32_t window_ = 0;     // the requestor window, once the request is sent
  std::uint32_t selection_ = 0;  // the atom CLIPBOARD_MANAGER
};

}  // namespace qt
