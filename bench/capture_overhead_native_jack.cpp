// The time one capture takes beyond its audio (2N frames, or 3N stereo frames with time
// correction) through the JACK backend, beside the PortAudio backend on the same JACK server
// (dummy backend, 48000 Hz, 256-frame periods) in the same run, 20 captures each, with the
// output looped back to the inputs. The goal is one period plus the loop's round trip (the
// lag of the recorded impulse), and never worse than PortAudio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/jack/jack_wave_audio.h"
#include "platform/loop_application.h"
#include "platform/portaudio/portaudio_wave_audio.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/portaudio/jack_server.h"

namespace {

using quarvel::platform::WaveAudio;
using quarvel::platform::WaveHeader;
using quarvel::platform::kWaveOk;

constexpr int kRate = 48000;
constexpr int kPeriod = 256;
constexpr int kCaptures = 20;

struct Overheads {
  double meanMs = 0;
  double maxMs = -1e9;
  long lag = -1;  // frames of the impulse in the last channel
};

// 20 captures of `frames` frames of `channels` on device 0 of both directions; nullopt
// when a device fails.
std::optional<Overheads> Measure(WaveAudio& audio, quarvel::platform::LoopApplication& app, unsigned inDevice,
                                 unsigned outDevice, std::uint16_t channels, std::size_t frames,
                                 const std::function<bool()>& wire) {
  int done = 0;
  if (audio.OpenInput(inDevice, quarvel::platform::Pcm16Format(channels, kRate), [&](WaveHeader&) { ++done; }) != kWaveOk ||
      audio.OpenOutput(outDevice, quarvel::platform::Pcm16Format(1, kRate)) != kWaveOk || !wire()) {
    return std::nullopt;
  }
  // The output plays 2N samples: the whole recording without time correction, two thirds with.
  const std::size_t playedFrames = channels == 2 ? frames / 3 * 2 : frames;
  std::vector<std::int16_t> recorded(frames * channels), played(playedFrames, 0);
  played[0] = 10000;  // an impulse: its place in the recording is the loop's lag
  WaveHeader in{reinterpret_cast<std::uint8_t*>(recorded.data()), static_cast<std::uint32_t>(2 * recorded.size())};
  WaveHeader out{reinterpret_cast<std::uint8_t*>(played.data()), static_cast<std::uint32_t>(2 * played.size())};
  audio.PrepareInputHeader(in);
  audio.PrepareOutputHeader(out);
  const double audioSeconds = static_cast<double>(frames) / kRate;
  Overheads result;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> phase(0, 2 * kPeriod * 1000000 / kRate);
  for (int capture = 0; capture < kCaptures; ++capture) {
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
    if (!app.RunUntil([&] { return done > before; }, std::chrono::seconds(30))) return std::nullopt;
    const double ms = 1000 * (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - audioSeconds);
    audio.StopInput();
    result.meanMs += ms / kCaptures;
    result.maxMs = std::max(result.maxMs, ms);
    for (std::size_t frame = 0; frame < frames; ++frame) {
      if (recorded[frame * channels + channels - 1] != 0) {
        result.lag = static_cast<long>(frame);
        break;
      }
    }
  }
  audio.UnprepareInputHeader(in);
  audio.UnprepareOutputHeader(out);
  audio.CloseInput();
  audio.CloseOutput();
  return result;
}

unsigned FindDevice(WaveAudio& audio, const std::string& name, bool input) {
  const unsigned count = input ? audio.InputDeviceCount() : audio.OutputDeviceCount();
  for (unsigned d = 0; d < count; ++d) {
    if ((input ? audio.InputDeviceName(d) : audio.OutputDeviceName(d)) == name) return d;
  }
  return count;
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
  std::optional<Overheads> native, portAudio;
  for (auto _ : state) {
    {
      quarvel::platform::jack::JackWaveAudio jack(app);
      native = Measure(jack, app, 0, 0, channels, frames, [&] {
        return jack.ConnectExactly({{"out", "Quarvel:in_left"}, {"out", "Quarvel:in_right"}}).empty();
      });
    }
    {
      quarvel::platform::portaudio::PortAudioWaveAudio pa(app);
      const std::string system = "JACK Audio Connection Kit: system";
      portAudio = Measure(pa, app, FindDevice(pa, system, true), FindDevice(pa, system, false), channels, frames, [&] {
        quarvel::testing::JackPatchbay patchbay;
        const auto outs = patchbay.Ports("Quarvel", true);
        const auto ins = patchbay.Ports("Quarvel", false);
        for (const auto& port : outs) patchbay.DisconnectAll(port);
        for (const auto& port : ins) patchbay.DisconnectAll(port);
        bool wired = !outs.empty() && !ins.empty();
        for (const auto& port : ins) wired = wired && patchbay.Connect(outs[0], port);
        return wired && patchbay.Settle();
      });
    }
    if (!native || !portAudio) {
      state.SkipWithError("a backend did not capture through JACK");
      return;
    }
  }
  const double goalMs = 1000.0 * (kPeriod + static_cast<double>(native->lag)) / kRate;
  state.counters["lag_frames"] = static_cast<double>(native->lag);
  state.counters["goal_ms"] = goalMs;
  state.counters["jack_overhead_ms_mean"] = native->meanMs;
  state.counters["jack_overhead_ms_max"] = native->maxMs;
  state.counters["portaudio_overhead_ms_mean"] = portAudio->meanMs;
  state.counters["portaudio_overhead_ms_max"] = portAudio->maxMs;
  state.counters["jack_max_over_goal"] = native->maxMs / goalMs;
  state.counters["jack_minus_portaudio_ms_mean"] = native->meanMs - portAudio->meanMs;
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

BENCHMARK_MAIN();
