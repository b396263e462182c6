#include <cstddef>

#include "dsp/fft.h"
#include "measure/measurement_engine.h"
#include "measure/playback_content.h"
#include "measure/process_values.h"

namespace quarvel::measure {
namespace {

constexpr std::size_t kLevelNoiseSamples = 40000;
constexpr std::uint32_t kLevelNoiseLoops = 65535;

template <typename T>
platform::WaveHeader HeaderFor(std::vector<T>& buffer, std::uint32_t flags, std::uint32_t loops) {
  platform::WaveHeader header;
  header.data = reinterpret_cast<std::uint8_t*>(buffer.data());
  header.bufferLength = static_cast<std::uint32_t>(buffer.size() * sizeof(T));
  header.flags = flags;
  header.loops = loops;
  return header;
}

}  // namespace

bool MeasurementEngine::CheckSoundResult(platform::WaveResult result) {
  if (result == platform::kWaveOk) return true;
  const std::string text = audio_.ErrorText(result);
  app_.Beep();
  if (dialogs_.ShowMessage(text, "Sound I/O Error", platform::MessageIcon::Information,
                           platform::MessageButtons::RetryCancel) == platform::MessageResult::Retry) {
    return true;
  }
  app_.Terminate();
  return false;
}

bool MeasurementEngine::CheckEach(std::initializer_list<std::function<platform::WaveResult()>> calls) {
  for (const auto& call : calls) {
    if (!CheckSoundResult(call())) return false;
  }
  return true;
}

bool MeasurementEngine::QueryInputRate(std::uint32_t rate) {
  return audio_.QueryInputFormat(settings_.InputDevice, platform::Pcm16Format(2, rate)) == platform::kWaveOk;
}

void MeasurementEngine::PrepareMeasurement() {
  data_.DataValid = false;
  captureInFlight_ = false;
  ++preparations_;
  // The reopening voids any capture in flight or due; no timer may start one of its own later.
  watchdog_->SetEnabled(false);
  repeatTimer_->SetEnabled(false);
  if (run_.DevicesOpen && !CloseDevices()) return;
  if (run_.LevelSetupActive) {
    PrepareForLevelSetup();
  } else {
    PrepareForMeasurement();
  }
}

bool MeasurementEngine::CloseDevices() {
  return CheckEach({[this] { return audio_.StopInput(); }, [this] { return audio_.PauseOutput(); },
                    [this] { return audio_.UnprepareInputHeader(inputHeader_); },
                    [this] { return audio_.UnprepareOutputHeader(outputHeader_); },
                    [this] { return audio_.CloseInput(); }, [this] { return audio_.CloseOutput(); }});
}

bool MeasurementEngine::OpenDevices() {
  auto onDone = [this, alive = std::weak_ptr<const bool>(alive_), preparation = preparations_](
                    platform::WaveHeader& header) {
    if (!alive.expired() && preparation == preparations_) ProcessCapture(header);
  };
  return CheckEach({[&] { return audio_.OpenInput(settings_.InputDevice, inputFormat_, onDone); },
                    [this] { return audio_.OpenOutput(settings_.OutputDevice, outputFormat_); }});
}

void MeasurementEngine::PrepareForMeasurement() {
  const std::int16_t order = GetMlsOrder();
  const std::uint16_t rate = GetSampleRate();
  const auto n = static_cast<std::size_t>(BlockSizeOf(order));
  data_.BlockSize = BlockSizeOf(order);
  // Every buffer gets the accumulator's five attempts and fatal box: the devices and the
  // processing would otherwise write through a missing one.
  if (!Allocate(data_.Accumulator, n)) return;
  const bool stereo = settings_.AtcEnabled;
  if (!Allocate(data_.RecordBuffer, stereo ? 6 * n : 2 * n)) return;
  inputHeader_ = HeaderFor(data_.RecordBuffer, 0, 0);
  inputFormat_ = platform::Pcm16Format(stereo ? 2 : 1, rate);
  outputFormat_ = platform::Pcm16Format(1, rate);
  if (!OpenDevices()) return;
  if (!Allocate(data_.OutputBuffer, 2 * n) || !Allocate(data_.ImpulseResponse, n)) return;
  SetResponseRate(0);
  dsp::PrepareFft(static_cast<std::uint16_t>(GetFftSize()));
  FillMlsBlock(order, settings_.OutputAmplitude, data_.OutputBuffer);
  outputHeader_ = HeaderFor(data_.OutputBuffer, 0, 0);
  FitAnalysisSpan();
  if (!CheckEach({[this] { return audio_.PrepareOutputHeader(outputHeader_); },
                  [this] { return audio_.PrepareInputHeader(inputHeader_); }})) {
    return;
  }
  run_.DevicesOpen = true;
}

void MeasurementEngine::FitAnalysisSpan() {
  TAnalysisSpan span = host_.AnalysisSpan();
  const std::int32_t fftSize = GetFftSize();
  if (span.CutRight - span.CutLeft > fftSize) span.CutRight = span.CutLeft + fftSize;
  host_.SetAnalysisSpan(span);
}

void MeasurementEngine::PrepareForLevelSetup() {
  const std::uint16_t rate = GetSampleRate();
  if (!Allocate(data_.RecordBuffer, 2 * kLevelSetupFrames)) return;
  inputHeader_ = HeaderFor(data_.RecordBuffer, 0, 0);
  inputFormat_ = platform::Pcm16Format(2, rate);
  outputFormat_ = platform::Pcm16Format(1, rate);
  if (!OpenDevices()) return;
  if (!Allocate(data_.OutputBuffer, kLevelNoiseSamples)) return;
  FillLevelNoise(settings_.OutputAmplitude, data_.OutputBuffer);
  outputHeader_ = HeaderFor(data_.OutputBuffer, platform::kWaveHeaderBeginLoop | platform::kWaveHeaderEndLoop,
                            kLevelNoiseLoops);
  CheckEach({[this] { return audio_.PrepareOutputHeader(outputHeader_); },
             [this] { return audio_.PrepareInputHeader(inputHeader_); },
             [this] { return audio_.WriteOutput(outputHeader_); }, [this] { return audio_.PauseOutput(); },
             [this] { return audio_.AddInputBuffer(inputHeader_); }, [this] { return audio_.StartInput(); },
             [this] { return audio_.RestartOutput(); }});
}

void MeasurementEngine::STARTClick() {
  // The devices loop level setup noise into level-sized buffers until level setup ends.
  if (run_.LevelSetupActive) return;
  if (settings_.RepeatRuns) host_.SetRunCaption("STOP");
  run_.StopRequested = false;
  run_.Running = true;
  host_.EnableSetupMenu(false);
  RestartWatchdog();
  // A late notification of a capture the watchdog gives up on must not count: it is restarted here.
  captureInFlight_ = false;
  app_.ProcessPendingEvents();
  captureInFlight_ = true;
  const platform::WaveResult result = QueueCapture();
  const bool failedAlike = watchdogRestart_ && result == lastStartFailure_;
  lastStartFailure_ = result;
  if (result == platform::kWaveOk) return;
  // A capture that did not start would record silence or never come back: no measurement,
  // and no watchdog restart behind the open box. After Retry the capture counts as started,
  // so the watchdog starts it again after its interval, as one whose notification never came;
  // it says nothing when it fails as the last attempt did (the user knows; a box every ten
  // seconds would only pile up).
  captureInFlight_ = false;
  watchdog_->SetEnabled(false);
  if (!failedAlike && !CheckSoundResult(result)) return;
  // Unchecked: whatever still fails is reported by the next attempt.
  audio_.StopInput();
  audio_.ResetOutput();
  RestartWatchdog();
}

void MeasurementEngine::RestartWatchdog() {
  // Stopped first, so that its interval begins now.
  watchdog_->SetEnabled(false);
  watchdog_->SetEnabled(true);
}

platform::WaveResult MeasurementEngine::QueueCapture() {
  platform::WaveResult result = audio_.AddInputBuffer(inputHeader_);
  if (result == platform::kWaveOk) result = audio_.WriteOutput(outputHeader_);
  if (result == platform::kWaveOk) result = audio_.PauseOutput();
  if (result == platform::kWaveOk) result = audio_.StartInput();
  if (result == platform::kWaveOk) result = audio_.RestartOutput();
  return result;
}

void MeasurementEngine::StartLevelSetup() {
  watchdog_->SetEnabled(false);
  run_.LevelSetupActive = true;
  // A new level setup before the previous one's handed-back buffer arrived must not end
  // with that buffer; the reopening makes the buffer stale anyway.
  run_.LeaveLevelSetup = false;
  PrepareMeasurement();
}

void MeasurementEngine::EndLevelSetup() {
  // Level setup the devices ended already: only its window is left.
  if (!run_.LevelSetupActive) {
    host_.CloseLevelSetupWindow();
    return;
  }
  if (!CheckEach({[this] { return audio_.StopInput(); }, [this] { return audio_.PauseOutput(); },
                  [this] { return audio_.ResetOutput(); }})) {
    return;
  }
  run_.LeaveLevelSetup = true;
  host_.CloseLevelSetupWindow();
}

}  // namespace quarvel::measure
