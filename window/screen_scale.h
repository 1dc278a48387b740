#pragma once

#include <functional>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Has `window`, a top-level widget, follow the scale of its screen: once it
// has settled on a screen of another device pixel ratio (100 ms after Qt last
// said it moved to another screen, or a monitor came or went), it is laid
// out again by `relayOut`, which sets its size limits anew; Qt keeps them
// from the old scale, and those set anew are sent at the new one. On X, the
// new size is asked for first and the layout waits for it, so that nothing
// names a place: a move anyone else makes meanwhile stands. Where the new
// size would carry its centre to another screen, it grows or shrinks away
// from that edge instead (CornerOnScreen()). A monitor put back or taken
// away under it puts it, for Qt too, on the screen that holds its centre.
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
