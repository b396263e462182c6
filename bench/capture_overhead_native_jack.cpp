// The time one capture takes beyond its audio (2N frames, or 3N stereo frames with time
// correction) through the JACK backend, beside the PortAudio backend on the same JACK server
// (dummy backend, 48000 Hz, 256-frame periods) in the same run: both clients are on the
// server together and their captures alternate, 20 each, so that a change of load on the
// machine falls on both alike. Each backend's output is looped back to its inputs. The goal
// is one period plus the loop's round trip (the lag of the recorded impulse), and never
// worse than PortAudio. The recording begins with the first callback after the start and is
// complete with the one that brings its last frame, so an overhead may be negative.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/jack/jack_wave_audio.h"
#include "platform/loop_application.h"
#include "platform/portaudio/portaudio_wave_audio.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/support/jack_server.h"
#include "bench/ratio_reporter.h"

namespace {

using quarvel::platform::WaveAudio;
using quarvel::platform::WaveHeader;
using quarvel::platform::kWaveOk;

constexpr int kRate = 48000;
constexpr int kPeriod = 256;
constexpr int kCaptures = 20;

// One backend's devices, open, with an impulse to play and a buffer to record it.
class LoopCapture {
 public:
  LoopCapture(WaveAudio& audio, quarvel::platform::LoopApplication& app, unsigned device, std::uint16_t channels,
              std::size_t frames)
      : audio_(audio), app_(app), channels_(channels), frames_(frames), recorded_(frames * channels),
        // The output plays 2N samples: the whole recording without time correction, two thirds with.
        played_(channels == 2 ? frames / 3 * 2 : frames, 0) {
    played_[0] = 10000;
    in_ = {reinterpret_cast<std::uint8_t*>(recorded_.data()), static_cast<std::uint32_t>(2 * recorded_.size())};
    out_ = {reinterpret_cast<std::uint8_t*>(played_.data()), static_cast<std::uint32_t>(2 * played_.size())};
    open_ = audio_.OpenInput(device, quarvel::platform::Pcm16Format(channels, kRate), [this](WaveHeader&) { ++done_; }) == kWaveOk &&
            audio_.OpenOutput(device, quarvel::platform::Pcm16Format(1, kRate)) == kWaveOk &&
            audio_.PrepareInputHeader(in_) == kWaveOk && audio_.PrepareOutputHeader(out_) == kWaveOk;
  }
  ~LoopCapture() {
    audio_.UnprepareInputHeader(in_);
    audio_.UnprepareOutputHeader(out_);
    audio_.CloseInput();
    audio_.CloseOutput();
  }
  LoopCapture(const LoopCapture&) = delete;
  LoopCapture& operator=(const LoopCapture&) = delete;

  bool open() const { return open_; }

  // One capture in the engine's order; its time beyond the audio in ms, nullopt for none.
  std::optional<double> Capture() {
    std::fill(recorded_.begin(), recorded_.end(), std::int16_t{0});
    const int before = done_;
    const auto start = std::chrono::steady_clock::now();
    audio_.AddInputBuffer(in_);
    audio_.WriteOutput(out_);
    audio_.PauseOutput();
    audio_.StartInput();
    audio_.RestartOutput();
    if (!app_.RunUntil([&] { return done_ > before; }, std::chrono::seconds(30))) return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    audio_.StopInput();
    return 1000 * (seconds - static_cast<double>(frames_) / kRate);
  }

  // Where the impulse is in the last channel of the last recording; -1 when it is not.
  long Lag() const {
    for (std::size_t frame = 0; frame < frames_; ++frame) {
      if (recorded_[frame * channels_ + channels_ - 1] != 0) return static_cast<long>(frame);
    }
    return -1;
  }

 private:
  WaveAudio& audio_;
  quarvel::platform::LoopApplication& app_;
  std::uint16_t channels_;
  std::size_t frames_;
  std::vector<std::int16_t> recorded_;
  std::vector<std::int16_t> played_;
  WaveHeader in_;
  WaveHeader out_;
  int done_ = 0;
  bool open_ = false;
};

struct Overheads {
  double meanMs = 0;
  double maxMs = -1e9;
  void Add(double ms) {
    meanMs += ms / kCaptures;
    maxMs = std::max(maxMs, ms);
  }
};

unsigned FindDevice(WaveAudio& audio, const std::string& name) {
  for (unsigned d = 0; d < audio.InputDeviceCount(); ++d) {
    if (audio.InputDeviceName(d) == name) return d;
  }
  return audio.InputDeviceCount();
}

// PortAudio's client (the second "Quarvel" on the server) fed by its own output; PortAudio
// connects its ports to the system's at the stream's start, which goes first.
bool LoopPortAudio(const std::string& client) {
  quarvel::testing::JackPatchbay patchbay;
  const auto outs = patchbay.Ports(client, true);
  const auto ins = patchbay.Ports(client, false);
  for (const auto& port : outs) patchbay.DisconnectAll(port);
  for (const auto& port : ins) patchbay.DisconnectAll(port);
  bool wired = !outs.empty() && !ins.empty();
  for (const auto& port : ins) wired = wired && patchbay.Connect(outs[0], port);
  return wired && patchbay.Settle();
}

void BM_CaptureOverheadJackBesidePortAudio(benchmark::State& state) {
  const bool atc = state.range(0) != 0;
  const std::size_t n = std::size_t{1} << state.range(1);
  const std::uint16_t channels = atc ? 2 : 1;
  const std::size_t frames = (atc ? 3 : 2) * n;
  quarvel::testing::JackServer server(kRate, kPeriod);
  if (!server.error().empty()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  quarvel::platform::LoopApplication app;
  quarvel::platform::jack::JackWaveAudio jack(app);
  quarvel::platform::portaudio::PortAudioWaveAudio portAudio(app);
  LoopCapture native(jack, app, 0, channels, frames);
  LoopCapture reference(portAudio, app, FindDevice(portAudio, "JACK Audio Connection Kit: system"), channels, frames);
  if (!native.open() || !reference.open() ||
      !jack.ConnectExactly({{"out", jack.ClientName() + ":in_left"}, {"out", jack.ClientName() + ":in_right"}}).empty() ||
      !LoopPortAudio(jack.ClientName() == "Quarvel" ? "Quarvel-01" : "Quarvel")) {
    state.SkipWithError("the backends do not loop through JACK");
    return;
  }
  Overheads ours, theirs;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> phase(0, 2 * kPeriod * 1000000 / kRate);
  for (auto _ : state) {
    for (int capture = 0; capture < kCaptures; ++capture) {
      // Start at any point of a period, as the repeat timer does, not just after a callback.
      const auto wait = std::chrono::microseconds(phase(random));
      std::this_thread::sleep_for(wait);
      const auto a = native.Capture();
      std::this_thread::sleep_for(wait);
      const auto b = reference.Capture();
      if (!a || !b) {
        state.SkipWithError("no notification");
        return;
      }
      ours.Add(*a);
      theirs.Add(*b);
    }
  }
  const double goalMs = 1000.0 * (kPeriod + static_cast<double>(native.Lag())) / kRate;
  state.counters["lag_frames"] = static_cast<double>(native.Lag());
  state.counters["portaudio_lag_frames"] = static_cast<double>(reference.Lag());
  state.counters["goal_ms"] = goalMs;
  state.counters["jack_overhead_ms_mean"] = ours.meanMs;
  state.counters["jack_overhead_ms_max"] = ours.maxMs;
  state.counters["portaudio_overhead_ms_mean"] = theirs.meanMs;
  state.counters["portaudio_overhead_ms_max"] = theirs.maxMs;
  state.counters["jack_max_over_goal"] = ours.maxMs / goalMs;
  state.counters["jack_minus_portaudio_ms_mean"] = ours.meanMs - theirs.meanMs;
}

BENCHMARK(BM_CaptureOverheadJackBesidePortAudio)
    ->ArgNames({"atc", "order"})
    ->Args({0, 12})
    ->Args({1, 12})
    ->Args({0, 14})
    ->Args({1, 14})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Both backends are timed within one run, side by side in its counters: no ratio of two runs.
int main(int argc, char** argv) { return quarvel::bench::RunBenchmarks(argc, argv, {}); }
