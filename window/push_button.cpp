// The button pressed by Enter as it goes down and by Space as it comes up.
#include "push_button.h"

#include <QKeyEvent>

#include "application.h"

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TButton::TButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  if (TApplication* application = Application()) {
    connect(application, &TApplication::keyPressesEnded, this, [this](const QWidget* left) {
      if (left == window()) EndSpacePress();
    });
  }
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (IsEnter(key) && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    event->ignore();
    return;
  }
  if (!IsEnter(key) && key != Qt::Key_Space) {
    QPushButton::keyPressEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat()) return;
  // Space has a flag of its own, so that Enter tapped while Space is held
  // neither ends nor starts a Space press.
  if (key == Qt::Key_Space) {
    spaceDown_ = true;
    setDown(true);
    return;
  }
  click();
  if (spaceDown_) setDown(true);  // click() let the button up under a Space that is still down
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
  const int key = event->key();
  if (event->isAutoRepeat() || (!IsEnter(key) && key != Qt::Key_Space)) {
    QPushButton::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (key != Qt::Key_Space || !spaceDown_) return;
  spaceDown_ = false;
  setDown(false);
  click();
}

void TButton::focusOutEvent(QFocusEvent* event) {
  // A Space still down sends its release elsewhere, and presses nothing.
  spaceDown_ = false;
  QPushButton::focusOutEvent(event);
}

void TButton::EndSpacePress() {
  if (!spaceDown_) return;
  spaceDown_ = false;
  setDown(false);
}
