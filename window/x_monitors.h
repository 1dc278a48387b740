#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

class QWindow;

// The device geometry of the X monitor (RandR's) whose top-left corner is
// `corner`, on `window`'s screen: as the device has it, where Qt's logical
// screen size, rounded, times the scale may miss a pixel (1000 / 1.75 is
// 571.4, and 571 x 1.75 is 999). Nothing where Qt does not use X, the server
// has no RandR monitors, or none is there.
std::optional<QRect> DeviceGeometryOf(QWindow* window, QPoint corner);
