// Prints the window that owns an X11 selection (0 when none does), as a clipboard manager owns
// CLIPBOARD_MANAGER. Usage: x11_selection_owner <selection name>
#include <X11/Xlib.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_selection_owner <selection name>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_selection_owner: cannot open the display\n");
    return 1;
  }
  const Window owner = XGetSelectionOwner(display, XInternAtom(display, argv[1], False));
  std::printf("0x%lx\n", owner);
  XCloseDisplay(display);
  return 0;
}
