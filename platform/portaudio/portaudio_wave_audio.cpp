/*
 * Serves wave devices through PortAudio. The constructor initialises the library and reads the
 * device lists once; later queries and stream openings work from those lists. Opened and
 * EnsureRunning bring the running streams in line with the directions that are open, and Check
 * turns PortAudio errors into result codes. Streams have to be closed before the library is
 * terminated, an order the destructor keeps.
 */
#include "platform/portaudio/portaudio_wave_audio.h"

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
      // Copied at once, because the setenv below may invalidate the pointer getenv returned. An
      // unset variable leaves previous empty, which differs from one set to an empty string.
      if (const char* value = std::getenv(variable.name)) variable.previous = value;
      setenv(variable.name, variable.hiding, 1);
    }
    hidden_ = true;
  }
  ~JackServerHidden() {
    // With nothing saved, the loop would unset the user's own variables.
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
    : StreamingWaveAudio(app, kSilenceLimit) {
  SilenceHostLibraryMessages();
  // Has to come before Pa_Initialize, which opens the JACK client under this name.
  PaJack_SetClientName("Quarvel");
  // Lives until the constructor returns, so the changed environment covers both Pa_Initialize and
  // the reading of the devices.
  const JackServerHidden hidden(jack == JackHost::LeftOut);
  const PaError error = Pa_Initialize();
  initialized_ = error == paNoError;
  if (initialized_) {
    devices_ = ReadDeviceLists();
  } else {
    // The lists stay empty, so both device counts are 0 and CheckFormat answers with this code.
    initError_ = Check(error);
  }
}

PortAudioWaveAudio::~PortAudioWaveAudio() {
  // The member's own destructor would close the streams only after this body, too late for
  // Pa_Terminate.
  streams_.Close();
  if (initialized_ && !streams_.Abandoned()) Pa_Terminate();
}

const std::vector<DeviceEntry>& PortAudioWaveAudio::List(Direction direction) const {
  return direction == Direction::kInput ? devices_.inputs : devices_.outputs;
}

unsigned PortAudioWaveAudio::DeviceCount(Direction direction) const {
  return static_cast<unsigned>(List(direction).size());
}

std::string PortAudioWaveAudio::DeviceName(Direction direction, unsigned device) const {
  const std::vector<DeviceEntry>& devices = List(direction);
  return device < devices.size() ? devices[device].name : std::string();
}

WaveResult PortAudioWaveAudio::CheckFormat(Direction direction, unsigned device, const WaveFormat& format) {
  if (!initialized_) return initError_;
  const std::vector<DeviceEntry>& devices = List(direction);
  // Tested ahead of the range check, which would otherwise call even index 0 a bad id.
  if (devices.empty()) return kNoDevice;
  if (device >= devices.size()) return kBadDeviceId;
  if (!capture::IsPcm16(format)) return kBadFormat;
  const DeviceEntry& entry = devices[device];
  PaStreamParameters parameters{};
  parameters.device = entry.paIndex;
  parameters.channelCount = format.channels;
  // The caller's format must be 16-bit PCM, yet a nativeFloat device is asked about float samples
  // at the same rate and channel count.
  parameters.sampleFormat = entry.nativeFloat ? paFloat32 : paInt16;
  parameters.suggestedLatency = entry.suggestedLatency;
  const bool recording = direction == Direction::kInput;
  return Check(Pa_IsFormatSupported(recording ? &parameters : nullptr, recording ? nullptr : &parameters,
                                    format.samplesPerSec));
}

WaveResult PortAudioWaveAudio::Opened(Direction direction) {
  if (direction == Direction::kInput) core().SetInputSilent(devices_.inputs[input().device].writesNoInput);
  const DeviceState& other = direction == Direction::kInput ? output() : input();
  return other.open ? EnsureRunning() : kWaveOk;
}

std::string PortAudioWaveAudio::ErrorText(WaveResult result) {
  return ResultText(result, hostErrorDetail_);
}

WaveResult PortAudioWaveAudio::EnsureRunning() {
  const DeviceState& in = input();
  const DeviceState& out = output();
  // Running streams are kept only if they cover exactly the open directions: an input-only stream
  // no longer fits once the output is open too, and Open then replaces it.
  if (streams_.IsOpen() && streams_.HasInput() == in.open && streams_.HasOutput() == out.open) {
    return kWaveOk;
  }
  // One duplex stream has one rate.
  if (in.open && out.open && in.format.samplesPerSec != out.format.samplesPerSec) return kBadFormat;
  // The device pointer stays valid because devices_ is filled in the constructor and not changed
  // afterwards.
  const auto endOf = [this](Direction direction, const DeviceState& state) {
    return StreamEnd{&List(direction)[state.device], state.format.channels, double(state.format.samplesPerSec)};
  };
  const StreamEnd inEnd = in.open ? endOf(Direction::kInput, in) : StreamEnd{};
  const StreamEnd outEnd = out.open ? endOf(Direction::kOutput, out) : StreamEnd{};
  return Check(streams_.Open(in.open ? &inEnd : nullptr, out.open ? &outEnd : nullptr));
}

// ErrorText later gets only a code, so the host's text is copied here while it is still the last
// error. For example, paInvalidSampleRate, -9997, becomes 9997 and leaves an earlier detail in
// place.
WaveResult PortAudioWaveAudio::Check(int paError) {
  if (paError == paUnanticipatedHostError) {
    const PaHostErrorInfo* info = Pa_GetLastHostErrorInfo();
    hostErrorDetail_ = info != nullptr && info->errorText != nullptr ? info->errorText : "";
  }
  return FromPaError(paError);
}

}  // namespace quarvel::platform::portaudio
