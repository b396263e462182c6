#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarvel::measure {

// Stereo frames of one level setup recording.
constexpr std::size_t kLevelSetupFrames = 4000;

// What the user chose in the SETUP and AVERAGING menus. MlsOrder, SampleRate and FftSize are
// not here: windows without a reference to the main window read them, so they are
// process-wide (measure/process_values.h), and one copy of each keeps them from drifting.
struct TMeasureSettings {
  std::int32_t Averages = 1;             // captures per measurement: 1, 2, 4, 8, 16, 32
  std::int32_t OutputAmplitude = 16422;  // peak of the played MLS samples (16-bit units)
  bool AtcEnabled = false;               // output wired back to the left input as reference
  std::int32_t AtcOffset = 0;            // samples: 0 "CORRECT TIME" or -20 "CORRECT DIRECT"
  bool RepeatRuns = false;
  bool ResetAverages = false;
  bool ShowWarnings = true;
  std::uint32_t InputDevice = 0;   // wave input device number
  std::uint32_t OutputDevice = 0;  // wave output device number
};

// The buffers and results of the measurement. Every preparation reallocates the buffers
// zero-filled; sizes are given for N = BlockSize = 2^MlsOrder.
struct TTimeData {
  std::int32_t BlockSize = 0;
  // N values, lag 0 first, in 16-bit sample units; after a measurement 0 ... N - 2 hold the
  // correlation and N - 1 is 0.
  std::vector<double> ImpulseResponse;
  double Peak = 0.3;               // largest magnitude of elements 0 ... N - 2
  std::int32_t PeakPosition = 0;   // 1-based position of the first element with that magnitude
  bool DataValid = false;          // ImpulseResponse holds a measurement or a loaded time file
  bool LevelTooLow = false;        // the last measurement's Peak was not above 2.0
  std::vector<double> Accumulator;  // N values: running sum of the current average
  std::int32_t CapturesDone = 0;
  // Measurement: 2N mono samples, or 3N stereo frames (left reference, right measurement)
  // with time correction. Level setup: 4000 stereo frames.
  std::vector<std::int16_t> RecordBuffer;
  // Measurement: 2N mono samples, two MLS periods each followed by one zero sample.
  // Level setup: 40000 noise samples.
  std::vector<std::int16_t> OutputBuffer;
};

enum class TRunMode : std::uint8_t {
  rmMlsOnly = 0,
  rmDirect = 1,
  rmFft10 = 2,
  rmFft20 = 3,
  rmSmooth = 4,
  rmSpeakerInRoom = 5,
  rmDirectElectric = 6,
};

// The flags that run control, capture processing and the sound card layer share.
struct TRunState {
  bool Running = false;  // a capture is queued or the next one is due
  TRunMode RunMode = TRunMode::rmMlsOnly;
  // The five requests: what to do when a measurement completes. Always cleared together.
  bool WantTimeView = false;
  bool WantFft10 = false;
  bool WantFft20 = false;
  bool WantDirect = false;
  bool WantSmooth = false;
  bool FreqWindowLive = false;    // refresh the open frequency window instead of opening one
  bool StopRequested = false;     // end the run after the current measurement
  bool RefreshRequested = false;  // the frequency window asked for one measurement into itself
  bool DevicesOpen = false;       // set by the first preparation, never cleared
  bool SkipSizeWarning = false;   // the next MLS size change does not ask
  bool LevelSetupActive = false;
  bool LeaveLevelSetup = false;   // level setup ends at the next filled input buffer

  void ClearRequests() { WantTimeView = WantFft10 = WantFft20 = WantDirect = WantSmooth = false; }
  bool AnyRequest() const { return WantTimeView || WantFft10 || WantFft20 || WantDirect || WantSmooth; }
};

}  // namespace quarvel::measure
