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

// On X, asks for the client area of `window`, now `from`, to become `to`, in
// device pixels. `to` keeps `from`'s left or right edge, and its top or
// bottom one. Where a window manager runs, no place is named, so that a move
// made meanwhile by anyone else stands: the window manager is told which
// corner to keep by the gravity of EWMH's _NET_MOVERESIZE_WINDOW where it
// lists that (its own gravity for the top-left corner), or else by the size
// hints' gravity with a request that carries the size only. Openbox keeps a
// corner other than the top-left only with the place named, and is given
// it. Where none runs, the window is put at `to` itself. With `to` equal to
// `from`, a plain request for that size, which a window manager answers
// with where the window is (ICCCM), has Qt learn its size anew. Does
// nothing elsewhere.
void AskForSize(QWindow* window, const QRect& from, const QRect& to);
