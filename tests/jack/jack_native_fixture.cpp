/*
 * Brings up the JACK side of a test in SetUp, builds a measurement engine on it when MakeEngine is
 * called, and takes both down again in TearDown. Measure needs that engine and drives app_ until
 * the run has ended, then judges it by the boxes collected in dialogs_. The free functions help
 * tests choose a server, look for a client on it and compare routes.
 */
#include "tests/jack/jack_native_fixture.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "measure/process_values.h"
#include "platform/capture/capture_codes.h"
#include "tests/portaudio/jack_environment.h"
#include "tests/support/pump_until.h"

namespace quarvel::testing {

DefaultServerScope::DefaultServerScope(const std::string& name) {
  // Copied into a string because setenv may invalidate the pointer from getenv; an unset variable
  // leaves previous_ empty, so the destructor unsets it again.
  if (const char* now = std::getenv("JACK_DEFAULT_SERVER")) previous_ = now;
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
}

DefaultServerScope::~DefaultServerScope() {
  if (previous_) {
    setenv("JACK_DEFAULT_SERVER", previous_->c_str(), 1);
  } else {
    unsetenv("JACK_DEFAULT_SERVER");
  }
}

std::vector<JackRoute> Sorted(std::vector<JackRoute> routes) {
  std::sort(routes.begin(), routes.end(),
            [](const JackRoute& a, const JackRoute& b) { return std::tie(a.port, a.peer) < std::tie(b.port, b.peer); });
  return routes;
}

bool ClientExists(const std::string& name) {
  jack_status_t status{};
  // JackNoStartServer keeps the probe from launching a server of its own; with none running the
  // answer is false.
  jack_client_t* probe = jack_client_open("quarvel-client-probe", JackNoStartServer, &status);
  if (probe == nullptr) return false;
  char* uuid = jack_get_uuid_for_client_name(probe, name.c_str());
  const bool exists = uuid != nullptr;
  jack_free(uuid);
  jack_client_close(probe);
  return exists;
}

bool PumpUntil(FakeApplication& app, const std::function<bool()>& done, std::chrono::seconds limit) {
  // The cast selects the overload for platform::Application; without it this function would call
  // itself.
  return testing::PumpUntil(static_cast<platform::Application&>(app), done, limit);
}

void JackNativeTest::SetUp() {
  ASSERT_TRUE(SuiteJackServer().error().empty()) << SuiteJackServer().error();
  audio_ = std::make_unique<platform::jack::JackWaveAudio>(app_);
  ASSERT_TRUE(audio_->Serving());
  patchbay_ = std::make_unique<JackPatchbay>();
  ASSERT_TRUE(patchbay_->ok());
}

void JackNativeTest::TearDown() {
  // The engine was built on *audio_, so it goes first.
  engine_.reset();
  audio_.reset();
  patchbay_.reset();
  app_.RunUntilIdle();
}

void JackNativeTest::MakeEngine(std::int16_t order, bool atc, std::int32_t amplitude) {
  measure::SetMlsOrder(order);
  measure::SetSampleRate(48000);
  measure::SetFftSize(4096);
  engine_ = std::make_unique<measure::MeasurementEngine>(*audio_, store_, dialogs_, app_, host_);
  measure::TMeasureSettings& settings = engine_->Settings();
  settings.InputDevice = 0;
  settings.OutputDevice = 0;
  settings.AtcEnabled = atc;
  settings.OutputAmplitude = amplitude;
  engine_->PrepareMeasurement();
  ASSERT_TRUE(engine_->RunState().DevicesOpen);
}

void JackNativeTest::Measure() {
  const std::string xrun = audio_->ErrorText(platform::capture::kInputOverflow);
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Otherwise an xrun box from the last attempt would spoil this one too.
    dialogs_.shownMessages.clear();
    engine_->RunMlsOnly();
    ASSERT_TRUE(PumpUntil(app_, [&] { return !engine_->RunState().Running; }));
    ASSERT_TRUE(engine_->TimeData().DataValid);
    const bool spoilt = std::any_of(dialogs_.shownMessages.begin(), dialogs_.shownMessages.end(),
                                    [&](const FakeDialogs::ShownMessage& m) { return m.text == xrun; });
    if (!spoilt) break;
    RecordProperty("xrun_repeats", attempt + 1);
  }
  // One spoilt attempt and then a clean one leaves nothing here; a fifth spoilt attempt leaves its
  // xrun box, which fails the test.
  for (const auto& shown : dialogs_.shownMessages) ADD_FAILURE() << shown.caption << ": " << shown.text;
  dialogs_.shownMessages.clear();
}

}  // namespace quarvel::testing
