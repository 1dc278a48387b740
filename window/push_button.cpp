#include "push_button.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Far below X's repeat interval (30 ms or more), far above the time between
// the two halves of a repeat.
constexpr int kRepeatPairMs = 20;

}  // namespace

TButton::TButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), spaceReleaseTimer_(new QTimer(this)) {
  spaceReleaseTimer_->setSingleShot(true);
  spaceReleaseTimer_->setInterval(kRepeatPairMs);
  connect(spaceReleaseTimer_, &QTimer::timeout, this, &TButton::FinishSpaceRelease);
}

TButton::~TButton() = default;

bool TButton::IsRepeat(const QKeyEvent* press) const {
  if (press->isAutoRepeat() || heldKey_ == press->key()) return true;
  return press->key() == releasedKey_ && press->timestamp() != 0 && press->timestamp() == releasedAt_;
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
  const bool repeat = IsRepeat(event);
  heldKey_ = key;
  if (repeat) {
    // One picture for one press: a repeat would start a run of its own and
    // overwrite the first picture after start-up. A Space release held back
    // was half of this repeat: the button stays down.
    if (key == Qt::Key_Space) {
      spaceReleaseTimer_->stop();
      spaceRelease_.reset();
    }
    event->accept();
  } else if (key == Qt::Key_Space) {
    QPushButton::keyPressEvent(event);  // down now, pressed when it comes up
  } else {
    event->accept();
    click();
  }
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
  const int key = event->key();
  if (event->isAutoRepeat() || (!IsEnter(key) && key != Qt::Key_Space)) {
    QPushButton::keyReleaseEvent(event);
    return;
  }
  heldKey_ = 0;
  releasedKey_ = key;
  releasedAt_ = event->timestamp();
  if (key == Qt::Key_Space && isDown()) {
    spaceRelease_.reset(event->clone());
    spaceReleaseTimer_->start();
    event->accept();
    return;
  }
  QPushButton::keyReleaseEvent(event);
}

void TButton::FinishSpaceRelease() {
  spaceReleaseTimer_->stop();
  if (const std::unique_ptr<QKeyEvent> release = std::move(spaceRelease_)) QPushButton::keyReleaseEvent(release.get());
}

void TButton::focusOutEvent(QFocusEvent* event) {
  // The key's release may now go elsewhere; a press held back completes.
  heldKey_ = 0;
  FinishSpaceRelease();
  QPushButton::focusOutEvent(event);
}
