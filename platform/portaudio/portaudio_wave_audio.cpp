#include "platform/portaudio/portaudio_wave_audio.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include <pa_jack.h>
#include <portaudio.h>

#include "platform/capture/wave_checks.h"
#include "platform/portaudio/library_messages.h"
#include "platform/portaudio/result_codes.h"

namespace quarvel::platform::portaudio {
namespace {

// A running stream calls back every few milliseconds; this long without one while a capture
// waits means the device is gone. Well below the engine's 10-second watchdog.
constexpr std::chrono::milliseconds kSilenceLimit{3000};

// PortAudio opens a JACK client of its own when it initialises and keeps it until it ends.
// For that moment only, JACK 2's libjack is pointed at a server name that nobody serves and
// PipeWire's is told to open no client: PortAudio's JACK host API is then left out, without
// a client on the real server.
class JackServerHidden {
 public:
  explicit JackServerHidden(bool hide) {
    if (!hide) return;
    for (Variable& variable : variables_) {
      if (const char* value = std::getenv(variable.name)) variable.previous = value;
      setenv(variable.name, variable.hiding, 1);
    }
    hidden_ = true;
  }
  ~JackServerHidden() {
    if (!hidden_) return;
    for (const Variable& variable : variables_) {
      if (variable.previous) {
        setenv(variable.name, variable.previous->c_str(), 1);
      } else {
        unsetenv(variable.name);
      }
    }
  }
  JackServerHidden(const JackServerHidden&) = delete;
  JackServerHidden& operator=(const JackServerHidden&) = delete;

 private:
  struct Variable {
    const char* name;
    const char* hiding;
    std::optional<std::string> previous;
  };
  Variable variables_[2] = {{"JACK_DEFAULT_SERVER", "quarvel-portaudio-without-jack", {}},
                            {"PIPEWIRE_NOJACK", "1", {}}};
  bool hidden_ = false;
};

}  // namespace

PortAudioWaveAudio::PortAudioWaveAudio(Application& app, JackHost jack)
    : core_(app), delivery_(core_, kSilenceLimit) {
  SilenceHostLibraryMessages();
  PaJack_SetClientName("Quarvel");
  const JackServerHidden hidden(jack == JackHost::LeftOut);
  const PaError error = Pa_Initialize();
  initialized_ = error == paNoError;
  if (initialized_) {
    devices_ = ReadDeviceLists();
  } else {
    initError_ = Check(error);
  }
}

PortAudioWaveAudio::~PortAudioWaveAudio() {
  streams_.Close();
  if (initialized_ && !streams_.Abandoned()) Pa_Terminate();
}

unsigned PortAudioWaveAudio::InputDeviceCount() {
  return static_cast<unsigned>(devices_.inputs.size());
}

unsigned PortAudioWaveAudio::OutputDeviceCount() {
  return static_cast<unsigned>(devices_.outputs.size());
}

std::string PortAudioWaveAudio::InputDeviceName(unsigned device) {
  return device < devices_.inputs.size() ? devices_.inputs[device].name : std::string();
}

std::string PortAudioWaveAudio::OutputDeviceName(unsigned device) {
  return device < devices_.outputs.size() ? devices_.outputs[device].name : std::string();
}

WaveResult PortAudioWaveAudio::Resolve(const std::vector<DeviceEntry>& devices, unsigned device,
                                       const DeviceEntry*& entry) const {
  if (!initialized_) return initError_;
  if (devices.empty()) return kNoDevice;
  if (device >= devices.size()) return kBadDeviceId;
  entry = &devices[device];
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::FormatSupported(const DeviceEntry& device,
                                               const WaveFormat& format, bool input) {
  if (!capture::IsPcm16(format)) return kBadFormat;
  PaStreamParameters parameters{};
  parameters.device = device.paIndex;
  parameters.channelCount = format.channels;
  parameters.sampleFormat = device.nativeFloat ? paFloat32 : paInt16;
  parameters.suggestedLatency = device.suggestedLatency;
  return Check(Pa_IsFormatSupported(input ? &parameters : nullptr, input ? nullptr : &parameters,
                                    format.samplesPerSec));
}

WaveResult PortAudioWaveAudio::QueryInputFormat(unsigned device, const WaveFormat& format) {
  const DeviceEntry* entry = nullptr;
  if (const WaveResult result = Resolve(devices_.inputs, device, entry)) return result;
  return FormatSupported(*entry, format, true);
}

WaveResult PortAudioWaveAudio::OpenInput(unsigned device, const WaveFormat& format,
                                         InputDoneHandler onDone) {
  if (input_.open) return kAlreadyOpen;
  const DeviceEntry* entry = nullptr;
  if (const WaveResult result = Resolve(devices_.inputs, device, entry)) return result;
  if (const WaveResult result = FormatSupported(*entry, format, true)) return result;
  input_ = {true, entry, format};
  handler_ = std::make_shared<const InputDoneHandler>(std::move(onDone));
  core_.SetInputStarted(false);
  core_.SetInputSilent(entry->writesNoInput);
  if (output_.open) {
    if (const WaveResult result = EnsureStreams()) {
      input_.open = false;
      handler_.reset();
      return result;
    }
  }
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::OpenOutput(unsigned device, const WaveFormat& format) {
  if (output_.open) return kAlreadyOpen;
  const DeviceEntry* entry = nullptr;
  if (const WaveResult result = Resolve(devices_.outputs, device, entry)) return result;
  if (const WaveResult result = FormatSupported(*entry, format, false)) return result;
  output_ = {true, entry, format};
  core_.SetOutputPaused(false);
  if (input_.open) {
    if (const WaveResult result = EnsureStreams()) {
      output_.open = false;
      return result;
    }
  }
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::CloseInput() {
  if (!input_.open) return kNotOpen;
  core_.SetInputStarted(false);
  core_.ReclaimInput();
  streams_.Close();
  input_.open = false;
  handler_.reset();
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::CloseOutput() {
  if (!output_.open) return kNotOpen;
  core_.ResetOutput();
  streams_.Close();
  output_.open = false;
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::PrepareHeader(const Direction& direction,
                                             WaveHeader& header) const {
  if (!direction.open) return kNotOpen;
  if (header.data == nullptr || header.bufferLength < direction.format.blockAlign) {
    return kInvalidBuffer;
  }
  header.flags |= kWaveHeaderPrepared;
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::PrepareInputHeader(WaveHeader& header) {
  return PrepareHeader(input_, header);
}

WaveResult PortAudioWaveAudio::PrepareOutputHeader(WaveHeader& header) {
  return PrepareHeader(output_, header);
}

WaveResult PortAudioWaveAudio::UnprepareInputHeader(WaveHeader& header) {
  if (!input_.open) return kNotOpen;
  if (core_.InputInFlight(header)) core_.ReclaimInput();
  header.flags &= ~kWaveHeaderPrepared;
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::UnprepareOutputHeader(WaveHeader& header) {
  if (!output_.open) return kNotOpen;
  if (core_.OutputInFlight(header)) core_.ResetOutput();
  header.flags &= ~kWaveHeaderPrepared;
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::AddInputBuffer(WaveHeader& header) {
  if (!input_.open) return kNotOpen;
  if (core_.Lost()) return kDeviceLost;
  if ((header.flags & kWaveHeaderPrepared) == 0) return kUnprepared;
  const std::uint32_t frames = capture::FramesOf(header, input_.format);
  if (frames == 0) return kInvalidBuffer;
  return core_.QueueInput(header, frames, input_.format.channels, handler_);
}

WaveResult PortAudioWaveAudio::StartInput() {
  if (!input_.open) return kNotOpen;
  if (core_.Lost()) return kDeviceLost;
  if (const WaveResult result = EnsureStreams()) return result;
  core_.SetInputStarted(true);
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::StopInput() {
  if (!input_.open) return kNotOpen;
  core_.SetInputStarted(false);
  core_.ReclaimInput();
  // A loss is reported once, by the stop that ends the capture it cut short; a second box at
  // the reopening that follows would only repeat it.
  return core_.TakeCaptureError();
}

WaveResult PortAudioWaveAudio::WriteOutput(WaveHeader& header) {
  if (!output_.open) return kNotOpen;
  if (core_.Lost()) return kDeviceLost;
  if ((header.flags & kWaveHeaderPrepared) == 0) return kUnprepared;
  const std::uint32_t frames = capture::FramesOf(header, output_.format);
  if (frames == 0) return kInvalidBuffer;
  if (const WaveResult result = EnsureStreams()) return result;
  return core_.QueueOutput(header, frames, output_.format.channels, capture::PlaysOf(header));
}

WaveResult PortAudioWaveAudio::PauseOutput() {
  if (!output_.open) return kNotOpen;
  core_.SetOutputPaused(true);
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::RestartOutput() {
  if (!output_.open) return kNotOpen;
  if (const WaveResult result = EnsureStreams()) return result;
  core_.SetOutputPaused(false);
  return kWaveOk;
}

WaveResult PortAudioWaveAudio::ResetOutput() {
  if (!output_.open) return kNotOpen;
  core_.ResetOutput();
  return kWaveOk;
}

std::string PortAudioWaveAudio::ErrorText(WaveResult result) {
  return ResultText(result, hostErrorDetail_);
}

WaveResult PortAudioWaveAudio::EnsureStreams() {
  if (streams_.IsOpen() && streams_.HasInput() == input_.open &&
      streams_.HasOutput() == output_.open) {
    return kWaveOk;
  }
  // One duplex stream has one rate.
  if (input_.open && output_.open &&
      input_.format.samplesPerSec != output_.format.samplesPerSec) {
    return kBadFormat;
  }
  const StreamEnd in{input_.device, input_.format.channels, double(input_.format.samplesPerSec)};
  const StreamEnd out{output_.device, output_.format.channels,
                      double(output_.format.samplesPerSec)};
  return Check(streams_.Open(input_.open ? &in : nullptr, output_.open ? &out : nullptr));
}

WaveResult PortAudioWaveAudio::Check(int paError) {
  if (paError == paUnanticipatedHostError) {
    const PaHostErrorInfo* info = Pa_GetLastHostErrorInfo();
    hostErrorDetail_ = info != nullptr && info->errorText != nullptr ? info->errorText : "";
  }
  return FromPaError(paError);
}

}  // namespace quarvel::platform::portaudio
