// Layout rules as plain functions: docking of a window's children and the rows of a radio
// group. The widget sets only measure controls and place them where these functions say.
#pragma once

#include <vector>

#include "toolkit/geometry.h"

namespace layout {

enum class Align { None, Top, Bottom, Left, Right, Client };

struct DockItem {
  Align align = Align::None;
  TRect bounds;  // the bounds last set explicitly (from the stored definition)
  TSize size;    // the size the control takes now: its own, or its content's where it sizes itself
};

/// Places docked children in `client`: top-docked by their top edge, bottom-docked by their
/// bottom edge (largest first), then left and right likewise, each at the full length of the
/// space still free and with its own thickness, without gaps; client-filling ones take what is
/// left. Ties keep the children's order. Undocked children keep their bounds.
std::vector<TRect> DockChildren(const TRect& client, const std::vector<DockItem>& items);

/// Rows of a single-column group of items inside `inner` (coordinates of the inner area):
/// margins `side` left and right and `edge` above the first and below the last row. Spare
/// height is handed out from the top, each row taking ceil(spare / rows) or what is left; too
/// little height shrinks the rows in proportion to their natural heights. Each item keeps its
/// natural size (cut to its cell), sits at the left and is centred vertically in its row.
std::vector<TRect> SpreadRows(const TRect& inner, int side, int edge, const std::vector<TSize>& natural);

}  // namespace layout
