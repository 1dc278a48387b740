#pragma once

#include <QLineEdit>
#include <QWidget>

class QTimer;

// One of the two arrow buttons at the right edge of a TSpinEdit. It steps
// when the left mouse button is released over it; held down, it steps 400 ms
// after the press and then every 100 ms while the pointer stays on it.
//
// The hold ends without a step when the press ends without its release
// reaching the button: a modal window blocks this one, the window is
// deactivated or hidden, the mouse grab is lost, or the left button is found
// up at a repeat.
class TSpinButton : public QWidget {
  Q_OBJECT

 public:
  TSpinButton(Qt::ArrowType direction, QWidget* parent);

  // A whole click at once, as an assistive tool presses it: pressed(), then
  // one step(), and no hold.
  void click();

 signals:
  void pressed();  // the left mouse button went down on it
  void step();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Repeat();
  void EndHold();
  bool PressLost() const;

  Qt::ArrowType direction_;
  QTimer* repeat_;
  bool held_ = false;
  bool over_ = false;  // while held: is the pointer still on the button
};

// A spin box for an integer range, made of a line edit and two spin buttons.
//
// value() is the integer the text spells, or the minimum when the text is not
// an integer; reading never clamps. Leaving the box clamps an out-of-range
// value to the nearer bound and rewrites the text. The spin buttons and the Up
// and Down keys add or subtract 1, clamped to the range. Typing takes digits,
// "+", "-", the locale's decimal separator and control characters but Enter;
// anything else is refused with a beep. Pasted, dropped and assistive tools'
// text is taken as the user reads it (see Readable()): it keeps nothing that
// draws nothing, which typing never enters either, reads any script's digits
// as digits, and is not filtered otherwise (letters stay, and count as 1).
// Whatever enters, the text that results holds at most typingLimit()
// characters, counted as the user sees them (an emoji is one, and is never
// split); text written by steps or setValue() is not bound by it. A paste
// loses its joiners, tags and variation selectors first, so an emoji built
// of several (a family, a flag of England) enters as the parts it is built
// of, each one character. Entering the
// box by Tab or through a spin button selects its whole text, a click does not.
class TSpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  int minValue() const { return min_; }
  int maxValue() const { return max_; }
  void setRange(int minValue, int maxValue);

  // How many characters typing and pasting may leave in the box; 0 for no
  // limit. Not the line edit's own maxLength, which would also cut setText().
  int typingLimit() const { return typingLimit_; }
  void setTypingLimit(int length) { typingLimit_ = length; }

  int value() const;
  void setValue(int value);  // clamped to the range

  // What leaving the box does: a value outside the range is replaced by the
  // nearer bound and the text rewritten; text that is not a number stays.
  void clampToRange();

  // Replaces the text from `start` to `end` (UTF-16 offsets, end exclusive)
  // with `replacement` as a paste would: read as the user reads it and cut to
  // the room the limit leaves. Returns false, changing nothing, when the range
  // is not within the text or the box is read-only. For assistive tools.
  bool editText(int start, int end, const QString& replacement);

  TSpinButton* upButton() const { return up_; }
  TSpinButton* downButton() const { return down_; }

  // The integer `text` spells: an optional sign and decimal digits, within
  // the int range; anything else gives `fallback`.
  static int ParseValue(const QString& text, int fallback);

  // Pasted text as the user reads it, with every character that draws
  // nothing dropped, wherever it stands: white space, line breaks and tabs,
  // control and format characters (Cc, Cf), variation selectors and
  // Unicode's other default-ignorable code points (the combining grapheme
  // joiner, the Hangul fillers), and the empty braille cell; combining marks
  // past the 30th in a row dropped too (Unicode's stream-safe format),
  // counted as they stand once folded, spacing accents among them; then
  // compatibility forms folded (NFKC, so full-width digits become ASCII
  // ones, a circled 12 becomes 12), enclosing marks dropped (a keycap 5 reads
  // 5), the minus sign U+2212 written as "-", and a decimal digit of any
  // script (Arabic-Indic, Devanagari...) that the Unicode version of the Qt
  // in use knows written as its ASCII digit. Costs time linear in the
  // paste's length.
  static QString Readable(const QString& pasted);

 signals:
  // The value, as value() reads it, changed, however the text changed:
  // typed, stepped, clamped or set. Assistive tools are told as well.
  void valueChanged(int value);

 public slots:
  void stepUp();
  void stepDown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Entry { kTyped, kPasted };

  // The one gate for text entering the box in place of the selection: what
  // of `incoming` may enter. Typed text enters whole or not at all: refused
  // with a beep when a character of it may not be typed, silently when it
  // does not fit. Pasted text is made Readable(), then cut until it fits.
  QString Admit(const QString& incoming, Entry how) const;
  bool IsAccepted(const QString& typed) const;  // every character may be typed
  // Whether the text, with `incoming` in place of the selection or at the
  // cursor, stays within the limit. The whole text is counted, since an
  // insertion inside a character (between the halves of a flag) may split it.
  bool Fits(const QString& incoming) const;
  void Paste(const QString& pasted);
  void PasteAt(QPoint where, const QString& pasted);  // at the pointer, not over the selection
  void StepBy(int delta);
  void EnterFromSpinButton();
  void AnnounceValue();  // signals and tells assistive tools when the value changed

  int min_ = 0;
  int max_ = 100;
  int typingLimit_ = 0;
  int announced_ = 0;  // the value last announced
  TSpinButton* up_;
  TSpinButton* down_;
};
