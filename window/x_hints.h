#pragma once

#include <optional>

#include <QRect>

class QWindow;
struct xcb_connection_t;

// Qt's connection to the X server, where Qt uses X and `window` has its
// native window; null elsewhere.
xcb_connection_t* ConnectionOf(const QWindow* window);

// The client area of `window`, a top-level window with its native window
// created, on X, in the screen's device pixels. Nothing where Qt does not use
// X, or X does not answer.
std::optional<QRect> ClientAreaOf(QWindow* window);

// Whether the window manager has `window` fullscreen, maximised or shaded,
// as its _NET_WM_STATE says on X now; false elsewhere.
bool FillsOrShades(QWindow* window);

// On X, asks for the client area of `window`, now `from`, to become `to`, in
// device pixels. Where a window manager runs (one has redirected the root's
// substructure) and `to` keeps `from`'s top-left corner, only the size is
// asked for, so that a move made meanwhile by anyone else stands. Where it
// does not, the place is named, the same way for every window manager: the
// frame's corner by North-West gravity, in EWMH's _NET_MOVERESIZE_WINDOW
// where the window manager lists that, else in a ConfigureRequest read by
// the size hints' gravity, which stay as Qt set them. Where none runs, the
// window is put at `to` itself. With `to` equal to `from`, a plain request
// for that size, which a window manager answers with where the window is
// (ICCCM), has Qt learn its size anew. Does nothing elsewhere.
void AskForSize(QWindow* window, const QRect& from, const QRect& to);
