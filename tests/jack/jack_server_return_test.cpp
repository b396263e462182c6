#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "measure/headless_host.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/capture/capture_codes.h"
#include "platform/jack/jack_wave_audio.h"
#include "platform/memory_settings_store.h"
#include "tests/jack/jack_native_fixture.h"
#include "tests/jack/named_jack_server.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::testing {
namespace {

// Long enough that a server without real-time scheduling keeps up on a loaded machine.
constexpr int kPeriod = 1024;

TEST(JackServerReturnTest, AKilledServerEndsTheCaptureAsLostAndOneThatComesBackMeasuresAgain) {
  const std::string name = "quarvel-return-" + std::to_string(getpid());
  const DefaultServerScope useIt(name);
  NamedJackServer server(name, 48000, kPeriod);
  ASSERT_EQ(server.error(), "");

  FakeApplication app;
  FakeDialogs dialogs;
  platform::MemorySettingsStore store;
  measure::HeadlessHost host;
  platform::jack::JackWaveAudio audio(app);
  ASSERT_TRUE(audio.Serving());
  ASSERT_EQ(audio.ConnectExactly({{"out", "Quarvel:in_right"}}), "");
  measure::SetMlsOrder(17);  // 2N frames: more than five seconds of capture to be killed in
  measure::SetSampleRate(48000);
  measure::SetFftSize(4096);
  measure::MeasurementEngine engine(audio, store, dialogs, app, host);
  engine.Settings().InputDevice = 0;
  engine.Settings().OutputDevice = 0;
  engine.PrepareMeasurement();
  ASSERT_TRUE(engine.RunState().DevicesOpen);

  {
    JackPatchbay patchbay;
    ASSERT_TRUE(patchbay.ok());
    engine.RunMlsOnly();
    ASSERT_TRUE(patchbay.Settle());  // the capture runs
  }
  server.Kill();
  // The engine reports the lost device in its box before its watchdog would restart the
  // capture; the answer is Retry, and the process goes on.
  const std::string lost = audio.ErrorText(platform::capture::kDeviceLost);
  const auto boxed = [&] {
    return std::any_of(dialogs.shownMessages.begin(), dialogs.shownMessages.end(),
                       [&](const FakeDialogs::ShownMessage& m) { return m.caption == "Sound I/O Error" && m.text == lost; });
  };
  ASSERT_TRUE(PumpUntil(app, boxed, std::chrono::seconds(measure::MeasurementEngine::kWatchdogInterval / 1000)));
  EXPECT_NE(lost.find("audio server ended"), std::string::npos) << lost;
  EXPECT_EQ(app.terminations(), 0);
  ASSERT_TRUE(PumpUntil(app, [&] { return !engine.RunState().Running; }));

  // A RUN while no server runs starts nothing and says why; after Retry the watchdog tries again.
  dialogs.shownMessages.clear();
  engine.RunMlsOnly();
  app.RunUntilIdle();
  EXPECT_TRUE(engine.RunState().Running);
  EXPECT_TRUE(boxed());
  dialogs.shownMessages.clear();

  server.Start();
  ASSERT_EQ(server.error(), "");
  ASSERT_EQ(app.timers().size(), 2u);
  FakeTimer& watchdog = *app.timers()[1];
  ASSERT_TRUE(watchdog.Enabled());
  watchdog.Fire();
  ASSERT_TRUE(PumpUntil(app, [&] { return !engine.RunState().Running; }));
  for (const auto& shown : dialogs.shownMessages) ADD_FAILURE() << shown.caption << ": " << shown.text;
  ASSERT_TRUE(engine.TimeData().DataValid);
  EXPECT_EQ(engine.TimeData().PeakPosition, kPeriod + 1) << "the loop is wired again on the new server";
  EXPECT_EQ(audio.Routes(), (std::vector<platform::jack::JackRoute>{{"out", "Quarvel:in_right"}, {"in_right", "Quarvel:out"}}));
}

}  // namespace
}  // namespace quarvel::testing
