// Measures what the application's keys cost per key event: a key held, or
// tapped again and again, through a run of the picture, whose events X
// reports while the window is busy and Qt delivers once the run is over,
// against the number of events.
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
    for (const QKeyEvent& event : events) {
      benchmark::DoNotOptimize(keys.Take(event, &window));
      keys.Delivered();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}

BENCHMARK(BM_HeldThroughARun)->RangeMultiplier(10)->Range(10, 100'000);

// Space tapped again and again through a run: presses and releases, every
// report read before the first event is delivered.
void BM_TappedThroughARun(benchmark::State& state) {
  constexpr quint32 kSpace = 65;
  const auto taps = static_cast<quint64>(state.range(0));
  QWidget window;
  std::deque<QKeyEvent> events;
  for (quint64 time = 1; time <= taps; ++time) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      events.emplace_back(type, Qt::Key_Space, Qt::NoModifier, kSpace, 0, 0);
      events.back().setTimestamp(time);
    }
  }
  for (auto _ : state) {
    TKeys keys;
    for (const QKeyEvent& event : events) keys.Report(event.type() == QEvent::KeyPress, kSpace, event.timestamp());
    for (const QKeyEvent& event : events) {
      benchmark::DoNotOptimize(keys.Take(event, &window));
      keys.Delivered();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}

BENCHMARK(BM_TappedThroughARun)->RangeMultiplier(10)->Range(10, 100'000);

}  // namespace
