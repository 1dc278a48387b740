// A window's place on X through a change of scale, as its size hints tell the
// window manager. Kept apart from the rest: X's headers define macros that
// clash with Qt's names.
#include "x_hints.h"

#include <QGuiApplication>
#include <QWindow>

#include <array>
#include <cstdlib>
#include <cstring>

#ifdef BLOTTERWISP_HAVE_X
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection(const QWindow* window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && window->handle() ? x11->connection() : nullptr;
}

// WM_SIZE_HINTS: 18 numbers, the flags first and the gravity last.
constexpr quint32 kHintCount = 18, kGravityGiven = 1u << 9, kNorthWest = 1, kStatic = 10;
using SizeHints = std::array<quint32, kHintCount>;

std::optional<SizeHints> SizeHintsOf(xcb_connection_t* connection, xcb_window_t id) {
  auto* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, false, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintCount),
      nullptr);
  if (!reply) return std::nullopt;
  std::optional<SizeHints> hints;
  if (reply->format == 32 && xcb_get_property_value_length(reply) == int(sizeof(SizeHints))) {
    hints.emplace();
    std::memcpy(hints->data(), xcb_get_property_value(reply), sizeof(SizeHints));
  }
  std::free(reply);
  return hints;
}

// The frame's left and top extents, from the window manager; none without one.
QPoint FrameExtents(xcb_connection_t* connection, xcb_window_t id) {
  static constexpr char kName[] = "_NET_FRAME_EXTENTS";
  auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, sizeof kName - 1, kName), nullptr);
  if (!atom) return {};
  const xcb_atom_t extents = atom->atom;
  std::free(atom);
  if (extents == XCB_ATOM_NONE) return {};
  auto* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, false, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  if (!reply) return {};
  QPoint leftTop;
  if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply));  // left, right, top, bottom
    leftTop = QPoint(int(values[0]), int(values[2]));
  }
  std::free(reply);
  return leftTop;
}

}  // namespace

std::optional<TXPlace> PlaceOf(QWindow* window) {
  xcb_connection_t* connection = Connection(window);
  if (!connection) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window->winId());
  auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  if (!geometry) return std::nullopt;
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  auto* where =
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
  if (!where) return std::nullopt;
  const QPoint client(where->dst_x, where->dst_y);
  std::free(where);
  const std::optional<SizeHints> hints = SizeHintsOf(connection, id);
  const bool byFrame = !hints || !((*hints)[0] & kGravityGiven) || hints->back() != kStatic;
  return TXPlace{client, client - FrameExtents(connection, id), byFrame};
}

void KeepPlace(QWindow* window, const TXPlace& place) {
  xcb_connection_t* connection = Connection(window);
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  if (std::optional<SizeHints> hints = SizeHintsOf(connection, id)) {
    (*hints)[0] |= kGravityGiven;
    hints->back() = place.byFrame ? kNorthWest : kStatic;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kHintCount, hints->data());
  }
  const QPoint corner = place.byFrame ? place.frame : place.client;
  const quint32 values[] = {quint32(corner.x()), quint32(corner.y())};
  xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(connection);
}
#else
std::optional<TXPlace> PlaceOf(QWindow* /*window*/) { return std::nullopt; }
void KeepPlace(QWindow* /*window*/, const TXPlace& /*place*/) {}
#endif
