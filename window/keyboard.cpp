#include "keyboard.h"

#include <QKeyEvent>

#include <algorithm>

void TKeys::Report(bool press, quint32 code, quint64 time) {
  Key& key = reportedKeys_[code];
  const bool repeat = press && key.down;
  key.down = press;
  if (press && !repeat) key.window = nullptr;  // its window is the one Qt delivers it to, if any
  reports_.push_back({press, code, time, repeat});
}

void TKeys::Agree(const Keymap& down) {
  for (quint32 code = 0; code < down.size(); ++code) {
    if (!down[code] && !reportedKeys_.contains(code)) continue;
    Key& key = reportedKeys_[code];
    key.down = down[code];
    key.window = nullptr;  // what happened to it was out of sight
  }
}

TKeys::Verdict TKeys::Take(const QKeyEvent& event, const QWidget* window) {
  const bool press = event.type() == QEvent::KeyPress;
  const quint32 code = event.nativeScanCode();
  // Reports before this event's own are of events Qt dropped or consumed.
  const auto report = std::find_if(reports_.begin(), reports_.end(), [&](const Reported& r) {
    return r.press == press && r.code == code && r.time == event.timestamp();
  });
  if (code != 0 && report != reports_.end()) {
    const bool repeat = report->repeat;
    reports_.erase(reports_.begin(), report + 1);
    return Deliver(reportedKeys_[code], press, repeat, window);
  }
  // Qt's key names a shifted key otherwise as it goes down (Backtab) and up.
  Key& key = keys_[code != 0 ? qint64(code) : -qint64(event.key())];
  return Deliver(key, press, event.isAutoRepeat(), window);
}

TKeys::Verdict TKeys::Deliver(Key& key, bool press, bool repeat, const QWidget* window) {
  if (press && !repeat) {
    key.window = window;
    return Verdict::kPress;
  }
  const bool ours = key.window == window;
  if (!press && !repeat) key.window = nullptr;
  if (!ours) return Verdict::kDrop;
  return repeat ? Verdict::kRepeat : Verdict::kPress;
}

void TKeys::Clear() {
  reportedKeys_.clear();
  keys_.clear();
  reports_.clear();
}
