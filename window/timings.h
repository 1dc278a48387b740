#pragma once

#include <QtGlobal>

// Every time in the window layer that tells one case from another, in
// milliseconds, with the two cases it tells apart. Times of the X server are
// in its own milliseconds.
namespace timings {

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

}  // namespace timings
