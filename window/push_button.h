#pragma once

#include <QPushButton>

// A push button that Space and Enter press while it has the focus, whatever
// the desktop's style says about Enter. Enter with Shift, Ctrl or Alt does not,
// and neither does a held Enter's auto-repeat: one press, one click.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  bool IsRepeatedEnter(const QKeyEvent* press) const;

  quint64 enterReleasedAt_ = 0;  // time stamp of the last release of Enter
};
