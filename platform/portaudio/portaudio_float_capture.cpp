/*
 * Plays a float buffer on one output channel while recording two input channels, all on one
 * full-duplex PortAudio stream, so that both sides share each callback. Opening picks the two
 * devices by name and keeps PortAudio initialised until destruction. A start brings the stream up,
 * queues the buffers in the shared transfer and lets the delivery watch it; the callback moves the
 * samples. The stream keeps running between captures and is reused while the rate stays the same.
 */
#include "platform/portaudio/portaudio_float_capture.h"

#include <portaudio.h>

#include <algorithm>
#include <utility>

namespace quarvel::platform::portaudio {
namespace {

// As the wave path's: a stream that stops calling back this long during a capture is gone.
constexpr std::chrono::milliseconds kSilenceLimit{3000};
constexpr int kInputChannels = 2;

PaStreamParameters Parameters(const DeviceEntry& device, int channels) {
  PaStreamParameters parameters{};
  parameters.device = device.paIndex;
  parameters.channelCount = channels;
  // Non-interleaved makes PortAudio pass an array of channel pointers, which the casts in Callback
  // rely on.
  parameters.sampleFormat = paFloat32 | paNonInterleaved;
  parameters.suggestedLatency = device.suggestedLatency;
  return parameters;
}

int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
             PaStreamCallbackFlags flags, void* user) {
  const auto& context = *static_cast<const PortAudioFloatCapture::CallbackContext*>(user);
  const auto* const* in = static_cast<const float* const*>(input);
  auto* const* out = static_cast<float* const*>(output);
  // Silence first: whatever the transfer does not overwrite, as between captures, would otherwise
  // play as leftover memory.
  std::fill(out[0], out[0] + frames, 0.0f);
  const bool broken = (flags & (paInputOverflow | paOutputUnderflow)) != 0;
  const bool silent = context.silentInput;
  // Null inputs stand for a device that writes no samples; the playback side runs on regardless.
  context.transfer->Process(silent ? nullptr : in[0], silent ? nullptr : in[1], out[0], frames, broken);
  return paContinue;
}

// First exact match, or null. The pointer goes into `entries` and lasts only as long as that
// vector.
const DeviceEntry* Find(const std::vector<DeviceEntry>& entries, const std::string& name) {
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const DeviceEntry& e) { return e.name == name; });
  return it == entries.end() ? nullptr : &*it;
}

}  // namespace

std::unique_ptr<PortAudioFloatCapture> PortAudioFloatCapture::Open(Application& app, const std::string& input,
                                                                   const std::string& output, std::string& error) {
  if (const PaError e = Pa_Initialize(); e != paNoError) {
    error = Pa_GetErrorText(e);
    return nullptr;
  }
  const DeviceLists lists = ReadDeviceLists();
  const DeviceEntry* in = Find(lists.inputs, input);
  const DeviceEntry* out = Find(lists.outputs, output);
  if (in == nullptr || out == nullptr) {
    error = "no " + std::string(in == nullptr ? "input" : "output") + " device \"" + (in == nullptr ? input : output) +
            "\"; quarvel-cli devices lists them";
  } else if (in->hostApi != out->hostApi) {
    error = "sweep plays and records on one stream: \"" + input + "\" and \"" + output + "\" are of two host APIs";
  } else if (in->maxChannels < kInputChannels) {
    error = "sweep records two input channels; \"" + input + "\" has one";
  } else {
    // From here the object owes the Pa_Terminate; the refusals below pay it themselves. The
    // entries are copied, since `lists` ends here.
    return std::unique_ptr<PortAudioFloatCapture>(new PortAudioFloatCapture(app, *in, *out));
  }
  Pa_Terminate();
  return nullptr;
}

// Members initialise in declaration order, so transfer_ and input_ must be declared before
// context_, which reads both.
PortAudioFloatCapture::PortAudioFloatCapture(Application& app, DeviceEntry input, DeviceEntry output)
    : input_(std::move(input)),
      output_(std::move(output)),
      context_{transfer_.get(), input_.writesNoInput},
      delivery_(app, kSilenceLimit) {}

PortAudioFloatCapture::~PortAudioFloatCapture() {
  delivery_.Cancel();
  // The stream must stop before context_ and the transfer go, as the callback uses both, and
  // before PortAudio terminates.
  CloseStream();
  Pa_Terminate();
}

bool PortAudioFloatCapture::SupportsFloatRate(std::uint32_t sampleRate) const {
  // The open stream already proves this rate, and a probe could fail on a device it holds.
  if (stream_ != nullptr && sampleRate == streamRate_) return true;
  const PaStreamParameters in = Parameters(input_, kInputChannels);
  const PaStreamParameters out = Parameters(output_, 1);
  return Pa_IsFormatSupported(&in, &out, sampleRate) == paFormatIsSupported;
}

void PortAudioFloatCapture::CloseStream() {
  if (stream_ == nullptr) return;
  Pa_StopStream(stream_);
  Pa_CloseStream(stream_);
  stream_ = nullptr;
  streamRate_ = 0;
}

std::string PortAudioFloatCapture::RunStream(std::uint32_t sampleRate) {
  // Pa_IsStreamActive gives 0 for a stopped stream and a negative code on error; both lead to a
  // reopen, as does going from 48000 to 44100.
  if (stream_ != nullptr && sampleRate == streamRate_ && Pa_IsStreamActive(stream_) == 1) return {};
  CloseStream();
  const PaStreamParameters in = Parameters(input_, kInputChannels);
  const PaStreamParameters out = Parameters(output_, 1);
  PaStream* stream = nullptr;
  PaError error = Pa_OpenStream(&stream, &in, &out, sampleRate, paFramesPerBufferUnspecified, paDitherOff | paClipOff,
                                &Callback, &context_);
  if (error != paNoError) return Pa_GetErrorText(error);
  if (error = Pa_StartStream(stream); error != paNoError) {
    Pa_CloseStream(stream);
    return Pa_GetErrorText(error);
  }
  // Stored only once started, so after a failure stream_ stays null and the next call opens
  // afresh.
  stream_ = stream;
  streamRate_ = sampleRate;
  return {};
}

// An empty string means started; with any other return onDone is dropped uncalled. `frames` may
// exceed the playback, to record its tail: 48000 played, 60000 recorded.
std::string PortAudioFloatCapture::StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play,
                                                     std::size_t frames,
                                                     std::function<void(FloatCaptureResult)> onDone) {
  if (frames < play.size()) return "the recording must be as long as the playback at least";
  if (auto error = RunStream(sampleRate); !error.empty()) return error;
  if (!transfer_->Queue(std::move(play), frames)) return "A float capture is still in flight on the sound card.";
  delivery_.Watch(transfer_, std::move(onDone));
  return {};
}

}  // namespace quarvel::platform::portaudio
