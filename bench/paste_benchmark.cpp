// Measures a paste into a size box, which reads only as much of the pasted
// text as the three-character limit can use, against the paste's length.
//
//   paste_benchmark [--benchmark_* flags]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise
// (qt_benchmark_main.cpp).

#include <QString>

#include <benchmark/benchmark.h>

#include "spin_edit.h"

namespace {

// A long run of digits, the common huge paste, and one led by spaces and
// zero-width spaces, which the box reads past before the digits.
void BM_PasteIntoSizeBox(benchmark::State& state, bool ledByInvisibles) {
  const auto length = static_cast<qsizetype>(state.range(0));
  QString pasted = ledByInvisibles ? QString(length / 2, QChar(0x200B)) : QString();
  pasted += QString(length - pasted.size(), QLatin1Char('7'));
  TSpinEdit box;
  box.setRange(1, 3000);
  box.setTypingLimit(3);
  for (auto _ : state) {
    box.clear();
    box.editText(0, 0, pasted);
    benchmark::DoNotOptimize(box.text());
  }
  state.SetLabel(box.text().toStdString());
}

BENCHMARK_CAPTURE(BM_PasteIntoSizeBox, digits, false)->RangeMultiplier(100)->Range(100, 10'000'000);
BENCHMARK_CAPTURE(BM_PasteIntoSizeBox, led_by_invisibles, true)->RangeMultiplier(100)->Range(100, 10'000'000);

}  // namespace
