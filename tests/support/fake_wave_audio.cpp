/*
 * Imitates a wave device that moves no sound by itself. Nearly every device call passes through
 * Record, which logs it and applies a failure scripted with Fail; state changes only if the call
 * succeeded. Input and output each hold one header pointer. A test plays the hardware by calling
 * CompleteCapture, which fills the queued input buffer and posts the notification, so the handler
 * runs when the application is pumped and not inside the call.
 */
#include "tests/support/fake_wave_audio.h"

#include <algorithm>
#include <cstring>

namespace quarvel::testing {

using platform::WaveHeader;
using platform::WaveResult;

std::string_view CallName(FakeWaveAudio::Call call) {
  using C = FakeWaveAudio::Call;
  switch (call) {
    case C::QueryInputFormat: return "QueryInputFormat";
    case C::OpenInput: return "OpenInput";
    case C::OpenOutput: return "OpenOutput";
    case C::CloseInput: return "CloseInput";
    case C::CloseOutput: return "CloseOutput";
    case C::PrepareInputHeader: return "PrepareInputHeader";
    case C::UnprepareInputHeader: return "UnprepareInputHeader";
    case C::PrepareOutputHeader: return "PrepareOutputHeader";
    case C::UnprepareOutputHeader: return "UnprepareOutputHeader";
    case C::AddInputBuffer: return "AddInputBuffer";
    case C::StartInput: return "StartInput";
    case C::StopInput: return "StopInput";
    case C::WriteOutput: return "WriteOutput";
    case C::PauseOutput: return "PauseOutput";
    case C::RestartOutput: return "RestartOutput";
    case C::ResetOutput: return "ResetOutput";
  }
  return "?";
}

// GoogleTest finds this overload by argument-dependent lookup and prints call names in failed
// assertions.
void PrintTo(FakeWaveAudio::Call call, std::ostream* os) { *os << CallName(call); }

// `occurrence` counts from now, with 1 meaning the next such call: after two StartInput calls,
// occurrence 1 is stored under ordinal 3. Values below 1 name calls already made and never take
// effect.
void FakeWaveAudio::Fail(Call call, WaveResult code, int occurrence) {
  failures_[{call, seen_[call] + occurrence}] = code;
}

WaveResult FakeWaveAudio::Record(RecordedCall call) {
  // The count advances before the lookup, so the first call of a kind has ordinal 1, matching the
  // keys Fail stores.
  const int ordinal = ++seen_[call.call];
  const auto failure = failures_.find({call.call, ordinal});
  if (failure != failures_.end()) {
    call.result = failure->second;
    // A scripted failure is used up by the call it hits; a retry succeeds unless it was scripted
    // as well.
    failures_.erase(failure);
  }
  // Logged after the lookup, so the entry carries the scripted result.
  calls_.push_back(call);
  return call.result;
}

std::vector<FakeWaveAudio::Call> FakeWaveAudio::CallSequence() const {
  std::vector<Call> sequence;
  sequence.reserve(calls_.size());
  for (const RecordedCall& call : calls_) sequence.push_back(call.call);
  return sequence;
}

int FakeWaveAudio::CountOf(Call call) const {
  // Calls that failed are counted too.
  return static_cast<int>(std::ranges::count(calls_, call, &RecordedCall::call));
}

std::string FakeWaveAudio::InputDeviceName(unsigned device) {
  return device < inputNames.size() ? inputNames[device] : std::string();
}

std::string FakeWaveAudio::OutputDeviceName(unsigned device) {
  return device < outputNames.size() ? outputNames[device] : std::string();
}

WaveResult FakeWaveAudio::QueryInputFormat(unsigned device, const platform::WaveFormat& format) {
  const WaveResult result = Record({Call::QueryInputFormat, platform::kWaveOk, device, format, {}});
  if (result != platform::kWaveOk) return result;
  // The rate is tested after logging, so a rejected rate appears in the log with kWaveOk although
  // the caller gets 32.
  return rejectedInputRates.contains(format.samplesPerSec) ? WaveResult{32} : platform::kWaveOk;
}

WaveResult FakeWaveAudio::OpenInput(unsigned device, const platform::WaveFormat& format, InputDoneHandler onDone) {
  const WaveResult result = Record({Call::OpenInput, platform::kWaveOk, device, format, {}});
  // After a scripted failure the device stays as it was, and the handler is not stored.
  if (result != platform::kWaveOk) return result;
  inputOpen_ = true;
  inputFormat_ = format;
  onDone_ = std::move(onDone);
  return result;
}

WaveResult FakeWaveAudio::OpenOutput(unsigned device, const platform::WaveFormat& format) {
  const WaveResult result = Record({Call::OpenOutput, platform::kWaveOk, device, format, {}});
  if (result != platform::kWaveOk) return result;
  outputOpen_ = true;
  outputFormat_ = format;
  return result;
}

WaveResult FakeWaveAudio::CloseInput() {
  const WaveResult result = Record({Call::CloseInput});
  if (result != platform::kWaveOk) return result;
  inputOpen_ = inputStarted_ = false;
  // A buffer still queued is dropped without a notification, unlike in StopInput.
  queuedInput_ = nullptr;
  onDone_ = nullptr;
  return result;
}

WaveResult FakeWaveAudio::CloseOutput() {
  const WaveResult result = Record({Call::CloseOutput});
  if (result != platform::kWaveOk) return result;
  outputOpen_ = outputPaused_ = false;
  writtenOutput_ = nullptr;
  return result;
}

// Preparing and unpreparing are logged and can be made to fail, but keep no state: AddInputBuffer
// and WriteOutput take a header either way.
WaveResult FakeWaveAudio::PrepareInputHeader(WaveHeader& header) {
  return Record({Call::PrepareInputHeader, platform::kWaveOk, 0, {}, header});
}

WaveResult FakeWaveAudio::UnprepareInputHeader(WaveHeader& header) {
  return Record({Call::UnprepareInputHeader, platform::kWaveOk, 0, {}, header});
}

WaveResult FakeWaveAudio::PrepareOutputHeader(WaveHeader& header) {
  return Record({Call::PrepareOutputHeader, platform::kWaveOk, 0, {}, header});
}

WaveResult FakeWaveAudio::UnprepareOutputHeader(WaveHeader& header) {
  return Record({Call::UnprepareOutputHeader, platform::kWaveOk, 0, {}, header});
}

WaveResult FakeWaveAudio::AddInputBuffer(WaveHeader& header) {
  const WaveResult result = Record({Call::AddInputBuffer, platform::kWaveOk, 0, {}, header});
  // The header's address is kept, so it must stay alive until it is completed or dropped. There is
  // one slot; a second buffer replaces the first.
  if (result == platform::kWaveOk) queuedInput_ = &header;
  return result;
}

WaveResult FakeWaveAudio::StartInput() {
  const WaveResult result = Record({Call::StartInput});
  if (result == platform::kWaveOk) inputStarted_ = true;
  return result;
}

WaveResult FakeWaveAudio::StopInput() {
  const WaveResult result = Record({Call::StopInput});
  if (result != platform::kWaveOk) return result;
  inputStarted_ = false;
  if (queuedInput_ != nullptr) {
    // Emptying the slot here keeps a later CompleteCapture or StopInput from handing the same
    // buffer back twice. It returns with 0 bytes because nothing was captured.
    WaveHeader& header = *std::exchange(queuedInput_, nullptr);
    header.bytesRecorded = 0;
    PostDone(header);
  }
  return result;
}

WaveResult FakeWaveAudio::WriteOutput(WaveHeader& header) {
  const WaveResult result = Record({Call::WriteOutput, platform::kWaveOk, 0, {}, header});
  if (result == platform::kWaveOk) writtenOutput_ = &header;
  return result;
}

WaveResult FakeWaveAudio::PauseOutput() {
  const WaveResult result = Record({Call::PauseOutput});
  if (result == platform::kWaveOk) outputPaused_ = true;
  return result;
}

WaveResult FakeWaveAudio::RestartOutput() {
  const WaveResult result = Record({Call::RestartOutput});
  if (result == platform::kWaveOk) outputPaused_ = false;
  return result;
}

WaveResult FakeWaveAudio::ResetOutput() {
  const WaveResult result = Record({Call::ResetOutput});
  // The header is forgotten without a notification, and OutputSamples is empty from then on.
  if (result == platform::kWaveOk) writtenOutput_ = nullptr;
  return result;
}

std::string FakeWaveAudio::ErrorText(WaveResult result) { return "fake error " + std::to_string(result); }

bool FakeWaveAudio::CompleteCapture(std::span<const std::int16_t> samples, bool partly) {
  // Without a queued buffer and started input nothing changes and the caller gets false.
  if (queuedInput_ == nullptr || !inputStarted_) return false;
  WaveHeader& header = *std::exchange(queuedInput_, nullptr);
  // Samples beyond the buffer are cut off: six samples are 12 bytes, of which an 8-byte buffer
  // takes the first 8.
  const std::size_t bytes = std::min<std::size_t>(header.bufferLength, samples.size_bytes());
  std::memcpy(header.data, samples.data(), bytes);
  // Two samples for an 8-byte buffer report 4 bytes if `partly` is set and 8 otherwise; in both
  // cases the second half keeps its old content.
  header.bytesRecorded = partly ? static_cast<std::uint32_t>(bytes) : header.bufferLength;
  PostDone(header);
  return true;
}

std::span<const std::int16_t> FakeWaveAudio::OutputSamples() const {
  if (writtenOutput_ == nullptr) return {};
  // The span looks straight into the caller's buffer, so it is valid only as long as that memory
  // is.
  return {reinterpret_cast<const std::int16_t*>(writtenOutput_->data), writtenOutput_->bufferLength / 2};
}

// The handler is copied when the work is posted, but whether the device is open is tested when it
// runs. The header is held by reference and must outlive the pump.
void FakeWaveAudio::PostDone(WaveHeader& header) {
  // A device closed before its notification is dispatched delivers nothing.
  app_.Post([this, &header, handler = onDone_] {
    if (handler && inputOpen_) handler(header);
  });
}

}  // namespace quarvel::testing
