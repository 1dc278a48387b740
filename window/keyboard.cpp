#include "keyboard.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// More reports than events Qt can have read ahead of delivering them.
constexpr std::size_t kMostReports = 256;

}  // namespace

bool TKeys::Classify(Key& key, bool press, quint64 time, bool autoRepeat) {
  if (press) {
    const bool repeat = autoRepeat || key.down || (time != 0 && time == key.releasedAt);
    key.down = true;
    return repeat;
  }
  if (!autoRepeat) {
    key.down = false;
    key.releasedAt = time;
  }
  return autoRepeat;
}

void TKeys::Report(bool press, quint32 code, quint64 time) {
  reports_.push_back({press, code, time, Classify(reportedKeys_[code], press, time, false)});
  if (reports_.size() > kMostReports) reports_.pop_front();
}

bool TKeys::Take(const QKeyEvent& event, const QWidget* window) {
  const bool press = event.type() == QEvent::KeyPress;
  const quint32 code = event.nativeScanCode();
  // Reports before this event's own are of events Qt dropped or consumed.
  const auto report = std::find_if(reports_.begin(), reports_.end(), [&](const Reported& r) {
    return r.press == press && r.code == code && r.time == event.timestamp();
  });
  Key* key = nullptr;
  bool repeat = false;
  if (code != 0 && report != reports_.end()) {
    key = &reportedKeys_[code];
    repeat = report->repeat || event.isAutoRepeat();
    reports_.erase(reports_.begin(), report + 1);
  } else {
    key = &keys_[event.key()];
    repeat = Classify(*key, press, event.timestamp(), event.isAutoRepeat());
  }
  if (press) {
    lastPress_ = &event;
    lastPressRepeats_ = repeat;
    if (!repeat) key->window = window;
    return !repeat || key->window == window;
  }
  return !key->window || key->window == window;
}

bool TKeys::IsRepeat(const QKeyEvent& press) const {
  return &press == lastPress_ ? lastPressRepeats_ : press.isAutoRepeat();
}

void TKeys::Clear() {
  reportedKeys_.clear();
  keys_.clear();
  lastPress_ = nullptr;
}
