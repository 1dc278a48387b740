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

xcb_connection_t* ConnectionOf(const QWindow* window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && window->handle() ? x11->connection() : nullptr;
}

namespace {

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

// The atom _NET_FRAME_EXTENTS, looked up once a connection; XCB_ATOM_NONE
// where no client has named it, as where no window manager sets it.
xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
  static xcb_connection_t* askedOn = nullptr;
  static xcb_atom_t atom = XCB_ATOM_NONE;
  if (askedOn == connection && atom != XCB_ATOM_NONE) return atom;
  static constexpr char kName[] = "_NET_FRAME_EXTENTS";
  auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, sizeof kName - 1, kName), nullptr);
  askedOn = connection;
  atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// The widths of the visible frame's left and top sides around `id`, as the
// window manager says them in _NET_FRAME_EXTENTS; nothing where it does not.
std::optional<QPoint> FrameExtentsOf(xcb_connection_t* connection, xcb_window_t id) {
  const xcb_atom_t name = FrameExtentsAtom(connection);
  if (name == XCB_ATOM_NONE) return std::nullopt;
  auto* reply = xcb_get_property_reply(connection,
                                       xcb_get_property(connection, false, id, name, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  if (!reply) return std::nullopt;
  std::optional<QPoint> extents;
  if (reply->format == 32 && xcb_get_property_value_length(reply) == 4 * int(sizeof(quint32))) {
    const auto* sides = static_cast<const quint32*>(xcb_get_property_value(reply));  // left, right, top, bottom
    extents.emplace(int(sides[0]), int(sides[2]));
  }
  std::free(reply);
  return extents;
}

// The window manager's frame around `id`: its ancestor just below the root;
// `id` itself where nothing reparents it.
std::optional<xcb_window_t> FrameOf(xcb_connection_t* connection, xcb_window_t id) {
  for (;;) {
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
    if (!tree) return std::nullopt;
    const bool top = tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (top) return id;
    id = parent;
  }
}

// Where `id`'s top-left corner is on the root, inside its border: where a
// window manager puts it for a request to move there, a frame's border (twm's)
// and all.
std::optional<QPoint> CornerOf(xcb_connection_t* connection, xcb_window_t id, xcb_window_t root) {
  auto* where =
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
  if (!where) return std::nullopt;
  const QPoint corner(where->dst_x, where->dst_y);
  std::free(where);
  return corner;
}

}  // namespace

std::optional<TXPlace> PlaceOf(QWindow* window) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window->winId());
  auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  if (!geometry) return std::nullopt;
  const xcb_window_t root = geometry->root;
  const QSize size(geometry->width, geometry->height);
  std::free(geometry);
  const std::optional<QPoint> client = CornerOf(connection, id, root);
  if (!client) return std::nullopt;
  // The frame window of mutter and metacity holds invisible resize borders
  // around the visible frame, which their extents leave out.
  if (const std::optional<QPoint> extents = FrameExtentsOf(connection, id)) {
    return TXPlace{QRect(*client, size), *client - *extents};
  }
  const std::optional<xcb_window_t> frame = FrameOf(connection, id);
  const std::optional<QPoint> frameCorner = frame ? CornerOf(connection, *frame, root) : std::nullopt;
  if (!frameCorner) return std::nullopt;
  return TXPlace{QRect(*client, size), *frameCorner};
}

std::optional<bool> PlacedByFrame(QWindow* window) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return std::nullopt;
  // Without hints, or a gravity in them, the window manager takes north-west.
  const std::optional<SizeHints> hints = SizeHintsOf(connection, static_cast<xcb_window_t>(window->winId()));
  return !hints || !((*hints)[0] & kGravityGiven) || hints->back() != kStatic;
}

void KeepPlace(QWindow* window, QPoint corner, bool byFrame, std::optional<QSize> size) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  if (std::optional<SizeHints> hints = SizeHintsOf(connection, id)) {
    (*hints)[0] |= kGravityGiven;
    hints->back() = byFrame ? kNorthWest : kStatic;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kHintCount, hints->data());
  }
  const quint32 values[] = {quint32(corner.x()), quint32(corner.y()), quint32(size ? size->width() : 0),
                            quint32(size ? size->height() : 0)};
  const quint16 mask =
      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | (size ? XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT : 0);
  xcb_configure_window(connection, id, mask, values);
  xcb_flush(connection);
}

#else
xcb_connection_t* ConnectionOf(const QWindow* /*window*/) { return nullptr; }
std::optional<TXPlace> PlaceOf(QWindow* /*window*/) { return std::nullopt; }
std::optional<bool> PlacedByFrame(QWindow* /*window*/) { return std::nullopt; }
void KeepPlace(QWindow* /*window*/, QPoint /*corner*/, bool /*byFrame*/, std::optional<QSize> /*size*/) {}
#endif
