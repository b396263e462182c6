/*
 * Checks each wave call against the open state, the prepared flag and a possible loss, then passes
 * it to the capture core, which holds the queued buffers. The backend's hooks are called at fixed
 * points between these steps, and a nonzero code from a check or a hook ends the call before the
 * core is told to go on. Input and output keep separate DeviceStates but share the one core, so a
 * loss seen there refuses both.
 */
#include "platform/capture/streaming_wave_audio.h"

#include <memory>
#include <utility>

#include "platform/capture/capture_codes.h"
#include "platform/capture/wave_checks.h"

namespace quarvel::platform::capture {

StreamingWaveAudio::StreamingWaveAudio(Application& app, std::chrono::milliseconds silenceLimit)
    : core_(app), delivery_(core_, silenceLimit) {}

unsigned StreamingWaveAudio::InputDeviceCount() { return DeviceCount(Direction::kInput); }
unsigned StreamingWaveAudio::OutputDeviceCount() { return DeviceCount(Direction::kOutput); }

std::string StreamingWaveAudio::InputDeviceName(unsigned device) { return DeviceName(Direction::kInput, device); }
std::string StreamingWaveAudio::OutputDeviceName(unsigned device) { return DeviceName(Direction::kOutput, device); }

WaveResult StreamingWaveAudio::QueryInputFormat(unsigned device, const WaveFormat& format) {
  return CheckFormat(Direction::kInput, device, format);
}

WaveResult StreamingWaveAudio::OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) {
  if (input_.open) return kAlreadyOpen;
  if (const WaveResult result = CheckFormat(Direction::kInput, device, format)) return result;
  // Set before Opened, so that the hook can read the device and format through input(); a failure
  // there undoes it below.
  input_ = {true, device, format};
  // Shared, because AddInputBuffer passes it to the core with each buffer; the resets here and in
  // CloseInput drop only this object's reference.
  handler_ = std::make_shared<const InputDoneHandler>(std::move(onDone));
  core_.SetInputStarted(false);
  if (const WaveResult result = Opened(Direction::kInput)) {
    input_.open = false;
    handler_.reset();
    return result;
  }
  return kWaveOk;
}

WaveResult StreamingWaveAudio::OpenOutput(unsigned device, const WaveFormat& format) {
  if (output_.open) return kAlreadyOpen;
  if (const WaveResult result = CheckFormat(Direction::kOutput, device, format)) return result;
  output_ = {true, device, format};
  // A freshly opened output is not paused, whatever the previous one was left in; a capture that
  // needs playback held back must call PauseOutput after opening.
  core_.SetOutputPaused(false);
  if (const WaveResult result = Opened(Direction::kOutput)) {
    output_.open = false;
    return result;
  }
  return kWaveOk;
}

WaveResult StreamingWaveAudio::CloseInput() {
  if (!input_.open) return kNotOpen;
  // The order matters: input stops first, then the buffer is reclaimed, and Closing runs while the
  // direction still counts as open, so the hook can still read its device and format.
  core_.SetInputStarted(false);
  core_.ReclaimInput();
  Closing(Direction::kInput);
  input_.open = false;
  handler_.reset();
  return kWaveOk;
}

WaveResult StreamingWaveAudio::CloseOutput() {
  if (!output_.open) return kNotOpen;
  core_.ResetOutput();
  Closing(Direction::kOutput);
  output_.open = false;
  return kWaveOk;
}

WaveResult StreamingWaveAudio::PrepareHeader(const DeviceState& state, WaveHeader& header) const {
  if (!state.open) return kNotOpen;
  // A buffer shorter than one frame is refused here: 3 bytes of 16-bit stereo, at 4 bytes a frame,
  // hold 0 whole frames.
  if (FramesOf(header, state.format) == 0) return kInvalidBuffer;
  header.flags |= kWaveHeaderPrepared;
  return kWaveOk;
}

WaveResult StreamingWaveAudio::PrepareInputHeader(WaveHeader& header) { return PrepareHeader(input_, header); }
WaveResult StreamingWaveAudio::PrepareOutputHeader(WaveHeader& header) { return PrepareHeader(output_, header); }

WaveResult StreamingWaveAudio::UnprepareInputHeader(WaveHeader& header) {
  if (!input_.open) return kNotOpen;
  // Reclaims only if this very header is queued, so unpreparing an idle one does not disturb a
  // capture running with another.
  if (core_.InputInFlight(header)) core_.ReclaimInput();
  header.flags &= ~kWaveHeaderPrepared;
  return kWaveOk;
}

WaveResult StreamingWaveAudio::UnprepareOutputHeader(WaveHeader& header) {
  if (!output_.open) return kNotOpen;
  // As for input, an idle header leaves the playback of another alone.
  if (core_.OutputInFlight(header)) core_.ResetOutput();
  header.flags &= ~kWaveHeaderPrepared;
  return kWaveOk;
}

WaveResult StreamingWaveAudio::RefuseWhileLost() const {
  // Where the backend revives a lost device itself, this lets the call through, and EnsureRunning
  // or BeforeQueueingInput gets its turn.
  return LossNeedsReopen() && core_.Lost() ? kDeviceLost : kWaveOk;
}

// The first failing check decides the code: closed, lost, unprepared, then too short. `frames` is
// written only once the first three have passed.
WaveResult StreamingWaveAudio::Queueable(const DeviceState& state, const WaveHeader& header,
                                         std::uint32_t& frames) const {
  if (!state.open) return kNotOpen;
  if (const WaveResult result = RefuseWhileLost()) return result;
  if ((header.flags & kWaveHeaderPrepared) == 0) return kUnprepared;
  frames = FramesOf(header, state.format);
  return frames == 0 ? kInvalidBuffer : kWaveOk;
}

WaveResult StreamingWaveAudio::AddInputBuffer(WaveHeader& header) {
  std::uint32_t frames = 0;
  if (const WaveResult result = Queueable(input_, header, frames)) return result;
  if (const WaveResult result = BeforeQueueingInput()) return result;
  return core_.QueueInput(header, frames, input_.format.channels, handler_);
}

WaveResult StreamingWaveAudio::StartInput() {
  if (!input_.open) return kNotOpen;
  if (const WaveResult result = RefuseWhileLost()) return result;
  // Before the input is marked started, so a stream that fails to run leaves the input stopped.
  if (const WaveResult result = EnsureRunning()) return result;
  core_.SetInputStarted(true);
  return kWaveOk;
}

WaveResult StreamingWaveAudio::StopInput() {
  if (!input_.open) return kNotOpen;
  // Input stops before the buffer is taken back, and the hook runs only after that; the error is
  // fetched last, when the capture is over.
  core_.SetInputStarted(false);
  core_.ReclaimInput();
  CaptureStopped();
  // A loss is reported once, by the stop that ends the capture it cut short; a second box at
  // the reopening that follows would only repeat it.
  return core_.TakeCaptureError();
}

WaveResult StreamingWaveAudio::WriteOutput(WaveHeader& header) {
  std::uint32_t frames = 0;
  if (const WaveResult result = Queueable(output_, header, frames)) return result;
  // Queued only once the streams run, so a failure here leaves the header with the caller. The
  // number of plays comes from the header: a loop count of 5 without both loop flags still plays
  // once.
  if (const WaveResult result = EnsureRunning()) return result;
  return core_.QueueOutput(header, frames, output_.format.channels, PlaysOf(header));
}

WaveResult StreamingWaveAudio::PauseOutput() {
  if (!output_.open) return kNotOpen;
  core_.SetOutputPaused(true);
  return kWaveOk;
}

WaveResult StreamingWaveAudio::RestartOutput() {
  if (!output_.open) return kNotOpen;
  // Resumed only after the streams run; on failure the paused state stays as it was.
  if (const WaveResult result = EnsureRunning()) return result;
  core_.SetOutputPaused(false);
  return kWaveOk;
}

WaveResult StreamingWaveAudio::ResetOutput() {
  if (!output_.open) return kNotOpen;
  // Needs no running stream and makes no loss check, so a written buffer can be dropped even after
  // the device is lost.
  core_.ResetOutput();
  return kWaveOk;
}

}  // namespace quarvel::platform::capture
