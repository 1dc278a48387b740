#include "screen_scale.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "x_hints.h"

namespace {

class ScaleWatch : public QObject {
 public:
  ScaleWatch(QWidget* window, std::function<void()> relayOut)
      : QObject(window), window_(window), relayOut_(std::move(relayOut)) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // After Qt has moved the window to its new screen; Qt 6.6 and later also
    // say when the ratio of the screen it is on changes.
    if (watched == window_ && (event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                               || event->type() == QEvent::DevicePixelRatioChange
#endif
                               )) {
      QMetaObject::invokeMethod(this, &ScaleWatch::Follow, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  // Laid out again on every change of screen, not only when the ratio seems
  // to change: limits set while Qt still had the window on its first screen
  // were sent at that screen's scale.
  void Follow() {
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    relayOut_();
    // Qt's new size limits resize it, and from then on Qt has it placed by
    // its client area; it keeps being placed by its frame, as it started.
    if (QWindow* native = window_->windowHandle()) KeepPlacedByFrame(native);
  }

  QWidget* window_;
  std::function<void()> relayOut_;
};

}  // namespace

void FollowScreenScale(QWidget* window, std::function<void()> relayOut) { new ScaleWatch(window, std::move(relayOut)); }
