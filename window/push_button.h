#pragma once

#include <QPushButton>

// A push button that Space and Enter press while it has the focus, whatever
// the desktop's style says about Enter. Enter with Shift, Ctrl or Alt does not.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
