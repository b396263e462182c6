/*
 * Presents several audio backends as one, with their devices numbered in a single row. Opening a
 * device finds its backend and remembers it per direction; later calls for that direction are
 * forwarded there until a successful close, and are refused while nothing is open. Input and
 * output may be open at the same time only on the same backend. Failures are recorded with the
 * backend they came from, because the same number can mean different things in different backends
 * and the text has to come from the right one.
 */
#include "platform/combined_wave_audio.h"

namespace quarvel::platform {

CombinedWaveAudio::CombinedWaveAudio(std::vector<std::unique_ptr<WaveAudio>> backends)
    : backends_(std::move(backends)) {}

// Walks the backends and subtracts each one's count on the way: with 2 and 3 devices, number 3
// becomes device 1 of the second backend, and 5 is past the end. The counts are asked for anew at
// each call, so a number points at the same device only as long as they stay the same.
std::optional<CombinedWaveAudio::Located> CombinedWaveAudio::Locate(unsigned device, bool input) {
  for (std::size_t b = 0; b < backends_.size(); ++b) {
    const unsigned count = input ? backends_[b]->InputDeviceCount() : backends_[b]->OutputDeviceCount();
    if (device < count) return Located{b, device};
    device -= count;
  }
  return std::nullopt;
}

WaveResult CombinedWaveAudio::Noted(std::size_t backend, WaveResult result) {
  // A later failure with the same code replaces the earlier source, so ErrorText follows the
  // latest one.
  if (result != kWaveOk) lastSource_[result] = backend;
  return result;
}

template <typename Call>
WaveResult CombinedWaveAudio::OnInput(Call call) {
  // Without an open input there is no backend to ask, and nothing is recorded as the source.
  if (!input_) return kCombinedNotOpen;
  return Noted(*input_, call(*backends_[*input_]));
}

template <typename Call>
WaveResult CombinedWaveAudio::OnOutput(Call call) {
  if (!output_) return kCombinedNotOpen;
  return Noted(*output_, call(*backends_[*output_]));
}

unsigned CombinedWaveAudio::InputDeviceCount() {
  unsigned count = 0;
  for (auto& backend : backends_) count += backend->InputDeviceCount();
  return count;
}

unsigned CombinedWaveAudio::OutputDeviceCount() {
  unsigned count = 0;
  for (auto& backend : backends_) count += backend->OutputDeviceCount();
  return count;
}

std::string CombinedWaveAudio::InputDeviceName(unsigned device) {
  const auto at = Locate(device, true);
  return at ? backends_[at->backend]->InputDeviceName(at->device) : std::string();
}

std::string CombinedWaveAudio::OutputDeviceName(unsigned device) {
  const auto at = Locate(device, false);
  return at ? backends_[at->backend]->OutputDeviceName(at->device) : std::string();
}

WaveResult CombinedWaveAudio::QueryInputFormat(unsigned device, const WaveFormat& format) {
  const auto at = Locate(device, true);
  if (!at) return kCombinedBadDevice;
  return Noted(at->backend, backends_[at->backend]->QueryInputFormat(at->device, format));
}

WaveResult CombinedWaveAudio::OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) {
  if (input_) return kCombinedAlreadyOpen;
  const auto at = Locate(device, true);
  if (!at) return kCombinedBadDevice;
  // Checked before the backend is asked to open anything, so a refused open leaves the running
  // output as it was.
  if (output_ && *output_ != at->backend) return kCombinedMixedBackends;
  const WaveResult result = backends_[at->backend]->OpenInput(at->device, format, std::move(onDone));
  // Set only on success, so after a failed open another device or backend can be tried.
  if (result == kWaveOk) input_ = at->backend;
  return Noted(at->backend, result);
}

WaveResult CombinedWaveAudio::OpenOutput(unsigned device, const WaveFormat& format) {
  if (output_) return kCombinedAlreadyOpen;
  const auto at = Locate(device, false);
  if (!at) return kCombinedBadDevice;
  if (input_ && *input_ != at->backend) return kCombinedMixedBackends;
  const WaveResult result = backends_[at->backend]->OpenOutput(at->device, format);
  if (result == kWaveOk) output_ = at->backend;
  return Noted(at->backend, result);
}

WaveResult CombinedWaveAudio::CloseInput() {
  const WaveResult result = OnInput([](WaveAudio& a) { return a.CloseInput(); });
  // A failed close keeps the backend, so the close can be repeated and other calls still reach it.
  if (result == kWaveOk) input_.reset();
  return result;
}

WaveResult CombinedWaveAudio::CloseOutput() {
  const WaveResult result = OnOutput([](WaveAudio& a) { return a.CloseOutput(); });
  if (result == kWaveOk) output_.reset();
  return result;
}

WaveResult CombinedWaveAudio::PrepareInputHeader(WaveHeader& h) {
  return OnInput([&h](WaveAudio& a) { return a.PrepareInputHeader(h); });
}
WaveResult CombinedWaveAudio::UnprepareInputHeader(WaveHeader& h) {
  return OnInput([&h](WaveAudio& a) { return a.UnprepareInputHeader(h); });
}
WaveResult CombinedWaveAudio::PrepareOutputHeader(WaveHeader& h) {
  return OnOutput([&h](WaveAudio& a) { return a.PrepareOutputHeader(h); });
}
WaveResult CombinedWaveAudio::UnprepareOutputHeader(WaveHeader& h) {
  return OnOutput([&h](WaveAudio& a) { return a.UnprepareOutputHeader(h); });
}
WaveResult CombinedWaveAudio::AddInputBuffer(WaveHeader& h) {
  return OnInput([&h](WaveAudio& a) { return a.AddInputBuffer(h); });
}
WaveResult CombinedWaveAudio::StartInput() {
  return OnInput([](WaveAudio& a) { return a.StartInput(); });
}
WaveResult CombinedWaveAudio::StopInput() {
  return OnInput([](WaveAudio& a) { return a.StopInput(); });
}
WaveResult CombinedWaveAudio::WriteOutput(WaveHeader& h) {
  return OnOutput([&h](WaveAudio& a) { return a.WriteOutput(h); });
}
WaveResult CombinedWaveAudio::PauseOutput() {
  return OnOutput([](WaveAudio& a) { return a.PauseOutput(); });
}
WaveResult CombinedWaveAudio::RestartOutput() {
  return OnOutput([](WaveAudio& a) { return a.RestartOutput(); });
}
WaveResult CombinedWaveAudio::ResetOutput() {
  return OnOutput([](WaveAudio& a) { return a.ResetOutput(); });
}

std::string CombinedWaveAudio::ErrorText(WaveResult result) {
  switch (result) {
    case kCombinedBadDevice:
      return "There is no sound device with this number.";
    case kCombinedNotOpen:
      return "The sound device is not open.";
    case kCombinedAlreadyOpen:
      return "A sound device of this direction is already open.";
    case kCombinedMixedBackends:
      return "The input and the output device belong to different audio drivers and cannot run "
             "together; choose both from the same one.";
    default:
      break;
  }
  // Guards the indexing below, which needs at least one backend.
  if (backends_.empty()) return "Sound device error " + std::to_string(result) + ".";
  const auto source = lastSource_.find(result);
  // A code that was never recorded goes to the open input's backend, else the open output's, else
  // the first.
  const std::size_t backend = source != lastSource_.end() ? source->second : input_.value_or(output_.value_or(0));
  return backends_[backend]->ErrorText(result);
}

}  // namespace quarvel::platform
