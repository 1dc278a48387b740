#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

#include <exception>
#include <memory>
#include <utility>

#include "keyboard.h"

class QKeyEvent;
class TXKeyboard;

// The application object: Qt's application plus the program's title and the
// top-level failure display.
class TApplication : public QApplication {
  Q_OBJECT

 public:
  // Where Debian's fonts-wine puts the window's face, outside fontconfig's path.
  static constexpr const char* kWindowFaceFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

  // Loads the font in `faceFile` for the application when that file is there;
  // an empty name loads nothing. Installs what assistive tools see of the
  // window layer's own controls (accessibility.h). On X, has the keys follow
  // the server's keyboard (TXKeyboard). Loads Qt's own texts in the
  // desktop's language (TranslateToolkitInto()).
  TApplication(int& argc, char** argv, const QString& faceFile = QString::fromLatin1(kWindowFaceFile));
  ~TApplication() override;

  // The platform plugin to ask Qt for, from the QT_QPA_PLATFORM and DISPLAY
  // settings: "xcb" when no platform is set and an X display is there, since
  // only there can the window place itself (a Wayland session's XWayland
  // among them); empty to leave Qt's own choice. A set platform always wins.
  static QByteArray PlatformFor(const QByteArray& platformSetting, const QByteArray& display);

  // Qt's own texts (the fields' context menus, the failure box's button) in
  // the language of `locale` where Qt has a translation into it (Debian's
  // qt6-translations-l10n), in English otherwise. The window's own captions
  // and the failure messages are never translated.
  void TranslateToolkitInto(const QLocale& locale);

  // The executable's file name without its folder, cut at the first "." and
  // with every character after the first in lower case: NOISE.EXE -> Noise.
  QString title() const { return title_; }
  static QString TitleForExecutable(const QString& path);

  // The failure's message with "." appended when its last character sorts
  // after ".", so a message ending in a letter or a digit gets a period.
  static QString MessageForDisplay(const QString& message);

  // Shows the failure's message in a modal TFailureBox over the active
  // window, the title above; returns when the user closes it. A key that was
  // down when it opened does nothing to it (see TKeys).
  void ShowException(const std::exception& failure);

  // The keys as this application knows them. Every key event is taken note
  // of before it is delivered: one that is not for its window is dropped, and
  // a held key's repeat reaches every widget marked as one (isAutoRepeat()),
  // a real press unmarked.
  TKeys& keys() { return keys_; }

  // Runs an event handler. Qt does not carry C++ exceptions through its event
  // loop, so every handler is entered through here and its failures end up
  // in ShowException instead.
  template <typename Handler>
  void Call(Handler&& handler) {
    try {
      std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
      ShowException(failure);
    } catch (...) {
      ShowUnknownException();
    }
  }

 signals:
  // The keyboard focus left `window`, which Qt may never have told its
  // widgets (it reads a focus that left and came back at once as no change):
  // every key press made in it is over.
  void keyPressesEnded(const QWidget* window);

 protected:
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  // Draws up every button of `window` that a key press drew down, now that
  // the press is over.
  static void DrawUpButtons(const QWidget* window);
  void ShowMessage(const QString& message);
  void ShowUnknownException();
  // Delivers a key event as keys() judges it, at once; returns notify()'s
  // result.
  bool DeliverKey(QWidget* receiver, QKeyEvent* event);
  // Delivers a key event marked as a repeat or not, as `repeat` says.
  bool Deliver(QWidget* receiver, QKeyEvent* event, bool repeat);

  QString title_;
  TKeys keys_;
  std::unique_ptr<TXKeyboard> xKeyboard_;  // on X only
  QTranslator toolkitTexts_;
};

// The one application object, like qApp.
TApplication* Application();
