/*
 * Checks the rig's float capture by playing known samples and comparing the recording with what
 * the model predicts. Options builds a rig without noise or jitter and with a fixed latency of 384
 * frames, so that expected values land at known indexes, and Ramp supplies a test signal. Capture
 * starts one run and pumps the application's events, since the result comes through a posted
 * callback. The left channel carries the clean loopback and the right one the modelled device,
 * both late by the latency. The last test sends the nonlinearity through the 16-bit path instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/simrig/nonlinearity.h"
#include "platform/simrig/simulated_rig.h"
#include "tests/simrig/rig_harness.h"
#include "tests/support/fake_application.h"

namespace quarvel::platform::simrig {
namespace {

// An empty nonlinear list leaves the model linear. Tests that need other latencies, noise or
// faults change the returned options before they build the rig.
SimulatedRigOptions Options(DutModel model, std::vector<double> nonlinear = {}) {
  SimulatedRigOptions o;
  o.model = std::move(model);
  o.nonlinear = std::move(nonlinear);
  o.latencies = {384};
  o.latencyJitter = 0;
  o.noiseDbfs = kNoNoise;
  o.pacing = Pacing::Immediate;
  return o;
}

// A sine with a quadratic phase, the same on each run. The phase index wraps at 10007 (i = 101
// gives 10201 % 10007 = 194, a phase of 1.94), and the 0.9 amplitude stays below full scale, so a
// wire never clips it.
std::vector<float> Ramp(std::size_t n) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = 0.9f * std::sin(0.01f * static_cast<float>(i * i % 10007));
  return x;
}

FloatCaptureResult Capture(testing::FakeApplication& app, SimulatedRig& rig, std::uint32_t rate,
                           const std::vector<float>& play, std::size_t frames) {
  // The callback writes to this local by reference, so the events are pumped before the function
  // returns.
  std::optional<FloatCaptureResult> result;
  EXPECT_EQ(rig.StartFloatCapture(rate, play, frames, [&](FloatCaptureResult r) { result = std::move(r); }), "");
  EXPECT_FALSE(result);  // never from inside the start
  app.ProcessPendingEvents();
  EXPECT_TRUE(result);
  return result.value_or(FloatCaptureResult{});
}

TEST(RigFloatCapture, AWireAtEveryRateReturnsThePlayedSamplesOnBothChannelsLate) {
  for (const std::uint32_t rate : {44100u, 48000u, 88200u, 96000u, 176400u, 192000u}) {
    SCOPED_TRACE(rate);
    testing::FakeApplication app;
    SimulatedRig rig(app, Options(DutModel::Wire()));
    EXPECT_TRUE(rig.SupportsFloatRate(rate));
    const std::vector<float> play = Ramp(5000);
    const FloatCaptureResult r = Capture(app, rig, rate, play, 6000);
    ASSERT_EQ(r.recording.left.size(), 6000u);
    ASSERT_EQ(r.recording.right.size(), 6000u);
    for (std::size_t t = 0; t < 6000; ++t) {
      // Frame 384 holds play[0] and frame 5383 holds play[4999]; the 384 frames before and the 616
      // after must be exact zeros.
      const float want = t >= 384 && t - 384 < play.size() ? play[t - 384] : 0.0f;
      ASSERT_EQ(r.recording.left[t], want) << t;
      ASSERT_EQ(r.recording.right[t], want) << t;
    }
  }
}

// The band-limited nonlinearity drives the linear part (here gain 0.5, 10 samples late);
// the reference stays the clean loopback; the converter clips at full scale.
TEST(RigFloatCapture, TheNonlinearityDrivesTheModelAndTheConverterClips) {
  testing::FakeApplication app;
  // Coefficients start at the square, so the device is driven by x + 0.2x² - 0.1x³, band-limited.
  const std::vector<double> a = {0.2, -0.1};
  SimulatedRig rig(app, Options(DutModel::GainDelay(0.5, 10), a));
  const std::vector<float> play = Ramp(2000);
  const FloatCaptureResult r = Capture(app, rig, 96000, play, 3000);
  // The driven signal is longer than the played one by the band limiter's tail, and 384 + 10 plus
  // its length must fit in the 3000 recorded frames.
  const std::vector<double> driven = DriveBandLimited(a, play);
  for (std::size_t i = 0; i < driven.size(); ++i) {
    ASSERT_NEAR(r.recording.right[384 + 10 + i], 0.5 * driven[i], 1e-7) << i;
  }
  for (std::size_t i = 0; i < play.size(); ++i) ASSERT_EQ(r.recording.left[384 + i], play[i]);
  SimulatedRig loud(app, Options(DutModel::GainDelay(3.0, 0)));
  const FloatCaptureResult clipped = Capture(app, loud, 48000, {0.5f, -0.5f}, 400);
  // 0.5 * 3.0 = 1.5 is over full scale and is held at 1.0; the model adds no delay, so the two
  // samples sit right at the latency.
  EXPECT_EQ(clipped.recording.right[384], 1.0f);
  EXPECT_EQ(clipped.recording.right[385], -1.0f);
}

// The room's filter at 192 kHz, the latency list in turn and the noise floor in dBFS.
TEST(RigFloatCapture, FollowsTheModelLatenciesAndNoise) {
  testing::FakeApplication app;
  SimulatedRigOptions o = Options(DutModel::Room());
  // Each capture takes the next latency: the first is 100 frames late, the second 250.
  o.latencies = {100, 250};
  SimulatedRig rig(app, o);
  const DutFilter filter = BuildDutFilter(DutModel::Room(), 192000);
  // A single full-scale sample makes the right channel a copy of the filter's taps, so they can be
  // compared directly.
  const std::vector<float> impulse = {1.0f};
  // The extra 300 frames leave room for the longer latency of 250 after the filter's delay and
  // taps.
  const std::size_t frames = filter.delay + filter.taps.size() + 300;
  const FloatCaptureResult first = Capture(app, rig, 192000, impulse, frames);
  for (std::size_t k = 0; k < filter.taps.size(); k += 101) {
    ASSERT_NEAR(first.recording.right[100 + filter.delay + k], filter.taps[k], 1e-7) << k;
  }
  const FloatCaptureResult second = Capture(app, rig, 192000, impulse, frames);
  EXPECT_EQ(second.recording.left[250], 1.0f);
  EXPECT_EQ(rig.LastLatency(), 250u);

  SimulatedRigOptions noisy = Options(DutModel::Wire());
  noisy.noiseDbfs = -40.0;
  SimulatedRig hiss(app, noisy);
  // Nothing is played, so the right channel holds the noise alone.
  const FloatCaptureResult n = Capture(app, hiss, 48000, {}, 200000);
  double power = 0.0;
  for (float v : n.recording.right) power += static_cast<double>(v) * v;
  // Mean square to decibels: -40 dBFS is an RMS of 0.01, a power of 0.0001.
  EXPECT_NEAR(10.0 * std::log10(power / 200000.0), -40.0, 0.1);
}

TEST(RigFloatCapture, RefusesWhatItCannotServeAndDropsACancelledCapture) {
  testing::FakeApplication app;
  SimulatedRig rig(app, Options(DutModel::Wire()));
  EXPECT_FALSE(rig.SupportsFloatRate(384000));
  EXPECT_NE(rig.StartFloatCapture(384000, {0.1f}, 10, [](FloatCaptureResult) {}), "");
  // Two samples do not fit into a recording of one frame.
  EXPECT_NE(rig.StartFloatCapture(48000, {0.1f, 0.2f}, 1, [](FloatCaptureResult) {}), "");
  bool called = false;
  EXPECT_EQ(rig.StartFloatCapture(48000, {0.1f}, 10, [&](FloatCaptureResult) { called = true; }), "");
  EXPECT_NE(rig.StartFloatCapture(48000, {0.1f}, 10, [](FloatCaptureResult) {}), "");  // busy
  rig.CancelFloatCapture();
  app.ProcessPendingEvents();
  EXPECT_FALSE(called);
}

TEST(RigFloatCapture, InjectedFaultsRefuseTheStartOrLoseTheCapture) {
  testing::FakeApplication app;
  SimulatedRigOptions o = Options(DutModel::Wire());
  // The fault hits only the second start, with the given code.
  o.faults = {{WaveCall::StartFloatCapture, kRigBadDevice, 2}};
  // Lost captures are counted by captures rendered, not by starts: the refused second start
  // renders nothing, so the third start is capture 2. It counts as rendered, yet its callback
  // never runs.
  o.lostCaptures = {2};
  SimulatedRig rig(app, o);
  int done = 0;
  const auto count = [&](FloatCaptureResult) { ++done; };
  EXPECT_EQ(rig.StartFloatCapture(48000, {0.1f}, 10, count), "");
  app.ProcessPendingEvents();
  EXPECT_EQ(rig.StartFloatCapture(48000, {0.1f}, 10, count), RigErrorText(kRigBadDevice));
  EXPECT_EQ(rig.StartFloatCapture(48000, {0.1f}, 10, count), "");  // the second capture, lost
  app.ProcessPendingEvents();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rig.CapturesRendered(), 2u);
}

// The 16-bit path sees the same nonlinearity, in units of 32768.
TEST(RigFloatCapture, TheSixteenBitPathSeesTheNonlinearityToo) {
  testing::RigHarness harness(Options(DutModel::Wire(), {0.5}), 1);
  const std::vector<std::int16_t> recorded = harness.Capture({16384, -16384, 0}, 400);
  // In units of 32768 the input is 0.5, and 0.5 * 0.5² = 0.125 is 4096. The square is positive for
  // both signs, so the negative sample moves up as well, to -12288.
  EXPECT_EQ(recorded[384], 16384 + 4096);
  EXPECT_EQ(recorded[385], -16384 + 4096);
}

}  // namespace
}  // namespace quarvel::platform::simrig
