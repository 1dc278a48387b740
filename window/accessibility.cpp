// What screen readers see of the window, the spin box and its arrow buttons.
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "spin_edit.h"

namespace {

// Presents one TSpinEdit both as a number with a range and as editable text. It keeps no copy of
// either: each query reads the box, and text changes go through its editText.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit SpinEditAccessible(TSpinEdit* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

  // Each base class sits at its own address within the object, so the cast must pick the right one
  // before the pointer turns into void*; a plain this would point to the wrong interface.
  void* interface_cast(QAccessible::InterfaceType type) override {
    switch (type) {
      case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface*>(this);
      case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
      default:
        return QAccessibleWidget::interface_cast(type);
    }
  }

  QString text(QAccessible::Text type) const override {
    // The value as text is what stands in the box at this moment, while currentValue gives the
    // box's number.
    if (type == QAccessible::Value) return box()->text();
    return QAccessibleWidget::text(type);
  }

  void setText(QAccessible::Text type, const QString& text) override {
    if (type == QAccessible::Value) {
      // Replaces everything from offset 0 to the end, so the new text takes the place of the old
      // instead of joining it.
      box()->editText(0, characterCount(), text);
    } else {
      QAccessibleWidget::setText(type, text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !box()->isReadOnly();
    state.readOnly = box()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  // Value
  QVariant currentValue() const override { return box()->value(); }
  void setCurrentValue(const QVariant& value) override {
    const double wanted = value.toDouble();
    // NaN compares false with both bounds, so it would pass through clamp unchanged and has no
    // integer to round to. With a range of 1 to 3000, 1e12 becomes 3000 and 99.5 becomes 100.
    if (std::isnan(wanted)) return;
    // Clamped before the conversion, so that no double is out of int's range.
    const double inRange = std::clamp(wanted, double(box()->minValue()), double(box()->maxValue()));
    box()->setValue(static_cast<int>(std::lround(inRange)));
  }
  QVariant maximumValue() const override { return box()->maxValue(); }
  QVariant minimumValue() const override { return box()->minValue(); }
  QVariant minimumStepSize() const override { return 1; }

  // Text
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // The box has at most one selection, number 0. For another index, or with nothing selected,
    // both offsets stay 0.
    if (selectionIndex != 0 || !box()->hasSelectedText()) return;
    *startOffset = box()->selectionStart();
    *endOffset = box()->selectionEnd();
  }
  int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
  // With room for a single selection, adding one replaces the one there.
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) box()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // The interface gives start and end, the box takes start and length: 2 to 5 becomes start 2,
    // length 3.
    if (selectionIndex == 0) box()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return box()->cursorPosition(); }
  void setCursorPosition(int position) override { box()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    // A reversed range must stop here: 3 to 2 would ask mid for length -1, which means all the
    // rest of the text.
    if (startOffset > endOffset) return {};
    return box()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(box()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString text = box()->text();
    // The offset just past the last character is a valid cursor position but has no character, so
    // it gets an empty rectangle.
    if (offset < 0 || offset >= text.size()) return {};
    const QFontMetrics metrics(box()->font());
    const QRect inside = box()->contentsRect().marginsRemoved(box()->textMargins());
    // A character starts where the text before it ends: for offset 2 in "100" that is the width of
    // "10" from the inner left edge.
    const int left = inside.left() + metrics.horizontalAdvance(text.left(offset));
    const QRect local(left, inside.top(), metrics.horizontalAdvance(text.at(offset)), inside.height());
    // Screen readers expect screen coordinates; moving the corner is enough, as the size stays the
    // same.
    return QRect(box()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = box()->mapFromGlobal(point);
    // A point outside the box gives -1, not the position nearest to it.
    return box()->rect().contains(local) ? box()->cursorPositionAt(local) : -1;
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // The box scrolls to keep its cursor in view. Going to the end first and the start last leaves
    // the start visible when the range is too wide, and the cursor stays there.
    box()->setCursorPosition(endIndex);
    box()->setCursorPosition(startIndex);
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    // One run of plain text: no attributes anywhere.
    *startOffset = 0;
    *endOffset = std::max(characterCount(), offset);
    return {};
  }

  // Editable text: through the same gate as a paste, so that an assistive
  // tool can neither bypass the limit nor pad the text past its end.
  void deleteText(int startOffset, int endOffset) override { box()->editText(startOffset, endOffset, QString()); }
  // An insertion is the replacement of an empty range, from offset to offset.
  void insertText(int offset, const QString& text) override { box()->editText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    box()->editText(startOffset, endOffset, text);
  }

 private:
  // The cast holds because the constructor accepts nothing but a TSpinEdit.
  TSpinEdit* box() const { return static_cast<TSpinEdit*>(widget()); }
};

class SpinButtonAccessible : public QAccessibleWidget {
 public:
  explicit SpinButtonAccessible(TSpinButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  // Pressing is the one action offered, in place of the base class's own list; doAction ignores
  // other names.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& actionName) override {
    if (actionName == pressAction()) static_cast<TSpinButton*>(widget())->click();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

}  // namespace

// Has the form of a Qt accessibility factory: Qt takes over the interface returned, and null tells
// it to look elsewhere. Each static_cast relies on the class name compared just before it, so a
// name and its cast must change together.
QAccessibleInterface* AccessibleInterfaceFor(const QString& className, QObject* object) {
  if (className == QLatin1String("TSpinEdit")) return new SpinEditAccessible(static_cast<TSpinEdit*>(object));
  if (className == QLatin1String("TSpinButton")) return new SpinButtonAccessible(static_cast<TSpinButton*>(object));
  if (className == QLatin1String("TForm1"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  return nullptr;
}
