// Fuzz target: .ico data read by TIcon, and an icon that loads turned into the native
// application icon (Qt, offscreen, whose image reader decodes the PNG images). Only EInvalidGraphic may come out, and a
// refused file leaves the icon as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "toolkit/exceptions.h"
#include "toolkit/icon.h"
#include "toolkit/native_application.h"

namespace {

// A 1x1 bitmap icon image of 32 bits: the icon every input starts from.
constexpr std::string_view kStartIcon(
    "\0\0\1\0\1\0"                                          // header: one image
    "\1\1\0\0\1\0\x20\0\x30\0\0\0\x16\0\0\0"                // 1x1, 48 bytes at 22
    "\x28\0\0\0\1\0\0\0\2\0\0\0\1\0\x20\0\0\0\0\0\0\0\0\0"  // BITMAPINFOHEADER
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    "\x11\x22\x33\x44"  // the pixel, with alpha
    "\0\0\0\0",         // its mask row
    22 + 48);

bool SameImages(const TIcon& a, const TIcon& b) {
  if (a.Images().size() != b.Images().size()) return false;
  for (std::size_t i = 0; i < a.Images().size(); ++i) {
    const TIconImage &x = a.Images()[i], &y = b.Images()[i];
    if (x.Width != y.Width || x.Height != y.Height || x.Png != y.Png || x.Pixels != y.Pixels) return false;
  }
  return true;
}

TIcon& StartIcon() {
  static TIcon* icon = [] {
    auto* loaded = new TIcon;
    loaded->LoadFromBytes(kStartIcon);
    return loaded;
  }();
  return *icon;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartOffscreenApplication();
  StartIcon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TIcon icon = StartIcon();
  try {
    icon.LoadFromBytes(fuzz::Bytes(data, size));
  } catch (const EInvalidGraphic&) {
    fuzz::Check(SameImages(icon, StartIcon()), "a refused file changed the icon");
    return 0;
  } catch (...) {
    fuzz::Unexpected("TIcon::LoadFromBytes");
  }
  fuzz::Check(!icon.Empty(), "a file that loads gave no image");
  for (const TIconImage& image : icon.Images()) {
    fuzz::Check(image.Width > 0 && image.Height > 0, "an image has no size");
    // A bitmap image arrives as its pixels, a PNG image as its bytes only.
    const std::size_t pixels = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
    fuzz::Check(image.IsPng() ? image.Pixels.empty() : image.Pixels.size() == pixels,
                "an image's pixels do not fill its size");
  }
  const int best = icon.BestFit(32);
  fuzz::Check(best >= 0 && static_cast<std::size_t>(best) < icon.Images().size(), "BestFit chose no image");
  try {
    NativeApplication().SetIcon(icon);
  } catch (...) {
    fuzz::Unexpected("AppSetIcon");
  }
  return 0;
}
