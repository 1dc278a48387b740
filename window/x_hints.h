#pragma once

#include <optional>

#include <QPoint>

class QWindow;

// Where `window`'s frame is on X, in the screen's device pixels: `window` a
// top-level window with its native window created.
struct TXPlace {
  QPoint client;  // the client area's top-left corner
  QPoint frame;   // the window manager's frame's, by its _NET_FRAME_EXTENTS; the client's without them
  bool byFrame;   // its size hints have the window manager place it by its frame's corner (north-west
                  // gravity, as Qt sets for a window moved before it was shown), not its client area's
};

// The place of `window`; nothing where Qt does not use X, or X does not answer.
std::optional<TXPlace> PlaceOf(QWindow* window);

// On X, once Qt has resized `window` for a screen of another scale, puts it
// back at `place` (PlaceOf() before the resize), placed by the corner it was
// placed by then. Qt's resize names the client area's corner and switches
// the hints to it (static gravity), at the scale's logical pixels, which at
// scale 2 cannot name an odd device pixel. The gravity and the place go
// together in one last request: a window manager that reads a changed
// gravity only at the next move (openbox) would move it a title bar then.
// Does nothing elsewhere.
void KeepPlace(QWindow* window, const TXPlace& place);
