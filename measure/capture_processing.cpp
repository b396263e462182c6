#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

#include "dsp/mls_correlation.h"
#include "dsp/mls_offset.h"
#include "measure/capture_blocks.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"

namespace quarvel::measure {
namespace {

constexpr double kLowestUsablePeak = 2.0;
// Parts of a capture's block whose levels are compared. The played period is steady noise,
// so every part of every capture of one average has nearly one level; a part more than 20 dB
// below the loudest of the average heard the device under test (or a route) go away.
constexpr std::size_t kLevelParts = 8;
constexpr double kUnevenRatio = 0.1;

std::uint8_t OrderOf(std::int32_t blockSize) {
  return static_cast<std::uint8_t>(std::countr_zero(static_cast<std::uint32_t>(blockSize)));
}

// The correlation leaves the last of the N elements alone; a loaded time file may have put a
// value there, and a measurement's last element is 0. Its constant offset of −Σh / L would be
// the response's floor (−96 dB at order 16) and take away its DC; the sum over the period
// gives it back.
void Correlate(std::uint8_t order, std::span<const double> in, std::span<double> out) {
  dsp::CorrelateMls(order, in, out);
  dsp::RestoreMlsOffset(out.first(out.size() - 1));
  out.back() = 0.0;
}

void CorrelateReference(std::uint8_t order, std::span<const std::int16_t> in, std::span<double> out) {
  dsp::CorrelateMlsSamples(order, in, out);
  out.back() = 0.0;
}

}  // namespace

bool MeasurementEngine::CheckInputLevel(double peak) {
  if (peak > kLowestUsablePeak) return true;
  dialogs_.ShowMessage("Check connections and Windowsmixer settings.", "Input Level not high enough",
                       platform::MessageIcon::Information, platform::MessageButtons::Ok);
  return false;
}

bool MeasurementEngine::StereoCapture() const {
  return data_.RecordBuffer.size() == 6 * static_cast<std::size_t>(data_.BlockSize);
}

void MeasurementEngine::ProcessCapture(platform::WaveHeader& header) {
  // A buffer handed back before it was full: the device stopped or was lost.
  const bool cutShort = header.bytesRecorded < header.bufferLength;
  if (run_.LevelSetupActive) {
    ProcessLevelCapture(cutShort);
    return;
  }
  if (!captureInFlight_) return;
  captureInFlight_ = false;
  ProcessMeasurementCapture(cutShort);
}

void MeasurementEngine::ProcessMeasurementCapture(bool cutShort) {
  // Stopped first: no capture may start behind the box of a failed stop.
  watchdog_->SetEnabled(false);
  if (!CheckSoundResult(audio_.StopInput())) return;
  // A recording cut short is no measurement: after Retry the same capture runs again, unless
  // the run was stopped meanwhile.
  if (cutShort) {
    if (run_.Running) STARTClick();
    return;
  }
  const auto n = static_cast<std::size_t>(data_.BlockSize);
  host_.ShowPeak(PeakMagnitude(data_.RecordBuffer, 0, StereoCapture() ? 2 : 1, 2 * n));
  if (AccumulateCapture()) {
    DiscardClippedCapture();
  } else if (UnevenAverage()) {
    DiscardUnevenAverage();
  } else if (++data_.CapturesDone != settings_.Averages) {
    STARTClick();
  } else {
    CompleteMeasurement();
  }
  host_.ShowAgainItem();
}

bool MeasurementEngine::AccumulateCapture() {
  const auto n = static_cast<std::size_t>(data_.BlockSize);
  std::span<std::int16_t> recording(data_.RecordBuffer);
  if (!StereoCapture()) return AccumulateBlockAt(n, 1);
  // The reference's peak gives the recording's lag behind the playback; the measurement
  // block starts that much later, so every capture has the same time origin. The playback's
  // first half runs one sample ahead of a period's start, so the peak sits one position
  // later than the lag it stands for; a silent reference (position 0) leaves the block at N.
  CompactLeftChannel(recording, n);
  CorrelateReference(OrderOf(data_.BlockSize), recording.first(n), data_.ImpulseResponse);
  const std::int32_t position = FindPeak(data_.ImpulseResponse).position;
  const std::int32_t shift = position == 0 ? 0 : position - 1;
  const auto start = static_cast<std::size_t>(data_.BlockSize + shift + settings_.AtcOffset);
  return AccumulateBlockAt(2 * start + 1, 2);
}

bool MeasurementEngine::AccumulateBlockAt(std::size_t first, std::size_t stride) {
  const TSegmentLevels levels = SegmentLevels(data_.RecordBuffer, first, stride, data_.Accumulator.size(), kLevelParts);
  const bool firstOfAverage = data_.CapturesDone == 0;
  averageLowest_ = firstOfAverage ? levels.lowest : std::min(averageLowest_, levels.lowest);
  averageHighest_ = firstOfAverage ? levels.highest : std::max(averageHighest_, levels.highest);
  return AccumulateBlock(data_.RecordBuffer, first, stride, data_.Accumulator);
}

bool MeasurementEngine::UnevenAverage() const {
  // One capture alone has nothing to be compared with; a level too low for a measurement at
  // all is told by the level check instead.
  return settings_.Averages > 1 && averageHighest_ > kLowestUsablePeak && averageLowest_ < kUnevenRatio * averageHighest_;
}

void MeasurementEngine::DiscardUnevenAverage() {
  dialogs_.ShowMessage(kUnevenAverageText, kUnevenAverageCaption, platform::MessageIcon::Error,
                       platform::MessageButtons::Ok);
  // Unlike a clipped capture the run ends here: measuring on would average the same fault.
  run_.ClearRequests();
  run_.Running = false;
  host_.SetRunCaption("RUN");
  data_.CapturesDone = 0;
  std::ranges::fill(data_.Accumulator, 0.0);
  host_.EnableSetupMenu(true);
}

void MeasurementEngine::DiscardClippedCapture() {
  dialogs_.ShowMessage("INPUT CLIPPING!! REDUCE LEVEL AND TRY AGAIN", "", platform::MessageIcon::Error,
                       platform::MessageButtons::Ok);
  run_.ClearRequests();
  SetRepeatUnstored(false);
  host_.EnableSetupMenu(true);
  std::ranges::fill(data_.Accumulator, 0.0);
}

void MeasurementEngine::CompleteMeasurement() {
  const auto averages = static_cast<double>(settings_.Averages);
  for (double& sum : data_.Accumulator) sum /= averages;
  if (settings_.ResetAverages) ChooseAveraging(1);
  std::span<double> response(data_.ImpulseResponse);
  Correlate(OrderOf(data_.BlockSize), data_.Accumulator, response);
  const TPeak peak = FindPeak(response.first(response.size() - 1));
  data_.Peak = peak.magnitude;
  data_.PeakPosition = peak.position;
  data_.LevelTooLow = !CheckInputLevel(data_.Peak);
  data_.DataValid = true;
  SetResponseRate(0);
  if (run_.WantTimeView) host_.RedrawTimeView();
  data_.CapturesDone = 0;
  host_.EnableSetupMenu(true);
  std::ranges::fill(data_.Accumulator, 0.0);
  if (run_.StopRequested) {
    run_.ClearRequests();
    run_.FreqWindowLive = run_.StopRequested = run_.RefreshRequested = false;
    host_.EnableSetupMenu(true);
  }
  switch (run_.RunMode) {
    case TRunMode::rmFft10: host_.N10ms100Hz1Click(); break;
    case TRunMode::rmFft20:
    case TRunMode::rmDirectElectric: host_.DEFAULT1Click(); break;
    case TRunMode::rmSmooth:
    case TRunMode::rmSpeakerInRoom: host_.SMOOTH2Click(); break;
    case TRunMode::rmMlsOnly:
    case TRunMode::rmDirect: break;
  }
  HandOffToWindows();
  if (settings_.RepeatRuns && run_.AnyRequest()) {
    if (!data_.LevelTooLow) run_.FreqWindowLive = true;
    repeatTimer_->SetEnabled(true);
  } else {
    run_.ClearRequests();
    run_.Running = false;
    // A stop during an average lets the average finish under a "STOP" caption; the run ends here.
    host_.SetRunCaption("RUN");
  }
}

void MeasurementEngine::HandOffToWindows() {
  // A refresh asks for this one measurement: left standing, it would make a later run's
  // window overwrite the old one instead of opening its own.
  bool refresh = std::exchange(run_.RefreshRequested, false);
  if (data_.LevelTooLow) return;
  auto refreshOr = [this, &refresh](void (MeasureHost::*open)()) {
    if (run_.FreqWindowLive || refresh) {
      host_.ComputeResponse();
      refresh = false;
    } else {
      (host_.*open)();
    }
  };
  if (run_.WantSmooth) refreshOr(&MeasureHost::OVERLAY1Click);
  if (run_.WantFft10 || run_.WantFft20 || run_.WantDirect) refreshOr(&MeasureHost::FFTClick);
  // A run mode without a frequency response ("MLS ONLY") still shows the new measurement in
  // the window that asked for it, on the analysis window as it stands.
  if (refresh) host_.ComputeResponse();
}

void MeasurementEngine::ProcessLevelCapture(bool cutShort) {
  run_.LevelSetupActive = !run_.LeaveLevelSetup;
  run_.LeaveLevelSetup = false;
  if (!run_.LevelSetupActive) {
    PrepareMeasurement();
    return;
  }
  if (cutShort) {
    LoseLevelSetup(audio_.StopInput());
    return;
  }
  const std::int32_t left = PeakMagnitude(data_.RecordBuffer, 0, 2, kLevelSetupFrames);
  const std::int32_t right = PeakMagnitude(data_.RecordBuffer, 1, 2, kLevelSetupFrames);
  const platform::WaveResult requeued = audio_.AddInputBuffer(inputHeader_);
  host_.ShowLevels(left, right);
  if (requeued != platform::kWaveOk) LoseLevelSetup(requeued);
}

void MeasurementEngine::LoseLevelSetup(platform::WaveResult reason) {
  // No buffer will come back to end it: level setup ends here, and its window with it.
  run_.LevelSetupActive = false;
  if (!CheckSoundResult(reason)) return;
  host_.CloseLevelSetupWindow();
  PrepareMeasurement();
}

}  // namespace quarvel::measure
