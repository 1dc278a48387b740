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

#include "timings.h"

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
  repeat_->start(timings::kSpinFirstRepeatMs);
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
  if (repeat_->interval() != timings::kSpinRepeatMs) repeat_->setInterval(timings::kSpinRepeatMs);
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

// A character that draws nothing where it stands: white space, a control or
// format character, a variation selector, one of Unicode's other
// default-ignorable code points (the combining grapheme joiner, the Hangul
// fillers, tags...), or the empty braille cell. Typing admits none of them,
// so a paste keeps none, and the box never holds more than it shows.
bool DrawsNothing(char32_t c, QChar::Category category) {
  switch (category) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return c == 0x034F || (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5) ||
             (c >= 0x180B && c <= 0x180F) || c == 0x2065 || c == 0x2800 || c == 0x3164 ||
             (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
             (c >= 0xE0000 && c <= 0xE0FFF);
  }
}

bool IsMark(QChar::Category category) {
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

// Unicode's stream-safe text format allows 30 combining marks in a row; more
// draw nothing a reader can tell apart. Normalising sorts each run of marks
// in time that grows with the square of its length, so the rest are left out.
constexpr int kMostMarksInARow = 30;

// The combining marks a code point leaves once compatibility forms are
// folded, and whether it leaves a base character before them, which starts a
// new run of marks. A mark is one mark; a spacing accent (U+00A8, U+00B4...)
// folds to a space, which is dropped, and a mark or two.
struct MarksMade {
  bool base = true;
  int marks = 0;
};

MarksMade MarksMadeBy(char32_t c, QChar::Category category) {
  if (QChar::decompositionTag(c) == QChar::NoDecomposition) return {!IsMark(category), IsMark(category) ? 1 : 0};
  MarksMade made{false, 0};
  for (const char32_t part : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC).toUcs4()) {
    const QChar::Category partCategory = QChar::category(part);
    if (IsMark(partCategory)) {
      ++made.marks;
    } else if (!DrawsNothing(part, partCategory)) {
      made = {true, 0};
    }
  }
  return made;
}

// Reads a paste from its start, leaving out what draws nothing and the marks
// past the 30th in a row, counted as they stand once folded. What it leaves
// out costs a test a code unit; what it keeps is read only as far as asked.
class PasteReader {
 public:
  explicit PasteReader(QStringView text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  qsizetype kept() const { return kept_; }  // code points

  // Appends code points to `out` until it has kept `count` in all, or the
  // paste ends.
  void ReadUpTo(qsizetype count, QString& out) {
    while (kept_ < count && at_ < text_.size()) {
      const QChar unit = text_[at_];
      char32_t c = unit.unicode();
      if (c < 0x80) {  // most pastes: no table to look up
        ++at_;
        if (c > 0x20 && c != 0x7F) Keep(c, out, {});
        continue;
      }
      qsizetype width = 1;
      if (unit.isSurrogate()) {
        const bool pair = unit.isHighSurrogate() && at_ + 1 < text_.size() && text_[at_ + 1].isLowSurrogate();
        c = pair ? QChar::surrogateToUcs4(unit, text_[at_ + 1]) : char32_t(QChar::ReplacementCharacter);
        width = pair ? 2 : 1;
      }
      at_ += width;
      const QChar::Category category = QChar::category(c);
      if (!DrawsNothing(c, category)) Keep(c, out, MarksMadeBy(c, category));
    }
  }

 private:
  void Keep(char32_t c, QString& out, MarksMade made) {
    marks_ = made.base ? made.marks : marks_ + made.marks;
    if (!made.base && marks_ > kMostMarksInARow) return;
    out.append(QString::fromUcs4(&c, 1));
    ++kept_;
  }

  QStringView text_;
  qsizetype at_ = 0;
  qsizetype kept_ = 0;
  int marks_ = 0;
};

// Kept text as the user reads it: compatibility forms folded (NFKC), which
// may make a space of a spacing accent, so blanks are dropped once more; an
// enclosing mark (a keycap, a circle) dropped, as the character it frames
// reads as itself, the way NFKC reads a circled 5 as 5; the minus sign of
// typeset text read as the hyphen-minus typed; and a decimal digit of any
// script read as its ASCII digit. Any script's digits are those of the
// Unicode version the Qt in use carries (14.0 in Qt 6.4).
QString Folded(const QString& kept) {
  QString folded;
  for (const char32_t c : kept.normalized(QString::NormalizationForm_KC).toUcs4()) {
    const QChar::Category category = QChar::category(c);
    if (DrawsNothing(c, category) || category == QChar::Mark_Enclosing) continue;
    if (c == 0x2212) {
      folded += QLatin1Char('-');
    } else if (category == QChar::Number_DecimalDigit) {
      folded += QChar(u'0' + QChar::digitValue(c));
    } else {
      folded += QString::fromUcs4(&c, 1);
    }
  }
  return folded;
}

// How many code points are read for each character the box may take: far
// more than any character a reader tells apart holds, after the marks are cut
// to 30 in a row.
constexpr qsizetype kMostCodePointsPerCharacter = 32;

}  // namespace

QString TSpinEdit::Readable(const QString& pasted) {
  PasteReader reader(pasted);
  QString kept;
  reader.ReadUpTo(pasted.size(), kept);
  return Folded(kept);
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
  // is kept as gives one readable character more than that, since reading on
  // can change only the last one; and no more code points than such
  // characters can hold. So the work grows with the length of the paste only
  // by a test of each code unit left out.
  QString readable;
  if (typingLimit_ <= 0) {
    readable = Readable(incoming);
  } else {
    const qsizetype enough = typingLimit_ + 3;
    const qsizetype mostKept = enough * kMostCodePointsPerCharacter;
    PasteReader reader(incoming);
    QString kept;
    for (qsizetype count = 16;; count = std::min(2 * count, mostKept)) {
      reader.ReadUpTo(count, kept);
      readable = Folded(kept);
      if (reader.atEnd() || reader.kept() >= mostKept || CharacterCount(readable) >= enough) break;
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
