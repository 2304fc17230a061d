// Icons read from .ico data: every image decoded once, here, into 32-bit pixels that a widget
// set turns into its native icon without reading any file format itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct TLResource;

/// One image of an icon, decoded.
struct TIconImage {
  int Width = 0;
  int Height = 0;
  /// Width * Height pixels, top row first, each 0xAARRGGBB with straight (not premultiplied)
  /// alpha: in memory on a little-endian machine, blue, green, red, alpha.
  std::vector<std::uint32_t> Pixels;
  /// True when the file stored this image as PNG, false for a bitmap icon image.
  bool IsPng = false;
};

/// A Windows icon: several images of one picture at different sizes.
class TIcon {
 public:
  /// Replaces the images with those of the .ico file `ico_file`, decoded. Throws
  /// EInvalidGraphic for a malformed file, leaving the icon unchanged; never reads past the end.
  void LoadFromBytes(std::string_view ico_file);

  /// Loads an icon resource; its type must be "ICO" or "ICON" in any letter case.
  void LoadFromResourceEntry(const TLResource& entry);

  /// Loads the entry called `name` (any letter case) of the process's resource list.
  void LoadFromResourceList(std::string_view name);

  bool Empty() const { return images_.empty(); }
  const std::vector<TIconImage>& Images() const { return images_; }

  /// The index of the image that best fills a square of `size` pixels: the smallest image
  /// at least that large, else the largest; the first of equal ones; -1 when empty.
  int BestFit(int size) const;

 private:
  std::vector<TIconImage> images_;
};
