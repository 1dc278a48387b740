// A window laid out again for the scale of the screen it has settled on.
#include "screen_scale.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>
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
    // Its native window exists from its first show on.
    if (watched == window_ && event->type() == QEvent::Show && !native_ && window_->windowHandle()) {
      native_ = window_->windowHandle();
      connect(native_, &QWindow::screenChanged, settle_, qOverload<>(&QTimer::start));
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Qt 6.6 and later also say when the ratio of the screen it is on changes.
    if (watched == window_ && event->type() == QEvent::DevicePixelRatioChange) settle_->start();
#endif
    return false;
  }

 private:
  void Follow() {
    // Laid out once for the first screen it settles on: its native size may
    // have been set while Qt still had it on another.
    const qreal ratio = window_->devicePixelRatioF();
    if (qFuzzyCompare(ratio, ratio_)) return;
    ratio_ = ratio;
    const std::optional<TXPlace> place = native_ ? PlaceOf(native_) : std::nullopt;
    // Placed by the corner Qt placed it by until the first layout: from then
    // on, Qt switches the hints as the screen changes.
    if (place && !byFrame_) byFrame_ = PlacedByFrame(native_);
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    relayOut_();
    // Resized, it stays where the window manager put it, to the device pixel.
    if (place && byFrame_) KeepPlace(native_, *byFrame_ ? place->frame : place->client.topLeft(), *byFrame_);
  }

  QWidget* window_;
  std::function<void()> relayOut_;
  QTimer* settle_;
  QPointer<QWindow> native_;     // once shown
  qreal ratio_ = 0;              // the device pixel ratio it was last laid out for; none yet
  std::optional<bool> byFrame_;  // placed by its frame's corner, as Qt had it before the first layout
};

}  // namespace

void FollowScreenScale(QWidget* window, std::function<void()> relayOut) { new ScaleWatch(window, std::move(relayOut)); }
