#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWindow;
struct xcb_connection_t;

// Qt's connection to the X server, where Qt uses X and `window` has its
// native window; null elsewhere.
xcb_connection_t* ConnectionOf(const QWindow* window);

// Where a top-level window is on X, in the screen's device pixels.
struct TXPlace {
  QRect client;  // the client area
  QPoint frame;  // the top-left corner of the window manager's visible frame around it, inside the
                 // frame's border (where a move request puts it); the client area's without a frame

  bool operator==(const TXPlace&) const = default;
};

// The place of `window`, a top-level window with its native window created.
// The frame is the visible one, as Qt finds it: where the window manager sets
// _NET_FRAME_EXTENTS on the window, the client area less those (mutter's and
// metacity's frame window is larger, with invisible borders); elsewhere (twm)
// the window's ancestor just below the root. Nothing where Qt does not use X,
// or X does not answer.
std::optional<TXPlace> PlaceOf(QWindow* window);

// Whether `window`'s size hints have the window manager place it by its
// frame's corner (north-west gravity, as Qt sets for a window moved before
// it was shown) rather than by its client area's (static gravity); nothing
// where Qt does not use X.
std::optional<bool> PlacedByFrame(QWindow* window);

// On X, once Qt has resized `window` for a screen of another scale, puts its
// frame's corner (`byFrame`) or its client area's at `corner`, in device
// pixels, placed by that corner from then on. Qt's resize names the client
// area's corner and switches the hints to it (static gravity), at the
// scale's logical pixels, which at scale 2 cannot name an odd device pixel.
// The gravity and the place go together in one last request: a window
// manager that reads a changed gravity only at the next move (openbox) would
// move it a title bar then. With `size`, the client area is given that size,
// in device pixels, in the same request. Does nothing elsewhere.
void KeepPlace(QWindow* window, QPoint corner, bool byFrame, std::optional<QSize> size = std::nullopt);
