#include "application.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "accessibility.h"

TApplication::TApplication(int& argc, char** argv, const QString& faceFile)
    : QApplication(argc, argv), title_(TitleForExecutable(applicationFilePath())) {
  if (!faceFile.isEmpty() && QFile::exists(faceFile)) QFontDatabase::addApplicationFont(faceFile);
  QAccessible::installFactory(AccessibleInterfaceFor);
  keys_.setReleasesAreReal(platformName() != QLatin1String("xcb") || TKeys::WatchX(&keys_));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Taken once per event: notify() sees it for its window and for the
      // focus widget, and Qt hands it on to the widget's parents without it.
      if (receiver->isWidgetType() &&
          !keys_.Take(*static_cast<QKeyEvent*>(event), static_cast<QWidget*>(receiver)->window())) {
        return true;
      }
      break;
    case QEvent::ApplicationDeactivate:
      keys_.Clear();
      break;
    default:
      break;
  }
  return QApplication::notify(receiver, event);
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
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, &box, [shown] { QGuiApplication::clipboard()->setText(shown); });
    box.addAction(copy);
    label->addAction(copy);
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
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
