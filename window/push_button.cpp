#include "push_button.h"

#include <QKeyEvent>
#include <QTimer>

#include "application.h"

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Far below X's repeat interval (30 ms or more), far above the time between
// the two halves of a repeat.
constexpr int kRepeatPairMs = 20;

}  // namespace

TButton::TButton(const QString& text, QWidget* parent) : QPushButton(text, parent), spaceRelease_(new QTimer(this)) {
  spaceRelease_->setSingleShot(true);
  spaceRelease_->setInterval(kRepeatPairMs);
  connect(spaceRelease_, &QTimer::timeout, this, &TButton::ReleaseSpace);
}

bool TButton::IsRepeat(const QKeyEvent& press) const {
  const TApplication* application = Application();
  return application ? application->keys().IsRepeat(press) : press.isAutoRepeat();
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
  if (IsRepeat(*event)) {
    // The release held back was half of this repeat: Space is still down.
    if (key == Qt::Key_Space) spaceRelease_->stop();
    return;
  }
  // A new press: a Space release held back was a real one.
  if (spaceRelease_->isActive()) ReleaseSpaceLater();
  if (key == Qt::Key_Space) {
    spaceDown_ = true;
    ShowDown();
    return;
  }
  click();
  ShowDown();  // click() let the button up under a Space that is still down
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
  const int key = event->key();
  if (event->isAutoRepeat() || (!IsEnter(key) && key != Qt::Key_Space)) {
    QPushButton::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (key != Qt::Key_Space || !spaceDown_) return;
  const TApplication* application = Application();
  if (application && !application->keys().releasesAreReal()) {
    spaceRelease_->start();
  } else {
    ReleaseSpace();
  }
}

void TButton::ReleaseSpace() {
  spaceRelease_->stop();
  if (!spaceDown_) return;
  spaceDown_ = false;
  setDown(false);
  click();
}

void TButton::ReleaseSpaceLater() {
  // The press is done now; its click, once the current event is: a newer
  // Space press may be down on the button by then.
  spaceRelease_->stop();
  spaceDown_ = false;
  setDown(false);
  QTimer::singleShot(0, this, [this] {
    click();
    ShowDown();
  });
}

void TButton::ShowDown() {
  if (spaceDown_ && !isDown()) setDown(true);
}

void TButton::focusOutEvent(QFocusEvent* event) {
  // A Space release held back completes, but not inside Qt's focus change;
  // a Space still down sends its release elsewhere, and presses nothing.
  if (spaceRelease_->isActive()) ReleaseSpaceLater();
  spaceDown_ = false;
  QPushButton::focusOutEvent(event);
}
