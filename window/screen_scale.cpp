#include "screen_scale.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

class ScaleWatch : public QObject {
 public:
  ScaleWatch(QWidget* window, std::function<void()> relayOut)
      : QObject(window), window_(window), relayOut_(std::move(relayOut)), ratio_(window->devicePixelRatioF()) {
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
  void Follow() {
    const qreal ratio = window_->devicePixelRatioF();
    if (qFuzzyCompare(ratio, ratio_)) return;
    ratio_ = ratio;
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    relayOut_();
    // A resize has Qt place the window by its client area from then on, and
    // tell the window manager so (static gravity); placed by its frame, as it
    // started, it keeps its place and its hints.
    if (QWindow* native = window_->windowHandle()) native->setFramePosition(native->framePosition());
  }

  QWidget* window_;
  std::function<void()> relayOut_;
  qreal ratio_;  // the device pixel ratio it was laid out for
};

}  // namespace

void FollowScreenScale(QWidget* window, std::function<void()> relayOut) { new ScaleWatch(window, std::move(relayOut)); }
