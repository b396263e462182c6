#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "freqwindow/response_computation.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "platform/simrig/simulated_rig.h"
#include "tests/measure/fake_measure_host.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::freqwindow {
namespace {

using platform::simrig::DutModel;

const std::vector<double> kTaps = {0.61, -0.33, 0.147, 0.052, -0.0271};
constexpr std::int32_t kAmplitude = 16422;
constexpr std::uint32_t kLatency = 200;
constexpr std::uint16_t kRate = 48000;

// The impulse response of one "MLS ONLY" measurement of the FIR on the simulated rig,
// without time correction: tap k at sample index kLatency + k.
std::vector<double> MeasureFir(std::int16_t order) {
  measure::SetMlsOrder(order);
  measure::SetSampleRate(kRate);
  testing::FakeApplication app;
  testing::FakeDialogs dialogs;
  platform::MemorySettingsStore store;
  testing::FakeMeasureHost host;
  platform::simrig::SimulatedRigOptions options;
  options.model = DutModel::Fir(kTaps);
  options.latencies = {kLatency};
  options.latencyJitter = 0;
  options.noiseDbfs = platform::simrig::kNoNoise;
  options.pacing = platform::simrig::Pacing::Immediate;
  platform::simrig::SimulatedRig rig(app, options);
  measure::MeasurementEngine engine(rig, store, dialogs, app, host);
  engine.PrepareMeasurement();
  engine.RunMlsOnly();
  app.RunUntilIdle();
  EXPECT_TRUE(engine.TimeData().DataValid);
  return engine.TimeData().ImpulseResponse;
}

// The filter's own transfer function at bin b of a c-point transform whose sample 0 is
// sample index `origin` of the response, at the measurement's scale A (L + 1) / L.
std::complex<double> Filter(std::int16_t order, int bin, int size, std::int64_t origin) {
  const double l = double((std::int64_t{1} << order) - 1);
  std::complex<long double> sum = 0;
  for (std::size_t k = 0; k < kTaps.size(); ++k) {
    const long double angle = -2 * std::numbers::pi_v<long double> * bin *
                              static_cast<long double>(std::int64_t(kLatency + k) - origin) / size;
    sum += std::polar<long double>(kTaps[k], angle);
  }
  return std::complex<double>(sum) * (kAmplitude * (l + 1) / l);
}

// The complex error relative to the filter, at every bin and point: within 0.5 % (0.04 dB,
// 0.3°), the measurement's own error (the recording's rounding to whole samples, the zero
// sample after each played period, the correlation's offset). A window misplaced by one
// sample would be off by up to 200 %.
constexpr double kTolerance = 0.005;

double RelativeError(std::complex<double> got, std::complex<double> want) { return std::abs(got - want) / std::abs(want); }

TEST(RigResponse, LinearFirMeasurementIsTheFiltersTransferFunction) {
  const std::vector<double> response = MeasureFir(12);
  TResponseData doc(4096);
  ComputeResponse(doc, TAnalysisWindow{response, 1, 4097, false}, kRate);
  double worst = 0.0;
  for (int k = 1; k < 2048; ++k) {
    const std::complex<double> got = std::polar(doc.LinRaw[std::size_t(k)].magnitude, doc.LinRaw[std::size_t(k)].phase);
    worst = std::max(worst, RelativeError(got, Filter(12, k, 4096, 0)));
  }
  EXPECT_LT(worst, kTolerance);
}

TEST(RigResponse, SmoothFirMeasurementIsTheFiltersTransferFunction) {
  const std::vector<double> response = MeasureFir(16);
  TResponseData doc(32768);
  constexpr std::int32_t kCutLeft = kLatency - 20;  // as the SMOOTH window puts it
  ComputeResponse(doc, TAnalysisWindow{response, kCutLeft, kCutLeft + 32768, true}, kRate);
  double worst = 0.0;
  for (int i = 0; i < dsp::kMultiResPoints - 1; ++i) {
    const int size = i < 6 ? 32768 : 32768 >> ((i - 6) / 32);
    const int bin = i < 6 ? 26 + i : 32 + (i - 6) % 32;
    const dsp::TFreqPoint& p = doc.SmoothRaw[std::size_t(i)];
    EXPECT_DOUBLE_EQ(p.frequency, double(kRate) * bin / size) << i;
    worst = std::max(worst, RelativeError(std::polar(p.magnitude, p.phase), Filter(16, bin, size, kCutLeft)));
  }
  EXPECT_LT(worst, kTolerance);
}

}  // namespace
}  // namespace quarvel::freqwindow
