#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measure/headless_host.h"
#include "measure/measurement_engine.h"
#include "platform/jack/jack_wave_audio.h"
#include "platform/memory_settings_store.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::testing {

using platform::jack::JackRoute;

// JACK_DEFAULT_SERVER names `name` while this lives; the name before comes back after.
class DefaultServerScope {
 public:
  explicit DefaultServerScope(const std::string& name);
  ~DefaultServerScope();
  DefaultServerScope(const DefaultServerScope&) = delete;
  DefaultServerScope& operator=(const DefaultServerScope&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Routes in a fixed order, so that two lists compare as sets.
std::vector<JackRoute> Sorted(std::vector<JackRoute> routes);

// Whether a JACK client of this name is on the server JACK_DEFAULT_SERVER names.
bool ClientExists(const std::string& name);

// Pumps `app` until `done` holds; false after `limit` (a hang guard, not a speed check).
bool PumpUntil(FakeApplication& app, const std::function<bool()>& done,
               std::chrono::seconds limit = std::chrono::seconds(30));

// A main window that keeps the level readings of level setup.
class LevelHost : public measure::HeadlessHost {
 public:
  struct Levels {
    std::int32_t left, right;
  };
  void ShowLevels(std::int32_t left, std::int32_t right) override { levels.push_back({left, right}); }
  std::vector<Levels> levels;
};

// The JACK backend on the suite's server, the test's patchbay, and an engine on demand.
class JackNativeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An engine on the JACK devices, prepared for measurement at 48000 Hz.
  void MakeEngine(std::int16_t order, bool atc, std::int32_t amplitude = 16422);
  // One "MLS ONLY" measurement without any box; repeated (a few times at most) when an xrun
  // of the test's server, on a loaded machine, spoilt it and said so.
  void Measure();

  FakeApplication app_;
  FakeDialogs dialogs_;
  platform::MemorySettingsStore store_;
  LevelHost host_;
  std::unique_ptr<platform::jack::JackWaveAudio> audio_;
  std::unique_ptr<JackPatchbay> patchbay_;
  std::unique_ptr<measure::MeasurementEngine> engine_;
};

}  // namespace quarvel::testing
