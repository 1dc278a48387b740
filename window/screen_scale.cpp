// A window laid out again for the scale of the screen it has settled on.
#include "screen_scale.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <optional>
#include <utility>

#include "x_hints.h"
#include "x_monitors.h"

namespace {

// How long the screen a window is on must stay the same before the window is
// laid out for it. While the window manager moves or resizes a window, Qt may
// take it for a moment to be on another screen; laid out for that one, it
// would be resized, and be taken to move again.
constexpr int kSettleMs = 100;

// How often, and how many times at most, the window's size is read while the
// window manager has not yet answered the resize.
constexpr int kAnswerPollMs = 10;
constexpr int kAnswerPolls = 30;

// How far a place Qt names in logical pixels may be from the device pixel it
// stands for.
constexpr int kRoundingPx = 2;

class ScaleWatch : public QObject {
 public:
  ScaleWatch(QWidget* window, std::function<void()> relayOut)
      : QObject(window),
        window_(window),
        relayOut_(std::move(relayOut)),
        settle_(new QTimer(this)),
        answer_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &ScaleWatch::Follow);
    answer_->setInterval(kAnswerPollMs);
    connect(answer_, &QTimer::timeout, this, &ScaleWatch::Settle);
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Its native window exists from its first show on.
    if (watched == window_ && event->type() == QEvent::Show && !native_ && window_->windowHandle()) {
      native_ = window_->windowHandle();
      connect(native_, &QWindow::screenChanged, this, [this] {
        atChange_ = PlaceOf(native_);
        settle_->start();
      });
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
    const bool first = ratio_ == 0;
    ratio_ = ratio;
    std::optional<TXPlace> place = native_ ? PlaceOf(native_) : std::nullopt;
    // Resized by Qt itself since the change of screen (as the screen it was
    // on went away), it may have been put with its frame where Qt named its
    // client area (openbox): along that way, the place it had is kept. A
    // window the user drags on keeps its size until it is laid out.
    if (place && atChange_ && place->client.size() != atChange_->client.size()) {
      const QPoint back = ByExtents(place->frame - atChange_->frame, place->client.topLeft() - place->frame);
      place->client.translate(-back);
      place->frame -= back;
    }
    // Placed by the corner Qt placed it by until the first layout: from then
    // on, Qt switches the hints as the screen changes.
    if (place && !byFrame_) byFrame_ = PlacedByFrame(native_);
    // Its size there is about its last layout's. The first layout, on the
    // screen it opened on, keeps the size it opened at: it moves nothing, and
    // sends no place that would undo a move made meanwhile. Later, Qt may
    // have resized it for the new scale already, and moved it with that.
    const QSize estimate = (window_->minimumSize().isEmpty() ? window_->size() : window_->minimumSize()) * ratio;
    const bool keepPlace = place && byFrame_ && !(first && estimate == place->client.size());
    if (keepPlace) {
      // Qt's resize names the corner it has for the window: where the new
      // size would carry it over an edge, it goes first where it is to grow
      // or shrink from, at its old size, so that at no moment does its centre
      // leave the screen (which Qt would take for a move to another).
      screen_ = DeviceGeometry(native_, window_->screen());
      before_ = *place;
      asked_ = CornerOnScreen(before_.client, estimate, screen_) - before_.client.topLeft();
      if (!asked_.isNull()) native_->setPosition(native_->position() + asked_ / ratio);
    }
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    relayOut_();
    if (keepPlace) {
      laidOut_ = window_->size() * ratio;
      answered_.reset();
      polls_ = 0;
      if (Near(before_.client.size(), laidOut_)) {
        // Resized already, it has no answer to wait for.
        polls_ = kAnswerPolls;
        Settle();
      } else {
        answer_->start();
      }
    }
  }

  // Resized, it stays where the window manager put it, to the device pixel,
  // unless its size as the window manager gave it would carry it to another
  // screen. That last request waits for the window manager's answer to Qt's
  // resize: openbox reads the hints only as it comes to their change, so
  // hints of ours set before it had come to Qt's resize would place Qt's
  // request by our corner, and ours by Qt's.
  void Settle() {
    const std::optional<TXPlace> now = native_ ? PlaceOf(native_) : std::nullopt;
    if (!now) {
      answer_->stop();
      return;
    }
    if (now->client.size() == before_.client.size() && ++polls_ < kAnswerPolls) return;
    // The window manager works through what was queued with Qt's resize (a
    // move by another program) at once: the place must hold for one poll.
    if (answered_ != now && polls_ < kAnswerPolls) {
      answered_ = now;
      ++polls_;
      return;
    }
    answer_->stop();
    // Qt asks for no size where the layout keeps its logical size, as when
    // the screen it was on went away: it goes with the place.
    const std::optional<QSize> resize =
        Near(now->client.size(), laidOut_) ? std::nullopt : std::optional<QSize>(laidOut_);
    const QPoint shift =
        CornerOnScreen(before_.client, resize.value_or(now->client.size()), screen_) - before_.client.topLeft();
    const QPoint from = *byFrame_ ? before_.frame : before_.client.topLeft();
    const QPoint where = *byFrame_ ? now->frame : now->client.topLeft();
    // Moved meanwhile by someone else (the user, the window manager, another
    // program) from where the program asked it to be, it stays where they
    // put it: the place sent is the one it has.
    const bool movedByOthers = MovedByOthers(where - (from + asked_), now->client.topLeft() - now->frame);
    KeepPlace(native_, movedByOthers ? where : from + shift, *byFrame_, resize);
  }

  // Whether `off` device pixels are no more than Qt's rounding, or a frame's
  // `extent` either way give or take that.
  static bool Rounding(int off) { return std::abs(off) <= kRoundingPx; }
  static bool ByExtent(int off, int extent) { return Rounding(off - extent) || Rounding(off + extent); }

  // The part of `moved` that is a frame's `extents` along one way or both.
  static QPoint ByExtents(QPoint moved, QPoint extents) {
    const auto along = [](int off, int extent) { return !Rounding(off) && ByExtent(off, extent) ? off : 0; };
    return {along(moved.x(), extents.x()), along(moved.y(), extents.y())};
  }

  // Whether two sizes in device pixels differ by no more than Qt's rounding.
  static bool Near(QSize a, QSize b) { return Rounding(a.width() - b.width()) && Rounding(a.height() - b.height()); }

  // Whether a window found `moved` away from where the program put it, in
  // device pixels, was moved by someone else. Qt names places in logical
  // pixels, a device pixel or two off at a fractional scale or at 2, and
  // its resize names the client area's corner, which a window manager that
  // still reads the frame's (metacity) puts the frame at: `extents` (the
  // frame's left and top) off. Nothing else the program sends moves it.
  static bool MovedByOthers(QPoint moved, QPoint extents) {
    const auto ours = [](int off, int extent) { return Rounding(off) || ByExtent(off, extent); };
    return !ours(moved.x(), extents.x()) || !ours(moved.y(), extents.y());
  }

  // `screen`'s geometry in device pixels. Qt keeps a screen's corner as the
  // device has it and scales its size only, rounded: the X monitor at that
  // corner has the size to the pixel.
  static QRect DeviceGeometry(QWindow* window, const QScreen* screen) {
    const QRect logical = screen->geometry();
    const std::optional<QRect> device = window ? DeviceGeometryOf(window, logical.topLeft()) : std::nullopt;
    return device.value_or(QRect(logical.topLeft(), logical.size() * screen->devicePixelRatio()));
  }

  QWidget* window_;
  std::function<void()> relayOut_;
  QTimer* settle_;
  QTimer* answer_;  // reads the size until the window manager has answered the resize
  int polls_ = 0;
  std::optional<TXPlace> answered_;  // its place as the window manager answered the resize
  TXPlace before_;                   // its place before the resize, on X
  QPoint asked_;                     // the move asked for with the resize, to grow away from an edge
  std::optional<TXPlace> atChange_;  // its place when Qt last said it is on another screen
  QSize laidOut_;                    // its size as laid out, in device pixels
  QRect screen_;                     // the screen it was laid out for, in device pixels
  QPointer<QWindow> native_;         // once shown
  qreal ratio_ = 0;                  // the device pixel ratio it was last laid out for; none yet
  std::optional<bool> byFrame_;      // placed by its frame's corner, as Qt had it before the first layout
};

}  // namespace

void FollowScreenScale(QWidget* window, std::function<void()> relayOut) { new ScaleWatch(window, std::move(relayOut)); }

namespace {

// Qt hands a widget's base size on to its native window only while that
// exists, and not as it is created: this does so at the first show. Its own
// meta-object lets findChild tell it from the window's other children.
class BaseSizeOnShow : public QObject {
  Q_OBJECT

 public:
  explicit BaseSizeOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(parent());
    if (watched == window && event->type() == QEvent::Show && window->windowHandle()) {
      window->windowHandle()->setBaseSize(window->baseSize());
      window->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void HoldFixedSize(QWidget* window) {
  window->setBaseSize(window->minimumSize());
  if (QWindow* native = window->windowHandle()) {
    native->setBaseSize(window->minimumSize());
  } else if (!window->findChild<BaseSizeOnShow*>(QString(), Qt::FindDirectChildrenOnly)) {
    new BaseSizeOnShow(window);
  }
}

QPoint CornerOnScreen(const QRect& before, QSize size, const QRect& screen) {
  // With its corner kept, a window's centre moves right and down as it grows,
  // left and up as it shrinks: it can only leave by the right or bottom edge
  // when it grows, and by the left or top one when it shrinks. Either way,
  // keeping its right or bottom edge instead moves its centre away from that
  // edge. A window whose centre is on no screen (dragged partly off the
  // desktop) is left where it is.
  const QRect kept(before.topLeft(), size);
  QPoint corner = before.topLeft();
  if (!screen.contains(before.center())) return corner;
  if (kept.center().x() < screen.left() || kept.center().x() > screen.right()) {
    corner.rx() = before.right() + 1 - size.width();
  }
  if (kept.center().y() < screen.top() || kept.center().y() > screen.bottom()) {
    corner.ry() = before.bottom() + 1 - size.height();
  }
  return corner;
}

#include "screen_scale.moc"
