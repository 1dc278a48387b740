// Kept apart from the rest: X's headers define macros that clash with Qt's
// names.
#include "x_hints.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <cstring>

#ifdef BLOTTERWISP_HAVE_X
#include <xcb/xcb.h>

void KeepPlacedByFrame(QWindow* window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !window->handle()) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  // WM_SIZE_HINTS: 18 numbers, the flags first and the gravity last.
  constexpr quint32 kCount = 18, kGravityGiven = 1u << 9, kNorthWest = 1;
  auto* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, false, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kCount),
      nullptr);
  if (!reply) return;
  quint32 hints[kCount] = {};
  if (reply->format == 32 && xcb_get_property_value_length(reply) == int(sizeof hints)) {
    std::memcpy(hints, xcb_get_property_value(reply), sizeof hints);
    hints[0] |= kGravityGiven;
    hints[kCount - 1] = kNorthWest;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kCount, hints);
    xcb_flush(connection);
  }
  std::free(reply);
}
#else
void KeepPlacedByFrame(QWindow* /*window*/) {}
#endif
