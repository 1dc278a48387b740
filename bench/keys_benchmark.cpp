// Measures what the application's keys cost per key event: a key held
// through a run of the picture, whose repeats X reports while the window is
// busy and Qt delivers once the run is over, against the number of repeats.
//
//   keys_benchmark [--benchmark_* flags]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise
// (qt_benchmark_main.cpp).

#include <QKeyEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <deque>

#include "keyboard.h"

namespace {

constexpr quint32 kEnter = 36;  // Enter's key code on a PC keyboard

// Every report first, as Qt reads them all ahead, then every event.
void BM_HeldThroughARun(benchmark::State& state) {
  const auto repeats = static_cast<quint64>(state.range(0));
  QWidget window;
  std::deque<QKeyEvent> events;  // never moved: Qt's events cannot be
  for (quint64 time = 1; time <= repeats + 1; ++time) {
    events.emplace_back(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, kEnter, 0, 0);
    events.back().setTimestamp(time);
  }
  for (auto _ : state) {
    TKeys keys;
    for (const QKeyEvent& event : events) keys.Report(true, kEnter, event.timestamp());
    for (const QKeyEvent& event : events) benchmark::DoNotOptimize(keys.Take(event, &window));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}

BENCHMARK(BM_HeldThroughARun)->RangeMultiplier(10)->Range(10, 100'000);

}  // namespace
