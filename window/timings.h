#pragma once

#include <QtGlobal>

// Every time in the window layer that tells one case from another, in
// milliseconds, with the two cases it tells apart. Times of the X server are
// in its own milliseconds.
namespace timings {

// A spin button held down steps again after this (TSpinButton)...
inline constexpr int kSpinFirstRepeatMs = 400;
// ...and then every this while it stays held.
inline constexpr int kSpinRepeatMs = 100;

// A release this long or longer after its key went down may be half of a
// nested server's repeat; sooner, it is a tap's, as no keyboard starts
// repeating sooner and a burst of synthetic taps holds no key that long
// (TKeys::Report()).
inline constexpr quint64 kShortestRepeatDelayMs = 100;
// A press this long or less after a release of its key is the other half of
// a nested server's repeat, once that server has sent one pair at one time:
// a busy Xephyr stamps the halves that far apart; a finger takes longer to
// let a key go and press it again (TKeys::Report()).
inline constexpr quint64 kPairSpreadMs = 10;
// Once the focus has moved, a press of a key down after a silence longer
// than the server's repeat delay and one interval, or a VNC viewer's own
// delay, whichever is longer, and this lateness on top, is the user's own, as
// the server lost its release; sooner, it is a held key's late repeat
// (TKeys::LatestRepeat()).
inline constexpr quint64 kLongestViewerDelayMs = 1000;
inline constexpr quint64 kLatenessMs = 750;

// The screen a window is on must stay the same this long before the window
// is laid out for it; sooner, it may be a window manager's move, during
// which Qt takes the window for a moment to be on another screen (ScaleWatch).
inline constexpr int kScaleSettleMs = 100;
// The window manager has this long to give the window the size asked for,
// from the request or the window's last move meanwhile; later, the size is
// asked again, and after a second wait the window is laid out anyway
// (ScaleWatch).
inline constexpr int kScaleAnswerMs = 500;

}  // namespace timings
