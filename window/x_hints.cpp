// A window's size on X through a change of scale, asked of the window manager
// without a place. Kept apart from the rest: X's headers define macros that
// clash with Qt's names.
#include "x_hints.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef BLOTTERWISP_HAVE_X
#include <xcb/xcb.h>

xcb_connection_t* ConnectionOf(const QWindow* window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && window->handle() ? x11->connection() : nullptr;
}

namespace {

// WM_SIZE_HINTS: 18 numbers, the flags first and the gravity last.
constexpr quint32 kHintCount = 18;
constexpr quint32 kGravityGiven = 1u << 9;

// X's gravities: the frame's top-left corner, and the client area itself.
constexpr quint32 kNorthWest = 1, kStatic = 10;

// _NET_MOVERESIZE_WINDOW's first number: the gravity (0: the window's own),
// which of x, y, width and height follow (bits 8 to 11), and who asks (bit
// 12: an application).
constexpr quint32 kXGiven = 1u << 8, kYGiven = 1u << 9, kWidthGiven = 1u << 10, kHeightGiven = 1u << 11,
                  kFromApplication = 1u << 12;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> Own(Reply* reply) {
  return Owned<Reply>(reply, &std::free);
}

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
  const auto reply =
      Own(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of property `name` of `id`, of `type`; none where it is
// not there.
std::vector<quint32> ValuesOf(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t name, xcb_atom_t type,
                              quint32 most) {
  std::vector<quint32> values;
  if (name == XCB_ATOM_NONE) return values;
  const auto reply =
      Own(xcb_get_property_reply(connection, xcb_get_property(connection, false, id, name, type, 0, most), nullptr));
  if (reply && reply->format == 32) {
    const auto* begin = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    values.assign(begin, begin + xcb_get_property_value_length(reply.get()) / sizeof(quint32));
  }
  return values;
}

// The window that holds `id` just below the root: the window manager's
// frame; `id` itself where nothing reparents it.
std::optional<xcb_window_t> FrameOf(xcb_connection_t* connection, xcb_window_t id) {
  for (;;) {
    const auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return id;
    id = tree->parent;
  }
}

enum class TManager {
  kNone,     // nobody: requests take effect as they are
  kPlain,    // one that frames windows but does not resize by EWMH (twm)
  kResizes,  // one that lists _NET_MOVERESIZE_WINDOW in _NET_SUPPORTED
};

// Who answers `id`'s requests. An EWMH window manager is running while the
// window named in the root's _NET_SUPPORTING_WM_CHECK names itself there;
// any window manager has selected SubstructureRedirect on the root.
TManager ManagerOf(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_atom_t check = AtomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<quint32> checkWindow = ValuesOf(connection, root, check, XCB_ATOM_WINDOW, 1);
  if (!checkWindow.empty() && ValuesOf(connection, checkWindow[0], check, XCB_ATOM_WINDOW, 1) == checkWindow) {
    const std::vector<quint32> supported =
        ValuesOf(connection, root, AtomNamed(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    const xcb_atom_t resize = AtomNamed(connection, "_NET_MOVERESIZE_WINDOW");
    if (resize != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), resize) != supported.end()) {
      return TManager::kResizes;
    }
    return TManager::kPlain;
  }
  const auto attributes =
      Own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr));
  return attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) ? TManager::kPlain
                                                                                            : TManager::kNone;
}

// How far the client area of `id`, whose top-left corner is `client`, lies
// from the corner of its frame that North-West gravity places: the frame's
// left and top extents as the window manager sets them, where it does;
// otherwise as far as the inside of the frame window's border lies from it,
// where twm places; none unframed.
QPoint FrameOffset(xcb_connection_t* connection, xcb_window_t id, QPoint client) {
  const std::vector<quint32> extents =
      ValuesOf(connection, id, AtomNamed(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
  if (extents.size() == 4) return {int(extents[0]), int(extents[2])};  // left, right, top, bottom
  const std::optional<xcb_window_t> frame = FrameOf(connection, id);
  if (!frame || *frame == id) return {};
  const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, *frame), nullptr));
  return geometry ? client - QPoint(geometry->x + geometry->border_width, geometry->y + geometry->border_width)
                  : QPoint();
}

// Whether the size hints of `id` have its requests place the client area
// itself (static gravity) rather than its frame.
bool PlacesClientArea(xcb_connection_t* connection, xcb_window_t id) {
  const std::vector<quint32> hints =
      ValuesOf(connection, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, kHintCount);
  return hints.size() == kHintCount && (hints[0] & kGravityGiven) && hints.back() == kStatic;
}

}  // namespace

std::optional<QRect> ClientAreaOf(QWindow* window) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  if (!geometry) return std::nullopt;
  const auto corner = Own(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
  if (!corner) return std::nullopt;
  return QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
}

bool FillsOrShades(QWindow* window) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return false;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const std::vector<quint32> states =
      ValuesOf(connection, id, AtomNamed(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
  for (const char* name : {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_SHADED"}) {
    const xcb_atom_t atom = AtomNamed(connection, name);
    if (atom != XCB_ATOM_NONE && std::find(states.begin(), states.end(), atom) != states.end()) return true;
  }
  return false;
}

void AskForSize(QWindow* window, const QRect& from, const QRect& to) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  if (!geometry) return;
  const xcb_window_t root = geometry->root;
  // Where the window keeps its top-left corner, its own gravity keeps it
  // and no place is named. Elsewhere the place is named for the frame's
  // corner, by North-West gravity: by a resize's gravity alone, openbox
  // moves the window by its frame's extents, mutter and xfwm4 keep the left
  // edge, twm keeps the top-left corner, and fluxbox takes a static
  // gravity's client corner for the frame's.
  const bool placed = to.topLeft() != from.topLeft();
  // At that size already, it is asked for it by a plain request, which a
  // window manager answers, unchanged, with where the window is (ICCCM), and
  // so has Qt learn its size anew.
  const TManager manager = from == to ? TManager::kPlain : ManagerOf(connection, root);
  const QPoint frame =
      placed && manager != TManager::kNone ? to.topLeft() - FrameOffset(connection, id, from.topLeft()) : to.topLeft();
  switch (manager) {
    case TManager::kResizes: {
      xcb_client_message_event_t message = {};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = id;
      message.type = AtomNamed(connection, "_NET_MOVERESIZE_WINDOW");
      message.data.data32[0] =
          kWidthGiven | kHeightGiven | (placed ? kNorthWest | kXGiven | kYGiven : 0) | kFromApplication;
      message.data.data32[1] = quint32(frame.x());
      message.data.data32[2] = quint32(frame.y());
      message.data.data32[3] = quint32(to.width());
      message.data.data32[4] = quint32(to.height());
      xcb_send_event(connection, false, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
      break;
    }
    case TManager::kPlain: {
      // A ConfigureRequest's place is read by the gravity of the size hints,
      // which are Qt's and stay as Qt set them.
      const QPoint place = PlacesClientArea(connection, id) ? to.topLeft() : frame;
      const quint32 values[] = {quint32(place.x()), quint32(place.y()), quint32(to.width()), quint32(to.height())};
      const quint32 sizeOnly[] = {quint32(to.width()), quint32(to.height())};
      if (placed) {
        xcb_configure_window(
            connection, id,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
      } else {
        xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, sizeOnly);
      }
      break;
    }
    case TManager::kNone: {
      const quint32 place[] = {quint32(to.x()), quint32(to.y()), quint32(to.width()), quint32(to.height())};
      xcb_configure_window(
          connection, id,
          XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, place);
      break;
    }
  }
  xcb_flush(connection);
}

#else
xcb_connection_t* ConnectionOf(const QWindow* /*window*/) { return nullptr; }
std::optional<QRect> ClientAreaOf(QWindow* /*window*/) { return std::nullopt; }
bool FillsOrShades(QWindow* /*window*/) { return false; }
void AskForSize(QWindow* /*window*/, const QRect& /*from*/, const QRect& /*to*/) {}
#endif
