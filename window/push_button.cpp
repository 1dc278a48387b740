#include "push_button.h"

#include <QKeyEvent>

namespace {

bool IsEnter(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

}  // namespace

// A held key reaches an X client as releases and presses in pairs that share
// one time stamp; Qt marks them as repeats only when it finds both in its
// queue at once, so a pair that arrives in two reads is recognised here.
bool TButton::IsRepeatedEnter(const QKeyEvent* press) const {
  return press->isAutoRepeat() || (press->timestamp() != 0 && press->timestamp() == enterReleasedAt_);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  if (!IsEnter(event)) {
    QPushButton::keyPressEvent(event);  // Space presses on release, as usual
    return;
  }
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
    event->ignore();
    return;
  }
  event->accept();
  // One picture for one press: each repeat would start a run of its own and
  // overwrite the first picture after start-up.
  if (!IsRepeatedEnter(event)) click();
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
  if (IsEnter(event) && !event->isAutoRepeat()) enterReleasedAt_ = event->timestamp();
  QPushButton::keyReleaseEvent(event);
}
