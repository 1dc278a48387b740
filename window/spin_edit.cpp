// The spin box and its two arrow buttons: the reading and range rules, the
// one gate that typed, pasted, dropped and assistive tools' text goes through,
// and the timing of a held arrow.
#include "spin_edit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <climits>

TSpinButton::TSpinButton(Qt::ArrowType direction, QWidget* parent)
    : QWidget(parent), direction_(direction), repeat_(new QTimer(this)) {
  setFocusPolicy(Qt::NoFocus);  // the box keeps the focus
  setCursor(Qt::ArrowCursor);
  repeat_->setTimerType(Qt::PreciseTimer);
  connect(repeat_, &QTimer::timeout, this, &TSpinButton::Repeat);
}

void TSpinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton panel;
  panel.initFrom(this);
  panel.state |= (held_ && over_) ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, &painter, this);

  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = rect().adjusted(3, 2, -3, -2);
  style()->drawPrimitive(direction_ == Qt::UpArrow ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                         &arrow, &painter, this);
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  held_ = true;
  over_ = true;
  update();
  emit pressed();
  repeat_->start(kFirstRepeatMs);
}

void TSpinButton::mouseMoveEvent(QMouseEvent* event) {
  if (!held_) return;
  const bool over = rect().contains(event->position().toPoint());
  if (over != over_) {
    over_ = over;
    update();
  }
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !held_) return;
  EndHold();
  if (rect().contains(event->position().toPoint())) emit step();
}

bool TSpinButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
    case QEvent::UngrabMouse:
      if (held_) EndHold();  // the release will not come here
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TSpinButton::click() {
  emit pressed();
  emit step();
}

void TSpinButton::EndHold() {
  held_ = false;
  repeat_->stop();
  update();
}

// Catches what no event reported: a modal box over a window that was never
// active, or a release that went to another window.
bool TSpinButton::PressLost() const {
  const QWidget* modal = QApplication::activeModalWidget();
  const bool blocked = modal && !modal->isAncestorOf(this);
  return blocked || !(QGuiApplication::mouseButtons() & Qt::LeftButton);
}

void TSpinButton::Repeat() {
  if (!held_) return;
  if (PressLost()) {
    EndHold();
    return;
  }
  if (repeat_->interval() != kRepeatMs) repeat_->setInterval(kRepeatMs);
  if (over_) emit step();
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : QLineEdit(parent), up_(new TSpinButton(Qt::UpArrow, this)), down_(new TSpinButton(Qt::DownArrow, this)) {
  connect(up_, &TSpinButton::pressed, this, &TSpinEdit::EnterFromSpinButton);
  connect(down_, &TSpinButton::pressed, this, &TSpinEdit::EnterFromSpinButton);
  connect(up_, &TSpinButton::step, this, &TSpinEdit::stepUp);
  connect(down_, &TSpinButton::step, this, &TSpinEdit::stepDown);
  up_->setAccessibleName(QStringLiteral("Увеличить"));
  down_->setAccessibleName(QStringLiteral("Уменьшить"));
  announced_ = value();
  connect(this, &QLineEdit::textChanged, this, &TSpinEdit::AnnounceValue);
}

void TSpinEdit::AnnounceValue() {
  const int current = value();
  if (current == announced_) return;
  announced_ = current;
  QAccessibleValueChangeEvent event(this, current);
  QAccessible::updateAccessibility(&event);
  emit valueChanged(current);
}

void TSpinEdit::setRange(int minValue, int maxValue) {
  min_ = minValue;
  max_ = std::max(minValue, maxValue);
}

int TSpinEdit::ParseValue(const QString& text, int fallback) {
  const bool negative = text.startsWith(QLatin1Char('-'));
  qsizetype i = (negative || text.startsWith(QLatin1Char('+'))) ? 1 : 0;
  if (i == text.size()) return fallback;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return fallback;
    magnitude = magnitude * 10 + (c - u'0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return fallback;
  }
  const long long value = negative ? -magnitude : magnitude;
  return value > INT_MAX ? fallback : static_cast<int>(value);
}

int TSpinEdit::value() const { return ParseValue(text(), min_); }

void TSpinEdit::setValue(int value) { setText(QString::number(std::clamp(value, min_, max_))); }

void TSpinEdit::stepUp() { StepBy(1); }
void TSpinEdit::stepDown() { StepBy(-1); }

void TSpinEdit::StepBy(int delta) {
  const long long next = static_cast<long long>(value()) + delta;  // no overflow at INT_MAX
  setValue(static_cast<int>(std::clamp<long long>(next, min_, max_)));
  if (hasFocus()) selectAll();
}

void TSpinEdit::EnterFromSpinButton() {
  // Qt may already have moved the focus here for the click on the child
  // button; either way the box is entered through its button.
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  selectAll();
}

namespace {

// Backspace, Ctrl+C and the like: editing keys, not text.
bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

}  // namespace

bool TSpinEdit::IsAccepted(const QString& typed) const {
  const QString decimalPoint = locale().decimalPoint();
  return std::all_of(typed.begin(), typed.end(), [&](QChar c) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) return false;
    if (IsControl(c)) return true;
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-')) return true;
    return decimalPoint.contains(c);
  });
}

namespace {

// Characters as the user sees them: an emoji, a flag or a letter with its
// accent is one, though it takes several UTF-16 units.
qsizetype CharacterCount(const QString& text) {
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (boundaries.toNextBoundary() > 0) ++count;
  return count;
}

// The first `count` characters of `text`, none of them split.
QString FirstCharacters(const QString& text, qsizetype count) {
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype next = boundaries.toNextBoundary();
    if (next < 0) break;
    end = next;
  }
  return text.left(end);
}

}  // namespace

bool TSpinEdit::Fits(const QString& incoming) const {
  if (typingLimit_ <= 0) return true;
  const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
  const qsizetype length = hasSelectedText() ? selectionLength() : 0;
  return CharacterCount(text().replace(start, length, incoming)) <= typingLimit_;
}

namespace {

// A character that shows nothing where it stands: a format character, white
// space, a control character, or a filler drawn empty. Typing admits none of
// them, so a paste keeps none, and the box never shows less than it holds.
bool IsBlank(char32_t c) {
  switch (c) {
    case U'\u115F':  // Hangul fillers
    case U'\u1160':
    case U'\u3164':
    case U'\uFFA0':
    case U'\u2800':  // the empty braille cell
      return true;
    default: {
      const QChar::Category category = QChar::category(c);
      return category == QChar::Other_Format || category == QChar::Other_Control || QChar::isSpace(c);
    }
  }
}

}  // namespace

QString TSpinEdit::Readable(const QString& pasted) {
  QString readable;
  for (const char32_t c : pasted.normalized(QString::NormalizationForm_KC).toUcs4()) {
    if (!IsBlank(c)) readable += QString::fromUcs4(&c, 1);
  }
  return readable;
}

QString TSpinEdit::Admit(const QString& incoming, Entry how) const {
  if (how == Entry::kTyped) {
    if (!IsAccepted(incoming)) {
      QApplication::beep();
      return {};
    }
    return Fits(incoming) ? incoming : QString();
  }
  // An insertion merges with its neighbours at its two ends at most, so more
  // than two characters past the limit never fit. Only as much of the paste
  // is read as gives one readable character more than that: a cut can change
  // only the last character, as blanks are dropped one by one. So a huge
  // paste costs no more than a short one.
  QString readable;
  if (typingLimit_ <= 0) {
    readable = Readable(incoming);
  } else {
    for (qsizetype length = 64;; length *= 2) {
      readable = Readable(incoming.left(length));
      if (length >= incoming.size() || CharacterCount(readable) > typingLimit_ + 3) break;
    }
  }
  const qsizetype most = typingLimit_ <= 0 ? CharacterCount(readable) : typingLimit_ + 2;
  for (qsizetype count = most; count > 0; --count) {
    const QString part = FirstCharacters(readable, count);
    if (Fits(part)) return part;
  }
  return {};
}

void TSpinEdit::Paste(const QString& pasted) {
  if (isReadOnly()) return;
  const QString admitted = Admit(pasted, Entry::kPasted);
  // Nothing to add still replaces a selection, as a paste into a full box
  // with its text selected empties it.
  if (!admitted.isEmpty() || hasSelectedText()) insert(admitted);
}

bool TSpinEdit::editText(int start, int end, const QString& replacement) {
  if (isReadOnly() || start < 0 || end < start || end > text().size()) return false;
  deselect();
  setCursorPosition(start);
  if (end > start) setSelection(start, end - start);
  Paste(replacement);
  return true;
}

void TSpinEdit::PasteAt(QPoint where, const QString& pasted) {
  deselect();
  setCursorPosition(cursorPositionAt(where));
  Paste(pasted);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      stepUp();
      return;
    case Qt::Key_Down:
      stepDown();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      QApplication::beep();
      return;
    default:
      break;
  }
  if (event->matches(QKeySequence::Paste)) {
    Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    return;
  }
  const QString typed = event->text();
  const bool editingKey = std::all_of(typed.begin(), typed.end(), IsControl);
  if (!editingKey && Admit(typed, Entry::kTyped).isEmpty()) return;
  QLineEdit::keyPressEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  if (committed.isEmpty() || Admit(committed, Entry::kTyped) == committed) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
  QLineEdit::inputMethodEvent(&withoutCommit);
}

void TSpinEdit::clampToRange() {
  const int current = value();
  if (current < min_ || current > max_) setValue(current);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  // Only leaving for another control of the window enforces the range; a
  // context menu, a message box or another application does not.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) clampToRange();
  QLineEdit::focusOutEvent(event);
}

void TSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* action : menu->actions()) {
    if (!action->text().startsWith(pasteText)) continue;
    action->disconnect(this);  // not the line edit's own unlimited paste
    connect(action, &QAction::triggered, this,
            [this] { Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
  }
  menu->popup(event->globalPos());
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    PasteAt(event->position().toPoint(), QGuiApplication::clipboard()->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// A drop is a paste at the drop point. The dragged text is copied, never
// moved, so that a drag out of this box cannot lose what the limit leaves out.
void TSpinEdit::dragMoveEvent(QDragMoveEvent* event) {
  QLineEdit::dragMoveEvent(event);  // shows where the text would go
  if (event->isAccepted()) event->setDropAction(Qt::CopyAction);
}

void TSpinEdit::dropEvent(QDropEvent* event) {
  if (isReadOnly() || !event->mimeData()->hasText()) return event->ignore();
  PasteAt(event->position().toPoint(), event->mimeData()->text());
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  constexpr int kFrame = 2;
  constexpr int kButtonWidth = 15;
  const int inner = height() - 2 * kFrame;
  const int left = width() - kFrame - kButtonWidth;
  up_->setGeometry(left, kFrame, kButtonWidth, inner / 2);
  down_->setGeometry(left, kFrame + inner / 2, kButtonWidth, inner - inner / 2);
  setTextMargins(0, 0, kButtonWidth, 0);
}
