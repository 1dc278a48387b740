// Kept apart from the rest: Xlib's headers define macros (KeyPress, None,
// Bool...) that clash with Qt's names.
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include "keyboard.h"

#ifdef BLOTTERWISP_HAVE_XKB
#include <X11/XKBlib.h>
#include <xcb/xcb.h>

namespace {

// Sees each event of Qt's X connection before Qt handles it.
class KeyReporter : public QAbstractNativeEventFilter {
 public:
  explicit KeyReporter(TKeys* keys) : keys_(keys) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int kind = event->response_type & 0x7F;
    if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
      const auto* key = static_cast<const xcb_key_press_event_t*>(message);
      keys_->Report(kind == XCB_KEY_PRESS, key->detail, key->time);
    }
    return false;
  }

 private:
  TKeys* keys_;
};

}  // namespace
#endif

bool TKeys::WatchX(TKeys* keys) {
#ifdef BLOTTERWISP_HAVE_XKB
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) return false;
  static KeyReporter reporter(keys);  // as long as the application: Qt holds no ownership
  qGuiApp->installNativeEventFilter(&reporter);
  Bool supported = False;
  return XkbSetDetectableAutoRepeat(x11->display(), True, &supported) && supported;
#else
  Q_UNUSED(keys);
  return false;
#endif
}
