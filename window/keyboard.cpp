// Which keys are down and whose they are, from X's reports and Qt's events.
#include "keyboard.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// Every key of `window`'s becomes no one's.
template <typename Keys>
void Forget(Keys& keys, const QWidget* window) {
  keys.removeIf([window](typename Keys::iterator key) { return key.value() == window; });
}

}  // namespace

void TKeys::Report(bool press, quint32 code, quint64 time) {
  if (code >= reportedDown_.size()) return;
  using Kind = Reported::Kind;
  const Kind kind = !press ? Kind::kRelease : reportedDown_[code] ? Kind::kRepeat : Kind::kPress;
  reportedDown_[code] = press;
  reports_.push_back({kind, code, time});
}

void TKeys::Agree(const Keymap& down) {
  const Keymap contradicted = down ^ reportedDown_;
  if (contradicted.none()) return;
  reportedDown_ = down;
  // In turn with the reports before it: those events are still to come.
  for (quint32 code = 0; code < contradicted.size(); ++code) {
    if (contradicted[code]) reports_.push_back({Reported::Kind::kOutOfSight, code, 0});
  }
  PassBetweenKeys();
}

void TKeys::Leave(const QWidget* window) {
  reports_.push_back({Reported::Kind::kFocusLeft, 0, 0});
  windowsLeft_.push_back(window);
  PassBetweenKeys();
}

void TKeys::Delivered() { PassBetweenKeys(); }

TKeys::Verdict TKeys::Take(const QKeyEvent& event, const QWidget* window) {
  const bool press = event.type() == QEvent::KeyPress;
  const quint32 code = event.nativeScanCode();
  using Kind = Reported::Kind;
  const auto own = [&](const Reported& r) {
    const bool pressed = r.kind == Kind::kPress || r.kind == Kind::kRepeat;
    return (press ? pressed : r.kind == Kind::kRelease) && r.code == code && r.time == event.timestamp();
  };
  const auto report = code == 0 ? reports_.end() : std::find_if(reports_.begin(), reports_.end(), own);
  if (report != reports_.end()) {
    // Reports before this event's own are of events Qt dropped or consumed,
    // or of what happened between them.
    std::for_each(reports_.begin(), report, [this](const Reported& r) { Pass(r); });
    const bool repeat = report->kind == Kind::kRepeat;
    reports_.erase(reports_.begin(), report + 1);
    return Judge(owners_[code], press, repeat, window);
  }
  // Unreported: by key code, or by Qt's key where there is none. Without a
  // code, a key that Qt names otherwise going down than coming up (Shift+Tab
  // goes down as Backtab) is followed as two keys.
  Owner& owner = keys_[code != 0 ? qint64(code) : -qint64(event.key())];
  return Judge(owner, press, event.isAutoRepeat(), window);
}

void TKeys::PassBetweenKeys() {
  // What the keymap or the focus said holds once every event reported before
  // it is delivered.
  while (!reports_.empty() && !reports_.front().isKey()) {
    Pass(reports_.front());
    reports_.pop_front();
  }
}

void TKeys::Pass(const Reported& report) {
  switch (report.kind) {
    case Reported::Kind::kRepeat:
      break;
    case Reported::Kind::kFocusLeft: {
      // Passed in the order reported, as every report is.
      const QWidget* window = windowsLeft_.front();
      windowsLeft_.pop_front();
      Forget(owners_, window);
      Forget(keys_, window);
      if (pressesEnded_) pressesEnded_(window);
      break;
    }
    default:
      // A press or release no window of the program got: the key is no one's.
      owners_.remove(report.code);
      break;
  }
}

TKeys::Verdict TKeys::Judge(Owner& owner, bool press, bool repeat, const QWidget* window) {
  if (press && !repeat) {
    owner = window;
    return Verdict::kReal;
  }
  const bool ours = owner == window;
  if (!press && !repeat) owner = nullptr;
  if (!ours) return Verdict::kDrop;
  return repeat ? Verdict::kRepeat : Verdict::kReal;
}

void TKeys::Clear() {
  reportedDown_.reset();
  owners_.clear();
  keys_.clear();
  reports_.clear();
  windowsLeft_.clear();
}
