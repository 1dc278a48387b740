#include "application.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QWindow>

#include "accessibility.h"
#include "x_keyboard.h"

namespace {

// The failure box's stop sign where the desktop's icon theme has none: a red
// disc with a white cross, drawn at whatever size and scale it is asked for.
class StopSignEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    const qreal side = qMin(rect.width(), rect.height());
    const qreal unit = side / 32;  // one pixel of the sign at its usual size
    QRectF disc(0, 0, side - 2 * unit, side - 2 * unit);
    disc.moveCenter(QRectF(rect).center());
    QRadialGradient fill(disc.center() - QPointF(side / 6, side / 6), side * 0.7);
    fill.setColorAt(0, QColor(0xf2, 0x5c, 0x5c));
    fill.setColorAt(1, QColor(0xb8, 0x0c, 0x0c));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0x7a, 0x00, 0x00), unit));
    painter->setBrush(fill);
    painter->drawEllipse(disc);
    painter->setPen(QPen(Qt::white, 4 * unit, Qt::SolidLine, Qt::RoundCap));
    const qreal arm = 6 * unit;
    const QPointF centre = disc.center();
    painter->drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter->drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap sign(size);
    sign.fill(Qt::transparent);
    QPainter painter(&sign);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return sign;
  }
  QIconEngine* clone() const override { return new StopSignEngine; }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv, const QString& faceFile)
    : QApplication(argc, argv), title_(TitleForExecutable(applicationFilePath())) {
  if (!faceFile.isEmpty() && QFile::exists(faceFile)) QFontDatabase::addApplicationFont(faceFile);
  QAccessible::installFactory(AccessibleInterfaceFor);
  xKeyboard_ = TXKeyboard::Start(&keys_);
  TranslateToolkitInto(QLocale());
}

TApplication::~TApplication() = default;

void TApplication::TranslateToolkitInto(const QLocale& locale) {
  removeTranslator(&toolkitTexts_);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (toolkitTexts_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    installTranslator(&toolkitTexts_);
  }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Taken once per event: notify() sees it for its window and for the
      // focus widget, and Qt hands it on to the widget's parents without it.
      if (receiver->isWidgetType()) return DeliverKey(static_cast<QWidget*>(receiver), static_cast<QKeyEvent*>(event));
      break;
    case QEvent::PlatformSurface:
      if (xKeyboard_ && receiver->isWindowType() &&
          static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        xKeyboard_->Watch(static_cast<QWindow*>(receiver));
      }
      break;
    default:
      break;
  }
  return QApplication::notify(receiver, event);
}

bool TApplication::DeliverKey(QWidget* receiver, QKeyEvent* event) {
  const TKeys::Verdict verdict = keys_.Take(*event, receiver->window());
  if (verdict == TKeys::Verdict::kDrop) return true;
  const bool repeat = verdict == TKeys::Verdict::kRepeat;
  if (event->isAutoRepeat() == repeat) return QApplication::notify(receiver, event);
  // Qt's mark is wrong: X with detectable auto-repeat marks no repeat, and Qt
  // takes presses that share a time stamp with a release for one.
  QKeyEvent marked(event->type(), event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                   event->nativeModifiers(), event->text(), repeat, event->count(), event->device());
  marked.setTimestamp(event->timestamp());
  const bool done = QApplication::notify(receiver, &marked);
  event->setAccepted(marked.isAccepted());
  return done;
}

QByteArray TApplication::PlatformFor(const QByteArray& platformSetting, const QByteArray& display) {
  if (!platformSetting.isEmpty() || display.isEmpty()) return {};
  return QByteArrayLiteral("xcb");
}

QString TApplication::TitleForExecutable(const QString& path) {
  const QString name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

QString TApplication::MessageForDisplay(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

QString TApplication::BreakableForDisplay(const QString& message) {
  // Qt's message box wraps only between words, and grows past the screen to
  // show a long path whole; a zero-width space after each character of such a
  // word lets it wrap where the line ends.
  static const QRegularExpression kLongWord(QStringLiteral("\\S{21,}"));
  QString shown;
  qsizetype done = 0;
  for (const QRegularExpressionMatch& match : kLongWord.globalMatch(message)) {
    shown += message.mid(done, match.capturedStart() - done);
    const QString word = match.captured();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
    qsizetype from = 0;
    for (qsizetype to = characters.toNextBoundary(); to > 0; from = to, to = characters.toNextBoundary()) {
      shown += word.mid(from, to - from) + QChar(0x200B);
    }
    done = match.capturedEnd();
  }
  return shown + message.mid(done);
}

void TApplication::ShowException(const std::exception& failure) { ShowMessage(QString::fromLocal8Bit(failure.what())); }

void TApplication::ShowUnknownException() { ShowMessage(QStringLiteral("Unknown failure")); }

void TApplication::ShowMessage(const QString& message) {
  const QString shown = MessageForDisplay(message);
  QMessageBox box(QMessageBox::Critical, title_, BreakableForDisplay(shown), QMessageBox::Ok, activeWindow());
  box.setObjectName(QStringLiteral("FailureBox"));
  box.setTextFormat(Qt::PlainText);  // a file name is never markup
  // The label shows the break hints, so it cannot be selected: what would be
  // copied from it would hold them. Ctrl+C and its menu copy the message as
  // it stands, and a screen reader reads it so.
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAccessibleName(shown);
    auto* copy = new QAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), &box);
    copy->setObjectName(QStringLiteral("CopyMessage"));
    copy->setShortcuts(QKeySequence::Copy);  // Ctrl+C and Ctrl+Insert
    connect(copy, &QAction::triggered, &box, [shown] { QGuiApplication::clipboard()->setText(shown); });
    box.addAction(copy);
    label->addAction(copy);
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
  }
  // The style's own stop sign is a small bitmap, blown up with stepped edges
  // on a scaled screen. Drawn anew at the size the style's takes, and at the
  // scale of the parent the box opens over.
  if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
    const QSize size = icon->pixmap().deviceIndependentSize().toSize();
    const QWidget* over = box.parentWidget() ? box.parentWidget() : &box;
    const QIcon sign = QIcon::fromTheme(QStringLiteral("dialog-error"), QIcon(new StopSignEngine));
    if (!size.isEmpty()) icon->setPixmap(sign.pixmap(size, over->devicePixelRatioF()));
  }
  // Wide enough that a window manager's title bar, its icon and buttons
  // included, shows the title whole; Qt's own allowance for them is too small
  // for openbox and for KDE's Breeze. The layout is Qt's own: should it ever
  // not be a grid, the box is only narrower.
  if (auto* layout = qobject_cast<QGridLayout*>(box.layout())) {
    const QMargins margins = layout->contentsMargins();
    layout->addItem(new QSpacerItem(kFailureBoxMinimumWidth - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                    QSizePolicy::Fixed),
                    layout->rowCount(), 0, 1, layout->columnCount());
  }
  box.exec();
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }
