// Icons read from .ico data. Every image is checked here; bitmap images are decoded into 32-bit
// pixels, and PNG images stay as stored, for the widget set to decode with the system's reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLResource;

/// One image of an icon: a bitmap image decoded, or a PNG image as the file stores it.
struct TIconImage {
  /// The size the bitmap's header or the PNG's header gives; the directory agrees with it.
  int Width = 0;
  int Height = 0;
  /// A bitmap image's Width * Height pixels, top row first, each 0xAARRGGBB with straight (not
  /// premultiplied) alpha: in memory on a little-endian machine, blue, green, red, alpha. Empty
  /// for a PNG image.
  std::vector<std::uint32_t> Pixels;
  /// A PNG image's bytes, whole: signature, a valid header chunk first, data, the end chunk,
  /// every chunk within the image. Its compressed data is checked only by the decoder that
  /// reads it. Empty for a bitmap image.
  std::string Png;

  bool IsPng() const { return !Png.empty(); }
};

/// A Windows icon: several images of one picture at different sizes.
class TIcon {
 public:
  /// Replaces the images with those of the .ico file `ico_file`. Throws EInvalidGraphic for a
  /// malformed file, leaving the icon unchanged; never reads past the end.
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
