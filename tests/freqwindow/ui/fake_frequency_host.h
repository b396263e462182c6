/*
 * Stands in for the main window so that a frequency window can be tested without measuring. A test
 * sets the public fields, such as samples, cut and rates, and the window reads them through the
 * interface's getters. Colours and settings can be written back, so a test can inspect them after
 * the window has acted. Stop and refresh requests only raise counters and start nothing.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "common/color.h"
#include "freqwindow/frequency_window_host.h"
#include "platform/memory_settings_store.h"

namespace quarvel::testing {

// The main window as a frequency window sees it: an impulse response with its analysis
// window, the settings, the shared colours and a memory store; run control is counted.
class FakeFrequencyHost : public freqwindow::FrequencyWindowHost {
 public:
  FakeFrequencyHost() {
    colors[common::TDisplayColors::Background] = common::MakeColor(0, 0, 0);
    colors[common::TDisplayColors::Curve] = common::MakeColor(0, 255, 255);
    colors[common::TDisplayColors::Grid] = common::MakeColor(128, 128, 128);
    colors[common::TDisplayColors::Text] = common::MakeColor(255, 0, 0);
    colors[common::TDisplayColors::Phase] = common::MakeColor(255, 255, 0);
    colors[common::TDisplayColors::Overlay] = common::MakeColor(0, 0, 128);
    colors[common::TDisplayColors::Marker] = common::MakeColor(255, 0, 0);
  }

  // The read counter is mutable because this getter is const; a test compares counts to see that
  // one recomputation reads the window once.
  freqwindow::TAnalysisWindow GetAnalysisWindow() const override {
    ++analysisWindowReads;
    return {samples, cutLeft, cutRight, smooth};
  }
  std::uint32_t SampleRate() const override { return sampleRate; }
  std::int32_t FftSize() const override { return fftSize; }
  bool RepeatRuns() const override { return repeat; }
  void StopRun() override { ++stops; }
  // It reports success without touching repeat, so a test sets repeat itself.
  bool RefreshRun() override {
    ++refreshes;
    return true;
  }
  const common::TDisplayColors& DisplayColors() const override { return colors; }
  void SetOverlayColor(common::TColor color) override { colors[common::TDisplayColors::Overlay] = color; }
  std::vector<freqwindow::TDistortionPoint> SweepDistortion() const override { return distortion; }
  platform::SettingsStore& Settings() override { return store; }

  std::vector<freqwindow::TDistortionPoint> distortion;
  std::vector<double> samples = std::vector<double>(65536, 0.0);
  std::int32_t cutLeft = 1;
  std::int32_t cutRight = 442;
  bool smooth = false;
  std::uint32_t sampleRate = 44100;
  std::int32_t fftSize = 16384;
  bool repeat = false;
  common::TDisplayColors colors;
  platform::MemorySettingsStore store;
  mutable int analysisWindowReads = 0;
  int stops = 0;
  int refreshes = 0;
};

}  // namespace quarvel::testing
