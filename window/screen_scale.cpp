#include "screen_scale.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "x_hints.h"

namespace {

// How long the screen a window is on must stay the same before the window is
// laid out for it. While the window manager moves or resizes a window, Qt may
// take it for a moment to be on another screen; laid out for that one, it
// would be resized, and be taken to move again.
constexpr int kSettleMs = 100;

class ScaleWatch : public QObject {
 public:
  ScaleWatch(QWidget* window, std::function<void()> relayOut)
      : QObject(window), window_(window), relayOut_(std::move(relayOut)), settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &ScaleWatch::Follow);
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
      settle_->start();
    }
    return false;
  }

 private:
  void Follow() {
    // Laid out once for the first screen it settles on: its native size may
    // have been set while Qt still had it on another.
    const qreal ratio = window_->devicePixelRatioF();
    if (qFuzzyCompare(ratio, ratio_)) return;
    ratio_ = ratio;
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    relayOut_();
    // Qt's new size limits resize it, and from then on Qt has it placed by
    // its client area; it keeps being placed by its frame, as it started.
    if (QWindow* native = window_->windowHandle()) KeepPlacedByFrame(native);
  }

  QWidget* window_;
  std::function<void()> relayOut_;
  QTimer* settle_;
  qreal ratio_ = 0;  // the device pixel ratio it was last laid out for; none yet
};

}  // namespace

void FollowScreenScale(QWidget* window, std::function<void()> relayOut) { new ScaleWatch(window, std::move(relayOut)); }
