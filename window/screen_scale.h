#pragma once

#include <functional>

class QWidget;

// Has `window`, a top-level widget, follow the scale of its screen: each time
// it has moved to another screen, once Qt has moved it there, its size limits
// are cleared and `relayOut` is called to lay it out again at that screen's
// scale and set its limits anew. Qt keeps the limits and the native size from
// the old scale; limits set anew are sent at the new one. On X it stays
// placed by its frame's corner (KeepPlacedByFrame()). The watch lives as long
// as `window`.
void FollowScreenScale(QWidget* window, std::function<void()> relayOut);
