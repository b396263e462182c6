// The time one capture takes beyond its audio (2N frames), through a JACK server of its own
// (dummy backend, 48000 Hz, 256-frame periods) with the backend's output wired to its input.
// The reference in the same run is the goal: two JACK periods plus the loop's round trip.
// The recording begins with the first callback after the start and is complete with the one
// that brings its last frame, so the overhead lies between minus one period and the
// notification's way to the UI thread; it is negative when the start falls just before a
// callback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "platform/loop_application.h"
#include "platform/portaudio/portaudio_wave_audio.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/support/jack_server.h"
#include "bench/ratio_reporter.h"

namespace {

using quarvel::platform::WaveFormat;
using quarvel::platform::WaveHeader;
using quarvel::platform::kWaveOk;

constexpr int kRate = 48000;
constexpr int kPeriod = 256;

void BM_CaptureOverheadThroughJack(benchmark::State& state) {
  const auto n = std::size_t{1} << state.range(0);
  quarvel::testing::JackServer server(kRate, kPeriod);
  if (!server.error().empty()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  quarvel::platform::LoopApplication app;
  quarvel::platform::portaudio::PortAudioWaveAudio audio(app);
  int done = 0;
  if (audio.OpenInput(0, quarvel::platform::Pcm16Format(1, kRate), [&](WaveHeader&) { ++done; }) != kWaveOk ||
      audio.OpenOutput(0, quarvel::platform::Pcm16Format(1, kRate)) != kWaveOk) {
    state.SkipWithError("the JACK devices do not open");
    return;
  }
  quarvel::testing::JackPatchbay patchbay;
  const auto outs = patchbay.Ports("Quarvel", true);
  const auto ins = patchbay.Ports("Quarvel", false);
  for (const auto& port : outs) patchbay.DisconnectAll(port);
  for (const auto& port : ins) patchbay.DisconnectAll(port);
  if (outs.empty() || ins.empty() || !patchbay.Connect(outs[0], ins[0]) || !patchbay.Settle()) {
    state.SkipWithError("no loop through JACK");
    return;
  }

  std::vector<std::int16_t> recorded(2 * n), played(2 * n, 0);
  played[0] = 10000;  // an impulse: its place in the recording is the loop's lag
  WaveHeader in{reinterpret_cast<std::uint8_t*>(recorded.data()), static_cast<std::uint32_t>(4 * n)};
  WaveHeader out{reinterpret_cast<std::uint8_t*>(played.data()), static_cast<std::uint32_t>(4 * n)};
  audio.PrepareInputHeader(in);
  audio.PrepareOutputHeader(out);

  const double audioSeconds = 2.0 * static_cast<double>(n) / kRate;
  long lagMin = 1L << 30, lagMax = -1;
  double overheadSum = 0, overheadMax = -1, overheadMin = 1;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> phase(0, 2 * kPeriod * 1000000 / kRate);
  for (auto _ : state) {
    std::fill(recorded.begin(), recorded.end(), std::int16_t{0});
    // Start at any point of a period, as the repeat timer does, not just after a callback.
    std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
    const int before = done;
    const auto start = std::chrono::steady_clock::now();
    audio.AddInputBuffer(in);
    audio.WriteOutput(out);
    audio.PauseOutput();
    audio.StartInput();
    audio.RestartOutput();
    if (!app.RunUntil([&] { return done > before; }, std::chrono::seconds(30))) {
      state.SkipWithError("no notification");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    audio.StopInput();
    state.SetIterationTime(seconds);
    const double overhead = seconds - audioSeconds;
    overheadSum += overhead;
    overheadMax = std::max(overheadMax, overhead);
    overheadMin = std::min(overheadMin, overhead);
    const auto lag = std::find_if(recorded.begin(), recorded.end(), [](std::int16_t s) { return s != 0; }) - recorded.begin();
    lagMin = std::min<long>(lagMin, lag);
    lagMax = std::max<long>(lagMax, lag);
  }
  const double goal = (2.0 * kPeriod + static_cast<double>(lagMin)) / kRate;
  const double mean = overheadSum / static_cast<double>(state.iterations());
  state.counters["lag_frames_min"] = static_cast<double>(lagMin);
  state.counters["lag_frames_max"] = static_cast<double>(lagMax);
  state.counters["overhead_ms_mean"] = 1000 * mean;
  state.counters["overhead_ms_min"] = 1000 * overheadMin;
  state.counters["overhead_ms_max"] = 1000 * overheadMax;
  state.counters["goal_ms"] = 1000 * goal;
  state.counters["mean_over_goal"] = mean / goal;
  state.counters["max_over_goal"] = overheadMax / goal;
}

BENCHMARK(BM_CaptureOverheadThroughJack)->Arg(12)->Arg(14)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The goal is a counter of the run itself: no ratio of two runs.
int main(int argc, char** argv) { return quarvel::bench::RunBenchmarks(argc, argv, {}); }
