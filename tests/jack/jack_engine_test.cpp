#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/fft.h"
#include "tests/jack/jack_native_fixture.h"
#include "tests/portaudio/jack_environment.h"

namespace quarvel::testing {
namespace {

TEST_F(JackNativeTest, TwentyMeasurementsThroughALoopPeakOnOneSampleWithAndWithoutTimeCorrection) {
  const std::int32_t l = (1 << 12) - 1;
  struct Case {
    const char* name;
    bool atc;
    std::vector<JackRoute> routes;
    std::int32_t position;
  };
  const Case cases[] = {
      // A client that feeds itself hears its output one period later.
      {"without time correction", false, {{"out", "Quarvel:in_right"}}, SuiteJackServer().period() + 1},
      // The reference at its fixed place: "CORRECT TIME" puts the direct path at lag L - 1.
      {"with time correction", true, {{"out", "Quarvel:in_right"}, {"out", "Quarvel:in_left"}}, l},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.reset();
    ASSERT_EQ(audio_->ConnectExactly(c.routes), "");
    MakeEngine(12, c.atc);
    std::vector<std::int32_t> positions;
    for (int i = 0; i < 20; ++i) {
      Measure();
      positions.push_back(engine_->TimeData().PeakPosition);
    }
    EXPECT_EQ(positions, std::vector<std::int32_t>(20, c.position));
    EXPECT_GT(engine_->TimeData().Peak, 0.9 * 16422);
  }
}

TEST_F(JackNativeTest, UserRoutesSurviveTenSettingsChangesAndALevelSetup) {
  MakeEngine(12, false);
  // Made by the user after the program started, with a tool of their own.
  for (const auto& port : {"Quarvel:out", "Quarvel:in_left", "Quarvel:in_right"}) patchbay_->DisconnectAll(port);
  ASSERT_TRUE(patchbay_->Connect("Quarvel:out", "Quarvel:in_right"));
  ASSERT_TRUE(patchbay_->Connect("Quarvel:out", "system:playback_2"));
  ASSERT_TRUE(patchbay_->Connect("system:capture_2", "Quarvel:in_left"));
  const std::vector<JackRoute> user = Sorted(audio_->Routes());
  ASSERT_EQ(user.size(), 4u);

  const std::function<void()> changes[] = {
      [&] { engine_->ChooseMlsSize(13); },      [&] { engine_->ChooseOutputLevel(8231); },
      [&] { engine_->ToggleAtc(); },            [&] { engine_->ChooseSampleRate(48000); },
      [&] { engine_->ChooseMlsSize(14); },      [&] { engine_->ToggleAtc(); },
      [&] { engine_->ChooseOutputLevel(16422); }, [&] { engine_->ChooseMlsSize(12); },
      [&] { engine_->ChooseSampleRate(48000); }, [&] { engine_->ChooseOutputLevel(11626); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    changes[i]();
    ASSERT_TRUE(engine_->RunState().DevicesOpen);
    EXPECT_EQ(Sorted(audio_->Routes()), user);
  }
  engine_->StartLevelSetup();
  ASSERT_TRUE(engine_->RunState().LevelSetupActive);
  // The noise reaches the measurement input through the user's loop, the reference hears
  // the silent capture port.
  ASSERT_TRUE(PumpUntil(app_, [&] {
    return std::count_if(host_.levels.begin(), host_.levels.end(),
                         [](const LevelHost::Levels& l) { return l.left == 0 && l.right == 11626; }) >= 3;
  }));
  EXPECT_EQ(Sorted(audio_->Routes()), user);
  engine_->EndLevelSetup();
  ASSERT_TRUE(PumpUntil(app_, [&] { return !engine_->RunState().LevelSetupActive; }));
  ASSERT_TRUE(engine_->RunState().DevicesOpen);
  EXPECT_EQ(Sorted(audio_->Routes()), user);
  dialogs_.shownMessages.clear();
  Measure();
  EXPECT_EQ(engine_->TimeData().PeakPosition, SuiteJackServer().period() + 1) << "the routes carry the signal";
}

// RBJ peaking equaliser at 48000 Hz.
Biquad Peaking(double hz, double gainDb, double q) {
  const double a = std::pow(10.0, gainDb / 40), w0 = 2 * M_PI * hz / 48000, alpha = std::sin(w0) / (2 * q);
  const double a0 = 1 + alpha / a;
  Biquad f;
  f.b0 = (1 + alpha * a) / a0;
  f.b1 = -2 * std::cos(w0) / a0;
  f.b2 = (1 - alpha * a) / a0;
  f.a1 = f.b1;
  f.a2 = (1 - alpha / a) / a0;
  return f;
}

TEST_F(JackNativeTest, AFilterBetweenOutAndInRightIsMeasuredWithinATenthOfADecibel) {
  const Biquad filter = Peaking(1000, 6, 1);
  constexpr std::int32_t kDelay = 300;
  JackFilterClient dut(filter, kDelay);
  ASSERT_TRUE(dut.ok());
  ASSERT_EQ(audio_->ConnectExactly({{"out", "Quarvel:in_left"}, {"out", dut.input()}, {"in_right", dut.output()}}), "");
  constexpr std::int32_t kAmplitude = 3277;  // "-20 dB": the filter's gain cannot clip
  MakeEngine(16, true, kAmplitude);
  Measure();

  // With time correction the direct path lands at lag L - 1, so the device's delay lands
  // one sample before its delay, wrapping round.
  const std::int32_t l = engine_->TimeData().BlockSize - 1;
  const auto& response = engine_->TimeData().ImpulseResponse;
  EXPECT_EQ(engine_->TimeData().PeakPosition, kDelay);
  constexpr int kFft = 32768;
  std::vector<double> window(kFft);
  for (int k = 0; k < kFft; ++k) window[static_cast<std::size_t>(k)] = response[static_cast<std::size_t>((k + kDelay - 1) % l)];
  dsp::PrepareFft(kFft);
  std::vector<dsp::TMagPhaseBin> bins(kFft / 2 + 1);
  dsp::FftMagPhase(window, bins);
  const double unit = kAmplitude * (l + 1.0) / l;  // a unit impulse under an MLS of amplitude A
  double worst = 0;
  for (int k = 1; k <= kFft / 2; ++k) {
    const double hz = k * 48000.0 / kFft;
    if (hz < 50 || hz > 20000) continue;
    const double measured = 20 * std::log10(bins[static_cast<std::size_t>(k)].magnitude / unit);
    worst = std::max(worst, std::abs(measured - filter.GainDb(hz, 48000)));
  }
  EXPECT_LT(worst, 0.1) << "dB off the filter's analytic response between 50 Hz and 20 kHz";
}

// A device under test that is a JACK client of its own may restart: JACK drops its routes
// then. They are kept while it is away (and stored at the end of the program) and made again
// when it is back, whether the program looked while it was away or not.
TEST_F(JackNativeTest, RoutesToAPeerThatRestartsAreKeptWhileItIsAwayAndMadeAgainOnItsReturn) {
  auto dut = std::make_unique<JackFilterClient>(Biquad{}, 0);
  ASSERT_TRUE(dut->ok());
  const std::vector<JackRoute> routes = Sorted({{"out", dut->input()}, {"in_right", dut->output()}});
  ASSERT_EQ(audio_->ConnectExactly(routes), "");
  MakeEngine(12, false);
  Measure();
  const std::int32_t position = engine_->TimeData().PeakPosition;
  for (const bool looked : {true, false}) {
    SCOPED_TRACE(looked ? "looked while away" : "restarted between two looks");
    dut.reset();
    ASSERT_TRUE(patchbay_->Settle());
    if (looked) {
      EXPECT_TRUE(audio_->Routes().empty());
      audio_->SaveRoutes(store_);
      const auto stored = store_.ReadString(platform::jack::JackWaveAudio::kRoutesValue);
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(Sorted(platform::jack::DecodeRoutes(*stored)), routes) << "not the empty routing";
    }
    dut = std::make_unique<JackFilterClient>(Biquad{}, 0);
    ASSERT_TRUE(dut->ok());
    ASSERT_TRUE(patchbay_->Settle());
    Measure();
    EXPECT_EQ(engine_->TimeData().PeakPosition, position) << "measured through the peer again";
    EXPECT_GT(engine_->TimeData().Peak, 0.9 * 16422);
    EXPECT_EQ(Sorted(audio_->Routes()), routes);
  }
  // A route taken away while both of its ends stay is gone for good.
  patchbay_->DisconnectAll(dut->output());
  EXPECT_EQ(audio_->Routes(), (std::vector<JackRoute>{{"out", dut->input()}}));
}

}  // namespace
}  // namespace quarvel::testing
