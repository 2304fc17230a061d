// The layer's icons as Qt icons: bitmap images from their pixels, PNG images decoded by Qt's
// image reader.
#pragma once

#include <QIcon>

class TIcon;

namespace qt {

/// Every image of `icon`, each a pixmap of its own size; a PNG image Qt cannot decode is left out.
QIcon QIconOf(const TIcon& icon);

}  // namespace qt
