#pragma once

#include <QPushButton>

class QKeyEvent;
class QTimer;

// A push button that Space and Enter press while it has the focus, whatever
// the desktop's style says about Enter: Enter when it goes down, Space when it
// comes up, as usual. Enter with Shift, Ctrl or Alt does not press it. Each
// real press of either key presses it once, however Qt batches the events; a
// held key's repeats are ignored, in each form X reports them (TKeys).
//
// Where a release may be the first half of a repeat (TKeys::releasesAreReal()
// is false), a Space release waits 20 ms for the press that would make it
// one; any other key press ends the wait. The press it completes, and one
// completed as the focus leaves, runs after the event that ended the wait.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(const QString& text, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool IsRepeat(const QKeyEvent& press) const;
  void ReleaseSpace();       // Space came up for good: the press
  void ReleaseSpaceLater();  // the same, its click once the current event is done
  void ShowDown();           // drawn pressed while a Space press is on it

  bool spaceDown_ = false;  // a Space press on it awaits its release
  QTimer* spaceRelease_;    // a Space release held back, see above
};
