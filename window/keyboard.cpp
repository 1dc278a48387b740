// Which keys are down and whose they are, from X's reports and Qt's events.
#include "keyboard.h"

#include <QKeyEvent>

#include <algorithm>

#include "timings.h"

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
  Kind kind = !press ? Kind::kRelease : reportedDown_[code] ? Kind::kRepeat : Kind::kPress;
  // The other half of a nested server's repeat: a press at the time of the
  // key's release, which shows the server sends pairs even where the
  // release was taken already; the press the server had when the release
  // was taken; or, once the server has shown it sends pairs, one soon after.
  // The key stays down as it was. Where the release was taken as a real
  // one, the press is one too.
  const bool afterPairable = kind == Kind::kPress && pairableRelease_[code];
  if (afterPairable && time == heard_[code]) sendsPairs_ = true;
  const bool pairs = afterPairable && (time == heard_[code] || pressUnread_[code] ||
                                       (sendsPairs_ && time <= heard_[code] + timings::kPairSpreadMs));
  if (pairs && !releaseTakenReal_[code]) {
    kind = Kind::kRepeat;
    focusMovedSinceDown_[code] = focusMovedAtRelease_[code];
    const auto release = std::find_if(reports_.rbegin(), reports_.rend(), [&](const Reported& r) {
      return r.kind == Kind::kRelease && r.code == code && r.time == heard_[code];
    });
    if (release != reports_.rend()) release->paired = true;
  }
  const bool pairable = !press && pressed_[code] != 0 && time >= pressed_[code] + timings::kShortestRepeatDelayMs;
  pairableRelease_[code] = pairable;
  releaseTakenReal_[code] = false;
  pressUnread_[code] = false;
  if (!press) focusMovedAtRelease_[code] = focusMovedSinceDown_[code];
  // In the window it went down in, a key down only repeats, however late its
  // repeats come. Once the focus has moved, a press of it later than any
  // held key's repeat is one whose release the server did not see. Past the
  // wrap of the server's 32-bit clock, none is later: the press stays a repeat.
  if (kind == Kind::kRepeat && focusMovedSinceDown_[code] && longestRepeatGap_ > 0 && heard_[code] != 0 &&
      time > heard_[code] + LatestRepeat()) {
    kind = Kind::kPress;
  }
  if (kind != Kind::kRepeat) focusMovedSinceDown_[code] = false;
  reportedDown_[code] = press;
  heard_[code] = time;
  // A pair's press counted as one, its release taken first, goes on the hold
  // the key went down for: its next repeat is still a pair's.
  if (kind == Kind::kPress && !pairs) pressed_[code] = time;
  reports_.push_back({kind, pairable, false, code, time});
}

void TKeys::Agree(const Keymap& down, quint64 time) {
  for (quint32 code = 0; code < down.size(); ++code) {
    if (down[code]) heard_[code] = time;
  }
  const Keymap contradicted = down ^ reportedDown_;
  if (contradicted.none()) return;
  // A key that went down out of sight went down where the focus was not.
  focusMovedSinceDown_ = (focusMovedSinceDown_ | contradicted) & down;
  reportedDown_ = down;
  // In turn with the reports before it: those events are still to come.
  for (quint32 code = 0; code < contradicted.size(); ++code) {
    if (contradicted[code]) reports_.push_back({Reported::Kind::kOutOfSight, false, false, code, 0});
  }
  PassBetweenKeys();
}

quint64 TKeys::LatestRepeat() const {
  return std::max(longestRepeatGap_, timings::kLongestViewerDelayMs) + timings::kLatenessMs;
}

void TKeys::Leave(const QWidget* window) {
  focusMovedSinceDown_ |= reportedDown_;
  const quint32 number = leftCount_++;
  windowsLeft_.insert(number, window);
  reports_.push_back({Reported::Kind::kFocusLeft, false, false, number, 0});
  PassBetweenKeys();
}

void TKeys::Delivered() { PassBetweenKeys(); }

std::deque<TKeys::Reported>::iterator TKeys::ReportOf(const QKeyEvent& event) {
  using Kind = Reported::Kind;
  const bool press = event.type() != QEvent::KeyRelease;  // a press, or its ShortcutOverride
  const quint32 code = event.nativeScanCode();
  const auto own = [&](const Reported& r) {
    const bool pressed = r.kind == Kind::kPress || r.kind == Kind::kRepeat;
    return (press ? pressed : r.kind == Kind::kRelease) && r.code == code && r.time == event.timestamp();
  };
  return code == 0 ? reports_.end() : std::find_if(reports_.begin(), reports_.end(), own);
}

void TKeys::PassUpTo(std::deque<Reported>::iterator report) {
  // Reports before an event's own are of events Qt dropped or consumed, or
  // of what happened between them. Mostly there are none.
  while (reports_.begin() != report) {
    Pass(reports_.front());
    reports_.pop_front();
    ++reportsDone_;
  }
  reports_.pop_front();
  ++reportsDone_;
}

std::optional<quint64> TKeys::NumberOf(const QKeyEvent& event) {
  const auto report = ReportOf(event);
  if (report == reports_.end()) return std::nullopt;
  return reportsDone_ + quint64(report - reports_.begin());
}

void TKeys::Undelivered(quint64 number) {
  if (number < reportsDone_ || number - reportsDone_ >= reports_.size()) return;  // taken, or forgotten
  const auto report = reports_.begin() + qint64(number - reportsDone_);
  const Reported own = *report;
  PassUpTo(report);
  Pass(own);
  PassBetweenKeys();
}

TKeys::Verdict TKeys::Take(const QKeyEvent& event, const QWidget* window) {
  const bool press = event.type() == QEvent::KeyPress;
  const quint32 code = event.nativeScanCode();
  const auto report = ReportOf(event);
  if (report != reports_.end()) {
    // A release is half of a repeat once its press was reported, or where Qt
    // read a press of the key at the same time ahead and marked it one. One
    // taken as real makes the press that may follow a real one too.
    const bool half = report->kind == Reported::Kind::kRelease && report->pairable;
    bool repeat = report->kind == Reported::Kind::kRepeat || (half && (report->paired || event.isAutoRepeat()));
    if (half && !repeat && report->time == heard_[code]) {
      // Its press not read yet, the server itself says whether it has come.
      repeat = downNow_ && downNow_(code);
      (repeat ? pressUnread_ : releaseTakenReal_)[code] = true;
    }
    PassUpTo(report);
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
    ++reportsDone_;
  }
}

void TKeys::Pass(const Reported& report) {
  switch (report.kind) {
    case Reported::Kind::kRepeat:
      break;
    case Reported::Kind::kFocusLeft: {
      // A window gone since owns no key.
      const Owner window = windowsLeft_.take(report.code);
      if (!window) break;
      Forget(owners_, window.data());
      Forget(keys_, window.data());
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
  focusMovedSinceDown_.reset();
  heard_.fill(0);
  pressed_.fill(0);
  pairableRelease_.reset();
  releaseTakenReal_.reset();
  pressUnread_.reset();
  sendsPairs_ = false;
  focusMovedAtRelease_.reset();
  owners_.clear();
  keys_.clear();
  reportsDone_ += reports_.size();
  reports_.clear();
  windowsLeft_.clear();
}
