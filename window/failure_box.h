#pragma once

#include <QLayout>
#include <QMessageBox>
#include <QPointer>

// The box that shows a failure: the stop sign, one OK button, the title and
// the message, as plain text that is not selectable. Ctrl+C or Ctrl+Insert,
// or Copy in its text's menu, copies the message as it stands; no clipboard
// is touched otherwise. It keeps what it is given when the desktop's style
// changes while it is open, is laid out anew within its width's cap when the
// font changes, and follows the scale of its screen as the main window does.
class TFailureBox : public QMessageBox {
  Q_OBJECT

 public:
  // The box is at least this wide, frame excluded.
  static constexpr int kMinimumWidth = 240;

  TFailureBox(const QString& title, const QString& message, QWidget* parent = nullptr);

  // `message` with a zero-width space after each character of every word of
  // more than 20 characters (a path), so that the box can wrap it anywhere
  // and never grows past the screen. It lays the box out; once its width is
  // known, the message is shown broken as BrokenForWidth() breaks it.
  static QString Breakable(const QString& message);

  // `message` broken for lines `width` pixels wide in `font`, where a reader
  // would: a line ends at a space, or after a / or \ of a path, wherever one
  // fits; inside a name only where none does. The breaks are zero-width
  // spaces: after each / and \, and at each line's end inside a name.
  static QString BrokenForWidth(const QString& message, const QFont& font, int width);

  // The stop sign at `size` in the layout's pixels, drawn for a screen of
  // `devicePixelRatio`: the icon theme's dialog-error where there is one,
  // otherwise a red disc with a white cross.
  static QPixmap StopSign(QSize size, qreal devicePixelRatio);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetUpText(const QString& message);
  void SetUpSign();
  void SetUpWidth();
  void KeepOwnLook();
  void RelayOut();
  void BreakForWidth();

  QString message_;
  QSize signSize_;             // the style's stop sign, in the layout's pixels
  QPointer<QLayout> widened_;  // Qt's grid, once the width is set up in it
};
