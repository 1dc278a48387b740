// The keyboard as the X server tells it, reported to TKeys. Kept apart from
// the rest: Xlib's headers define macros (KeyPress, None, Bool...) that clash
// with Qt's names.
#include "x_keyboard.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include "keyboard.h"

#ifdef BLOTTERWISP_HAVE_X
#include <X11/XKBlib.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

// Bit n of the result for key code n, from a KeymapNotify event's keymap:
// its bits from key code 8 on, eight to a byte, as it leaves out key codes 0
// to 7, which no key has.
TKeys::Keymap KeymapFrom(const xcb_keymap_notify_event_t& event) {
  TKeys::Keymap down;
  for (std::size_t byte = 0; byte < sizeof event.keys; ++byte) {
    for (quint32 bit = 0; bit < 8; ++bit) {
      if (event.keys[byte] & (1u << bit)) down.set(8 + byte * 8 + bit);
    }
  }
  return down;
}

}  // namespace

std::unique_ptr<TXKeyboard> TXKeyboard::Start(TKeys* keys) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display() || !x11->connection()) return nullptr;
  Bool supported = False;
  if (!XkbSetDetectableAutoRepeat(x11->display(), True, &supported) || !supported) return nullptr;
  // Keys held as the program starts: the keymap of the first focus-in or
  // pointer entry tells of them, before any of their events reaches a window.
  std::unique_ptr<TXKeyboard> watch(new TXKeyboard(keys, x11->connection()));
  // The repeat settings as they change (a settings daemon applying the
  // user's, xset), not only at a focus-in.
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (XkbQueryExtension(x11->display(), &opcode, &watch->xkbEvent_, &error, &major, &minor)) {
    XkbSelectEventDetails(x11->display(), XkbUseCoreKbd, XkbControlsNotify, XkbRepeatKeysMask, XkbRepeatKeysMask);
  } else {
    watch->xkbEvent_ = -1;
  }
  watch->ReadRepeatTiming();
  xcb_connection_t* connection = x11->connection();
  keys->SetDownNowQuery([connection](quint32 code) {
    auto* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    const bool down = reply && code < 256 && (reply->keys[code / 8] & (1u << (code % 8)));
    std::free(reply);
    return down;
  });
  qGuiApp->installNativeEventFilter(watch.get());
  return watch;
}

void TXKeyboard::ReadRepeatTiming() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  XkbDescPtr keyboard = x11 ? XkbAllocKeyboard() : nullptr;
  if (!keyboard) return;
  if (XkbGetControls(x11->display(), XkbRepeatKeysMask, keyboard) == Success && keyboard->ctrls) {
    keys_->SetLongestRepeatGap(quint64(keyboard->ctrls->repeat_delay) + keyboard->ctrls->repeat_interval);
  }
  XkbFreeKeyboard(keyboard, XkbAllComponentsMask, True);
}

quint64 TXKeyboard::ServerTimeNow() const { return minLag_ ? quint64(clock_.elapsed() - *minLag_) : 0; }

void TXKeyboard::Watch(QWindow* window) {
  if (window->type() == Qt::ToolTip || window->flags().testFlag(Qt::WindowTransparentForInput)) return;
  // The keymap follows every focus-in and pointer entry of a window that asks
  // for it, in order with the key events. Qt's own choice of events stays as
  // it is. Should Qt later set the window's events anew, this one is lost
  // without a word, and a key that went down out of sight would then count as
  // pressed when it comes in.
  const auto id = static_cast<xcb_window_t>(window->winId());
  auto* attributes = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, id), nullptr);
  if (!attributes) return;
  const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_KEYMAP_STATE;
  std::free(attributes);
  xcb_change_window_attributes(connection_, id, XCB_CW_EVENT_MASK, &mask);
}

bool TXKeyboard::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // XKB's events share one code, their own kind in the byte after it.
  if ((event->response_type & 0x7F) == xkbEvent_) {
    if (static_cast<const quint8*>(message)[1] == XkbControlsNotify) ReadRepeatTiming();
    return false;
  }
  switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto* key = static_cast<const xcb_key_press_event_t*>(message);
      SetTime(key->time);
      keys_->Report((event->response_type & 0x7F) == XCB_KEY_PRESS, key->detail, key->time);
      break;
    }
    // The events with a time tell the server's clock.
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
      SetTime(static_cast<const xcb_button_press_event_t*>(message)->time);
      break;
    case XCB_ENTER_NOTIFY:
      keymapOfAPointer_ = true;
      SetTime(static_cast<const xcb_enter_notify_event_t*>(message)->time);
      break;
    case XCB_LEAVE_NOTIFY:
      SetTime(static_cast<const xcb_enter_notify_event_t*>(message)->time);
      break;
    case XCB_FOCUS_IN:
      keymapOfAPointer_ = false;
      break;
    case XCB_PROPERTY_NOTIFY:
      SetTime(static_cast<const xcb_property_notify_event_t*>(message)->time);
      break;
    case XCB_FOCUS_OUT: {
      // Focus moving to a window inside this one leaves it the focus; the
      // events sent only because the pointer is in a window while the focus
      // is elsewhere (detail Pointer, which Qt ignores as well) never gave it.
      const auto* focus = static_cast<const xcb_focus_out_event_t*>(message);
      if (focus->detail == XCB_NOTIFY_DETAIL_INFERIOR || focus->detail == XCB_NOTIFY_DETAIL_POINTER) break;
      if (const QWidget* window = QWidget::find(focus->event)) keys_->Leave(window);
      break;
    }
    case XCB_KEYMAP_NOTIFY:
      // Right after a focus-in or a pointer entry: the keyboard's settings
      // may have changed while the program did not have it. A pointer's
      // entry brings the keymap of the keyboard paired with that pointer,
      // which with a second master pointer is not the keyboard whose keys
      // come here. With one, it is the only keymap a bare server whose focus
      // follows the pointer sends.
      ReadRepeatTiming();
      if (!keymapOfAPointer_ || !HasSecondMasterPointer()) {
        keys_->Agree(KeymapFrom(*static_cast<const xcb_keymap_notify_event_t*>(message)), ServerTimeNow());
      }
      break;
    default:
      break;
  }
  return false;
}

void TXKeyboard::SetTime(quint32 time) {
  const qint64 lag = clock_.elapsed() - qint64(time);
  if (!minLag_ || lag < *minLag_) minLag_ = lag;
}

bool TXKeyboard::HasSecondMasterPointer() const {
  // On Qt's connection, which has told the server the version of XI it
  // speaks; an error (no XI 2) counts as one pointer.
  auto* reply = xcb_input_xi_query_device_reply(
      connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL_MASTER), nullptr);
  if (!reply) return false;
  int pointers = 0;
  for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem > 0; xcb_input_xi_device_info_next(&it)) {
    if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER) ++pointers;
  }
  std::free(reply);
  return pointers > 1;
}
#else
std::unique_ptr<TXKeyboard> TXKeyboard::Start(TKeys* /*keys*/) { return nullptr; }
void TXKeyboard::ReadRepeatTiming() {}
quint64 TXKeyboard::ServerTimeNow() const { return 0; }
void TXKeyboard::SetTime(quint32 /*time*/) {}
bool TXKeyboard::HasSecondMasterPointer() const { return false; }
void TXKeyboard::Watch(QWindow* /*window*/) {}
bool TXKeyboard::nativeEventFilter(const QByteArray& /*type*/, void* /*message*/, qintptr* /*result*/) { return false; }
#endif

TXKeyboard::TXKeyboard(TKeys* keys, xcb_connection_t* connection) : keys_(keys), connection_(connection) {
  clock_.start();
}

TXKeyboard::~TXKeyboard() {
  if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}
