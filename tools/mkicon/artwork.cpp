// Icon artwork. Shapes are signed distance functions (negative inside) in pixel units;
// at each sample point the layers containing it are composited back to front, and a pixel
// is the average of its samples, so edges get their area coverage up to the sample grid.
#include "tools/mkicon/artwork.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace mkicon {
namespace {

struct Vec {
  double x, y;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

using Shape = std::function<double(Vec)>;

struct Colour {
  std::uint8_t r, g, b;
};

constexpr Colour Rgb(std::uint32_t hex) {
  return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
          static_cast<std::uint8_t>(hex)};
}

Shape RoundRect(double left, double top, double right, double bottom, double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hw = (right - left) / 2 - radius, hh = (bottom - top) / 2 - radius;
  return [=](Vec p) {
    double qx = std::abs(p.x - cx) - hw, qy = std::abs(p.y - cy) - hh;
    double outside = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
  };
}

Shape Circle(Vec centre, double radius) {
  return [=](Vec p) { return Length(p - centre) - radius; };
}

double SegmentDistance(Vec p, Vec a, Vec b) {
  Vec ab = b - a, ap = p - a;
  double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
  return Length({ap.x - t * ab.x, ap.y - t * ab.y});
}

// A stroke of width `width` along a padlock shackle: the upper half of a circle of radius
// `radius` about `centre`, continued straight down to `leg_bottom` on both sides.
Shape Shackle(Vec centre, double radius, double leg_bottom, double width) {
  return [=](Vec p) {
    double d = std::min(SegmentDistance(p, {centre.x - radius, centre.y}, {centre.x - radius, leg_bottom}),
                        SegmentDistance(p, {centre.x + radius, centre.y}, {centre.x + radius, leg_bottom}));
    if (p.y <= centre.y) d = std::min(d, std::abs(Length(p - centre) - radius));
    return d - width / 2;
  };
}

// A six-armed asterisk: three rounded bars through `centre`.
Shape Asterisk(Vec centre, double arm, double width) {
  return [=](Vec p) {
    double d = 1e9;
    // Directions at 90, 210 and 330 degrees; written out so no library trigonometry is involved.
    const double h = std::sqrt(3.0) / 2;
    for (Vec dir : {Vec{0, 1}, Vec{h, 0.5}, Vec{-h, 0.5}}) {
      Vec u{dir.x * arm, dir.y * arm};
      d = std::min(d, SegmentDistance(p, {centre.x - u.x, centre.y - u.y},
                                      {centre.x + u.x, centre.y + u.y}));
    }
    return d - width / 2;
  };
}

Shape Grow(Shape s, double by) {
  return [=](Vec p) { return s(p) - by; };
}

using Paint = std::function<Colour(Vec)>;

struct Layer {
  Shape shape;
  Paint paint;
  std::function<double(Vec)> opacity = {};  // empty: opaque
};

Paint Flat(Colour c) {
  return [=](Vec) { return c; };
}

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// From `a` at height y0 to `b` at height y1.
Paint VerticalGradient(Colour a, Colour b, double y0, double y1) {
  return [=](Vec p) { return Mix(a, b, (p.y - y0) / (y1 - y0)); };
}

// Shading of the shackle as a round bar lit from the upper left and in front. Across the
// bar the surface normal turns from the path's inner side to its outer side; the light
// falling on it decides between the dark and the light colour.
Paint ShackleShading(Vec centre, double radius, double width, Colour dark, Colour light) {
  return [=](Vec p) {
    double t;       // position across the bar, -1 inner side .. +1 outer side
    Vec outward;    // direction of the outer side in the picture plane
    if (p.y <= centre.y) {
      const double d = Length(p - centre);
      t = (d - radius) / (width / 2);
      outward = d > 0 ? Vec{(p.x - centre.x) / d, (p.y - centre.y) / d} : Vec{0, -1};
    } else if (p.x < centre.x) {
      t = (centre.x - radius - p.x) / (width / 2);
      outward = {-1, 0};
    } else {
      t = (p.x - centre.x - radius) / (width / 2);
      outward = {1, 0};
    }
    t = std::clamp(t, -1.0, 1.0);
    const double nz = std::sqrt(1 - t * t);
    // Light direction (-0.45, -0.55, 0.70), nearly unit length.
    const double lit = t * (outward.x * -0.45 + outward.y * -0.55) + nz * 0.70;
    return Mix(dark, light, 0.15 + 0.85 * lit * lit);
  };
}

// Palette: a warm brass body, a steel shackle, a white field with dark marks.
constexpr Colour kBodyEdge = Rgb(0x6B4300);
constexpr Colour kBody = Rgb(0xF6B92B);
constexpr Colour kBodyTop = Rgb(0xFFD45C);
constexpr Colour kBodyBottom = Rgb(0xE3920C);
constexpr Colour kSteelEdge = Rgb(0x37414F);
constexpr Colour kSteel = Rgb(0xA9B4C2);
constexpr Colour kSteelSmall = Rgb(0x5B6778);
constexpr Colour kSteelDark = Rgb(0x7A8696);
constexpr Colour kSteelLight = Rgb(0xF0F4F8);
constexpr Colour kField = Rgb(0xFFFFFF);
constexpr Colour kMark = Rgb(0x25303C);

// The drawing, back to front, for an icon of `size` pixels. The two smallest sizes are
// laid out on whole pixels so that their edges stay sharp.
std::vector<Layer> Scene(int size) {
  std::vector<Layer> layers;
  if (size == 16) {
    // A plain shackle, the body with a one-pixel edge and three dots.
    layers.push_back({Shackle({8, 6}, 3, 8, 2), Flat(kSteelSmall)});
    auto body = RoundRect(1, 7, 15, 15, 1.5);
    layers.push_back({body, Flat(kBodyEdge)});
    layers.push_back({Grow(body, -1), Flat(kBody)});
    for (double x : {5.0, 8.0, 11.0}) layers.push_back({Circle({x, 11}, 1.15), Flat(kMark)});
    return layers;
  }
  if (size == 32) {
    auto shackle = Shackle({16, 11}, 6, 15, 4);
    layers.push_back({shackle, Flat(kSteelEdge)});
    layers.push_back({Grow(shackle, -1), Flat(kSteel)});
    auto body = RoundRect(4, 13, 28, 29, 3);
    layers.push_back({body, Flat(kBodyEdge)});
    layers.push_back({Grow(body, -1), Flat(kBody)});
    auto field = RoundRect(6, 17, 26, 25, 2);
    layers.push_back({field, Flat(kBodyEdge)});
    layers.push_back({Grow(field, -1), Flat(kField)});
    for (double x : {11.0, 16.0, 21.0}) layers.push_back({Circle({x, 21}, 2.1), Flat(kMark)});
    return layers;
  }
  const double s = size;
  if (size >= 64) {
    // A soft shadow under the body.
    const double blur = 0.035 * s, drop = 0.025 * s;
    auto below = RoundRect(0.13 * s, 0.46 * s + drop, 0.87 * s, 0.93 * s + drop, 0.10 * s);
    layers.push_back({Grow(below, blur), Flat(Rgb(0x000000)), [=](Vec p) {
                        const double u = std::clamp((blur - below(p)) / (2 * blur), 0.0, 1.0);
                        return 0.30 * u * u * (3 - 2 * u);
                      }});
  }
  // Edge width in pixels: thin but never under one pixel.
  const double edge = std::max(1.0, s / 42);
  const Vec centre{0.5 * s, 0.40 * s};
  const double radius = 0.215 * s;
  const double shackle_width = 0.12 * s;
  auto shackle = Shackle(centre, radius, 0.62 * s, shackle_width);
  layers.push_back({shackle, Flat(kSteelEdge)});
  layers.push_back({Grow(shackle, -edge),
                    ShackleShading(centre, radius, shackle_width - 2 * edge, kSteelDark, kSteelLight)});

  const double top = 0.44 * s, bottom = 0.93 * s;
  auto body = RoundRect(0.12 * s, top, 0.88 * s, bottom, 0.10 * s);
  layers.push_back({body, Flat(kBodyEdge)});
  layers.push_back({Grow(body, -edge), VerticalGradient(kBodyTop, kBodyBottom, top, bottom)});

  // The field holding the masked password.
  auto field = RoundRect(0.20 * s, 0.575 * s, 0.80 * s, 0.805 * s, 0.05 * s);
  layers.push_back({field, Flat(kBodyEdge)});
  layers.push_back({Grow(field, -edge * 0.8), Flat(kField)});
  const double cy = 0.69 * s;
  for (double x : {0.335, 0.5, 0.665}) {
    if (size >= 64)
      layers.push_back({Asterisk({x * s, cy}, 0.068 * s, 0.034 * s), Flat(kMark)});
    else  // too few pixels for the arms: dots
      layers.push_back({Circle({x * s, cy}, 0.058 * s), Flat(kMark)});
  }
  return layers;
}

}  // namespace

Image RenderIcon(int size) {
  const std::vector<Layer> layers = Scene(size);
  const int grid = size <= 64 ? 16 : 8;  // samples per pixel along each axis
  Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Sums of premultiplied colour and of alpha over all samples.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < grid; ++sy) {
        for (int sx = 0; sx < grid; ++sx) {
          Vec p{x + (sx + 0.5) / grid, y + (sy + 0.5) / grid};
          // Composite the layers containing the sample, back to front (premultiplied).
          double sr = 0, sg = 0, sb = 0, sa = 0;
          for (const Layer& layer : layers) {
            if (layer.shape(p) > 0) continue;
            const double o = layer.opacity ? layer.opacity(p) : 1.0;
            const Colour c = layer.paint(p);
            sr = c.r * o + sr * (1 - o);
            sg = c.g * o + sg * (1 - o);
            sb = c.b * o + sb * (1 - o);
            sa = o + sa * (1 - o);
          }
          r += sr;
          g += sg;
          b += sb;
          a += sa;
        }
      }
      std::uint8_t* px = image.At(x, y);
      const int alpha = static_cast<int>(std::lround(255.0 * a / (grid * grid)));
      if (alpha == 0) continue;
      px[0] = static_cast<std::uint8_t>(std::lround(r / a));
      px[1] = static_cast<std::uint8_t>(std::lround(g / a));
      px[2] = static_cast<std::uint8_t>(std::lround(b / a));
      px[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return image;
}

}  // namespace mkicon
