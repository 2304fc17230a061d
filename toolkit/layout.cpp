// Layout rules as plain functions. The arithmetic runs in 64 bits and every result is clamped
// to the range of int, so that no size or spacing, however large, can overflow it.
#include "toolkit/layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace layout {

namespace {

using Wide = std::int64_t;

int Clamp(Wide v) {
  return static_cast<int>(std::clamp<Wide>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct Box {
  Wide left, top, width, height;
  TRect Rect() const { return {Clamp(left), Clamp(top), Clamp(width), Clamp(height)}; }
};

}  // namespace

std::vector<TRect> DockChildren(const TRect& client, const std::vector<DockItem>& items) {
  std::vector<TRect> result(items.size());
  Box free{client.Left, client.Top, client.Width, client.Height};

  // The children docked to one side, in order of `key`, ties in the children's order. Each goes
  // in after those with a key not above its own: a handful of children, and a stable sort would
  // add the library's merge code to the program file. One function for the four sides (the key
  // a plain function, not a template argument), so that its code is there once.
  auto indices_of = [&](Align align, Wide (*key)(const DockItem&)) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].align == align)
        order.insert(std::upper_bound(order.begin(), order.end(), key(items[i]),
                                      [&](Wide k, std::size_t b) { return k < key(items[b]); }),
                     i);
    return order;
  };
  auto height_of = [&](std::size_t i) {
    return std::clamp<Wide>(items[i].size.Height, 0, std::max<Wide>(free.height, 0));
  };
  auto width_of = [&](std::size_t i) {
    return std::clamp<Wide>(items[i].size.Width, 0, std::max<Wide>(free.width, 0));
  };

  for (std::size_t i : indices_of(Align::Top, [](const DockItem& d) { return Wide{d.bounds.Top}; })) {
    const Wide h = height_of(i);
    result[i] = Box{free.left, free.top, free.width, h}.Rect();
    free.top += h;
    free.height -= h;
  }
  // Largest bottom edge first: the control lowest in the definition sits lowest.
  for (std::size_t i :
       indices_of(Align::Bottom, [](const DockItem& d) { return -(Wide{d.bounds.Top} + d.bounds.Height); })) {
    const Wide h = height_of(i);
    result[i] = Box{free.left, free.top + free.height - h, free.width, h}.Rect();
    free.height -= h;
  }
  for (std::size_t i : indices_of(Align::Left, [](const DockItem& d) { return Wide{d.bounds.Left}; })) {
    const Wide w = width_of(i);
    result[i] = Box{free.left, free.top, w, free.height}.Rect();
    free.left += w;
    free.width -= w;
  }
  for (std::size_t i :
       indices_of(Align::Right, [](const DockItem& d) { return -(Wide{d.bounds.Left} + d.bounds.Width); })) {
    const Wide w = width_of(i);
    result[i] = Box{free.left + free.width - w, free.top, w, free.height}.Rect();
    free.width -= w;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].align == Align::Client)
      result[i] = Box{free.left, free.top, std::max<Wide>(free.width, 0), std::max<Wide>(free.height, 0)}.Rect();
    else if (items[i].align == Align::None)
      result[i] = {items[i].bounds.Left, items[i].bounds.Top, items[i].size.Width, items[i].size.Height};
  }
  return result;
}

std::vector<TRect> SpreadRows(const TRect& inner, int side, int edge, const std::vector<TSize>& natural) {
  const Wide rows = static_cast<Wide>(natural.size());
  std::vector<TRect> result;
  if (rows == 0) return result;
  const Wide column = std::max<Wide>(Wide{inner.Width} - 2 * Wide{side}, 0);
  const Wide available = std::max<Wide>(Wide{inner.Height} - 2 * Wide{edge}, 0);
  std::vector<Wide> natural_height(natural.size());
  Wide needed = 0;
  for (std::size_t r = 0; r < natural.size(); ++r) needed += natural_height[r] = std::max(natural[r].Height, 0);

  std::vector<Wide> heights(natural.size());
  if (available >= needed) {
    // e.g. spare 4 over 3 rows: each takes ceil(4/3) = 2 while it lasts, giving 2, 2, 0.
    const Wide spare = available - needed;
    const Wide share = (spare + rows - 1) / rows;
    Wide left = spare;
    for (std::size_t r = 0; r < heights.size(); ++r) {
      const Wide extra = std::min(share, left);
      heights[r] = natural_height[r] + extra;
      left -= extra;
    }
  } else {
    // Shrink in proportion; the rounding remainder goes to the upper rows. (Both factors are
    // below 2^33 here, so the product fits in 64 bits.)
    Wide given = 0;
    for (std::size_t r = 0; r < heights.size(); ++r) {
      heights[r] = needed > 0 ? natural_height[r] * available / needed : 0;
      given += heights[r];
    }
    for (std::size_t r = 0; given < available && r < heights.size(); ++r, ++given) ++heights[r];
  }

  Wide top = Wide{inner.Top} + edge;
  for (std::size_t r = 0; r < heights.size(); ++r) {
    const Wide w = std::clamp<Wide>(natural[r].Width, 0, column);
    const Wide h = std::min(natural_height[r], heights[r]);
    result.push_back(Box{Wide{inner.Left} + side, top + (heights[r] - h) / 2, w, h}.Rect());
    top += heights[r];
  }
  return result;
}

}  // namespace layout
