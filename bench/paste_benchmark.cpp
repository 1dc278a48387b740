// Measures a paste into a size box against the paste's length: it keeps only
// as much of the text as the three-character limit can use, and what it
// leaves out (blanks, marks past the 30th in a row) costs a test each.
//
//   paste_benchmark [--benchmark_* flags]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise
// (qt_benchmark_main.cpp).

#include <QString>

#include <string>

#include <benchmark/benchmark.h>

#include "spin_edit.h"

namespace {

// What a paste holds around its few characters.
enum class Paste {
  kDigits,             // a long run of digits, the common huge paste
  kLedByInvisibles,    // spaces and zero-width spaces, then digits
  kMarksInMixedOrder,  // a digit under combining marks of two classes in turn
  kSpacesBetween,      // a digit, spaces, a digit
};

QString PasteOf(Paste kind, qsizetype length) {
  switch (kind) {
    case Paste::kDigits:
      return QString(length, QLatin1Char('7'));
    case Paste::kLedByInvisibles: {
      QString pasted(length / 2, QChar(0x200B));
      return pasted + QString(length - pasted.size(), QLatin1Char('7'));
    }
    case Paste::kMarksInMixedOrder: {
      QString pasted = QStringLiteral("1");
      while (pasted.size() < length) pasted += QStringLiteral("\u0301\u0316");
      return pasted;
    }
    case Paste::kSpacesBetween:
      return QLatin1Char('1') + QString(length, QLatin1Char(' ')) + QLatin1Char('2');
  }
  return {};
}

void BM_PasteIntoSizeBox(benchmark::State& state, Paste kind) {
  const QString pasted = PasteOf(kind, static_cast<qsizetype>(state.range(0)));
  TSpinEdit box;
  box.setRange(1, 3000);
  box.setTypingLimit(3);
  for (auto _ : state) {
    box.clear();
    box.editText(0, 0, pasted);
    benchmark::DoNotOptimize(box.text());
  }
  state.SetLabel(QString::number(box.text().size()).toStdString() + " units: " + box.text().left(3).toStdString());
}

BENCHMARK_CAPTURE(BM_PasteIntoSizeBox, digits, Paste::kDigits)->RangeMultiplier(100)->Range(100, 10'000'000);
BENCHMARK_CAPTURE(BM_PasteIntoSizeBox, led_by_invisibles, Paste::kLedByInvisibles)
    ->RangeMultiplier(100)
    ->Range(100, 10'000'000);
BENCHMARK_CAPTURE(BM_PasteIntoSizeBox, marks_in_mixed_order, Paste::kMarksInMixedOrder)
    ->RangeMultiplier(10)
    ->Range(100, 1'000'000);
BENCHMARK_CAPTURE(BM_PasteIntoSizeBox, spaces_between_digits, Paste::kSpacesBetween)
    ->RangeMultiplier(10)
    ->Range(100, 1'000'000);

// Readable() on a whole paste, no limit cutting it short: a digit under
// spacing accents (U+00A8, U+00B4, U+00B8 in turn), which fold to combining
// marks only once compatibility forms are folded.
void BM_ReadableSpacingAccents(benchmark::State& state) {
  QString pasted = QStringLiteral("1");
  while (pasted.size() <= state.range(0)) pasted += QStringLiteral("\u00a8\u00b4\u00b8");
  QString readable;
  for (auto _ : state) {
    readable = TSpinEdit::Readable(pasted);
    benchmark::DoNotOptimize(readable);
  }
  state.SetLabel(std::to_string(readable.size()) + " units kept");
}

BENCHMARK(BM_ReadableSpacingAccents)->Arg(4'000)->Arg(16'000)->Arg(64'000)->Arg(256'000)->Unit(benchmark::kMillisecond);

}  // namespace
