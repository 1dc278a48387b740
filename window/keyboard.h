#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <bitset>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

class QKeyEvent;

// Which keys are down, and so which key presses are the user's own and which
// a held key's repeats; one per application, fed every key event before it is
// delivered (TApplication::notify()).
//
// On X, with detectable auto-repeat (TXKeyboard), a held key arrives as
// presses alone, which Qt does not mark. There the set of keys down follows
// the server: every key event as X reports it, in order, the keyboard focus
// leaving a window of the program, and the server's keymap each time a window
// of the program gets the keyboard focus. A press of a key
// already down is a repeat while the keyboard focus has not moved since the
// key went down, however late it comes: a VNC server leaves repeating to the
// viewer, whose delay it does not know, and a busy server sends the first
// repeat late. Once the focus has moved (a failure box opened, a trip away),
// a press of a key down counts as the user's own when nothing of that key was
// heard for longer than any held key goes between repeats: the server's
// repeat delay and interval (SetLongestRepeatGap()), or a VNC viewer's delay
// of up to a second, whichever is longer, and 750 ms of lateness on top.
// Then the server lost sight of its release, as mutter's XWayland does with
// a key let go as a failure box opens: the user's Enter closes the box after
// 1.75 s at the server's usual settings, not sooner. Time alone cannot tell a
// late repeat from such a press, and a held key must not close the box it
// opened. After the server's 32-bit clock wraps (49.7 days up), no press of
// a key down counts until the key comes up: it fails safe. Where the focus
// never moves for X (a rootful XWayland, let go in a Wayland window), the
// first press after is lost, and the next counts. A nested X server (Xephyr,
// Xnest) passes its host's repeats of a held key on as a release and a press
// at one time, or a few milliseconds apart when it is busy; no person lets a
// key go and presses it again within 10 ms: such a pair, 100 ms or more
// after the key went down, is a repeat. Its release is one half of it where
// the press was reported before the release is taken (MayBeHalfOfARepeat()),
// or where Qt read a press at the same time ahead and marked the release a
// repeat; taps sent faster (xdotool's, five to a millisecond) stay taps.
// Elsewhere (Wayland, events no one reported) Qt marks a held key's repeats
// itself, and its mark decides.
//
// A key press belongs to the window that had the keyboard focus when it went
// down, and only until the focus leaves that window, however briefly: after
// that its repeats and its release are no window's. So a key found down when
// the focus comes back, or one that went down where the program could not see
// it (in another window, before start-up), belongs to no window. The pointer
// coming in moves no keyboard focus: a key held as it comes in keeps its
// window. A key held as a failure box opens does nothing to the box. The
// focus leaving is told by X's focus events on X and by the window's
// deactivation on Wayland; a rootful XWayland tells its clients nothing of
// the Wayland focus, and there a press ends only with its release.
//
// Qt reads X's events ahead of delivering them, many at a time while a run
// keeps the window busy, and reads a focus that left and came back in one
// such batch as no change at all. So what a report says (a press or a
// repeat) is judged in the order X reports, and to whom a key belongs changes
// in the order Qt delivers: each event is judged against what was true when
// it happened, whatever was reported after it. That order holds while
// nothing processes events with QEventLoop::ExcludeUserInputEvents, as
// nothing in the program does: Qt's X queue would then hold the key events
// back and hand the keymap and the focus on at once.
class TKeys {
 public:
  // What becomes of a key event.
  enum class Verdict {
    kDrop,    // not for this window
    kReal,    // a real press or release, to be delivered unmarked
    kRepeat,  // a held key's repeat, to be delivered marked as one
  };

  // The keys down as the server tells them: bit n for key code n.
  using Keymap = std::bitset<256>;

  // Takes note of a key press or release about to reach `window` and says
  // what is to become of it. An event that was reported (Report()) is judged
  // by its report, whatever mark Qt gave it; one that was not, by Qt's mark.
  // Delivered() is to follow once the event has been delivered.
  Verdict Take(const QKeyEvent& event, const QWidget* window);

  // Takes note of a key event as X reports it (`code` its key code, below
  // 256), in the order of the reports, before Qt delivers it. Qt drops events
  // meant for a window a modal box blocks; reported here, each still counts.
  // Reports wait until the event reaches Take(), or a later one does.
  void Report(bool press, quint32 code, quint64 time);

  // Makes the keys agree with the server's keymap, in order with the reports.
  // It changes only what it contradicts: a key down there that was thought
  // up went down out of sight; a key up there that was thought down came up
  // out of sight. Either is no window's. `time` is the server's time of the
  // keymap as near as it is known, 0 where it is not: a key down there is
  // known held then.
  void Agree(const Keymap& down, quint64 time = 0);

  // The longest a held key goes without an event of its own as the server
  // repeats it, in the server's milliseconds: its repeat delay and one
  // interval. 0, as at first, for no limit: a press of a key down is then
  // always a repeat.
  void SetLongestRepeatGap(quint64 milliseconds) { longestRepeatGap_ = milliseconds; }
  quint64 longestRepeatGap() const { return longestRepeatGap_; }

  // Takes note that the keyboard focus left `window`, in order with the
  // reports: the presses made in it are over once every event reported
  // before this has been delivered, and the listener is told of it then,
  // unless `window` is gone by then.
  void Leave(const QWidget* window);

  // Whether `event`, a release not yet taken, may be half of a nested X
  // server's repeat: a press of its key within 10 ms would make it one.
  // Taken before such a press is reported, it is a real release.
  bool MayBeHalfOfARepeat(const QKeyEvent& event);

  // The number of the report of key event `event`, which Take() would judge
  // it by; nothing where none waits. For Undelivered().
  std::optional<quint64> NumberOf(const QKeyEvent& event);

  // Tells that Qt may have done with the key event whose report is numbered
  // `number` without delivering it, as when a shortcut took a press (the
  // failure box's Copy takes Ctrl+C). Where that report still waits, it,
  // what was reported before it and what followed it up to the next key
  // event pass now, rather than wait for the next key event to be taken.
  void Undelivered(quint64 number);

  // Called with the window whose presses a focus change ended, as it takes
  // effect; a Space press a button drew down is drawn up on it.
  void OnPressesEnded(std::function<void(const QWidget* window)> listener) { pressesEnded_ = std::move(listener); }

  // Tells that the event last taken has been delivered: what was reported
  // after it and before the next key event (a keymap, the focus leaving)
  // takes effect now, after that event's own effect and before the next's.
  void Delivered();

  // Forgets every key and every report.
  void Clear();

  // Reports not yet taken.
  std::size_t pendingReports() const { return reports_.size(); }

 private:
  struct Reported {
    // Laid out in 16 bytes: a run's reports are read through many times.
    enum class Kind : quint8 { kPress, kRepeat, kRelease, kOutOfSight, kFocusLeft };
    Kind kind;
    bool pairable = false;  // a release that a press within 10 ms would make a repeat of
    bool paired = false;    // and such a press was reported
    quint32 code = 0;       // the key's; for kFocusLeft, the number the window is kept under
    quint64 time = 0;

    bool isKey() const { return kind != Kind::kOutOfSight && kind != Kind::kFocusLeft; }
  };
  using Owner = QPointer<const QWidget>;  // where a key's last real press went

  // A VNC viewer repeats a held key after its own delay, up to a second, of
  // which the server knows nothing; a busy server or network holds a repeat
  // back by up to half a second more, and a quarter of a second is to spare.
  static constexpr quint64 kLongestViewerDelayMs = 1000;
  static constexpr quint64 kLatenessMs = 750;
  // No keyboard starts repeating sooner (desktops let the delay go down to
  // 100 ms, and set 250 to 660); a burst of synthetic taps holds no key that
  // long, even on a busy server.
  static constexpr quint64 kShortestRepeatDelayMs = 100;
  // How far apart a nested server, busy, stamps the two halves of a repeat;
  // a key takes longer to come up and go down again under a finger.
  static constexpr quint64 kPairSpreadMs = 10;

  // How long a held key may go without an event of its own, once the focus
  // has moved.
  quint64 LatestRepeat() const;
  static Verdict Judge(Owner& owner, bool press, bool repeat, const QWidget* window);
  // What an event Qt never delivered, a change out of sight, or the focus
  // leaving does to the keys.
  void Pass(const Reported& report);
  // Passes what was reported between key events, at the head of the reports.
  void PassBetweenKeys();
  // The report of `event`, or the end.
  std::deque<Reported>::iterator ReportOf(const QKeyEvent& event);
  // Passes the reports before `report`, and drops them and it.
  void PassUpTo(std::deque<Reported>::iterator report);

  Keymap reportedDown_;                 // as of the last report
  Keymap focusMovedSinceDown_;          // keys down as of the last report that went down before the focus moved
  std::array<quint64, 256> heard_{};    // by code: the time of its last report, or when a keymap had it down; 0 unknown
  std::array<quint64, 256> pressed_{};  // by code: the time it last went down, as reported; 0 never
  Keymap pairableRelease_;              // keys whose last report is a release a press at its time would pair with
  Keymap focusMovedAtRelease_;          // focusMovedSinceDown_ as it was before each key's last release
  quint64 longestRepeatGap_ = 0;        // 0: no limit
  QHash<quint32, Owner> owners_;        // reported keys, by code, as of the last event taken
  QHash<qint64, Owner> keys_;           // events no one reported: by code, or by minus Qt's key without one
  std::deque<Reported> reports_;        // reported, not yet taken
  quint64 reportsDone_ = 0;             // reports ever removed from the front: the number of the first
  QHash<quint32, Owner> windowsLeft_;   // the windows the focus left, by the number in their report
  quint32 leftCount_ = 0;               // numbers the windows the focus left
  std::function<void(const QWidget*)> pressesEnded_;
};
