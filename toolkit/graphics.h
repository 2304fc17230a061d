// Pictures of the component layer that need no platform: icons read from .ico data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resources.h"

/// One image of an icon. Data holds the image's bytes exactly as stored in the file: a
/// PNG file when IsPng, else a BMP icon image (BITMAPINFOHEADER with doubled height,
/// colour rows, AND mask).
struct TIconImage {
  int Width;
  int Height;
  bool IsPng;
  std::string Data;
};

/// A Windows icon: several images of one picture at different sizes.
class TIcon {
 public:
  /// Replaces the images with those of the .ico file `ico_file`. Throws EInvalidGraphic
  /// for a malformed file, leaving the icon unchanged; never reads past the end.
  void LoadFromBytes(std::string_view ico_file);

  /// Loads an icon resource; its type must be "ICO" or "ICON" in any letter case.
  void LoadFromResourceEntry(const TLResource& entry);

  /// Loads the entry called `name` (any letter case) of LazarusResources().
  void LoadFromLazarusResource(std::string_view name);

  bool Empty() const { return images_.empty(); }
  const std::vector<TIconImage>& Images() const { return images_; }

  /// The index of the image that best fills a square of `size` pixels: the smallest image
  /// at least that large, else the largest; the first of equal ones; -1 when empty.
  int BestFit(int size) const;

 private:
  std::vector<TIconImage> images_;
};
