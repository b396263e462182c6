/*
 * Checks the simulated rig's device models against results worked out independently. Most tests
 * build options with every random influence off, play a signal through RigHarness and compare the
 * recording with DirectSum, a plain convolution written for clarity rather than speed. In stereo
 * the left channel is the reference, the undistorted output after the latency, and the right one
 * carries the modelled device. Tests of noise, jitter and the room model switch single influences
 * back on and check levels, ranges or energy decay instead of exact samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "dsp/mls.h"
#include "platform/simrig/dut_model.h"
#include "platform/simrig/simulated_rig.h"
#include "tests/simrig/rig_harness.h"

namespace quarvel::testing {
namespace {

using platform::simrig::DutKind;
using platform::simrig::DutModel;
using platform::simrig::kNoNoise;
using platform::simrig::Pacing;
using platform::simrig::SimulatedRigOptions;

// With no jitter, no noise and immediate pacing a recording depends on the output, the model and
// the latency list alone, which is what lets tests compare it exactly. Tests that need one of
// these influences set it afterwards.
SimulatedRigOptions Quiet(DutModel model, std::vector<std::uint32_t> latencies) {
  SimulatedRigOptions o;
  o.model = std::move(model);
  o.latencies = std::move(latencies);
  o.latencyJitter = 0;
  o.noiseDbfs = kNoNoise;
  o.pacing = Pacing::Immediate;
  return o;
}

// The oracle: the played signal (`plays` copies of `x`, silence around them) through
// out[n] = Σ taps[k] · x[n − latency − delay − k], rounded half to even and clipped.
std::vector<std::int16_t> DirectSum(const std::vector<std::int16_t>& x, int plays, const std::vector<double>& taps,
                                    std::int64_t shift, std::size_t frames) {
  const auto played = static_cast<std::int64_t>(x.size()) * plays;
  std::vector<std::int16_t> out(frames);
  for (std::size_t t = 0; t < frames; ++t) {
    double sum = 0.0;
    for (std::size_t k = 0; k < taps.size(); ++k) {
      // With a shift of 9, frame 9 reads x[0] through tap 0 and frame 8 gives n = −1, which counts
      // as silence. The modulo below maps later plays onto the single stored period.
      const std::int64_t n = static_cast<std::int64_t>(t) - shift - static_cast<std::int64_t>(k);
      if (n >= 0 && n < played) sum += taps[k] * x[static_cast<std::size_t>(n % static_cast<std::int64_t>(x.size()))];
    }
    // The clamp has to come before the cast, because converting an out-of-range double to a 16-bit
    // integer is undefined.
    out[t] = static_cast<std::int16_t>(std::clamp(std::nearbyint(sum), -32768.0, 32767.0));
  }
  return out;
}

// Taps that are multiples of 1/64 keep every sum of 16-bit samples exact in doubles, so the
// rig and the oracle must agree bit for bit.
std::vector<double> DyadicTaps(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-40, 40);
  std::vector<double> taps(count);
  for (auto& t : taps) t = value(random) / 64.0;
  // A drawn value may be 0, so the first tap is fixed at 48/64. The response then surely starts at
  // tap 0, and the oracle's delay stays unambiguous.
  taps.front() = 0.75;
  return taps;
}

TEST(SimulatedRigModels, WireIsTheOutputDelayedByTheLatencyOnBothChannels) {
  const auto x = RandomSamples(1500, 30000, 1);
  // The signal has 1500 samples and the capture 2000 frames: 137 leaves room for all of it, 1999
  // lets just its first sample into the last frame, and 2500 leaves pure silence.
  for (const std::uint32_t latency : {0u, 1u, 137u, 1999u, 2500u}) {
    SCOPED_TRACE(latency);
    RigHarness stereo(Quiet(DutModel::Wire(), {latency}), 2);
    const auto rec = stereo.Capture(x, 2000);
    const auto expected = DirectSum(x, 1, {1.0}, latency, 2000);
    EXPECT_EQ(Channel(rec, 0), expected);
    EXPECT_EQ(Channel(rec, 1), expected);
    EXPECT_EQ(stereo.rig.LastLatency(), latency);

    RigHarness mono(Quiet(DutModel::Wire(), {latency}), 1);
    EXPECT_EQ(mono.Capture(x, 2000), expected);
  }
}

TEST(SimulatedRigModels, ModelsMatchADirectSum) {
  const auto x = RandomSamples(3000, 20000, 2);
  struct Case {
    const char* name;
    DutModel model;
    std::vector<double> taps;  // the oracle's filter
    std::int64_t delay;
  };
  const auto fir = DyadicTaps(97, 3);
  // Forty zero taps ahead of the filter must act as a delay of 40, so the oracle gets the bare
  // filter and a longer shift.
  std::vector<double> leadingZeros(40, 0.0);
  leadingZeros.insert(leadingZeros.end(), fir.begin(), fir.end());
  const Case cases[] = {
      {"gain and delay", DutModel::GainDelay(0.5, 23), {0.5}, 23},
      {"gain with ties", DutModel::GainDelay(-1.5, 0), {-1.5}, 0},
      {"fir", DutModel::Fir(fir), fir, 0},
      {"fir with leading zeros", DutModel::Fir(leadingZeros), fir, 40},
      {"single tap", DutModel::Fir({0.25}), {0.25}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigHarness rig(Quiet(c.model, {311}), 2);
    // The longest response ends at frame 2999 + 311 + 40 + 96 = 3446, so 3600 frames also cover
    // the silence after it.
    const auto rec = rig.Capture(x, 3600);
    EXPECT_EQ(Channel(rec, 1), DirectSum(x, 1, c.taps, 311 + c.delay, 3600));
    EXPECT_EQ(Channel(rec, 0), DirectSum(x, 1, {1.0}, 311, 3600)) << "the reference stays a wire";
  }
}

TEST(SimulatedRigModels, SameOutputTwiceGivesTheSameRecording) {
  const auto x = RandomSamples(2048, 20000, 4);
  RigHarness rig(Quiet(DutModel::Fir(DyadicTaps(50, 5)), {100}), 1);
  const auto first = rig.Capture(x, 2500);
  EXPECT_EQ(rig.Capture(x, 2500), first);
  auto changed = x;
  // Samples stay within ±20000, so adding 1000 cannot overflow.
  changed[7] = static_cast<std::int16_t>(changed[7] + 1000);
  EXPECT_NE(rig.Capture(changed, 2500), first) << "a changed output must not reuse the last response";
}

TEST(SimulatedRigModels, LatencyFollowsTheListCaptureAfterCapture) {
  std::vector<std::int16_t> click(64, 0);
  click[0] = 1000;
  RigHarness rig(Quiet(DutModel::Wire(), {10, 250, 33}), 2);
  // Five captures over a list of three latencies show that it starts again from the front.
  for (const std::uint32_t expected : {10u, 250u, 33u, 10u, 250u}) {
    const auto left = Channel(rig.Capture(click, 400), 0);
    // If the click is missing, `at` becomes 400, the size of the recording, which matches no
    // expected latency.
    const auto at = std::find(left.begin(), left.end(), 1000) - left.begin();
    EXPECT_EQ(at, expected);
    EXPECT_EQ(rig.rig.LastLatency(), expected);
  }
}

TEST(SimulatedRigModels, JitteredLatencyStaysInItsRangeAndRepeatsWithTheSeed) {
  // Each call builds a fresh harness, so its thirty latencies begin at the start of the seed's
  // sequence.
  const auto latencies = [](std::uint64_t seed) {
    auto options = Quiet(DutModel::Wire(), {500});
    options.latencyJitter = 40;
    options.seed = seed;
    RigHarness rig(options, 2);
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 30; ++i) {
      rig.Capture(std::vector<std::int16_t>(16, 100), 32);
      seen.push_back(rig.rig.LastLatency());
    }
    return seen;
  };
  const auto a = latencies(7);
  EXPECT_EQ(latencies(7), a);
  EXPECT_NE(latencies(8), a);
  EXPECT_GE(*std::min_element(a.begin(), a.end()), 500u);
  EXPECT_LE(*std::max_element(a.begin(), a.end()), 540u);
  // A jitter stuck at one value would pass the range checks, so several distinct latencies are
  // required too.
  EXPECT_GT(std::set<std::uint32_t>(a.begin(), a.end()).size(), 5u);
}

// `x` must not be empty, as the mean would then be 0/0.
double Rms(const std::vector<std::int16_t>& x) {
  long double sum = 0;
  for (auto v : x) sum += static_cast<long double>(v) * v;
  return static_cast<double>(std::sqrt(sum / x.size()));
}

TEST(SimulatedRigModels, NoiseHasItsLevelOnTheMeasurementChannelOnly) {
  struct Case {
    DutKind kind;
    std::optional<double> dbfs;
    double expectedRms;
  };
  // Full scale is 32768, so −40 dBFS gives 32768 · 10^(−40/20) = 327.68. An empty level leaves the
  // model its own noise, which is none for the wire.
  const Case cases[] = {
      {DutKind::Wire, -40.0, 327.68},
      {DutKind::Wire, -20.0, 3276.8},
      {DutKind::Room, std::nullopt, 10.362},  // the room's own floor, −70 dBFS
      {DutKind::Wire, std::nullopt, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedRms);
    auto options = Quiet(c.kind == DutKind::Room ? DutModel::Room() : DutModel::Wire(), {0});
    options.noiseDbfs = c.dbfs;
    RigHarness rig(options, 2);
    const auto rec = rig.Capture(std::vector<std::int16_t>(100, 0), 40000);
    // The 2 % covers the statistical spread of the noise; the fixed 0.3 gives the quiet cases some
    // room.
    EXPECT_NEAR(Rms(Channel(rec, 1)), c.expectedRms, 0.02 * c.expectedRms + 0.3);
    EXPECT_EQ(Rms(Channel(rec, 0)), 0.0);
  }
}

TEST(SimulatedRigModels, LoudSignalsClipAtFullScale) {
  const std::vector<std::int16_t> x = {10000, -10000, 8191, -8192, 8192, -8193, 100};
  RigHarness rig(Quiet(DutModel::GainDelay(4.0, 0), {0}), 1);
  const auto rec = rig.Capture(x, 8);
  // 8191 · 4 = 32764 and −8192 · 4 = −32768 still fit, while 8192 · 4 = 32768 and −8193 · 4 =
  // −32772 are clipped. The eighth frame lies past the output and is silent.
  EXPECT_EQ(rec, (std::vector<std::int16_t>{32767, -32768, 32764, -32768, 32767, -32768, 400, 0}));
}

TEST(SimulatedRigModels, LoopedOutputKeepsPlayingAcrossInputBuffers) {
  struct Case {
    const char* name;
    std::size_t period;
    std::uint32_t loops;
    std::size_t taps;
    std::uint32_t frames;
    int buffers;
  };
  // In the first case 7 plays of 50 samples with 80 taps end at frame 349 + 9 + 79 = 437, so the
  // 592 captured frames reach into silence. In the second, 40000 played samples far outlast the
  // 768 captured frames.
  const Case cases[] = {
      {"filter longer than the loop", 50, 7, 80, 37, 16},
      {"steady state, many loops", 40, 1000, 5, 64, 12},
      {"loop count 0 plays once", 30, 0, 3, 16, 4},
      {"filter spans the whole loop", 64, 3, 200, 100, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto taps = DyadicTaps(c.taps, 11);
    const auto x = RandomSamples(c.period, 20000, 12);
    RigHarness rig(Quiet(DutModel::Fir(taps), {9}), 2);
    const auto rec = rig.LoopCapture(x, c.loops, c.frames, c.buffers);
    ASSERT_EQ(rec.size(), std::size_t{c.frames} * 2 * c.buffers);
    // The oracle counts plays, and a loop count of 0 still plays the block once.
    const int plays = static_cast<int>(std::max<std::uint32_t>(c.loops, 1));
    EXPECT_EQ(Channel(rec, 1), DirectSum(x, plays, taps, 9, rec.size() / 2));
    EXPECT_EQ(Channel(rec, 0), DirectSum(x, plays, {1.0}, 9, rec.size() / 2));
  }
}

TEST(SimulatedRigModels, RoomIsAHighPassedLoudspeakerWithItsTimeOfFlight) {
  for (const std::uint32_t rate : {8000u, 44100u, 48000u, 96000u}) {
    SCOPED_TRACE(rate);
    const auto filter = platform::simrig::BuildDutFilter(DutModel::Room(), rate);
    // At 44100 Hz the expected delay is about 192.9 samples; the tolerance of one allows for
    // whole-sample rounding.
    EXPECT_NEAR(filter.delay, 1.5 / 343.0 * rate, 1.0);
    double sum = 0.0, energy = 0.0, peak = 0.0;
    for (double h : filter.taps) {
      sum += h;
      energy += h * h;
      peak = std::max(peak, std::abs(h));
    }
    // The sum of the taps is the filter's gain at 0 Hz.
    EXPECT_LT(std::abs(sum), 0.05 * peak) << "a high-pass passes no DC";
    // A reverb time of 0.25 s: the tail falls by 24 dB in 100 ms.
    const auto windowDb = [&](double from, double to) {
      double e = 0.0;
      // The taps are indexed unchecked, so the filter must reach 0.2 s: 8820 taps at 44100 Hz.
      for (auto i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate); ++i) {
        e += filter.taps[i] * filter.taps[i];
      }
      return 10.0 * std::log10(e);
    };
    // Both windows last 50 ms and start 100 ms apart, so their difference is the decay alone: 60
    // dB · 0.1 / 0.25 = 24 dB.
    EXPECT_NEAR(windowDb(0.05, 0.1) - windowDb(0.15, 0.2), 24.0, 4.0);
    // For a noise-like input the square root of the energy is the RMS gain.
    EXPECT_LT(std::sqrt(energy), 0.45) << "keeps the default level clear of clipping";
  }
}

TEST(SimulatedRigModels, AnMlsThroughTheRoomAtMinus6dBDoesNotClip) {
  constexpr int kOrder = 14;
  constexpr std::size_t n = std::size_t{1} << kOrder;
  std::vector<std::int16_t> out(2 * n, 0);
  // Each sequence has 16383 samples in a slot of 16384, leaving one zero after it. 16422 / 32768
  // is about 0.501, or −6 dB.
  dsp::GenerateMls(kOrder, 16422, std::span(out).first(n - 1));
  dsp::GenerateMls(kOrder, 16422, std::span(out).subspan(n, n - 1));
  auto options = Quiet(DutModel::Room(), {300});
  // Clearing the level, unlike setting kNoNoise, brings back the room's own noise floor.
  options.noiseDbfs.reset();
  RigHarness rig(options, 2);
  const auto rec = Channel(rig.Capture(out, 3 * n), 1);
  const auto loudest = std::max_element(rec.begin(), rec.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
  EXPECT_LT(std::abs(*loudest), 32752);
  // The lower bound keeps a silent recording from passing as unclipped.
  EXPECT_GT(std::abs(*loudest), 2000);
}

}  // namespace
}  // namespace quarvel::testing
