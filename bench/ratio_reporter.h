#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace quarvel::bench {

// The counter through which a benchmark states the audio time of what it processes; its
// time is then printed in percent of that after the table too. (The library's own inverted
// rate counters would print such a percentage as seconds.)
inline constexpr const char* kAudioSecondsCounter = "audio_seconds";

inline benchmark::Counter AudioSeconds(double seconds) { return benchmark::Counter(seconds); }

// Prints the usual table and remembers each run's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The library's own console defaults: colour on a terminal only, counters beside the times.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the family.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        // In seconds: a benchmark and its reference may report in different units.
        const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        times_[run.run_name.str()] = seconds;
        const auto audio = run.counters.find(kAudioSecondsCounter);
        if (audio != run.counters.end() && audio->second.value > 0) {
          percentsOfAudio_[run.run_name.str()] = 100.0 * seconds / audio->second.value;
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const std::string& ours, const std::string& reference) const {
    const auto a = times_.find(ours);
    const auto b = times_.find(reference);
    if (a == times_.end() || b == times_.end()) return;
    std::printf("%-28s / %-28s = %6.2f\n", ours.c_str(), reference.c_str(), a->second / b->second);
  }

  void PrintPercentsOfAudio() const {
    if (percentsOfAudio_.empty()) return;
    std::printf("\nTimes in percent of the audio time processed:\n");
    for (const auto& [name, percent] : percentsOfAudio_) std::printf("%-28s %8.3f %%\n", name.c_str(), percent);
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> percentsOfAudio_;
};

// A benchmark's time over its reference's, by run names such as "BM_FftwR2c/4096".
struct Ratio {
  std::string ours;
  std::string reference;
};

// A benchmark program's main(): runs what the command line selects, then prints each ratio
// whose two runs took place (a filter may leave either out); `reference` names the divisor
// in the heading. Returns the exit status: 1 for an argument the library does not know.
inline int RunBenchmarks(int argc, char** argv, const std::vector<Ratio>& ratios,
                         const char* reference = "reference time") {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!ratios.empty()) {
    std::printf("\nRatios (our time / %s):\n", reference);
    for (const Ratio& ratio : ratios) reporter.PrintRatio(ratio.ours, ratio.reference);
  }
  reporter.PrintPercentsOfAudio();
  benchmark::Shutdown();
  return 0;
}

}  // namespace quarvel::bench
