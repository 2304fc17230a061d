// Layout rules as plain functions.
#include "toolkit/layout.h"

#include <algorithm>
#include <numeric>

namespace layout {

std::vector<TRect> DockChildren(const TRect& client, const std::vector<DockItem>& items) {
  std::vector<TRect> result(items.size());
  TRect free = client;

  auto indices_of = [&](Align align, auto key) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].align == align) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(items[a]) < key(items[b]); });
    return order;
  };

  for (std::size_t i : indices_of(Align::Top, [](const DockItem& d) { return d.bounds.Top; })) {
    const int h = std::min(items[i].size.Height, std::max(free.Height, 0));
    result[i] = {free.Left, free.Top, free.Width, h};
    free.Top += h;
    free.Height -= h;
  }
  // Largest bottom edge first: the control lowest in the definition sits lowest.
  for (std::size_t i : indices_of(Align::Bottom, [](const DockItem& d) { return -d.bounds.Bottom(); })) {
    const int h = std::min(items[i].size.Height, std::max(free.Height, 0));
    result[i] = {free.Left, free.Top + free.Height - h, free.Width, h};
    free.Height -= h;
  }
  for (std::size_t i : indices_of(Align::Left, [](const DockItem& d) { return d.bounds.Left; })) {
    const int w = std::min(items[i].size.Width, std::max(free.Width, 0));
    result[i] = {free.Left, free.Top, w, free.Height};
    free.Left += w;
    free.Width -= w;
  }
  for (std::size_t i : indices_of(Align::Right, [](const DockItem& d) {
         return -(d.bounds.Left + d.bounds.Width);
       })) {
    const int w = std::min(items[i].size.Width, std::max(free.Width, 0));
    result[i] = {free.Left + free.Width - w, free.Top, w, free.Height};
    free.Width -= w;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].align == Align::Client)
      result[i] = {free.Left, free.Top, std::max(free.Width, 0), std::max(free.Height, 0)};
    else if (items[i].align == Align::None)
      result[i] = {items[i].bounds.Left, items[i].bounds.Top, items[i].size.Width, items[i].size.Height};
  }
  return result;
}

std::vector<TRect> SpreadRows(const TRect& inner, int side, int edge,
                              const std::vector<TSize>& natural) {
  const int rows = static_cast<int>(natural.size());
  std::vector<TRect> result;
  if (rows == 0) return result;
  const int column = std::max(inner.Width - 2 * side, 0);
  const int available = std::max(inner.Height - 2 * edge, 0);
  const int needed = std::accumulate(natural.begin(), natural.end(), 0,
                                     [](int sum, const TSize& s) { return sum + s.Height; });

  std::vector<int> heights(natural.size());
  if (available >= needed) {
    // e.g. spare 4 over 3 rows: each takes ceil(4/3) = 2 while it lasts, giving 2, 2, 0.
    const int spare = available - needed;
    const int share = (spare + rows - 1) / rows;
    int left = spare;
    for (int r = 0; r < rows; ++r) {
      const int extra = std::min(share, left);
      heights[r] = natural[r].Height + extra;
      left -= extra;
    }
  } else {
    // Shrink in proportion; the rounding remainder goes to the upper rows.
    int given = 0;
    for (int r = 0; r < rows; ++r) {
      heights[r] = needed > 0 ? natural[r].Height * available / needed : 0;
      given += heights[r];
    }
    for (int r = 0; given < available && r < rows; ++r, ++given) ++heights[r];
  }

  int top = inner.Top + edge;
  for (int r = 0; r < rows; ++r) {
    const int w = std::min(natural[r].Width, column);
    const int h = std::min(natural[r].Height, heights[r]);
    result.push_back({inner.Left + side, top + (heights[r] - h) / 2, w, h});
    top += heights[r];
  }
  return result;
}

}  // namespace layout
