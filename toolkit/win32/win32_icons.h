// Native icons made from the component layer's icon images: bitmap images from their pixels, PNG
// images decoded by the system.
#pragma once

#include <windows.h>

#include <vector>

class TIcon;
struct TIconImage;

namespace win32 {

/// A native icon of `image` at its own size: a bitmap image's pixels with their alpha and a mask
/// set exactly where alpha is 0, or a PNG image as the system decodes it. nullptr when the
/// system cannot make it (for a PNG, when it cannot decode it). The caller destroys it.
HICON IconOfImage(const TIconImage& image);

/// The large and small icons made for a window, which other windows may show as well: each pair
/// is kept until this goes, since a window shows an icon only as long as it exists.
class WindowIcons {
 public:
  WindowIcons() = default;
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;
  ~WindowIcons();

  /// Gives `window` the images of `icon` that fit the system's large and small icon sizes;
  /// keeps the icons it shows when either cannot be made.
  void Apply(HWND window, const TIcon& icon);

 private:
  std::vector<HICON> made_;
};

/// Gives `window` the large and small icons `from` shows, the same handles (nothing is made).
void ShowIconsOf(HWND from, HWND window);

}  // namespace win32
