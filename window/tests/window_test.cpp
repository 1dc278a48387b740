// Widget tests of the window and its layer over Qt, on real widgets driven by
// QTest. ctest runs them on the offscreen platform: all of them, then the
// layout and caption ones with -without-face (as where MS Sans Serif is
// missing) and at QT_SCALE_FACTOR 2 and 1.5; the rows that need the X
// selection run again under Xvfb (window_tests_x11).
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "application.h"
#include "failure_box.h"
#include "push_button.h"
#include "random_source.h"
#include "screen_scale.h"
#include "spin_edit.h"

namespace {

// Whether the application was given the window's own face (see main).
bool withFace = true;

// Whether `shown`, word-wrapped `width` pixels wide in `font` as the box's
// label wraps it, breaks where a reader would: no line wider than the width,
// and a line ending inside a name only where it holds no space or / to end
// at instead. Says why not in `why`.
bool BreaksWhereAReaderWould(const QString& shown, const QFont& font, int width, QString* why) {
  QTextLayout layout(shown, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  bool fits = true;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << shown.mid(line.textStart(), line.textLength());
    fits = fits && line.naturalTextWidth() <= width;
  }
  layout.endLayout();
  *why = lines.join(QLatin1Char('|')).remove(QChar(0x200B));
  if (!fits) return false;
  static const QRegularExpression kEndsAtABreak(QStringLiteral("[\\s/]\u200b*$"));
  static const QRegularExpression kBreakInside(QStringLiteral("[\\s/]"));
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (!kEndsAtABreak.match(lines[i]).hasMatch() && kBreakInside.match(lines[i]).hasMatch()) return false;
  }
  return true;
}

// What a message box showed before the test closed it.
struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QAbstractButton*>::size_type buttons = 0;
  int width = 0;
  int frameWidth = 0;          // the window manager's frame included
  int availableWidth = 0;      // of the screen it is on
  bool wholeText = false;      // no part of the message cut off
  QString spoken;              // what a screen reader reads
  QString lines;               // its lines, | between them, when they do not break where a reader would
  QString copied;              // what Ctrl+C in the box copies
  QString copiedByCtrlInsert;  // and Ctrl+Insert
  QString copiedFromMenu;      // and Copy in the context menu of its text
  bool plainText = false;      // its text shown as typed, never as markup
  bool selectable = true;      // its text can be selected (and copied with the break hints)
  bool clipboardKept = false;  // another program's clipboard and selection left alone while it was up
  QSizeF iconSize;             // the stop sign, in the layout's pixels
  QSize iconPixels;            // and in the screen's
  bool shown = false;
};

// The size, in the layout's pixels, of the stop sign that Qt's own box draws
// in the current style (32 in Qt 6.4's styles, 48 in later ones).
QSizeF StockSignSize() {
  QMessageBox stock(QMessageBox::Critical, QStringLiteral("title"), QStringLiteral("text"));
  const auto* sign = stock.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  return sign ? sign->pixmap().deviceIndependentSize() : QSizeF();
}

// Closes the next modal message box with OK as soon as it is up, so that a
// failure never blocks the test, and records what it showed.
void CloseNextMessageBox(ShownBox* seen) {
  QTimer::singleShot(10, [seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      CloseNextMessageBox(seen);  // not up yet
      return;
    }
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->buttons = box->buttons().size();
    seen->width = box->width();
    seen->frameWidth = box->frameGeometry().width();
    seen->availableWidth = box->screen()->availableGeometry().width();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      seen->wholeText = label->minimumSizeHint().width() <= label->width() &&
                        label->heightForWidth(label->width()) <= label->height();
      seen->spoken = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label))->text(QAccessible::Name);
      QString lines;
      if (!BreaksWhereAReaderWould(label->text(), label->font(), label->contentsRect().width(), &lines)) {
        seen->lines = lines;
      }
      seen->plainText = label->textFormat() == Qt::PlainText;
      seen->selectable = label->textInteractionFlags() & Qt::TextSelectableByMouse;
    }
    if (const auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
      seen->iconSize = icon->pixmap().deviceIndependentSize();
      seen->iconPixels = icon->pixmap().size();
    }
    // Another program puts text with a break hint on the clipboard and the
    // selection; it stays as it was set.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString others = QStringLiteral("n\u200bn");
    clipboard->setText(others);
    if (clipboard->supportsSelection()) clipboard->setText(others, QClipboard::Selection);
    QTest::qWait(50);
    seen->clipboardKept = clipboard->text() == others &&
                          (!clipboard->supportsSelection() || clipboard->text(QClipboard::Selection) == others);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    seen->copied = clipboard->text();
    clipboard->clear();
    QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
    seen->copiedByCtrlInsert = clipboard->text();
    clipboard->clear();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      // The menu runs a loop of its own: Copy is chosen in it once it is up.
      QTimer::singleShot(0, [] {
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        for (QAction* action : menu->actions()) {
          if (action->text() == QCoreApplication::translate("QWidgetTextControl", "&Copy")) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
          }
        }
        if (menu->isVisible()) menu->close();
      });
      QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, label->rect().center(),
                                  label->mapToGlobal(label->rect().center()));
      QApplication::sendEvent(label, &menuEvent);
      seen->copiedFromMenu = clipboard->text();
    }
    seen->shown = true;
    box->button(QMessageBox::Ok)->click();
  });
}

QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One way for text to enter a size box.
struct WayIn {
  void (*enter)(TSpinEdit* box, const QString& text) = nullptr;
  bool Available() const;  // the middle button needs a selection clipboard
};

void PasteWithKeys(TSpinEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keySequence(box, QKeySequence::Paste);
}

void PasteFromMenu(TSpinEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(box, &event);
  QMenu* menu = nullptr;
  QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
  QAction* paste = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) paste = action;
  }
  QVERIFY(paste);
  paste->trigger();
  menu->close();
}

// Pastes at the end of the text, where the click lands.
void PasteWithMiddleButton(TSpinEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
  QTest::mouseClick(box, Qt::MiddleButton, {}, QPoint(box->width() - 20, box->height() / 2));
}

bool WayIn::Available() const {
  return enter != PasteWithMiddleButton || QGuiApplication::clipboard()->supportsSelection();
}

void DropOn(TSpinEdit* box, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPoint at(box->width() - 20, box->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(box, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(box, &drop);
  QCOMPARE(drop.dropAction(), Qt::CopyAction);  // never moved out of where it came from
}

void CommitFromInputMethod(TSpinEdit* box, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(box, &event);
}

void PressThroughAccessibility(QWidget* control) {
  QAccessible::queryAccessibleInterface(control)->actionInterface()->doAction(
      QAccessibleActionInterface::pressAction());
}

// One way for a size to come in without the box being left, then the button
// pressed in a way that does not move the focus either.
struct SizeComesIn {
  void (*enter)(TForm1& form) = nullptr;
  void (*press)(TForm1& form) = nullptr;
};

// The drag's "-" lands in front of the 5.
void DropMinusInFrontOfFive(TForm1& form) {
  TSpinEdit* box = form.SpinEdit1;
  box->setText(QStringLiteral("5"));
  QMimeData data;
  data.setText(QStringLiteral("-"));
  const QPoint at(1, box->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(box, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(box, &drop);
  QCOMPARE(box->text(), QStringLiteral("-5"));
}

void SetTextThroughAccessibility(TForm1& form) {
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form.SpinEdit1);
  box->editableTextInterface()->replaceText(0, box->textInterface()->characterCount(), QStringLiteral("9999"));
}

void TypeMinusThreeInto(TSpinEdit* box) {
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(box, QStringLiteral("-3"));
  QCOMPARE(box->text(), QStringLiteral("-3"));
}
void TypeMinusThree(TForm1& form) { TypeMinusThreeInto(form.SpinEdit1); }
void TypeMinusThreeIntoTheHeight(TForm1& form) { TypeMinusThreeInto(form.SpinEdit2); }

template <const char16_t* kText>
void Paste(TForm1& form) {
  form.SpinEdit1->setFocus(Qt::TabFocusReason);
  QGuiApplication::clipboard()->setText(QString::fromUtf16(kText));
  QTest::keySequence(form.SpinEdit1, QKeySequence::Paste);
}
constexpr char16_t kRightToLeftMark[] = u"\u200f12";
constexpr char16_t kZeroWidthSpace[] = u"12\u200b";
constexpr char16_t kTrailingSpace[] = u"12 ";
constexpr char16_t kFullWidth[] = u"\uff11\uff12";

void PressEnterOnTheButton(TForm1& form) { QTest::keyClick(form.Button1, Qt::Key_Return); }
void PressTheButtonThroughAccessibility(TForm1& form) { PressThroughAccessibility(form.Button1); }

// Presses and releases go through the window system's path, as real ones
// do, so that Qt tracks the button state, the implicit grab and modal blocking.
void PressOn(QWidget* widget) {
  QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {},
                    widget->mapTo(widget->window(), widget->rect().center()));
}

void ReleaseOn(QWidget* widget, QPoint where) {
  QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), where));
}

// One way for a held spin button's press to end without its release
// reaching the button.
struct LosePress {
  void (*how)(TForm1& form, QWidget& other) = nullptr;
};

// Tab, Tab, Return with the mouse still down opens the failure box; the
// release goes to the box, then OK.
void OpenFailureBoxAndReleaseOnIt(TForm1& form, QWidget& /*other*/) {
  form.Edit3->setText(QStringLiteral("nodir/x.wbmp"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form.Button1);
  bool released = false;
  QTimer::singleShot(0, &form, [&released] {
    QTRY_VERIFY(QApplication::activeModalWidget());
    QWidget* box = QApplication::activeModalWidget();
    QTest::qWait(500);  // longer than a repeat
    ReleaseOn(box, QPoint(5, 5));
    released = true;
    qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  QTest::keyClick(form.Button1, Qt::Key_Return);
  QVERIFY(released);
}

void ActivateAnotherWindow(TForm1& /*form*/, QWidget& other) {
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
}

void HideAndShowTheWindow(TForm1& form, QWidget& /*other*/) {
  form.hide();
  QTest::qWait(200);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
}

// The release goes straight to another control, past the button's grab, as
// when another program took the pointer.
void ReleaseOnAnotherControl(TForm1& form, QWidget& /*other*/) { QTest::mouseRelease(form.Label1, Qt::LeftButton); }

// Where key events come from. A held key repeats in one of two forms:
// - Qt's: presses (after releases) that Qt marks as repeats, as on Wayland;
// - X's: presses alone, unmarked, with one release at the end, as X reports
//   a held key with XKB's detectable auto-repeat. Each X event is reported to
//   the application's keys, by its key code, before Qt delivers it.
enum class Platform { kQt, kX };

// The key codes an X server with a PC keyboard gives these keys.
quint32 XKeyCode(int key) {
  switch (key) {
    case Qt::Key_Return:
      return 36;
    case Qt::Key_Enter:
      return 104;
    case Qt::Key_Space:
      return 65;
    default:
      return 38;  // A
  }
}

// A key event as the platform delivers it, with its own time stamp;
// `qtMark` is Qt's mark of a repeat.
void SendKey(Platform platform, QWidget* to, QEvent::Type type, int key, quint64 time, bool qtMark = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const quint32 code = platform == Platform::kX ? XKeyCode(key) : 0;
  if (code != 0) Application()->keys().Report(type == QEvent::KeyPress, code, time);
  QKeyEvent event(type, key, modifiers, code, 0, 0, QString(), qtMark);
  event.setTimestamp(time);
  QApplication::sendEvent(to, &event);
}

// The repeats of key `key`, held down since time `from`, in the platform's
// form: two, 500 and 533 ms after.
void Repeats(Platform platform, QWidget* to, int key, quint64 from, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  for (quint64 time : {from + 500, from + 533}) {
    if (platform == Platform::kQt) SendKey(platform, to, QEvent::KeyRelease, key, time, true, modifiers);
    SendKey(platform, to, QEvent::KeyPress, key, time, platform == Platform::kQt, modifiers);
  }
}

// Key `key` pressed at time `from` and held for 533 ms; the release is left
// to the caller.
void Hold(Platform platform, QWidget* to, int key, quint64 from, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendKey(platform, to, QEvent::KeyPress, key, from, false, modifiers);
  Repeats(platform, to, key, from, modifiers);
}

// How a key reaches the button.
enum class KeyStroke {
  kClick,            // pressed and released
  kHeld,             // held for half a second, then let go
  kBurst,            // pressed and released five times in one millisecond, read in one batch
  kHeldOtherTapped,  // held, the other of Space and Enter tapped, then let go
  kHeldNested,       // held, a nested X server passing the repeats on as a release and a press at one time
};

}  // namespace

Q_DECLARE_METATYPE(WayIn)
Q_DECLARE_METATYPE(LosePress)
Q_DECLARE_METATYPE(SizeComesIn)
Q_DECLARE_METATYPE(KeyStroke)
Q_DECLARE_METATYPE(Platform)

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void startsWithItsLayout();
  void fixedSizeReachesXWhateverChildrenTheWindowHas();
  void tabOrderStartsAtTheButton();
  void applicationTitleFollowsTheExecutableName_data();
  void applicationTitleFollowsTheExecutableName();
  void messageGetsAPeriodAfterLettersAndDigits_data();
  void messageGetsAPeriodAfterLettersAndDigits();
  void captionsAreDrawnWholeAtTheScreensScale_data();
  void captionsAreDrawnWholeAtTheScreensScale();
  void captionsAreUpright();
  void followsTheScaleOfTheScreenItMovesTo();
  void laidOutAgainItStaysOnItsScreen_data();
  void laidOutAgainItStaysOnItsScreen();
  void toolkitTextsFollowTheLocale();
  void rightToLeftDesktopMirrorsOnlyQtsOwn();
  void failureBoxIsMirroredWithItsWidth();
  void platformIsChosenOnlyWhenNobodyChoseOne_data();
  void platformIsChosenOnlyWhenNobodyChoseOne();

  void spinEditReadsWithoutClamping_data();
  void spinEditReadsWithoutClamping();
  void leavingTheBoxClampsItsValue_data();
  void leavingTheBoxClampsItsValue();
  void leavingForAMenuOrAnotherWindowKeepsTheText();
  void typingIsFilteredAndLimited_data();
  void typingIsFilteredAndLimited();
  void everyWayInGoesThroughOneGate_data();
  void everyWayInGoesThroughOneGate();
  void pasteKeepsOnlyWhatItDraws_data();
  void pasteKeepsOnlyWhatItDraws();
  void typingCountsCharactersNotCodeUnits();
  void arrowKeysAndSpinButtonsStepWithinTheRange_data();
  void arrowKeysAndSpinButtonsStepWithinTheRange();
  void spinButtonTakesFocusAndSelectsTheText();
  void spinButtonReleasedElsewhereDoesNotStep();
  void heldSpinButtonRepeats();
  void heldSpinButtonStopsWhenThePressIsLost_data();
  void heldSpinButtonStopsWhenThePressIsLost();

  void controlsAsAScreenReaderSeesThem_data();
  void controlsAsAScreenReaderSeesThem();
  void spinBoxValueThroughAccessibility();
  void spinButtonPressActionStepsOnceAndFocusesTheBox();
  void valueChangesAreAnnounced();

  void keyStateFollowsTheKeyboard_data();
  void keyStateFollowsTheKeyboard();
  void repeatSettingsAreFollowedAsTheyChange();
  void buttonKeys_data();
  void buttonKeys();
  void spaceDownAsTheFocusLeaves_data();
  void spaceDownAsTheFocusLeaves();
  void failureBoxOkIsDrawnUpAsThePressEnds();
  void keyDownAsTheBoxOpensLeavesItOpen_data();
  void keyDownAsTheBoxOpensLeavesItOpen();
  void enterInAFieldDoesNotPressTheButton();
  void enterAfterStartWritesTheDefaultPicture();
  void clickingTheButtonLeavesTheBoxFirst();
  void everyPressRunsWithTheSizesShown_data();
  void everyPressRunsWithTheSizesShown();
  void failureIsShownAndTheWindowCarriesOn();
  void failureBoxFollowsTheScaleOfItsScreen();
  void failureBoxKeepsItsLookThroughAThemeChange_data();
  void failureBoxKeepsItsLookThroughAThemeChange();
  void failureBoxShowsTheIconThemesStopSign();
  void pastedNameWithANulIsRefused();
  void messageNamingAFileInUse_data();
  void messageNamingAFileInUse();
  void longPathsBreakWhereAReaderWould();
  void closingTheWindowEndsTheLoopWithCodeZero();

 private:
  QTemporaryDir dir_;
  std::unique_ptr<TForm1> form_;
};

void WindowTest::initTestCase() {
  QVERIFY(dir_.isValid());
  QVERIFY(QDir::setCurrent(dir_.path()));  // pictures go to the current directory
}

void WindowTest::init() {
  blotterwisp::RandomSeed = 0;    // as at start-up
  Application()->keys().Clear();  // each test's time stamps start afresh
  QFile::remove(QStringLiteral("1.wbmp"));
  form_ = std::make_unique<TForm1>();
  form_->show();
  form_->activateWindow();  // an X server without a window manager activates nothing by itself
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void WindowTest::cleanup() { form_.reset(); }

void WindowTest::startsWithItsLayout() {
  QCOMPARE(form_->windowTitle(), QStringLiteral("Blotterwisp"));
  QCOMPARE(form_->size(), QSize(199, 105));
  QCOMPARE(form_->minimumSize(), form_->maximumSize());
  // Its size to the pixel where a window manager keeps to resize steps.
  QCOMPARE(form_->windowHandle()->baseSize(), QSize(199, 105));
  QCOMPARE(form_->pos(), QPoint(192, 107));
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowMaximizeButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QCOMPARE(form_->palette().color(QPalette::Window), form_->palette().color(QPalette::Button));
  if (withFace) {
    QVERIFY2(QFile::exists(QString::fromLatin1(TApplication::kWindowFaceFile)), "fonts-wine is not installed");
  }
  // Its bitmaps fit scale 1 only: at 2, 1.5 or 1.25 it would be drawn at its
  // 1x size, so a scalable face stands in (its sizes are checked on the ink).
  if (withFace && form_->devicePixelRatioF() == 1) {
    QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form_->font().pixelSize(), 11);
  } else {
    // The stand-in is 12 pixels, as tall as MS Sans Serif's letters at 11.
    QVERIFY(QFontInfo(form_->font()).family() != QStringLiteral("MS Sans Serif"));
    QCOMPARE(form_->font().pixelSize(), 12);
  }

  const struct {
    const char* name;
    QRect rect;
    QString text;
  } controls[] = {
      {"Edit3", {4, 4, 105, 15}, QStringLiteral("1.wbmp")},
      {"Label1", {4, 28, 45, 13}, QStringLiteral("Шерена: ")},
      {"SpinEdit1", {60, 24, 49, 22}, QStringLiteral("100")},
      {"Label2", {4, 52, 44, 13}, QStringLiteral("Высота: ")},
      {"SpinEdit2", {60, 48, 49, 22}, QStringLiteral("100")},
      {"Button1", {4, 76, 105, 25}, QStringLiteral("Сделать картинкэ")},
  };
  for (const auto& control : controls) {
    auto* widget = form_->findChild<QWidget*>(QLatin1String(control.name));
    QVERIFY2(widget, control.name);
    QCOMPARE(widget->geometry(), control.rect);
    QCOMPARE(widget->property("text").toString(), control.text);
  }

  QVERIFY(!form_->Edit3->hasFrame());
  for (TSpinEdit* box : {form_->SpinEdit1, form_->SpinEdit2}) {
    QCOMPARE(box->minValue(), 1);
    QCOMPARE(box->maxValue(), 3000);
    QCOMPARE(box->typingLimit(), 3);
    // The typing limit is not the line edit's own, which would cut setText().
    QCOMPARE(box->property("maxLength").toInt(), QLineEdit().maxLength());
  }
  QCOMPARE(form_->Label1->buddy(), form_->SpinEdit1);
  QCOMPARE(form_->Label2->buddy(), form_->SpinEdit2);
  QCOMPARE(QApplication::focusWidget(), form_->Button1);
}

// The size is held before the native window exists, in a window that
// already has children of its own: it reaches the native window as it is
// shown, and a second call before the show takes the later size.
void WindowTest::fixedSizeReachesXWhateverChildrenTheWindowHas() {
  QWidget window;
  new QLabel(QStringLiteral("a child"), &window);
  new QObject(&window);
  window.setFixedSize(120, 80);
  HoldFixedSize(&window);
  window.setFixedSize(121, 81);
  HoldFixedSize(&window);
  QVERIFY(!window.windowHandle());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.windowHandle()->baseSize(), QSize(121, 81));
}

void WindowTest::tabOrderStartsAtTheButton() {
  const QList<QWidget*> expected = {form_->Edit3, form_->SpinEdit1, form_->SpinEdit2, form_->Button1};
  for (QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

void WindowTest::applicationTitleFollowsTheExecutableName_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  // clang-format off
  QTest::newRow("windows style") << "C:/Tools/NOISE.EXE" << "Noise";
  QTest::newRow("plain") << "/usr/bin/blotterwisp" << "blotterwisp";
  QTest::newRow("first dot") << "/opt/Blotter.Wisp.bin" << "Blotter";
  QTest::newRow("mixed case") << "./bLOTTER" << "blotter";
  // clang-format on
}

void WindowTest::applicationTitleFollowsTheExecutableName() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(TApplication::TitleForExecutable(path), title);
}

void WindowTest::messageGetsAPeriodAfterLettersAndDigits_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  // clang-format off
  QTest::newRow("letter") << "File access denied" << "File access denied.";
  QTest::newRow("digit") << "I/O error 36" << "I/O error 36.";
  QTest::newRow("period") << "Done." << "Done.";
  QTest::newRow("quote sorts before") << "Cannot open \"x\"" << "Cannot open \"x\"";
  QTest::newRow("slash sorts after") << "a/" << "a/.";
  QTest::newRow("empty") << "" << "";
  // clang-format on
}

void WindowTest::messageGetsAPeriodAfterLettersAndDigits() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(TApplication::MessageForDisplay(message), shown);
}

// The bounding box, in device pixels, of the text's ink that `control` draws
// inside `area` (its own logical coordinates): its dark pixels on a grab.
QSize InkIn(QWidget* control, QRect area) {
  const QImage image = control->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  const QRect device(QPoint(qCeil(area.left() * ratio), qCeil(area.top() * ratio)),
                     QPoint(qFloor((area.right() + 1) * ratio) - 1, qFloor((area.bottom() + 1) * ratio) - 1));
  QRect ink;
  for (int y = device.top(); y <= device.bottom(); ++y) {
    for (int x = device.left(); x <= device.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 96) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink.size();
}

QRect TextAreaOf(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->contentsRect().marginsRemoved(edit->textMargins());
  return control->rect();
}

void WindowTest::captionsAreDrawnWholeAtTheScreensScale_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QSize>("inkAtOne");  // as MS Sans Serif draws it at scale 1
  // clang-format off
  QTest::newRow("width label") << "Label1" << QSize(40, 11);
  QTest::newRow("height label") << "Label2" << QSize(39, 9);
  QTest::newRow("button") << "Button1" << QSize(90, 11);
  QTest::newRow("name") << "Edit3" << QSize(36, 11);
  QTest::newRow("width") << "SpinEdit1" << QSize(17, 9);
  // clang-format on
}

// Every text at the desktop's scale: its ink as large as at scale 1 times the
// scale, in height as in width, so neither drawn at its 1x size nor cut.
void WindowTest::captionsAreDrawnWholeAtTheScreensScale() {
  QFETCH(QString, control);
  QFETCH(QSize, inkAtOne);
  auto* widget = form_->findChild<QWidget*>(control);
  QVERIFY(widget);
  const qreal scale = form_->devicePixelRatioF();
  const QSize ink = InkIn(widget, TextAreaOf(widget));
  // A stand-in face draws its letters a little differently: within a quarter.
  const auto about = [scale](int measured, int atOne) {
    return qAbs(measured - scale * atOne) <= 0.25 * scale * atOne;
  };
  QVERIFY2(about(ink.width(), inkAtOne.width()) && about(ink.height(), inkAtOne.height()),
           qPrintable(QStringLiteral("ink %1x%2 at scale %3, %4x%5 at scale 1")
                          .arg(ink.width())
                          .arg(ink.height())
                          .arg(scale)
                          .arg(inkAtOne.width())
                          .arg(inkAtOne.height())));
  if (withFace && scale == 1) QCOMPARE(ink, inkAtOne);  // MS Sans Serif, pixel for pixel
  QCOMPARE(form_->grab().size(), QSize(qRound(199 * scale), qRound(105 * scale)));
}

// How many pixels the top of an "l" drawn in `face` at four times `ratio`
// lies right of its foot, and the letter's height: a stem leans by a fifth of its
// height in an italic or oblique face, and not at all in an upright one.
QPair<int, int> SlantOfAnL(const QFont& face, qreal ratio) {
  const QFontMetrics metrics(face);
  // Four times as many pixels as the screen's, for a slant large enough to
  // tell at a glance.
  QImage image((QSizeF(metrics.height(), metrics.height()) * ratio * 4).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio * 4);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(face);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(metrics.height() / 4.0, metrics.ascent()), QStringLiteral("l"));
  }
  std::vector<int> leftEdges;  // of each row with ink, top down
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        leftEdges.push_back(x);
        break;
      }
    }
  }
  const int rows = static_cast<int>(leftEdges.size());
  if (rows < 4) return {0, rows};
  const auto band = [&](int from) {
    return *std::min_element(leftEdges.begin() + from, leftEdges.begin() + from + rows / 4);
  };
  return {band(0) - band(rows - rows / 4), rows};
}

// The captions are drawn upright in whatever face stands in, narrowed or not:
// Qt 6.11 matched the narrowed stand-in to URW's Nimbus Sans Italic while its
// own font info said upright, so this looks at drawn pixels.
void WindowTest::captionsAreUpright() {
  const auto [slant, height] = SlantOfAnL(form_->Label1->font(), form_->devicePixelRatioF());
  QVERIFY2(height >= 8, qPrintable(QString::number(height)));  // MS Sans Serif's bitmap keeps its size
  QVERIFY2(qAbs(slant) <= 1, qPrintable(QStringLiteral("an l %1 pixels high leans by %2 in %3 at stretch %4")
                                            .arg(height)
                                            .arg(slant)
                                            .arg(QFontInfo(form_->Label1->font()).family())
                                            .arg(form_->Label1->font().stretch())));
}

// A screen of device pixel ratio `ratio`, or null.
QScreen* ScreenOfScale(qreal ratio) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const auto found = std::find_if(screens.begin(), screens.end(),
                                  [ratio](const QScreen* screen) { return screen->devicePixelRatio() == ratio; });
  return found == screens.end() ? nullptr : *found;
}

// Moved to a screen of another scale, the window is laid out again as it
// would have started there; moved back, it is pixel for pixel as it was.
// Needs two screens of scale 1 and 2 (window_tests_two_screens).
void WindowTest::followsTheScaleOfTheScreenItMovesTo() {
  QScreen* single = ScreenOfScale(1);
  QScreen* twice = ScreenOfScale(2);
  if (!single || !twice) QSKIP("needs screens of scale 1 and 2; window_tests_two_screens runs this");
  const auto moveTo = [this](QScreen* screen) {
    form_->move(screen->geometry().topLeft() + QPoint(192, 107));
    QTRY_COMPARE(form_->screen(), screen);
  };
  moveTo(single);
  const QImage atStart = form_->grab().toImage();
  const QFont faceAtStart = form_->font();

  moveTo(twice);
  // Laid out again: MS Sans Serif's bitmaps fit scale 1 only. The sizes are
  // checked after that layout, which sets them anew.
  QTRY_VERIFY(QFontInfo(form_->font()).family() != QStringLiteral("MS Sans Serif"));
  QCOMPARE(form_->size(), QSize(199, 105));
  QCOMPARE(form_->grab().size(), QSize(398, 210));
  QCOMPARE(form_->minimumSize(), QSize(199, 105));
  QCOMPARE(form_->maximumSize(), QSize(199, 105));
  const struct {
    QWidget* control;
    QSize inkAtOne;  // as MS Sans Serif draws it at scale 1
  } texts[] = {{form_->Label1, {40, 11}}, {form_->Button1, {90, 11}}};
  for (const auto& text : texts) {
    const QSize ink = InkIn(text.control, TextAreaOf(text.control));
    const auto about = [](int measured, int atOne) { return qAbs(measured - 2 * atOne) <= 0.25 * 2 * atOne; };
    QVERIFY2(
        about(ink.width(), text.inkAtOne.width()) && about(ink.height(), text.inkAtOne.height()),
        qPrintable(QStringLiteral("%1: ink %2x%3").arg(text.control->objectName()).arg(ink.width()).arg(ink.height())));
  }

  moveTo(single);
  QTRY_COMPARE(form_->font(), faceAtStart);
  QCOMPARE(form_->grab().size(), QSize(199, 105));
  QCOMPARE(form_->grab().toImage(), atStart);
}

// The texts of the standard context menu of `field`, separators left out.
QStringList MenuTexts(QLineEdit* field) {
  const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

void WindowTest::laidOutAgainItStaysOnItsScreen_data() {
  // Monitors of 1200 x 1200 device pixels, side by side or one above the
  // other; the window's client area before and after, in device pixels.
  QTest::addColumn<QRect>("screen");  // the one that holds its centre before
  QTest::addColumn<QRect>("before");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("corner");
  const QRect left(0, 0, 1200, 1200), right(1200, 0, 1200, 1200), below(0, 1200, 1200, 1200);
  // clang-format off
  QTest::newRow("grows well inside: stays") << left << QRect(300, 340, 199, 105) << QSize(398, 210) << QPoint(300, 340);
  QTest::newRow("shrinks well inside: stays") << right << QRect(1500, 340, 398, 210) << QSize(199, 105) << QPoint(1500, 340);
  QTest::newRow("grows over the right edge: keeps its right edge, and its top")
      << left << QRect(1096, 340, 199, 105) << QSize(398, 210) << QPoint(897, 340);
  QTest::newRow("shrinks over the left edge: keeps its right edge, and its top")
      << right << QRect(1011, 340, 398, 210) << QSize(199, 105) << QPoint(1210, 340);
  QTest::newRow("grows to just on the edge: stays") << left << QRect(1000, 340, 199, 105) << QSize(398, 210)
                                                    << QPoint(1000, 340);
  QTest::newRow("grows over the bottom edge, the monitor above: keeps its bottom edge, and its left")
      << left << QRect(300, 1100, 199, 105) << QSize(398, 210) << QPoint(300, 995);
  QTest::newRow("shrinks over the top edge, the monitor below: keeps its bottom edge")
      << below << QRect(300, 1100, 398, 210) << QSize(199, 105) << QPoint(300, 1205);
  QTest::newRow("at scale 1.5, grows over the right edge") << QRect(0, 0, 1800, 1200) << QRect(1690, 340, 199, 105)
                                                            << QSize(299, 158) << QPoint(1590, 340);
  QTest::newRow("centre on no screen, dragged partly off the desktop: stays")
      << left << QRect(-150, 340, 199, 105) << QSize(398, 210) << QPoint(-150, 340);
  // Where its centre would also be off the screen with its corner kept.
  QTest::newRow("centre left of the desktop, grows: stays")
      << left << QRect(-300, 340, 199, 105) << QSize(398, 210) << QPoint(-300, 340);
  QTest::newRow("centre right of the desktop, shrinks: stays")
      << right << QRect(2350, 340, 398, 210) << QSize(199, 105) << QPoint(2350, 340);
  QTest::newRow("centre below the desktop, shrinks: stays")
      << below << QRect(300, 2350, 398, 210) << QSize(199, 105) << QPoint(300, 2350);
  // clang-format on
}

// Laid out again for the screen it has settled on, a window grows or shrinks
// away from an edge its new size would carry its centre over, and stays put
// otherwise; its centre ends on that screen.
void WindowTest::laidOutAgainItStaysOnItsScreen() {
  QFETCH(QRect, screen);
  QFETCH(QRect, before);
  QFETCH(QSize, size);
  QFETCH(QPoint, corner);
  const QPoint got = CornerOnScreen(before, size, screen);
  QCOMPARE(got, corner);
  if (screen.contains(before.center())) QVERIFY(screen.contains(QRect(got, size).center()));
}

// Qt's own texts in the desktop's language where Qt has a translation, the
// window's captions as they are in every language; the size box's Paste
// still goes through its gate.
// Where Qt's translation into `language` is installed (Debian's
// qt6-translations-l10n); configure names the tests left out where it is not.
bool HaveToolkitTranslation(const char* language) {
  return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_%1.qm").arg(QLatin1String(language)));
}

void WindowTest::toolkitTextsFollowTheLocale() {
  if (!HaveToolkitTranslation("ru")) QSKIP("Qt's Russian translation is not installed");
  const auto restore = qScopeGuard([] { Application()->TranslateToolkitInto(QLocale()); });
  Application()->TranslateToolkitInto(QLocale(QLocale::Russian, QLocale::Russia));
  const QStringList russian = MenuTexts(form_->Edit3);
  QCOMPARE(russian.first(), QStringLiteral("&Отменить действие"));
  QCOMPARE(russian.last(), QStringLiteral("Выделить всё"));
  QCOMPARE(MenuTexts(form_->SpinEdit1), russian);
  QCOMPARE(form_->Button1->text(), QStringLiteral("Сделать картинкэ"));
  QCOMPARE(form_->Label1->text(), QStringLiteral("Шерена: "));
  form_->SpinEdit1->setFocus();
  form_->SpinEdit1->clear();
  PasteFromMenu(form_->SpinEdit1, QStringLiteral("98765"));
  QCOMPARE(form_->SpinEdit1->text(), QStringLiteral("987"));

  Application()->TranslateToolkitInto(QLocale::c());
  const QStringList english = MenuTexts(form_->Edit3);
  QCOMPARE(english.first(), QStringLiteral("&Undo"));
  QCOMPARE(english.last(), QStringLiteral("Select All"));
}

// A right-to-left desktop (Hebrew, Arabic): Qt's translation turns the
// application right to left. The window keeps its fixed left-to-right layout,
// drawn exactly as everywhere; Qt's own box and menus follow the desktop.
void WindowTest::rightToLeftDesktopMirrorsOnlyQtsOwn() {
  if (!HaveToolkitTranslation("he")) QSKIP("Qt's Hebrew translation is not installed");
  const QImage leftToRight = form_->grab().toImage();
  const auto restore = qScopeGuard([] { Application()->TranslateToolkitInto(QLocale()); });
  Application()->TranslateToolkitInto(QLocale(QLocale::Hebrew, QLocale::Israel));
  QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  QCOMPARE(form_->layoutDirection(), Qt::LeftToRight);
  QCOMPARE(form_->grab().toImage(), leftToRight);
  const std::unique_ptr<QMenu> menu(form_->Edit3->createStandardContextMenu());
  QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
}

void WindowTest::platformIsChosenOnlyWhenNobodyChoseOne_data() {
  QTest::addColumn<QByteArray>("setting");  // QT_QPA_PLATFORM
  QTest::addColumn<QByteArray>("display");  // DISPLAY
  QTest::addColumn<QByteArray>("chosen");
  // clang-format off
  QTest::newRow("X session") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
  QTest::newRow("Wayland session with XWayland") << QByteArray() << QByteArray(":1") << QByteArray("xcb");
  QTest::newRow("Wayland without XWayland") << QByteArray() << QByteArray() << QByteArray();
  QTest::newRow("set to wayland") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
  QTest::newRow("set to offscreen") << QByteArray("offscreen") << QByteArray() << QByteArray();
  QTest::newRow("set to xcb") << QByteArray("xcb") << QByteArray(":0") << QByteArray();
  // clang-format on
}

void WindowTest::platformIsChosenOnlyWhenNobodyChoseOne() {
  QFETCH(QByteArray, setting);
  QFETCH(QByteArray, display);
  QFETCH(QByteArray, chosen);
  QCOMPARE(TApplication::PlatformFor(setting, display), chosen);
}

void WindowTest::spinEditReadsWithoutClamping_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  // clang-format off
  QTest::newRow("plain") << "250" << 250;
  QTest::newRow("above range") << "5000" << 5000;
  QTest::newRow("zero") << "0" << 0;
  QTest::newRow("negative") << "-5" << -5;
  QTest::newRow("plus sign") << "+7" << 7;
  QTest::newRow("int max") << "2147483647" << INT_MAX;
  QTest::newRow("int min") << "-2147483648" << INT_MIN;
  QTest::newRow("empty") << "" << 1;
  QTest::newRow("lone minus") << "-" << 1;
  QTest::newRow("lone plus") << "+" << 1;
  QTest::newRow("decimal") << "1.5" << 1;
  QTest::newRow("letters") << "abc" << 1;
  QTest::newRow("space") << " 5" << 1;
  QTest::newRow("overflow") << "99999999999" << 1;
  // clang-format on
}

void WindowTest::spinEditReadsWithoutClamping() {
  QFETCH(QString, text);
  QFETCH(int, value);
  form_->SpinEdit1->setText(text);
  QCOMPARE(form_->SpinEdit1->value(), value);
  QCOMPARE(form_->SpinEdit1->text(), text);
}

void WindowTest::leavingTheBoxClampsItsValue_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("afterLeaving");
  // clang-format off
  QTest::newRow("zero") << "0" << "1";
  QTest::newRow("negative") << "-5" << "1";
  QTest::newRow("above") << "5000" << "3000";
  QTest::newRow("in range") << "42" << "42";
  QTest::newRow("not a number stays") << "abc" << "abc";
  QTest::newRow("empty stays") << "" << "";
  // clang-format on
}

void WindowTest::leavingTheBoxClampsItsValue() {
  QFETCH(QString, text);
  QFETCH(QString, afterLeaving);
  TSpinEdit* box = form_->SpinEdit2;
  box->setFocus();
  QVERIFY(box->hasFocus());
  box->setText(text);
  QTest::keyClick(box, Qt::Key_Tab);  // on to the button
  QVERIFY(!box->hasFocus());
  QCOMPARE(box->text(), afterLeaving);
}

// Only leaving for another control of the window enforces the range: a box
// left for its context menu or for another window keeps its text, and is
// pulled into range when it is left for good.
void WindowTest::leavingForAMenuOrAnotherWindowKeepsTheText() {
  TSpinEdit* box = form_->SpinEdit2;
  box->setFocus();
  box->setText(QStringLiteral("0"));

  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(box, &menuEvent);
  QMenu* menu = nullptr;
  QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
  QCOMPARE(box->text(), QStringLiteral("0"));
  menu->close();
  QTRY_VERIFY(box->hasFocus());

  QWidget other;
  other.setGeometry(400, 400, 100, 100);
  ActivateAnotherWindow(*form_, other);
  QCOMPARE(box->text(), QStringLiteral("0"));

  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTRY_VERIFY(box->hasFocus());
  QTest::keyClick(box, Qt::Key_Tab);
  QCOMPARE(box->text(), QStringLiteral("1"));
}

void WindowTest::typingIsFilteredAndLimited_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("result");
  const QString onePoint = QLatin1Char('1') + QLocale().decimalPoint();
  // clang-format off
  QTest::newRow("digits replace the selection") << "100" << "42" << "42";
  QTest::newRow("letters refused") << "" << "1a2b" << "12";
  QTest::newRow("signs accepted") << "" << "-5" << "-5";
  QTest::newRow("decimal separator accepted") << "" << onePoint << onePoint;
  QTest::newRow("space refused") << "" << "1 2" << "12";
  QTest::newRow("three characters at most") << "" << "12345" << "123";
  QTest::newRow("Enter refused") << "" << "7\r" << "7";
  // clang-format on
}

void WindowTest::typingIsFilteredAndLimited() {
  QFETCH(QString, start);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  TSpinEdit* box = form_->SpinEdit1;
  box->setText(start);
  box->setFocus(Qt::TabFocusReason);
  box->selectAll();
  for (QChar c : typed) {
    if (c == QLatin1Char('\r')) {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      QTest::keyClicks(box, QString(c));
    }
  }
  QCOMPARE(box->text(), result);
  QTest::keyClick(box, Qt::Key_Backspace);  // control keys still edit
  QCOMPARE(box->text(), result.left(result.size() - 1));
}

void WindowTest::everyWayInGoesThroughOneGate_data() {
  QTest::addColumn<WayIn>("way");
  QTest::addColumn<QString>("start");  // the cursor at its end, or "<n" n UTF-16 units back; "*" selects it all
  QTest::addColumn<QString>("incoming");
  QTest::addColumn<QString>("result");
  QTest::addColumn<int>("limit");  // the box's typing limit; 0 for none
  const WayIn keys{PasteWithKeys}, menu{PasteFromMenu}, middle{PasteWithMiddleButton}, drop{DropOn},
      method{CommitFromInputMethod};
  // Pasted text is taken as the user reads it, not filtered, and cut to three
  // characters.
  // clang-format off
  QTest::newRow("keys: cut") << keys << "" << "abcdef" << "abc" << 3;
  QTest::newRow("keys: after text") << keys << "12" << "abc" << "12a" << 3;
  QTest::newRow("keys: over the selection") << keys << "*100" << "2999" << "299" << 3;
  QTest::newRow("keys: full box") << keys << "123" << "4" << "123" << 3;
  QTest::newRow("menu: cut") << menu << "" << "98765" << "987" << 3;
  QTest::newRow("middle button: cut") << middle << "" << "98765" << "987" << 3;
  QTest::newRow("middle button: after text") << middle << "1" << "abc" << "1ab" << 3;
  QTest::newRow("drop: cut") << drop << "" << "98765" << "987" << 3;
  QTest::newRow("drop: letters") << drop << "" << "ab" << "ab" << 3;
  // An input method types: whole or not at all, and filtered.
  QTest::newRow("input method: digits") << method << "" << "42" << "42" << 3;
  QTest::newRow("input method: too long") << method << "12" << "34" << "12" << 3;
  QTest::newRow("input method: letters") << method << "" << "4a" << "" << 3;
  // A character outside the Basic Multilingual Plane is whole or left out.
  QTest::newRow("emoji fits whole") << keys << "" << "12😀" << "12😀" << 3;
  QTest::newRow("emoji left out") << keys << "" << "123😀" << "123" << 3;
  QTest::newRow("two emoji") << menu << "1" << "😀😀9" << "1😀😀" << 3;
  QTest::newRow("emoji by the middle button") << middle << "12" << "😀3" << "12😀" << 3;
  QTest::newRow("emoji dropped") << drop << "" << "1😀😀😀" << "1😀😀" << 3;
  QTest::newRow("flag is one character") << keys << "" << "12🇷🇺" << "12🇷🇺" << 3;
  QTest::newRow("accent stays on its letter") << keys << "" << "12q\u0301" << "12q\u0301" << 3;
  // Taken as the user reads it: what the box shows is what the run gets.
  QTest::newRow("right-to-left mark dropped") << keys << "" << "\u200f12" << "12" << 3;
  QTest::newRow("zero-width space dropped") << drop << "" << "12\u200b" << "12" << 3;
  QTest::newRow("space around trimmed") << menu << "" << " 12 \n" << "12" << 3;
  QTest::newRow("full-width digits") << keys << "" << "\uff11\uff12" << "12" << 3;
  QTest::newRow("space inside dropped") << keys << "" << "1 2" << "12" << 3;
  // A long paste is read only as far as the limit uses, with the same result.
  QTest::newRow("long space before the digits") << keys << "" << QString(200, QLatin1Char(' ')) + "12" << "12" << 3;
  QTest::newRow("long space between the digits") << keys << "" << "1" + QString(200, QLatin1Char(' ')) + "2" << "12" << 3;
  QTest::newRow("long invisible run before the digits") << drop << "" << QString(200, QChar(0x200B)) + "12" << "12" << 3;
  // The limit holds for the text that results, even with the cursor inside a
  // flag: "\U0001F1E6|\U0001F1E8" is one character with the cursor between its halves.
  QTest::newRow("cursor inside a flag") << keys << "\U0001F1E6\U0001F1E8<2" << "12" << "\U0001F1E61\U0001F1E8" << 3;
  // A box with no typing limit takes a paste whole, however long.
  QTest::newRow("no limit: a hundred digits") << keys << "" << QString(100, QLatin1Char('7')) << QString(100, QLatin1Char('7')) << 0;
  QTest::newRow("no limit: long space before the digits") << menu << "" << QString(70, QLatin1Char(' ')) + "42" << "42" << 0;
  // clang-format on
}

void WindowTest::everyWayInGoesThroughOneGate() {
  QFETCH(WayIn, way);
  QFETCH(QString, start);
  QFETCH(QString, incoming);
  QFETCH(QString, result);
  QFETCH(int, limit);
  if (!way.Available()) QSKIP("no selection clipboard on this platform; window_tests_x11 runs this row");
  TSpinEdit* box = form_->SpinEdit1;
  box->setTypingLimit(limit);
  box->setFocus();
  const bool selected = start.startsWith(QLatin1Char('*'));
  const qsizetype back = start.indexOf(QLatin1Char('<'));
  box->setText(selected ? start.mid(1) : start.left(back));
  if (selected) box->selectAll();
  if (back >= 0) box->setCursorPosition(box->cursorPosition() - start.mid(back + 1).toInt());
  way.enter(box, incoming);
  QCOMPARE(box->text(), result);
}

void WindowTest::pasteKeepsOnlyWhatItDraws_data() {
  QTest::addColumn<WayIn>("way");
  QTest::addColumn<QString>("before");  // in the box, the paste going at its end
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("shown");  // what the box then shows
  QTest::addColumn<int>("width");      // and the width the run writes
  const std::pair<const char*, WayIn> ways[] = {
      {"clipboard", {PasteWithKeys}}, {"selection", {PasteWithMiddleButton}}, {"drop", {DropOn}}};
  struct Pasted {
    const char* name;
    QString before;
    QString text;
    QString shown;
  };
  // A digit under 16,000 marks of two kinds in turn: the first 30 stay, in
  // canonical order (the one below first).
  QString marks;
  for (int i = 0; i < 8000; ++i) marks += QStringLiteral("\u0301\u0316");
  const QString thirtyMarks = QString(15, QChar(0x0316)) + QString(15, QChar(0x0301));
  const Pasted pastes[] = {
      {"a line break inside", {}, QStringLiteral("12\n3"), QStringLiteral("123")},
      {"a space inside", {}, QStringLiteral("12 3"), QStringLiteral("123")},
      {"a carriage return inside", {}, QStringLiteral("12\r3"), QStringLiteral("123")},
      {"a tab inside", {}, QStringLiteral("5\t6"), QStringLiteral("56")},
      {"an empty braille cell after", {}, QStringLiteral("7\u2800"), QStringLiteral("7")},
      {"a Hangul filler after", {}, QStringLiteral("9\u3164"), QStringLiteral("9")},
      {"ideographic and no-break spaces inside", {}, QStringLiteral("4\u3000\u00a05"), QStringLiteral("45")},
      {"a line end after", {}, QStringLiteral("12\r\n"), QStringLiteral("12")},
      {"a tab before", {}, QStringLiteral("\t12"), QStringLiteral("12")},
      {"spaces around", {}, QStringLiteral(" 7 "), QStringLiteral("7")},
      {"full-width digits", {}, QStringLiteral("\uff11\uff12\uff13"), QStringLiteral("123")},
      {"four digits", {}, QStringLiteral("1234"), QStringLiteral("123")},
      {"a combining grapheme joiner inside", {}, QStringLiteral("5\u034f0"), QStringLiteral("50")},
      {"an emoji variation selector after", {}, QStringLiteral("50\ufe0f"), QStringLiteral("50")},
      {"a supplementary variation selector after", {}, QStringLiteral("50\U000E0100"), QStringLiteral("50")},
      {"a Mongolian variation selector inside", {}, QStringLiteral("5\u180b0"), QStringLiteral("50")},
      {"a grapheme joiner after a full box", QStringLiteral("100"), QStringLiteral("\u034f"), QStringLiteral("100")},
      {"Arabic-Indic digits", {}, QStringLiteral("\u0661\u0662\u0663"), QStringLiteral("123")},
      {"Devanagari digits", {}, QStringLiteral("\u0967\u0968\u0969"), QStringLiteral("123")},
      {"a spacing accent, read as its mark", {}, QStringLiteral("4\u00a8"), QStringLiteral("4\u0308")},
      {"a digit under 16,000 marks", {}, QStringLiteral("1") + marks, QStringLiteral("1") + thirtyMarks},
      {"a digit under 200 spacing diaereses",
       {},
       QStringLiteral("1") + QString(200, QChar(0x00a8)),
       QStringLiteral("1") + QString(30, QChar(0x0308))},
      {"a keycap digit", {}, QStringLiteral("5\ufe0f\u20e3"), QStringLiteral("5")},
      {"two keycap digits", {}, QStringLiteral("1\ufe0f\u20e32\ufe0f\u20e3"), QStringLiteral("12")},
      {"a digit in an enclosing circle", {}, QStringLiteral("7\u20dd"), QStringLiteral("7")},
      {"a circled number", {}, QStringLiteral("\u246b"), QStringLiteral("12")},
      {"a typeset minus sign", {}, QStringLiteral("\u22125"), QStringLiteral("-5")},
      {"a C1 control character inside", {}, QStringLiteral("5\u00850"), QStringLiteral("50")},
  };
  for (const auto& [wayName, way] : ways) {
    for (const Pasted& paste : pastes) {
      QTest::addRow("%s: %s", wayName, paste.name)
          << way << paste.before << paste.text << paste.shown
          << std::clamp(TSpinEdit::ParseValue(paste.shown, 1), 1, 3000);  // the press leaves the box first
    }
  }
}

// A paste keeps only what the reader sees, so that the box never holds more
// than it shows and a run writes the width the box shows.
void WindowTest::pasteKeepsOnlyWhatItDraws() {
  QFETCH(WayIn, way);
  QFETCH(QString, before);
  QFETCH(QString, pasted);
  QFETCH(QString, shown);
  QFETCH(int, width);
  if (!way.Available()) QSKIP("no selection clipboard on this platform; window_tests_x11 runs this row");
  TSpinEdit* box = form_->SpinEdit1;
  box->setFocus();
  box->setText(before);
  way.enter(box, pasted);
  QCOMPARE(box->text(), shown);
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  const QByteArray bytes = ReadFile(QStringLiteral("1.wbmp"));
  QCOMPARE(bytes.left(4), QByteArray::fromHex("0000") + char(width) + char(100));
  QCOMPARE(bytes.size(), std::max(4, (width * 100 + 7) / 8));
}

void WindowTest::typingCountsCharactersNotCodeUnits() {
  TSpinEdit* box = form_->SpinEdit1;
  box->setFocus();
  box->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("1😀"));
  QTest::keySequence(box, QKeySequence::Paste);
  QTest::keyClicks(box, QStringLiteral("56"));  // room for one more character
  QCOMPARE(box->text(), QStringLiteral("1😀5"));

  // An emoji typed whole, as a keyboard layout sends it: not a character
  // that may be typed.
  box->clear();
  QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("😀"));
  QApplication::sendEvent(box, &emoji);
  QTest::keyClicks(box, QStringLiteral("1"));
  QCOMPARE(box->text(), QStringLiteral("1"));
}

void WindowTest::arrowKeysAndSpinButtonsStepWithinTheRange_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<bool>("up");
  QTest::addColumn<QString>("result");
  // clang-format off
  QTest::newRow("up") << "100" << true << "101";
  QTest::newRow("down") << "100" << false << "99";
  QTest::newRow("up at the maximum") << "3000" << true << "3000";
  QTest::newRow("down at the minimum") << "1" << false << "1";
  QTest::newRow("past three digits") << "999" << true << "1000";
  QTest::newRow("up from below the range") << "-5" << true << "1";
  QTest::newRow("down from above the range") << "5000" << false << "3000";
  QTest::newRow("up from letters") << "abc" << true << "2";
  // clang-format on
}

void WindowTest::arrowKeysAndSpinButtonsStepWithinTheRange() {
  QFETCH(QString, start);
  QFETCH(bool, up);
  QFETCH(QString, result);
  TSpinEdit* box = form_->SpinEdit1;

  box->setText(start);
  box->setFocus();
  QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
  QCOMPARE(box->text(), result);

  box->setText(start);
  QTest::mouseClick(up ? box->upButton() : box->downButton(), Qt::LeftButton);
  QCOMPARE(box->text(), result);
}

void WindowTest::spinButtonTakesFocusAndSelectsTheText() {
  TSpinEdit* box = form_->SpinEdit2;
  QVERIFY(!box->hasFocus());
  QTest::mousePress(box->upButton(), Qt::LeftButton);
  QVERIFY(box->hasFocus());
  QCOMPARE(box->selectedText(), QStringLiteral("100"));
  QTest::mouseRelease(box->upButton(), Qt::LeftButton);
  QCOMPARE(box->text(), QStringLiteral("101"));
  QCOMPARE(QApplication::focusWidget(), box);

  // A click into the text does not select it.
  QTest::keyClick(box, Qt::Key_Tab);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
  QVERIFY(box->hasFocus());
  QVERIFY(!box->hasSelectedText());
}

void WindowTest::spinButtonReleasedElsewhereDoesNotStep() {
  TSpinEdit* box = form_->SpinEdit1;
  TSpinButton* up = box->upButton();
  QTest::mousePress(up, Qt::LeftButton);
  QTest::mouseMove(up, QPoint(-20, -20));
  QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(-20, -20));
  QCOMPARE(box->text(), QStringLiteral("100"));
}

void WindowTest::heldSpinButtonRepeats() {
  // The timing is the behaviour here, so the test waits real time. It reads
  // the steps against timers of its own on the same event loop: a busy
  // machine delays them all alike, and Qt fires timers in the order of their
  // deadlines however late, so only an early or wrongly spaced step changes
  // the order.
  TSpinEdit* box = form_->SpinEdit1;
  TSpinButton* up = box->upButton();
  QObject probes;  // ends every probe's connection and timer with the test
  QString order;   // S a step; a 400 ms after the press, b 410 ms; p every 100 ms from the first step
  QElapsedTimer clock;
  QStringList times;  // for the failure message
  const auto note = [&](QChar event) {
    order += event;
    times << event + QString::number(clock.elapsed());
  };
  QTimer cadence;
  cadence.setTimerType(Qt::PreciseTimer);
  cadence.setInterval(100);
  connect(&cadence, &QTimer::timeout, &probes, [&] { note(QLatin1Char('p')); });
  // Each probe is started on the side of the button's own timer that keeps a
  // delay between the two from turning into a failure: 400 ms before it
  // starts, 410 ms after.
  connect(up, &TSpinButton::pressed, &probes,
          [&] { QTimer::singleShot(400, Qt::PreciseTimer, &probes, [&] { note(QLatin1Char('a')); }); });
  int steps = 0;
  connect(up, &TSpinButton::step, &probes, [&] {
    note(QLatin1Char('S'));
    if (++steps == 1) cadence.start();
  });

  clock.start();
  PressOn(up);
  QTimer::singleShot(410, Qt::PreciseTimer, &probes, [&] { note(QLatin1Char('b')); });
  // Enough repeats that a step 10 ms early or 15 ms late each time falls out
  // of step with the 100 ms probe.
  QTRY_VERIFY_WITH_TIMEOUT(steps >= 14, 10000);
  const QString whileHeld = order;
  const int stepsWhileHeld = steps;
  ReleaseOn(up, up->rect().center());
  QCOMPARE(steps, stepsWhileHeld + 1);  // the release makes one more
  QCOMPARE(box->value(), 100 + steps);

  // The first step after 400 ms and before 410; then each step after the
  // 100 ms probe's last tick and before its next.
  static const QRegularExpression kHeld(QStringLiteral("^aSb(Sp)*S?$"));
  QVERIFY2(kHeld.match(whileHeld).hasMatch(), qPrintable(times.join(QLatin1Char(' '))));
}

void WindowTest::heldSpinButtonStopsWhenThePressIsLost_data() {
  QTest::addColumn<LosePress>("lose");
  QTest::addColumn<bool>("releaseLate");    // the release still comes, after the loss
  QTest::addColumn<bool>("behindAnother");  // pressed while another window is active
  // clang-format off
  QTest::newRow("failure box opened, released on it") << LosePress{OpenFailureBoxAndReleaseOnIt} << false << false;
  QTest::newRow("another window activated") << LosePress{ActivateAnotherWindow} << true << false;
  QTest::newRow("window hidden") << LosePress{HideAndShowTheWindow} << true << false;
  // Hidden without being deactivated first: hiding alone ends the hold.
  QTest::newRow("window hidden behind another") << LosePress{HideAndShowTheWindow} << true << true;
  QTest::newRow("button up at a repeat") << LosePress{ReleaseOnAnotherControl} << false << false;
  // clang-format on
}

void WindowTest::heldSpinButtonStopsWhenThePressIsLost() {
  QFETCH(LosePress, lose);
  QFETCH(bool, releaseLate);
  QFETCH(bool, behindAnother);
  TSpinEdit* width = form_->SpinEdit1;
  TSpinButton* up = width->upButton();
  QWidget other;
  other.setGeometry(400, 400, 100, 100);
  if (behindAnother) {
    ActivateAnotherWindow(*form_, other);
    QVERIFY(!form_->isActiveWindow());
  }

  PressOn(up);
  QTRY_VERIFY_WITH_TIMEOUT(width->value() > 100, 2000);  // repeating
  lose.how(*form_, other);
  if (QTest::currentTestFailed()) return;

  // Over the next second nothing steps, and a late release adds nothing.
  const int widthAfter = width->value();
  QTest::qWait(1000);
  QCOMPARE(width->value(), widthAfter);
  if (releaseLate) ReleaseOn(up, up->rect().center());
  QCOMPARE(width->value(), widthAfter);
  QCOMPARE(form_->SpinEdit2->value(), 100);

  // The button is not stuck: a new hold repeats again.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  PressOn(up);
  QTRY_VERIFY_WITH_TIMEOUT(width->value() > widthAfter + 1, 2000);
  ReleaseOn(up, QPoint(-5, -5));
}

// What a screen reader is told, through Qt's accessibility layer: the
// interface of every control, and the events a value change sends.
void WindowTest::controlsAsAScreenReaderSeesThem_data() {
  QTest::addColumn<QString>("control");  // object name, or "<box>.up" / "<box>.down"
  QTest::addColumn<int>("role");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("pressable");
  // clang-format off
  QTest::newRow("window") << "Form1" << int(QAccessible::Window) << "Blotterwisp" << false;
  QTest::newRow("name field") << "Edit3" << int(QAccessible::EditableText) << "Имя файла" << false;
  QTest::newRow("width") << "SpinEdit1" << int(QAccessible::SpinBox) << "Шерена: " << false;
  QTest::newRow("width up") << "SpinEdit1.up" << int(QAccessible::Button) << "Увеличить" << true;
  QTest::newRow("width down") << "SpinEdit1.down" << int(QAccessible::Button) << "Уменьшить" << true;
  QTest::newRow("height") << "SpinEdit2" << int(QAccessible::SpinBox) << "Высота: " << false;
  QTest::newRow("height up") << "SpinEdit2.up" << int(QAccessible::Button) << "Увеличить" << true;
  QTest::newRow("height down") << "SpinEdit2.down" << int(QAccessible::Button) << "Уменьшить" << true;
  QTest::newRow("button") << "Button1" << int(QAccessible::Button) << "Сделать картинкэ" << true;
  // clang-format on
}

void WindowTest::controlsAsAScreenReaderSeesThem() {
  QFETCH(QString, control);
  QFETCH(int, role);
  QFETCH(QString, name);
  QFETCH(bool, pressable);
  QWidget* widget = form_.get();
  if (control != widget->objectName()) {
    const QString box = control.section(QLatin1Char('.'), 0, 0);
    widget = form_->findChild<QWidget*>(box);
    if (control.endsWith(QLatin1String(".up"))) widget = static_cast<TSpinEdit*>(widget)->upButton();
    if (control.endsWith(QLatin1String(".down"))) widget = static_cast<TSpinEdit*>(widget)->downButton();
  }
  QVERIFY(widget);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  QVERIFY(accessible);
  QCOMPARE(int(accessible->role()), role);
  QCOMPARE(accessible->text(QAccessible::Name), name);
  QAccessibleActionInterface* actions = accessible->actionInterface();
  QCOMPARE(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()), pressable);
}

void WindowTest::spinBoxValueThroughAccessibility() {
  TSpinEdit* box = form_->SpinEdit1;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
  QAccessibleValueInterface* value = accessible->valueInterface();
  QVERIFY(value);
  QCOMPARE(value->currentValue().toInt(), 100);
  QCOMPARE(value->minimumValue().toInt(), 1);
  QCOMPARE(value->maximumValue().toInt(), 3000);
  QCOMPARE(value->minimumStepSize().toInt(), 1);

  // Set as setValue() sets: clamped, and the text rewritten.
  const struct {
    QVariant set;
    QString shown;
  } cases[] = {{42, "42"}, {5000, "3000"}, {0, "1"}, {-7, "1"}, {2999.6, "3000"}, {1e12, "3000"}, {-1e12, "1"}};
  for (const auto& c : cases) {
    value->setCurrentValue(c.set);
    QCOMPARE(box->text(), c.shown);
  }

  // Read by the box's own rule: text that is not a number counts as 1.
  box->setText(QStringLiteral("abc"));
  QCOMPARE(value->currentValue().toInt(), 1);
  box->setText(QStringLiteral("5000"));
  QCOMPARE(value->currentValue().toInt(), 5000);

  // The text stays readable and editable, through the gate a paste goes
  // through: the limit holds, and an offset outside the text changes nothing.
  box->setText(QStringLiteral("12"));
  QAccessibleTextInterface* text = accessible->textInterface();
  QVERIFY(text);
  QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("12"));
  QAccessibleEditableTextInterface* edit = accessible->editableTextInterface();
  QVERIFY(edit);
  const struct {
    QString before;
    void (*edit)(QAccessibleEditableTextInterface* edit);
    QString after;
  } edits[] = {
      {"12", [](auto* e) { e->insertText(2, QStringLiteral("3")); }, "123"},
      {"1", [](auto* e) { e->insertText(1, QStringLiteral("2345")); }, "123"},  // cut
      {"1", [](auto* e) { e->insertText(100, QStringLiteral("2")); }, "1"},     // refused, not padded
      {"1", [](auto* e) { e->insertText(-1, QStringLiteral("2")); }, "1"},
      {"12", [](auto* e) { e->replaceText(0, 2, QStringLiteral("999999")); }, "999"},
      {"12", [](auto* e) { e->replaceText(1, 5, QStringLiteral("9")); }, "12"},
      {"12", [](auto* e) { e->replaceText(0, 2, QStringLiteral(" \uff14\u200b")); }, "4"},
      {"123", [](auto* e) { e->deleteText(0, 1); }, "23"},
      {"123", [](auto* e) { e->deleteText(2, 9); }, "123"},
  };
  for (const auto& e : edits) {
    box->setText(e.before);
    e.edit(edit);
    QCOMPARE(box->text(), e.after);
  }
  accessible->setText(QAccessible::Value, QStringLiteral("123456"));
  QCOMPARE(box->text(), QStringLiteral("123"));
}

void WindowTest::spinButtonPressActionStepsOnceAndFocusesTheBox() {
  TSpinEdit* box = form_->SpinEdit2;
  QVERIFY(!box->hasFocus());
  QAccessible::queryAccessibleInterface(box->upButton())
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(box->text(), QStringLiteral("101"));
  QVERIFY(box->hasFocus());
  QCOMPARE(box->selectedText(), QStringLiteral("101"));  // entered through its button
  QTest::qWait(600);                                     // no hold: nothing repeats
  QCOMPARE(box->text(), QStringLiteral("101"));

  QAccessible::queryAccessibleInterface(box->downButton())
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(box->text(), QStringLiteral("100"));
}

// Each change of the value, as the box reads it, is signalled and told to
// assistive tools (the screen-reader test hears the latter on the real bus).
void WindowTest::valueChangesAreAnnounced() {
  TSpinEdit* box = form_->SpinEdit1;
  QSignalSpy changes(box, &TSpinEdit::valueChanged);
  QTest::mouseClick(box->upButton(), Qt::LeftButton);  // a step
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClick(box, Qt::Key_Backspace);     // typed: "10"
  QTest::keyClicks(box, QStringLiteral("1"));  // "101", the value before: still a change
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("-5"));  // "-" reads as 1, then -5
  QTest::keyClick(box, Qt::Key_Tab);            // clamped on leaving
  box->setText(QStringLiteral("abc"));          // still 1: no change

  QList<int> values;
  for (const QList<QVariant>& change : changes) values << change.at(0).toInt();
  QCOMPARE(values, (QList<int>{101, 10, 101, 1, -5, 1}));
}

void WindowTest::keyStateFollowsTheKeyboard_data() {
  // A script of what the keys are told, in order:
  //   +36@5       X reports key code 36 pressed at time 5 (- released)
  //   A+36@5=P    Qt delivers that event to window A (or B), which is to get
  //               it as a real press or release (P), as a repeat (R) or not
  //               at all (D); with ' after the time, Qt marked it a repeat.
  //               Key code 0: an event no one reported, as on Wayland.
  //   k36,65      the server's keymap at a focus-in or a pointer entry:
  //               those keys down; k36@900 with its time known
  //   A+36@5=U    Qt matched the press against the shortcuts and one took
  //               it: never delivered
  // The server repeats a held key after 700 ms at most: once the focus has
  // moved, a press of a key down is the user's own after 1.75 s of silence.
  //   oA          the keyboard focus left window A (or B)
  //   eA          the presses of window A are ended (told as Qt has
  //               delivered every event reported before the focus left)
  QTest::addColumn<QString>("script");
  // clang-format off
  QTest::newRow("pressed, held, let go, pressed")
      << "+36@1 A+36@1=P +36@500 A+36@500=R +36@533 A+36@533=R -36@600 A-36@600=P +36@700 A+36@700=P";
  QTest::newRow("down at start-up or at a focus-in: nothing until it has come up")
      << "k36 +36@1 A+36@1=D +36@40 A+36@40=D -36@80 A-36@80=D +36@200 A+36@200=P";
  QTest::newRow("release lost (a window closed under it, a grab): up at the next focus-in")
      << "+36@1 A+36@1=P k +36@300 A+36@300=P";
  QTest::newRow("release taken by another client's grab: ended as the focus left, up at the focus-in")
      << "+36@1 A+36@1=P oA eA k +36@300 A+36@300=P";
  QTest::newRow("window switched while held: no one's")
      << "+36@1 A+36@1=P oA eA k36 +36@500 A+36@500=D -36@900 A-36@900=D +36@950 A+36@950=P";
  QTest::newRow("let go elsewhere, pressed again elsewhere, still held at the focus-in: no one's")
      << "+36@1 A+36@1=P oA eA k36 +36@600 A+36@600=D -36@700 A-36@700=D +36@800 A+36@800=P";
  QTest::newRow("busy window: the focus left and came back, read with the press, its own until delivered")
      << "+65@1 oA k65 +65@500 -65@600 A+65@1=P eA A+65@500=D A-65@600=D";
  QTest::newRow("busy window: pressed again after the trip, its own")
      << "+65@1 oA k65 -65@600 +65@700 -65@750 A+65@1=P eA A-65@600=D A+65@700=P A-65@750=P";
  QTest::newRow("the focus left one window: another's presses stay")
      << "+36@1 B+36@1=P oA eA +36@500 B+36@500=R -36@600 B-36@600=P";
  QTest::newRow("pointer came in, key let go: its release is its own")
      << "+65@1 A+65@1=P -65@50 k A-65@50=P";
  QTest::newRow("pointer came in while held: its repeats and release are its own")
      << "+65@1 A+65@1=P k65 +65@500 A+65@500=R -65@600 A-65@600=P";
  QTest::newRow("let go, then down out of sight: the release read ahead is its own, then no one's")
      << "+36@1 A+36@1=P -36@50 k36 A-36@50=P +36@300 A+36@300=D -36@400 A-36@400=D +36@500 A+36@500=P";
  QTest::newRow("pressed again, then up out of sight: each event as it happened")
      << "+36@1 A+36@1=P -36@50 +36@60 k A-36@50=P A+36@60=P +36@300 A+36@300=P";
  QTest::newRow("busy window: Space held, Enter tapped, Space let go and tapped during the run")
      << "+65@1 A+65@1=P +65@500 A+65@500=R +36@510 A+36@510=P "
         "-36@520 +65@533 -65@600 +65@700 -65@750 A-36@520=P A+65@533=R A-65@600=P A+65@700=P A-65@750=P";
  QTest::newRow("five Space presses in one millisecond, read a few at a time")
      << "+65@5 A+65@5=P -65@5 +65@5 A-65@5'=P A+65@5'=P -65@5 +65@5 A-65@5'=P A+65@5'=P "
         "-65@5 +65@5 -65@5 A-65@5'=P A+65@5'=P +65@5 -65@5 A-65@5'=P A+65@5'=P A-65@5=P";
  QTest::newRow("five presses in one millisecond, read ahead, Qt marking the pairs")
      << "+36@5 -36@5 +36@5 -36@5 +36@5 -36@5 +36@5 -36@5 +36@5 -36@5 "
         "A+36@5=P A-36@5'=P A+36@5'=P A-36@5'=P A+36@5'=P A-36@5'=P A+36@5'=P A-36@5'=P A+36@5'=P A-36@5=P";
  QTest::newRow("release Qt dropped for a window a modal box blocks")
      << "+36@1 A+36@1=P -36@50 +36@300 B+36@300=P -36@350 B-36@350=P";
  QTest::newRow("held as a box opens: nothing to the box")
      << "+36@1 A+36@1=P +36@500 B+36@500=D k36 +36@533 B+36@533=D -36@600 B-36@600=D +36@700 B+36@700=P";
  QTest::newRow("Space held, Enter tapped")
      << "+65@1 A+65@1=P +65@500 A+65@500=R +36@510 A+36@510=P -36@520 A-36@520=P +65@533 A+65@533=R -65@600 A-65@600=P";
  // XWayland: a key let go in a Wayland window is still down for the X
  // server (rootful, which tells nothing of the Wayland focus), or down at a
  // focus-in though it was let go (mutter's); the next press comes as a repeat.
  QTest::newRow("let go unseen, no focus moved (rootful XWayland): the tap after is lost, the next is its own")
      << "+36@1 A+36@1=P +36@660 A+36@660=R +36@693 A+36@693=R +36@4000 -36@4050 +36@4100 "
         "A+36@4000=R A-36@4050=P A+36@4100=P";
  QTest::newRow("down at the focus-in, pressed 1.8 s later: its own")
      << "k36@100 +36@1900 A+36@1900=P -36@1950 A-36@1950=P";
  QTest::newRow("down at the focus-in, pressed 1.5 s later: a late repeat, no one's")
      << "k36@100 +36@1600 A+36@1600=D -36@1650 A-36@1650=D";
  // A repeat comes late where the server does not repeat (a VNC viewer
  // repeats after its own delay), is busy, or its delay was lengthened.
  QTest::newRow("held in its window, the first repeat 2.5 s late: a repeat")
      << "+36@1 A+36@1=P +36@2500 A+36@2500=R +36@2540 A+36@2540=R -36@2600 A-36@2600=P";
  QTest::newRow("held as a box opens, the first repeat 1.5 s later: nothing to the box")
      << "+36@1 A+36@1=P oA eA k36@50 +36@1550 B+36@1550=D +36@1590 B+36@1590=D -36@1700 B-36@1700=D "
         "+36@1900 B+36@1900=P";
  QTest::newRow("release lost as a box opens (mutter), pressed 2 s later: the box's")
      << "+36@1 A+36@1=P oA eA k36@50 +36@2050 B+36@2050=P -36@2100 B-36@2100=P";
  QTest::newRow("release lost as a box opens, pressed 2 s later and held, the first repeat 2.5 s late: a repeat")
      << "+36@1 A+36@1=P oA eA k36@50 +36@2050 B+36@2050=P +36@4550 B+36@4550=R -36@4600 B-36@4600=P";
  QTest::newRow("let go and pressed again where Qt delivered nothing (a blocked window): its repeats are no one's")
      << "+36@1 A+36@1=P -36@50 +36@60 +36@560 A+36@560=D -36@600 A-36@600=D +36@700 A+36@700=P";
  // A nested X server (Xephyr) passes its host's repeats on as a release and
  // a press at one time, or a few milliseconds apart when busy.
  QTest::newRow("held on a nested server, both halves read before the release is taken, busy: repeats")
      << "+36@1 -36@661 +36@661 A+36@1=P A-36@661=R A+36@661=R -36@701 +36@709 A-36@701=R A+36@709=R "
         "-36@800 A-36@800=P";
  QTest::newRow("held on a nested server, the second pair's press read after its release was taken: a press")
      << "+36@1 A+36@1=P -36@661 +36@661 A-36@661=R A+36@661=R -36@701 A-36@701=P +36@709 A+36@709=P";
  QTest::newRow("held on a nested server as a box opens, its release lost later: the pair keeps the focus moved")
      << "+36@1 A+36@1=P oA eA k36@50 -36@661 +36@661 B-36@661=D B+36@661=D +36@3000 B+36@3000=P";
  // The plain local server sends no pairs: a key let go and pressed again
  // soon after is pressed again, however the events are read.
  QTest::newRow("tapped 160 ms, pressed again 4 ms later, both read ahead: two presses")
      << "+36@1 A+36@1=P -36@161 +36@165 A-36@161=P A+36@165=P -36@200 A-36@200=P";
  QTest::newRow("tapped 160 ms, pressed again at its time, read after the release was taken: two presses")
      << "+36@1 A+36@1=P -36@161 A-36@161=P +36@161 A+36@161=P -36@200 A-36@200=P";
  QTest::newRow("held 50 ms on a busy server, let go and pressed in one millisecond: two presses")
      << "+36@1 A+36@1=P -36@50 +36@50 A-36@50'=P A+36@50'=P -36@60 A-36@60=P";
  QTest::newRow("release lost as a box opens, the keymap's time unknown: nothing until it comes up")
      << "+36@1 A+36@1=P oA eA k36 +36@5000 B+36@5000=D -36@5050 B-36@5050=D +36@5100 B+36@5100=P";
  QTest::newRow("down at the focus-in, repeating: no one's")
      << "k36@100 +36@130 A+36@130=D +36@163 A+36@163=D -36@200 A-36@200=D";
  QTest::newRow("held through a trip away, its repeats going on as the focus comes back: no one's")
      << "+36@1 A+36@1=P oA eA k36@3000 +36@3020 A+36@3020=D -36@3100 A-36@3100=D";
  // A press a shortcut took (Ctrl+C on the failure box's Copy): what was
  // reported after it passes then, not at the next key event.
  QTest::newRow("press taken by a shortcut, then the focus left: ended at once")
      << "+54@1 oA A+54@1=U eA -54@50 A-54@50=D";
  QTest::newRow("Qt alone: its marks decide, a lost release swallows nothing")
      << "A+0@1=P A-0@1'=R A+0@500'=R A+0@900=P A-0@950=P";
  QTest::newRow("Qt alone: held as a box opens")
      << "A+0@1=P B-0@500'=D B+0@500'=D B-0@600=D B+0@700=P";
  QTest::newRow("Qt alone: a repeat of a key never seen down")
      << "B+0@500'=D B-0@600=D";
  QTest::newRow("Qt alone: held as the focus left and came back")
      << "A+0@1=P oA eA A-0@500'=D A+0@500'=D A-0@600=D A+0@700=P";
  // clang-format on
  // A key held through a seven-second run at 50 repeats a second, and a new
  // press after it: every report is read before the first event is delivered.
  QString reports = QStringLiteral("+36@1"), takes = QStringLiteral(" A+36@1=P");
  for (int time = 300; time < 7300; time += 20) {
    reports += QStringLiteral(" +36@%1").arg(time);
    takes += QStringLiteral(" A+36@%1=R").arg(time);
  }
  QTest::newRow("held through a run") << reports + " -36@7400 +36@7500" + takes + " A-36@7400=P A+36@7500=P";
}

// What the application believes about the keys follows the keyboard: a key
// down where the program could not see it presses nothing until it has come
// up, and a release it could not see swallows no later press.
void WindowTest::keyStateFollowsTheKeyboard() {
  QFETCH(QString, script);
  static const QRegularExpression kKeymap(QStringLiteral("^k([\\d,]*)(?:@(\\d+))?$"));
  static const QRegularExpression kFocus(QStringLiteral("^([oe])([AB])$"));
  static const QRegularExpression kEvent(QStringLiteral("^([AB]?)([+-])(\\d+)@(\\d+)(')?(?:=([PRDU]))?$"));
  TKeys keys;
  keys.SetLongestRepeatGap(700);
  QWidget windowA, windowB;  // never shown: only who gets what counts
  const auto window = [&](const QString& name) { return name == QLatin1String("A") ? &windowA : &windowB; };
  QList<const QWidget*> ended;  // told, not yet expected
  keys.OnPressesEnded([&](const QWidget* left) { ended << left; });
  for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (const QRegularExpressionMatch keymap = kKeymap.match(step); keymap.hasMatch()) {
      TKeys::Keymap down;
      for (const QString& code : keymap.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        down.set(code.toUInt());
      keys.Agree(down, keymap.captured(2).toULongLong());
      continue;
    }
    if (const QRegularExpressionMatch focus = kFocus.match(step); focus.hasMatch()) {
      if (focus.captured(1) == QLatin1String("o")) {
        keys.Leave(window(focus.captured(2)));
      } else {
        QVERIFY2(!ended.isEmpty() && ended.takeFirst() == window(focus.captured(2)), qPrintable(step));
      }
      continue;
    }
    QVERIFY2(ended.isEmpty(), qPrintable(step + QStringLiteral(": the presses were ended before it")));
    const QRegularExpressionMatch event = kEvent.match(step);
    QVERIFY2(event.hasMatch(), qPrintable(step));
    const bool press = event.captured(2) == QLatin1String("+");
    const quint32 code = event.captured(3).toUInt();
    const quint64 time = event.captured(4).toULongLong();
    if (event.captured(1).isEmpty()) {
      keys.Report(press, code, time);
      continue;
    }
    const int key = code == 65 ? Qt::Key_Space : Qt::Key_Return;
    QKeyEvent delivered(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, code, 0, 0, QString(),
                        event.hasCaptured(5));
    delivered.setTimestamp(time);
    const QString expected = event.captured(6);
    if (expected == QLatin1String("U")) {
      const std::optional<quint64> report = keys.NumberOf(delivered);
      QVERIFY2(report, qPrintable(step + QStringLiteral(": no report")));
      keys.Undelivered(*report);
      continue;
    }
    const TKeys::Verdict verdict = keys.Take(delivered, window(event.captured(1)));
    keys.Delivered();
    const QString got = verdict == TKeys::Verdict::kReal     ? QStringLiteral("P")
                        : verdict == TKeys::Verdict::kRepeat ? QStringLiteral("R")
                                                             : QStringLiteral("D");
    QVERIFY2(got == expected, qPrintable(step + QStringLiteral(" gave ") + got));
  }
  QVERIFY(ended.isEmpty());
  QCOMPARE(keys.pendingReports(), std::size_t{0});  // no report is kept past its event
}

// The server's repeat delay and interval, changed while the program runs and
// no window of it gets the focus again (a settings daemon, xset), are read
// again as XKB tells.
void WindowTest::repeatSettingsAreFollowedAsTheyChange() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("X only; window_tests_x11 runs it");
  const auto setRate = [](const char* delay, const char* perSecond) {
    return QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate"), QLatin1String(delay),
                                                      QLatin1String(perSecond)});
  };
  const auto restore = qScopeGuard([&] { setRate("660", "25"); });
  QCOMPARE(setRate("1500", "20"), 0);
  QTRY_COMPARE(Application()->keys().longestRepeatGap(), quint64(1550));  // 1500 ms and 50 between repeats
  QCOMPARE(setRate("200", "40"), 0);
  QTRY_COMPARE(Application()->keys().longestRepeatGap(), quint64(225));
}

void WindowTest::buttonKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<Platform>("platform");
  QTest::addColumn<KeyStroke>("stroke");
  QTest::addColumn<int>("presses");
  const int space = Qt::Key_Space, enter = Qt::Key_Return, keypad = Qt::Key_Enter, none = Qt::NoModifier;
  const Platform qt = Platform::kQt, x = Platform::kX;
  // clang-format off
  QTest::newRow("Return") << enter << none << qt << KeyStroke::kClick << 1;
  QTest::newRow("keypad Enter") << keypad << int(Qt::KeypadModifier) << qt << KeyStroke::kClick << 1;
  QTest::newRow("Space") << space << none << qt << KeyStroke::kClick << 1;
  QTest::newRow("Shift+Return") << enter << int(Qt::ShiftModifier) << qt << KeyStroke::kClick << 0;
  QTest::newRow("Ctrl+Return") << enter << int(Qt::ControlModifier) << qt << KeyStroke::kClick << 0;
  QTest::newRow("Alt+Return") << enter << int(Qt::AltModifier) << qt << KeyStroke::kClick << 0;
  QTest::newRow("letter") << int(Qt::Key_A) << none << qt << KeyStroke::kClick << 0;
  QTest::newRow("Return held, Qt's repeats") << enter << none << qt << KeyStroke::kHeld << 1;
  QTest::newRow("Return held, X's repeats") << enter << none << x << KeyStroke::kHeld << 1;
  QTest::newRow("keypad Enter held, Qt's repeats") << keypad << int(Qt::KeypadModifier) << qt << KeyStroke::kHeld << 1;
  QTest::newRow("keypad Enter held, X's repeats") << keypad << int(Qt::KeypadModifier) << x << KeyStroke::kHeld << 1;
  QTest::newRow("Space held, Qt's repeats") << space << none << qt << KeyStroke::kHeld << 1;
  QTest::newRow("Space held, X's repeats") << space << none << x << KeyStroke::kHeld << 1;
  QTest::newRow("Return five times in a millisecond, Qt") << enter << none << qt << KeyStroke::kBurst << 5;
  QTest::newRow("Return five times in a millisecond, X") << enter << none << x << KeyStroke::kBurst << 5;
  QTest::newRow("Space five times in a millisecond, Qt") << space << none << qt << KeyStroke::kBurst << 5;
  QTest::newRow("Space five times in a millisecond, X") << space << none << x << KeyStroke::kBurst << 5;
  QTest::newRow("Space held, Enter tapped, Qt") << space << none << qt << KeyStroke::kHeldOtherTapped << 2;
  QTest::newRow("Space held, Enter tapped, X") << space << none << x << KeyStroke::kHeldOtherTapped << 2;
  QTest::newRow("Enter held, Space tapped, Qt") << enter << none << qt << KeyStroke::kHeldOtherTapped << 2;
  QTest::newRow("Enter held, Space tapped, X") << enter << none << x << KeyStroke::kHeldOtherTapped << 2;
  QTest::newRow("Return held on a nested X server") << enter << none << x << KeyStroke::kHeldNested << 1;
  QTest::newRow("Space held on a nested X server") << space << none << x << KeyStroke::kHeldNested << 1;
  // clang-format on
}

// Each real press of Space or Enter presses the button once, Enter as it goes
// down and Space as it comes up, however the events are batched and
// whichever form a held key's repeats take.
void WindowTest::buttonKeys() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(Platform, platform);
  QFETCH(KeyStroke, stroke);
  QFETCH(int, presses);
  form_->SpinEdit1->setValue(1);  // keep each picture tiny
  form_->SpinEdit2->setValue(1);
  TButton* button = form_->Button1;
  QSignalSpy clicks(button, &QPushButton::clicked);
  const auto mods = Qt::KeyboardModifiers(modifiers);
  const int other = key == Qt::Key_Space ? Qt::Key_Return : Qt::Key_Space;
  int beforeRelease = -1;  // presses made before the held key came up
  switch (stroke) {
    case KeyStroke::kClick:
      QTest::keyClick(button, Qt::Key(key), mods);
      break;
    case KeyStroke::kHeld:
      Hold(platform, button, key, 1000, mods);
      beforeRelease = static_cast<int>(clicks.size());
      SendKey(platform, button, QEvent::KeyRelease, key, 1600, false, mods);
      break;
    case KeyStroke::kBurst:
      // Qt on X takes a release and a press with one time stamp for a repeat.
      for (int i = 0; i < 5; ++i) {
        SendKey(platform, button, QEvent::KeyPress, key, 1000, platform == Platform::kX && i > 0);
        SendKey(platform, button, QEvent::KeyRelease, key, 1000, platform == Platform::kX && i < 4);
      }
      break;
    case KeyStroke::kHeldOtherTapped:
      Hold(platform, button, key, 1000);
      SendKey(platform, button, QEvent::KeyPress, other, 1600);
      SendKey(platform, button, QEvent::KeyRelease, other, 1650);
      beforeRelease = static_cast<int>(clicks.size());
      QCOMPARE(button->isDown(), key == Qt::Key_Space);  // drawn pressed while Space is down on it
      SendKey(platform, button, QEvent::KeyRelease, key, 1700);
      break;
    case KeyStroke::kHeldNested: {
      // As Xephyr passes on its host's repeats, 660 ms after the press, then
      // every 40: where both halves share a time, Qt reads the press ahead
      // and marks both; a millisecond apart, both are reported before the
      // release is taken, and Qt marks neither.
      SendKey(platform, button, QEvent::KeyPress, key, 1000);
      for (const quint64 time : {1660, 1700}) {
        SendKey(platform, button, QEvent::KeyRelease, key, time, true);
        SendKey(platform, button, QEvent::KeyPress, key, time, true);
      }
      const quint32 code = XKeyCode(key);
      Application()->keys().Report(false, code, 1740);
      Application()->keys().Report(true, code, 1741);
      for (const auto& [type, time] : {std::pair{QEvent::KeyRelease, 1740}, std::pair{QEvent::KeyPress, 1741}}) {
        QKeyEvent event(type, key, Qt::NoModifier, code, 0, 0, QString(), false);
        event.setTimestamp(time);
        QApplication::sendEvent(button, &event);
      }
      beforeRelease = static_cast<int>(clicks.size());
      SendKey(platform, button, QEvent::KeyRelease, key, 1800);
      break;
    }
  }
  QCOMPARE(clicks.size(), presses);
  QCOMPARE(QFile::exists(QStringLiteral("1.wbmp")), presses > 0);
  QVERIFY(!button->isDown());
  // Space presses as it comes up, never on a repeat.
  if (beforeRelease >= 0) QCOMPARE(beforeRelease, key == Qt::Key_Space ? presses - 1 : presses);
}

void WindowTest::spaceDownAsTheFocusLeaves_data() {
  QTest::addColumn<QString>("trip");
  QTest::newRow("Tab, let go in the field") << "tab";
  QTest::newRow("Tab, Shift+Tab back to the button, then let go") << "tab back";
  QTest::newRow("to another window and back, read after the press") << "window";
  QTest::newRow("to another window and back, read with the press as after a run") << "window batched";
  QTest::newRow("the window deactivated, as Wayland tells it") << "deactivated";
}

// A Space press still down as the focus leaves presses nothing, as on a stock
// push button: neither its release elsewhere nor one on the button after
// the focus came back. Leaving the window counts even where Qt tells the
// button nothing, as when it reads the trip in one batch with the press.
void WindowTest::spaceDownAsTheFocusLeaves() {
  QFETCH(QString, trip);
  form_->SpinEdit1->setValue(1);
  form_->SpinEdit2->setValue(1);
  TButton* button = form_->Button1;
  QSignalSpy clicks(button, &QPushButton::clicked);
  QWidget* focus = button;
  TKeys& keys = Application()->keys();
  TKeys::Keymap spaceDown;
  spaceDown.set(XKeyCode(Qt::Key_Space));
  const Platform platform = trip == QLatin1String("deactivated") ? Platform::kQt : Platform::kX;
  if (platform == Platform::kQt && QGuiApplication::platformName() == QLatin1String("xcb")) {
    QSKIP("X's focus events, not the deactivation, end a press on X");
  }
  if (trip == QLatin1String("window batched")) {
    keys.Report(true, XKeyCode(Qt::Key_Space), 1000);
    keys.Leave(form_.get());
    keys.Agree(spaceDown);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, XKeyCode(Qt::Key_Space), 0, 0);
    press.setTimestamp(1000);
    QApplication::sendEvent(button, &press);
  } else {
    SendKey(platform, button, QEvent::KeyPress, Qt::Key_Space, 1000);
    QVERIFY(button->isDown());
    if (trip == QLatin1String("window")) {
      keys.Leave(form_.get());
      keys.Agree(spaceDown);
    } else if (trip == QLatin1String("deactivated")) {
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(form_.get(), &deactivate);
    } else {
      QTest::keyClick(button, Qt::Key_Tab);
      QVERIFY(form_->Edit3->hasFocus());
      focus = form_->Edit3;
      if (trip == QLatin1String("tab back")) {
        QTest::keyClick(form_->Edit3, Qt::Key_Backtab, Qt::ShiftModifier);
        focus = button;
      }
    }
  }
  QVERIFY(focus->hasFocus());
  QVERIFY(!button->isDown());  // drawn up as the press ended
  SendKey(platform, focus, QEvent::KeyRelease, Qt::Key_Space, 1100);
  QCOMPARE(clicks.size(), 0);
  QVERIFY(!button->isDown());
  QVERIFY(!QFile::exists(QStringLiteral("1.wbmp")));
  // The next press is the user's own.
  if (focus == button) {
    SendKey(platform, button, QEvent::KeyPress, Qt::Key_Space, 1200);
    SendKey(platform, button, QEvent::KeyRelease, Qt::Key_Space, 1300);
    QCOMPARE(clicks.size(), 1);
  }
}

// The failure box's OK, a stock button, drawn down by Space, is drawn up as
// the press ends with the focus leaving the box (another client's grab);
// Space let go then presses nothing, and the box stays open.
void WindowTest::failureBoxOkIsDrawnUpAsThePressEnds() {
  form_->Edit3->setText(QStringLiteral("nodir/x.wbmp"));
  bool drawnDown = false, drawnUp = false, openAfterRelease = false;
  QTimer::singleShot(0, form_.get(), [&] {
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr);
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    SendKey(Platform::kX, ok, QEvent::KeyPress, Qt::Key_Space, 2000);
    drawnDown = ok->isDown();
    Application()->keys().Leave(box);
    drawnUp = !ok->isDown();
    SendKey(Platform::kX, ok, QEvent::KeyRelease, Qt::Key_Space, 2100);
    openAfterRelease = box->isVisible();
    if (box->isVisible()) ok->click();  // never left blocking
  });
  SendKey(Platform::kX, form_->Button1, QEvent::KeyPress, Qt::Key_Return, 1000);
  QVERIFY(drawnDown);
  QVERIFY(drawnUp);
  QVERIFY(openAfterRelease);
}

void WindowTest::keyDownAsTheBoxOpensLeavesItOpen_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Platform>("platform");
  // clang-format off
  QTest::newRow("Return, Qt's repeats") << int(Qt::Key_Return) << Platform::kQt;
  QTest::newRow("Return, X's repeats") << int(Qt::Key_Return) << Platform::kX;
  QTest::newRow("Space, Qt's repeats") << int(Qt::Key_Space) << Platform::kQt;
  QTest::newRow("Space, X's repeats") << int(Qt::Key_Space) << Platform::kX;
  // clang-format on
}

// A key already down when the failure box opens does nothing to it, by its
// repeats or its release; a press that goes down while the box is open closes
// it. Return opens the box; Space, which presses on its release, is held down
// while Return is tapped.
void WindowTest::keyDownAsTheBoxOpensLeavesItOpen() {
  QFETCH(int, key);
  QFETCH(Platform, platform);
  form_->Edit3->setText(QStringLiteral("nodir/x.wbmp"));
  bool openAfterHeld = false;
  bool closedByANewPress = false;
  QTimer::singleShot(0, form_.get(), [&] {
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr);
    QWidget* ok = box->button(QMessageBox::Ok);
    if (key == Qt::Key_Space) SendKey(platform, ok, QEvent::KeyRelease, Qt::Key_Return, 1250);  // the tap's release
    Repeats(platform, ok, key, 1000);
    SendKey(platform, ok, QEvent::KeyRelease, key, 1600);
    openAfterHeld = box->isVisible();
    SendKey(platform, ok, QEvent::KeyPress, key, 2000);
    SendKey(platform, ok, QEvent::KeyRelease, key, 2050);
    closedByANewPress = !box->isVisible();
    if (box->isVisible()) box->button(QMessageBox::Ok)->click();  // never left blocking
  });
  SendKey(platform, form_->Button1, QEvent::KeyPress, key, 1000);
  if (key == Qt::Key_Space) SendKey(platform, form_->Button1, QEvent::KeyPress, Qt::Key_Return, 1200);
  QVERIFY(openAfterHeld);
  QVERIFY(closedByANewPress);
}

void WindowTest::enterInAFieldDoesNotPressTheButton() {
  // Not a default button: Enter where the focus is not on it writes nothing.
  QSignalSpy clicks(form_->Button1, &QPushButton::clicked);
  for (QWidget* field : std::initializer_list<QWidget*>{form_->Edit3, form_->SpinEdit1, form_->SpinEdit2}) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
  }
  QCOMPARE(clicks.size(), 0);
  QVERIFY(!QFile::exists(QStringLiteral("1.wbmp")));
}

void WindowTest::enterAfterStartWritesTheDefaultPicture() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  const QByteArray bytes = ReadFile(QStringLiteral("1.wbmp"));
  QCOMPARE(bytes.size(), 1250);
  QCOMPARE(bytes.left(8), QByteArray::fromHex("000064640008DB33"));
  QCOMPARE(form_->Edit3->text(), QStringLiteral("1.wbmp"));
}

void WindowTest::clickingTheButtonLeavesTheBoxFirst() {
  TSpinEdit* box = form_->SpinEdit1;
  QTest::mouseClick(box, Qt::LeftButton);
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("0"));
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QCOMPARE(box->text(), QStringLiteral("1"));
  const QByteArray bytes = ReadFile(QStringLiteral("1.wbmp"));
  QCOMPARE(bytes.left(4), QByteArray::fromHex("00000164"));
  QCOMPARE(bytes.size(), 13);  // 1 x 100 pixels
}

void WindowTest::everyPressRunsWithTheSizesShown_data() {
  QTest::addColumn<SizeComesIn>("way");
  QTest::addColumn<QString>("shown");  // the width and height boxes once the run has started
  QTest::addColumn<QByteArray>("header");
  QTest::addColumn<int>("size");
  // clang-format off
  QTest::newRow("drop into a box never entered, then Enter") << SizeComesIn{DropMinusInFrontOfFive, PressEnterOnTheButton}
      << "1 100" << QByteArray::fromHex("00000164") << 13;
  QTest::newRow("accessible text edit, accessible press") << SizeComesIn{SetTextThroughAccessibility, PressTheButtonThroughAccessibility}
      << "999 100" << QByteArray::fromHex("0000e764") << 12488;
  QTest::newRow("typed -3, accessible press") << SizeComesIn{TypeMinusThree, PressTheButtonThroughAccessibility}
      << "1 100" << QByteArray::fromHex("00000164") << 13;
  QTest::newRow("pasted with a right-to-left mark") << SizeComesIn{Paste<kRightToLeftMark>, PressTheButtonThroughAccessibility}
      << "12 100" << QByteArray::fromHex("00000c64") << 150;
  QTest::newRow("pasted with a zero-width space") << SizeComesIn{Paste<kZeroWidthSpace>, PressTheButtonThroughAccessibility}
      << "12 100" << QByteArray::fromHex("00000c64") << 150;
  QTest::newRow("pasted with a trailing space") << SizeComesIn{Paste<kTrailingSpace>, PressTheButtonThroughAccessibility}
      << "12 100" << QByteArray::fromHex("00000c64") << 150;
  QTest::newRow("pasted in full-width digits") << SizeComesIn{Paste<kFullWidth>, PressTheButtonThroughAccessibility}
      << "12 100" << QByteArray::fromHex("00000c64") << 150;
  QTest::newRow("height typed -3, accessible press") << SizeComesIn{TypeMinusThreeIntoTheHeight, PressTheButtonThroughAccessibility}
      << "100 1" << QByteArray::fromHex("00006401") << 13;
  // clang-format on
}

// The window delivers 1..3000, and what the box shows, however the size came
// in and however the button was pressed.
void WindowTest::everyPressRunsWithTheSizesShown() {
  QFETCH(SizeComesIn, way);
  QFETCH(QString, shown);
  QFETCH(QByteArray, header);
  QFETCH(int, size);
  way.enter(*form_);
  if (QTest::currentTestFailed()) return;
  way.press(*form_);
  QTRY_COMPARE(ReadFile(QStringLiteral("1.wbmp")).size(), size);
  QCOMPARE(ReadFile(QStringLiteral("1.wbmp")).left(4), header);
  QCOMPARE(form_->SpinEdit1->text() + QLatin1Char(' ') + form_->SpinEdit2->text(), shown);
}

void WindowTest::failureIsShownAndTheWindowCarriesOn() {
  const QString name = QStringLiteral("no such folder/1.wbmp");
  form_->Edit3->setText(name);
  ShownBox seen;
  CloseNextMessageBox(&seen);
  QTest::mouseClick(form_->Button1, Qt::LeftButton);

  QVERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("Invalid filename."));
  QCOMPARE(seen.title, Application()->title());
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.buttons, 1);
  QCOMPARE(seen.width, 240);  // room for the title in openbox's and Breeze's title bars
  // The stop sign drawn at the screen's scale, not a small bitmap blown up.
  const qreal scale = form_->devicePixelRatioF();
  const QSizeF sign = StockSignSize();
  QVERIFY(!sign.isEmpty());
  QCOMPARE(seen.iconSize, sign);
  QCOMPARE(seen.iconPixels, (sign * scale).toSize());
  QVERIFY(form_->isVisible());
  QCOMPARE(form_->Edit3->text(), name);
  QCOMPARE(blotterwisp::RandomSeed, 0u);

  // A file that is in the way as a folder: the box, then a good run.
  QDir().mkdir(QStringLiteral("taken"));
  form_->Edit3->setText(QStringLiteral("taken"));
  CloseNextMessageBox(&seen);
  QTest::keyClick(form_->Button1, Qt::Key_Return);
  QCOMPARE(seen.text, QStringLiteral("File access denied."));

  // A longer message widens the box where the screen has room, and is
  // shown whole.
  QCOMPARE(::mkfifo("pipe.wbmp", 0600), 0);
  form_->Edit3->setText(QStringLiteral("pipe.wbmp"));
  CloseNextMessageBox(&seen);
  QTest::keyClick(form_->Button1, Qt::Key_Return);
  QVERIFY2(seen.text.startsWith(QStringLiteral("Cannot write file")), qPrintable(seen.text));
  QVERIFY(seen.wholeText);
  if (seen.availableWidth >= 800) QVERIFY2(seen.width > 240, qPrintable(QString::number(seen.width)));

  form_->Edit3->setText(QStringLiteral("1.wbmp"));
  QTest::keyClick(form_->Button1, Qt::Key_Return);
  QCOMPARE(ReadFile(QStringLiteral("1.wbmp")).size(), 1250);
}

// Runs `inBox` on the failure box that a run for a name in a missing folder
// opens, then closes the box.
void WithFailureBox(TForm1& form, const std::function<void(QMessageBox*)>& inBox) {
  form.Edit3->setText(QStringLiteral("no such folder/1.wbmp"));
  bool ran = false;
  QTimer::singleShot(0, &form, [&] {
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr);
    QTRY_VERIFY(box->isVisible());
    inBox(box);
    ran = true;
    box->button(QMessageBox::Ok)->click();
  });
  QTest::keyClick(form.Button1, Qt::Key_Return);
  QVERIFY(ran);
}

QLabel* SignOf(const QMessageBox* box) { return box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")); }

// Moved to a screen of another scale, the box is laid out again there: its
// sign drawn at the new scale and every text whole; moved back, it is pixel
// for pixel as it opened.
void WindowTest::failureBoxFollowsTheScaleOfItsScreen() {
  QScreen* single = ScreenOfScale(1);
  QScreen* twice = ScreenOfScale(2);
  if (!single || !twice) QSKIP("needs screens of scale 1 and 2; window_tests_two_screens runs this");
  form_->move(single->geometry().topLeft() + QPoint(192, 107));
  QTRY_COMPARE(form_->screen(), single);
  WithFailureBox(*form_, [&](QMessageBox* box) {
    const auto moveTo = [box](QScreen* screen) {
      box->move(screen->geometry().topLeft() + QPoint(100, 100));
      QTRY_COMPARE(box->screen(), screen);
    };
    const QSize sign = StockSignSize().toSize();
    QCOMPARE(SignOf(box)->pixmap().size(), sign);
    const QImage atStart = box->grab().toImage();
    const QSize sizeAtStart = box->size();

    moveTo(twice);
    QTRY_COMPARE(SignOf(box)->pixmap().size(), sign * 2);
    QCOMPARE(SignOf(box)->pixmap().deviceIndependentSize(), QSizeF(sign));
    QTRY_COMPARE(box->grab().size(), box->size() * 2);
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label->minimumSizeHint().width() <= label->width());
    QVERIFY(box->width() >= 240);

    moveTo(single);
    QTRY_COMPARE(SignOf(box)->pixmap().size(), sign);
    QTRY_COMPARE(box->size(), sizeAtStart);
    QTRY_COMPARE(box->grab().toImage(), atStart);
  });
}

void WindowTest::failureBoxKeepsItsLookThroughAThemeChange_data() {
  QTest::addColumn<QString>("change");
  QTest::newRow("style: Fusion, then Windows") << "style";
  QTest::newRow("desktop font: 1.6 times as large, then as it was") << "font";
}

// The desktop's theme or font changed twice while a box naming a long path is
// open, as a settings change does: Qt's box would put the style's bitmap sign
// and selectable text back, rebuild its grid without what keeps it 240
// pixels wide, and keep the path broken for the old font, growing past its
// cap. This one keeps its own look, and is laid out anew within its cap.
void WindowTest::failureBoxKeepsItsLookThroughAThemeChange() {
  QFETCH(QString, change);
  const QString styleAtStart = QApplication::style()->name();
  const QFont fontAtStart = QApplication::font();
  const auto restore = qScopeGuard([&] {
    QApplication::setStyle(styleAtStart);
    QApplication::setFont(fontAtStart);
  });
  const QString message = QStringLiteral("Cannot open file \"/tmp/%1.wbmp\". The file is in use by another program.")
                              .arg(QString(200, QLatin1Char('a')));
  TFailureBox box(QStringLiteral("blotterwisp"), message, form_.get());
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  const QImage sign = SignOf(&box)->pixmap().toImage();
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const int cap = qMax(240, qMin(box.screen()->availableGeometry().width() / 2, 500));
  for (int step = 0; step < 2; ++step) {
    QString what;
    if (change == QLatin1String("style")) {
      what = step == 0 ? QStringLiteral("Fusion") : QStringLiteral("Windows");
      QVERIFY(QApplication::setStyle(what));
    } else {
      QFont font = fontAtStart;
      font.setPointSizeF(fontAtStart.pointSizeF() * (step == 0 ? 1.6 : 1.0));
      QApplication::setFont(font);
      what = QStringLiteral("%1 pt").arg(font.pointSizeF());
    }
    QApplication::processEvents();
    QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(SignOf(&box)->pixmap().toImage(), sign);
    QVERIFY2(box.width() >= 240 && box.width() <= cap,
             qPrintable(QStringLiteral("%1 wide after %2, not 240 to %3").arg(box.width()).arg(what).arg(cap)));
    QCOMPARE(QString(label->text()).remove(QChar(0x200B)), message);
    QString lines;
    QVERIFY2(BreaksWhereAReaderWould(label->text(), label->font(), label->contentsRect().width(), &lines),
             qPrintable(what + QStringLiteral(": ") + lines));
  }
}

// A failure box open as the desktop turns right-to-left is mirrored, its sign
// on the right, and keeps its width.
void WindowTest::failureBoxIsMirroredWithItsWidth() {
  if (!HaveToolkitTranslation("he")) QSKIP("Qt's Hebrew translation is not installed");
  const auto restore = qScopeGuard([] { Application()->TranslateToolkitInto(QLocale()); });
  TFailureBox box(QStringLiteral("blotterwisp"), QStringLiteral("Invalid filename."), form_.get());
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  const int width = box.width();
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  QVERIFY(SignOf(&box)->geometry().right() < label->geometry().left());
  Application()->TranslateToolkitInto(QLocale(QLocale::Hebrew, QLocale::Israel));
  QTRY_COMPARE(box.layoutDirection(), Qt::RightToLeft);
  QTRY_VERIFY(SignOf(&box)->geometry().left() > label->geometry().right());
  QCOMPARE(box.width(), width);
  QCOMPARE_GE(box.width(), 240);
}

// Where the desktop's icon theme has a dialog-error, the box shows it: here a
// theme of the test's own, whose sign is plain green.
void WindowTest::failureBoxShowsTheIconThemesStopSign() {
  QTemporaryDir themes;
  QVERIFY(themes.isValid());
  QDir folder(themes.path());
  QVERIFY(folder.mkpath(QStringLiteral("test-theme/32x32")));
  QFile index(folder.filePath(QStringLiteral("test-theme/index.theme")));
  QVERIFY(index.open(QIODevice::WriteOnly));
  index.write("[Icon Theme]\nName=Test\nDirectories=32x32\n\n[32x32]\nSize=32\nType=Fixed\n");
  index.close();
  QImage green(32, 32, QImage::Format_ARGB32);
  green.fill(Qt::green);
  QVERIFY(green.save(folder.filePath(QStringLiteral("test-theme/32x32/dialog-error.png"))));
  const QStringList paths = QIcon::themeSearchPaths();
  const QString name = QIcon::themeName();
  const auto restore = qScopeGuard([&] {
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(name);
  });
  QIcon::setThemeSearchPaths({themes.path()});
  QIcon::setThemeName(QStringLiteral("test-theme"));
  WithFailureBox(*form_, [](QMessageBox* box) {
    const QImage sign = SignOf(box)->pixmap().toImage();
    QCOMPARE(sign.pixelColor(sign.width() / 2, sign.height() / 2), QColor(Qt::green));
  });
}

void WindowTest::pastedNameWithANulIsRefused() {
  // The system would see the name only up to the NUL and write "nul".
  const QString name = QStringLiteral("nul") + QChar(0) + QStringLiteral("tail");
  QGuiApplication::clipboard()->setText(name);
  form_->Edit3->setFocus();
  form_->Edit3->selectAll();
  QTest::keySequence(form_->Edit3, QKeySequence::Paste);
  QCOMPARE(form_->Edit3->text(), name);

  ShownBox seen;
  CloseNextMessageBox(&seen);
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  QVERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("Invalid filename."));
  QVERIFY(!QFile::exists(QStringLiteral("nul")));
  QCOMPARE(blotterwisp::RandomSeed, 0u);
}

void WindowTest::messageNamingAFileInUse_data() {
  QTest::addColumn<QString>("name");
  // clang-format off
  // The message names the file by its full path, one word far wider than
  // the screen.
  QTest::newRow("205 characters") << QString(200, QLatin1Char('a')) + QStringLiteral(".wbmp");
  QTest::newRow("zero-width space of its own") << QStringLiteral("report\u200b_final_") + QString(30, QLatin1Char('x'));
  QTest::newRow("looks like markup") << QStringLiteral("<b>x<b>.wbmp");
  QTest::newRow("in folders") << QStringLiteral("%1/sc_none_3/1.wbmp").arg(QString(12, QLatin1Char('d')), 8);
  // clang-format on
}

// Another holder's lock on the file: the box shows the message whole within
// the screen, as plain text; it is read and copied as it stands, and no
// clipboard is touched but by Ctrl+C.
void WindowTest::messageNamingAFileInUse() {
  QFETCH(QString, name);
  QVERIFY(QDir().mkpath(QFileInfo(name).path()));
  QFile held(name);
  QVERIFY(held.open(QIODevice::WriteOnly));
  QCOMPARE(::flock(held.handle(), LOCK_EX), 0);
  form_->Edit3->setText(name);
  ShownBox seen;
  CloseNextMessageBox(&seen);
  QTest::keyClick(form_->Button1, Qt::Key_Return);

  QVERIFY(seen.shown);
  const QString message = QStringLiteral("Cannot open file \"%1/%2\". The file is in use by another program.")
                              .arg(QDir::current().canonicalPath(), name);
  QCOMPARE(seen.spoken, message);
  if (!name.contains(QChar(0x200B))) QCOMPARE(seen.lines, QString());  // a name's own break hint is one more place
  QCOMPARE(QString(seen.text).remove(QChar(0x200B)), QString(message).remove(QChar(0x200B)));  // only break hints
  QVERIFY(seen.plainText);
  QVERIFY(!seen.selectable);
  QVERIFY(seen.clipboardKept);
  QCOMPARE(seen.copied, message);
  QCOMPARE(seen.copiedByCtrlInsert, message);
  QCOMPARE(seen.copiedFromMenu, message);
  QVERIFY(seen.wholeText);
  QVERIFY2(seen.frameWidth <= seen.availableWidth,
           qPrintable(QStringLiteral("%1 > %2").arg(seen.frameWidth).arg(seen.availableWidth)));
  // A long path wraps as a long sentence does: the box opens no wider than
  // half the screen, nor than 500 pixels, but for its own 240.
  QVERIFY2(seen.width >= 240 && seen.width <= qMax(240, qMin(seen.availableWidth / 2, 500)),
           qPrintable(QStringLiteral("%1 wide on a screen of %2").arg(seen.width).arg(seen.availableWidth)));
}

// At every width, a path breaks after a / that fits, inside a name only
// where none does; a name no line can hold breaks where its lines end.
void WindowTest::longPathsBreakWhereAReaderWould() {
  const QString messages[] = {
      QStringLiteral(
          "Cannot open file \"/tmp/sc_x_fractional/sc_none_3/1.wbmp\". The file is in use by another program."),
      QStringLiteral("Cannot open file \"/home/you/pictures/%1.wbmp\".").arg(QString(120, QLatin1Char('a'))),
  };
  for (const QString& message : messages) {
    for (int width = 40; width <= 600; width += 3) {
      const QString broken = TFailureBox::BrokenForWidth(message, form_->font(), width);
      QCOMPARE(QString(broken).remove(QChar(0x200B)), message);
      QString lines;
      QVERIFY2(BreaksWhereAReaderWould(broken, form_->font(), width, &lines),
               qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(lines)));
    }
  }
}

void WindowTest::closingTheWindowEndsTheLoopWithCodeZero() {
  QTimer::singleShot(0, form_.get(), &QWidget::close);
  QCOMPARE(QApplication::exec(), 0);  // what main returns
}

int main(int argc, char** argv) {
  // -without-face: run as on a system that lacks the window's own face.
  std::vector<char*> arguments(argv, argv + argc);
  const auto flag = std::find_if(arguments.begin(), arguments.end(),
                                 [](const char* a) { return std::strcmp(a, "-without-face") == 0; });
  withFace = flag == arguments.end();
  if (!withFace) arguments.erase(flag);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  TApplication application(count, arguments.data(),
                           withFace ? QString::fromLatin1(TApplication::kWindowFaceFile) : QString());
  WindowTest test;
  return QTest::qExec(&test, count, arguments.data());
}

#include "window_test.moc"
