#pragma once

class QWindow;

// On X, has the window manager place `window`, a top-level window with its
// native window created, by its frame's corner again (north-west gravity in
// its size hints), as Qt places a window that was moved before it was shown.
// Qt switches the hints to its client area's corner (static gravity) once the
// window is resized. Does nothing elsewhere.
void KeepPlacedByFrame(QWindow* window);
