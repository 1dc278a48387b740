// The box that shows a failure, and how it breaks a long path.
#include "failure_box.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "screen_scale.h"

namespace {

QLabel* TextLabel(const QMessageBox* box) { return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }
QLabel* SignLabel(const QMessageBox* box) { return box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")); }

}  // namespace

TFailureBox::TFailureBox(const QString& title, const QString& message, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, Breakable(message), QMessageBox::Ok, parent), message_(message) {
  setObjectName(QStringLiteral("FailureBox"));
  setTextFormat(Qt::PlainText);  // a file name is never markup
  if (const QLabel* sign = SignLabel(this)) signSize_ = sign->pixmap().deviceIndependentSize().toSize();
  SetUpText(message);
  KeepOwnLook();
  FollowScreenScale(this, [this] { RelayOut(); });
}

void TFailureBox::SetUpText(const QString& message) {
  // The label shows the break hints, so it cannot be selected: what would be
  // copied from it would hold them. Ctrl+C and its menu copy the message as
  // it stands, and a screen reader reads it so.
  QLabel* label = TextLabel(this);
  if (!label) return;
  label->setAccessibleName(message);
  auto* copy = new QAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this);
  copy->setObjectName(QStringLiteral("CopyMessage"));
  // Ctrl+C and Ctrl+Insert. Held, it copies the same message again on each
  // repeat, as a QAction repeats by default; that is harmless.
  copy->setShortcuts(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, [message] { QGuiApplication::clipboard()->setText(message); });
  addAction(copy);
  label->addAction(copy);
  label->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFailureBox::KeepOwnLook() {
  if (QLabel* label = TextLabel(this)) label->setTextInteractionFlags(Qt::NoTextInteraction);
  SetUpSign();
  SetUpWidth();
}

void TFailureBox::SetUpSign() {
  // The style's own stop sign is a small bitmap, blown up with stepped edges
  // on a scaled screen. Drawn anew at the size the style's takes, and at the
  // scale of the screen the box is on: of the parent it opens over until it
  // is shown.
  QLabel* sign = SignLabel(this);
  if (!sign || signSize_.isEmpty()) return;
  const QWidget* on = isVisible() || !parentWidget() ? this : parentWidget();
  sign->setPixmap(StopSign(signSize_, on->devicePixelRatioF()));
}

void TFailureBox::SetUpWidth() {
  // Wide enough that a window manager's title bar, its icon and buttons
  // included, shows the title whole; Qt's own allowance for them is too small
  // for openbox and for KDE's Breeze. The layout is Qt's own, built anew when
  // the style changes: should it ever not be a grid, the box is only
  // narrower.
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (!grid || grid == widened_) return;
  const QMargins margins = grid->contentsMargins();
  grid->addItem(
      new QSpacerItem(kMinimumWidth - margins.left() - margins.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
      grid->rowCount(), 0, 1, grid->columnCount());
  widened_ = grid;
}

void TFailureBox::RelayOut() {
  KeepOwnLook();
  // Qt's box sizes itself anew as it takes a text, in its font and style and
  // at the scale it is on.
  setText(Breakable(message_));
  BreakForWidth();
  HoldFixedSize(this);
}

void TFailureBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // sizes the box
  BreakForWidth();
  HoldFixedSize(this);
}

void TFailureBox::BreakForWidth() {
  // The box keeps its width: no line of the text broken so is wider than the
  // label, and each is as long as before or shorter.
  if (const QLabel* label = TextLabel(this)) {
    setText(BrokenForWidth(message_, label->font(), label->contentsRect().width()));
  }
}

void TFailureBox::changeEvent(QEvent* event) {
  QMessageBox::changeEvent(event);
  // Qt's box puts the style's sign and text flags back when the desktop's
  // style changes, and builds its grid anew; this one keeps its own, and its
  // width. A new font (a settings change, the application's) leaves a path
  // broken for the old one: it is laid out anew too.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
    if (isVisible()) {
      RelayOut();
    } else {
      KeepOwnLook();
    }
  }
}

QString TFailureBox::Breakable(const QString& message) {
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

QString TFailureBox::BrokenForWidth(const QString& message, const QFont& font, int width) {
  constexpr QChar kBreak(0x200B);
  const auto isSeparator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
  QString text;
  for (const QChar c : message) {
    text += c;
    if (isSeparator(c)) text += kBreak;
  }
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QString broken;
  qsizetype done = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    const qsizetype end = line.textStart() + line.textLength();
    broken += text.mid(done, end - done);
    done = end;
    // A line that ends inside a name: no space or separator fitted.
    if (end < text.size() && !broken.back().isSpace() && broken.back() != kBreak) broken += kBreak;
  }
  layout.endLayout();
  return broken + text.mid(done);
}

QPixmap TFailureBox::StopSign(QSize size, qreal devicePixelRatio) {
  const QIcon theme = QIcon::fromTheme(QStringLiteral("dialog-error"));
  if (!theme.isNull()) return theme.pixmap(size, devicePixelRatio);
  // Drawn straight at the device's pixels: every Qt 6 draws it sharp so.
  QPixmap sign(size * devicePixelRatio);
  sign.setDevicePixelRatio(devicePixelRatio);
  sign.fill(Qt::transparent);
  QPainter painter(&sign);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = qMin(size.width(), size.height());
  const qreal unit = side / 32;  // one pixel of the sign at its usual size
  QRectF disc(0, 0, side - 2 * unit, side - 2 * unit);
  disc.moveCenter(QRectF(QPointF(0, 0), QSizeF(size)).center());
  QRadialGradient fill(disc.center() - QPointF(side / 6, side / 6), side * 0.7);
  fill.setColorAt(0, QColor(0xf2, 0x5c, 0x5c));
  fill.setColorAt(1, QColor(0xb8, 0x0c, 0x0c));
  painter.setPen(QPen(QColor(0x7a, 0x00, 0x00), unit));
  painter.setBrush(fill);
  painter.drawEllipse(disc);
  painter.setPen(QPen(Qt::white, 4 * unit, Qt::SolidLine, Qt::RoundCap));
  const qreal arm = 6 * unit;
  const QPointF centre = disc.center();
  painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
  painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
  return sign;
}
