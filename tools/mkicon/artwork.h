// The program's icon, a padlock with a masked password on its body, drawn from simple
// shapes at any pixel size.
#pragma once

#include <cstdint>
#include <vector>

namespace mkicon {

/// Straight (not premultiplied) 8-bit RGBA pixels, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* At(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

/// Renders the icon at `size` x `size` pixels. Every shape edge is anti-aliased by
/// averaging a grid of samples inside each pixel; outside the drawing alpha is 0.
Image RenderIcon(int size);

}  // namespace mkicon
