// Which keys are down and whose they are, from X's reports and Qt's events.
#include "keyboard.h"

#include <QKeyEvent>

#include <algorithm>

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
  PassOutOfSight();
}

TKeys::Verdict TKeys::Take(const QKeyEvent& event, const QWidget* window) {
  const bool press = event.type() == QEvent::KeyPress;
  const quint32 code = event.nativeScanCode();
  using Kind = Reported::Kind;
  const auto report = std::find_if(reports_.begin(), reports_.end(), [&](const Reported& r) {
    return r.kind != Kind::kOutOfSight && (r.kind != Kind::kRelease) == press && r.code == code &&
           r.time == event.timestamp();
  });
  if (code != 0 && report != reports_.end()) {
    // Reports before this event's own are of events Qt dropped or consumed.
    std::for_each(reports_.begin(), report, [this](const Reported& r) { Pass(r); });
    const bool repeat = report->kind == Kind::kRepeat;
    reports_.erase(reports_.begin(), report + 1);
    const Verdict verdict = Judge(owners_[code], press, repeat, window);
    PassOutOfSight();
    return verdict;
  }
  // Qt's key names a shifted key otherwise as it goes down (Backtab) and up.
  Owner& owner = keys_[code != 0 ? qint64(code) : -qint64(event.key())];
  return Judge(owner, press, event.isAutoRepeat(), window);
}

void TKeys::PassOutOfSight() {
  // What the keymap said holds once every event reported before it is taken.
  while (!reports_.empty() && reports_.front().kind == Reported::Kind::kOutOfSight) {
    Pass(reports_.front());
    reports_.pop_front();
  }
}

void TKeys::Pass(const Reported& report) {
  // A press or release no window of the program got: the key is no one's.
  if (report.kind != Reported::Kind::kRepeat) owners_.remove(report.code);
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
}
