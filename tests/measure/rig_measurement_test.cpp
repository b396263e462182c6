#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/rounding.h"
#include "dsp/mls.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "platform/simrig/simulated_rig.h"
#include "tests/measure/fake_measure_host.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/pump_until.h"

namespace quarvel::testing {
namespace {

using platform::simrig::DutModel;
using platform::simrig::SimulatedRig;
using platform::simrig::SimulatedRigOptions;

// The block the engine plays, as the played-sample function P(t), and a direct-sum MLS
// correlation of a block at chosen lags with its constant offset taken out: the oracle for
// what the engine must compute.
class PlayedBlock {
 public:
  PlayedBlock(std::int16_t order, std::int32_t amplitude)
      : n_(std::size_t{1} << order), unit_(n_ - 1), amplitude_(amplitude) {
    dsp::GenerateMls(static_cast<std::uint8_t>(order), 1, unit_);
  }

  std::size_t n() const { return n_; }
  std::size_t l() const { return n_ - 1; }
  // Sample t of the playback: the sequence without a break over the 2N samples of the block,
  // a period starting at N; silence elsewhere.
  double P(std::ptrdiff_t t) const {
    if (t < 0 || t >= static_cast<std::ptrdiff_t>(2 * n_)) return 0.0;
    const auto period = static_cast<std::ptrdiff_t>(l());
    const auto phase = ((t - static_cast<std::ptrdiff_t>(n_)) % period + period) % period;
    return amplitude_ * static_cast<double>(unit_[static_cast<std::size_t>(phase)]);
  }
  // (1/L) sum over i < L of block[i] * unit[(i - lag) mod L].
  double Correlation(const std::vector<double>& block, std::size_t lag) const {
    long double sum = 0.0L;
    for (std::size_t i = 0; i < l(); ++i) sum += block[i] * unit_[(i + l() - lag) % l()];
    return static_cast<double>(sum / static_cast<long double>(l()));
  }
  // The correlation without its offset: a block y = g (*) A m has Correlation(k) =
  // ((L + 1) g[k] - sum g) / L and sum over i < L of y[i] = A sum g (the sequence sums to 1),
  // so g[k] = (L Correlation(k) + sum y) / (L + 1), in the units of A g.
  double Response(const std::vector<double>& block, std::size_t lag) const {
    long double sum = 0.0L;
    for (std::size_t i = 0; i < l(); ++i) sum += block[i];
    const auto length = static_cast<long double>(l());
    return static_cast<double>((length * Correlation(block, lag) + sum) / (length + 1.0L));
  }

 private:
  std::size_t n_;
  std::vector<std::int16_t> unit_;
  double amplitude_;
};

class RigTest : public ::testing::Test {
 protected:
  void Make(std::int16_t order, SimulatedRigOptions options,
            platform::simrig::Pacing pacing = platform::simrig::Pacing::Immediate) {
    measure::SetMlsOrder(order);
    measure::SetSampleRate(48000);
    measure::SetFftSize(4096);
    options.pacing = pacing;
    rig = std::make_unique<SimulatedRig>(app, std::move(options));
    engine = std::make_unique<measure::MeasurementEngine>(*rig, store, dialogs, app, host);
  }
  void Open() {
    engine->PrepareMeasurement();
    ASSERT_TRUE(engine->RunState().DevicesOpen);
  }
  // One "MLS ONLY" measurement, every capture of its average included.
  void Measure() {
    engine->RunMlsOnly();
    app.RunUntilIdle();
    ASSERT_FALSE(engine->RunState().Running);
    ASSERT_TRUE(engine->TimeData().DataValid);
  }
  const std::vector<double>& Response() const { return engine->TimeData().ImpulseResponse; }

  FakeApplication app;
  FakeDialogs dialogs;
  platform::MemorySettingsStore store;
  FakeMeasureHost host;
  std::unique_ptr<SimulatedRig> rig;
  std::unique_ptr<measure::MeasurementEngine> engine;
};

SimulatedRigOptions Quiet(DutModel model, std::vector<std::uint32_t> latencies) {
  SimulatedRigOptions options;
  options.model = std::move(model);
  options.latencies = std::move(latencies);
  options.latencyJitter = 0;
  options.noiseDbfs = platform::simrig::kNoNoise;
  return options;
}

enum class Correction { None, CorrectTime, CorrectDirect };

struct WireCase {
  std::int16_t order;
  Correction correction;
  std::int32_t amplitude;
};

class WireTest : public RigTest, public ::testing::WithParamInterface<WireCase> {};

// Without time correction the block is samples N ... 2N - 1, so the impulse sits at the
// latency; with it the block starts one sample (plus the offset) after the reference says
// the second period arrived: lag L - 1 for "CORRECT TIME", lag 19 for "CORRECT DIRECT".
TEST_P(WireTest, ImpulseLandsWhereTheTimeCorrectionPutsIt) {
  const WireCase c = GetParam();
  constexpr std::ptrdiff_t kLatency = 384;
  Make(c.order, Quiet(DutModel::Wire(), {kLatency}));
  engine->Settings().OutputAmplitude = c.amplitude;
  engine->Settings().AtcEnabled = c.correction != Correction::None;
  engine->Settings().AtcOffset = c.correction == Correction::CorrectDirect ? -20 : 0;
  Open();
  Measure();

  const PlayedBlock played(c.order, c.amplitude);
  const std::size_t n = played.n();
  std::vector<double> block(n);
  std::size_t expectedLag = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto t = static_cast<std::ptrdiff_t>(i);
    switch (c.correction) {
      case Correction::None: block[i] = played.P(static_cast<std::ptrdiff_t>(n) + t - kLatency); break;
      case Correction::CorrectTime: block[i] = played.P(static_cast<std::ptrdiff_t>(n) + 1 + t); break;
      case Correction::CorrectDirect: block[i] = played.P(static_cast<std::ptrdiff_t>(n) + 1 - 20 + t); break;
    }
  }
  switch (c.correction) {
    case Correction::None: expectedLag = kLatency; break;
    case Correction::CorrectTime: expectedLag = n - 2; break;
    case Correction::CorrectDirect: expectedLag = 19; break;
  }
  EXPECT_EQ(engine->TimeData().PeakPosition, static_cast<std::int32_t>(expectedLag) + 1);
  for (std::size_t lag : {expectedLag, (expectedLag + 1) % (n - 1), (expectedLag + n - 2) % (n - 1)}) {
    SCOPED_TRACE(lag);
    EXPECT_NEAR(Response()[lag], played.Response(block, lag), 1e-9 * c.amplitude);
  }
  // A wire has no floor: every other lag is 0, not the correlation's -A / L.
  EXPECT_NEAR(Response()[(expectedLag + n / 2) % (n - 1)], 0.0, 1e-9 * c.amplitude);
  // Every block is a clean period, whatever the lag: a wire gives the full amplitude.
  EXPECT_NEAR(engine->TimeData().Peak, c.amplitude, 1e-9 * c.amplitude);
  EXPECT_EQ(Response()[n - 1], 0.0);
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

std::vector<WireCase> AllWireCases() {
  const std::int32_t amplitudes[] = {23197, 16422, 10362, 3277, 16422, 23197};
  std::vector<WireCase> cases;
  for (std::int16_t order = 12; order <= 17; ++order) {
    for (Correction correction : {Correction::None, Correction::CorrectTime, Correction::CorrectDirect}) {
      cases.push_back({order, correction, amplitudes[order - 12]});
    }
  }
  return cases;
}

void PrintTo(const WireCase& c, std::ostream* os) {
  static const char* const kNames[] = {"NoCorrection", "CorrectTime", "CorrectDirect"};
  *os << "Order" << c.order << kNames[static_cast<int>(c.correction)];
}

INSTANTIATE_TEST_SUITE_P(OrdersAndModes, WireTest, ::testing::ValuesIn(AllWireCases()),
                         ::testing::PrintToStringParamName());

struct FirCase {
  std::int16_t order;
};
void PrintTo(const FirCase& c, std::ostream* os) { *os << "Order" << c.order; }

class FirTest : public RigTest, public ::testing::WithParamInterface<FirCase> {};

TEST_P(FirTest, FilterIsRecoveredToWithinRounding) {
  const std::int16_t order = GetParam().order;
  const std::vector<double> taps = {0.61, -0.33, 0.147, 0.052, -0.0271};
  constexpr std::int32_t kAmplitude = 16422;
  constexpr std::ptrdiff_t kLatency = 200;
  Make(order, Quiet(DutModel::Fir(taps), {kLatency}));
  engine->Settings().AtcEnabled = true;
  Open();
  Measure();

  // The rig's recording of the measurement channel, rounded as it rounds.
  const PlayedBlock played(order, kAmplitude);
  const std::size_t n = played.n();
  const std::size_t l = n - 1;
  std::vector<double> block(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto frame = static_cast<std::ptrdiff_t>(n + 1 + i) + kLatency;
    double y = 0.0;
    for (std::size_t k = 0; k < taps.size(); ++k) y += taps[k] * played.P(frame - kLatency - static_cast<std::ptrdiff_t>(k));
    block[i] = static_cast<double>(common::RoundHalfEven(y));
  }
  // Tap k lands at lag k - 1 under "CORRECT TIME". The block is a clean period of the
  // filtered sequence, so the response is A h[k], up to the recording's rounding: at most half
  // a step in the correlation and half a step in the restored sum.
  for (std::size_t k = 0; k < taps.size(); ++k) {
    SCOPED_TRACE(k);
    const std::size_t lag = (k + l - 1) % l;
    EXPECT_NEAR(Response()[lag], played.Response(block, lag), 1e-9 * kAmplitude);
    EXPECT_NEAR(Response()[lag], kAmplitude * taps[k], 1.0);
  }
  // Past the taps the floor is the rounding's, not the offset -A sum h / L (-1.7 at order 12).
  for (std::size_t lag : {std::size_t{10}, l / 2}) {
    SCOPED_TRACE(lag);
    EXPECT_NEAR(Response()[lag], played.Response(block, lag), 1e-9 * kAmplitude);
    EXPECT_NEAR(Response()[lag], 0.0, 1.0);
  }
  EXPECT_EQ(engine->TimeData().PeakPosition, static_cast<std::int32_t>(l));  // tap 0 is the largest
}

INSTANTIATE_TEST_SUITE_P(Orders, FirTest, ::testing::Values(FirCase{12}, FirCase{14}, FirCase{17}),
                         ::testing::PrintToStringParamName());

TEST_F(RigTest, AveragingLowersTheNoiseFloorThreeDecibelsPerDoubling) {
  constexpr std::int16_t kOrder = 12;
  constexpr double kNoiseDbfs = -40.0;
  Make(kOrder, Quiet(DutModel::Wire(), {300}));
  Open();
  Measure();
  const std::vector<double> clean = Response();

  // White noise of RMS sigma on every sample leaves sigma / sqrt(Averages * L) on every lag,
  // apart from the noise's own mean over the period, which the response keeps as its DC.
  const double sigma = 32768.0 * std::pow(10.0, kNoiseDbfs / 20.0);
  const double l = static_cast<double>((1 << kOrder) - 1);
  double previousDb = 0.0;
  for (std::int32_t averages = 1; averages <= 32; averages *= 2) {
    SCOPED_TRACE(averages);
    SimulatedRigOptions noisy = Quiet(DutModel::Wire(), {300});
    noisy.noiseDbfs = kNoiseDbfs;
    noisy.seed = static_cast<std::uint64_t>(averages);
    noisy.pacing = platform::simrig::Pacing::Immediate;
    rig->SetOptions(noisy);
    engine->ChooseAveraging(averages);
    Measure();
    long double mean = 0.0L;
    for (std::size_t i = 0; i + 1 < clean.size(); ++i) mean += Response()[i] - clean[i];
    mean /= static_cast<long double>(clean.size() - 1);
    long double power = 0.0L;
    for (std::size_t i = 0; i + 1 < clean.size(); ++i) {
      const long double d = Response()[i] - clean[i] - mean;
      power += d * d;
    }
    const double rms = std::sqrt(static_cast<double>(power / static_cast<long double>(clean.size() - 1)));
    const double floorDb = 20.0 * std::log10(rms);
    EXPECT_NEAR(rms, sigma / std::sqrt(averages * l), 0.1 * sigma / std::sqrt(averages * l));
    if (averages > 1) {
      EXPECT_NEAR(previousDb - floorDb, 3.01, 0.5);
    }
    previousDb = floorDb;
  }
}

struct OriginCase {
  std::int32_t offset;
  std::int32_t expectedPosition;  // order 12
};
void PrintTo(const OriginCase& c, std::ostream* os) { *os << (c.offset == 0 ? "CorrectTime" : "CorrectDirect"); }

class TimeOriginTest : public RigTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(TimeOriginTest, StaysPutWhileTheLatencyChangesBetweenCaptures) {
  const OriginCase c = GetParam();
  SimulatedRigOptions options = Quiet(DutModel::GainDelay(0.5, 3), {100, 1900, 37, 2500, 640});
  options.latencyJitter = 128;
  Make(12, options);
  engine->Settings().AtcEnabled = true;
  engine->Settings().AtcOffset = c.offset;
  engine->ChooseAveraging(4);
  Open();
  Measure();
  const std::vector<double> first = Response();
  Measure();
  EXPECT_EQ(rig->CapturesRendered(), 8u);
  EXPECT_EQ(engine->TimeData().PeakPosition, c.expectedPosition);
  // Every capture of both averages is aligned alike, so the two responses are one.
  EXPECT_EQ(Response(), first);
  EXPECT_NEAR(engine->TimeData().Peak, 0.5 * 16422, 0.5 * 16422 * 25.0 / 4095.0);
}

// The device under test adds 3 samples: lag 2 ("CORRECT TIME"), lag 22 ("CORRECT DIRECT").
INSTANTIATE_TEST_SUITE_P(Offsets, TimeOriginTest, ::testing::Values(OriginCase{0, 3}, OriginCase{-20, 23}),
                         ::testing::PrintToStringParamName());

TEST_F(RigTest, WithoutTimeCorrectionTheImpulseFollowsTheLatency) {
  Make(12, Quiet(DutModel::Wire(), {100, 700}));
  Open();
  Measure();
  EXPECT_EQ(engine->TimeData().PeakPosition, 101);
  Measure();
  EXPECT_EQ(engine->TimeData().PeakPosition, 701);
}

TEST_F(RigTest, WatchdogRestartsALostCapture) {
  SimulatedRigOptions options = Quiet(DutModel::Wire(), {50});
  options.lostCaptures = {1};
  Make(12, options);
  Open();
  engine->RunMlsOnly();
  app.RunUntilIdle();
  ASSERT_TRUE(engine->RunState().Running);
  ASSERT_FALSE(engine->TimeData().DataValid);
  FakeTimer* watchdog = nullptr;
  for (FakeTimer* timer : app.timers()) {
    if (timer == &engine->Watchdog()) watchdog = timer;
  }
  ASSERT_NE(watchdog, nullptr);
  ASSERT_TRUE(watchdog->Enabled());
  watchdog->Fire();
  app.RunUntilIdle();
  EXPECT_TRUE(engine->TimeData().DataValid);
  EXPECT_EQ(engine->TimeData().PeakPosition, 51);
  EXPECT_EQ(rig->CapturesRendered(), 2u);
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

// A device refuses to queue a buffer it still holds: the watchdog takes the stuck capture
// back before it starts it again, so the restart is no device error. Real-time pacing keeps
// the first capture in flight when the watchdog fires.
TEST_F(RigTest, WatchdogRestartsACaptureStillWithTheDevice) {
  Make(12, Quiet(DutModel::Wire(), {50}), platform::simrig::Pacing::RealTime);
  Open();
  engine->RunMlsOnly();
  app.RunUntilIdle();  // the capture starts and takes its audio's time
  FakeTimer* watchdog = nullptr;
  for (FakeTimer* timer : app.timers()) {
    if (timer == &engine->Watchdog()) watchdog = timer;
  }
  ASSERT_NE(watchdog, nullptr);
  watchdog->Fire();
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_TRUE(PumpUntil(app, [&] { return engine->TimeData().DataValid; }, std::chrono::seconds(30)));
  EXPECT_EQ(engine->TimeData().PeakPosition, 51);
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

TEST_F(RigTest, GainThatDrivesTheInputPastTheLimitIsReportedAsClipping) {
  Make(12, Quiet(DutModel::GainDelay(1.5, 0), {50}));
  engine->Settings().OutputAmplitude = 23197;
  Open();
  engine->RunMlsOnly();
  app.RunUntilIdle();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "INPUT CLIPPING!! REDUCE LEVEL AND TRY AGAIN");
  EXPECT_FALSE(engine->TimeData().DataValid);
}

TEST_F(RigTest, LevelSetupShowsBothChannelsUntilOk) {
  Make(12, Quiet(DutModel::GainDelay(0.25, 0), {50}));
  Open();
  engine->StartLevelSetup();
  app.RunUntilIdle(3);
  const auto levels = host.Starting("ShowLevels");
  ASSERT_FALSE(levels.empty());
  // The reference hears the noise at full output level, the measurement a quarter of it.
  EXPECT_EQ(levels.back(), "ShowLevels 16422 4106");
  engine->EndLevelSetup();
  app.RunUntilIdle();
  EXPECT_FALSE(engine->RunState().LevelSetupActive);
  Measure();
  EXPECT_EQ(engine->TimeData().PeakPosition, 51);
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

}  // namespace
}  // namespace quarvel::testing
