// The X11 setting of the Qt widget set.
#include "toolkit/qt/qt_x11.h"

#include <X11/XKBlib.h>

void ReportHeldKeysAsPresses(_XDisplay* display) {
  Bool supported = False;
  // Where the server lacks the keyboard extension nothing changes; the layer still ignores the
  // releases Qt flags as repeats.
  XkbSetDetectableAutoRepeat(display, True, &supported);
}
