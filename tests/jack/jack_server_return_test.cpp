#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measure/headless_host.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/capture/capture_codes.h"
#include "platform/jack/jack_float_capture.h"
#include "platform/jack/jack_wave_audio.h"
#include "platform/memory_settings_store.h"
#include "tests/jack/jack_native_fixture.h"
#include "tests/portaudio/float_lag.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/jack_server.h"

namespace quarvel::testing {
namespace {

// Long enough that a server without real-time scheduling keeps up on a loaded machine.
constexpr int kPeriod = 1024;

// A private server under a name of the test's own, and an engine on it, measuring a loop of
// our own ports.
class JackServerReturnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(server_.error(), "");
    ASSERT_TRUE(audio_.Serving());
    ASSERT_EQ(audio_.ConnectExactly({{"out", "Quarvel:in_right"}}), "");
  }

  void MakeEngine(std::int16_t order) {
    measure::SetMlsOrder(order);
    measure::SetSampleRate(48000);
    measure::SetFftSize(4096);
    engine_ = std::make_unique<measure::MeasurementEngine>(audio_, store_, dialogs_, app_, host_);
    engine_->Settings().InputDevice = 0;
    engine_->Settings().OutputDevice = 0;
    engine_->PrepareMeasurement();
    ASSERT_TRUE(engine_->RunState().DevicesOpen);
  }

  bool Boxed(const std::string& text) const {
    return std::any_of(dialogs_.shownMessages.begin(), dialogs_.shownMessages.end(),
                       [&](const FakeDialogs::ShownMessage& m) { return m.caption == "Sound I/O Error" && m.text == text; });
  }
  FakeTimer& Watchdog() { return *app_.timers()[1]; }
  // The watchdog's tick, and what it started, to its end.
  void FireWatchdog() {
    Watchdog().Fire();
    app_.RunUntilIdle();
  }
  void ExpectTheLoopMeasured() {
    ASSERT_TRUE(PumpUntil(app_, [&] { return !engine_->RunState().Running; }));
    for (const auto& shown : dialogs_.shownMessages) ADD_FAILURE() << shown.caption << ": " << shown.text;
    ASSERT_TRUE(engine_->TimeData().DataValid);
    EXPECT_EQ(engine_->TimeData().PeakPosition, kPeriod + 1) << "the loop is wired again on the new server";
    EXPECT_EQ(audio_.Routes(), (std::vector<JackRoute>{{"out", "Quarvel:in_right"}, {"in_right", "Quarvel:out"}}));
  }

  JackServer server_{48000, kPeriod, "quarvel-return"};
  FakeApplication app_;
  FakeDialogs dialogs_;
  platform::MemorySettingsStore store_;
  LevelHost host_;
  platform::jack::JackWaveAudio audio_{app_};
  std::unique_ptr<measure::MeasurementEngine> engine_;
};

TEST_F(JackServerReturnTest, AKilledServerEndsTheCaptureAsLostAndOneThatComesBackMeasuresAgain) {
  MakeEngine(17);  // 2N frames: more than five seconds of capture to be killed in
  {
    JackPatchbay patchbay;
    ASSERT_TRUE(patchbay.ok());
    engine_->RunMlsOnly();
    ASSERT_TRUE(patchbay.Settle());  // the capture runs
  }
  server_.Kill();
  // The engine reports the lost device in its box before its watchdog would restart the
  // capture; the answer is Retry, and the process goes on.
  const std::string lost = audio_.ErrorText(platform::capture::kDeviceLost);
  ASSERT_TRUE(PumpUntil(app_, [&] { return Boxed(lost); },
                        std::chrono::seconds(measure::MeasurementEngine::kWatchdogInterval / 1000)));
  EXPECT_NE(lost.find("audio server ended"), std::string::npos) << lost;
  EXPECT_EQ(app_.terminations(), 0);
  // Retry measures again instead of taking the cut recording; with no server that capture
  // cannot start, and the box says so, not that a capture stopped.
  const std::string away = audio_.ErrorText(platform::jack::JackWaveAudio::kServerNotRunning);
  ASSERT_TRUE(PumpUntil(app_, [&] { return Boxed(away); }));
  EXPECT_EQ(away.find("during the capture"), std::string::npos) << away;
  EXPECT_FALSE(engine_->TimeData().DataValid) << "the cut recording is no measurement";
  EXPECT_TRUE(engine_->RunState().Running);
  // The watchdog tries on without a box while the server is away.
  dialogs_.shownMessages.clear();
  ASSERT_TRUE(Watchdog().Enabled());
  FireWatchdog();
  EXPECT_TRUE(dialogs_.shownMessages.empty());
  // A RUN while no server runs starts nothing and says why (the first RUN stops the run).
  engine_->RunMlsOnly();
  engine_->RunMlsOnly();
  app_.RunUntilIdle();
  EXPECT_TRUE(engine_->RunState().Running);
  EXPECT_TRUE(Boxed(away));
  dialogs_.shownMessages.clear();

  server_.Start();
  ASSERT_EQ(server_.error(), "");
  ASSERT_TRUE(Watchdog().Enabled());
  Watchdog().Fire();
  ExpectTheLoopMeasured();
}

TEST_F(JackServerReturnTest, AServerBackAtAnotherRateIsToldOnceWithItsRateAndWhatToDo) {
  MakeEngine(12);
  server_.Kill();
  server_.Start(44100);
  ASSERT_EQ(server_.error(), "");
  engine_->RunMlsOnly();
  app_.RunUntilIdle();
  ASSERT_EQ(dialogs_.shownMessages.size(), 1u);
  const std::string text = dialogs_.shownMessages[0].text;
  EXPECT_EQ(text, audio_.ErrorText(platform::jack::JackWaveAudio::kServerRateChanged));
  for (const char* part : {"runs at 44100 Hz now", "measures at 48000 Hz", "Restart the server at 48000 Hz",
                           "restart the program to measure at 44100 Hz"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in: " << text;
  }
  for (int tick = 0; tick < 3; ++tick) FireWatchdog();
  EXPECT_EQ(dialogs_.shownMessages.size(), 1u) << "the watchdog does not repeat the box";

  dialogs_.shownMessages.clear();
  server_.Kill();
  server_.Start(48000);
  ASSERT_EQ(server_.error(), "");
  Watchdog().Fire();
  ExpectTheLoopMeasured();
}

TEST_F(JackServerReturnTest, AServerThatEndsDuringLevelSetupIsToldAndTheNextRunMeasuresOnItsReturn) {
  MakeEngine(12);
  engine_->StartLevelSetup();
  ASSERT_TRUE(PumpUntil(app_, [&] { return host_.levels.size() >= 2; }));
  server_.Kill();
  const std::string lost = audio_.ErrorText(platform::capture::kDeviceLost);
  const std::string away = audio_.ErrorText(platform::jack::JackWaveAudio::kServerNotRunning);
  ASSERT_TRUE(PumpUntil(app_, [&] { return !dialogs_.shownMessages.empty(); }));
  app_.RunUntilIdle();
  ASSERT_EQ(dialogs_.shownMessages.size(), 1u);
  // Lost under a waiting buffer, or found gone when the next one was queued.
  EXPECT_TRUE(Boxed(lost) || Boxed(away)) << dialogs_.shownMessages[0].text;
  EXPECT_FALSE(engine_->RunState().LevelSetupActive);
  EXPECT_TRUE(engine_->RunState().DevicesOpen);
  const std::size_t levels = host_.levels.size();
  engine_->EndLevelSetup();  // the window's OK
  app_.RunUntilIdle();
  EXPECT_EQ(dialogs_.shownMessages.size(), 1u);
  EXPECT_EQ(host_.levels.size(), levels);

  dialogs_.shownMessages.clear();
  server_.Start();
  ASSERT_EQ(server_.error(), "");
  engine_->RunMlsOnly();
  ExpectTheLoopMeasured();
}

// The sweep's capture on a server stopped between two sweeps and started again.
TEST_F(JackServerReturnTest, AFloatCaptureAfterTheServerCameBackRecordsThroughTheRoutesLastSeen) {
  ASSERT_EQ(audio_.ConnectExactly({{"out", "Quarvel:in_left"}, {"out", "Quarvel:in_right"}}), "");
  platform::jack::JackFloatCapture capture(audio_, app_);
  const std::vector<float> played = FinePattern(8192);
  const auto sweep = [&]() -> platform::FloatCaptureResult {
    std::optional<platform::FloatCaptureResult> result;
    // A loaded machine may add an xrun of its own; a few tries find a clean capture.
    for (int attempt = 0; attempt < 5 && (!result || !result->error.empty()); ++attempt) {
      result.reset();
      const std::string error = capture.StartFloatCapture(48000, played, played.size() + 2 * kPeriod,
                                                          [&](platform::FloatCaptureResult r) { result = std::move(r); });
      if (!error.empty()) return {.recording = {}, .error = error};
      if (!PumpUntil(app_, [&] { return result.has_value(); })) return {.recording = {}, .error = "no capture came back"};
    }
    return *result;
  };
  ASSERT_EQ(sweep().error, "");
  {
    // Rewired by a patchbay that stays open while the program sweeps: the routes last seen
    // are those of the sweep after.
    JackPatchbay patchbay;
    ASSERT_TRUE(patchbay.ok());
    patchbay.DisconnectAll("Quarvel:in_left");
    ASSERT_TRUE(patchbay.Settle());
    ASSERT_EQ(sweep().error, "");
  }

  server_.Stop();
  ASSERT_TRUE(PumpUntil(app_, [&] { return audio_.Client() == nullptr || audio_.Client()->Gone(); }));
  EXPECT_TRUE(capture.SupportsFloatRate(48000)) << "the program's rate while the server is away";
  EXPECT_EQ(sweep().error, audio_.ErrorText(platform::jack::JackWaveAudio::kServerNotRunning));

  server_.Start();
  ASSERT_EQ(server_.error(), "");
  const platform::FloatCaptureResult again = sweep();
  ASSERT_EQ(again.error, "");
  EXPECT_EQ(LagOf(again.recording.right, played), kPeriod);
  EXPECT_EQ(LagOf(again.recording.left, played), -1) << "in_left stays as the patchbay left it";
  EXPECT_EQ(Sorted(audio_.Routes()), Sorted({{"in_right", "Quarvel:out"}, {"out", "Quarvel:in_right"}}));
}

}  // namespace
}  // namespace quarvel::testing
