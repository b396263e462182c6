#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/fft.h"
#include "measure/headless_host.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "platform/portaudio/result_codes.h"
#include "tests/portaudio/jack_fixture.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::testing {
namespace {

using platform::kWaveOk;

// A main window that keeps the level readings and does nothing else.
class QuietHost : public measure::HeadlessHost {
 public:
  struct Levels {
    std::int32_t left, right;
  };
  void ShowLevels(std::int32_t left, std::int32_t right) override { levels.push_back({left, right}); }

  std::vector<Levels> levels;
};

class JackEngineTest : public JackBackendTest {
 protected:
  void TearDown() override {
    engine_.reset();
    JackBackendTest::TearDown();
  }

  // An engine on the JACK devices, prepared for measurement at 48000 Hz.
  void Make(std::int16_t order, bool atc, std::int32_t atcOffset = 0, std::int32_t amplitude = 16422) {
    measure::SetMlsOrder(order);
    measure::SetSampleRate(48000);
    measure::SetFftSize(4096);
    engine_ = std::make_unique<measure::MeasurementEngine>(*audio_, store_, dialogs_, app_, host_);
    measure::TMeasureSettings& settings = engine_->Settings();
    settings.InputDevice = jackInput_;
    settings.OutputDevice = jackOutput_;
    settings.AtcEnabled = atc;
    settings.AtcOffset = atcOffset;
    settings.OutputAmplitude = amplitude;
    engine_->PrepareMeasurement();
    ASSERT_TRUE(engine_->RunState().DevicesOpen);
  }

  // One "MLS ONLY" measurement; no box may come up (a sound error, a low level). A capture
  // spoilt by an xrun of the test's server (a loaded machine) is reported as such, and the
  // measurement is repeated, a few times at most.
  void Measure() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      dialogs_.shownMessages.clear();
      engine_->RunMlsOnly();
      ASSERT_TRUE(PumpUntil([&] { return !engine_->RunState().Running; }));
      ASSERT_TRUE(engine_->TimeData().DataValid);
      if (!SpoiltByXrun()) break;
      RecordProperty("xrun_repeats", attempt + 1);
    }
    for (const auto& shown : dialogs_.shownMessages) ADD_FAILURE() << shown.caption << ": " << shown.text;
    dialogs_.shownMessages.clear();
  }

  bool SpoiltByXrun() const {
    for (const auto& shown : dialogs_.shownMessages) {
      if (shown.caption == "Sound I/O Error" &&
          (shown.text == audio_->ErrorText(platform::portaudio::kInputOverflow) ||
           shown.text == audio_->ErrorText(platform::portaudio::kOutputUnderflow))) {
        return true;
      }
    }
    return false;
  }

  std::int32_t N() const { return engine_->TimeData().BlockSize; }

  // Pumps until `count` level readings in a row show `amplitude` on both channels.
  bool LevelsSettleAt(std::int32_t amplitude, std::size_t count) {
    std::size_t from = host_.levels.size();
    return PumpUntil([&] {
      for (std::size_t i = from; i < host_.levels.size(); ++i) {
        if (host_.levels[i].left != amplitude || host_.levels[i].right != amplitude) from = i + 1;
      }
      return host_.levels.size() >= from + count;
    });
  }

  FakeDialogs dialogs_;
  platform::MemorySettingsStore store_;
  QuietHost host_;
  std::unique_ptr<measure::MeasurementEngine> engine_;
};

TEST_F(JackEngineTest, TheImpulseSitsWhereTheLoopLatencyPutsIt) {
  Make(12, false);
  WireOutputTo({0});
  Measure();
  // The block is the second copy of the sequence as recorded: the loop's one period of lag
  // is the impulse's lag.
  EXPECT_EQ(engine_->TimeData().PeakPosition, SuiteJackServer().period() + 1);
  EXPECT_GT(engine_->TimeData().Peak, 0.9 * 16422);
}

TEST_F(JackEngineTest, TwentyMeasurementsWithoutTimeCorrectionPeakOnTheSameSample) {
  Make(12, false);
  WireOutputTo({0});
  std::vector<std::int32_t> positions;
  for (int i = 0; i < 20; ++i) {
    Measure();
    positions.push_back(engine_->TimeData().PeakPosition);
  }
  EXPECT_EQ(positions, std::vector<std::int32_t>(20, SuiteJackServer().period() + 1));
}

TEST_F(JackEngineTest, TimeCorrectionPutsTheDirectPathAtItsFixedLag) {
  struct Case { const char* mode; std::int32_t offset; std::int32_t expectedLag; };
  const std::int32_t l = (1 << 12) - 1;
  for (const Case c : {Case{"CORRECT TIME", 0, l - 1}, Case{"CORRECT DIRECT", -20, 19}}) {
    SCOPED_TRACE(c.mode);
    engine_.reset();
    Make(12, true, c.offset);
    WireOutputTo({0, 1});
    Measure();
    EXPECT_EQ(engine_->TimeData().PeakPosition - 1, c.expectedLag);
  }
}

TEST_F(JackEngineTest, AFilterInTheGraphIsMeasuredAsItsAnalyticResponse) {
  // RBJ peaking equaliser: +6 dB at 1 kHz, Q 1, at 48000 Hz.
  const double rate = 48000, a = std::pow(10.0, 6.0 / 40), w0 = 2 * M_PI * 1000 / rate;
  const double alpha = std::sin(w0) / 2, a0 = 1 + alpha / a;
  Biquad filter;
  filter.b0 = (1 + alpha * a) / a0;
  filter.b1 = -2 * std::cos(w0) / a0;
  filter.b2 = (1 - alpha * a) / a0;
  filter.a1 = -2 * std::cos(w0) / a0;
  filter.a2 = (1 - alpha / a) / a0;
  JackFilterClient dut(filter, 300);
  ASSERT_TRUE(dut.ok());

  constexpr std::int32_t kAmplitude = 3277;  // "-20 dB": the filter's gain cannot clip
  Make(16, true, 0, kAmplitude);
  const auto outs = patchbay_->Ports("Quarvel", true);
  const auto ins = patchbay_->Ports("Quarvel", false);
  ASSERT_EQ(ins.size(), 2u);
  for (const auto& port : outs) patchbay_->DisconnectAll(port);
  for (const auto& port : ins) patchbay_->DisconnectAll(port);
  // Our output to the reference input and through the device to the measurement input:
  // the direct path would land at lag L - 1 ("CORRECT TIME"), the device's delay after it.
  constexpr std::int32_t kDelay = 300;
  ASSERT_TRUE(patchbay_->Connect(outs[0], ins[0]));
  ASSERT_TRUE(patchbay_->Connect(outs[0], dut.input()));
  ASSERT_TRUE(patchbay_->Connect(dut.output(), ins[1]));
  ASSERT_TRUE(patchbay_->Settle());
  Measure();

  const std::int32_t l = N() - 1;
  const std::int32_t start = kDelay - 1;
  const auto& response = engine_->TimeData().ImpulseResponse;
  EXPECT_EQ(engine_->TimeData().PeakPosition, start + 1);
  // The response from the delay on, wrapping round: the filter's impulse response.
  constexpr int kFft = 32768;
  std::vector<double> window(kFft);
  for (int k = 0; k < kFft; ++k) window[static_cast<std::size_t>(k)] = response[static_cast<std::size_t>((k + start) % l)];
  dsp::PrepareFft(kFft);
  std::vector<dsp::TMagPhaseBin> bins(kFft / 2 + 1);
  dsp::FftMagPhase(window, bins);
  // An MLS of amplitude A shows a unit impulse as A (L + 1) / L.
  const double unit = kAmplitude * (l + 1.0) / l;
  int compared = 0;
  for (int k = 1; k <= kFft / 2; ++k) {
    const double hz = k * rate / kFft;
    if (hz < 50 || hz > 20000) continue;
    const double measured = 20 * std::log10(bins[static_cast<std::size_t>(k)].magnitude / unit);
    if (std::abs(measured - filter.GainDb(hz, rate)) > 0.1) {
      ADD_FAILURE() << hz << " Hz: measured " << measured << " dB, filter " << filter.GainDb(hz, rate) << " dB";
      break;
    }
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(std::floor(20000 * kFft / rate)) - static_cast<int>(std::ceil(50 * kFft / rate)) + 1);
}

TEST_F(JackEngineTest, LevelSetupReadingsFollowTheOutputLevelAndOkReopensForMeasurement) {
  Make(12, false);
  engine_->StartLevelSetup();
  ASSERT_TRUE(engine_->RunState().LevelSetupActive);
  WireOutputTo({0, 1});  // the level setup streams are new: route them again
  ASSERT_TRUE(LevelsSettleAt(16422, 4));

  engine_->ChooseOutputLevel(3277);  // reopens with new noise
  WireOutputTo({0, 1});
  ASSERT_TRUE(LevelsSettleAt(3277, 4));

  engine_->EndLevelSetup();
  ASSERT_TRUE(PumpUntil([&] { return !engine_->RunState().LevelSetupActive; }));
  ASSERT_TRUE(engine_->RunState().DevicesOpen);
  EXPECT_EQ(engine_->TimeData().RecordBuffer.size(), 2u * static_cast<std::size_t>(N()));
  for (const auto& shown : dialogs_.shownMessages) ADD_FAILURE() << shown.caption << ": " << shown.text;
  dialogs_.shownMessages.clear();
  WireOutputTo({0});
  Measure();
  EXPECT_EQ(engine_->TimeData().PeakPosition, SuiteJackServer().period() + 1);
}

}  // namespace
}  // namespace quarvel::testing
