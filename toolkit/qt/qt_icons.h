// The layer's decoded icons as Qt icons.
#pragma once

#include <QIcon>

class TIcon;

/// Every image of `icon`, each a pixmap of its own size.
QIcon QIconOf(const TIcon& icon);
