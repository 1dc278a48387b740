#include "push_button.h"

#include <QKeyEvent>

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter) {
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
      event->ignore();
    } else {
      event->accept();
      click();
    }
    return;
  }
  QPushButton::keyPressEvent(event);  // Space presses on release, as usual
}
