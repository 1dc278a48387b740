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
// keymap each time a window of the program gets the keyboard focus. A press
// of a key already down is a repeat. Elsewhere (Wayland, events no one
// reported) Qt marks a held key's repeats itself, and its mark decides.
//
// Each key belongs to the window its real press went to. A key that went
// down where the program could not see it (in another window, before
// start-up) belongs to none. Only the key's own window is given its repeats
// and its release: a key held as a failure box opens does nothing to it.
class TKeys {
 public:
  // What becomes of a key event.
  enum class Verdict {
    kDrop,    // not for this window
    kPress,   // a real press or release, to be delivered unmarked
    kRepeat,  // a held key's repeat, to be delivered marked as one
  };

  // The keys down as the server tells them: bit n for key code n.
  using Keymap = std::bitset<256>;

  // Takes note of a key press or release about to reach `window` and says
  // what is to become of it. An event that was reported (Report()) is judged
  // by its report, whatever mark Qt gave it; one that was not, by Qt's mark.
  Verdict Take(const QKeyEvent& event, const QWidget* window);

  // Takes note of a key event as X reports it (`code` its key code), in the
  // order of the reports, before Qt delivers it. Qt reads ahead, and drops
  // events meant for a window a modal box blocks; reported here, each still
  // counts. Reports wait until the event reaches Take(), or a later one does.
  void Report(bool press, quint32 code, quint64 time);

  // Makes the keys agree with the server's keymap, as of the last report: a
  // key down there is held and belongs to no window, a key up there is up.
  void Agree(const Keymap& down);

  // Forgets every key and every report.
  void Clear();

  // Reports not yet taken.
  std::size_t pendingReports() const { return reports_.size(); }

 private:
  struct Key {
    QPointer<const QWidget> window;  // where its last real press went
    bool down = false;               // reported keys only: Qt's mark tells the others' repeats
  };
  struct Reported {
    bool press;
    quint32 code;
    quint64 time;
    bool repeat;
  };

  static Verdict Deliver(Key& key, bool press, bool repeat, const QWidget* window);

  QHash<quint32, Key> reportedKeys_;  // by key code
  QHash<qint64, Key> keys_;           // events no one reported: by code, or by minus Qt's key without one
  std::deque<Reported> reports_;      // reported, not yet taken
};
