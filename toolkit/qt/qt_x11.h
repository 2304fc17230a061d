// The one X11 setting the Qt widget set makes itself, kept apart: Xlib's headers define macros
// (KeyPress, FocusIn, None) that clash with Qt's names.
#pragma once

struct _XDisplay;

/// Asks the X server to send only presses while a key is held, and one release when it goes up,
/// instead of a release and a press per repeat.
void ReportHeldKeysAsPresses(_XDisplay* display);
