/*
 * Opens, starts and closes PortAudio streams and hands their buffers to a capture core. Open first
 * clears any earlier set, then OpenOne pairs a callback with its sample type and gives PortAudio
 * the address of a context, through which the callback reaches the core on PortAudio's own thread.
 * Close undoes this and also serves as the failure path. A nonzero generation marks the core's
 * input as live, and 0 marks it as not.
 */
#include "platform/portaudio/stream_set.h"

#include <portaudio.h>

namespace quarvel::platform::portaudio {
namespace {

// Sample must be the type that Parameters requested, since PortAudio passes untyped buffers.
// Channels are interleaved because paNonInterleaved is not set.
template <typename Sample>
int DuplexCallback(const void* input, void* output, unsigned long frames,
                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags flags, void* user) {
  auto& context = *static_cast<const StreamContext*>(user);
  context.core->ProcessDuplex(static_cast<const Sample*>(input), static_cast<Sample*>(output),
                               frames, context.outputChannels, (flags & paInputOverflow) != 0,
                               (flags & paOutputUnderflow) != 0);
  return paContinue;
}

template <typename Sample>
int InputCallback(const void* input, void*, unsigned long frames,
                  const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags flags, void* user) {
  auto& context = *static_cast<const StreamContext*>(user);
  context.core->ProcessInput(static_cast<const Sample*>(input), frames,
                              (flags & paInputOverflow) != 0);
  return paContinue;
}

template <typename Sample>
int OutputCallback(const void*, void* output, unsigned long frames,
                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags flags, void* user) {
  auto& context = *static_cast<const StreamContext*>(user);
  context.core->ProcessOutput(static_cast<Sample*>(output), frames, context.outputChannels,
                               (flags & paOutputUnderflow) != 0);
  return paContinue;
}

PaStreamParameters Parameters(const StreamEnd& end) {
  PaStreamParameters parameters{};
  parameters.device = end.device->paIndex;
  parameters.channelCount = end.channels;
  // JACK works in float; converting there ourselves keeps 16-bit samples exact.
  parameters.sampleFormat = end.device->nativeFloat ? paFloat32 : paInt16;
  parameters.suggestedLatency = end.device->suggestedLatency;
  return parameters;
}

}  // namespace

int StreamSet::OpenOne(const StreamEnd* input, const StreamEnd* output, StreamContext& context) {
  // With both ends given, the input's sample rate is used and the output's is not read.
  const StreamEnd& any = input != nullptr ? *input : *output;
  const bool useFloat = any.device->nativeFloat;
  PaStreamCallback* callback = nullptr;
  if (input != nullptr && output != nullptr) {
    callback = useFloat ? &DuplexCallback<float> : &DuplexCallback<std::int16_t>;
  } else if (input != nullptr) {
    callback = useFloat ? &InputCallback<float> : &InputCallback<std::int16_t>;
  } else {
    callback = useFloat ? &OutputCallback<float> : &OutputCallback<std::int16_t>;
  }
  context.core = &core_;
  // Set before Pa_OpenStream, so that the callback never sees a half-filled context.
  context.outputChannels = output != nullptr ? static_cast<std::size_t>(output->channels) : 0;
  PaStreamParameters inParameters{};
  PaStreamParameters outParameters{};
  if (input != nullptr) inParameters = Parameters(*input);
  if (output != nullptr) outParameters = Parameters(*output);
  PaStream* stream = nullptr;
  const PaError error = Pa_OpenStream(
      &stream, input != nullptr ? &inParameters : nullptr,
      output != nullptr ? &outParameters : nullptr, any.sampleRate,
      paFramesPerBufferUnspecified, paDitherOff, callback, &context);
  if (error != paNoError) return error;
  // The native float flag doubles as the JACK mark that Close tests.
  streams_.push_back({stream, useFloat, false});
  return paNoError;
}

int StreamSet::Open(const StreamEnd* input, const StreamEnd* output) {
  Close();
  PaError error = paNoError;
  if (input != nullptr && output != nullptr && input->device->hostApi == output->device->hostApi) {
    error = OpenOne(input, output, contexts_[0]);
  } else {
    // The separate streams need a context apiece, as the output channel count differs: 0 for
    // input, the real count for output.
    if (input != nullptr) error = OpenOne(input, nullptr, contexts_[0]);
    if (error == paNoError && output != nullptr) error = OpenOne(nullptr, output, contexts_[1]);
  }
  // Stops at the first failure, leaving that stream and those after it marked as not started.
  for (std::size_t i = 0; error == paNoError && i < streams_.size(); ++i) {
    error = Pa_StartStream(streams_[i].stream);
    streams_[i].started = error == paNoError;
  }
  if (error != paNoError) {
    Close();
    return error;
  }
  hasInput_ = input != nullptr;
  hasOutput_ = output != nullptr;
  ++generation_;
  // 0 means no live input, so the counter skips it on wrapping: 4294967295 is followed by 1.
  if (generation_ == 0) ++generation_;
  if (hasInput_) core_.SetLiveGeneration(generation_);
  return paNoError;
}

void StreamSet::Close() {
  core_.SetLiveGeneration(0);
  for (const Stream& entry : streams_) {
    // The callbacks always return paContinue, so a started stream that is no longer active did not
    // finish by itself. An error result, being negative, counts as inactive too.
    if (entry.jack && entry.started && Pa_IsStreamActive(entry.stream) != 1) {
      abandoned_ = true;
      continue;
    }
    Pa_AbortStream(entry.stream);
    Pa_CloseStream(entry.stream);
  }
  // Forgets abandoned streams as well; abandoned_ stays set from then on, even after a later Open.
  streams_.clear();
  hasInput_ = false;
  hasOutput_ = false;
}

}  // namespace quarvel::platform::portaudio
