// The application object: its title, Qt's texts, every key event judged, and the failure box.
#include "application.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include "accessibility.h"
#include "failure_box.h"
#include "x_keyboard.h"

TApplication::TApplication(int& argc, char** argv, const QString& faceFile)
    : QApplication(argc, argv), title_(TitleForExecutable(applicationFilePath())) {
  if (!faceFile.isEmpty() && QFile::exists(faceFile)) QFontDatabase::addApplicationFont(faceFile);
  QAccessible::installFactory(AccessibleInterfaceFor);
  keys_.OnPressesEnded([this](const QWidget* window) {
    DrawUpButtons(window);
    emit keyPressesEnded(window);
  });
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

void TApplication::DrawUpButtons(const QWidget* window) {
  // A stock button drawn down by a key (Space on the failure box's OK) draws
  // itself up only at that key's release, which is now no window's. One the
  // mouse holds down is left to the mouse.
  if (mouseButtons() & Qt::LeftButton) return;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->isDown()) button->setDown(false);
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
    case QEvent::ShortcutOverride:
      // Sent for a press before the shortcuts are matched; should one take
      // the press, Qt delivers nothing more of it.
      if (const std::optional<quint64> report = keys_.NumberOf(*static_cast<QKeyEvent*>(event))) {
        const auto undelivered = [this, number = *report] { keys_.Undelivered(number); };
        QMetaObject::invokeMethod(this, undelivered, Qt::QueuedConnection);
      }
      break;
    case QEvent::WindowDeactivate:
      // Without X's focus events (on Wayland), the window's deactivation
      // tells that the keyboard focus left it, in order with the keys.
      if (!xKeyboard_ && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
        keys_.Leave(static_cast<QWidget*>(receiver));
      }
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
  const bool done = verdict == TKeys::Verdict::kDrop || Deliver(receiver, event, verdict == TKeys::Verdict::kRepeat);
  keys_.Delivered();
  return done;
}

bool TApplication::Deliver(QWidget* receiver, QKeyEvent* event, bool repeat) {
  if (event->isAutoRepeat() == repeat) return QApplication::notify(receiver, event);
  // Qt's mark is wrong: X with detectable auto-repeat marks no repeat, and Qt
  // takes presses that share a time stamp with a release for one. Shortcuts
  // are matched before this, on Qt's mark; they repeat on a held key anyway,
  // as QAction and QShortcut do by default on every platform.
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

void TApplication::ShowException(const std::exception& failure) { ShowMessage(QString::fromLocal8Bit(failure.what())); }

void TApplication::ShowUnknownException() { ShowMessage(QStringLiteral("Unknown failure")); }

void TApplication::ShowMessage(const QString& message) {
  TFailureBox box(title_, MessageForDisplay(message), activeWindow());
  box.exec();
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }
