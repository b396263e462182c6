#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "tests/measure/fake_measure_host.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/fake_wave_audio.h"

namespace quarvel::testing {

// The process-wide values as a fresh program has them; set before the engine reads them.
struct ProcessValuesAtStart {
  explicit ProcessValuesAtStart(std::int16_t order = 12) {
    measure::SetMlsOrder(order);
    measure::SetSampleRate(44100);
    measure::SetFftSize(4096);
  }
};

// Dialogs that run `whileOpen` as a box's own event loop would, before it is answered.
class OpenBoxDialogs : public FakeDialogs {
 public:
  platform::MessageResult ShowMessage(std::string_view text, std::string_view caption, platform::MessageIcon icon,
                                      platform::MessageButtons buttons) override {
    if (whileOpen) whileOpen();
    return FakeDialogs::ShowMessage(text, caption, icon, buttons);
  }
  std::function<void()> whileOpen;
};

// An engine on the scripted sound card, with the recordings a test needs built from what
// the engine plays.
class EngineTest : public ::testing::Test {
 protected:
  using Call = FakeWaveAudio::Call;
  // Sample of the recording at frame j: a function of the played block.
  using Channel = std::function<std::int32_t(std::ptrdiff_t frame)>;

  // Opens the devices as start-up does and forgets what that did.
  void Open();
  void Forget();

  // Output sample t of the written block; 0 before and after it.
  std::int32_t Out(std::ptrdiff_t t) const;
  // A recording of the prepared layout: `measurement` is the mono sample (or the right
  // channel) of frame j, `reference` the left channel with time correction.
  std::vector<std::int16_t> Recording(const Channel& measurement, const Channel& reference) const;
  // Both channels hear the output `latency` samples late.
  std::vector<std::int16_t> Wire(std::ptrdiff_t latency, double gain = 1.0) const;
  // Completes the queued capture with `recording` and pumps its notification.
  void Complete(const std::vector<std::int16_t>& recording);
  std::size_t N() const { return static_cast<std::size_t>(engine.TimeData().BlockSize); }
  FakeTimer& Fake(const platform::Timer& timer) const;

  ProcessValuesAtStart processValues;
  FakeApplication app;
  OpenBoxDialogs dialogs;
  platform::MemorySettingsStore store;
  FakeMeasureHost host;
  FakeWaveAudio audio{app};
  measure::MeasurementEngine engine{audio, store, dialogs, app, host};
};

}  // namespace quarvel::testing
