// A window laid out again for the scale of the screen it has settled on.
#include "screen_scale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <utility>

#include "timings.h"
#include "x_hints.h"
#include "x_monitors.h"

namespace {

// QT_LOGGING_RULES="blotterwisp.scale.debug=true" tells each layout and size
// asked for.
Q_LOGGING_CATEGORY(lcScale, "blotterwisp.scale", QtWarningMsg)

// How many times the window manager is asked for the size before the window
// is laid out anyway.
constexpr int kAsks = 2;

class ScaleWatch : public QObject {
 public:
  ScaleWatch(QWidget* window, std::function<void()> relayOut)
      : QObject(window),
        window_(window),
        relayOut_(std::move(relayOut)),
        settle_(new QTimer(this)),
        answer_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(timings::kScaleSettleMs);
    connect(settle_, &QTimer::timeout, this, &ScaleWatch::Follow);
    answer_->setSingleShot(true);
    answer_->setInterval(timings::kScaleAnswerMs);
    connect(answer_, &QTimer::timeout, this, &ScaleWatch::Unanswered);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScaleWatch::Recheck);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScaleWatch::Recheck);
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    // Its native window exists from its first show on.
    if (event->type() == QEvent::Show && !native_ && window_->windowHandle()) {
      native_ = window_->windowHandle();
      connect(native_, &QWindow::screenChanged, settle_, qOverload<>(&QTimer::start));
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Qt 6.6 and later also say when the ratio of the screen it is on changes.
    if (event->type() == QEvent::DevicePixelRatioChange) settle_->start();
#endif
    // Put back from fullscreen, maximised or shaded, it is followed then.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && deferred_) {
      deferred_ = false;
      settle_->start();
    }
    // Moved meanwhile, it waits for the move to end.
    if (event->type() == QEvent::Move && asked_) answer_->start();
    // Once Qt has the size asked for, the layout sets none other: Qt sends
    // no request of its own, which would name the place it last knew.
    if (event->type() == QEvent::Resize && asked_ && window_->size() == *asked_) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (asked_ && window_->size() == *asked_) LayOut();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Recheck() {
    monitorsChanged_ = true;
    if (native_) settle_->start();
  }

  void Follow() {
    if (!native_) return;
    // Fullscreen, maximised or shaded, it has the size the window manager
    // gives it: it is followed once the window manager has put it back
    // (Qt may never hear that the state went).
    if (FillsOrShades(native_)) {
      deferred_ = true;
      return;
    }
    // A monitor put back or taken away under a window that stays where it is
    // moves it to no other screen in Qt's eyes: it is put on the screen that
    // holds its centre, by the rule Qt moves a window by as it moves. Only
    // then: a screen set so while Qt's own change is on its way would have
    // Qt skip that change, and the size it learns with it.
    if (std::exchange(monitorsChanged_, false)) {
      const std::optional<QRect> client = ClientAreaOf(native_);
      QScreen* holder = client ? ScreenHolding(client->center()) : nullptr;
      if (holder && holder != native_->screen()) {
        native_->setScreen(holder);  // and screenChanged comes back here
        return;
      }
    }
    // Qt may not yet have read where the window manager last put it (twm on
    // a busy machine) and hold it for a moment to be on another screen than
    // the one X has its centre on: its own change of screen, when it has
    // read that, follows.
    const std::optional<QRect> now = ClientAreaOf(native_);
    if (QScreen* holder = now ? ScreenHolding(now->center()) : nullptr; holder && holder != native_->screen()) {
      qCDebug(lcScale) << window_->objectName() << "at" << *now << "waits: Qt has it on" << native_->screen()->name();
      return;
    }
    const qreal ratio = window_->devicePixelRatioF();
    if (qFuzzyCompare(ratio, ratio_)) return;
    // A change of scale the program's own request brought about (the
    // window manager answered with the window on the other monitor, a
    // corner of where it was kept) is followed once; a second in a row is
    // not, so that no window manager's way with a request can start a loop.
    const bool ours = now && askedFrom_ && SharesACorner(*now, *askedFrom_);
    askedFrom_.reset();
    chained_ = ours ? chained_ + 1 : 0;
    if (chained_ > 1) {
      qCDebug(lcScale) << window_->objectName() << "at" << *now << "stays: its own request brought it here again";
      return;
    }
    // Its size as last laid out; before the first layout, as it opened.
    if (ratio_ == 0) layoutSize_ = window_->minimumSize().isEmpty() ? window_->size() : window_->minimumSize();
    ratio_ = ratio;
    const QSize size = layoutSize_ * ratio;
    if (!now || (now->size() == size && window_->size() == layoutSize_)) {
      LayOut();
      return;
    }
    // The size asked for, and the limits Qt holds it to cleared, Qt sends
    // none of its own.
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    asked_ = layoutSize_;
    unanswered_ = 0;
    Ask();
  }

  // Asks for the size for `ratio_` from where the window is now.
  void Ask() {
    const std::optional<QRect> client = ClientAreaOf(native_);
    if (!client) return LayOut();
    const QSize size = *asked_ * ratio_;
    const QRect screen = DeviceGeometry(native_, window_->screen());
    qCDebug(lcScale) << window_->objectName() << "at" << *client << "asks for" << size << "at ratio" << ratio_ << "on"
                     << screen;
    AskForSize(native_, *client, QRect(CornerOnScreen(*client, size, screen), size));
    askedFrom_ = *client;
    answer_->start();
  }

  // A window manager may let a request made while the user drags the window
  // go unanswered (metacity): it is asked again once the drag is over, and
  // laid out anyway when that too goes unanswered.
  void Unanswered() {
    if (asked_ && native_->size() != *asked_ && ++unanswered_ < kAsks) {
      Ask();
    } else {
      LayOut();
    }
  }

  void LayOut() {
    qCDebug(lcScale) << window_->objectName() << "laid out at" << window_->size() << "for ratio" << ratio_
                     << (answer_->isActive() || !asked_ ? "" : "after the wait");
    answer_->stop();
    asked_.reset();
    // Qt may leave the widget at the size it had on another screen, where it
    // took the window to be for a moment as the answer came; its window's
    // own resize event brings it to the size the window has, so that the
    // layout sets none other.
    if (native_ && window_->size() != native_->size()) {
      QResizeEvent catchUp(native_->size(), window_->size());
      QCoreApplication::sendEvent(native_, &catchUp);
    }
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    relayOut_();
    layoutSize_ = window_->size();
  }

  static bool SharesACorner(const QRect& a, const QRect& b) {
    return a.topLeft() == b.topLeft() || a.topRight() == b.topRight() || a.bottomLeft() == b.bottomLeft() ||
           a.bottomRight() == b.bottomRight();
  }

  // The screen whose device geometry holds `centre`: the one Qt has the
  // window on while it does, as Qt keeps it; none where none does.
  QScreen* ScreenHolding(QPoint centre) const {
    QScreen* current = native_->screen();
    if (current && DeviceGeometry(native_, current).contains(centre)) return current;
    for (QScreen* screen : QGuiApplication::screens()) {
      if (DeviceGeometry(native_, screen).contains(centre)) return screen;
    }
    return nullptr;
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
  QTimer* answer_;                  // gives up waiting for the size asked for
  std::optional<QSize> asked_;      // the size asked for, in its own pixels, until laid out
  int unanswered_ = 0;              // how many times that went unanswered
  std::optional<QRect> askedFrom_;  // the client area as the size was last asked for, until followed again
  int chained_ = 0;                 // changes of scale in a row that its own requests brought about
  bool monitorsChanged_ = false;    // since it was last followed
  bool deferred_ = false;           // a follow put off while fullscreen, maximised or shaded
  QSize layoutSize_;                // its size as last laid out, in its own pixels
  QPointer<QWindow> native_;        // once shown
  qreal ratio_ = 0;                 // the device pixel ratio it was last laid out or asked for; none yet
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
