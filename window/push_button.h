#pragma once

#include <QPushButton>

class QKeyEvent;

// A push button that Space and Enter press while it has the focus, whatever
// the desktop's style says about Enter: Enter when it goes down, Space when it
// comes up, as usual. Enter with Shift, Ctrl or Alt does not press it. Each
// real press of either key presses it once; a held key's repeats, which the
// application marks as such (TApplication::keys()), press nothing. A Space
// press still down as the focus leaves the button, or the keyboard focus its
// window (TApplication::keyPressesEnded), presses nothing and is drawn up.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(const QString& text, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void EndSpacePress();

  bool spaceDown_ = false;  // a Space press on it awaits its release
};
