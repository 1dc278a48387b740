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
// delivered (TApplication::notify()), none held back or reordered.
//
// A press belongs to the window that had the keyboard focus when it went
// down, until the focus leaves that window: its repeats and release are then
// no window's, and so is a key found down at a focus-in or that went down out
// of sight. On X (TXKeyboard), where a held key arrives as presses alone, the
// reports of X's events decide, in the order X sent them; elsewhere Qt's
// repeat mark decides. Who owns a key changes in the order Qt delivers, so
// each event is judged against what was true when it happened, however far
// ahead Qt read (nothing in the program processes events with
// QEventLoop::ExcludeUserInputEvents, which would break that order). The
// times that separate one case from another are in timings.h.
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
  // A release is half of a nested server's repeat only if the press that
  // completes it was reported by now, Qt read it ahead and marked the
  // release, or the server says the key is down again (SetDownNowQuery());
  // otherwise it is real, and that press counts as a press.
  // Delivered() is to follow once the event has been delivered.
  Verdict Take(const QKeyEvent& event, const QWidget* window);

  // Takes note of a key event as X reports it (`code` its key code, below
  // 256; `time` the server's), in the order of the reports, before Qt
  // delivers it. Qt drops events meant for a window a modal box blocks;
  // reported here, each still counts. Reports wait until the event reaches
  // Take(), or a later one does.
  //
  // A press of a key down is a repeat while the focus has not moved since
  // the key went down, however late; once it has, a press after more than
  // LatestRepeat() of silence is the user's own (the server lost its
  // release). A release at least timings::kShortestRepeatDelayMs after its
  // press and a press of the key at the same time are a nested server's
  // repeat; once the server has sent one such pair, so is a press up to
  // timings::kPairSpreadMs after the release. After the server's 32-bit clock wraps, no press of a
  // key down counts until the key comes up.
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

  // The number of the report of key event `event`, which Take() would judge
  // it by; nothing where none waits. For Undelivered().
  std::optional<quint64> NumberOf(const QKeyEvent& event);

  // Tells that Qt may have done with the key event whose report is numbered
  // `number` without delivering it, as when a shortcut took a press (the
  // failure box's Copy takes Ctrl+C). Where that report still waits, it,
  // what was reported before it and what followed it up to the next key
  // event pass now, rather than wait for the next key event to be taken.
  void Undelivered(quint64 number);

  // Asks the server whether the key of a code is down now, for a release a
  // tenth of a second or more after its press whose pair's press has not
  // been read by the time the release is taken: down, that press has
  // happened there, the release is half of a repeat, and the press,
  // whenever it is read, is the other half. One round trip.
  void SetDownNowQuery(std::function<bool(quint32 code)> query) { downNow_ = std::move(query); }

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
    bool pairable = false;  // a release that a press at its time would make a repeat of
    bool paired = false;    // and such a press was reported
    quint32 code = 0;       // the key's; for kFocusLeft, the number the window is kept under
    quint64 time = 0;

    bool isKey() const { return kind != Kind::kOutOfSight && kind != Kind::kFocusLeft; }
  };
  using Owner = QPointer<const QWidget>;  // where a key's last real press went

  // How long a held key may go without an event of its own, once the focus
  // has moved: the longest repeat gap or a VNC viewer's delay, whichever is
  // longer, and the lateness of a busy server.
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
  Keymap releaseTakenReal_;             // of those, the keys whose release was taken as a real one
  Keymap pressUnread_;                  // keys whose release was taken as half of a repeat, its press unread
  bool sendsPairs_ = false;             // the server has sent a repeat as a release and a press at one time
  Keymap focusMovedAtRelease_;          // focusMovedSinceDown_ as it was before each key's last release
  quint64 longestRepeatGap_ = 0;        // 0: no limit
  QHash<quint32, Owner> owners_;        // reported keys, by code, as of the last event taken
  QHash<qint64, Owner> keys_;           // events no one reported: by code, or by minus Qt's key without one
  std::deque<Reported> reports_;        // reported, not yet taken
  quint64 reportsDone_ = 0;             // reports ever removed from the front: the number of the first
  QHash<quint32, Owner> windowsLeft_;   // the windows the focus left, by the number in their report
  quint32 leftCount_ = 0;               // numbers the windows the focus left
  std::function<void(const QWidget*)> pressesEnded_;
  std::function<bool(quint32)> downNow_;
};
