#pragma once

#include <QPushButton>

#include <memory>

class QKeyEvent;
class QTimer;

// A push button that Space and Enter press while it has the focus, whatever
// the desktop's style says about Enter: Enter when it goes down, Space when it
// comes up, as usual. Enter with Shift, Ctrl or Alt does not press it. A held
// key presses it once: its auto-repeats are ignored, in each form X reports
// them (see IsRepeat()).
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(const QString& text, QWidget* parent = nullptr);
  ~TButton() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // X reports a held key either as presses alone (with XKB's detectable
  // auto-repeat) or as releases and presses in pairs sharing one time stamp,
  // which Qt marks as repeats only when it finds both in its queue at once.
  bool IsRepeat(const QKeyEvent* press) const;
  void FinishSpaceRelease();

  int heldKey_ = 0;      // Enter or Space while it is down
  int releasedKey_ = 0;  // the last of them to come up, and when
  quint64 releasedAt_ = 0;
  // A release of Space held back for a moment, in case it is the first half
  // of a repeat whose second half Qt has not read yet.
  std::unique_ptr<QKeyEvent> spaceRelease_;
  QTimer* spaceReleaseTimer_;
};
