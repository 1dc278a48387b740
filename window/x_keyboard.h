#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>

#include <memory>
#include <optional>

class QWindow;
class TKeys;
struct xcb_connection_t;

// The keyboard as an X server tells it, for TKeys: asks the server, on Qt's
// own connection, to report a held key as presses alone and one real release
// (XKB's detectable auto-repeat); then reports every key event to the keys,
// in the order X sends them and before Qt delivers them, with each time the
// keyboard focus leaves a window of the program (into another client's
// keyboard grab too), and makes the keys agree with the server's keymap,
// which X sends after each focus-in of a window of the program (after a grab
// too) and each time a pointer enters one; where the X Input extension lists
// a second master pointer (MPX), a pointer's keymap may be another
// keyboard's than the focused one's, and is passed over.
// Tells the keys how long a held key may go without an event, from the
// server's repeat delay and interval, read at start-up, with each keymap and
// each time XKB tells they changed.
class TXKeyboard : public QAbstractNativeEventFilter {
 public:
  // Starts watching for `keys`, which must outlive the result, and installs
  // it as a native event filter of the application, which must exist. Null
  // where Qt does not use X, and where the server refuses the request: Qt's
  // own marks then tell a held key's repeats.
  static std::unique_ptr<TXKeyboard> Start(TKeys* keys);
  ~TXKeyboard() override;  // uninstalls it

  // Has the server send its keymap when `window`, a window of Qt's with its
  // native window created, gets the keyboard focus or the pointer; a window
  // that takes no keys (a tooltip, one transparent for input) is left alone.
  void Watch(QWindow* window);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  TXKeyboard(TKeys* keys, xcb_connection_t* connection);
  // Reads the server's repeat delay and interval into the keys.
  void ReadRepeatTiming();
  // The server's time now, as our clock less the shortest lag an event with
  // a time has shown: never earlier than an event being read happened,
  // however late a busy window reads it; 0 before any.
  quint64 ServerTimeNow() const;
  void SetTime(quint32 time);  // an event's, as it is read
  // Whether the server has more than one master pointer (MPX), asked anew.
  bool HasSecondMasterPointer() const;

  TKeys* keys_;
  xcb_connection_t* connection_;
  QElapsedTimer clock_;            // ours, from the start
  std::optional<qint64> minLag_;   // our clock less the server's time, at its least
  int xkbEvent_ = -1;              // the code of XKB's events; -1 without XKB
  bool keymapOfAPointer_ = false;  // the next keymap comes with a pointer's entry, not a focus-in
};
