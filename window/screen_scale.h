#pragma once

#include <functional>

class QWidget;

// Has `window`, a top-level widget, follow the scale of its screen: once it
// has settled on a screen of another device pixel ratio (100 ms after Qt last
// said it moved to another screen), its size limits are cleared and
// `relayOut` is called to lay it out again at the new scale and set its
// limits anew. Qt keeps the limits and the native size from the old scale;
// limits set anew are sent at the new one. On X it stays where it was, to the
// device pixel, placed by the corner it was placed by before its first
// layout (KeepPlace()): the main window by its frame's, the failure box by
// its client area's, as Qt placed each. The watch lives as long as `window`.
void FollowScreenScale(QWidget* window, std::function<void()> relayOut);
