// What the Qt widget set does on X11 itself: the keyboard setting and the clipboard manager's
// request.
#include "toolkit/qt/qt_x11.h"

#include <X11/XKBlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qt {

void ReportHeldKeysAsPresses(_XDisplay* display) {
  Bool supported = False;
  // Where the server lacks the keyboard extension nothing changes; the layer still ignores the
  // releases Qt flags as repeats.
  XkbSetDetectableAutoRepeat(display, True, &supported);
}

namespace {

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (reply == nullptr) return XCB_WINDOW_NONE;
  const xcb_window_t owner = reply->owner;
  std::free(reply);
  return owner;
}

}  // namespace

ClipboardManagerRequest::ClipboardManagerRequest(xcb_connection_t* connection) : connection_(connection) {
  selection_ = AtomNamed(connection, "CLIPBOARD_MANAGER");
  const xcb_atom_t save_targets = AtomNamed(connection, "SAVE_TARGETS");
  // The property the manager may write its answer into; an empty one on the requestor asks it
  // to save every target the clipboard offers.
  const xcb_atom_t property = AtomNamed(connection, "KVIRLIND_CLIPBOARD_HAND_OVER");
  if (selection_ == XCB_ATOM_NONE || save_targets == XCB_ATOM_NONE || property == XCB_ATOM_NONE) return;
  if (SelectionOwner(connection, selection_) == XCB_WINDOW_NONE) return;

  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  // The answer is a SelectionNotify the manager sends to this window, which reaches the client
  // that made it whatever the window's event mask.
  xcb_convert_selection(connection, window, selection_, save_targets, property, XCB_CURRENT_TIME);
  xcb_flush(connection);
  window_ = window;
}

ClipboardManagerRequest::~ClipboardManagerRequest() {
  if (window_ == 0) return;
  xcb_destroy_window(connection_, window_);
  xcb_flush(connection_);
}

bool ClipboardManagerRequest::IsAnswer(const void* event) const {
  if (window_ == 0 || event == nullptr) return false;
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  // The high bit marks an event another client sent, as the manager sends this one.
  if ((generic->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_selection_notify_event_t*>(event);
  return notify->requestor == window_ && notify->selection == selection_;
}

}  // namespace qt
