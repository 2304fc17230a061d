// Native icons made from the component layer's decoded icon images.
#pragma once

#include <windows.h>

class TIcon;

namespace win32 {

/// The large and small icons a window shows, freed with it.
class WindowIcons {
 public:
  WindowIcons() = default;
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;
  ~WindowIcons() { Release(); }

  /// Gives `window` the images of `icon` that fit the system's large and small icon sizes;
  /// keeps the class icon when they cannot be made.
  void Apply(HWND window, const TIcon& icon);

 private:
  void Release();
  HICON large_ = nullptr;
  HICON small_ = nullptr;
};

}  // namespace win32
