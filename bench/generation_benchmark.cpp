// Measures GeneratePicture against the bare work one byte needs (open,
// exclusive lock, positioned write, close) and prints the ratio of the two.
//
//   generation_benchmark [--benchmark_* flags] [--dir=FOLDER]
//
// Files are written under FOLDER (default: the current directory); put it on
// the disk the pictures go to, not on a RAM disk, for figures users see.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "picture_generator.h"
#include "random_source.h"

namespace {

std::filesystem::path g_dir = ".";

std::string PictureFile(const char* kind, std::int64_t side) {
  return (g_dir / ("bench-" + std::string(kind) + "-" + std::to_string(side) + ".wbmp")).string();
}

double PeakRssKib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

void BM_GeneratePicture(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  const std::string name = PictureFile("generate", side);
  for (auto _ : state) {
    blotterwisp::RandomSeed = 0;
    blotterwisp::GeneratePicture(side, side, name);
  }
  std::filesystem::remove(name);
  const std::int64_t bytes = (std::int64_t{side} * side + 7) / 8;
  state.SetItemsProcessed(state.iterations() * bytes);
  state.counters["peak_rss_KiB"] = PeakRssKib();
}

// The floor: what any byte-at-a-time writer must do for each byte.
void BM_ReferenceLoop(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  const std::string name = PictureFile("reference", side);
  const std::int64_t bytes = (std::int64_t{side} * side + 7) / 8;
  ::close(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  for (auto _ : state) {
    for (std::int64_t position = 0; position < bytes; ++position) {
      const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
      ::flock(fd, LOCK_EX | LOCK_NB);
      const auto value = static_cast<unsigned char>(position);
      benchmark::DoNotOptimize(::pwrite(fd, &value, 1, position));
      ::close(fd);
    }
  }
  std::filesystem::remove(name);
  state.SetItemsProcessed(state.iterations() * bytes);
  state.counters["peak_rss_KiB"] = PeakRssKib();
}

BENCHMARK(BM_GeneratePicture)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReferenceLoop)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints as usual and keeps each run's real time per iteration, keyed by size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean") continue;
      const std::string name = run.benchmark_name();
      const std::string size = name.substr(
          name.find('/') + 1, name.find_first_not_of("0123456789", name.find('/') + 1) - name.find('/') - 1);
      auto& slot = name.rfind("BM_GeneratePicture", 0) == 0 ? generate_[size] : reference_[size];
      slot = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    for (const auto& [size, generate] : generate_) {
      const auto reference = reference_.find(size);
      if (reference == reference_.end() || reference->second <= 0) continue;
      std::printf("ratio GeneratePicture / reference loop at %sx%s: %.3f\n", size.c_str(), size.c_str(),
                  generate / reference->second);
    }
  }

 private:
  std::map<std::string, double> generate_, reference_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) g_dir = argv[i] + 6;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
