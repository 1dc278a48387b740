#pragma once

#include <functional>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Has `window`, a top-level widget, follow the scale of its screen: once it
// has settled on a screen of another device pixel ratio (100 ms after Qt last
// said it moved to another screen), its size limits are cleared and
// `relayOut` is called to lay it out again at the new scale and set its
// limits anew. Qt keeps the limits and the native size from the old scale;
// limits set anew are sent at the new one. On X it stays where it was, to the
// device pixel, placed by the corner it was placed by before its first
// layout (KeepPlace()): the main window by its frame's, the failure box by
// its client area's, as Qt placed each. Where its new size would carry its
// centre to another screen, it grows or shrinks away from that edge instead
// (CornerOnScreen()), so that it settles on the screen it was laid out for.
// Moved meanwhile by someone else (the user, the window manager, another
// program), by more than Qt's rounding and the frame a window manager may
// misplace it by, it stays where they put it.
// Where Qt asks for no new size (its screen went away and it kept its
// logical size), the size goes with the place; where a window manager put
// it a frame's extent off as Qt's hints changed with the screen (openbox),
// it is put back along that way.
// The watch lives as long as `window`.
void FollowScreenScale(QWidget* window, std::function<void()> relayOut);

// Has a window manager give `window`, a top-level widget of fixed size, that
// size to the device pixel, by making it the base size of its size hints.
// At a fractional scale Qt asks for sizes in steps of the rounded scale (2
// device pixels at 1.5 and 1.75) from a base of 0, and a window manager that
// keeps to the steps (openbox) cuts an odd size by a pixel. Call it whenever
// the fixed size is set; called before the native window exists, it takes
// effect as the window is first shown.
void HoldFixedSize(QWidget* window);

// Where the top-left corner of a client area that was `before` goes as it
// takes `size`, all in device pixels, so that its centre stays on `screen`:
// `before`'s own corner where the centre stays, or where `screen` does not
// hold `before`'s centre; along a way it would leave, the right or bottom
// edge is kept instead. Nothing moves along a way the centre stays.
QPoint CornerOnScreen(const QRect& before, QSize size, const QRect& screen);
