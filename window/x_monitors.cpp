// The monitors of an X screen to the device pixel, from RandR. Kept apart
// from the rest: X's headers define macros that clash with Qt's names.
#include "x_monitors.h"

#include <QWindow>

#include <cstdlib>

#include "x_hints.h"

#ifdef BLOTTERWISP_HAVE_X
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

// Whether the server has RandR 1.5, which tells of monitors: a request of an
// extension the server lacks would have xcb close the whole connection.
bool HasMonitors(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!randr || !randr->present) return false;
  auto* version = xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr);
  const bool monitors = version && (version->major_version > 1 || version->minor_version >= 5);
  std::free(version);
  return monitors;
}

}  // namespace

std::optional<QRect> DeviceGeometryOf(QWindow* window, QPoint corner) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return std::nullopt;
  static xcb_connection_t* askedOn = nullptr;
  static bool hasMonitors = false;
  if (askedOn != connection) {
    askedOn = connection;
    hasMonitors = HasMonitors(connection);
  }
  if (!hasMonitors) return std::nullopt;
  auto* geometry = xcb_get_geometry_reply(
      connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId())), nullptr);
  if (!geometry) return std::nullopt;
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  auto* monitors = xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, true), nullptr);
  if (!monitors) return std::nullopt;
  std::optional<QRect> found;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors); it.rem > 0; xcb_randr_monitor_info_next(&it)) {
    const QRect monitor(it.data->x, it.data->y, it.data->width, it.data->height);
    if (monitor.topLeft() == corner) {
      found = monitor;
      break;
    }
  }
  std::free(monitors);
  return found;
}
#else
std::optional<QRect> DeviceGeometryOf(QWindow* /*window*/, QPoint /*corner*/) { return std::nullopt; }
#endif
