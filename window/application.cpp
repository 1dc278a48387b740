#include "application.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>

#include "accessibility.h"

TApplication::TApplication(int& argc, char** argv, const QString& faceFile)
    : QApplication(argc, argv), title_(TitleForExecutable(applicationFilePath())) {
  if (!faceFile.isEmpty() && QFile::exists(faceFile)) QFontDatabase::addApplicationFont(faceFile);
  QAccessible::installFactory(AccessibleInterfaceFor);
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
  QMessageBox box(QMessageBox::Critical, title_, MessageForDisplay(message), QMessageBox::Ok, activeWindow());
  box.setObjectName(QStringLiteral("FailureBox"));
  // Wide enough that a window manager's title bar, its icon and buttons
  // included, shows the title whole; Qt's own allowance for them is too small
  // for openbox and for KDE's Breeze.
  auto* layout = qobject_cast<QGridLayout*>(box.layout());
  const QMargins margins = layout->contentsMargins();
  layout->addItem(new QSpacerItem(kFailureBoxMinimumWidth - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  layout->rowCount(), 0, 1, layout->columnCount());
  box.exec();
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }
