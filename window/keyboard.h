#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <bitset>
#include <deque>

class QKeyEvent;

// Which keys are down, and so which key presses are the user's own and which
// a held key's repeats; one per application, fed every key event before it is
// delivered (TApplication::notify()).
//
// On X, with detectable auto-repeat (TXKeyboard), a held key arrives as
// presses alone, which Qt does not mark. There the set of keys down follows
// the server: every key event as X reports it, in order, and the server's
// keymap each time a window of the program gets the keyboard focus or the
// pointer. A press of a key already down is a repeat. Elsewhere (Wayland,
// events no one reported) Qt marks a held key's repeats itself, and its mark
// decides.
//
// Each key belongs to the window its real press went to. A key that went
// down where the program could not see it (in another window, before
// start-up) belongs to none. Only the key's own window is given its repeats
// and its release: a key held as a failure box opens does nothing to it.
//
// Qt reads X's events ahead of delivering them, many at a time while a run
// keeps the window busy. So what a report says (a press or a repeat) is
// judged in the order X reports, and to whom a key belongs changes in the
// order Qt delivers: each event is judged against what was true when it
// happened, whatever was reported after it.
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
  Verdict Take(const QKeyEvent& event, const QWidget* window);

  // Takes note of a key event as X reports it (`code` its key code, below
  // 256), in the order of the reports, before Qt delivers it. Qt drops events
  // meant for a window a modal box blocks; reported here, each still counts.
  // Reports wait until the event reaches Take(), or a later one does.
  void Report(bool press, quint32 code, quint64 time);

  // Makes the keys agree with the server's keymap, which comes in order with
  // the reports. It changes only what it contradicts: a key down there that
  // was thought up went down out of sight and is held by no window; a key up
  // there that was thought down came up out of sight. A key down in both
  // keeps its window, so a release read ahead of it still reaches its press's.
  void Agree(const Keymap& down);

  // Forgets every key and every report.
  void Clear();

  // Reports not yet taken.
  std::size_t pendingReports() const { return reports_.size(); }

 private:
  struct Reported {
    enum class Kind { kPress, kRepeat, kRelease, kOutOfSight };
    Kind kind;
    quint32 code;
    quint64 time;
  };
  using Owner = QPointer<const QWidget>;  // where a key's last real press went

  static Verdict Judge(Owner& owner, bool press, bool repeat, const QWidget* window);
  // What an event Qt never delivered, or one out of sight, does to its key.
  void Pass(const Reported& report);
  // Passes the keymap's changes at the head of the reports.
  void PassOutOfSight();

  Keymap reportedDown_;           // as of the last report
  QHash<quint32, Owner> owners_;  // reported keys, by code, as of the last event taken
  QHash<qint64, Owner> keys_;     // events no one reported: by code, or by minus Qt's key without one
  std::deque<Reported> reports_;  // reported, not yet taken
};
