#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <deque>

class QKeyEvent;

// What the application knows of the keys that are down: which window each
// one's press went to, and so which presses are the user's own and which a
// held key's repeats.
//
// A held key repeats in one of three forms: presses Qt marks as repeats;
// presses alone while the key is down (X with detectable auto-repeat, see
// WatchX()); or release-press pairs sharing one time stamp, which Qt marks as
// repeats only when it reads both halves at once. Each is told from a real
// press here.
class TKeys {
 public:
  // Takes note of a key press or release about to reach `window`. Returns
  // false when the event is not for that window: the repeat or the release
  // of a key whose real press went to another window, as when a failure box
  // opened while the key was down. Such an event is to be dropped.
  bool Take(const QKeyEvent& event, const QWidget* window);

  // Whether `press`, the press taken last, is a held key's repeat rather than
  // a press of the user's own. A press never taken counts as a repeat only
  // when Qt marks it so.
  bool IsRepeat(const QKeyEvent& press) const;

  // Takes note of a key event as the window system reports it (`code` its
  // native scan code), in the order of the reports and before Qt delivers
  // it. Qt drops a key event meant for a window that a modal box blocks, and
  // one such release would leave its key down for good; reported here, it
  // still counts. The event that reaches Take() later is told by this report.
  void Report(bool press, quint32 code, quint64 time);

  // Forgets every key: their releases go to another application. Reports
  // not yet taken stay.
  void Clear();

  // Whether a key's release that Qt did not mark as a repeat is always the
  // real one. False only on an X server that may report a held key as
  // release-press pairs: there a release may be the first half of a pair
  // whose second half Qt has not read yet.
  bool releasesAreReal() const { return releasesAreReal_; }
  void setReleasesAreReal(bool real) { releasesAreReal_ = real; }

  // On X: asks the server, on Qt's own connection, to report a held key as
  // presses alone and one real release at the end (XKB's detectable
  // auto-repeat), and reports every key event of the connection to `keys`
  // from then on. Returns whether the server honours the request; false
  // elsewhere, and where the program was built without Xlib's XKB.
  static bool WatchX(TKeys* keys);

 private:
  struct Key {
    QPointer<const QWidget> window;  // where its last real press went
    bool down = false;
    quint64 releasedAt = 0;  // time stamp of its last real release
  };
  struct Reported {
    bool press;
    quint32 code;
    quint64 time;
    bool repeat;
  };

  static bool Classify(Key& key, bool press, quint64 time, bool autoRepeat);

  QHash<quint32, Key> reportedKeys_;  // by native scan code
  QHash<int, Key> keys_;              // by Qt key, for events no one reported
  std::deque<Reported> reports_;      // reported, not yet taken
  const QKeyEvent* lastPress_ = nullptr;
  bool lastPressRepeats_ = false;
  bool releasesAreReal_ = true;
};
